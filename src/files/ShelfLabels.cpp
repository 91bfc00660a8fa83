/*
 * Builds shelf labels from the rows of a file editor and draws them in a grid of cells, either
 * through a caller's painter or into an A4 PDF. labels turns the chosen rows into caption, price,
 * number and copy count. layout gives the cell size and item positions in millimetres for a scale.
 * draw converts millimetres to dots for the resolution and puts each copy in the next free cell,
 * calling newPage when a page is full. stockSnapshot keeps the quantities from when the file was
 * opened, so labels can print one copy per unit added since then.
 */
#include "files/ShelfLabels.h"

#include "files/FieldCodes.h"
#include "files/FileEditor.h"
#include "files/StockKeeping.h"

#include "base/Errors.h"
#include "common/AnsiText.h"

#include <QPainter>
#include <QPdfWriter>

#include <barcode.h>

#include <algorithm>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace tillwise::files {

namespace ShelfLabels {

namespace {
// Millimetres to dots, at least one.
int dots(double mm, int dpi)
{
    // 10 mm at 600 dpi gives 236 dots; 0.01 mm still gives 1.
    return std::max(1, int(std::lround(mm * dpi / 25.4)));
}

QFont labelFont(double points)
{
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    // Sizes below 1 point are held at 1.
    font.setPointSizeF(std::max(1.0, points));
    return font;
}

void text(QPainter& painter, int x, int y, double points, const QByteArray& bytes)
{
    painter.setFont(labelFont(points));
    // The very large box only anchors the text at its top-left corner, so the text is not cut at
    // the box edge.
    painter.drawText(
        QRect(x, y, 100000, 100000), Qt::AlignLeft | Qt::AlignTop, AnsiText::decode(bytes));
}

void drawLabel(QPainter& painter, int dpi, const QPoint& origin, const ShelfLabels::Label& label,
    const ShelfLabels::Settings& settings, const ShelfLabels::Layout& l)
{
    const double dx = settings.widthAdjust;
    const double dy = settings.heightAdjust;
    auto at = [&](const QPointF& mm) {
        // Positions are millimetres from the cell origin plus the settings' width and height
        // adjustments.
        return origin + QPoint(dots(mm.x() + dx, dpi), dots(mm.y() + dy, dpi));
    };
    const QPoint caption = at(l.caption);
    text(painter, caption.x(), caption.y(), l.captionPoints, label.caption);
    if (settings.extraCaption) {
        const QPoint extra = at(l.extraCaption);
        text(painter, extra.x(), extra.y(), l.captionPoints, label.extraCaption);
    }
    // Longer prices start further to the left, by the amount priceShift gives.
    const QPoint price = at(l.price - QPointF(ShelfLabels::priceShift(label.price), 0));
    text(painter, price.x(), price.y(), l.pricePoints, label.price);
    if (const auto bars = ShelfLabels::code39(label.number)) {
        const QPoint start = at(l.barcode);
        const double unit = ShelfLabels::barUnit(dpi, l.scale);
        const int height = dots(l.barHeight, dpi);
        int x = start.x();
        for (size_t i = 0; i < bars->size(); ++i) {
            // Entries alternate bar, space, bar, so only even ones are filled. Each width is
            // scaled by the bar unit over 10 and kept at least one dot: at 600 dpi and scale 1 the
            // unit is 54, so width 1 gives 5 dots.
            const int width = std::max(1, int(std::lround((*bars)[i] * unit / 10)));
            if (i % 2 == 0)
                painter.fillRect(QRect(x, start.y(), width, height), Qt::black);
            x += width;
        }
    }
    const QPoint number = at(l.number);
    text(painter, number.x(), number.y(), l.numberPoints, label.number);
}
} // namespace

std::vector<QByteArray> stockSnapshot(const FileEditor& editor)
{
    // The snapshot is indexed by record number rather than row, and records outside 0..rowCount-1
    // are left out; without a quantity column it is empty.
    const int quantity = editor.columnOf(FieldCodes::InvQty);
    std::vector<QByteArray> out;
    if (quantity < 0)
        return out;
    out.resize(size_t(editor.rowCount()));
    for (int r = 0; r < editor.rowCount(); ++r)
        if (const size_t record = size_t(editor.row(r).record); record < out.size())
            out[record] = editor.cellText(r, quantity);
    return out;
}

std::vector<Label> labels(const FileEditor& editor, const std::vector<int>& rows, bool changedOnly,
    const Settings& settings, const std::vector<QByteArray>& openedStock)
{
    std::vector<int> chosen = rows;
    // No chosen rows means every used row, from 0 to usedCount - 1.
    if (chosen.empty())
        for (int r = 0; r < editor.usedCount(); ++r)
            chosen.push_back(r);
    const int caption = editor.columnOf(FieldCodes::Caption);
    const int extra = editor.columnOf(FieldCodes::ExtraCaption);
    const int price = editor.columnOf(FieldCodes::PriceFirst);
    const int code = editor.columnOf(FieldCodes::CodeNumber);
    const int quantity = editor.columnOf(FieldCodes::InvQty);
    std::vector<Label> out;
    for (const int r : chosen) {
        if (r < 0 || r >= editor.rowCount() || editor.isFreeRow(r))
            continue;
        if (changedOnly && editor.row(r).marker != FileEditor::Marker::Changed)
            continue;
        Label label;
        label.caption = caption >= 0 ? editor.cellText(r, caption) : QByteArray();
        label.extraCaption = extra >= 0 ? editor.cellText(r, extra) : QByteArray();
        label.price = price >= 0 ? editor.cellText(r, price) : QByteArray();
        // In article mode the code number field is printed; otherwise the record number counted
        // from 1.
        label.number = editor.articleMode() && code >= 0
            ? editor.cellText(r, code)
            : QByteArray::number(editor.row(r).record + 1);
        label.copies = std::max(1, settings.repetitions);
        // With inventory repeat, the copies become the rise in quantity since the snapshot, capped
        // at 10000: opened 5 and now 12 gives 7 copies. A rise under 1 keeps the repetitions, and
        // a record outside the snapshot counts as opened at 0.
        if (settings.inventoryRepeat && quantity >= 0) {
            const size_t record = size_t(editor.row(r).record);
            const double opened
                = record < openedStock.size() ? StockKeeping::number(openedStock[record]) : 0.0;
            const double difference = StockKeeping::number(editor.cellText(r, quantity)) - opened;
            if (difference >= 1)
                label.copies = int(std::min(difference, 10000.0));
        }
        out.push_back(label);
    }
    return out;
}

Layout layout(const Settings& settings)
{
    // A scale under 25 percent is raised to 25; at 100 percent a cell is 69 by 38 mm plus the
    // adjustments.
    const double s = std::max(25, settings.scalePercent) / 100.0;
    Layout l;
    l.scale = s;
    l.width = s * 69 + settings.widthAdjust;
    l.height = s * 38 + settings.heightAdjust;
    l.caption = { 9 * s, 20 * s };
    l.captionPoints = 12 * s;
    l.pricePoints = 14 * s;
    l.numberPoints = 7 * s;
    l.barHeight = 6.5 * s;
    // The extra caption line moves the price, barcode and number 4 mm lower (at scale 1).
    if (settings.extraCaption) {
        l.extraCaption = { 9 * s, 25 * s };
        l.price = { 53 * s, 32 * s };
        l.barcode = { 9 * s, 40 * s };
        l.number = { 9 * s, 47 * s };
    } else {
        l.price = { 53 * s, 28 * s };
        l.barcode = { 9 * s, 36 * s };
        l.number = { 9 * s, 43 * s };
    }
    return l;
}

double priceShift(const QByteArray& price)
{
    // 2.75 mm per character beyond four: "123.45" shifts 5.5 mm and "9.99" not at all.
    return price.size() > 4 ? 2.75 * double(price.size() - 4) : 0.0;
}

std::optional<std::vector<int>> code39(const QByteArray& text)
{
    if (text.isEmpty())
        return std::nullopt;
    // Barcode_Create takes a non-const char pointer, so a writable copy is passed; the unique_ptr
    // calls Barcode_Delete on every return path.
    QByteArray copy = text;
    std::unique_ptr<Barcode_Item, int (*)(Barcode_Item*)> item(
        Barcode_Create(copy.data()), &Barcode_Delete);
    if (!item || Barcode_Encode(item.get(), BARCODE_39 | BARCODE_NO_CHECKSUM) != 0
        || !item->partial)
        return std::nullopt;
    // The partial string: a leading margin, then bar and space widths alternating; letters
    // stand for bars drawn longer (a = 1).
    std::vector<int> widths;
    const char* p = item->partial;
    // Starts one character in, past the leading margin; any character other than a digit or a
    // lowercase letter rejects the whole code.
    for (++p; *p; ++p) {
        const char c = *p;
        if (c >= '0' && c <= '9')
            widths.push_back(c - '0');
        else if (c >= 'a' && c <= 'z')
            widths.push_back(c - 'a' + 1);
        else
            return std::nullopt;
    }
    if (widths.empty())
        return std::nullopt;
    return widths;
}

double barUnit(int dpi, double scale)
{
    // Each whole multiple of 300 dpi adds 27, so 300 dpi gives 27 and 600 dpi gives 54; below 300
    // dpi the base is 10. The base is then multiplied by the scale.
    const int base = (dpi / 300) * 27;
    return (base == 0 ? 10 : base) * scale;
}

void draw(QPainter& painter, int dpi, const QSizeF& page,
    const std::vector<ShelfLabels::Label>& labels, const ShelfLabels::Settings& settings,
    const std::function<bool()>& newPage)
{
    const ShelfLabels::Layout l = ShelfLabels::layout(settings);
    const int cellWidth = dots(l.width, dpi);
    const int cellHeight = dots(l.height, dpi);
    // Cells across and down are whole numbers, at least one each; an A4 page at 600 dpi with 100
    // percent cells holds 3 across and 7 down.
    const int across = std::max(1, int(page.width()) / cellWidth);
    const int down = std::max(1, int(page.height()) / cellHeight);
    int slot = 0;
    painter.setPen(Qt::black);
    for (const ShelfLabels::Label& label : labels) {
        for (int copy = 0; copy < label.copies; ++copy) {
            // A full page needs newPage; without it, or when it returns false, the remaining
            // copies are not drawn.
            if (slot == across * down) {
                if (!newPage || !newPage())
                    return;
                slot = 0;
            }
            // Cells fill row by row from the top-left corner.
            const QPoint origin((slot % across) * cellWidth, (slot / across) * cellHeight);
            drawLabel(painter, dpi, origin, label, settings, l);
            ++slot;
        }
    }
}

Status writePdf(const QString& path, const std::vector<Label>& labels, const Settings& settings)
{
    QPdfWriter writer(path);
    // 600 dpi, A4 and no margins; the page size in pixels comes from the paint rectangle at that
    // resolution.
    writer.setResolution(600);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter;
    // A failed begin is reported as a create error and a failed end as a write error, both with
    // the path.
    if (!painter.begin(&writer))
        return base::fileError(ErrorKind::FileCreate, path);
    const QRect page = writer.pageLayout().paintRectPixels(writer.resolution());
    draw(painter, writer.resolution(), page.size(), labels, settings,
        [&writer] { return writer.newPage(); });
    if (!painter.end())
        return base::fileError(ErrorKind::FileWrite, path);
    return Status::success();
}

} // namespace ShelfLabels

} // namespace tillwise::files
