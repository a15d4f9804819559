#include "components/FileDialogAnswer.h"

namespace pindra {

// Placeholder until the system dialog fallback lands.
std::optional<FileDialogAnswer> ShowSystemFileDialog(QWidget *, const FileDialogRequest &)
{
    return std::nullopt;
}

Seam<std::optional<FileDialogAnswer>(QWidget *parent, const FileDialogRequest &request)> &FileDialogSeam()
{
    static Seam<std::optional<FileDialogAnswer>(QWidget *, const FileDialogRequest &)> seam(
        ShowSystemFileDialog);
    return seam;
}

} // namespace pindra
