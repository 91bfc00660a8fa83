/*
 * Edits the application configuration in one dialog: model, country, dealer number, and a table of
 * register files with records, record size and memory. After every change made here or in a child
 * window, refresh recomputes the configuration and redraws the table and selectors. The
 * configuration and text record are copied at construction so that Cancel can put them back. OK
 * stores the dealer number, recomputes and accepts. done saves the window position whichever way
 * the dialog closes.
 */
#include "store/ui/ApplicationConfigDialog.h"

#include "base/AppContext.h"
#include "base/Errors.h"
#include "base/MnemonicText.h"
#include "base/Prompter.h"
#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "base/ui/WindowPlacement.h"
#include "store/ApplicationStore.h"
#include "store/ConfigurationCalculator.h"
#include "store/ModelChoice.h"
#include "store/RomImage.h"
#include "store/UpdateFile.h"
#include "store/ui/FileConfigDialog.h"
#include "store/ui/RomImageMessages.h"
#include "store/ui/TotalizerSizesDialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace tillwise::base;

namespace tillwise::store {

namespace {
constexpr int kWindowId = 3;

// A button whose UI text is empty stays hidden; autoDefault is off so that Return is not taken by
// a focused button.
QPushButton* button(const char* name, int text)
{
    auto* b = new QPushButton(withMnemonics(uiText(text)));
    b->setObjectName(QLatin1String(name));
    b->setVisible(!uiText(text).isEmpty());
    b->setAutoDefault(false);
    return b;
}
} // namespace

int ApplicationConfigDialog::modelIndex(const ApplicationConfig& config)
{
    return ModelChoice::modelIndex(config);
}

ApplicationConfigDialog::ApplicationConfigDialog(
    ApplicationStore& store, Services services, QWidget* parent)
    : QDialog(parent)
    , m_store(store)
    , m_services(std::move(services))
    , m_atOpen(store.config())
    , m_textAtOpen(store.textRecord())
{
    // When no help service is passed, help requests go to the store's context.
    if (!m_services.help)
        m_services.help = [&store](int topic) { store.context().showHelp(topic); };
    setObjectName(QStringLiteral("TConfigForm_63"));
    setWindowTitle(uiCaption(TextId::ApplicationConfiguration));
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(uiCaption(TextId::Model)));
    m_model = new QComboBox;
    m_model->setObjectName(QStringLiteral("CB_model"));
    for (int text : ModelChoice::ModelTextIds)
        m_model->addItem(uiText(text));
    top->addWidget(m_model);
    top->addWidget(new QLabel(uiCaption(TextId::CountryId)));
    m_country = new QComboBox;
    m_country->setObjectName(QStringLiteral("CB_country"));
    for (int text : ModelChoice::CountryTextIds)
        m_country->addItem(uiText(text));
    top->addWidget(m_country);
    top->addWidget(new QLabel(uiCaption(TextId::Password)));
    m_customer = new QLineEdit;
    m_customer->setObjectName(QStringLiteral("E_customer"));
    // At most nine digits, so the number always fits the unsigned value read in OK.
    m_customer->setMaxLength(9);
    m_customer->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_customer));
    // A dealer number of 0 leaves the field empty.
    if (m_store.isOpen() && store.config().dealerId() != 0)
        m_customer->setText(QString::number(store.config().dealerId()));
    top->addWidget(m_customer);
    auto* protect = new QComboBox;
    protect->setObjectName(QStringLiteral("CB_protect_574"));
    protect->hide();
    top->addWidget(protect);
    layout->addLayout(top);

    // There are 42 rows, one per file number; rows past FileCount are hidden by refresh.
    m_table = new QTableWidget(42, 4);
    m_table->setObjectName(QStringLiteral("ConfigTable"));
    m_table->setHorizontalHeaderLabels({ uiText(TextId::FileType), uiText(TextId::Records),
        uiText(TextId::RecordSize), uiText(TextId::MemoryRequired) });
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->verticalHeader()->hide();
    // Every column as wide as its heading and its figures; the last takes the rest.
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setStretchLastSection(true);
    connect(
        m_table, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { openFile(row); });
    layout->addWidget(m_table);

    // The buttons that open other windows on one row, the dialog's own below them.
    auto* tools = new QHBoxLayout;
    auto* buttons = new QHBoxLayout;
    QPushButton* general = button("B_general_364", 364);
    QPushButton* sizes = button("B_sizes_68", 68);
    QPushButton* asDefault = button("B_default_137", 137);
    QPushButton* load = button("B_load_433", 433);
    QPushButton* rom = button("B_config_136", 136);
    auto* keyLayout = new QPushButton(QStringLiteral("StdKey Tarn40"));
    keyLayout->setObjectName(QStringLiteral("B_Standard_Keylayout"));
    keyLayout->setAutoDefault(false);
    QPushButton* ok = button("B_ok_52", 52);
    QPushButton* cancel = button("B_cancel_53", 53);
    QPushButton* help = button("B_help_54", 54);
    // Load shows only with no application open and ROM only with one open; either stays hidden
    // when its caption is empty.
    load->setVisible(load->isVisible() && !m_store.isOpen());
    rom->setVisible(rom->isVisible() && m_store.isOpen());
    // The key-layout button shows only in service mode for model family '2'.
    keyLayout->setVisible(m_services.serviceMode && store.config().modelFamily() == '2');
    for (QPushButton* b : { general, sizes, asDefault, load, rom, keyLayout })
        tools->addWidget(b);
    tools->addStretch();
    buttons->addStretch();
    for (QPushButton* b : { ok, cancel, help })
        buttons->addWidget(b);
    layout->addLayout(tools);
    layout->addLayout(buttons);
    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("StatusBar1"));
    layout->addWidget(m_status);

    // Child windows edit the configuration directly, so each one is followed by refresh.
    connect(general, &QPushButton::clicked, this, [this] {
        if (m_services.generalOptions)
            m_services.generalOptions();
        refresh();
    });
    connect(sizes, &QPushButton::clicked, this, [this] {
        TotalizerSizesDialog dialog(m_store.context(), m_store.config(), this);
        dialog.exec();
        refresh();
    });
    connect(asDefault, &QPushButton::clicked, this,
        [this] { showIfFailed(m_store.context().prompter(), m_store.saveAsDefault()); });
    connect(load, &QPushButton::clicked, this, &ApplicationConfigDialog::B_load_433Click);
    connect(rom, &QPushButton::clicked, this, &ApplicationConfigDialog::B_config_136Click);
    connect(keyLayout, &QPushButton::clicked, this, [this] {
        if (m_services.standardKeyLayout)
            m_services.standardKeyLayout();
    });
    connect(ok, &QPushButton::clicked, this, &ApplicationConfigDialog::B_ok_52Click);
    connect(cancel, &QPushButton::clicked, this, &ApplicationConfigDialog::B_cancel_53Click);
    connect(help, &QPushButton::clicked, this, [this] {
        if (m_services.help)
            m_services.help(400000);
    });
    connect(m_model, &QComboBox::activated, this, &ApplicationConfigDialog::CB_modelChange);
    connect(m_country, &QComboBox::activated, this, &ApplicationConfigDialog::CB_countryChange);

    refresh();
    WindowPlacement::restore(m_store.context().windowPositions(), this, kWindowId, QSize(640, 560));
}

