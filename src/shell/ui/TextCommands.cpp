/*
 * Registers one main-window command for each entry of kItems; each command opens the text editor
 * on its TextMode. The lambda captures the window, the store and the mode. On each run it opens a
 * TextEditSession in the current UI language mode. If that fails it shows the error and stops;
 * otherwise it hands the session to a modal TextEditor.
 */
#include "shell/ui/TextCommands.h"

#include "base/AppContext.h"
#include "base/Errors.h"
#include "base/LanguageFiles.h"
#include "base/Prompter.h"
#include "base/UiTextTable.h"
#include "shell/MainCommands.h"
#include "shell/ShellContext.h"
#include "shell/ui/MainWindow.h"
#include "store/ApplicationStore.h"
#include "store/TextEditSession.h"
#include "store/ui/TextEditor.h"

#include <QWidget>

using namespace tillwise::base;
using namespace tillwise::store;

namespace tillwise::shell {

namespace {
// Pairs a command name with the text block it edits. Names are Latin-1 literals, converted to
// QString when registered.
struct Item {
    const char* name;
    TextMode mode;
};
constexpr Item kItems[] = {
    { "M_header_30", TextMode::Header },
    { "M_trailer_31", TextMode::Trailer },
    { "M_slipheader_32", TextMode::SlipHeader },
    { "M_sliptrailer_33", TextMode::SlipTrailer },
    { "M_general_34", TextMode::GeneralTexts },
    { "M_error_35", TextMode::ErrorMessages },
    { "M_guide_36", TextMode::GeneralMessages },
    { "M_day_37", TextMode::Days },
    { "M_month_38", TextMode::Months },
    { "M_prog_39", TextMode::ProgrammingTexts },
    { "M_endorse_121", TextMode::Endorsements },
};
} // namespace

void TextCommands::install(MainWindow& window)
{
    ApplicationStore& store = window.shell().store();
    for (const Item& item : kItems) {
        window.shell().commands().set(
            QString::fromLatin1(item.name),
            [&window, &store, mode = item.mode] {
                // The language mode is read when the command runs, not at install time, so a later
                // language switch is honoured.
                auto session
                    = TextEditSession::open(mode, store, UiTextTable::instance().languageMode());
                if (!session.ok()) {
                    showError(store.context().prompter(), session.error());
                    return;
                }
                TextEditor editor(std::move(session).value(), {}, &window);
                editor.exec();
            },
            &window);
    }
}

} // namespace tillwise::shell
