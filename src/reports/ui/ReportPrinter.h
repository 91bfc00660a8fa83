#pragma once

#include "reports/ReportTable.h"

#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>

class QPaintDevice;
class QPainter;
class QPrinter;

namespace tillwise::reports {

/// Prints a report table page by page: on every page the report's title, its time and
/// persons, the page text ("Page 2 of 3"), the column titles between rules, then the rows
/// (headings bold, numbers right-aligned, too wide numbers as "########", too wide
/// captions cut) and the file's path at the foot. Landscape when more than seven columns
/// are shown.
class ReportPrinter final {
public:
    /// One thing drawn on a page: a text in its box, or a rule (no text).
    struct Item {
        QRectF box;
        QString text;
        QFont font;
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
        bool rule = false;
    };
    using Page = QList<Item>;

    ReportPrinter(const ReportTable& table, QString path, QString fontFamily);

    /// Whether the report is printed in landscape: more than seven shown columns.
    bool landscape() const;
    /// The pages on a device of `device`'s resolution whose whole page is `page` (pixels).
    QList<Page> layout(const QPaintDevice& device, const QRectF& page) const;
    /// Data rows on one page of `device` whose whole page is `page`: the lines of the text
    /// area less eight for the head and the foot.
    int rowsPerPage(const QPaintDevice& device, const QRectF& page) const;
    /// Prints onto `printer` (orientation set here); the number of pages printed.
    int print(QPrinter& printer) const;
    /// Draws one laid-out page.
    static void paint(QPainter& painter, const Page& page);

private:
    QRectF textArea(const QPaintDevice& device, const QRectF& page) const;
    double bodyPoints(const QPaintDevice& device, const QRectF& page) const;
    QFont font(const QPaintDevice& device, double points, bool bold = false) const;

    const ReportTable& m_table;
    QString m_path;
    QString m_fontFamily;
};

} // namespace tillwise::reports
