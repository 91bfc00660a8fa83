/*
 * Builds the list of reports the report choice offers. Without an application path, or when the
 * User Reports file cannot be opened, the list is simply "1" to "111". Otherwise the name of each
 * User Reports record is read once and repeated over one or four rounds of numbers. Special
 * reports are then appended for each register file the configuration gives records. Their names
 * come from fixed slices of the text record or from UI texts with English fallbacks.
 */
#include "reports/ReportList.h"

#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "files/RecordContext.h"
#include "files/RegisterFile.h"
#include "store/ApplicationConfig.h"
#include "store/RegisterFileId.h"
#include "store/TextRecord.h"

#include <optional>

using namespace tillwise::base;
using namespace tillwise::files;
using namespace tillwise::store;

namespace tillwise::reports {

namespace ReportList {

namespace {

constexpr int kPlainLast = 111;
constexpr int kNameSize = 25;
// Where the text record holds the names of the invoice and the journal reports.
constexpr int kInvoiceNameOffset = 4930;
constexpr int kJournalNameOffset = 4774;
constexpr int kTextNameSize = 26;
// System option 8 leaves report 102 out.
constexpr int kNoJournalReport102Option = 8;
// The Electronic Journal's flag: binary data format.
constexpr int kJournalBinaryFlag = 0x01;

// Name fields are NUL padded; without a NUL the whole field is the name.
QByteArray upToNul(const QByteArray& bytes)
{
    const qsizetype end = bytes.indexOf('\0');
    return end < 0 ? bytes : bytes.left(end);
}

Entry named(int number, const QByteArray& name)
{
    // For example, number 5 with name "Sales" shows as "5- Sales".
    return { QByteArray::number(number) + "- " + name, number };
}

QByteArray textRecordName(const TextRecord& texts, int offset)
{
    // mid clips at the record's end, so a short text record gives a shorter or empty name.
    return upToNul(texts.bytes().mid(offset, kTextNameSize));
}

} // namespace

QList<Entry> plain()
{
    QList<Entry> entries;
    for (int n = 1; n <= kPlainLast; ++n)
        entries.append({ QByteArray::number(n), n });
    return entries;
}

QList<Entry> build(const QString& vapPath, const ApplicationConfig& config, const TextRecord& texts)
{
    if (vapPath.isEmpty())
        return plain();
    RegisterFile file;
    // Any open failure falls back to the plain list rather than a partial one.
    if (!file.open(vapPath, RegisterFileId::UserReports, RegisterFile::Mode::Open,
                 RecordContext::fromConfig(config))
             .ok())
        return plain();

    // The optional separates an unreadable record, shown as its bare number, from a readable one
    // with an empty name, shown as "n- ".
    QList<std::optional<QByteArray>> names;
    const int count = config.records(RegisterFileId::UserReports);
    for (int n = 1; n <= count; ++n) {
        // Record indices are zero-based, so report n is record n - 1.
        const Result<QByteArray> record = file.read(n - 1);
        names.append(record ? std::optional(upToNul(record->left(kNameSize))) : std::nullopt);
    }
    file.close();

    QList<Entry> entries;
    // With the flag there are four rounds: a count of 3 gives 1, 2, 3, 21, 22, 23, 41, 42, 43, 61,
    // 62, 63.
    const int rounds = config.generalFlag(ApplicationConfig::Period3And4ForBackup) ? 4 : 1;
    for (int round = 0; round < rounds; ++round) {
        for (int n = 1; n <= count; ++n) {
            const std::optional<QByteArray>& name = names.at(n - 1);
            const int number = n + 20 * round;
            entries.append(
                name ? named(number, *name) : Entry { QByteArray::number(number), number });
        }
    }

    // Each special report appears only when its file has records in the configuration.
    if (config.records(RegisterFileId::InvoiceTotals) > 0)
        entries.append(named(100, textRecordName(texts, kInvoiceNameOffset)));
    if (config.records(RegisterFileId::Journal) > 0) {
        const QByteArray name = textRecordName(texts, kJournalNameOffset);
        entries.append(named(101, name));
        // When option 8 is set, report 102 is left out.
        if (!config.option(kNoJournalReport102Option))
            entries.append(named(102, name));
        // Report 103 is offered only when the journal's sizing flags have the binary-format bit.
        if (config.sizing(RegisterFileId::Journal, SizingField::Flags) & kJournalBinaryFlag)
            entries.append(named(103, name));
        entries.append(named(104, name));
    }
    if (config.records(RegisterFileId::Coupons) > 0)
        entries.append(named(111, uiTextOr(TextId::CouponReport, "Coupon Report").toLatin1()));
    if (config.records(RegisterFileId::ReportJournal) > 0)
        entries.append(named(199, uiTextOr(TextId::ReportJournal, "Report Journal").toLatin1()));
    return entries;
}

} // namespace ReportList

} // namespace tillwise::reports
