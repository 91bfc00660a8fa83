#pragma once

#include <functional>

class QDialog;
class QHBoxLayout;

namespace tillwise::base {

/// The OK, Cancel and Help row at the foot of a dialog: `B_ok_52` accepts, `B_cancel_53`
/// rejects, `B_help_54` is left to the dialog.
namespace DialogButtons {
QHBoxLayout* okCancelHelp(QDialog* dialog);
/// OK and Cancel only, OK as the default button, for windows without help.
QHBoxLayout* okCancel(QDialog* dialog);
/// The same row with Help captioned by text `helpTextId` and calling `help` (when set),
/// and OK as the default button.
QHBoxLayout* okCancelHelp(QDialog* dialog, int helpTextId, std::function<void()> help);
} // namespace DialogButtons

} // namespace tillwise::base
