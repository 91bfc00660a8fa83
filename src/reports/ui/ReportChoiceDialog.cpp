/*
 * Builds the "Get Report" dialog from a Context, which holds the report list, a pointer to the
 * settings record and a save callback, then turns the widgets' state into a ReportRequest.
 * Context::program fills that context from the store's open application. The constructor builds
 * the widgets and restores the window's placement. accept() closes only when the request encodes
 * to bytes, and done() stores the placement on every close. choose() runs the dialog, or a runner
 * in place of exec(), and reads request() only after acceptance, while the dialog still exists.
 */
#include "reports/ui/ReportChoiceDialog.h"

#include "base/AppContext.h"
#include "base/ApplicationPath.h"
#include "base/Errors.h"
#include "base/ProgramPreferences.h"
#include "base/Prompter.h"
#include "base/SettingsRecord.h"
#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "base/ui/DialogButtons.h"
#include "base/ui/HelpKey.h"
#include "base/ui/WindowPlacement.h"
#include "common/AnsiText.h"
#include "store/ApplicationStore.h"
#include "store/TextRecord.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace tillwise::base;
using namespace tillwise::store;

namespace tillwise::reports {

namespace {
// The link flag that remembers "Close Open Transaction".
constexpr std::uint16_t kCloseFlag = 0x0020;
} // namespace

ReportChoiceDialog::Context ReportChoiceDialog::Context::program(ApplicationStore& store)
{
    Context c;
    base::AppContext& app = store.context();
    // When the stored text record does not parse, the list is built from TextRecord::defaults(),
    // so reports are still listed.
    const Result<TextRecord> texts = TextRecord::fromBytes(store.textRecord());
    c.reports = ReportList::build(
        store.path(), store.config(), texts.ok() ? *texts : TextRecord::defaults());
    // The pointer refers to the context's own settings record, so the Context must not be used
    // after that record is gone.
    c.settings = &app.settings();
    // The store is captured by reference, so the callback must not run after the store is
    // destroyed. A failed save goes to the store's prompter instead of reaching the dialog.
    c.saveSettings = [&store] { showIfFailed(store.context().prompter(), store.saveSettings()); };
    c.severalRegisters = app.settings().hasFlag(SettingsRecord::SeveralRegisters);
    c.consolidate = app.preferences().consolidate;
    return c;
}

ReportChoiceDialog::ReportChoiceDialog(base::AppContext& app, Context context, QWidget* parent)
    : QDialog(parent)
    , m_app(app)
    , m_context(std::move(context))
{
    setObjectName(QStringLiteral("TReportForm"));
    setWindowTitle(uiCaption(TextId::GetReport));
    build();
    // WindowId keys the stored placement. done() writes the placement back under the same id.
    WindowPlacement::restore(m_app.windowPositions(), this, WindowId, QSize(330, 250));
}

void ReportChoiceDialog::build()
{
    auto* root = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    root->addLayout(grid);

    auto* reportLabel = new QLabel(uiCaption(TextId::Report), this);
    reportLabel->setObjectName(QStringLiteral("L_report_147"));
    m_report = new QComboBox(this);
    m_report->setObjectName(QStringLiteral("CB_report"));
    for (const ReportList::Entry& entry : m_context.reports)
        m_report->addItem(AnsiText::decode(entry.text), entry.number);
    // With an empty list the index stays -1, and request() then falls back to report 1.
    m_report->setCurrentIndex(0);
    reportLabel->setBuddy(m_report);
    grid->addWidget(reportLabel, 0, 0);
    grid->addWidget(m_report, 0, 1);

    auto* kinds = new QHBoxLayout;
    m_x = new QRadioButton(QStringLiteral("X"), this);
    m_x->setObjectName(QStringLiteral("RB_X"));
    // The two buttons share a parent and are auto-exclusive, so request() needs to read only m_z.
    m_x->setChecked(true);
    m_z = new QRadioButton(QStringLiteral("Z"), this);
    m_z->setObjectName(QStringLiteral("RB_Z"));
    kinds->addWidget(m_x);
    kinds->addWidget(m_z);
    kinds->addStretch();
    grid->addLayout(kinds, 1, 1);

    // Both person fields start at "1" and take at most four digits in the range 0 to 9999. The
    // validator still lets the field be empty while editing, so request() can receive empty text.
    auto personField
        = [this, grid](int row, int textId, const char* labelName, const char* fieldName) {
              auto* label = new QLabel(uiCaption(textId), this);
              label->setObjectName(QLatin1String(labelName));
              auto* field = new QLineEdit(QStringLiteral("1"), this);
              field->setObjectName(QLatin1String(fieldName));
              field->setMaxLength(4);
              field->setValidator(new QIntValidator(0, 9999, field));
              label->setBuddy(field);
              grid->addWidget(label, row, 0);
              grid->addWidget(field, row, 1);
              return field;
          };
    m_clerk = personField(2, TextId::Clerk, "L_clerk_72", "E_clerk");
    m_salesperson = personField(3, TextId::Salesperson, "L_salper_73", "E_salper");

    m_close = new QCheckBox(uiCaption(TextId::CloseOpenTransaction), this);
    m_close->setObjectName(QStringLiteral("CB_close_430"));
    // The box is hidden when its UI text is empty. Unlike Consolidate, its checked state still
    // goes into the request.
    m_close->setVisible(!uiText(TextId::CloseOpenTransaction).isEmpty());
    // The preset is the kCloseFlag bit of the link flags. It is false when there is no settings
    // record.
    m_close->setChecked(m_context.settings && (m_context.settings->linkFlags() & kCloseFlag));
    // clicked fires only on user action, not on setChecked, so the preset above does not write the
    // settings back.
    connect(m_close, &QCheckBox::clicked, this, [this](bool on) {
        if (!m_context.settings)
            return;
        const std::uint16_t flags = m_context.settings->linkFlags();
        // Only the one bit changes and the other flags are kept. For example, flags 0x0001 become
        // 0x0021 when ticked and 0x0001 again when unticked.
        m_context.settings->setLinkFlags(
            on ? std::uint16_t(flags | kCloseFlag) : std::uint16_t(flags & ~kCloseFlag));
        if (m_context.saveSettings)
            m_context.saveSettings();
    });
    root->addWidget(m_close);

    m_consolidate = new QCheckBox(uiCaption(TextId::Consolidate), this);
    m_consolidate->setObjectName(QStringLiteral("CB_consolidate_436"));
    // Offered only when the settings have several registers and the caption text exists.
    m_consolidate->setVisible(m_context.severalRegisters && !uiText(TextId::Consolidate).isEmpty());
    m_consolidate->setChecked(m_context.consolidate);
    root->addWidget(m_consolidate);
    root->addStretch();
    root->addLayout(DialogButtons::okCancelHelp(this));
    HelpKey::attach(m_app, this, 801000);
}

ReportRequest ReportChoiceDialog::request() const
{
    ReportRequest r;
    // The stored report number is used, or 1 when the list is empty.
    r.number = m_report->currentIndex() >= 0 ? m_report->currentData().toInt() : 1;
    r.zReport = m_z->isChecked();
    r.clerk = ReportRequest::personNumber(m_clerk->text());
    r.salesperson = ReportRequest::personNumber(m_salesperson->text());
    r.closeOpenTransaction = m_close->isChecked();
    // isVisibleTo keeps a hidden box from requesting consolidation, even when its preset is
    // checked.
    r.consolidate = m_consolidate->isVisibleTo(this) && m_consolidate->isChecked();
    return r;
}

void ReportChoiceDialog::accept()
{
    // The bytes are built only to validate the request. On error the dialog stays open and shows
    // the error text.
    const Result<QByteArray> bytes = request().bytes();
    if (!bytes.ok()) {
        m_app.prompter().message(
            uiCaption(TextId::EntryError), bytes.error().text, Prompter::Icon::Warning);
        return;
    }
    QDialog::accept();
}

void ReportChoiceDialog::done(int result)
{
    // Storing the placement before QDialog::done saves it on OK, Cancel and window close alike.
    WindowPlacement::store(m_app.windowPositions(), this, WindowId);
    QDialog::done(result);
}

std::optional<ReportRequest> ReportChoiceDialog::choose(
    base::AppContext& app, Context context, QWidget* parent, const Runner& runner)
{
    ReportChoiceDialog dialog(app, std::move(context), parent);
    const int result = runner ? runner(dialog) : dialog.exec();
    if (result != QDialog::Accepted)
        return std::nullopt;
    // The dialog lives on the stack, so the request must be read here, before the dialog is
    // destroyed.
    return dialog.request();
}

} // namespace tillwise::reports
