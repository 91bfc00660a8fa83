#include "common/AnsiText.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace tillwise {

namespace {
QByteArray g_codec = "windows-1252";
}

void AnsiText::setCodec(const QByteArray& name)
{
    g_codec = name;
}

QString AnsiText::decode(const QByteArray& bytes)
{
    QStringDecoder decoder(g_codec.constData());
    if (!decoder.isValid())
        return QString::fromLatin1(bytes);
    return decoder.decode(bytes);
}

QByteArray AnsiText::encode(const QString& text)
{
    QStringEncoder encoder(g_codec.constData(), QStringConverter::Flag::Default);
    if (!encoder.isValid())
        return text.toLatin1();
    return encoder.encode(text);
}

QByteArray AnsiText::untilNul(const QByteArray& bytes)
{
    const qsizetype nul = bytes.indexOf('\0');
    return nul < 0 ? bytes : bytes.left(nul);
}

} // namespace tillwise
