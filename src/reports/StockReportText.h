#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace tillwise::reports {

/// The lines of a stock report file (a store report, or the inventory or order list of the
/// PLU stock panel) as the stock report viewer shows them: ";" become tabs, quotes around
/// fields are dropped, short fields padded, and each line gets its place: line 1 the bold
/// title, lines 2 and 3 the head, line 4 the bold column captions, then the body; the
/// total line of an inventory list is bold after an empty line.
class StockReportText final {
public:
    enum Kind { Unknown = 0, InventoryList = 1, OrderList = 2 };
    enum class Part { Title, Head, Body };

    struct Line {
        QString text; ///< fields, each followed by a tab
        Part part = Part::Body;
        bool bold = false;
        bool blankBefore = false;
    };

    /// Lays out the file's bytes; `kind` Unknown is decided by the first line.
    static StockReportText make(const QByteArray& bytes, Kind kind = Unknown);

    Kind kind() const { return m_kind; }
    const QList<Line>& lines() const { return m_lines; }
    /// The widest text of tab column k (0..9) over the lines of `part` (Head: lines 2 and
    /// 3, Body: lines 4 on), as measured by `width`.
    template <typename Width> QList<int> columnWidths(Part part, Width width) const
    {
        QList<int> widths(kStops, 0);
        for (const Line& line : m_lines) {
            if (line.part != part)
                continue;
            const QStringList fields = line.text.split(QLatin1Char('\t'));
            for (int k = 0; k < kStops && k < fields.size(); ++k)
                widths[k] = std::max(widths[k], int(width(fields.at(k))));
        }
        return widths;
    }
    /// Tab stops from column widths: stop 0 = w(0) + 15, stop k = stop k-1 + w(k) + 10.
    static QList<int> tabStops(const QList<int>& widths);

    /// One line converted: ";" -> tab, the quotes that open and close a field dropped.
    static QString convert(const QString& line);
    /// A converted line formatted: fields under 4 characters padded to 5, each followed by
    /// a tab; the text after the last tab dropped.
    static QString format(const QString& converted);

    static constexpr int kStops = 10;

private:
    Kind m_kind = Unknown;
    QList<Line> m_lines;
};

} // namespace tillwise::reports
