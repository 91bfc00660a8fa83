/*
 * Implements the new command. It takes the link options out of the arguments first, then parses
 * the target path and the model, country, keyboard and record-count options, rejecting any bad
 * value with exit code 2. It then starts the shell's store from the template with its path
 * cleared, applies the chosen settings to its configuration, checks each record count against the
 * range the configuration allows, and recomputes. Next it prepares the connection settings and
 * creates the application at the target's .VAP path, then closes it. The command succeeds only if
 * the .vcc target exists afterwards, and it then prints that path.
 */
#include "NewCommand.h"

#include "CliLinkOptions.h"
#include "CommandRegistry.h"

#include "base/AppContext.h"
#include "base/Errors.h"
#include "base/ProgramPaths.h"
#include "base/ProgramPreferences.h"
#include "base/SettingsRecord.h"
#include "shell/ShellContext.h"

#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "keyboard/KeyboardTypes.h"
#include "store/ApplicationStore.h"
#include "store/ConfigurationCalculator.h"
#include "store/ContainerArchive.h"
#include "store/FileOperations.h"
#include "store/ModelChoice.h"

#include <QFileInfo>

#include <map>

using namespace tillwise;
using namespace tillwise::base;
using namespace tillwise::store;
using namespace tillwise::keyboard;

namespace {
// File-scope CommandRegistration for NewCommand, constructed during static initialisation.
CommandRegistration<NewCommand> registration;

// Maps the lower-case --model names to the index passed to ModelChoice::applyModel. The argument
// is lower-cased before lookup, so "Korva" also matches.
const std::map<QString, int> kModels
    = { { QStringLiteral("tarn900"), 0 }, { QStringLiteral("korva"), 1 },
          { QStringLiteral("vprint"), 2 }, { QStringLiteral("tarn40"), 3 } };
} // namespace

