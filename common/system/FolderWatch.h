#pragma once

#include "common/system/FileDescriptor.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

class QSocketNotifier;

namespace pindra {

// Tells which files of one folder were written, added, renamed or removed, through the kernel's
// inotify queue. The names of a short burst come as one set, so that a save touching a file several
// times is one change. When the kernel's queue overflowed, names were lost: Overflowed says that
// only a new look at the whole folder can tell.
class FolderWatch : public QObject
{
    Q_OBJECT
public:
    explicit FolderWatch(QObject *parent = nullptr);
    ~FolderWatch() override;

    // Starts watching folder, in place of any folder watched so far; false when it cannot.
    bool Watch(const QString &folder);
    void Stop();
    // Reads what the kernel has queued so far and tells it at once, without waiting for the burst
    // to end: a change made before this call is told before it returns.
    void TellNow();

    // How long names gather after the first change before they are told.
    static constexpr int BurstMs = 100;

signals:
    void FilesChanged(const QSet<QString> &names);
    void Overflowed();

private:
    void ReadEvents();
    void Tell();

    FileDescriptor m_queue;
    QSocketNotifier *m_notifier = nullptr;
    QSet<QString> m_names;
    bool m_overflowed = false;
    QTimer m_burst;
};

} // namespace pindra
