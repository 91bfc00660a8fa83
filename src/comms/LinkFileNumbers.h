#pragma once

namespace tillwise::comms {

/// Register file numbers that travel on the link without being files of the application
/// in that numbering: the key records and key pictures, and the PLU file read and written
/// by its position in the PLU code index.
namespace LinkFileNumber {
inline constexpr int Keys = 12;
inline constexpr int KeyPictures = 13;
inline constexpr int ColourKeyPictures = 15;
inline constexpr int IndexedPlu = 244;
} // namespace LinkFileNumber

} // namespace tillwise::comms
