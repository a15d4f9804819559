/*
 * Classifies a client point as a corner, an edge band or the interior, testing the x bands before
 * the y ones.
 */
#include "note/HitTest.h"

namespace {
constexpr int bandDepth = 5;
} // namespace

int NoteHitTest(int x, int y, int width, int height, int platformAnswer)
{
    const bool top = y <= bandDepth;
    const bool bottom = y + bandDepth >= height;
    if (x <= bandDepth)
        return top ? HTTOPLEFT : bottom ? HTBOTTOMLEFT : HTLEFT;
    if (x + bandDepth >= width)
        return top ? HTTOPRIGHT : bottom ? HTBOTTOMRIGHT : HTRIGHT;
    if (top)
        return HTTOP;
    if (bottom)
        return HTBOTTOM;
    // Only the plain surface becomes a caption; any other platform answer is kept.
    return platformAnswer == HTCLIENT ? HTCAPTION : platformAnswer;
}
