#pragma once

#include "common/system/Seam.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <optional>

class QWidget;

// One screen of the desktop: its whole area and the part left free by panels and docks.
struct ScreenArea
{
    QRect geometry;
    QRect workArea;
};

// Where a window must go so that it can be seen: nullopt while any part of its client
// rectangle lies on a screen, else the frame's new top-left corner inside the work area of the
// screen that holds the frame (most of it) or is nearest to it. All rectangles are in global
// coordinates; the size never changes.
std::optional<QPoint> PositionToBeSeen(const QRect &frame, const QRect &client,
                                       const QList<ScreenArea> &screens);

// The desktop's screens as the rule sees them; tests put monitors of their own in place.
pindra::Seam<QList<ScreenArea>()> &DesktopScreensSeam();

// Moves a top-level form back into view when it lies wholly off the screens.
void EnsureFormVisible(QWidget *form);
