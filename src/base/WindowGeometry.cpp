/*
 * Computes a window's placement from geometry alone. place keeps a stored entry when it is
 * maximised or fits inside the work area of the screen nearestScreen picks, and otherwise uses
 * placeDefault. nearestScreen prefers the largest overlap with a screen's whole geometry and only
 * then the smallest gap, while the fit test uses that screen's work area.
 */
#include "base/WindowGeometry.h"

#include <limits>

namespace tillwise::base {

namespace {
qint64 overlapArea(const QRect& a, const QRect& b)
{
    const QRect common = a.intersected(b);
    // qint64 keeps width times height of large rectangles from overflowing int.
    return common.isEmpty() ? 0 : qint64(common.width()) * common.height();
}

qint64 distanceSquared(const QRect& a, const QRect& b)
{
    // The gap along one axis between two ranges, 0 when they overlap; with right() and bottom()
    // inclusive, 0..99 and 150..249 give 51.
    auto gap = [](int lowA, int highA, int lowB, int highB) -> qint64 {
        if (highA < lowB)
            return qint64(lowB) - highA;
        if (highB < lowA)
            return qint64(lowA) - highB;
        return 0;
    };
    const qint64 dx = gap(a.left(), a.right(), b.left(), b.right());
    const qint64 dy = gap(a.top(), a.bottom(), b.top(), b.bottom());
    // Squared distances order screens the same as real distances, without a square root.
    return dx * dx + dy * dy;
}

bool insideNearestWorkArea(const QRect& rect, const QList<WindowGeometry::Screen>& screens)
{
    const int nearest = WindowGeometry::nearestScreen(rect, screens);
    return nearest >= 0 && screens.at(nearest).workArea.contains(rect);
}
} // namespace

int WindowGeometry::nearestScreen(const QRect& rect, const QList<Screen>& screens)
{
    int best = -1;
    qint64 bestOverlap = 0;
    for (int i = 0; i < screens.size(); ++i) {
        const qint64 overlap = overlapArea(rect, screens.at(i).geometry);
        // Strictly greater, so a tie goes to the earlier screen, the primary one first.
        if (overlap > bestOverlap) {
            bestOverlap = overlap;
            best = i;
        }
    }
    // Distance is consulted only when no screen overlaps the rectangle at all.
    if (best >= 0)
        return best;
    qint64 bestDistance = std::numeric_limits<qint64>::max();
    for (int i = 0; i < screens.size(); ++i) {
        const qint64 distance = distanceSquared(rect, screens.at(i).geometry);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

WindowGeometry::Placement WindowGeometry::placeDefault(
    QSize defaultSize, const QList<Screen>& screens)
{
    Placement placement;
    QRect rect(QPoint(0, 0), defaultSize);
    // Without screens the rectangle stays at the origin, and insideNearestWorkArea fails because
    // nearestScreen gives -1, so the default becomes maximised.
    if (!screens.isEmpty())
        rect.moveCenter(screens.first().geometry.center());
    placement.rect = rect;
    if (!insideNearestWorkArea(rect, screens)) {
        placement.kind = Kind::DefaultMaximised;
        placement.state = WindowPosition::Maximised;
    }
    return placement;
}

WindowGeometry::Placement WindowGeometry::place(
    const std::optional<WindowPosition>& stored, QSize defaultSize, const QList<Screen>& screens)
{
    // Edges beyond the range of int (a damaged or hand-edited position file) count as off
    // screen: the window gets its default place.
    const auto edgesFit = [](const WindowPosition& p) {
        const auto fits = [](qint64 value) {
            return value >= std::numeric_limits<int>::min()
                && value <= std::numeric_limits<int>::max();
        };
        // Example: left 2147483000 with width 1000 passes int's maximum, so the stored entry is
        // skipped.
        return fits(qint64(p.left) + p.width) && fits(qint64(p.top) + p.height);
    };
    if (stored && edgesFit(*stored)) {
        const QRect rect(stored->left, stored->top, stored->width, stored->height);
        // A maximised entry is kept even with no size or off screen; any other state needs a
        // positive size and a fit.
        const bool usable = stored->width > 0 && stored->height > 0;
        if (stored->state == WindowPosition::Maximised
            || (usable && insideNearestWorkArea(rect, screens)))
            return { Kind::Stored, rect, stored->state };
    }
    return placeDefault(defaultSize, screens);
}

} // namespace tillwise::base
