/*
 * Implements the options command. It parses --set, --param, --find and one .vcc or .VAP path,
 * reads the stored configuration in place, and applies the requested changes to OptionValues taken
 * from it, refusing the whole call if any entry is hidden by the selection. Only when the result
 * differs from what is stored does it load the application into the shell's store, reapply the
 * changes onto the current configuration, store them and close. Finally it lists, parameters
 * first, the changed entries, the entries matching --find, or everything, with values from the
 * resulting configuration. m_changes holds the parsed changes of the current run.
 */
#include "OptionsCommand.h"

#include "CommandRegistry.h"
#include "ShowCommand.h"

#include "base/AppContext.h"
#include "base/Errors.h"
#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "options/OptionSections.h"
#include "options/OptionSelection.h"
#include "options/OptionValues.h"
#include "shell/ShellContext.h"
#include "store/ApplicationStore.h"

#include <QFileInfo>

#include <algorithm>

using namespace tillwise;
using namespace tillwise::base;
using namespace tillwise::options;
using namespace tillwise::store;

namespace {
// File-scope CommandRegistration for OptionsCommand, constructed during static initialisation.
CommandRegistration<OptionsCommand> registration;

// kFailed covers read, load, lock and save failures; kUsage covers bad arguments.
constexpr int kFailed = 1;
constexpr int kUsage = 2;
// Names are padded to this width so the values line up in one column.
constexpr int kNameWidth = 48;

// "N=V" with N in 1..count; the value as typed (a text that is no number reads as 0).
bool parseAssignment(const QString& text, int count, int* number, QString* value)
{
    // The text is split at the first '=', so "5=1=2" gives number 5 and value "1=2". Number and
    // value are written even when false is returned.
    const qsizetype equals = text.indexOf(QLatin1Char('='));
    if (equals < 0)
        return false;
    bool ok = false;
    *number = text.left(equals).toInt(&ok);
    *value = text.mid(equals + 1);
    return ok && *number >= 1 && *number <= count;
}

void apply(const OptionsCommand::Change& change, OptionValues& values)
{
    // Any nonzero value sets the option. A parameter takes the value as given, which for --param
    // has already passed through OptionValues::parseValue.
    if (change.kind == OptionKind::Option)
        values.setOption(change.number, change.value != 0);
    else
        values.setParameter(change.number, change.value);
}

QString kindName(OptionKind kind)
{
    return kind == OptionKind::Parameter ? QStringLiteral("Parameter") : QStringLiteral("Option");
}
} // namespace

QString OptionsCommand::line(OptionKind kind, int n, const OptionValues& values)
{
    // A parameter shows its number, and a set option shows "(X)". An unset option gets an empty
    // value, so trimming removes the padding and leaves the bare name.
    const QString value = kind == OptionKind::Parameter
        ? QString::number(values.parameter(n))
        : (values.option(n) ? QStringLiteral("(X)") : QString());
    return (
        OptionCatalogue::displayName(kind, n).leftJustified(kNameWidth) + QLatin1Char(' ') + value)
        .trimmed();
}

