/*
 * Translates between the configuration record's model code, keyboard type and country id and the
 * entry indexes of the model and country choices. It also gives each file's record range on a
 * model, starting from the model limit table and applying the country, flag and family-2
 * exceptions.
 */
#include "store/ModelChoice.h"

#include "store/ApplicationConfig.h"
#include "store/ModelLimits.h"
#include "store/RegisterFileId.h"

#include <algorithm>

namespace tillwise::store {

namespace {
// Country id of each country entry: entry i stands for kCountryIds[i].
constexpr int kCountryIds[] = { 0, 101, 200, 301, 401, 500 };

bool smallSeriesKeyboard(int type)
{
    // Keyboard types that belong to model entry 3.
    return type == 11 || type == 17 || type == 21 || type == 22;
}
} // namespace

int ModelChoice::modelIndex(const ApplicationConfig& config)
{
    switch (config.modelFamily()) {
    case 'A':
        // Family 'A' splits on the printer flag: 'F' is entry 2, anything else entry 1.
        return config.modelPrinterFlag() == 'F' ? 2 : 1;
    case '1':
        return 0;
    case '2':
        // Family '2' shows entry 3 only with one of its keyboard types; otherwise it falls to
        // entry 0, like unknown families.
        return smallSeriesKeyboard(config.keyboardType()) ? 3 : 0;
    default:
        return 0;
    }
}

void ModelChoice::applyModel(ApplicationConfig& config, int index)
{
    switch (index) {
    case 0:
        config.setModelCode('1', 'R', 'X');
        // Entry 0 keeps keyboard types up to 3 and resets larger ones to 2.
        if (config.keyboardType() > 3)
            config.setKeyboardType(2);
        break;
    case 1:
        config.setModelCode('A', 'P', 'P');
        break;
    case 2:
        config.setModelCode('A', 'P', 'F');
        break;
    // Entry 3, and any other index, writes family '2' and forces a matching keyboard type,
    // defaulting to 11.
    default:
        config.setModelCode('2', 'X', 'X');
        if (!smallSeriesKeyboard(config.keyboardType()))
            config.setKeyboardType(11);
        break;
    }
}

int ModelChoice::countryIndex(const ApplicationConfig& config)
{
    // The entry is the hundreds of the id, clamped: 301 gives 3, 750 gives 5 and -250 gives 0.
    return std::clamp(config.countryId() / 100, 0, 5);
}

int ModelChoice::countryIndexOfId(int countryId)
{
    // Unlike countryIndex, only exact ids match, so 150 gives -1.
    for (int i = 0; i < 6; ++i) {
        if (kCountryIds[i] == countryId)
            return i;
    }
    return -1;
}

void ModelChoice::applyCountry(ApplicationConfig& config, int index)
{
    // An index outside 0..5 changes nothing.
    if (index < 0 || index > 5)
        return;
    const int id = kCountryIds[index];
    config.setCountryId(id);
    // Ids 101, 301 and 401 also set the non-resettable grand total and daily receipt totals flags.
    // Choosing another country leaves both flags as they were.
    if (id == 101 || id == 301 || id == 401)
        config.setGeneralFlags(config.generalFlags() | ApplicationConfig::NonResettableGrandTotal
            | ApplicationConfig::DailyReceiptTotals);
}

std::pair<int, int> ModelChoice::recordRange(
    const ApplicationConfig& config, int file, bool serviceMode)
{
    namespace File = RegisterFileId;
    int max = ModelLimits::limit(config, file);
    if (file == File::UserReports && config.generalFlag(ApplicationConfig::Period3And4ForBackup))
        max = 20;
    if (file == File::Tax && config.countryId() == ApplicationConfig::CountryAlbania)
        max = 9;
    // The family-2 table itself moves for these files (the 'R' variant keeps its own).
    if (ModelLimits::table(config) == ModelLimits::Table::Family2) {
        // On the family-2 table, Groups allows 25 for Norway and the table's 20 otherwise.
        if (file == File::Groups)
            max = ModelLimits::family2GroupsLimit(config);
        if (file == File::Departments && serviceMode)
            max = 500;
        // Service mode alone lifts Departments to 500; Invoice Totals also reaches 500 once the
        // record already holds any.
        if (file == File::InvoiceTotals
            && (serviceMode || config.records(File::InvoiceTotals) != 0))
            max = 500;
    }
    int min = 0;
    // Groups, Departments and Tenders need at least one record; Norway raises the Groups minimum
    // to 25.
    if (file == File::Groups || file == File::Departments || file == File::Tenders)
        min = 1;
    if (file == File::Groups && config.countryId() == ApplicationConfig::CountryNorway)
        min = 25;
    // Norway's 25 groups do not fit a model with fewer: the model's maximum is the minimum.
    return { std::min(min, max), max };
}

} // namespace tillwise::store
