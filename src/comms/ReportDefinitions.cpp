/*
 * Keeps a fixed table of report definition texts and sends them to the register in table order
 * through the job, one transaction per text, under a single progress item. table() exposes the
 * same array to callers that need the texts without sending them.
 */
#include "comms/ReportDefinitions.h"

#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "comms/JobContext.h"

using namespace tillwise::base;

namespace tillwise::comms {

namespace ReportDefinitions {

namespace {

// clang-format off
constexpr const char* kTable[] = {
    "901;0;\"VBC_Tagesbericht\";1;6;456;;1;0;10",
    "901;1;4;3;1;0;0;0;0;0",
    "901;2;;3;2;0;0;0;0;0",
    "901;3;;3;5;0;0;0;0;0",
    "901;4;;3;9;0;0;0;0;0",
    "901;5;;3;6;0;0;0;0;0",
    "901;6;;3;8;0;0;0;0;0",
    "901;7;;3;7;0;0;0;0;0",
    "901;8;;3;10;0;0;0;0;0",
    "901;9;2;3;3;0;0;0;0;0",
    "901;10;;3;12;0;0;0;0;0",
    "902;0;\"VBC_Tagesberichtb\";7;6;45;;1;0;9",
    "902;1;;3;1;0;0;1;0;0",
    "902;2;;3;2;0;0;1;0;0",
    "902;3;;3;5;0;0;1;0;0",
    "902;4;;3;9;0;0;1;0;0",
    "902;5;;3;6;0;0;1;0;0",
    "902;6;;3;8;0;0;1;0;0",
    "902;7;;3;7;0;0;1;0;0",
    "902;8;;3;10;0;0;1;0;0",
    "902;9;2;3;3;0;0;1;0;0",
    "903;0;\"VBC_Warengruppen\";;6;45;;1;0;1",
    "903;1;;3;3;0;0;0;0;0",
    "904;0;\"VBC_Warengruppenb\";7;6;45;;1;0;1",
    "904;1;;3;3;0;0;1;0;0",
    "905;0;\"VBC_Artikelbericht\";;6;45;;1;0;1",
    "905;1;8;3;4;0;0;0;0;0",
    "906;0;\"VBC_Artikelberichtb\";7;6;45;;1;0;1",
    "906;1;;3;4;0;0;1;0;0",
    "907;0;\"VBC_Stundenbericht\";;6;45;;2;0;2",
    "907;1;;3;1;0;0;3;0;0",
    "907;2;;3;2;0;0;3;0;0",
    "908;0;\"VBC_Arbeitszeiten\";;6;45;;3;0;1",
    "908;1;;0;25;0;0;0;0;0",
    "909;0;;;;;;0;0;0",
    "910;0;;;;;;0;0;0",
    "911;0;;;;;;0;0;0",
    "912;0;;;;;;0;0;0",
    "913;0;;;;;;0;0;0",
    "914;0;;;;;;0;0;0",
    "915;0;;;;;;0;0;0",
};
// clang-format on

constexpr int ProgressTotal = 15;

} // namespace

std::span<const char* const> table()
{
    return kTable;
}

void send(JobContext& job)
{
    // A job that has already failed sends nothing and leaves its progress line untouched.
    if (job.failed())
        return;
    QString label = uiText(TextId::VbcReports);
    // Falls back to an English label when the text table has no entry for this id.
    if (label.isEmpty())
        label = QStringLiteral("VBC Reports");
    job.showItem(301, label, ProgressTotal);
    for (const char* text : kTable) {
        // Checked before every text, so a failed transaction stops the rest; the loop also ends at
        // the first empty text.
        if (job.failed() || *text == '\0')
            break;
        job.transact(LinkRequest::reportDefinition(QByteArray(text)));
    }
}

} // namespace ReportDefinitions

} // namespace tillwise::comms
