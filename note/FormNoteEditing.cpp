// Editing in the text box: the popup menu's commands and the select-all key.
#include "note/FormNote.h"
#include "note/TextSaveTimer.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>

namespace {

// Ctrl+A with any other modifiers held as well.
bool IsSelectAllKey(const QKeyEvent &key)
{
    return key.key() == Qt::Key_A && key.modifiers().testFlag(Qt::ControlModifier);
}

} // namespace

void TFormNote::CreatePopupMenu()
{
    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    SettoTime1 = PopupMenu->addAction(QStringLiteral("Set Timer..."), this, &TFormNote::SettoTime1Click);
    N4 = PopupMenu->addSeparator();
    o1 = PopupMenu->addAction(QStringLiteral("Undo"), this, &TFormNote::o1Click);
    N2 = PopupMenu->addSeparator();
    Cut1 = PopupMenu->addAction(QStringLiteral("Cut"), this, &TFormNote::Cut1Click);
    Copy1 = PopupMenu->addAction(QStringLiteral("Copy"), this, &TFormNote::Copy1Click);
    Paste1 = PopupMenu->addAction(QStringLiteral("Paste"), this, &TFormNote::Paste1Click);
    N3 = PopupMenu->addSeparator();
    SelectAll1 = PopupMenu->addAction(QStringLiteral("Select All"), this, &TFormNote::SelectAll1Click);
    N1 = PopupMenu->addSeparator();
    MenuExit = PopupMenu->addAction(QStringLiteral("Trash this note"), this, &TFormNote::ButtonCloseClick);
    const std::pair<QAction *, const char *> items[] = {{SettoTime1, "SettoTime1"},
                                                        {N4, "N4"},
                                                        {o1, "o1"},
                                                        {N2, "N2"},
                                                        {Cut1, "Cut1"},
                                                        {Copy1, "Copy1"},
                                                        {Paste1, "Paste1"},
                                                        {N3, "N3"},
                                                        {SelectAll1, "SelectAll1"},
                                                        {N1, "N1"},
                                                        {MenuExit, "MenuExit"}};
    for (const auto &[item, name] : items)
        item->setObjectName(QLatin1String(name));
    connect(PopupMenu, &QMenu::aboutToShow, this, &TFormNote::PopupMenuPopup);

    // The text box passes its context menu requests on to the window, which shows this menu in
    // place of the text box's own.
    Memo->setContextMenuPolicy(Qt::NoContextMenu);
}

void TFormNote::contextMenuEvent(QContextMenuEvent *event)
{
    PopupMenu->popup(event->globalPos());
    event->accept();
}

void TFormNote::PopupMenuPopup()
{
    o1->setEnabled(Memo->document()->isUndoAvailable());
}

// The edit commands change the text; the change is saved once the command is done.
void TFormNote::o1Click()
{
    Memo->undo();
}

void TFormNote::Cut1Click()
{
    Memo->cut();
}

void TFormNote::Copy1Click()
{
    Memo->copy();
}

void TFormNote::Paste1Click()
{
    // A plain-text box takes only the clipboard's plain text.
    Memo->paste();
}

void TFormNote::SelectAll1Click()
{
    Memo->selectAll();
}

bool TFormNote::MemoKeyDown(const QKeyEvent &key)
{
    if (!IsSelectAllKey(key))
        return false;
    Memo->selectAll();
    return true;
}

bool TFormNote::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != Memo)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Claimed for the text box, so that no shortcut of the window or the application takes
        // the select-all key first.
        if (IsSelectAllKey(*static_cast<QKeyEvent *>(event))) {
            event->accept();
            return true;
        }
        break;
    case QEvent::KeyPress:
        textSaveTimer_->keyPressed(static_cast<QKeyEvent *>(event)->isAutoRepeat());
        if (MemoKeyDown(*static_cast<QKeyEvent *>(event)))
            return true;
        break;
    case QEvent::KeyRelease:
        // Auto-repeat sends a release with every repeated press; the real release follows anyway.
        if (!static_cast<QKeyEvent *>(event)->isAutoRepeat())
            MemoKeyUp();
        break;
    case QEvent::FocusOut:
        textSaveTimer_->focusLost();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
