/*
 * Brings a window that lies wholly off the desktop back into view. The client rectangle decides
 * whether a move is needed at all. The frame picks its screen by largest overlap, or else by
 * smallest gap, and is then clamped into that screen's work area. The screen list comes through a
 * replaceable seam, so the rule can run on supplied monitors.
 */
#include "note/EnsureFormVisible.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <limits>

namespace {

qint64 overlapArea(const QRect &a, const QRect &b)
{
    const QRect common = a.intersected(b);
    return common.isEmpty() ? 0 : qint64(common.width()) * common.height();
}

// Squared distance between the nearest points of two rectangles (0 when they touch or overlap).
qint64 squaredGap(const QRect &a, const QRect &b)
{
    // Each axis takes the positive one of the two separations, or 0 when the ranges overlap; the
    // values are widened to 64 bits so that squaring cannot overflow.
    const qint64 dx = std::max({qint64(b.left()) - a.right(), qint64(a.left()) - b.right(), qint64(0)});
    const qint64 dy = std::max({qint64(b.top()) - a.bottom(), qint64(a.top()) - b.bottom(), qint64(0)});
    return dx * dx + dy * dy;
}

const ScreenArea &screenFor(const QRect &frame, const QList<ScreenArea> &screens)
{
    // Needs a non-empty list, which the caller checks. On a tie the earlier screen is kept, since
    // only a strictly larger overlap or gap replaces it.
    const ScreenArea *best = &screens.front();
    qint64 bestOverlap = 0;
    for (const ScreenArea &screen : screens) {
        const qint64 overlap = overlapArea(frame, screen.geometry);
        if (overlap > bestOverlap) {
            bestOverlap = overlap;
            best = &screen;
        }
    }
    if (bestOverlap > 0)
        return *best;
    qint64 bestGap = std::numeric_limits<qint64>::max();
    for (const ScreenArea &screen : screens) {
        const qint64 gap = squaredGap(frame, screen.geometry);
        if (gap < bestGap) {
            bestGap = gap;
            best = &screen;
        }
    }
    return *best;
}

QList<ScreenArea> QtScreens()
{
    QList<ScreenArea> screens;
    for (const QScreen *screen : QGuiApplication::screens())
        screens.append({screen->geometry(), screen->availableGeometry()});
    return screens;
}

} // namespace

pindra::Seam<QList<ScreenArea>()> &DesktopScreensSeam()
{
    static pindra::Seam<QList<ScreenArea>()> seam(QtScreens);
    return seam;
}

std::optional<QPoint> PositionToBeSeen(const QRect &frame, const QRect &client,
                                       const QList<ScreenArea> &screens)
{
    if (screens.isEmpty())
        return std::nullopt;
    // Even one pixel of the client on any screen leaves the window where it is.
    for (const ScreenArea &screen : screens) {
        if (client.intersects(screen.geometry))
            return std::nullopt;
    }
    const QRect work = screenFor(frame, screens).workArea;
    // Edges as exclusive coordinates, so a frame that ends exactly on the work area's edge fits.
    qint64 left = frame.left();
    qint64 top = frame.top();
    const qint64 workRight = qint64(work.left()) + work.width();
    const qint64 workBottom = qint64(work.top()) + work.height();
    // The right edge is checked first, then the left, so a frame wider than the work area ends at
    // its left edge. Example: with a work area of 0 to 1920, a 300-wide frame at 1800 moves to
    // 1620.
    if (left + frame.width() > workRight)
        left = workRight - frame.width();
    if (left < work.left())
        left = work.left();
    if (top + frame.height() > workBottom)
        top = workBottom - frame.height();
    if (top < work.top())
        top = work.top();
    return QPoint(int(left), int(top));
}

void EnsureFormVisible(QWidget *form)
{
    if (!form)
        return;
    // A top-level widget's geometry is its client rectangle on the desktop.
    if (const auto position =
            PositionToBeSeen(form->frameGeometry(), form->geometry(), DesktopScreensSeam()()))
        form->move(*position);
}
