#include "ReportBuilder.h"

namespace {

constexpr quint16 TotalSalesFile = 256;
constexpr quint16 DepartmentsFile = 5000;
constexpr quint16 PluFile = 10000;
constexpr int CaptionSize = 26;
constexpr int PluCaptionOffset = 9;

QByteArray quoted(const QByteArray& text)
{
    return '"' + text + '"';
}

QByteArray number(qint64 value)
{
    return QByteArray::number(value);
}

QByteArray recordBytes(const RegisterState::Blocks& blocks)
{
    QByteArray bytes;
    for (const QByteArray& block : blocks)
        bytes += block;
    return bytes;
}

// The article code of a PLU record: packed BCD at bytes 1..8, least significant byte first.
QByteArray pluCode(const QByteArray& record)
{
    QByteArray digits;
    for (int i = 8; i >= 1; --i) {
        const quint8 byte = quint8(record.size() > i ? record.at(i) : 0);
        digits += char('0' + ((byte >> 4) % 10));
        digits += char('0' + ((byte & 15) % 10));
    }
    int start = 0;
    while (start + 1 < digits.size() && digits.at(start) == '0')
        ++start;
    return digits.mid(start);
}

} // namespace

bool ReportBuilder::isReportRequest(const QByteArray& request)
{
    if (request.size() == 12 && request.at(0) == 'R'
        && (request.at(1) == 'U' || request.at(1) == 'u'))
        return true;
    return request.size() == 10 && (request.startsWith("RSZ") || request.startsWith("RsZ"));
}

QByteArray ReportBuilder::caption(const QByteArray& record, int offset, int size)
{
    QByteArray text = record.mid(offset, size);
    if (const qsizetype end = text.indexOf('\0'); end >= 0)
        text.truncate(end);
    text.replace('"', QByteArray());
    return text;
}

QList<QByteArray> ReportBuilder::build(
    const QByteArray& request, RegisterState& state, const QDateTime& clock)
{
    QList<QByteArray> lines;
    const bool storeRequest = request.at(1) == 'S' || request.at(1) == 's';
    const char kind = char(request.at(2) & ~0x20); // "x" and "z" leave the open transaction
    const bool zReport = kind == 'Z';

    if (storeRequest) {
        lines = storeReport(state);
    } else {
        const QByteArray reportNumber = request.mid(3, 3);
        lines.append("0;0;0;0;0;" + quoted(QByteArray(1, kind) + " REPORT " + reportNumber) + ';'
            + number(zReport ? state.zCounter + 1 : 0));
        lines.append("0;0;0;0;1;"
            + quoted(clock.toString(QStringLiteral("dd-MM-yyyy hh:mm")).toLatin1()) + ';'
            + quoted("CLERK " + request.mid(6, 3)) + ';'
            + quoted("SALESPERSON " + request.mid(9, 3)));

        qint64 totalQuantity = 0, totalAmount = 0;
        for (const RegisterState::Sale& sale : state.sales) {
            totalQuantity += sale.quantity;
            totalAmount += sale.amount;
        }
        const RegisterState::Records totals = state.files.value(TotalSalesFile);
        for (auto record = totals.cbegin(); record != totals.cend(); ++record) {
            const bool first = record == totals.cbegin();
            lines.append("0;1;0;1;" + number(record.key()) + ';'
                + quoted(caption(recordBytes(*record), 0, CaptionSize)) + ";0;"
                + number(first ? totalQuantity : 0) + ';' + number(first ? totalAmount : 0));
        }
        const RegisterState::Records departments = state.files.value(DepartmentsFile);
        for (auto record = departments.cbegin(); record != departments.cend(); ++record)
            lines.append("0;1;0;3;" + number(record.key()) + ';'
                + quoted(caption(recordBytes(*record), 0, CaptionSize)) + ";0;0;0");
        const RegisterState::Records plus = state.files.value(PluFile);
        for (auto record = plus.cbegin(); record != plus.cend(); ++record) {
            const RegisterState::Sale sale = state.sales.value(record.key());
            lines.append("0;1;0;4;" + number(record.key()) + ';'
                + quoted(caption(recordBytes(*record), PluCaptionOffset, CaptionSize)) + ";0;"
                + number(sale.quantity) + ';' + number(sale.amount));
        }
    }

    if (zReport) {
        state.sales.clear();
        ++state.zCounter;
    }
    return lines;
}

QList<QByteArray> ReportBuilder::storeReport(const RegisterState& state)
{
    // With a PLU code index the register reports articles by code, else by PLU number.
    const bool byCode = !state.pluIndex.isEmpty();
    const RegisterState::Records plus = state.files.value(PluFile);
    QList<QByteArray> lines;
    lines.append("0;0;0;0;0;" + quoted("STORE REPORT") + ";0");
    for (auto sale = state.sales.cbegin(); sale != state.sales.cend(); ++sale) {
        if (sale->quantity == 0)
            continue;
        const QByteArray record = recordBytes(plus.value(quint16(sale.key())));
        const QByteArray article = byCode ? pluCode(record) : number(sale.key());
        lines.append("2;0;0;0;" + article + ';'
            + quoted(caption(record, PluCaptionOffset, CaptionSize)) + ";0;"
            + number(sale->quantity));
    }
    return lines;
}
