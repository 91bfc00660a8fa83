#pragma once

#include "common/Result.h"

#include <QByteArray>
#include <QString>

namespace tillwise::reports {

/// The choices of one report retrieval and the 12-byte request they make: "R", "U" ("u"
/// consolidated), the kind letter ("X"/"Z", lower case when an open transaction is left
/// open), then report, clerk and salesperson number as three ASCII digits each.
struct ReportRequest {
    int number = 1;
    bool zReport = false;
    int clerk = 0;
    int salesperson = 0;
    bool closeOpenTransaction = true;
    bool consolidate = false;

    /// The highest clerk or salesperson number the request can carry.
    static constexpr int MaxPerson = 999;

    /// A clerk or salesperson field as typed: empty or non-numeric text counts as 0.
    static int personNumber(const QString& text);
    /// The request's bytes; a refusal ("Value must be in Range") when the report number,
    /// clerk or salesperson does not fit in three digits.
    Result<QByteArray> bytes() const;
    /// "X" or "Z".
    char kindLetter() const { return zReport ? 'Z' : 'X'; }
    /// What the progress window names the report by: the request's bytes 1..5 (1..6 when
    /// consolidated).
    static QString progressName(const QByteArray& request);
};

} // namespace tillwise::reports
