#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP (for instance at the end of the desktop session) into the Qt signal
// terminationRequested() on the thread that created this object, so the program can end the ordinary
// way and save what it has to. One instance per process; it restores the default handlers when it goes.
class TerminationSignals : public QObject
{
    Q_OBJECT
public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

    // False when the signals could not be caught; they then keep their default action.
    bool isActive() const { return notifier_ != nullptr; }

signals:
    void terminationRequested();

private:
    void readPendingSignals();

    QSocketNotifier *notifier_ = nullptr;
};
