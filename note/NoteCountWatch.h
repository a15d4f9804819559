#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>

// Waits for the tray host to count a new note, without holding up the event loop.
//
// The host counts a note when it gets to the note's message, a moment after the note posted it; a
// note placed before that would open on top of the one before. So while a host runs, the count is
// read on a timer until it differs from the count read before the post, or until the limit has
// passed on the boot clock (a busy host then leaves the note where the older count puts it).
// Without a host nothing will count the note: the count is read once and settles at once.
class NoteCountWatch : public QObject
{
    Q_OBJECT
public:
    explicit NoteCountWatch(std::function<int()> readCount, QObject *parent = nullptr);

    // settled() comes before this returns when no host runs, later otherwise.
    void start(int countBefore, bool hostRunning,
               std::chrono::milliseconds limit = std::chrono::milliseconds(300),
               std::chrono::milliseconds pollInterval = std::chrono::milliseconds(5));
    bool isWaiting() const { return timer_.isActive(); }

signals:
    // The count to place the note by.
    void settled(int count);

private:
    void poll();

    std::function<int()> readCount_;
    QTimer timer_;
    int countBefore_ = 0;
    qint64 deadlineMSecs_ = 0;
};
