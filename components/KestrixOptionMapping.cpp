/*
 * Copies the open options that Qt's dialogs can honour onto the request, overwriting those six
 * fields whatever they held before.
 */
#include "components/KestrixOptionMapping.h"

namespace pindra {

void ApplyOpenOptions(TOpenOptions options, FileDialogRequest &request)
{
    request.multiSelect = options.testFlag(TOpenOption::ofAllowMultiSelect);
    request.fileMustExist = options.testFlag(TOpenOption::ofFileMustExist);
    request.confirmOverwrite = options.testFlag(TOpenOption::ofOverwritePrompt);
    request.showHidden = options.testFlag(TOpenOption::ofForceShowHidden);
    // Inverted: the option forbids following links, so when its bit is unset the request resolves
    // them.
    request.resolveSymlinks = !options.testFlag(TOpenOption::ofNoDereferenceLinks);
    request.readOnly = options.testFlag(TOpenOption::ofReadOnly);
}

} // namespace pindra
