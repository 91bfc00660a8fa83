/*
 * Lists, exports or imports the texts of one text-editor mode of an application container. run
 * parses the arguments, loads the application into the program's store, opens a TextEditSession
 * for the mode, and hands the work to `work`. Only an import asks for the application to be saved;
 * in every other case the container is discarded and the store's path cleared, so the file is left
 * untouched. Exit statuses are 0 for success, 1 for failures and 2 for a wrong command line,
 * including a bad --lines.
 */
#include "TextsCommand.h"

#include "CommandRegistry.h"

#include "base/AppContext.h"
#include "base/ApplicationPath.h"
#include "base/Errors.h"
#include "base/LanguageFiles.h"
#include "base/UiTextTable.h"
#include "common/AnsiText.h"
#include "shell/ShellContext.h"
#include "store/ApplicationStore.h"
#include "store/TextCsv.h"
#include "store/TextEditSession.h"
#include "store/TextModes.h"

#include <QFileInfo>

using namespace tillwise;
using namespace tillwise::base;
using namespace tillwise::store;

namespace {
CommandRegistration<TextsCommand> registration;

constexpr int kFailed = 1;
constexpr int kUsage = 2;

// Joins the names of all text modes for the "Modes:" line of the usage text.
QString modeNames()
{
    QStringList names;
    for (const TextModeInfo& m : TextModes::all())
        names << QString::fromLatin1(m.name);
    return names.join(QStringLiteral(", "));
}

// Lists, exports or imports on the open application; `save` tells whether it must be saved.
int work(TextEditSession& session, int record, int lines, const QString& exportPath,
    const QString& importPath, QTextStream& out, QTextStream& err, bool* save)
{
    // In endorsement mode the record must lie between 1 and recordCount, and it is selected before
    // the sheet is used. The other modes ignore `record`.
    if (session.mode() == TextMode::Endorsements) {
        if (record < 1 || record > session.recordCount()) {
            err << QStringLiteral("No endorsement record %1 (1 to %2)\n")
                       .arg(record)
                       .arg(session.recordCount());
            return kFailed;
        }
        if (!showIfFailed(session.store().context().prompter(), session.selectRecord(record)))
            return kFailed;
    }
    if (lines >= 0) {
        // "Text Lines" chosen before the import, which fills only the lines shown.
        if (!session.sheet().layout().selector || lines > session.sheet().rowCount()) {
            err << QStringLiteral("--lines: the mode has no Text Lines or fewer than %1\n")
                       .arg(lines);
            return kUsage;
        }
        session.sheet().setShownLines(lines);
    }
    // Export wins over import, and run never passes both. An export returns without asking for a
    // save.
    if (!exportPath.isEmpty()) {
        const Status written = TextCsv::exportTo(session.sheet(), exportPath);
        if (!written.ok()) {
            err << written.error().text << QStringLiteral(": ") << exportPath << QLatin1Char('\n');
            return kFailed;
        }
        return 0;
    }
    if (!importPath.isEmpty()) {
        const Status read = TextCsv::importFrom(session.sheet(), importPath);
        if (!read.ok()) {
            // A refused file's message names it already.
            err << read.error().text;
            // Only file-read errors get the path appended; other refusals already name the file in
            // their text.
            if (read.error().kind == ErrorKind::FileRead)
                err << QStringLiteral(": ") << importPath;
            err << QLatin1Char('\n');
            return kFailed;
        }
        *save = true;
        // showIfFailed gives true when the status was ok, which is mapped to 0; a failed save is
        // shown and gives 1.
        return showIfFailed(session.store().context().prompter(), session.save()) ? 0 : kFailed;
    }
    // With neither path given, the sheet's CSV lines are printed, each decoded from ANSI bytes to
    // text.
    for (const QByteArray& line : TextCsv::lines(session.sheet()))
        out << AnsiText::decode(line) << QLatin1Char('\n');
    return 0;
}
} // namespace

int TextsCommand::run(tillwise::shell::ShellContext& program, const QStringList& arguments,
    QTextStream& out, QTextStream& err)
{
    const QString usage = QStringLiteral("Usage: tillwise-cli texts ") + this->arguments()
        + QStringLiteral("\nModes: ") + modeNames() + QLatin1Char('\n');
    QString application;
    QString exportPath;
    QString importPath;
    std::optional<TextMode> mode;
    // Defaults: record 1; lines -1, which means unset.
    int record = 1;
    int lines = -1;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // An option that is the last argument has no value and falls through to the usage error,
        // for example "texts app.vcc --mode".
        const bool hasValue = i + 1 < arguments.size();
        if (argument == QLatin1String("--mode") && hasValue) {
            mode = TextModes::fromName(arguments[++i]);
            if (!mode) {
                err << QStringLiteral("Unknown mode: ") << arguments[i] << QLatin1Char('\n')
                    << usage;
                return kUsage;
            }
        } else if (argument == QLatin1String("--record") && hasValue) {
            bool ok = false;
            // Only the number format is checked here; the range is checked in `work`, and only for
            // endorsements.
            record = arguments[++i].toInt(&ok);
            if (!ok) {
                err << usage;
                return kUsage;
            }
        } else if (argument == QLatin1String("--lines") && hasValue) {
            bool ok = false;
            lines = arguments[++i].toInt(&ok);
            if (!ok || lines < 0) {
                err << usage;
                return kUsage;
            }
        } else if (argument == QLatin1String("--export") && hasValue) {
            exportPath = arguments[++i];
        } else if (argument == QLatin1String("--import") && hasValue) {
            importPath = arguments[++i];
        } else if (!argument.startsWith(QLatin1String("--")) && application.isEmpty()) {
            application = QFileInfo(argument).absoluteFilePath();
        } else {
            err << usage;
            return kUsage;
        }
    }
    // The application and the mode are required, and --export and --import cannot be used
    // together.
    if (application.isEmpty() || !mode || (!exportPath.isEmpty() && !importPath.isEmpty())) {
        err << usage;
        return kUsage;
    }

    ApplicationStore& store = program.store();
    if (!showIfFailed(program.appContext().prompter(), store.load(application)))
        return kFailed;
    bool save = false;
    // Stays 1 when the session cannot be opened.
    int status = kFailed;
    {
        // The block ends the session before the store below is closed or discarded.
        auto session = TextEditSession::open(*mode, store, UiTextTable::instance().languageMode());
        if (!session.ok())
            showIfFailed(program.appContext().prompter(), session.error());
        else
            status = work(**session, record, lines, exportPath, importPath, out, err, &save);
    }
    // Only an import sets `save`. closeApplication then writes the container. Otherwise the loaded
    // container is dropped and the path cleared.
    if (save) {
        if (!showIfFailed(program.appContext().prompter(), store.closeApplication())) {
            err << QStringLiteral("The application could not be saved: ") << application
                << QLatin1Char('\n');
            return kFailed;
        }
    } else {
        store.discardContainer();
        store.clearPath();
    }
    // The status from `work` is returned even after a successful close; for example, a failed
    // import gives 1.
    return status;
}
