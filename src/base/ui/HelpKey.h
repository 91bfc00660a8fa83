#pragma once

#include <functional>

class QWidget;

namespace tillwise::base {

class AppContext;

/// Ties a window to its help topic: its Help button (`B_help_54`, when it has one) and F1
/// anywhere in it open the help viewer of `app` on the topic (`app` outlives the window).
/// Call it once the window's buttons exist.
namespace HelpKey {
void attach(const AppContext& app, QWidget* window, std::function<int()> topic);
void attach(const AppContext& app, QWidget* window, int topic);
/// F1 anywhere in the window runs `action` (for windows whose Help button is wired already).
void onF1(QWidget* window, std::function<void()> action);
} // namespace HelpKey

} // namespace tillwise::base
