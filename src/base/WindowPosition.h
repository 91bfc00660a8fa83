#pragma once

#include <QString>

namespace tillwise::base {

/// The stored size, place and state of one window, as kept in the program's `.pos` file.
struct WindowPosition {
    enum State { Normal = 0, Minimised = 1, Maximised = 2 };

    int width = -1; ///< outer size in pixels
    int height = -1;
    int left = -1; ///< screen position in pixels
    int top = -1;
    int windowId = -1; ///< key of the window (0 main window, 100 + n file editor...)
    int state = -1; ///< State
    int extra = -1; ///< one more value a window may keep
    QString caption; ///< the window's caption when it was stored

    bool operator==(const WindowPosition&) const = default;
};

} // namespace tillwise::base
