#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

// When a note's text is saved. A key saves at its release, as it always has. Every other change (the
// menu's Paste, Cut and Undo, a middle-button paste, a drop, an input method's commit) is saved as
// soon as the event that made it is done: a burst of changes within one event is one save, and there
// is never more than one save per turn of the event loop. A held key's repeats wait for its release,
// so that holding a key down does not write the file thirty times a second.
class TextSaveTimer : public QObject
{
    Q_OBJECT
public:
    // save: the note's save, which compares the text with the file's and writes only a change.
    TextSaveTimer(std::function<void()> save, QObject *parent);

    // The text box's text (or its format) changed.
    void textChanged();
    // A key went down in the text box; a repeat of a held key comes with autoRepeat.
    void keyPressed(bool autoRepeat);
    // The text box lost the keyboard: a held key's release will not reach it.
    void focusLost();
    // The save ran: nothing is pending any more.
    void saved();
    bool isPending() const { return m_timer.isActive(); }

private:
    std::function<void()> m_save;
    QTimer m_timer;
    bool m_keyRepeating = false;
};
