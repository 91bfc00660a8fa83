#pragma once

#include "options/OptionCatalogue.h"
#include "options/OptionValues.h"

#include <QDateTime>
#include <QList>
#include <QString>

class QPagedPaintDevice;
class QPaintDevice;
class QPainter;

namespace tillwise::options {

/// The printed table of all 256 parameters or all 1024 options with the values of a
/// working copy: portrait pages of two column pairs (number and name, value), each page
/// headed by the table's name, the application path and "Page n of m".
class OptionPrintout final {
public:
    OptionPrintout(OptionKind kind, const OptionValues& values, const QString& applicationPath,
        const QDateTime& printedAt = QDateTime::currentDateTime());

    /// "Parameters" or "Options" without mnemonic markers.
    QString title() const;
    /// The print job's name: the program title, " - " and the title.
    QString jobTitle() const;
    /// A parameter's value as a number; "(X)" for a set option, empty for a clear one.
    QString valueText(int n) const;

    /// Entries in each column pair of a page on `device` at the 10 pt base font: the lines
    /// of the printable height (the page less one inch) less 8.
    static int linesPerPage(const QPaintDevice& device);
    int pageCount(int lines) const;
    /// The numbers printed on page `page` (from 0): the left pair's, then the right pair's.
    QList<int> entriesOnPage(int page, int lines) const;
    /// "Page 1 of 1" (text 431) with its first "1" made the page number and its second the
    /// page count; a text without "1" gets " page (count)" appended.
    static QString pageText(int page, int count);

    /// Prints every page on `device` (set to portrait without margins); false when the
    /// device cannot be painted on.
    bool print(QPagedPaintDevice& device) const;
    /// Paints page `page` (from 0) of a printout of `lines` lines a page on `device`.
    void paintPage(QPainter& painter, QPaintDevice& device, int page, int lines) const;

private:
    OptionKind m_kind;
    OptionValues m_values;
    QString m_path;
    QDateTime m_printedAt;
};

} // namespace tillwise::options
