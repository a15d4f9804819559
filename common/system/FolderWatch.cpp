/*
 * Watches one folder through an inotify descriptor that a socket notifier polls on the event loop.
 * ReadEvents drains the queue, gathers entry names into a set and starts a single-shot burst
 * timer. When the timer fires, Tell emits either that set or, after a queue overflow, only
 * Overflowed. Watch first calls Stop, so each watch starts with an empty set and no pending
 * overflow.
 */
#include "common/system/FolderWatch.h"

#include <QFile>
#include <QSocketNotifier>
#include <cerrno>
#include <cstring>
#include <sys/inotify.h>
#include <unistd.h>

namespace pindra {

namespace {
// A write (a save in place may close its file only later, once it has settled), a file made,
// renamed or removed; the folder itself going ends the watch.
constexpr uint32_t WatchedEvents = IN_MODIFY | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM |
                                   IN_MOVED_TO | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;
} // namespace

FolderWatch::FolderWatch(QObject *parent) : QObject(parent)
{
    // The timer is started only when it is idle, so later events do not push it back: names are
    // told BurstMs after the first change of a burst.
    m_burst.setSingleShot(true);
    m_burst.setInterval(BurstMs);
    connect(&m_burst, &QTimer::timeout, this, &FolderWatch::Tell);
}

FolderWatch::~FolderWatch() = default;

bool FolderWatch::Watch(const QString &folder)
{
    Stop();
    FileDescriptor queue(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    if (!queue.isValid())
        return false;
    // IN_ONLYDIR makes a path that is not a folder fail here instead of watching a file.
    if (::inotify_add_watch(queue.get(), QFile::encodeName(folder).constData(), WatchedEvents | IN_ONLYDIR) <
        0)
        return false;
    m_queue = std::move(queue);
    // Stop deletes this notifier before it resets the descriptor the notifier watches.
    m_notifier = new QSocketNotifier(m_queue.get(), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &FolderWatch::ReadEvents);
    return true;
}

void FolderWatch::Stop()
{
    delete m_notifier;
    m_notifier = nullptr;
    m_queue.reset();
    m_burst.stop();
    m_names.clear();
    m_overflowed = false;
}

void FolderWatch::TellNow()
{
    if (!m_queue.isValid())
        return;
    ReadEvents();
    // Only a running timer means something is waiting to be told; otherwise nothing is emitted.
    if (m_burst.isActive()) {
        m_burst.stop();
        Tell();
    }
}

void FolderWatch::ReadEvents()
{
    alignas(inotify_event) char buffer[16 * 1024];
    for (;;) {
        const ssize_t length = ::read(m_queue.get(), buffer, sizeof buffer);
        if (length <= 0)
            break; // EAGAIN: read to the end for now
        // Each record is a header followed by len bytes of NUL-padded name, so the next header
        // starts at sizeof(inotify_event) + len.
        for (ssize_t at = 0; at + ssize_t(sizeof(inotify_event)) <= length;) {
            inotify_event event;
            // Headers after the first follow names of varying length, so each one is copied out
            // before its fields are read.
            std::memcpy(&event, buffer + at, sizeof event);
            if (event.mask & IN_Q_OVERFLOW)
                m_overflowed = true;
            else if (event.len > 0)
                m_names.insert(QFile::decodeName(buffer + at + sizeof(inotify_event)));
            at += ssize_t(sizeof(inotify_event)) + event.len;
        }
    }
    if ((!m_names.isEmpty() || m_overflowed) && !m_burst.isActive())
        m_burst.start();
}

void FolderWatch::Tell()
{
    // An overflow wins over any names gathered, because the set may be incomplete.
    if (std::exchange(m_overflowed, false)) {
        m_names.clear();
        emit Overflowed();
        return;
    }
    emit FilesChanged(std::exchange(m_names, {}));
}

} // namespace pindra
