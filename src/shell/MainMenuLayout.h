#pragma once

#include <span>

namespace tillwise::shell {

/// The main window's menu tree as data: every menu, item and separator with its
/// object name, parent, caption text ID and design-time caption, in display order.
struct MainMenuEntry {
    enum class Kind { Menu, Item, Separator };
    const char* name;
    /// Object name of the parent menu; empty for the menu bar.
    const char* parent;
    /// Text ID of the caption; -1 when the design-time caption stays.
    int textId;
    const char* designCaption;
    Kind kind;
    /// Item whose design-time state is hidden.
    bool hiddenAtStart = false;
    /// Item whose design-time state is disabled.
    bool disabledAtStart = false;
    /// Item that shows a check mark.
    bool checkable = false;
};

std::span<const MainMenuEntry> mainMenuLayout();

} // namespace tillwise::shell
