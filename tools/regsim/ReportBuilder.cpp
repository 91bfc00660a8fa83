/*
 * Turns a report request and the register's records and sales into ";"-separated report lines.
 * build() either picks the store report, or writes the head and then one of three bodies: counter
 * sections, per-article receipts, or the list of Z reports taken. After a Z request it clears the
 * sales and advances the Z counter. The anonymous helpers format numbers, money and quoted texts,
 * join a record's blocks, and read captions and PLU codes out of the raw record bytes.
 */
#include "ReportBuilder.h"

namespace {

// Register file numbers under which state.files keeps the total sales, department and PLU records.
constexpr quint16 TotalSalesFile = 256;
constexpr quint16 DepartmentsFile = 5000;
constexpr quint16 PluFile = 10000;
// A caption is read from at most 26 bytes. In a PLU record it starts at byte 9; in total sales and
// department records it starts at byte 0.
constexpr int CaptionSize = 26;
constexpr int PluCaptionOffset = 9;
// Sections of the report lines (field 3), named by the viewer.
constexpr int TotalSalesSection = 1;
constexpr int DepartmentsSection = 3;
constexpr int ArticlesSection = 4;
constexpr int TendersSection = 6;
constexpr int JournalLine = 103;
constexpr int ReportJournal = 199;

QByteArray quoted(const QByteArray& text)
{
    return '"' + text + '"';
}

QByteArray number(qint64 value)
{
    return QByteArray::number(value);
}

// An amount in the smallest currency unit, shown with two decimals.
QByteArray money(qint64 cents)
{
    const QByteArray sign = cents < 0 ? "-" : "";
    const qint64 value = cents < 0 ? -cents : cents;
    // Example: -1234 gives "-12.34" and 5 gives "0.05". The sign is taken off first, so the
    // remainder is never negative and the two-digit padding always applies.
    return sign + number(value / 100) + '.' + number(value % 100).rightJustified(2, '0');
}

QByteArray digits(int value, int width)
{
    // Pads with zeros but never cuts: digits(7, 3) is "007", while digits(1234, 3) stays "1234".
    return number(value).rightJustified(width, '0');
}

QByteArray recordBytes(const RegisterState::Blocks& blocks)
{
    // Blocks come out of the QMap in ascending block index, so the record is rebuilt in block
    // order whatever order the blocks arrived in.
    QByteArray bytes;
    for (const QByteArray& block : blocks)
        bytes += block;
    return bytes;
}

// The article code of a PLU record: packed BCD at bytes 1..8, least significant byte first.
QByteArray pluCode(const QByteArray& record)
{
    QByteArray digits;
    // Walking from byte 8 down to byte 1 puts the most significant digits first. Each byte yields
    // its high nibble, then its low one, and a nibble above 9 is folded into 0..5 by the modulo. A
    // record shorter than 9 bytes reads as zeros past its end.
    for (int i = 8; i >= 1; --i) {
        const quint8 byte = quint8(record.size() > i ? record.at(i) : 0);
        digits += char('0' + ((byte >> 4) % 10));
        digits += char('0' + ((byte & 15) % 10));
    }
    // Leading zeros are stripped, but one digit is always kept. Example: bytes 1..3 = 0x45 0x23
    // 0x01 with the rest zero give "0000000000012345", returned as "12345"; an all-zero code gives
    // "0".
    int start = 0;
    while (start + 1 < digits.size() && digits.at(start) == '0')
        ++start;
    return digits.mid(start);
}

// One counter line of an ordinary section: group, section, number, caption, customers,
// quantity and amount.
QByteArray counterLine(int group, int section, qint64 id, const QByteArray& caption,
    qint64 customers, qint64 quantity, qint64 amount)
{
    // Example: counterLine(1, 3, 7, "FOOD", 0, 0, 0) gives 0;1;0;3;7;"FOOD";0;0;0.00.
    return "0;" + number(group) + ";0;" + number(section) + ';' + number(id) + ';' + quoted(caption)
        + ';' + number(customers) + ';' + number(quantity) + ';' + money(amount);
}

struct Totals {
    qint64 customers = 0;
    qint64 quantity = 0;
    qint64 amount = 0;
};

Totals totalsOf(const RegisterState& state)
{
    Totals totals;
    for (const RegisterState::Sale& sale : state.sales) {
        // "customers" here counts the articles with a non-zero quantity, not receipts.
        totals.customers += sale.quantity != 0 ? 1 : 0;
        totals.quantity += sale.quantity;
        totals.amount += sale.amount;
    }
    return totals;
}

} // namespace

