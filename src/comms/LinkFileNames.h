#pragma once

#include <QString>

namespace tillwise::comms {

/// The name of the file a request writes, by the register file number it carries: the
/// name the progress window shows for that file (the PLU file for writes by PLU index, the
/// keyboard, its pictures, the logos, the catalogued register files), or the number
/// itself when no file has it. The link names the file of a refused write with it.
QString linkFileName(int registerFile);

} // namespace tillwise::comms
