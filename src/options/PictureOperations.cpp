/*
 * Reads bitmap or JPEG pictures and turns them grey, black and white or dithered. It can also
 * replace a colour, scale a picture into a fixed size and write it back as a bitmap. Each
 * pixel-by-pixel change goes through forEachPixel, which first brings the picture to 32-bit RGB
 * and then rewrites every pixel in place. applyThreshold, ditherPicture and toMono read only the
 * red channel, which after toGrey holds the grey value.
 */
#include "options/PictureOperations.h"

#include "base/BoundedFile.h"
#include "base/ReadLimits.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

#include <vector>

using namespace tillwise::base;

namespace tillwise::options {

namespace PictureOperations {
namespace {

/// The largest picture accepted: far above any logo or key picture, far below what
/// would exhaust memory (about 64 megapixels).
constexpr qint64 MaxPixels = 8000LL * 8000LL;

void forEachPixel(QImage& picture, auto change)
{
    // ARGB32 is kept as it is, so its alpha reaches the change unaltered; any other format becomes
    // RGB32, even when the change leaves every pixel as it was.
    if (picture.format() != QImage::Format_RGB32 && picture.format() != QImage::Format_ARGB32)
        picture = picture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            line[x] = change(line[x]);
    }
}

} // namespace

Status openPictureFile(const QString& path, QImage& picture)
{
    const QFileInfo info(path);
    const QString extension = info.suffix().toUpper();
    QByteArray format;
    if (extension == QLatin1String("BMP"))
        format = "BMP";
    else if (extension == QLatin1String("JPG") || extension == QLatin1String("JPEG")
        || extension == QLatin1String("JPE") || extension == QLatin1String("JFIF"))
        format = "JPEG";
    if (format.isEmpty() || !info.exists())
        return Error { QString(), 0, ErrorKind::FileRead, path };
    const Result<QByteArray> bytes = BoundedFile::readAll(path, ReadLimits::Picture);
    if (!bytes) {
        // A plain read failure is reported like a missing file; other errors of the bounded read
        // pass through with their own text.
        if (bytes.error().kind == ErrorKind::FileRead)
            return Error { QString(), 0, ErrorKind::FileRead, path };
        return bytes.error();
    }
    QBuffer buffer;
    buffer.setData(*bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    // The format named by the extension is used even when the contents look like another format.
    reader.setDecideFormatFromContent(false);
    const QSize size = reader.size();
    // The size comes from the file header before decoding, so an oversized picture is refused
    // without allocating it. When the header gives no size, the picture is decoded unchecked.
    if (size.isValid() && qint64(size.width()) * size.height() > MaxPixels)
        return Error { QStringLiteral("%1: the picture is too large (%2 x %3 pixels).")
                           .arg(path)
                           .arg(size.width())
                           .arg(size.height()),
            0, ErrorKind::Format, path };
    QImage read;
    if (!reader.read(&read) || read.isNull())
        return Error { QString(), 0, ErrorKind::Format, path };
    picture = read.convertToFormat(QImage::Format_RGB32);
    return {};
}

QString bitmapFileName(const QString& chosen)
{
    const QFileInfo info(chosen);
    if (info.suffix().toLower() == QLatin1String("bmp"))
        return chosen;
    // "/pics/logo.jpg" becomes "/pics/logo.bmp"; "logo.v2.jpg" keeps "logo.v2" and, having no
    // directory, becomes "./logo.v2.bmp".
    return info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".bmp");
}

bool writeBitmap(const QImage& picture, const QString& path)
{
    QImageWriter writer(path, "BMP");
    return writer.write(picture);
}

int greyOf(QRgb pixel)
{
    const long double red = qRed(pixel);
    const long double green = qGreen(pixel);
    const long double blue = qBlue(pixel);
    const long double grey
        = (red * static_cast<long double>(0.3) + green * static_cast<long double>(0.6))
        + blue * static_cast<long double>(0.1);
    // The weights are the double values of 0.3, 0.6 and 0.1, not exact tenths. So a sum that would
    // be whole in exact arithmetic can fall just below it and truncate one lower.
    return static_cast<int>(grey);
}

void toGrey(QImage& picture)
{
    forEachPixel(picture, [](QRgb pixel) {
        const int grey = greyOf(pixel);
        return qRgb(grey, grey, grey);
    });
}

void applyThreshold(QImage& picture, int threshold)
{
    forEachPixel(picture, [threshold](QRgb pixel) {
        // Only red is compared: with threshold 128, red 127 turns black and red 128 turns white.
        return qRed(pixel) < threshold ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
    });
}

void ditherPicture(QImage& picture)
{
    if (picture.format() != QImage::Format_RGB32)
        picture = picture.convertToFormat(QImage::Format_RGB32);
    const int width = picture.width();
    const int height = picture.height();
    std::vector<double> work(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < width; ++x)
            work[static_cast<size_t>(y) * width + x] = qRed(line[x]);
    }
    auto at = [&](int x, int y) -> double& { return work[static_cast<size_t>(y) * width + x]; };
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const double value = at(x, y);
            // Example: a value of 100 becomes black, leaving an error of 100. The right neighbour
            // gains 43.75, and the three pixels below gain 18.75, 31.25 and 6.25.
            const double newValue = value >= 127.5 ? 255.0 : 0.0;
            line[x] = newValue > 0 ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
            const double error = value - newValue;
            // Error that would fall outside the picture is dropped, so edge pixels pass on less
            // than the full error.
            const bool lastRow = y == height - 1;
            if (x + 1 < width)
                at(x + 1, y) += error * 7.0 / 16.0;
            if (x > 0 && !lastRow)
                at(x - 1, y + 1) += error * 3.0 / 16.0;
            if (!lastRow)
                at(x, y + 1) += error * 5.0 / 16.0;
            if (x + 1 < width && !lastRow)
                at(x + 1, y + 1) += error * 1.0 / 16.0;
        }
    }
}

