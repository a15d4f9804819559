// Filled by the features that live in this folder.
