/*
 * Runs the `export` and `import` commands: each parses its arguments, opens the application and
 * the editor of one register file, and moves that file's rows to or from a CSV file. `parse` turns
 * the command line into an `Arguments`, `optionsOf` lays its overrides over the application's
 * exchange settings, and `withEditor` opens the application and editor, runs the command's work
 * and then closes the application. Only an import that saved the editor sets the flag that makes
 * `withEditor` save the application; an export always leaves it with the working copy discarded.
 */
#include "ExchangeCommand.h"

#include "CommandRegistry.h"

#include "base/AppContext.h"
#include "base/ApplicationPath.h"
#include "base/Errors.h"
#include "base/SettingsRecord.h"
#include "files/CellRules.h"
#include "files/EditorExchange.h"
#include "files/FileCatalogue.h"
#include "files/FileColumns.h"
#include "files/FileEditor.h"
#include "files/RecordContext.h"
#include "shell/ShellContext.h"
#include "store/ApplicationStore.h"

#include <QFileInfo>

using namespace tillwise;
using namespace tillwise::base;
using namespace tillwise::files;
using namespace tillwise::store;

namespace {
CommandRegistration<ExportCommand> exportRegistration;
CommandRegistration<ImportCommand> importRegistration;

// Exit statuses: 1 when the work failed, 2 for a command line that could not be parsed, and 0 for
// success.
constexpr int kFailed = 1;
constexpr int kUsage = 2;

struct Arguments {
    QString application;
    QString csv;
    int file = 0;
    std::optional<char> separator;
    std::optional<char> quote;
    bool noHeader = false;
    bool key = true;
};

// One character, or none for an empty argument; nullopt when longer.
std::optional<char> characterOf(const QString& text)
{
    // An empty argument gives the zero character and any longer text is refused, so "--separator
    // ';'" passes and "--separator ';;'" is a usage error.
    const QByteArray bytes = text.toLatin1();
    if (bytes.size() > 1)
        return std::nullopt;
    return bytes.isEmpty() ? char(0) : bytes.front();
}

std::optional<Arguments> parse(const QStringList& arguments, bool import)
{
    Arguments a;
    QStringList plain;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // A value option given as the last argument has no value, so it falls through to the
        // unknown "--" branch and makes the whole command line a usage error.
        const bool hasValue = i + 1 < arguments.size();
        if (argument == QLatin1String("--file") && hasValue) {
            bool ok = false;
            a.file = arguments[++i].toInt(&ok);
            if (!ok)
                return std::nullopt;
        } else if (argument == QLatin1String("--separator") && hasValue) {
            a.separator = characterOf(arguments[++i]);
            if (!a.separator)
                return std::nullopt;
        } else if (argument == QLatin1String("--quote") && hasValue) {
            a.quote = characterOf(arguments[++i]);
            if (!a.quote)
                return std::nullopt;
        } else if (argument == QLatin1String("--no-header")) {
            a.noHeader = true;
        } else if (import && argument == QLatin1String("--key")) {
            a.key = true;
        } else if (import && argument == QLatin1String("--no-key")) {
            a.key = false;
        } else if (argument.startsWith(QLatin1String("--"))) {
            return std::nullopt;
        } else {
            plain << argument;
        }
    }
    // Exactly two plain arguments are needed, the application and the CSV file, plus a file number
    // of 1 or more; "export app.vcc --file 3 out.csv" gives application app.vcc, csv out.csv and
    // file 3.
    if (plain.size() != 2 || a.file <= 0)
        return std::nullopt;
    a.application = QFileInfo(plain[0]).absoluteFilePath();
    a.csv = QFileInfo(plain[1]).absoluteFilePath();
    return a;
}

QString errorText(const Error& error)
{
    // Folds a multi-line error text onto one line, so "cannot open\nfile.csv" is printed as
    // "cannot open: file.csv".
    return QString(error.text).replace(QLatin1Char('\n'), QStringLiteral(": "));
}

