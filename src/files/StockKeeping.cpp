/*
 * Computes the stock figures of the PLU editor's rows and builds its reports, all from the
 * editor's cells. Every reading of a cell goes through number(), which accepts "," as the decimal
 * point and turns unreadable text into 0. book() rewrites the cost and quantity cells and then
 * calls updateValue(), so the value cell follows quantity times cost. The two reports share
 * head(), rowLine() and passes(), which iterate the same reportColumns() so that captions and
 * fields line up. departmentList() reads the department file on its own through RegisterFile.
 */
#include "files/StockKeeping.h"

#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "common/AnsiText.h"
#include "files/FieldCodes.h"
#include "files/FileColumns.h"
#include "files/FileEditor.h"
#include "files/RecordFieldCodec.h"
#include "files/RegisterFile.h"
#include "store/RegisterFileId.h"

#include <algorithm>
#include <cmath>

using namespace tillwise::base;

namespace tillwise::files {

namespace StockKeeping {

namespace {
// Tested in stockMode against the editor context's PLU flags.
constexpr int kStoreManagementFlag = 0x400;

// The stock cells take "." as their decimal point and at most three decimals.
QByteArray stockText(double value)
{
    // Fixed at three decimals, then trailing zeros and a bare point are cut: 2.500 becomes "2.5"
    // and 4.000 becomes "4". A tiny negative that rounds to -0.000 ends as "-0" and is returned as
    // "0".
    QByteArray text = QByteArray::number(value, 'f', 3);
    while (text.endsWith('0'))
        text.chop(1);
    if (text.endsWith('.'))
        text.chop(1);
    return text == "-0" ? QByteArray("0") : text;
}

// Text fields of the reports are written encoded, in double quotes, followed by the ';' field
// separator.
QByteArray quoted(const QString& text)
{
    return '"' + AnsiText::encode(text) + "\";";
}

// The columns of the reports, in grid order: -1 stands for the record number.
std::vector<int> reportColumns(const FileEditor& editor)
{
    // The -1 comes first, so the record number is always the first report column. After it come
    // the code, the captions, the department and every field whose code lies between Cost and
    // InvMin, in grid order.
    std::vector<int> out { -1 };
    for (int c = 0; c < editor.columnCount(); ++c) {
        const int code = editor.codeOf(c);
        if (code == FieldCodes::CodeNumber || code == FieldCodes::Caption
            || code == FieldCodes::ExtraCaption || code == FieldCodes::Dept
            || (code >= FieldCodes::Cost && code <= FieldCodes::InvMin))
            out.push_back(c);
    }
    return out;
}

QByteArray head(const FileEditor& editor, int titleId, const char* title, const QDateTime& when)
{
    // The title line comes first, then a date line and a time line, then one quoted caption per
    // report column on a single line; the closing "\n\n" ends that line and adds an empty one.
    QByteArray out = quoted(uiTextOr(titleId, title)) + "\n";
    out += quoted(uiTextOr(1262, "Date:")) + when.toString(QStringLiteral("dd-MM-yyyy")).toLatin1()
        + ";\n";
    out += quoted(uiTextOr(1263, "Time:")) + when.toString(QStringLiteral("HH:mm")).toLatin1()
        + ";\n";
    for (const int c : reportColumns(editor))
        out += quoted(c < 0 ? uiText(TextId::Number) : editor.caption(c));
    return out + "\n\n";
}

QByteArray rowLine(const FileEditor& editor, int r)
{
    QByteArray out;
    for (const int c : reportColumns(editor)) {
        if (c < 0) {
            // The record number is written unquoted, as the editor shows it.
            out += editor.numberText(r) + ';';
            continue;
        }
        const int code = editor.codeOf(c);
        const QByteArray text = editor.cellText(r, c);
        // Caption, extra caption and department are quoted as stored; every other field is written
        // bare.
        if (code == FieldCodes::Caption || code == FieldCodes::ExtraCaption
            || code == FieldCodes::Dept)
            out += '"' + text + "\";";
        else
            out += text + ';';
    }
    return out + '\n';
}

bool passes(const FileEditor& editor, int r, const ReportChoice& choice)
{
    // Free rows never appear in a report.
    if (editor.isFreeRow(r))
        return false;
    const qint64 number = editor.row(r).record + 1;
    // The range compares 1-based record numbers and includes both ends: from 5 to 10 takes records
    // 5..10, which are record indexes 4..9.
    if (choice.range && (number < choice.from || number > choice.to))
        return false;
    const int dept = editor.columnOf(FieldCodes::Dept);
    // With a department chosen, a row passes only when the integer in its department cell equals
    // the chosen position. Without a department column, every row fails.
    if (choice.department > 0
        && (dept < 0 || editor.cellText(r, dept).trimmed().toLongLong() != choice.department))
        return false;
    const int quantity = editor.columnOf(FieldCodes::InvQty);
    // Linked articles are left out; without a quantity column, no row is excluded by this test.
    return quantity < 0 || !isLinked(editor.cellText(r, quantity));
}
} // namespace

bool stockMode(const FileEditor& editor)
{
    return editor.fileNumber() == store::RegisterFileId::Plu
        && (editor.context().pluFlags & kStoreManagementFlag) != 0;
}

double number(const QByteArray& text)
{
    // Trims the text and turns ',' into '.', so "1,5" reads as 1.5. Failed parses, infinities and
    // NaN all give 0.
    QByteArray t = text.trimmed();
    t.replace(',', '.');
    bool ok = false;
    const double value = t.toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

bool isLinked(const QByteArray& quantity)
{
    const QByteArray t = quantity.trimmed();
    return t.endsWith('A') || t.endsWith('a');
}

Colour colour(const QByteArray& quantity, const QByteArray& minimum)
{
    if (isLinked(quantity))
        return Colour::Blue;
    const double q = number(quantity);
    const double m = number(minimum);
    // A minimum of 0 counts as none, so then only a negative stock is red. With minimum 5, a stock
    // of 5 is red and a stock of 5.5 is normal.
    if (q < 0 || (m != 0 && q <= m))
        return Colour::Red;
    return Colour::Normal;
}

QByteArray formatted(double value, int decimals, char separator)
{
    QByteArray text = QByteArray::number(value, 'f', decimals);
    // Drops the sign of a value that rounds to zero: -0.001 with two decimals gives "-0.00", which
    // becomes "0.00". The separator is put in only after this test, because number() reads the
    // text.
    if (text.startsWith("-") && number(text) == 0)
        text.remove(0, 1);
    return text.replace('.', separator);
}

Columns columns(const FileEditor& editor)
{
    return { editor.columnOf(FieldCodes::Cost), editor.columnOf(FieldCodes::InvQty),
        editor.columnOf(FieldCodes::InvAmt), editor.columnOf(FieldCodes::InvMin) };
}

bool book(
    FileEditor& editor, int r, const QByteArray& amount, const QByteArray& pieceCost, bool subtract)
{
    const Columns c = columns(editor);
    // Booking needs both the quantity and the cost column, and a used row within range.
    if (c.quantity < 0 || c.cost < 0 || r < 0 || r >= editor.rowCount() || editor.isFreeRow(r))
        return false;
    const QByteArray stock = editor.cellText(r, c.quantity);
    if (isLinked(stock))
        return false;
    const double q = number(stock);
    const double a = number(amount);
    // This catches a zero amount, and also an amount too small to change q in double precision.
    if (q + a == q)
        return false;
    // Only booking in averages the cost; taking out leaves the cost cell as it is.
    if (!subtract) {
        const double k = number(pieceCost);
        if (k != 0) {
            const double cost = number(editor.cellText(r, c.cost));
            // The average is weighted by absolute quantities: a stock of 10 at 2.00 plus 5 at 3.20
            // gives (20 + 16) / 15 = 2.40.
            const double average
                = (std::fabs(q) * cost + std::fabs(a) * k) / (std::fabs(q) + std::fabs(a));
            const CellRules::Settings& s = editor.settings();
            editor.putText(r, c.cost, formatted(average, s.priceDecimals, s.separator));
        }
    }
    // The quantity is written by stockText, with a point and up to three decimals, not with the
    // editor's separator. The value cell is then recomputed from the new quantity and cost.
    editor.putText(r, c.quantity, stockText(subtract ? q - a : q + a));
    updateValue(editor, r, false);
    return true;
}

void updateValue(FileEditor& editor, int r, bool unitSizeOption)
{
    const Columns c = columns(editor);
    if (c.quantity < 0 || c.amount < 0 || editor.isFreeRow(r))
        return;
    const QByteArray stock = editor.cellText(r, c.quantity);
    // The value uses the price decimals, capped at three.
    const int decimals = std::min(editor.settings().priceDecimals, 3);
    QByteArray value;
    if (isLinked(stock)) {
        // With the unit size option set, the value cell of a linked article holds its unit size
        // and is left as it stands.
        if (unitSizeOption)
            return;
        value = "1.00";
    } else {
        const double cost = c.cost >= 0 ? number(editor.cellText(r, c.cost)) : 0.0;
        // The value always uses '.', unlike the averaged cost in book(), which uses the editor's
        // separator.
        value = formatted(number(stock) * cost, decimals, '.');
    }
    // The cell is written only when it differs, so recomputing an unchanged row does not touch it.
    if (editor.cellText(r, c.amount) != value)
        editor.putText(r, c.amount, value);
}

QString reportFileName(bool order, const ReportChoice& choice, const QDateTime& when)
{
    QString name = order ? QStringLiteral("OrderReport_") : QStringLiteral("StoreReport_");
    if (choice.department > 0)
        name += choice.departmentEntry + QLatin1Char('_');
    return name + when.toString(QStringLiteral("yyyyMMdd_HHmm")) + QStringLiteral(".csv");
}

QByteArray inventoryReport(
    const FileEditor& editor, const ReportChoice& choice, const QDateTime& when)
{
    QByteArray out = head(editor, 1261, "Inventory Report", when);
    const Columns c = columns(editor);
    const int code = editor.columnOf(FieldCodes::CodeNumber);
    double quantities = 0;
    double values = 0;
    for (int r = 0; r < editor.rowCount(); ++r) {
        if (!passes(editor, r, choice))
            continue;
        // In article mode, a row without a code is skipped.
        if (editor.articleMode() && code >= 0 && editor.cellText(r, code).isEmpty())
            continue;
        out += rowLine(editor, r);
        // The totals add up the cell texts as number() reads them, so the value total follows the
        // value cells and not a fresh quantity times cost.
        if (c.quantity >= 0)
            quantities += number(editor.cellText(r, c.quantity));
        if (c.amount >= 0)
            values += number(editor.cellText(r, c.amount));
    }
    const CellRules::Settings& s = editor.settings();
    for (const int column : reportColumns(editor)) {
        // Mapping -1 to RecordNumber gives the number column an empty field. The extra caption
        // column adds no field to the total line.
        const int fieldCode = column < 0 ? FieldCodes::RecordNumber : editor.codeOf(column);
        if (fieldCode == FieldCodes::Caption)
            out += quoted(uiTextOr(1259, "Total"));
        else if (fieldCode == FieldCodes::InvQty)
            out += formatted(quantities, s.priceDecimals, s.separator) + ';';
        else if (fieldCode == FieldCodes::InvAmt)
            out += formatted(values, s.priceDecimals, s.separator) + ';';
        else if (fieldCode != FieldCodes::ExtraCaption)
            out += ';';
    }
    return out + '\n';
}

QByteArray orderReport(const FileEditor& editor, const ReportChoice& choice, const QDateTime& when)
{
    QByteArray out = head(editor, 1260, "Order Report", when);
    const Columns c = columns(editor);
    for (int r = 0; r < editor.rowCount(); ++r) {
        if (!passes(editor, r, choice))
            continue;
        const double q = c.quantity >= 0 ? number(editor.cellText(r, c.quantity)) : 0.0;
        const double m = c.minimum >= 0 ? number(editor.cellText(r, c.minimum)) : 0.0;
        // Whole parts are compared: a row whose quantity and minimum both truncate to 0 is
        // skipped, such as quantity 0.5 with no minimum.
        if (qint64(q) == 0 && qint64(m) == 0)
            continue;
        // With quantity 3.9 and minimum 3, both truncate to 3 and the row is listed. Past the skip
        // above, any negative quantity is listed whatever its minimum.
        if (qint64(q) <= qint64(m) || q < 0)
            out += rowLine(editor, r);
    }
    return out;
}

QStringList departmentList(const QString& applicationPath, const RecordContext& context)
{
    // "ALL" takes position 0, so department i sits at position i. This matches
    // ReportChoice::department and the 1-based number after '='.
    QStringList list { QStringLiteral("ALL") };
    RegisterFile file;
    const int n = store::RegisterFileId::Departments;
    // If the department file does not open, the list holds only "ALL".
    if (!file.open(applicationPath, n, RegisterFile::Mode::Open, context))
        return list;
    const std::vector<FileColumns::Column> cols = FileColumns::columns(n, context);
    const auto caption = std::find_if(cols.begin(), cols.end(),
        [](const FileColumns::Column& col) { return col.code == FieldCodes::Caption; });
    // Reads no more records than the file holds, and no more than the context's PC record count
    // for the department file.
    for (qint64 i = 0; i < std::min(file.recordCount(), context.pcRecords(n)); ++i) {
        const Result<QByteArray> record = file.read(i);
        // An unreadable record, or a file without a caption column, still adds an entry with an
        // empty caption, so positions stay aligned with department numbers.
        const QByteArray text = record && caption != cols.end()
            ? RecordFieldCodec::text(n, *caption, *record, context)
            : QByteArray();
        list << AnsiText::decode(text) + QLatin1Char('=') + QString::number(i + 1);
    }
    return list;
}

} // namespace StockKeeping

} // namespace tillwise::files
