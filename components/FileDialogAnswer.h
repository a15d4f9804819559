#pragma once

#include "common/system/Seam.h"

#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace pindra {

enum class FileDialogKind { Open, Save, Folder };

// What a system file dialog is asked to show.
struct FileDialogRequest
{
    FileDialogKind kind = FileDialogKind::Open;
    QString title;
    QString startFolder;
    QString fileName;
    QStringList nameFilters; // in Qt's "Description (*.a *.b)" form
    int selectedFilter = 0;  // zero-based index into nameFilters
    QString defaultSuffix;   // added to a typed name without one (no dot)
    // Open: several files may be chosen (they must then exist).
    bool multiSelect = false;
    // Open: only an existing file may be chosen.
    bool fileMustExist = false;
    // Save: ask before a chosen file is overwritten.
    bool confirmOverwrite = false;
    bool showHidden = false;
    // Symbolic links are followed to their targets.
    bool resolveSymlinks = true;
    // The dialog must not change files or folders (no new folder, no renaming).
    bool readOnly = false;
};

// What the user confirmed: the chosen files (a folder ends with "/") and the filter in use.
struct FileDialogAnswer
{
    QStringList files;
    int filterIndex = 0;
};

// Shows the system's own file dialog; no answer when the user cancelled. Tests take the seam
// over to give the next answer without a window.
std::optional<FileDialogAnswer> ShowSystemFileDialog(QWidget *parent, const FileDialogRequest &request);
Seam<std::optional<FileDialogAnswer>(QWidget *parent, const FileDialogRequest &request)> &FileDialogSeam();

} // namespace pindra