int NewCommand::run(tillwise::shell::ShellContext& program, const QStringList& arguments,
    QTextStream& out, QTextStream& err)
{
    const QString usage
        = QStringLiteral("Usage: tillwise-cli new ") + this->arguments() + QLatin1Char('\n');
    QStringList rest = arguments;
    // Link options are removed from rest before the loop, so the loop sees only this command's own
    // arguments. A malformed link option fails here with exit code 2.
    auto link = CliLinkOptions::take(rest);
    if (!link) {
        err << link.error().text << QLatin1Char('\n') << usage;
        return 2;
    }
    QString target;
    int model = -1;
    int country = -1;
    int keyboard = -1;
    QList<std::pair<int, int>> records;
    // Each option needs a following value; an option given as the last argument falls to the final
    // branch and is a usage error. Only the first non-option argument becomes the target, and a
    // second one is a usage error.
    for (int i = 0; i < rest.size(); ++i) {
        const QString& argument = rest[i];
        const bool hasValue = i + 1 < rest.size();
        if (argument == QLatin1String("--model") && hasValue) {
            const auto it = kModels.find(rest[++i].toLower());
            if (it == kModels.end()) {
                err << QStringLiteral("Unknown model: ") << rest[i] << QLatin1Char('\n') << usage;
                return 2;
            }
            model = it->second;
        } else if (argument == QLatin1String("--country") && hasValue) {
            bool ok = false;
            const int id = rest[++i].toInt(&ok);
            // --country takes a country id, which is turned into an index. Either a non-number or
            // an id for which countryIndexOfId returns a negative index is rejected.
            country = ok ? ModelChoice::countryIndexOfId(id) : -1;
            if (country < 0) {
                err << QStringLiteral("Unknown country: ") << rest[i]
                    << QStringLiteral(" (0, 101, 200, 301, 401 or 500)\n");
                return 2;
            }
        } else if (argument == QLatin1String("--keyboard") && hasValue) {
            bool ok = false;
            keyboard = rest[++i].toInt(&ok);
            if (!ok || keyboard < 0 || keyboard >= KeyboardTypes::TypeCount) {
                err << QStringLiteral("Unknown keyboard type: ") << rest[i]
                    << QStringLiteral(" (0 to %1)\n").arg(KeyboardTypes::TypeCount - 1);
                return 2;
            }
        } else if (argument == QLatin1String("--records") && hasValue) {
            // For example, "3=500" gives file 3 and count 500, while "3" alone or "3=5=6" fails
            // the parts.size() check. Only the file number is range-checked here; the count is
            // checked once the configuration is set up.
            const QStringList parts = rest[++i].split(QLatin1Char('='));
            bool okFile = false;
            bool okCount = false;
            const int file = parts.value(0).toInt(&okFile);
            const int count = parts.value(1).toInt(&okCount);
            if (parts.size() != 2 || !okFile || !okCount || file < 1
                || file > ApplicationConfig::FileCount) {
                err << QStringLiteral("Bad --records value: ") << rest[i]
                    << QStringLiteral(" (FILE=COUNT)\n");
                return 2;
            }
            records.append({ file, count });
        } else if (target.isEmpty() && !argument.startsWith(QLatin1String("--"))) {
            target = argument;
        } else {
            err << usage;
            return 2;
        }
    }
    // The suffix check ignores case, so "shop.VCC" passes.
    if (target.isEmpty()
        || QFileInfo(target).suffix().compare(QLatin1String("vcc"), Qt::CaseInsensitive) != 0) {
        err << usage;
        return 2;
    }
    target = QFileInfo(target).absoluteFilePath();
    // An existing file is never overwritten; this case exits with 1, not 2.
    if (QFileInfo::exists(target)) {
        err << uiText(TextId::FileExistsOverwrite) << QStringLiteral(": ") << target
            << QLatin1Char('\n');
        return 1;
    }

    ApplicationStore& store = program.store();
    store.loadTemplate();
    store.clearPath();
    ApplicationConfig& config = store.config();
    if (model >= 0)
        ModelChoice::applyModel(config, model);
    if (country >= 0)
        ModelChoice::applyCountry(config, country);
    if (keyboard >= 0)
        config.setKeyboardType(keyboard);
    // Record counts are checked only after the model, country and keyboard are applied, since
    // recordRange is computed from the configuration as those left it. A repeated file is checked
    // and set again.
    for (const auto& [file, count] : records) {
        const auto [min, max] = ModelChoice::recordRange(config, file);
        // A count outside the range ends the command with exit code 1 before anything is created;
        // for instance, with a range of 1 - 2000, "--records 3=5000" fails.
        if (count < min || count > max) {
            err << uiText(TextId::ValueMustBeInRange) << QStringLiteral(": ") << min
                << QStringLiteral(" - ") << max << QStringLiteral(" (file ") << file
                << QStringLiteral(")\n");
            return 1;
        }
        config.setRecords(file, count);
    }
    // The recompute runs once, after every setting above is in place.
    ConfigurationCalculator(config).recompute();
    // The new application's connection settings: the program's, with the link options over them.
    SettingsRecord& settings = program.appContext().settings();
    // The program's settings are loaded from its .SET file when that file exists, otherwise
    // defaults are used. A load failure is only reported and does not stop the command.
    if (QFileInfo::exists(ProgramPaths::withExtension(QStringLiteral(".SET"))))
        showIfFailed(program.appContext().prompter(), settings.load(QString()));
    else
        settings.setDefaults();
    ComPortTable ports;
    link->applyTo(settings, program.appContext().wanPort(), ports);
    if (const auto address = link->lanAddress()) {
        // The register's own address travels in the configuration; loading takes the LAN
        // base address from there.
        config.setNetworkAddress(0, *address);
    }
    // Closing happens only when creation succeeded, and its status then replaces made.
    Status made
        = store.createApplication(FileOperations::withExtension(target, QStringLiteral(".VAP")));
    if (made)
        made = store.closeApplication();
    // If both steps succeeded but the .vcc target is still missing, the message names the target;
    // otherwise it carries the error text with newlines turned into spaces.
    if (!made || !QFileInfo::exists(target)) {
        err << QStringLiteral("Container could not be created: ")
            << (made ? target
                     : QString(made.error().text).replace(QLatin1Char('\n'), QLatin1Char(' ')))
            << QLatin1Char('\n');
        return 1;
    }
    out << target << QLatin1Char('\n');
    return 0;
}
