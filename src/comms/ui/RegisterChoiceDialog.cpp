/*
 * Asks which register or registers of a register network a transfer job is for, and writes the
 * answer into the connection settings. The static helpers set the dialog's shape from the command
 * and the open application: a check list or a radio group, how many registers it offers, the
 * column count and the radio preset. The constructor builds one button per register into m_buttons
 * in register order, so store() can map button n-1 to register n. run() is the entry point: it
 * skips the dialog when the settings lack the several-registers flag, and after OK it calls
 * store() and saves the settings.
 */
#include "comms/ui/RegisterChoiceDialog.h"

#include "base/AppContext.h"
#include "base/ApplicationPath.h"
#include "base/Errors.h"
#include "base/SettingsRecord.h"
#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "base/ui/DialogButtons.h"
#include "base/ui/WindowPlacement.h"
#include "store/ApplicationConfig.h"
#include "store/ApplicationStore.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace tillwise::base;
using namespace tillwise::store;

namespace tillwise::comms {

namespace {
constexpr int DefaultRegisters = 24;
constexpr int OwnNumberParameter = 53;
constexpr int NetworkSizeParameter = 55;
constexpr int GetReportId = 40;
} // namespace

bool RegisterChoiceDialog::usesCheckList(int commandId)
{
    // Only these four command ids get check boxes; every other command gets the radio group.
    return commandId == 20 || commandId == 21 || commandId == 22 || commandId == 45;
}

int RegisterChoiceDialog::registerCount(int commandId, const ApplicationConfig* application)
{
    // Load from Register, and the case without an application, offer DefaultRegisters whatever the
    // application's size parameter holds.
    if (commandId == LoadFromRegisterId || !application)
        return DefaultRegisters;
    const int size = application->parameter(NetworkSizeParameter);
    // A size of 0 falls back to 24; any other value is capped at SettingsRecord::MaxRegisters, so
    // a size of 40 gives 40 and a size above the cap gives the cap.
    return size == 0 ? DefaultRegisters : qMin(size, int(SettingsRecord::MaxRegisters));
}

int RegisterChoiceDialog::columns(int count)
{
    // For example 12 registers give 2 columns and 24 give 3.
    return count <= 8 ? 1 : count <= 16 ? 2 : 3;
}

int RegisterChoiceDialog::presetRegister(
    int commandId, const SettingsRecord& settings, const ApplicationConfig* application)
{
    int preset = settings.registerNumber();
    // The application's own-number parameter replaces the stored register when it is nonzero,
    // except for GetReportId, which keeps the settings' number.
    if (application && commandId != GetReportId && application->parameter(OwnNumberParameter) != 0)
        preset = application->parameter(OwnNumberParameter);
    // A preset outside 1..N falls back to 1, so the radio group starts with exactly one button
    // checked; an own number of 30 in a 24-register dialog presets 1.
    return preset >= 1 && preset <= registerCount(commandId, application) ? preset : 1;
}

RegisterChoiceDialog::RegisterChoiceDialog(base::AppContext& app, int commandId,
    SettingsRecord& settings, const ApplicationConfig* application, QWidget* parent)
    : QDialog(parent)
    , m_app(app)
    , m_settings(settings)
    , m_checkList(usesCheckList(commandId))
    , m_count(registerCount(commandId, application))
{
    setObjectName(QStringLiteral("TMcNoForm"));
    setWindowTitle(uiCaption(commandId));

    const int columnCount = columns(m_count);
    // Rows are rounded up: 24 registers in 3 columns give 8 rows, 12 in 2 give 6.
    const int rows = (m_count + columnCount - 1) / columnCount;
    auto* grid = new QGridLayout;
    QWidget* box = nullptr;
    if (m_checkList) {
        auto* frame = new QGroupBox(this);
        frame->setObjectName(QStringLiteral("CB_mcno"));
        box = frame;
    } else {
        auto* group = new QGroupBox(uiText(TextId::RegisterNumber), this);
        group->setObjectName(QStringLiteral("RB_mcno_435"));
        box = group;
    }
    auto* exclusive = m_checkList ? nullptr : new QButtonGroup(this);
    // The check list starts from the stored ticks instead, so it needs no preset.
    const int preset = m_checkList ? 0 : presetRegister(commandId, settings, application);
    // Entries run down the first column, then down the next.
    for (int n = 1; n <= m_count; ++n) {
        QAbstractButton* button = nullptr;
        if (m_checkList) {
            button = new QCheckBox(QString::number(n), box);
            button->setChecked(settings.registerSelected(n));
        } else {
            button = new QRadioButton(QString::number(n), box);
            // The group id is the register number, and the group keeps the radio buttons mutually
            // exclusive.
            exclusive->addButton(button, n);
            button->setChecked(n == preset);
        }
        button->setObjectName(QStringLiteral("%1_%2").arg(box->objectName()).arg(n));
        // Column-major placement: with 8 rows, register 9 lands at row 0, column 1.
        grid->addWidget(button, (n - 1) % rows, (n - 1) / rows);
        m_buttons.append(button);
    }
    box->setLayout(grid);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(uiText(TextId::Ok), this);
    ok->setObjectName(QStringLiteral("B_ok_52"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(uiText(TextId::Cancel), this);
    cancel->setObjectName(QStringLiteral("B_cancel_53"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addLayout(buttons);
    WindowPlacement::restore(m_app.windowPositions(), this, WindowId, sizeHint());
}

bool RegisterChoiceDialog::store()
{
    bool any = false;
    for (int n = 1; n <= m_count; ++n) {
        // Register n sits at index n-1 because the constructor appended the buttons in order 1..N.
        const bool on = m_buttons.at(n - 1)->isChecked();
        any = any || on;
        // The check list writes every register, ticked or not, so earlier ticks are cleared; the
        // radio group writes only the checked register's number.
        if (m_checkList)
            m_settings.setRegisterSelected(n, on);
        else if (on)
            m_settings.setRegisterNumber(n);
    }
    return any;
}

void RegisterChoiceDialog::done(int result)
{
    // Saving the placement here covers OK, Cancel and closing the window alike, since each of them
    // ends in done().
    WindowPlacement::store(m_app.windowPositions(), this, WindowId);
    QDialog::done(result);
}

bool RegisterChoiceDialog::run(store::ApplicationStore& store, int commandId,
    const ApplicationConfig* application, QWidget* parent)
{
    SettingsRecord& settings = store.context().settings();
    // Without the several-registers flag no choice is needed and the job goes on with the current
    // settings.
    if (!settings.hasFlag(SettingsRecord::SeveralRegisters))
        return true;
    RegisterChoiceDialog form(store.context(), commandId, settings, application, parent);
    // Cancel leaves the settings untouched and stops the job.
    if (form.exec() != QDialog::Accepted)
        return false;
    const bool chosen = form.store();
    // The settings are saved even when the check list came back empty; a failed save is shown to
    // the user but does not change the result.
    showIfFailed(store.context().prompter(), store.saveSettings());
    return chosen;
}

} // namespace tillwise::comms
