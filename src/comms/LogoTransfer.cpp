/*
 * Sends or fetches one logo as a one-bit bitmap. When sending, it loads the BMP beside the
 * application file, packs dark pixels into bits and writes the bytes in BlockTransfer::BlockSize
 * chunks as records 1..n, block 0, of the logo's register file. When fetching, it reads the same
 * records, pads short replies, and unpacks the result into that BMP. Errors other than a user
 * break are cleared at the end.
 */
#include "comms/LogoTransfer.h"

#include "base/UiTextTable.h"
#include "comms/BlockTransfer.h"
#include "comms/JobContext.h"
#include "comms/LinkSettings.h"
#include "options/LogoKinds.h"
#include "options/PictureOperations.h"
#include "store/ApplicationConfig.h"

#include <QFile>

using namespace tillwise::base;
using namespace tillwise::options;

namespace tillwise::comms {

namespace {

const LogoKinds::Kind& kindOf(LogoTransfer::Kind kind)
{
    // The table lists graphic logo, graphic logo 2 and screen logo in that order.
    return LogoKinds::kinds()[std::size_t(kind)];
}

// Screen logos put column 0 in bit 7 of each byte; the other logos put it in bit 0.
int bitOf(int column, bool screen)
{
    return screen ? 7 - column % 8 : column % 8;
}

} // namespace

int LogoTransfer::registerFile(Kind kind)
{
    return kindOf(kind).updateEntry;
}

// The width is cut to whole bytes, so a width of 100 packs 12 bytes per row and drops the last 4
// columns. Pixels with grey below 128 set a bit; rows or columns the picture lacks stay 0.
QByteArray LogoTransfer::pack(const QImage& picture, QSize size, bool screen)
{
    const int rowBytes = size.width() / 8;
    QByteArray bytes(qsizetype(rowBytes) * size.height(), '\0');
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < size.height() && y < rgb.height(); ++y) {
        for (int x = 0; x < rowBytes * 8 && x < rgb.width(); ++x) {
            if (qGray(rgb.pixel(x, y)) < 128)
                bytes[qsizetype(y) * rowBytes + x / 8]
                    = char(bytes[qsizetype(y) * rowBytes + x / 8] | (1 << bitOf(x, screen)));
        }
    }
    return bytes;
}

// Colour index 1 is white and fills the image, and a set bit paints index 0, black. Bytes missing
// from a short array leave their pixels white.
QImage LogoTransfer::unpack(const QByteArray& bytes, QSize size, bool screen)
{
    QImage picture(size, QImage::Format_Mono);
    picture.setColorTable({ qRgb(0, 0, 0), qRgb(255, 255, 255) });
    picture.fill(1);
    const int rowBytes = size.width() / 8;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < rowBytes * 8; ++x) {
            const qsizetype at = qsizetype(y) * rowBytes + x / 8;
            if (at < bytes.size() && (quint8(bytes.at(at)) >> bitOf(x, screen)) & 1)
                picture.setPixel(x, y, 0);
        }
    }
    return picture;
}

void LogoTransfer::transfer(Kind kind)
{
    if (m_job.failed())
        return;
    const LogoKinds::Kind& logo = kindOf(kind);
    // A size index of 0 means no logo of this kind is configured, and nothing is sent or read.
    const int sizeIndex = m_job.config().u8(logo.sizeIndexOffset);
    const QSize size = LogoKinds::maximumSize(logo, sizeIndex);
    if (sizeIndex == 0 || size.isEmpty())
        return;
    const QString path
        = BlockTransfer::sibling(m_job.applicationPath(), QString::fromLatin1(logo.extension));
    // For a 200 x 64 logo this is 25 x 64 = 1600 bytes.
    const int byteCount = size.width() / 8 * size.height();
    const int chunks = BlockTransfer::blockCount(byteCount);
    const int file = logo.updateEntry;

    if (m_job.sending()) {
        QImage picture;
        // A missing or unreadable BMP is skipped without showing the item or setting an error.
        if (!QFile::exists(path) || !picture.load(path, "BMP"))
            return;
        m_job.showItem(64, uiCaption(logo.captionTextId), chunks);
        const QByteArray bytes = pack(picture, size, logo.screen);
        for (int n = 1; n <= chunks && !m_job.failed(); ++n)
            m_job.transact(LinkRequest::writeBlock(file, n, 0,
                bytes.mid(qsizetype(n - 1) * BlockTransfer::BlockSize, BlockTransfer::BlockSize)));
    } else {
        m_job.showItem(64, uiCaption(logo.captionTextId), chunks);
        QByteArray bytes;
        for (int n = 1; n <= chunks && !m_job.failed(); ++n) {
            const QByteArray reply = m_job.transact(LinkRequest::readBlock(file, n, 0));
            // Each chunk wants a full block except the last, which wants only the remainder. The
            // reply header is skipped, and a short reply is padded with zeros so later chunks keep
            // their offsets.
            const int want
                = qMin(BlockTransfer::BlockSize, byteCount - (n - 1) * BlockTransfer::BlockSize);
            QByteArray part = reply.mid(BlockTransfer::ReplyHeaderSize, want);
            part.append(QByteArray(want - part.size(), '\0'));
            bytes.append(part);
        }
        // The BMP is written only when every chunk arrived without failure.
        if (!m_job.failed())
            PictureOperations::writeBitmap(unpack(bytes, size, logo.screen), path);
    }
    // A logo the register does not take must not end the job; an Abort does.
    if (m_job.error() != LinkError::UserBreak)
        m_job.clearError();
}

} // namespace tillwise::comms