// The configuration is recomputed with the service-mode option before the table is filled, so the
// figures shown follow the latest edits. Items are replaced on every call. A row is hidden when
// its file has no name or the calculator marks it not shown. The indexes shown are kept so the
// change handlers can spot a real change and restore the selection when the user says No.
void ApplicationConfigDialog::refresh()
{
    ApplicationConfig& config = m_store.config();
    ConfigurationCalculator map(
        config, ConfigurationCalculator::Options { m_services.serviceMode });
    map.recompute();
    for (int file = 1; file <= 42; ++file) {
        const int row = file - 1;
        if (file <= ApplicationConfig::FileCount) {
            const ConfigTableRow& entry = map.row(file);
            const QString name = uiCaption(entry.nameTextId);
            m_table->setItem(row, 0, new QTableWidgetItem(name));
            m_table->setItem(row, 1, new QTableWidgetItem(QString::number(entry.records)));
            m_table->setItem(row, 2, new QTableWidgetItem(QString::number(entry.recordSize)));
            m_table->setItem(row, 3, new QTableWidgetItem(QString::number(entry.memory)));
            m_table->setRowHidden(row, name.isEmpty() || !entry.shown);
        } else {
            m_table->setItem(row, 0, new QTableWidgetItem(QString()));
            m_table->setRowHidden(row, true);
        }
    }
    m_status->setText(map.statusText());
    m_shownModel = modelIndex(config);
    m_model->setCurrentIndex(m_shownModel);
    m_shownCountry = ModelChoice::countryIndex(config);
    m_country->setCurrentIndex(m_shownCountry);
}

// Row r opens file r + 1. A fileDialog service, when given, takes the place of the built-in
// FileConfigDialog and reports the same toggle. Each store-management toggle flips m_smToggled, so
// two toggles cancel out. Each toggle also adds entry 254 to the update file of an open
// application.
void ApplicationConfigDialog::openFile(int row)
{
    const int file = row + 1;
    if (file > ApplicationConfig::FileCount) {
        const QTableWidgetItem* item = m_table->item(row, 0);
        m_store.context().prompter().message(
            item ? item->text() : QString(), uiText(TextId::NotImplementedYet));
        return;
    }
    bool toggled = false;
    if (m_services.fileDialog) {
        toggled = m_services.fileDialog(m_store.config(), file);
    } else {
        FileConfigDialog::Options options;
        options.serviceMode = m_services.serviceMode;
        options.help = m_services.help;
        FileConfigDialog dialog(
            m_store.context(), m_store.config(), file, std::move(options), this);
        dialog.exec();
        toggled = dialog.storeManagementToggled();
    }
    if (toggled) {
        m_smToggled = !m_smToggled;
        if (m_store.isOpen())
            UpdateFile::addEntry(m_store.path(), 254);
    }
    refresh();
}

