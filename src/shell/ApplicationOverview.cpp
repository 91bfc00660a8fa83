/*
 * Builds the lines the main window shows about the open application: file name, model and country
 * captions, the configuration calculator's status text, a "name: count" line for each register
 * file with records, and the number of changes waiting in the update file. The configuration
 * passed in is only read; the calculator works on a copy of it.
 */
#include "shell/ApplicationOverview.h"

#include "base/MnemonicText.h"
#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "store/ApplicationConfig.h"
#include "store/ConfigurationCalculator.h"
#include "store/FileSizingLayout.h"
#include "store/ModelChoice.h"
#include "store/UpdateFile.h"

#include <QFileInfo>

using namespace tillwise::base;
using namespace tillwise::store;

namespace tillwise::shell {

namespace {

/// The caption of entry `index` of a choice's text list, empty outside it.
template <std::size_t N> QString entryText(const int (&ids)[N], int index)
{
    // An index outside the table, such as -1 or N, gives an empty caption instead of reading past
    // the array.
    return index >= 0 && index < int(N) ? uiCaption(ids[index]) : QString();
}

} // namespace

QStringList ApplicationOverview::lines(const ApplicationConfig& config, const QString& path)
{
    QStringList out;
    out << QFileInfo(path).fileName();
    out << uiCaption(TextId::Model) + QStringLiteral(" ")
            + entryText(ModelChoice::ModelTextIds, ModelChoice::modelIndex(config));
    out << uiCaption(TextId::CountryId) + QStringLiteral(" ")
            + entryText(ModelChoice::CountryTextIds, ModelChoice::countryIndex(config));
    // The calculator completes the record it works on: it gets a copy.
    ApplicationConfig copy = config;
    ConfigurationCalculator calculator(copy, ConfigurationCalculator::Options {});
    calculator.recompute();
    // Mnemonic markers are stripped, since the status text is shown as plain text here.
    out << withoutMnemonics(calculator.statusText());
    for (int file = FileSizingLayout::FirstFile; file <= FileSizingLayout::LastFile; ++file) {
        const int records = config.records(file);
        const QString name = uiCaption(FileSizingLayout::nameTextId(file));
        // Files with no records, or whose caption is empty, get no line.
        if (records > 0 && !name.isEmpty())
            out << QStringLiteral("%1: %2").arg(name).arg(records);
    }
    UpdateFile updates(UpdateFile::pathFor(path));
    // An update file that cannot be loaded counts as zero changes.
    const int pending = updates.load() ? int(updates.entries().size()) : 0;
    out << QStringLiteral("Changes to send: %1").arg(pending);
    return out;
}

} // namespace tillwise::shell
