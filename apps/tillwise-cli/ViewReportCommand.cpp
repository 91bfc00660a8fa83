/*
 * Prints one report file as a text table: exactly one argument that is not an option is read with
 * ReportTable::readFile and written to out with writeText. The exit status is 2 for a wrong
 * command line, 1 when the file cannot be read, and 0 otherwise.
 */
#include "ViewReportCommand.h"

#include "CommandRegistry.h"

#include "base/Errors.h"
#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "reports/ReportTable.h"

using namespace tillwise;
using namespace tillwise::base;
using namespace tillwise::reports;

namespace {
CommandRegistration<ViewReportCommand> registration;
}

int ViewReportCommand::run(tillwise::shell::ShellContext&, const QStringList& arguments,
    QTextStream& out, QTextStream& err)
{
    if (arguments.size() != 1 || arguments.first().startsWith(QLatin1String("--"))) {
        err << QStringLiteral("Usage: tillwise-cli %1 %2\n").arg(name(), this->arguments());
        return 2;
    }
    const Result<ReportTable> table = ReportTable::readFile(arguments.first());
    if (!table) {
        // A file that cannot be read gets the localized caption with the path; any other error
        // prints its own text.
        if (table.error().kind == ErrorKind::FileRead)
            err << uiCaptionOr(TextId::FileReadError, "File Read Error") << QStringLiteral(": ")
                << arguments.first() << QLatin1Char('\n');
        else
            err << table.error().text << QLatin1Char('\n');
        return 1;
    }
    table->writeText(out);
    return 0;
}
