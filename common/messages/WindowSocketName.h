#pragma once

#include "common/messages/SessionDisplay.h"

#include <QString>
#include <optional>

namespace pindra {

// The file name of a findable window's socket in the runtime folder:
// "w.<key>.<created>.<pid>.<serial>". The key is derived from the exact class name and caption and
// the desktop session, so a lookup needs only the names; creation time, process and serial keep every name
// unique and order windows by age.
struct WindowSocketName
{
    QString key;
    quint64 createdNs = 0; // wall clock, nanoseconds since the epoch
    qint64 pid = 0;
    quint64 serial = 0;

    QString fileName() const;
    bool isNewerThan(const WindowSocketName &other) const;

    // A fresh, unique name for a window of this process.
    static WindowSocketName createNew(const QString &className, const QString &caption);
    // Empty for anything that is not a window socket name.
    static std::optional<WindowSocketName> parse(const QString &fileName);
};

// 22 characters of base64url, the same for the same class name, caption and session in every
// process. By default the session is this process's own (SessionDisplayName()), so that a window is
// found only from its own desktop session.
QString WindowKey(const QString &className, const QString &caption,
                  const QString &session = SessionDisplayName());

} // namespace pindra
