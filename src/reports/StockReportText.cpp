/*
 * Turns a stock report file into display lines: make splits the bytes into lines, decodes each,
 * decides the kind from the first line when asked, then runs convert and format on every line and
 * tags it with its part and emphasis. columnWidths and tabStops then work on the formatted text to
 * place the tab columns.
 */
#include "reports/StockReportText.h"

#include "base/UiTextTable.h"
#include "common/AnsiText.h"

#include <algorithm>

using namespace tillwise::base;

namespace tillwise::reports {

namespace {
// Raw lines longer than this many bytes are cut before decoding.
constexpr int kMaxLine = 255;
constexpr int kInventoryTitleId = 1261;
constexpr int kOrderTitleId = 1260;
constexpr int kHeadLines = 3;

QString titleLine(int id, const char* english)
{
    // A list file starts with its quoted title followed by ";", in the current UI language or the
    // English default.
    return QLatin1Char('"') + uiTextOr(id, english) + QStringLiteral("\";");
}
} // namespace

QString StockReportText::convert(const QString& line)
{
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        // ";" becomes a tab whatever the quote state.
        if (c == QLatin1Char(';')) {
            out += QLatin1Char('\t');
        } else if (c == QLatin1Char('"')) {
            // A quote is dropped only when it opens a field outside quotes or closes one inside
            // quotes; any other quote stays as text.
            const bool opens = i == 0 || line.at(i - 1) == QLatin1Char(';');
            const bool closes = i + 1 == line.size() || line.at(i + 1) == QLatin1Char(';');
            if (opens && !quoted) {
                quoted = true;
            } else if (closes && quoted) {
                quoted = false;
            } else {
                out += c;
            }
        } else {
            out += c;
        }
    }
    return out;
}

QString StockReportText::format(const QString& converted)
{
    // A line with no tab gives a single field, which is removed, so the result is empty.
    QStringList fields = converted.split(QLatin1Char('\t'));
    fields.removeLast(); // the text after the last tab
    QString out;
    for (const QString& field : fields)
        out += (field.size() < 4 ? field.leftJustified(5) : field) + QLatin1Char('\t');
    return out;
}

QList<int> StockReportText::tabStops(const QList<int>& widths)
{
    QList<int> stops;
    int stop = 0;
    for (qsizetype k = 0; k < widths.size(); ++k) {
        // Widths 30 and 20 give stops 45 and 75.
        stop = k == 0 ? widths.at(0) + 15 : stop + widths.at(k) + 10;
        stops << stop;
    }
    return stops;
}

StockReportText StockReportText::make(const QByteArray& bytes, Kind kind)
{
    StockReportText text;
    // split keeps the empty piece after a final LF, so it counts as a line of its own.
    QList<QByteArray> raw = bytes.split('\n');
    // An empty file still yields one empty title line.
    if (bytes.isEmpty())
        raw = { QByteArray() };
    QStringList lines;
    for (QByteArray line : raw) {
        line.truncate(kMaxLine);
        if (line.endsWith('\r'))
            line.chop(1);
        lines << AnsiText::decode(line);
    }
    // A kind given by the caller is kept; only Unknown is decided, and a first line matching
    // neither title stays Unknown.
    if (kind == Unknown && !lines.isEmpty()) {
        if (lines.first() == titleLine(kInventoryTitleId, "Inventory Report"))
            kind = InventoryList;
        else if (lines.first() == titleLine(kOrderTitleId, "Order Report"))
            kind = OrderList;
    }
    text.m_kind = kind;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        Line line;
        line.text = format(convert(lines.at(i)));
        line.part = i == 0 ? Part::Title : i < kHeadLines ? Part::Head : Part::Body;
        line.bold = i == 0 || i == kHeadLines;
        line.blankBefore = i == 1 || i == kHeadLines;
        // The total line of an inventory list: the one before the last line.
        if (kind == InventoryList && i == lines.size() - 2 && i > kHeadLines) {
            // The test i > kHeadLines keeps the caption line of a short file from being taken as
            // the total.
            line.bold = true;
            line.blankBefore = true;
        }
        text.m_lines << line;
    }
    return text;
}

} // namespace tillwise::reports
