#include "components/KestrixLibrary.h"

#include "components/LibrarySearchPath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <dlfcn.h>

namespace pindra {

namespace {

Q_LOGGING_CATEGORY(lcKestrix, "pindra.kestrix")

const char *const LibraryName = "libKestrix.so";

void *libraryHandle = nullptr;
KestrixEntries entries;

template <typename Entry> bool resolve(void *library, const char *name, Entry &entry)
{
    entry = reinterpret_cast<Entry>(dlsym(library, name));
    if (!entry)
        qCInfo(lcKestrix, "%s lacks %s; the system dialogs stand in", LibraryName, name);
    return entry != nullptr;
}

bool resolveAll(void *library, KestrixEntries &e)
{
    return resolve(library, "Kestrix_OpenDialog", e.openDialog) &&
           resolve(library, "Kestrix_SaveDialog", e.saveDialog) &&
           resolve(library, "Kestrix_FolderDialog", e.folderDialog) &&
           resolve(library, "Kestrix_SettingsWindow", e.settingsWindow) &&
           resolve(library, "Kestrix_FreeDialogResults", e.freeDialogResults);
}

// Loads `file` (a full path or a bare name) once and keeps it only when every entry is there.
// Whatever the outcome, no other library is tried in its place.
bool bindFile(const QByteArray &file)
{
    // Local, so that the library's symbols never stand in for those of another library.
    void *library = dlopen(file.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        qCInfo(lcKestrix, "%s", dlerror());
        return false;
    }
    KestrixEntries found;
    if (!resolveAll(library, found)) {
        dlclose(library);
        return false;
    }
    libraryHandle = library;
    entries = found;
    return true;
}

// A bare-name dlopen also searches every LD_LIBRARY_PATH entry, and the dynamic loader reads an
// empty or relative entry from the current folder. With such an entry the system path is not
// searched at all, so that no library from the current folder ever runs its initialisers here.
bool libraryPathReachesCurrentFolder()
{
    return LibraryPathReachesFolder(qgetenv("LD_LIBRARY_PATH"), QDir::currentPath());
}

} // namespace

bool BindKestrixLibrary()
{
    UnbindKestrixLibrary();
    // The first library found is the only one loaded: a library beside the program that cannot
    // be used is not traded for another one from the system path.
    const QString ownFolder = QCoreApplication::applicationDirPath();
    const QString besideProgram = ownFolder + QLatin1Char('/') + QString::fromLatin1(LibraryName);
    if (!ownFolder.isEmpty() && QFileInfo::exists(besideProgram))
        return bindFile(QFile::encodeName(besideProgram));
    if (libraryPathReachesCurrentFolder()) {
        qCInfo(lcKestrix, "LD_LIBRARY_PATH reaches the current folder; %s is not searched there",
               LibraryName);
        return false;
    }
    return bindFile(QByteArray(LibraryName));
}

void UnbindKestrixLibrary()
{
    if (!libraryHandle)
        return;
    entries = {};
    dlclose(libraryHandle);
    libraryHandle = nullptr;
}

const KestrixEntries *BoundKestrixEntries()
{
    return libraryHandle ? &entries : nullptr;
}

bool BindKestrixLibraryForTest(const QString &path)
{
    UnbindKestrixLibrary();
    return bindFile(QFile::encodeName(path));
}

} // namespace pindra
