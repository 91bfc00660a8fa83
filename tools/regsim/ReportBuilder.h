#pragma once

#include "RegisterState.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>

/// Builds the report lines a simulated register sends for a report request, from the
/// records and sales it holds.
///
/// Lines are ";"-separated with texts in double quotes: a head (title, report name and
/// time, clerk and salesperson, the Z count), then the sections with their counters
/// (totals, departments, articles, tenders), or the receipts of the electronic journal
/// (reports 101..104) or the Z reports taken (199). A clerk or salesperson report puts
/// that person's totals first. A Z report (and the store report, which is one) clears the
/// sales and counts the Z reports.
class ReportBuilder final {
public:
    /// Whether `request` is a report or store report request.
    static bool isReportRequest(const QByteArray& request);

    /// The lines answering `request`, in the order they are sent; may change `state`
    /// (Z reports). `clock` is the register's time.
    static QList<QByteArray> build(
        const QByteArray& request, RegisterState& state, const QDateTime& clock);

    /// The caption of a record: its bytes from `offset` up to the first NUL, at most
    /// `size`, with double quotes removed.
    static QByteArray caption(const QByteArray& record, int offset, int size);

private:
    static QList<QByteArray> sections(const RegisterState& state, int clerk, int salesperson);
    static QList<QByteArray> journal(const RegisterState& state, const QByteArray& time);
    static QList<QByteArray> reportJournal(const RegisterState& state, const QByteArray& time);
    static QList<QByteArray> storeReport(RegisterState& state);
};