EditorExchange::Options optionsOf(tillwise::shell::ShellContext& program, const Arguments& a)
{
    EditorExchange::Options options;
    // The application's stored exchange settings are the defaults; each option given on the
    // command line overrides only its own field.
    options.settings = ExchangeSettings::fromRecord(program.appContext().settings());
    if (a.separator)
        options.settings.field = *a.separator;
    if (a.quote)
        options.settings.text = *a.quote;
    if (a.noHeader)
        options.settings.header = false;
    // --no-key replaces the ticked list of the options with a single false entry.
    if (!a.key)
        options.ticked = { false };
    return options;
}

// Opens the application and the editor of the file, runs `work` and closes the
// application, saving it when `work` changed it.
int withEditor(tillwise::shell::ShellContext& program, const Arguments& a, QTextStream& err,
    const std::function<int(FileEditor&, bool* save)>& work)
{
    ApplicationStore& store = program.store();
    Prompter& prompter = program.appContext().prompter();
    // A failed load, or a load that leaves no application open, ends the command before any file
    // check, so nothing needs closing.
    if (!showIfFailed(prompter, store.load(a.application)) || !store.isOpen())
        return kFailed;
    const RecordContext context = RecordContext::fromConfig(store.config());
    int status = kFailed;
    bool save = false;
    // The file number must have a catalogue entry, a nonzero record size, at least one record in
    // this application's configuration, and at least one column; if any check fails, the error is
    // printed and the status stays 1.
    if (!FileCatalogue::entry(a.file) || FileCatalogue::pcRecordSize(a.file) == 0
        || context.pcRecords(a.file) <= 0 || FileColumns::columns(a.file, context).empty()) {
        err << QStringLiteral("The application has no register file %1\n").arg(a.file);
    } else {
        FileEditor editor;
        const Status opened = editor.open(
            store.path(), a.file, context, CellRules::Settings::fromConfig(store.config()));
        if (!opened)
            err << errorText(opened.error()) << QLatin1Char('\n');
        else
            status = work(editor, &save);
    }
    // The application is saved only when the work asked for it and succeeded; every other case
    // drops the working copy and the path, so nothing a failed command changed reaches the
    // application file.
    if (save && status == 0) {
        if (!showIfFailed(prompter, store.closeApplication())) {
            err << QStringLiteral("The application could not be saved: ") << a.application
                << QLatin1Char('\n');
            return kFailed;
        }
    } else {
        store.discardContainer();
        store.clearPath();
    }
    return status;
}
} // namespace

int ExportCommand::run(tillwise::shell::ShellContext& program, const QStringList& arguments,
    QTextStream&, QTextStream& err)
{
    const auto a = parse(arguments, false);
    if (!a) {
        err << QStringLiteral("Usage: tillwise-cli export ") << this->arguments()
            << QLatin1Char('\n');
        return kUsage;
    }
    // Export never sets the save flag, so the application is always closed without saving.
    return withEditor(program, *a, err, [&](FileEditor& editor, bool*) {
        const Status written = EditorExchange::exportTo(editor, optionsOf(program, *a), a->csv);
        if (!written) {
            err << errorText(written.error()) << QLatin1Char('\n');
            return kFailed;
        }
        return 0;
    });
}

int ImportCommand::run(tillwise::shell::ShellContext& program, const QStringList& arguments,
    QTextStream& out, QTextStream& err)
{
    const auto a = parse(arguments, true);
    if (!a) {
        err << QStringLiteral("Usage: tillwise-cli import ") << this->arguments()
            << QLatin1Char('\n');
        return kUsage;
    }
    return withEditor(program, *a, err, [&](FileEditor& editor, bool* save) {
        const auto imported = EditorExchange::importFrom(editor, optionsOf(program, *a), a->csv);
        if (!imported) {
            err << errorText(imported.error()) << QLatin1Char('\n');
            return kFailed;
        }
        // The editor's records are saved first and the save flag is set only after that; if the
        // editor save fails, the flag stays false and `withEditor` discards the application's
        // working copy.
        const Status saved = editor.save();
        if (!saved) {
            err << errorText(saved.error()) << QLatin1Char('\n');
            return kFailed;
        }
        *save = true;
        out << QStringLiteral("%1 lines read, %2 rows imported, %3 articles added\n")
                   .arg(imported->lines)
                   .arg(imported->rows)
                   .arg(imported->added);
        return 0;
    });
}
