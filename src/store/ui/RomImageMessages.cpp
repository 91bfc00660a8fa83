/*
 * Reports the outcome of writing ROM images. A failed Result goes to showError and nothing else is
 * shown; otherwise each warning string gets its own information prompt, one after another.
 */
#include "store/ui/RomImageMessages.h"

#include "base/Errors.h"
#include "base/Prompter.h"
#include "base/TextId.h"
#include "base/UiTextTable.h"

using namespace tillwise::base;

namespace tillwise::store {

void showRomImageResult(Prompter& prompter, const Result<QStringList>& result)
{
    if (!result.ok()) {
        showError(prompter, result.error());
        return;
    }
    for (const QString& warning : *result)
        prompter.message(uiCaption(TextId::CreateRomConfig), warning, Prompter::Icon::Information);
}

} // namespace tillwise::store