void replaceColor(QImage& picture, QColor from, QColor to)
{
    // Alpha is ignored when comparing, while replaced pixels take the full value of `to`, alpha
    // included.
    const QRgb a = from.rgb() & 0xFFFFFF;
    const QRgb b = to.rgb();
    forEachPixel(picture, [a, b](QRgb pixel) { return (pixel & 0xFFFFFF) == a ? b : pixel; });
}

QRect fitRectangle(QSize picture, QSize size)
{
    const int W = picture.width();
    const int H = picture.height();
    const int w = size.width();
    const int h = size.height();
    int left = 0, top = 0, right = w, bottom = h;
    // Example: a 50 x 30 picture in 100 x 100 is centred unscaled, with left 25, top 35, right 75
    // and bottom 65.
    if (W <= w && H <= h) {
        left = (w - W) / 2;
        top = (h - H) / 2;
        right = w - left;
        bottom = h - top;
    } else if (double(w) / W >= double(h) / H) {
        const int scaledWidth = h * W / H;
        left = (w - scaledWidth) / 2;
        right = w - left;
    } else {
        const int scaledHeight = w * H / W;
        top = (h - scaledHeight) / 2;
        bottom = h - top;
    }
    // QRect's corner form is inclusive, so one is taken from the exclusive right and bottom.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

void fitPicture(QImage& picture, QSize size, QColor background)
{
    QImage result(size, QImage::Format_RGB32);
    result.fill(background);
    // A null picture or an empty size leaves a plain background of the given size.
    if (!picture.isNull() && !size.isEmpty()) {
        const QRect target = fitRectangle(picture.size(), size);
        QPainter painter(&result);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(target, picture);
    }
    picture = result;
}

QImage toMono(const QImage& picture)
{
    QImage mono(picture.size(), QImage::Format_Mono);
    mono.setColorCount(2);
    mono.setColor(0, qRgb(0, 0, 0));
    mono.setColor(1, qRgb(255, 255, 255));
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            mono.setPixel(x, y, qRed(picture.pixel(x, y)) >= 128 ? 1 : 0);
    }
    return mono;
}

} // namespace PictureOperations

} // namespace tillwise::options
