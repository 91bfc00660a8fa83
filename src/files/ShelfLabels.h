#pragma once

#include "common/Result.h"

#include <QByteArray>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <functional>

#include <optional>
#include <vector>

class QPainter;

namespace tillwise::files {

class FileEditor;

/// The shelf labels of the PLU editor: which rows print how often, where each part of a
/// label goes (in millimetres from the label's corner, before the printer's resolution),
/// and the Code 39 bars of the number.
namespace ShelfLabels {

/// The choices of the repeat dialog, kept while the editor is open.
struct Settings {
    int repetitions = 1;
    int scalePercent = 100;
    int heightAdjust = 0; ///< millimetres, -50..50
    int widthAdjust = 0;
    bool extraCaption = false;
    bool inventoryRepeat = false;
};

/// One label to print.
struct Label {
    QByteArray caption;
    QByteArray extraCaption;
    QByteArray price;
    QByteArray number; ///< the record number, or in article mode the code
    int copies = 1;
};

/// The stock quantity of every record (by record index), kept when the editor opens.
std::vector<QByteArray> stockSnapshot(const FileEditor& editor);
/// The labels of the rows (all used rows when `rows` is empty; only rows marked "*" with
/// `changedOnly`). With "Inventory dif. repeat" a row prints its stock minus `openedStock`
/// (the quantities when the editor opened, by record index) when that is positive.
std::vector<Label> labels(const FileEditor& editor, const std::vector<int>& rows, bool changedOnly,
    const Settings& settings, const std::vector<QByteArray>& openedStock);

/// Where the parts of a label go, in millimetres.
struct Layout {
    double width = 0; ///< label cell
    double height = 0;
    QPointF caption;
    QPointF extraCaption;
    QPointF price;
    QPointF barcode;
    QPointF number;
    double captionPoints = 0;
    double pricePoints = 0;
    double numberPoints = 0;
    double barHeight = 0;
    double scale = 1;
};
Layout layout(const Settings& settings);
/// The price's left edge moves 2.75 mm left per character beyond four.
double priceShift(const QByteArray& price);

/// The Code 39 bar widths of `text` (with start and stop characters), bar first, bars and
/// spaces alternating, in modules as the bar code library gives them; nullopt when the
/// text cannot be encoded.
std::optional<std::vector<int>> code39(const QByteArray& text);
/// Draws every copy of the labels on pages of `page` dots at `dpi`: side by side, then
/// down, then (through `newPage`; false stops) on the next page. Font Arial bold.
void draw(QPainter& painter, int dpi, const QSizeF& page, const std::vector<Label>& labels,
    const Settings& settings, const std::function<bool()>& newPage);
/// Draws the labels into an A4 PDF file.
Status writePdf(const QString& path, const std::vector<Label>& labels, const Settings& settings);

/// Printer dots per bar width unit: (dpi div 300) x 27, or 10 below 300 dpi, times the scale;
/// a width w is w x unit / 10 dots.
double barUnit(int dpi, double scale);

} // namespace ShelfLabels

} // namespace tillwise::files
