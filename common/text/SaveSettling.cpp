#include "common/text/SaveSettling.h"

#include "common/system/FolderSync.h"
#include "common/system/SerialWorker.h"

#include <memory>
#include <unistd.h>

namespace pindra {

namespace {
struct PendingSave
{
    QString path;
    FileDescriptor file;
    bool created = false;
    ScopedFileLock recovery;

    void settle()
    {
        if (::fdatasync(file.get()) != 0) {
            recovery.releaseKeepingFile();
            return;
        }
        if (created)
            SyncFolderOf(path); // the new file's name must outlast the recovery file
        recovery.release();
    }
};

// One thread is plenty, and keeps the saves in order. It finishes the pending saves when it is
// destroyed at the program's end.
SerialWorker &Settling()
{
    static SerialWorker thread;
    return thread;
}
} // namespace

void SettleSaveInBackground(const QString &path, FileDescriptor file, bool created, ScopedFileLock recovery)
{
    auto pending =
        std::make_shared<PendingSave>(PendingSave{path, std::move(file), created, std::move(recovery)});
    Settling().post([pending] { pending->settle(); });
}

void WaitForSavesToSettle()
{
    Settling().waitForDone();
}

void StartSaveSettling()
{
    Settling();
}

} // namespace pindra
