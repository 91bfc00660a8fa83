/*
 * Implements the labels command: it parses the options and two plain arguments, loads the
 * application into the shell's store, opens the PLU register file in a FileEditor, picks the rows
 * to print and hands them to ShelfLabels, which builds the labels and writes the PDF. With
 * --changed, only rows whose record appears in the application's UpdateFile change list are
 * picked. Once the load succeeds, every path ends by discarding the store's container and clearing
 * its path, so the shell's store holds no application when the command returns.
 */
#include "LabelsCommand.h"

#include "CommandRegistry.h"

#include "base/AppContext.h"
#include "base/ApplicationPath.h"
#include "base/Errors.h"
#include "files/CellRules.h"
#include "files/FileCatalogue.h"
#include "files/FileEditor.h"
#include "files/RecordContext.h"
#include "files/ShelfLabels.h"
#include "shell/ShellContext.h"
#include "store/ApplicationStore.h"
#include "store/RegisterFileId.h"
#include "store/UpdateFile.h"

#include <QFileInfo>

using namespace tillwise;
using namespace tillwise::base;
using namespace tillwise::files;
using namespace tillwise::store;

namespace {
// File-scope CommandRegistration for LabelsCommand, constructed during static initialisation.
CommandRegistration<LabelsCommand> registration;

// Exit code 1 when loading, opening the PLU file or writing the PDF fails; 2 for a bad command
// line.
constexpr int kFailed = 1;
constexpr int kUsage = 2;
} // namespace

int LabelsCommand::run(tillwise::shell::ShellContext& program, const QStringList& arguments,
    QTextStream& out, QTextStream& err)
{
    QStringList plain;
    bool changed = false;
    ShelfLabels::Settings settings;
    bool usage = false;
    // Parsing stops at the first bad argument. An option that needs a value but comes last falls
    // through to the startsWith("--") branch and is rejected; for example, a trailing "--scale"
    // sets ok to false.
    for (int i = 0; i < arguments.size() && !usage; ++i) {
        const QString& argument = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        bool ok = true;
        if (argument == QLatin1String("--changed"))
            changed = true;
        else if (argument == QLatin1String("--extra-caption"))
            settings.extraCaption = true;
        else if (argument == QLatin1String("--repetitions") && hasValue)
            settings.repetitions = arguments[++i].toInt(&ok);
        else if (argument == QLatin1String("--scale") && hasValue)
            settings.scalePercent = arguments[++i].toInt(&ok);
        else if (argument.startsWith(QLatin1String("--")))
            ok = false;
        else
            plain << argument;
        // This is checked after every argument, so a value out of range ends parsing at once:
        // "--repetitions 0" or "--scale 20" (below 25) sets usage, and a non-numeric value leaves
        // ok false.
        usage = !ok || settings.repetitions < 1 || settings.scalePercent < 25;
    }
    // Exactly two plain arguments are needed, the application and the PDF path; a third plain
    // argument is also a usage error.
    if (usage || plain.size() != 2) {
        err << QStringLiteral("Usage: tillwise-cli labels ") << this->arguments()
            << QLatin1Char('\n');
        return kUsage;
    }
    ApplicationStore& store = program.store();
    // A failed load, or a store that is still not open afterwards, ends the command with kFailed
    // before there is anything to clean up.
    if (!showIfFailed(
            program.appContext().prompter(), store.load(QFileInfo(plain[0]).absoluteFilePath()))
        || !program.store().isOpen())
        return kFailed;
    const QString pdf = QFileInfo(plain[1]).absoluteFilePath();
    int status = kFailed;
    {
        const RecordContext context = RecordContext::fromConfig(store.config());
        FileEditor editor;
        // The PLU file is opened with the record context and cell rules derived from the loaded
        // configuration.
        const Status opened = editor.open(program.store().path(), RegisterFileId::Plu, context,
            CellRules::Settings::fromConfig(store.config()));
        if (!opened) {
            // A multi-line error text is put on one line by joining its lines with ": ".
            err << QString(opened.error().text).replace(QLatin1Char('\n'), QStringLiteral(": "))
                << QLatin1Char('\n');
        } else {
            // Changed PLUs are those of the change list (the editor's "*" of earlier sessions).
            std::vector<int> rows;
            // Each editor row's record number plus one is looked up as a record entry of the PLU
            // register file in the change list; rows stays empty when none match.
            if (changed) {
                UpdateFile changes(UpdateFile::pathFor(program.store().path()));
                changes.load();
                const int registerFile = FileCatalogue::registerFile(RegisterFileId::Plu);
                for (int r = 0; r < editor.usedCount(); ++r)
                    if (changes.contains(
                            UpdateFile::recordEntry(registerFile, editor.row(r).record + 1)))
                        rows.push_back(r);
            }
            std::vector<ShelfLabels::Label> labels;
            // When --changed matches no rows, labels stays empty, writePdf is still called with no
            // labels, and the output reports 0 labels. Without --changed, the empty rows vector is
            // passed on as it is.
            if (!changed || !rows.empty())
                labels = ShelfLabels::labels(editor, rows, false, settings, {});
            const Status written = ShelfLabels::writePdf(pdf, labels, settings);
            if (!written) {
                err << QString(written.error().text)
                           .replace(QLatin1Char('\n'), QStringLiteral(": "))
                    << QLatin1Char('\n');
            } else {
                out << QStringLiteral("%1 labels written to %2\n").arg(labels.size()).arg(pdf);
                status = 0;
            }
        }
    }
    // This cleanup runs on every path past a successful load, including open and write failures.
    store.discardContainer();
    program.store().clearPath();
    return status;
}
