/*
 * Finds a window by listing the runtime folder for socket files whose name starts with the window
 * key of the class name, caption and this session. It probes them newest first and returns the
 * first live one. Stale files met on the way are unlinked, and files that are not ours are passed
 * over untouched.
 */
#include "common/messages/WindowHandle.h"

#include "common/messages/RuntimeFolder.h"
#include "common/messages/WindowSocketName.h"
#include "common/messages/WindowSocketProbe.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <unistd.h>
#include <vector>

namespace pindra {

namespace {

std::vector<WindowSocketName> CandidatesNewestFirst(const QString &folder, const QString &key)
{
    // The glob only narrows the listing. Parsing and the key comparison below keep just the
    // well-formed names with exactly this key.
    const QStringList files =
        QDir(folder).entryList({QStringLiteral("w.") + key + QStringLiteral(".*")},
                               QDir::AllEntries | QDir::System | QDir::Hidden, QDir::NoSort);
    std::vector<WindowSocketName> candidates;
    for (const QString &file : files) {
        std::optional<WindowSocketName> name = WindowSocketName::parse(file);
        if (name && name->key == key)
            candidates.push_back(std::move(*name));
    }
    // isNewerThan orders by creation time, then pid, then serial, so after this sort the front of
    // the vector is the most recently created window.
    std::sort(candidates.begin(), candidates.end(),
              [](const WindowSocketName &a, const WindowSocketName &b) { return a.isNewerThan(b); });
    return candidates;
}

} // namespace

WindowHandle FindTopLevelWindow(const QString &className, const QString &caption)
{
    const QString folder = PindraRuntimeFolder();
    if (folder.isEmpty())
        return {};
    for (const WindowSocketName &name : CandidatesNewestFirst(folder, WindowKey(className, caption))) {
        const QString path = folder + u'/' + name.fileName();
        switch (ProbeWindowSocket(path)) {
        case WindowSocketState::Live:
            return WindowHandle(path);
        // Unlinking here means later lookups skip this file without having to probe it again.
        case WindowSocketState::Stale:
            ::unlink(QFile::encodeName(path).constData());
            break;
        case WindowSocketState::NotOurs:
            break;
        }
    }
    return {};
}

} // namespace pindra