int OptionsCommand::run(tillwise::shell::ShellContext& program, const QStringList& arguments,
    QTextStream& out, QTextStream& err)
{
    const QString usage
        = QStringLiteral("Usage: tillwise-cli options ") + this->arguments() + QLatin1Char('\n');
    QString file;
    OptionFilter find;
    bool finding = false;
    // The member outlives a run, so it is cleared first; otherwise changes from an earlier run on
    // the same object would be applied again.
    m_changes.clear();
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        int number = 0;
        QString value;
        if (argument == QLatin1String("--set") && hasValue) {
            // --set accepts only the exact texts "0" and "1": "7=1" passes, while "7=01" and
            // "7=yes" fail.
            if (!parseAssignment(arguments[++i], OptionCatalogue::OptionCount, &number, &value)
                || (value != QLatin1String("0") && value != QLatin1String("1"))) {
                err << QStringLiteral("Bad --set value: ") << arguments[i]
                    << QStringLiteral(" (N=0 or N=1, N 1 to 1024)\n");
                return kUsage;
            }
            m_changes.append({ OptionKind::Option, number, value.toInt() });
        } else if (argument == QLatin1String("--param") && hasValue) {
            if (!parseAssignment(
                    arguments[++i], OptionCatalogue::ParameterCount, &number, &value)) {
                err << QStringLiteral("Bad --param value: ") << arguments[i]
                    << QStringLiteral(" (N=V, N 1 to 256)\n");
                return kUsage;
            }
            // --param accepts any value text; parseValue turns it into the int that is stored.
            m_changes.append({ OptionKind::Parameter, number, OptionValues::parseValue(value) });
        } else if (argument == QLatin1String("--find") && hasValue) {
            // Only the last --find text is kept, lower-cased, and it switches the listing from
            // everything to the filter.
            find.text = arguments[++i].toLower();
            finding = true;
        } else if (file.isEmpty() && !argument.startsWith(QLatin1String("--"))) {
            file = argument;
        } else {
            err << usage;
            return kUsage;
        }
    }
    const QString suffix = QFileInfo(file).suffix().toLower();
    // The suffix is lower-cased first, so both "APP.VAP" and "app.vcc" are accepted.
    if (file.isEmpty() || (suffix != QLatin1String("vcc") && suffix != QLatin1String("vap"))) {
        err << usage;
        return kUsage;
    }
    file = QFileInfo(file).absoluteFilePath();

    // Read in place first: listing and unchanged values touch nothing.
    const auto stored = ShowCommand::readHeaderFile(file);
    if (!stored.ok()) {
        err << stored.error().text << QLatin1Char('\n');
        return kFailed;
    }
    OptionValues values = OptionValues::fromConfig(*stored);
    const OptionSelection selection(*stored, values);
    // The selection is built from the stored values before any change is applied. One locked entry
    // rejects the whole call before anything is written.
    for (const Change& change : std::as_const(m_changes)) {
        if (selection.hidden(change.kind, change.number)) {
            err << kindName(change.kind) << QLatin1Char(' ') << change.number
                << QStringLiteral(" is set by the country preset and cannot be changed\n");
            return kFailed;
        }
        apply(change, values);
    }
    ApplicationConfig changed = *stored;
    values.applyTo(changed);
    // Nothing is loaded or written when the changes leave the configuration equal to the stored
    // one, for example --set 5=1 on an option that is already set.
    if (!(changed == *stored)) {
        ApplicationStore& store = program.store();
        if (!showIfFailed(program.appContext().prompter(), store.load(file))
            || !program.store().isOpen())
            return kFailed;
        // Another program may have saved since the first read: the changes go onto the
        // application as it is now that it is held.
        values = OptionValues::fromConfig(store.config());
        for (const Change& change : std::as_const(m_changes))
            apply(change, values);
        // changed is replaced by the loaded configuration with the changes applied, so the listing
        // below shows what was saved rather than the first read.
        changed = store.config();
        values.applyTo(changed);
        // Both steps run even when saving fails, so the application is closed either way.
        const bool saved = showIfFailed(program.appContext().prompter(), values.store(store));
        const bool closed = showIfFailed(program.appContext().prompter(), store.closeApplication());
        if (!saved || !closed) {
            err << QStringLiteral("The application could not be saved: ") << file
                << QLatin1Char('\n');
            return kFailed;
        }
    }
    // What to list, with the values as stored: the changed entries, the entries found, or
    // everything.
    values = OptionValues::fromConfig(changed);
    // With neither changes nor --find, every member of OptionSections::All is listed; with changes
    // alone, only the named entries are listed.
    const bool all = m_changes.isEmpty() && !finding;
    for (const OptionKind kind : { OptionKind::Parameter, OptionKind::Option }) {
        QStringList lines;
        for (int n = 1; n <= OptionCatalogue::count(kind); ++n) {
            // An entry that is both named by a change and matched by the filter is still listed
            // once, since each n is visited once.
            const bool named = std::any_of(m_changes.begin(), m_changes.end(),
                [&](const Change& c) { return c.kind == kind && c.number == n; });
            const bool listed = named
                || ((all || finding)
                    && selection.member(
                        all ? OptionSections::All : OptionSections::Filter, find, kind, n));
            if (listed)
                lines << line(kind, n, values);
        }
        // A kind with no lines prints no heading.
        if (lines.isEmpty())
            continue;
        out << uiCaptionOr(kind == OptionKind::Parameter ? TextId::Parameters : TextId::Options,
            kind == OptionKind::Parameter ? "Parameters" : "Options")
            << QLatin1Char('\n');
        for (const QString& text : std::as_const(lines))
            out << QStringLiteral("  ") << text << QLatin1Char('\n');
    }
    return 0;
}
