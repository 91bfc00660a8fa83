#include "store/TextCsv.h"

#include "base/LineFile.h"
#include "base/ReadLimits.h"
#include "common/AnsiText.h"
#include "store/TextSheet.h"

#include <algorithm>
#include <optional>
#include <vector>

using namespace tillwise::base;

namespace tillwise::store {

namespace {
QByteArray quoted(const QByteArray& text)
{
    return '"' + text + '"';
}

QString loadFailed()
{
    return QStringLiteral("Couldn\u00B4t load data set");
}

bool byLabel(const TextSheet& sheet)
{
    return sheet.layout().place == TextPlace::OwnerData;
}

// The fields of an export line of the sheet, as messages show them.
QString formOf(const TextSheet& sheet)
{
    QStringList names { byLabel(sheet) ? QStringLiteral("label") : QStringLiteral("number") };
    if (sheet.layout().defaults)
        names << QStringLiteral("default text");
    names << QStringLiteral("text");
    if (sheet.layout().hasAttributes())
        names << QStringLiteral("attribute");
    return QLatin1Char('"') + names.join(QStringLiteral("\";\"")) + QLatin1Char('"');
}

int fieldCountOf(const TextSheet& sheet)
{
    return 2 + (sheet.layout().defaults ? 1 : 0) + (sheet.layout().hasAttributes() ? 1 : 0);
}

/// Where the lines of an import file go: each shown row gets the fields of the line that
/// names it, by its record number or (owner data) its label.
class LinePlacement final {
public:
    explicit LinePlacement(const TextSheet& sheet)
        : m_sheet(sheet)
        , m_placed(std::size_t(sheet.shownLines()))
    {
    }

    /// Places line `n` (counted from 1); the reason when it is no export line of the sheet.
    std::optional<QString> place(int n, const QByteArray& line)
    {
        const QList<QByteArray> fields = LineFile::splitFields(line);
        const int expected = fieldCountOf(m_sheet);
        if (fields.size() != expected)
            return QStringLiteral("line %1: %2 field%3 where an export line has %4: %5")
                .arg(n)
                .arg(fields.size())
                .arg(fields.size() == 1 ? QString() : QStringLiteral("s"))
                .arg(expected)
                .arg(formOf(m_sheet));
        const int row
            = byLabel(m_sheet) ? rowLabelled(fields.first()) : rowNumbered(fields.first());
        if (row < 0) {
            return byLabel(m_sheet)
                ? QStringLiteral("line %1: \"%2\" is no label of the texts")
                      .arg(n)
                      .arg(shown(fields.first()))
                : QStringLiteral("line %1: \"%2\" is no record number from 1 to %3")
                      .arg(n)
                      .arg(shown(fields.first()))
                      .arg(m_placed.size());
        }
        if (!m_placed[std::size_t(row)].isEmpty()) {
            return byLabel(m_sheet)
                ? QStringLiteral("line %1: \"%2\" is given twice").arg(n).arg(shown(fields.first()))
                : QStringLiteral("line %1: record %2 is given twice").arg(n).arg(row + 1);
        }
        m_placed[std::size_t(row)] = fields;
        m_any = true;
        return std::nullopt;
    }

    bool any() const { return m_any; }
    /// The fields for shown row `i`; none when no line names it.
    const QList<QByteArray>& fields(int i) const { return m_placed[std::size_t(i)]; }

private:
    // A field as a message quotes it: its first 40 characters.
    static QString shown(const QByteArray& field) { return AnsiText::decode(field.left(40)); }
    int rowNumbered(const QByteArray& field) const
    {
        bool ok = !field.isEmpty() && std::all_of(field.cbegin(), field.cend(), [](char c) {
            return c >= '0' && c <= '9';
        });
        const qlonglong number = ok ? field.toLongLong(&ok) : 0;
        return ok && number >= 1 && number <= qlonglong(m_placed.size()) ? int(number - 1) : -1;
    }
    // The first row of that label not yet given (labels may repeat); a given one when all
    // of them are, so that the line counts as given twice.
    int rowLabelled(const QByteArray& field) const
    {
        int found = -1;
        for (int i = 0; i < int(m_placed.size()); ++i) {
            if (m_sheet.row(i).label != field)
                continue;
            if (m_placed[std::size_t(i)].isEmpty())
                return i;
            found = i;
        }
        return found;
    }

    const TextSheet& m_sheet;
    std::vector<QList<QByteArray>> m_placed;
    bool m_any = false;
};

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

Status importLines(TextSheet& sheet, const QList<QByteArray>& lines)
{
    LinePlacement placement(sheet);
    for (int n = 0; n < lines.size(); ++n) {
        if (lines.at(n).trimmed().isEmpty())
            continue;
        if (const std::optional<QString> bad = placement.place(n + 1, lines.at(n)))
            return Error { *bad, 0, ErrorKind::Format };
    }
    if (!placement.any())
        return Error { QStringLiteral("no line of the form %1").arg(formOf(sheet)), 0,
            ErrorKind::Format };
    const int textColumn = sheet.layout().defaults ? 2 : 1;
    for (int i = 0; i < sheet.shownLines(); ++i) {
        const QList<QByteArray>& fields = placement.fields(i);
        sheet.setText(i, printable(fields.value(textColumn)));
        if (sheet.layout().hasAttributes())
            sheet.setAttribute(i, printable(fields.value(textColumn + 1)));
    }
    sheet.markAllChanged();
    return Status::success();
}

Status importFrom(TextSheet& sheet, const QString& path)
{
    LineFile file(path);
    if (const Status read = file.load(ReadLimits::TextsFile); !read) {
        if (read.error().kind == ErrorKind::FileRead)
            return Error { loadFailed(), 0, ErrorKind::FileRead, path };
        return Error { loadFailed() + QStringLiteral(": ") + read.error().text, 0,
            ErrorKind::Format, path };
    }
    if (const Status imported = importLines(sheet, file.lines()); !imported)
        return Error { QStringLiteral("%1: %2, %3").arg(loadFailed(), path, imported.error().text),
            0, ErrorKind::Format, path };
    return Status::success();
}

} // namespace TextCsv

} // namespace tillwise::store
