#pragma once

#include "files/RecordContext.h"

#include <QByteArray>

#include <vector>

namespace tillwise::files {

/// The lists held inside register file records (Tax break points, Clerk pay rates, Macro
/// keys, Menu items, look-up and condiment items, Action steps, User Reports links), read
/// into rows of texts for the list editors and written back with their count byte. A list
/// ends at its first empty entry.
namespace RecordLists {

using Row = std::vector<QByteArray>;

/// How many entries the list of field `code` in file `n` can hold with this configuration.
int capacity(int n, int code, const RecordContext& context);
/// Number of columns of one row (Clerk pay rates 3, Menu items and Action steps 2, else 1).
int columnCount(int code);
/// Every entry up to the capacity as texts; entries past the end of the list read as they
/// are stored, zero values as empty texts.
std::vector<Row> read(int n, int code, const QByteArray& record, const RecordContext& context);
/// Writes the rows up to the first empty one (at most the capacity), zeroes the rest of the
/// list area and sets the count byte. False (record unchanged) when a text does not fit.
bool write(int n, int code, QByteArray& record, const std::vector<Row>& rows,
    const RecordContext& context);

/// One User Reports link.
struct ReportLink {
    qint16 fileStart = 0;
    qint16 fileEnd = 0;
    qint16 pointerStart = 0;
    qint16 pointerEnd = 0;
    quint8 pointer = 0; ///< 0..6, the report pointers in layout order
    quint8 period = 0; ///< 0..3
    quint8 reportFile = 0; ///< 0 = end of list, k = entry k of the report file list
    quint8 flags = 0;

    bool operator==(const ReportLink&) const = default;
};
/// The configured links of a User Reports record (at most 38).
std::vector<ReportLink> reportLinks(const QByteArray& record, const RecordContext& context);
/// Writes the links (at most the configured count) and sets the link count byte.
bool setReportLinks(
    QByteArray& record, const std::vector<ReportLink>& links, const RecordContext& context);

} // namespace RecordLists

} // namespace tillwise::files
