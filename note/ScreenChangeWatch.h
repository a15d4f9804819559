#pragma once

#include <QObject>
#include <QTimer>

class QScreen;

// Tells when the desktop's screens change while the program runs: a monitor plugged in or
// unplugged, a screen's size or place changed, a panel that takes a different part of it. One
// change of the desktop makes Qt send several signals, and a removed screen is still being taken
// apart while its signal is sent; they are gathered into one screensChanged, sent once the event
// that brought them is done.
class ScreenChangeWatch : public QObject
{
    Q_OBJECT
public:
    explicit ScreenChangeWatch(QObject *parent = nullptr);

signals:
    void screensChanged();

private:
    void watchScreen(QScreen *screen);
    void noteChange();

    QTimer m_settle;
};
