#pragma once

#include <QList>
#include <QSize>

#include "base/WindowGeometry.h"

class QWidget;

namespace tillwise::base {

class WindowPositions;

/// Restores a window's place, size and state from the program's position store when it is
/// created, and stores them when it closes: one call each way for every window.
class WindowPlacement final {
public:
    /// Sets `defaultSize` (the form's size), or what the window's layout needs when that is
    /// more, as minimum size and keeps it so when the texts or the font change; then places
    /// the window as stored under `windowId` (or centred with its default size, maximised
    /// when that does not fit).
    static void restore(
        WindowPositions& positions, QWidget* window, int windowId, QSize defaultSize);
    /// Stores the window's place, size, state and caption under `windowId`, with an optional
    /// extra value. Windows without a caption are not stored.
    static void store(WindowPositions& positions, QWidget* window, int windowId, int extra = -1);

    /// Applies a placement decision to a window.
    static void apply(QWidget* window, const WindowGeometry::Placement& placement);
    /// The screens of the running program, primary first.
    static QList<WindowGeometry::Screen> screens();
};

} // namespace tillwise::base
