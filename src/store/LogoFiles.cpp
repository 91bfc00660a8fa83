/*
 * Maps logo kinds to picture sizes through fixed tables and writes monochrome BMPs of those sizes.
 * The picture is either plain white or an existing picture drawn at the top-left corner and
 * thresholded to black and white.
 */
#include "store/LogoFiles.h"

#include "base/BoundedFile.h"
#include "base/ReadLimits.h"

#include <QImage>
#include <QPainter>

namespace tillwise::store {

QSize LogoFiles::graphicLogoSize(int kind)
{
    // Indexed by kind - 1, so kind 3 gives 288 x 216 and kind 8 falls outside and gives an empty
    // size.
    static constexpr QSize kSizes[] = { { 120, 90 }, { 240, 90 }, { 288, 216 }, { 576, 216 },
        { 432, 216 }, { 576, 90 }, { 384, 90 } };
    return kind >= 1 && kind <= 7 ? kSizes[kind - 1] : QSize();
}

QSize LogoFiles::screenLogoSize(int kind)
{
    static constexpr QSize kSizes[] = { { 128, 64 }, { 192, 32 }, { 192, 64 }, { 320, 240 } };
    return kind >= 1 && kind <= 4 ? kSizes[kind - 1] : QSize();
}

bool LogoFiles::prepare(const QString& path, const QSize& size, bool keepPicture)
{
    // An empty size, as returned for kind 0 or an unknown kind, writes nothing and reports false.
    if (size.isEmpty())
        return false;
    QImage picture(size, QImage::Format_Mono);
    picture.setColorTable({ qRgb(0, 0, 0), qRgb(255, 255, 255) });
    // Colour index 1 is white in the table above, so fill(1) gives an all-white picture.
    picture.fill(1);
    QImage old;
    const Result<QByteArray> bytes = keepPicture
        ? base::BoundedFile::readAll(path, base::ReadLimits::Picture)
        : Result<QByteArray>(QByteArray());
    // A missing or undecodable old picture falls back to the white picture instead of failing.
    if (keepPicture && bytes && old.loadFromData(*bytes)) {
        // The white canvas of the new size cuts a larger old picture at the right and bottom and
        // widens a smaller one with white.
        QImage canvas(size, QImage::Format_RGB32);
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        painter.drawImage(0, 0, old);
        painter.end();
        picture = canvas.convertToFormat(QImage::Format_Mono,
            { qRgb(0, 0, 0), qRgb(255, 255, 255) }, Qt::ThresholdDither | Qt::MonoOnly);
    }
    return picture.save(path, "BMP");
}

} // namespace tillwise::store
