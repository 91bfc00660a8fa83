#pragma once

#include <QString>

namespace tillwise::files {

/// The names of the bits of the Print and Options bit lists of every register file. Bits
/// without a name are not offered by the bit panel.
namespace FlagCaptions {

/// Caption of `bit` (0..7) of field `code` (Print1, Print2, Options1, Options2) in file `n`;
/// empty when the bit has no name. Action Tables name some bits only when steps are configured.
QString caption(int n, int code, int bit, bool actionSteps = false);

} // namespace FlagCaptions

} // namespace tillwise::files
