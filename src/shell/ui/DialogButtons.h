#pragma once

class QDialog;
class QHBoxLayout;

/// The OK, Cancel and Help row at the foot of a dialog: `B_ok_52` accepts, `B_cancel_53`
/// rejects, `B_help_54` is left to the dialog.
namespace DialogButtons {
QHBoxLayout* okCancelHelp(QDialog* dialog);
}