void ApplicationConfigDialog::keyPressEvent(QKeyEvent* event)
{
    // Return, Enter and Space open the current file only while the table has focus, and Escape
    // asks the same question as Cancel.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter
            || event->key() == Qt::Key_Space)
        && m_table->hasFocus() && m_table->currentRow() >= 0) {
        openFile(m_table->currentRow());
        return;
    }
    if (event->key() == Qt::Key_F1 && m_services.help) {
        m_services.help(400000);
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        B_cancel_53Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ApplicationConfigDialog::CB_modelChange(int index)
{
    // activated also fires when the shown item is chosen again; that case is ignored.
    if (index == m_shownModel)
        return;
    const QString question
        = m_model->itemText(index) + QStringLiteral("\n\r") + uiText(TextId::ChangesCannotBeUndone);
    // No is the default answer, and refusing puts the combo back on the model shown.
    if (!m_store.context().prompter().askYesNo(
            uiCaption(TextId::ApplicationConfiguration), question, Prompter::Answer::No)) {
        m_model->setCurrentIndex(m_shownModel);
        return;
    }
    ModelChoice::applyModel(m_store.config(), index);
    refresh();
}

void ApplicationConfigDialog::CB_countryChange(int index)
{
    // Only indexes 0 to 5 are applied.
    if (index == m_shownCountry || index < 0 || index > 5)
        return;
    const QString question = m_country->itemText(index) + QStringLiteral("\n\r")
        + uiText(TextId::ChangesCannotBeUndone);
    if (!m_store.context().prompter().askYesNo(
            uiCaption(TextId::ApplicationConfiguration), question, Prompter::Answer::No)) {
        m_country->setCurrentIndex(m_shownCountry);
        return;
    }
    ModelChoice::applyCountry(m_store.config(), index);
    refresh();
}

void ApplicationConfigDialog::B_ok_52Click()
{
    ApplicationConfig& config = m_store.config();
    const std::uint32_t before = config.dealerId();
    bool ok = false;
    // An empty or non-numeric field stores 0. The update file gets entry 254 only when a number is
    // set where there was none.
    const uint id = m_customer->text().toUInt(&ok);
    config.setDealerId(ok ? id : 0);
    if (before == 0 && config.dealerId() != 0 && m_store.isOpen())
        UpdateFile::addEntry(m_store.path(), 254);
    // The configuration is recomputed once more, with the new dealer number, before the dialog
    // closes.
    ConfigurationCalculator(config, ConfigurationCalculator::Options { m_services.serviceMode })
        .recompute();
    accept();
}

void ApplicationConfigDialog::B_cancel_53Click()
{
    if (!m_store.context().prompter().askYesNo(
            uiCaption(TextId::Cancel), uiText(TextId::DiscardChanges), Prompter::Answer::No))
        return;
    // Every edit is dropped: the open application is read again from disk; without one
    // the record found at open comes back.
    if (!m_store.isOpen()
        || !showIfFailed(m_store.context().prompter(), m_store.loadHeaders(m_store.path()))) {
        // The copies taken at construction come back when no application is open, or when
        // showIfFailed returns false for the reload.
        m_store.config() = m_atOpen;
        m_store.textRecord() = m_textAtOpen;
    }
    // Cancelling clears the toggle state that openFile keeps.
    m_smToggled = false;
    reject();
}

void ApplicationConfigDialog::B_load_433Click()
{
    const QString path
        = m_services.chooseApplicationFile ? m_services.chooseApplicationFile() : QString();
    if (path.isEmpty())
        return;
    // A load error is shown, but the store's path is still cleared and the table redrawn from
    // whatever configuration the store now holds.
    showIfFailed(m_store.context().prompter(), m_store.loadHeaders(path));
    m_store.clearPath();
    refresh();
}

void ApplicationConfigDialog::B_config_136Click()
{
    const QString path = m_services.chooseRomFile ? m_services.chooseRomFile() : QString();
    // Needs a chosen file and an open application. The image is built from the current
    // configuration and text record, and its result is shown.
    if (path.isEmpty() || !m_store.isOpen())
        return;
    showRomImageResult(m_store.context().prompter(),
        RomImage::create(path, m_store.path(), m_store.config(), m_store.textRecord(),
            m_services.romVariantByte, m_store.hooks().toRegisterOrder));
}

void ApplicationConfigDialog::done(int result)
{
    // Runs for OK, Cancel and every other close, so the window position is saved each time.
    WindowPlacement::store(m_store.context().windowPositions(), this, kWindowId);
    QDialog::done(result);
}

} // namespace tillwise::store