bool ReportBuilder::isReportRequest(const QByteArray& request)
{
    // Ordinary reports are 12 bytes: "R", then "U" or "u", the kind letter and three 3-digit
    // fields. The store report is "RSZ" or "RsZ" followed by 7 more bytes, 10 in all.
    if (request.size() == 12 && request.at(0) == 'R'
        && (request.at(1) == 'U' || request.at(1) == 'u'))
        return true;
    return request.size() == 10 && (request.startsWith("RSZ") || request.startsWith("RsZ"));
}

QByteArray ReportBuilder::caption(const QByteArray& record, int offset, int size)
{
    QByteArray text = record.mid(offset, size);
    // Cutting at the first NUL drops the padding of a fixed-size field. Quotes are removed so the
    // caption cannot close the quoted field it is written into.
    if (const qsizetype end = text.indexOf('\0'); end >= 0)
        text.truncate(end);
    text.replace('"', QByteArray());
    return text;
}

QList<QByteArray> ReportBuilder::build(
    const QByteArray& request, RegisterState& state, const QDateTime& clock)
{
    QList<QByteArray> lines;
    // Reads bytes 1 and 2 without a size check, so the request must already have passed
    // isReportRequest().
    const bool storeRequest = request.at(1) == 'S' || request.at(1) == 's';
    const char kind = char(request.at(2) & ~0x20); // "x" and "z" leave the open transaction
    const bool zReport = kind == 'Z';

    if (storeRequest) {
        lines = storeReport(state);
    } else {
        // Fields that are not digits read as 0, which means no clerk or salesperson and leads to
        // the sections body. Example: "RUX101000000" gives report 101, which selects the journal.
        const int reportNumber = request.mid(3, 3).toInt();
        const int clerk = request.mid(6, 3).toInt();
        const int salesperson = request.mid(9, 3).toInt();
        const QByteArray time = clock.toString(QStringLiteral("dd-MM-yyyy hh:mm")).toLatin1();
        // The head: the title block, the report's name and time, who it is for, the Z count.
        lines.append("0;0;0;0;0;" + quoted("REPORT") + ";0");
        lines.append("0;0;0;0;1;"
            + quoted(QByteArray(1, kind) + " REPORT " + digits(reportNumber, 3)) + ';'
            + quoted(QByteArray(1, kind)) + ';' + quoted(time));
        lines.append("0;0;0;0;6;" + quoted("CLERK " + digits(clerk, 3)) + ';'
            + quoted("SALESPERSON " + digits(salesperson, 3)));
        if (zReport)
            lines.append("0;0;0;0;7;" + quoted("Z " + digits(state.zCounter + 1, 4)));

        // Reports 101..104 list receipts and 199 lists the Z reports taken; every other number
        // gets the counter sections.
        if (reportNumber >= 101 && reportNumber <= 104)
            lines += journal(state, time);
        else if (reportNumber == ReportJournal)
            lines += reportJournal(state, time);
        else
            lines += sections(state, clerk, salesperson);
    }

    // Runs after the lines are built, so the report still shows the sales it clears. A store
    // request always has "Z" at byte 2, so it clears the sales too.
    if (zReport) {
        state.sales.clear();
        ++state.zCounter;
    }
    return lines;
}

