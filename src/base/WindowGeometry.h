#pragma once

#include "base/WindowPosition.h"

#include <QList>
#include <QRect>
#include <QSize>

#include <optional>

namespace tillwise::base {

/// Decides where a window opens from its stored entry, its default size and the screens,
/// without touching a window: the stored rectangle when it lies inside the work area of
/// the nearest screen (or the window was maximised), else the default size centred on the
/// primary screen, maximised when even that does not fit.
class WindowGeometry final {
public:
    struct Screen {
        QRect geometry; ///< the whole screen
        QRect workArea; ///< the screen without task bars and panels
    };

    enum class Kind { Stored, DefaultCentred, DefaultMaximised };

    struct Placement {
        Kind kind = Kind::DefaultCentred;
        QRect rect; ///< where the window goes (for the maximised default: its normal rectangle)
        int state = WindowPosition::Normal;
        bool operator==(const Placement&) const = default;
    };

    /// `screens` lists the primary screen first; an empty list counts as no room at all.
    static Placement place(const std::optional<WindowPosition>& stored, QSize defaultSize,
        const QList<Screen>& screens);
    /// The default placement alone.
    static Placement placeDefault(QSize defaultSize, const QList<Screen>& screens);
    /// The screen whose area meets `rect` most, or lies closest to it; -1 without screens.
    static int nearestScreen(const QRect& rect, const QList<Screen>& screens);
};

} // namespace tillwise::base
