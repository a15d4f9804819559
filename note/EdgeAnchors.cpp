/*
 * Keeps anchored children in place from a snapshot: anchor stores the child's geometry and the
 * parent's size, and apply adds the parent's growth since then, so repeated applies never drift.
 */
#include "note/EdgeAnchors.h"

#include <algorithm>

namespace {

// One axis: start and length of the child for a parent that grew by delta along it.
void Stretch(bool nearEdge, bool farEdge, int delta, int &start, int &length)
{
    // Anchored on both edges, a 100-wide child of a parent grown by 40 becomes 140; shrinking
    // stops at zero.
    if (nearEdge && farEdge)
        length = std::max(0, length + delta);
    else if (farEdge)
        start += delta;
}

} // namespace

void EdgeAnchors::anchor(QWidget *child, Qt::Edges edges)
{
    anchored_.removeIf([child](const Anchored &a) { return a.child == child; });
    anchored_.append({child, edges, child->geometry(), parent_->size()});
}

void EdgeAnchors::apply() const
{
    for (const Anchored &a : anchored_) {
        // A child deleted since it was anchored has a null QPointer and is skipped.
        if (!a.child)
            continue;
        int x = a.reference.x();
        int width = a.reference.width();
        int y = a.reference.y();
        int height = a.reference.height();
        Stretch(a.edges & Qt::LeftEdge, a.edges & Qt::RightEdge, parent_->width() - a.parentReference.width(),
                x, width);
        Stretch(a.edges & Qt::TopEdge, a.edges & Qt::BottomEdge,
                parent_->height() - a.parentReference.height(), y, height);
        a.child->setGeometry(x, y, width, height);
    }
}
