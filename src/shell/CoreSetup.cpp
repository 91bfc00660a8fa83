/*
 * Fills one ApplicationStore's hooks with the register-file code. After a load the keyboard level
 * codes are imported from the .V23 file beside the application file, each file check goes to
 * RegisterFileChecker with the keyboard defaults for level records, and records are put into
 * register byte order. All three hooks are installed together by a single setHooks call.
 */
#include "shell/CoreSetup.h"

#include "base/ApplicationPath.h"
#include "files/RecordContext.h"
#include "files/RegisterByteOrder.h"
#include "files/RegisterFileChecker.h"
#include "keyboard/KeyboardLevels.h"
#include "store/ApplicationConfig.h"
#include "store/ApplicationStore.h"

using namespace tillwise::base;
using namespace tillwise::store;
using namespace tillwise::files;
using namespace tillwise::keyboard;

namespace tillwise::shell {

void CoreSetup::install(ApplicationStore& store)
{
    ApplicationStore::Hooks hooks;
    // The store is captured by reference, so the hook reads the configuration the load just
    // filled.
    hooks.afterLoad = [&store](const QString& vapPath) {
        KeyboardLevels::importLevelCodes(
            store.config(), ApplicationPath::replaceExtension(vapPath, QStringLiteral(".V23")));
    };
    hooks.checkFile = [](const QString& vapPath, const ApplicationConfig& config, int file,
                          ApplicationStore::CheckMode mode) {
        RecordContext context = RecordContext::fromConfig(config);
        // Records are numbered from 1 here and the defaults from 0: record 1 asks for default 0.
        // The configuration is captured by copy.
        context.keyboardRecord = [config](int n, qint64 record) {
            return KeyboardLevels::defaultRecord(n, int(record - 1), config);
        };
        return RegisterFileChecker::checkFile(
            vapPath, file, mode == ApplicationStore::CheckMode::Create, context);
    };
    hooks.toRegisterOrder = [](int file, const QByteArray& record,
                                const ApplicationConfig& config) {
        return RegisterByteOrder::toRegisterOrder(file, record, RecordContext::fromConfig(config));
    };
    store.setHooks(hooks);
}

} // namespace tillwise::shell
