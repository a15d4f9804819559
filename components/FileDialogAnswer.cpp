/*
 * Translates a FileDialogRequest into the settings of a Qt QFileDialog, runs the dialog modally
 * and packs the selection into a FileDialogAnswer. The dialog is reached through a static seam
 * that defaults to ShowSystemFileDialog and can be replaced.
 */
#include "components/FileDialogAnswer.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace pindra {

namespace {

QFileDialog::FileMode fileMode(const FileDialogRequest &request)
{
    switch (request.kind) {
    case FileDialogKind::Folder:
        return QFileDialog::Directory;
    case FileDialogKind::Save:
        return QFileDialog::AnyFile;
    case FileDialogKind::Open:
        break;
    }
    // Multi-select always demands existing files, whatever fileMustExist says.
    if (request.multiSelect)
        return QFileDialog::ExistingFiles;
    return request.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile;
}

QFileDialog::Options options(const FileDialogRequest &request)
{
    QFileDialog::Options options;
    if (request.kind == FileDialogKind::Folder)
        options |= QFileDialog::ShowDirsOnly;
    // Qt asks before overwriting unless told not to.
    if (!request.confirmOverwrite)
        options |= QFileDialog::DontConfirmOverwrite;
    if (!request.resolveSymlinks)
        options |= QFileDialog::DontResolveSymlinks;
    if (request.readOnly)
        options |= QFileDialog::ReadOnly;
    return options;
}

void prepare(QFileDialog &dialog, const FileDialogRequest &request)
{
    dialog.setFileMode(fileMode(request));
    dialog.setAcceptMode(request.kind == FileDialogKind::Save ? QFileDialog::AcceptSave
                                                              : QFileDialog::AcceptOpen);
    dialog.setOptions(options(request));
    if (request.showHidden)
        dialog.setFilter(dialog.filter() | QDir::Hidden);
    if (request.kind != FileDialogKind::Folder && !request.nameFilters.isEmpty()) {
        dialog.setNameFilters(request.nameFilters);
        // An out-of-range selectedFilter falls back to the first filter through value()'s default.
        dialog.selectNameFilter(
            request.nameFilters.value(request.selectedFilter, request.nameFilters.first()));
    }
    dialog.setDefaultSuffix(request.defaultSuffix);
    // Only the name: the start folder stays the one the request chose.
    const QString name = QFileInfo(request.fileName).fileName();
    if (request.kind != FileDialogKind::Folder && !name.isEmpty())
        dialog.selectFile(name);
}

} // namespace

std::optional<FileDialogAnswer> ShowSystemFileDialog(QWidget *parent, const FileDialogRequest &request)
{
    QFileDialog dialog(parent, request.title, request.startFolder);
    prepare(dialog, request);
    // An accepted dialog with nothing selected is treated like a cancel.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    FileDialogAnswer answer;
    answer.files = dialog.selectedFiles();
    answer.filterIndex =
        std::max(0, static_cast<int>(request.nameFilters.indexOf(dialog.selectedNameFilter())));
    return answer;
}

Seam<std::optional<FileDialogAnswer>(QWidget *parent, const FileDialogRequest &request)> &FileDialogSeam()
{
    // Built once on first use and then shared by every caller, so a replacement put in by a test
    // stays in effect for later calls.
    static Seam<std::optional<FileDialogAnswer>(QWidget *, const FileDialogRequest &)> seam(
        ShowSystemFileDialog);
    return seam;
}

} // namespace pindra
