/*
 * Maps each mouse event on the watched window to a frame action through NoteHitTest. A left press
 * first asks the window system to move or resize. Only when that is refused, or there is no native
 * window, does it snapshot the press position, geometry and frame origin and set dragging. Later
 * moves apply their offset from the press to those snapshots. A release, or a move without the
 * left button, ends the drag, and every event the handler does not act on passes on by returning
 * false.
 */
#include "note/FrameDragHandler.h"

#include "note/HitTest.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace {

// Gives no edges for a caption or client code, which press reads as "not a resize".
Qt::Edges edgesFor(int hitCode)
{
    switch (hitCode) {
    case HTTOPLEFT:
        return Qt::TopEdge | Qt::LeftEdge;
    case HTBOTTOMLEFT:
        return Qt::BottomEdge | Qt::LeftEdge;
    case HTLEFT:
        return Qt::LeftEdge;
    case HTTOPRIGHT:
        return Qt::TopEdge | Qt::RightEdge;
    case HTBOTTOMRIGHT:
        return Qt::BottomEdge | Qt::RightEdge;
    case HTRIGHT:
        return Qt::RightEdge;
    case HTTOP:
        return Qt::TopEdge;
    case HTBOTTOM:
        return Qt::BottomEdge;
    default:
        return {};
    }
}

Qt::CursorShape cursorFor(int hitCode)
{
    // Opposite corners share one diagonal cursor: top-left and bottom-right point the same way.
    switch (hitCode) {
    case HTTOPLEFT:
    case HTBOTTOMRIGHT:
        return Qt::SizeFDiagCursor;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT:
        return Qt::SizeBDiagCursor;
    case HTLEFT:
    case HTRIGHT:
        return Qt::SizeHorCursor;
    case HTTOP:
    case HTBOTTOM:
        return Qt::SizeVerCursor;
    default:
        return Qt::ArrowCursor;
    }
}

// Moves one edge by delta while keeping the opposite edge, within the allowed extent.
void moveEdge(int &low, int &high, int delta, bool lowEdge, int minExtent, int maxExtent)
{
    const int extent = high - low;
    const int wanted = lowEdge ? extent - delta : extent + delta;
    // Example: low 100, high 300, delta 30 on the low edge: wanted is 200 - 30 = 170, so low
    // becomes 130 and high stays. The std::max keeps clamp's upper bound from falling below its
    // lower one when maxExtent is under minExtent.
    const int kept = std::clamp(wanted, minExtent, std::max(minExtent, maxExtent));
    if (lowEdge)
        low = high - kept;
    else
        high = low + kept;
}

} // namespace

FrameDragHandler::FrameDragHandler(QWidget *window) : QObject(window), window(window)
{
    // Mouse tracking makes move events arrive with no button held, which drag needs for the hover
    // cursor.
    window->setMouseTracking(true);
    window->installEventFilter(this);
}

bool FrameDragHandler::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != window)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        return press(static_cast<QMouseEvent *>(event));
    case QEvent::MouseMove:
        return drag(static_cast<QMouseEvent *>(event));
    case QEvent::MouseButtonRelease:
        // A release that ends no drag of this handler passes on, so the widget still gets its own
        // clicks.
        if (dragging == Drag::None)
            return false;
        dragging = Drag::None;
        return true;
    default:
        return false;
    }
}

bool FrameDragHandler::press(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return false;
    const QPoint pos = event->position().toPoint();
    // HTCLIENT as the platform answer turns the plain surface into a caption, so a press anywhere
    // inside the bands starts a move.
    const int hitCode = NoteHitTest(pos.x(), pos.y(), window->width(), window->height(), HTCLIENT);
    QWindow *handle = window->windowHandle();
    const Qt::Edges edges = edgesFor(hitCode);
    if (edges) {
        // When the window system takes the resize it also ends it, so dragging stays None and the
        // release passes through.
        if (handle && handle->startSystemResize(edges))
            return true;
        dragging = Drag::Resize;
        dragEdges = edges;
    } else if (hitCode == HTCAPTION) {
        if (handle && handle->startSystemMove())
            return true;
        dragging = Drag::Move;
    } else {
        return false;
    }
    // Each later move is computed from these press-time values, not from the previous move.
    pressGlobalPos = event->globalPosition().toPoint();
    geometryAtPress = window->geometry();
    // Kept apart from geometryAtPress because QWidget::move places the frame's corner while
    // setGeometry places the client area.
    framePosAtPress = window->frameGeometry().topLeft();
    return true;
}

bool FrameDragHandler::drag(QMouseEvent *event)
{
    if (dragging == Drag::None) {
        // The cursor changes only while no button is held, so a drag from inside that crosses a
        // band keeps its cursor.
        if (event->buttons() == Qt::NoButton) {
            const QPoint pos = event->position().toPoint();
            showCursorFor(NoteHitTest(pos.x(), pos.y(), window->width(), window->height(), HTCLIENT));
        }
        return false;
    }
    if (!(event->buttons() & Qt::LeftButton)) {
        dragging = Drag::None; // the release went elsewhere
        return false;
    }
    const QPoint offset = event->globalPosition().toPoint() - pressGlobalPos;
    if (dragging == Drag::Move)
        window->move(framePosAtPress + offset);
    else
        window->setGeometry(resizedGeometry(offset));
    return true;
}

QRect FrameDragHandler::resizedGeometry(const QPoint &offset) const
{
    int left = geometryAtPress.left();
    int top = geometryAtPress.top();
    int right = left + geometryAtPress.width();
    int bottom = top + geometryAtPress.height();
    // A minimum of at least 1×1 keeps a resize from collapsing the window to an empty rectangle.
    const QSize minimum = window->minimumSize().expandedTo(QSize(1, 1));
    const QSize maximum = window->maximumSize();
    if (dragEdges & (Qt::LeftEdge | Qt::RightEdge))
        moveEdge(left, right, offset.x(), dragEdges & Qt::LeftEdge, minimum.width(), maximum.width());
    if (dragEdges & (Qt::TopEdge | Qt::BottomEdge))
        moveEdge(top, bottom, offset.y(), dragEdges & Qt::TopEdge, minimum.height(), maximum.height());
    return QRect(left, top, right - left, bottom - top);
}

void FrameDragHandler::showCursorFor(int hitCode)
{
    // On the window rather than the widget, so that children do not inherit a resize cursor:
    // Qt puts each child's own cursor back when the pointer enters it.
    if (QWindow *handle = window->windowHandle())
        handle->setCursor(cursorFor(hitCode));
}
