/*
 * Validates a report retrieval's choices and encodes them as the link request. It also parses the
 * typed person fields and extracts the part of a request the progress window shows.
 */
#include "reports/ReportRequest.h"

#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "comms/LinkRequest.h"

using namespace tillwise::base;
using namespace tillwise::comms;

namespace tillwise::reports {

int ReportRequest::personNumber(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    // Surrounding spaces are ignored: " 12 " gives 12, while "" or "abc" gives 0.
    return ok ? value : 0;
}

Result<QByteArray> ReportRequest::bytes() const
{
    for (const int value : { number, clerk, salesperson }) {
        // The first value out of range refuses the request and names that value; clerk 1000 adds "
        // 0 - 999: 1000" to the message.
        if (value < 0 || value > MaxPerson)
            return Error { uiTextOr(TextId::ValueMustBeInRange, "Value must be in Range")
                    + QStringLiteral(" 0 - %1: %2").arg(MaxPerson).arg(value),
                TextId::EntryError, ErrorKind::Refused };
    }
    const char mode = consolidate ? 'u' : 'U';
    // OR with 0x20 lower-cases 'X' or 'Z' when an open transaction is to be left open.
    const char kind = closeOpenTransaction ? kindLetter() : char(kindLetter() | 0x20);
    return LinkRequest::report(mode, kind, number, clerk, salesperson).bytes;
}

QString ReportRequest::progressName(const QByteArray& request)
{
    // Byte 1 is the mode letter: a plain 'U' shows bytes 1..5, and a consolidated 'u' shows one
    // byte more.
    const bool plain = request.size() > 1 && request.at(1) == 'U';
    return QString::fromLatin1(request.mid(1, plain ? 5 : 6));
}

} // namespace tillwise::reports
