// The borderless window's own services: its icons, its check on being shown or when the screens
// change, and the new-note message.
#include "note/EnsureFormVisible.h"
#include "note/FormNote.h"
#include "note/NoteProcess.h"
#include "note/ScreenChangeWatch.h"

#include <QApplication>
#include <QShowEvent>
#include <QToolButton>

using namespace pindra;

namespace {

QColor ButtonFaceColor()
{
    return QApplication::palette().color(QPalette::Button);
}

} // namespace

void TFormNote::SetIcons()
{
    // Every type click comes here as well; the pictures only change with the paper's colour.
    if (!IconListsFilledFor(iconLists_, MemoColor())) {
        FillIconLists(iconLists_, MemoColor());
        ApplyButtonIcons();
    }
    setWindowIcon(MainIcon());
}

void TFormNote::ApplyButtonIcons()
{
    ToolButtonYellow->setIcon(iconLists_.buttonIcon(ImageIndexYellow));
    ToolButtonClose->setIcon(iconLists_.buttonIcon(ImageIndexClose));
    ToolButtonRed->setIcon(iconLists_.buttonIcon(ImageIndexRed));
    ToolButtonAlert->setIcon(iconLists_.buttonIcon(ImageIndexAlert));
    ToolButtonCustom->setIcon(iconLists_.buttonIcon(ImageIndexCustom));
    ToolButtonGreen->setIcon(iconLists_.buttonIcon(ImageIndexGreen));
}

void TFormNote::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A restore by the desktop is spontaneous; only the program's own show counts.
    if (!event->spontaneous())
        FormShow();
}

void TFormNote::FormShow()
{
    for (QWidget *toolBar : {ToolBarAlarm, ToolBarTypes, ToolBarClose}) {
        QPalette toolBarPalette = toolBar->palette();
        toolBarPalette.setColor(QPalette::Window, ButtonFaceColor());
        toolBar->setPalette(toolBarPalette);
        toolBar->setAutoFillBackground(true);
    }
    // The buttons already show icons over this colour unless the paper changed since (painting them
    // again would only repeat the work on the way to the screen).
    const QColor paper = palette().color(QPalette::Window);
    if (iconLists_.ImageListIcons.backgroundColor() != paper) {
        iconLists_.ImageListIcons.setBackgroundColor(paper);
        ApplyButtonIcons();
    }
    EnsureFormVisible(this);
}

void TFormNote::WatchScreens()
{
    connect(new ScreenChangeWatch(this), &ScreenChangeWatch::screensChanged, this,
            &TFormNote::ScreensChanged);
}

void TFormNote::ScreensChanged()
{
    // A note not shown yet is placed when it shows. The place it gets here is the one it saves.
    if (isVisible())
        EnsureFormVisible(this);
}

void TFormNote::NoteMessageReceived(const PostedMessage &message)
{
    if (message.msg == WM_NEWNOTE)
        process_.newNote.HandleNewNoteMessage(message.wParam);
}
