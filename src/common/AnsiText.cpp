/*
 * Converts between bytes and text as Windows-1252, falling back to Latin-1 when the platform's
 * converter lacks that codec.
 */
#include "common/AnsiText.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace tillwise {

namespace {
constexpr const char* kCodec = "windows-1252";
}

QString AnsiText::decode(const QByteArray& bytes)
{
    QStringDecoder decoder(kCodec);
    if (!decoder.isValid())
        return QString::fromLatin1(bytes);
    return decoder.decode(bytes);
}

QByteArray AnsiText::encode(const QString& text)
{
    QStringEncoder encoder(kCodec, QStringConverter::Flag::Default);
    if (!encoder.isValid())
        return text.toLatin1();
    return encoder.encode(text);
}

QByteArray AnsiText::untilNul(const QByteArray& bytes)
{
    const qsizetype nul = bytes.indexOf('\0');
    // Example: "ab\0cd" gives "ab", and an input that starts with NUL gives an empty array.
    return nul < 0 ? bytes : bytes.left(nul);
}

} // namespace tillwise
