#pragma once

#include <QObject>

class QSocketNotifier;

namespace pindra {

// Turns SIGTERM, SIGINT and SIGHUP into a Qt signal on the thread that made this object, so
// the program can end through its ordinary shutdown (a note saves its settings, the host removes its icon)
// instead of dying on the spot. The handler only writes the signal's number to a pipe that
// the event loop watches. A signal that was ignored when the watcher was made stays ignored (a
// program started under nohup keeps running when the terminal goes). One instance at a time; its
// destruction puts back what each signal did before.
class ShutdownSignals : public QObject
{
    Q_OBJECT
public:
    explicit ShutdownSignals(QObject *parent = nullptr);
    ~ShutdownSignals() override;

    bool isWatching() const { return m_notifier != nullptr; }

signals:
    void received(int signalNumber);

private:
    void readPendingSignals();

    QSocketNotifier *m_notifier = nullptr;
};

} // namespace pindra
