#include "store/TextCsv.h"

#include "base/LineFile.h"
#include "store/TextSheet.h"

using namespace tillwise::base;

namespace tillwise::store {

namespace {
QByteArray quoted(const QByteArray& text)
{
    return '"' + text + '"';
}

// Texts reach the register as they are stored: no line breaks or other control characters,
// except the form feed an endorsement line may hold.
QByteArray printable(QByteArray text)
{
    for (char& c : text)
        if (quint8(c) < 0x20 && c != '\f')
            c = ' ';
    return text;
}
} // namespace

namespace TextCsv {

QList<QByteArray> lines(const TextSheet& sheet)
{
    QList<QByteArray> result;
    const bool defaults = sheet.layout().defaults;
    const bool attributes = sheet.layout().hasAttributes();
    for (int i = 0; i < sheet.shownLines(); ++i) {
        const TextSheet::Row& row = sheet.row(i);
        QList<QByteArray> fields = { quoted(row.label) };
        if (defaults)
            fields.append(quoted(row.defaultText));
        fields.append(quoted(row.text));
        if (attributes)
            fields.append(quoted(row.attribute));
        result.append(fields.join(';'));
    }
    return result;
}

Status exportTo(const TextSheet& sheet, const QString& path)
{
    LineFile file(path);
    for (const QByteArray& line : lines(sheet))
        file.addLine(line);
    if (!file.save())
        return Error { QStringLiteral("Couldn\u00B4t save data set"), 0, ErrorKind::FileWrite,
            path };
    return Status::success();
}

void importLines(TextSheet& sheet, const QList<QByteArray>& lines)
{
    const int textColumn = sheet.layout().defaults ? 2 : 1;
    for (int i = 0; i < sheet.shownLines(); ++i) {
        const QList<QByteArray> fields = LineFile::splitFields(lines.value(i));
        sheet.setText(i, printable(fields.value(textColumn)));
        if (sheet.layout().hasAttributes())
            sheet.setAttribute(i, printable(fields.value(textColumn + 1)));
    }
    sheet.markAllChanged();
}

Status importFrom(TextSheet& sheet, const QString& path)
{
    LineFile file(path);
    if (!file.load())
        return Error { QStringLiteral("Couldn\u00B4t load data set"), 0, ErrorKind::FileRead,
            path };
    importLines(sheet, file.lines());
    return Status::success();
}

} // namespace TextCsv

} // namespace tillwise::store
