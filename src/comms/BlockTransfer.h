#pragma once

#include <QByteArray>
#include <QString>

namespace tillwise::comms {

class JobContext;

/// Moves one record of a register file over the link in blocks of 512 bytes ("P" "W",
/// "P" "D" or "P" "R" with block index 0, 1, ...), and finds the sibling files of an
/// application by extension.
namespace BlockTransfer {

inline constexpr int BlockSize = 512;
/// The header in front of the data of a read reply: "PR", file, record, block index.
inline constexpr int ReplyHeaderSize = 7;

/// Number of 512-byte blocks of a record of `size` bytes (at least one).
int blockCount(int size);
/// Sends the record; false when the job has (or got) an error.
bool send(JobContext& job, int file, int record, const QByteArray& data, bool remove = false);
/// Reads `size` bytes of the record; missing reply bytes read as zero. Empty when the job
/// has (or got) an error.
QByteArray read(JobContext& job, int file, int record, int size);
/// The file beside the application: its path with the extension replaced by `extension`.
QString sibling(const QString& applicationPath, const QString& extension);

} // namespace BlockTransfer

} // namespace tillwise::comms
