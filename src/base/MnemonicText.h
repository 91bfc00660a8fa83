#pragma once

#include <QString>

namespace tillwise::base {

/// A text of the UI text table as plain text (captions, labels without a buddy, table
/// cells, messages): an '&' before a letter or digit marks a mnemonic and goes, "&&"
/// becomes one '&', any other '&' ("P.O. & R.A.") stays as it is.
QString withoutMnemonics(const QString& text);

/// A text of the UI text table for a control that reads mnemonic markers (a menu item, a
/// button, a label with a buddy): the markers stay, every '&' that is not one is doubled so
/// that it shows.
QString withMnemonics(const QString& text);

} // namespace tillwise::base
