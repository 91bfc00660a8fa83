#include "shell/CoreSetup.h"

#include "base/ApplicationPath.h"
#include "comms/JobRunner.h"
#include "files/DefaultRecords.h"
#include "files/PluCodeIndex.h"
#include "files/RecordContext.h"
#include "files/RegisterFileChecker.h"
#include "keyboard/KeyboardLevels.h"
#include "reports/ReportRetrieval.h"
#include "store/ApplicationConfig.h"
#include "store/ApplicationStore.h"

using namespace tillwise::base;
using namespace tillwise::comms;
using namespace tillwise::store;
using namespace tillwise::files;
using namespace tillwise::keyboard;

namespace tillwise::shell {

void CoreSetup::install()
{
    RegisterFileChecker::install();
    DefaultRecords::setKeyboardProvider([](int file, qint64 record, const RecordContext&) {
        return KeyboardLevels::defaultRecord(
            file, int(record - 1), ApplicationStore::instance().config());
    });
    ApplicationStore& store = ApplicationStore::instance();
    ApplicationStore::Hooks hooks;
    hooks.afterLoad = [&store](const QString& vapPath) {
        KeyboardLevels::importLevelCodes(
            store.config(), ApplicationPath::replaceExtension(vapPath, QStringLiteral(".V23")));
    };
    store.setHooks(hooks);
    JobRunner::setPluIndexKeeper(
        [](const QString& vapPath, const ApplicationConfig& config, bool rebuild) {
            const RecordContext context = RecordContext::fromConfig(config);
            return rebuild ? PluCodeIndex::rebuild(vapPath, context)
                           : PluCodeIndex::keepCurrent(vapPath, context);
        });
    reports::ReportRetrieval::install();
}

} // namespace tillwise::shell
