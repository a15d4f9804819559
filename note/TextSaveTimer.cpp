/*
 * Defers the note's save to a single-shot zero-interval timer that text changes start unless a
 * held key is repeating; focus loss and the save itself clear that repeat flag.
 */
#include "note/TextSaveTimer.h"

TextSaveTimer::TextSaveTimer(std::function<void()> save, QObject *parent)
    : QObject(parent), m_save(std::move(save))
{
    setObjectName(QStringLiteral("TextSaveTimer"));
    m_timer.setSingleShot(true);
    // A zero-interval timer fires once the current event and those already queued are done.
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, [this] { m_save(); });
}

void TextSaveTimer::textChanged()
{
    // An active timer already covers this change, so a burst of changes still saves once.
    if (!m_keyRepeating && !m_timer.isActive())
        m_timer.start();
}

void TextSaveTimer::keyPressed(bool autoRepeat)
{
    m_keyRepeating = autoRepeat;
}

void TextSaveTimer::focusLost()
{
    if (!m_keyRepeating)
        return;
    m_keyRepeating = false;
    m_timer.start();
}

void TextSaveTimer::saved()
{
    m_keyRepeating = false;
    m_timer.stop();
}