QList<QByteArray> ReportBuilder::sections(const RegisterState& state, int clerk, int salesperson)
{
    QList<QByteArray> lines;
    const Totals totals = totalsOf(state);
    // A clerk or salesperson report shows that person's totals as group 2 first.
    if (clerk != 0)
        lines.append(counterLine(2, TotalSalesSection, clerk, "CLERK " + digits(clerk, 3),
            totals.customers, totals.quantity, totals.amount));
    if (salesperson != 0)
        lines.append(
            counterLine(2, TotalSalesSection, salesperson, "SALESPERSON " + digits(salesperson, 3),
                totals.customers, totals.quantity, totals.amount));

    const RegisterState::Records totalRecords = state.files.value(TotalSalesFile);
    // Without total sales records, two fixed lines numbered 1 and 2 are written in their place.
    if (totalRecords.isEmpty()) {
        lines.append(counterLine(1, TotalSalesSection, 1, "NET SALES", totals.customers,
            totals.quantity, totals.amount));
        lines.append(counterLine(1, TotalSalesSection, 2, "GROSS SALES", totals.customers,
            totals.quantity, totals.amount));
    }
    for (auto record = totalRecords.cbegin(); record != totalRecords.cend(); ++record) {
        // Only the first total sales record (the lowest record number) carries the totals; the
        // others are written with zero counters.
        const bool first = record == totalRecords.cbegin();
        lines.append(counterLine(1, TotalSalesSection, record.key(),
            caption(recordBytes(*record), 0, CaptionSize), first ? totals.customers : 0,
            first ? totals.quantity : 0, first ? totals.amount : 0));
    }
    const RegisterState::Records departments = state.files.value(DepartmentsFile);
    for (auto record = departments.cbegin(); record != departments.cend(); ++record)
        lines.append(counterLine(1, DepartmentsSection, record.key(),
            caption(recordBytes(*record), 0, CaptionSize), 0, 0, 0));
    const RegisterState::Records plus = state.files.value(PluFile);
    for (auto record = plus.cbegin(); record != plus.cend(); ++record) {
        // A PLU record with no sale gets zero counters. The bool passed as customers is written as
        // 1 or 0.
        const RegisterState::Sale sale = state.sales.value(record.key());
        lines.append(counterLine(1, ArticlesSection, record.key(),
            caption(recordBytes(*record), PluCaptionOffset, CaptionSize), sale.quantity != 0,
            sale.quantity, sale.amount));
    }
    // Every sale was paid in cash; the caption holds the field separator in its quotes.
    lines.append(counterLine(
        1, TendersSection, 1, "CASH; EUR", totals.customers, totals.customers, totals.amount));
    return lines;
}

QList<QByteArray> ReportBuilder::journal(const RegisterState& state, const QByteArray& time)
{
    // One receipt per article sold: the receipt head and its item line.
    QList<QByteArray> lines;
    const RegisterState::Records plus = state.files.value(PluFile);
    int receipt = 0;
    for (auto sale = state.sales.cbegin(); sale != state.sales.cend(); ++sale) {
        // A sale whose PLU record is absent reads as an empty record, so its name is empty and the
        // line falls back to "PLU" and the number. Sales with a zero quantity get a receipt too.
        const QByteArray record = recordBytes(plus.value(quint16(sale.key())));
        const QByteArray name = caption(record, PluCaptionOffset, CaptionSize);
        lines.append(number(JournalLine) + ";0;0;" + quoted("RECEIPT") + ';' + quoted(time) + ';'
            + digits(++receipt, 4) + ";0;0;0;0;0;0;0;"
            + quoted(name.isEmpty() ? "PLU " + number(sale.key()) : name) + ';'
            + number(sale->quantity) + ';' + money(sale->amount));
    }
    return lines;
}

QList<QByteArray> ReportBuilder::reportJournal(const RegisterState& state, const QByteArray& time)
{
    // The Z reports taken so far, each a block of its own.
    QList<QByteArray> lines;
    // With zCounter 0 the body is empty. Otherwise each Z report gets a title line and a name
    // line, numbered 0001 up to zCounter.
    for (int z = 1; z <= state.zCounter; ++z) {
        lines.append("0;0;0;0;0;" + quoted("REPORT") + ";0");
        lines.append("0;0;0;0;1;" + quoted("REPORT " + digits(z, 4)) + ";\"B\";" + quoted(time));
    }
    return lines;
}

QList<QByteArray> ReportBuilder::storeReport(RegisterState& state)
{
    // With a PLU code index the register reports articles by code, else by PLU number.
    const bool byCode = !state.pluIndex.isEmpty();
    const RegisterState::Records plus = state.files.value(PluFile);
    QList<QByteArray> lines;
    lines.append("0;0;0;0;0;" + quoted("STORE REPORT") + ";0");
    // The reload line comes right after the title, so it precedes every article line.
    if (state.storeReload)
        lines.append("0;0;0;0;10;" + quoted("RELOAD PLU") + ";0");
    for (auto sale = state.sales.cbegin(); sale != state.sales.cend(); ++sale) {
        // Articles with a zero quantity are left out. Each line gives the article, its caption, 0
        // and the quantity, with no amount.
        if (sale->quantity == 0)
            continue;
        const QByteArray record = recordBytes(plus.value(quint16(sale.key())));
        // Example: with an index, a PLU whose record holds code 12345 is reported as 12345;
        // without one, PLU number 7 is reported as 7.
        const QByteArray article = byCode ? pluCode(record) : number(sale.key());
        lines.append("2;0;0;0;" + article + ';'
            + quoted(caption(record, PluCaptionOffset, CaptionSize)) + ";0;"
            + number(sale->quantity));
    }
    // The reload request goes out in one store report only.
    state.storeReload = false;
    return lines;
}
