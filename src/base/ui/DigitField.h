#pragma once

class QLineEdit;

namespace tillwise::base {

/// Makes an edit field for a number of `digits` digits (an address octet, a port) at least
/// as wide as its widest number in its font, frame and margins included, so that a layout
/// never cuts "127" to "27".
void fitDigits(QLineEdit* edit, int digits);

} // namespace tillwise::base
