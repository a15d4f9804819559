/*
 * Each added, removed or resized screen restarts a zero-interval single-shot timer. Its one
 * timeout, after the current event is done, becomes screensChanged.
 */
#include "note/ScreenChangeWatch.h"

#include <QGuiApplication>
#include <QScreen>

ScreenChangeWatch::ScreenChangeWatch(QObject *parent) : QObject(parent)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(0);
    connect(&m_settle, &QTimer::timeout, this, &ScreenChangeWatch::screensChanged);
    // A new screen is watched for its own geometry changes before the change is counted.
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen *screen) {
        watchScreen(screen);
        noteChange();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &ScreenChangeWatch::noteChange);
    for (QScreen *screen : QGuiApplication::screens())
        watchScreen(screen);
}

void ScreenChangeWatch::watchScreen(QScreen *screen)
{
    // A screen reported as added twice is still watched once.
    connect(screen, &QScreen::geometryChanged, this, &ScreenChangeWatch::noteChange, Qt::UniqueConnection);
    connect(screen, &QScreen::availableGeometryChanged, this, &ScreenChangeWatch::noteChange,
            Qt::UniqueConnection);
}

// Restarting a timer that is already running leaves a single pending timeout, so a burst of
// signals yields one.
void ScreenChangeWatch::noteChange()
{
    m_settle.start();
}
