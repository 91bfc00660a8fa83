#include "shell/ui/OptionsCommands.h"

#include "options/ui/TableEditorDialog.h"
#include "shell/MainCommands.h"

#include <QWidget>

using namespace tillwise::options;

namespace tillwise::shell {

namespace {

struct Item {
    const char* name;
    int mode;
};
constexpr Item kItems[] = {
    { "M_time_366", 1 },
    { "M_dow_367", 2 },
    { "M_dom_368", 3 },
    { "M_date_369", 4 },
    { "M_Tare_942", 5 },
    { "M_logo_365", 0 },
    { "M_logo_419", 10 },
    { "M_logo_420", 11 },
};

} // namespace

void OptionsCommands::install(QWidget* window)
{
    for (const Item& item : kItems) {
        MainCommands::instance().set(QString::fromLatin1(item.name), [window, mode = item.mode] {
            TableEditorDialog form(mode, window);
            form.exec();
        });
    }
}

} // namespace tillwise::shell
