#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>

class QMouseEvent;
class QWidget;

// Frame services for a borderless top-level widget: a left press on its own surface (or one
// a child such as a label passes on) starts a resize in the outer band or a move elsewhere,
// and the pointer shows the matching resize cursor over each band. The window manager does
// the work when it can; without one (a bare X server, the offscreen platform) the handler
// moves and resizes the window itself while the mouse is dragged.
class FrameDragHandler : public QObject
{
    Q_OBJECT
public:
    // Watches window until either is destroyed; turns on the window's mouse tracking.
    explicit FrameDragHandler(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Drag { None, Move, Resize };

    bool press(QMouseEvent *event);
    bool drag(QMouseEvent *event);
    void showCursorFor(int hitCode);
    QRect resizedGeometry(const QPoint &offset) const;

    QWidget *window;
    Drag dragging = Drag::None;
    Qt::Edges dragEdges;
    QPoint pressGlobalPos;
    QRect geometryAtPress;
    QPoint framePosAtPress;
};
