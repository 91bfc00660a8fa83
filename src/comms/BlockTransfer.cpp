/*
 * Splits a record into 512-byte blocks, each addressed by its block index, and moves them through
 * the job one request per block. It stops at the first job error. read pads each block to its
 * expected length, so a short reply still yields exactly `size` bytes. sibling builds the path of
 * a neighbouring file.
 */
#include "comms/BlockTransfer.h"

#include "comms/JobContext.h"

#include <QFileInfo>

namespace tillwise::comms {

namespace BlockTransfer {

int blockCount(int size)
{
    // An empty record still counts as one block: 0 gives 1, 512 gives 1, and 513 gives 2.
    return size <= 0 ? 1 : (size + BlockSize - 1) / BlockSize;
}

bool send(JobContext& job, int file, int record, const QByteArray& data, bool remove)
{
    const int blocks = blockCount(int(data.size()));
    for (int block = 0; block < blocks && !job.failed(); ++block) {
        // For empty data the single block goes out with an empty part.
        const QByteArray part = data.mid(qsizetype(block) * BlockSize, BlockSize);
        job.transact(remove ? LinkRequest::deleteRecord(file, record, block, part)
                            : LinkRequest::writeBlock(file, record, block, part));
    }
    return !job.failed();
}

QByteArray read(JobContext& job, int file, int record, int size)
{
    QByteArray data;
    const int blocks = blockCount(size);
    for (int block = 0; block < blocks; ++block) {
        const QByteArray reply = job.transact(LinkRequest::readBlock(file, record, block));
        if (job.failed())
            return {};
        // The last block takes the remainder: a size of 700 reads 512 bytes and then 188.
        const int want = qMin(BlockSize, size - block * BlockSize);
        QByteArray part = reply.mid(ReplyHeaderSize, want);
        part.append(QByteArray(want - part.size(), '\0'));
        data.append(part);
    }
    return data;
}

QString sibling(const QString& applicationPath, const QString& extension)
{
    const QFileInfo info(applicationPath);
    // Only the last suffix is replaced: "a.b.app" with ".x" gives "a.b.x", and a path without a
    // suffix just gets the extension appended.
    const QString base = info.suffix().isEmpty()
        ? applicationPath
        : applicationPath.left(applicationPath.size() - info.suffix().size() - 1);
    return base + extension;
}

} // namespace BlockTransfer

} // namespace tillwise::comms
