/*
 * Builds the list of the program's windows that the tests walk: windowSamples pairs each name with
 * a factory that makes a fresh window over one ShellContext. prepareSampleData must run first on
 * that shell. It resets the store's configuration and texts to defaults with a few options set,
 * points the store at DEMO.VAP in the given folder, sets the IP addresses, and writes a sample
 * photo that the file chooser then returns. Several factories change the shared configuration or
 * write more sample files beside the store's path before building their window. What a window
 * shows can therefore depend on samples made earlier on the same shell.
 */
#include "WindowCatalogue.h"

#include "base/AppContext.h"
#include "base/SettingsRecord.h"
#include "base/ui/PasswordDialog.h"
#include "comms/ui/ConnectionSettingsDialog.h"
#include "comms/ui/InterfaceSettingsDialog.h"
#include "comms/ui/IpConfigDialog.h"
#include "comms/ui/RegisterChoiceDialog.h"
#include "comms/ui/TransferProgressDialog.h"
#include "extras/HelpFile.h"
#include "extras/ui/FirmwareUpdateDialog.h"
#include "extras/ui/HelpViewer.h"
#include "extras/ui/SupportMailDialog.h"
#include "extras/ui/WhatsNewDialog.h"
#include "files/FieldCodes.h"
#include "files/ui/ExchangeDialog.h"
#include "files/ui/FileEditModel.h"
#include "files/ui/FileEditorWindow.h"
#include "files/ui/LabelRepeatDialog.h"
#include "files/ui/ScanCodeDialog.h"
#include "keyboard/ui/KeyGridView.h"
#include "keyboard/ui/KeyboardEditor.h"
#include "options/ui/DeviceManagerDialog.h"
#include "options/ui/GeneralOptionsDialog.h"
#include "options/ui/ParametersOptionsDialog.h"
#include "options/ui/PicturePreviewDialog.h"
#include "options/ui/TableEditorDialog.h"
#include "reports/ui/ReportChoiceDialog.h"
#include "reports/ui/ReportViewer.h"
#include "reports/ui/StockReportViewer.h"
#include "reports/ui/StoreManagementDoneDialog.h"
#include "shell/ShellContext.h"
#include "shell/ui/AboutDialog.h"
#include "shell/ui/CrInfoPanel.h"
#include "shell/ui/FileCommands.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/TranslationEditor.h"
#include "store/ApplicationStore.h"
#include "store/EndorsementFile.h"
#include "store/RegisterFileId.h"
#include "store/TextEditSession.h"
#include "store/TextRecord.h"
#include "store/ui/ApplicationConfigDialog.h"
#include "store/ui/ContainerOverwriteDialog.h"
#include "store/ui/DefaultApplicationDialog.h"
#include "store/ui/FileConfigDialog.h"
#include "store/ui/LockedContainerDialog.h"
#include "store/ui/TextEditor.h"
#include "store/ui/TotalizerSizesDialog.h"
#include "ui/FlashIpDialog.h"
#include "ui/FlashWindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

#include <map>
#include <tuple>

using namespace tillwise::base;
using namespace tillwise::store;
using namespace tillwise::options;
using namespace tillwise::comms;
using namespace tillwise::extras;
using namespace tillwise::shell;

namespace tillwise::gallery {

namespace {

// Returns the window as a plain QWidget owner, so that every factory in the list has the same
// return type.
template <typename Window, typename... Arguments>
std::unique_ptr<QWidget> make(Arguments&&... arguments)
{
    return std::make_unique<Window>(std::forward<Arguments>(arguments)...);
}

// The register file editor on file n of the sample application, with the cell of field
// `code` chosen so that the field box shows; PLU in article mode, User Reports and Clerks
// with some records.
std::unique_ptr<QWidget> fileEditor(ShellContext& shell, int n, int code)
{
    // The context is a reference into services, so the sample values set below reach the editor
    // that is built from services.
    files::FileEditorWindow::Services services = FileCommands::services(shell.store(), n);
    files::RecordContext& context = services.context;
    // Each sample value replaces only an empty one: a PLU code size of 0 becomes 4, and files 14
    // and 6 get records only when they have none, so sample data already present is kept.
    if (n == 4 && context.pluCodeSize == 0)
        context.pluCodeSize = 4;
    // The comma operator joins the three assignments, so all of them happen only when the
    // condition holds.
    if (n == 14 && context.records[14] == 0)
        context.records[14] = 8, context.reportLinks = 6, context.captionSize[14] = 12;
    if (n == 6 && context.records[6] == 0)
        context.records[6] = 8, context.clerkPaymentRates = 3, context.clerkFlags = 0x0F;
    auto window = std::make_unique<files::FileEditorWindow>(shell.appContext(), n, services);
    // A negative column means the field is not among the editor's columns. The current cell then
    // stays as the editor chose it.
    const int column = window->editor().columnOf(code);
    // The field's column is offset by FirstField to give the model column, on row 0, the first
    // record.
    if (column >= 0)
        window->grid()->setCurrentIndex(
            window->model()->index(0, files::FileEditModel::FirstField + column));
    return window;
}

// The PLU editor in stock mode on the stock column: the stock panel shows.
std::unique_ptr<QWidget> stockEditor(ShellContext& shell)
{
    files::FileEditorWindow::Services services = FileCommands::services(shell.store(), 4);
    // The flag is OR-ed in, so the other PLU flags of the sample configuration stay as they were.
    services.context.pluFlags |= 0x400;
    services.departments
        = { QStringLiteral("ALL"), QStringLiteral("Bakery=1"), QStringLiteral("Drinks=2") };
    auto window = std::make_unique<files::FileEditorWindow>(shell.appContext(), 4, services);
    const int column = window->editor().columnOf(files::FieldCodes::InvQty);
    if (column >= 0)
        window->grid()->setCurrentIndex(
            window->model()->index(0, files::FileEditModel::FirstField + column));
    return window;
}

// The exchange dialog over the PLU editor (which it then owns), for an import of a sample file.
std::unique_ptr<QWidget> exchangeDialog(
    ShellContext& shell, files::ExchangeDialog::Direction direction)
{
    // The PLU editor is made first, because the dialog is built on that editor window.
    std::unique_ptr<QWidget> editor = fileEditor(shell, 4, files::FieldCodes::Caption);
    auto& window = static_cast<files::FileEditorWindow&>(*editor);
    QString path;
    if (direction == files::ExchangeDialog::Direction::Import) {
        // An import needs a file to read, so a one-article CSV with semicolon separators and
        // decimal commas is written beside the store's file. If opening fails, the dialog still
        // gets the path. An export keeps an empty path.
        path = QFileInfo(shell.store().path())
                   .absoluteDir()
                   .filePath(QStringLiteral("articles.csv"));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("sep=;\r\n\"Code#\";\"Caption\";\"Extra Caption\";\"Dept#\";\"Price 1\"\r\n"
                       "4001;\"Cola 0,33\";\"Can\";1;1,20\r\n");
    }
    auto dialog = std::make_unique<files::ExchangeDialog>(window, direction, path);
    // Ownership is swapped: the dialog becomes a parentless top-level dialog, then the editor
    // leaves its unique_ptr and becomes a child window of the dialog. Destroying the returned
    // dialog therefore also destroys the editor, which would otherwise be lost when `editor` goes
    // out of scope.
    dialog->setParent(nullptr, Qt::Dialog);
    editor.release()->setParent(dialog.get(), Qt::Window);
    return dialog;
}

std::unique_ptr<QWidget> logoEditor(ShellContext& shell, int mode, bool dithering)
{
    auto editor = std::make_unique<TableEditorDialog>(shell.store(), mode);
    // The editor is shown first, then its logo button is clicked as a user would; with
    // `dithering`, the dithering choice is clicked as well.
    editor->show();
    editor->findChild<QPushButton*>(QStringLiteral("B_logo_372"))->click();
    if (dithering)
        editor->findChild<QRadioButton*>(QStringLiteral("RadioButtonDithering"))->click();
    return editor;
}

// The keyboard editor on a keyboard of `type` with sample keys: digits and fixed
// functions, coloured keys and, on touch types, a picture key and a span.
std::unique_ptr<QWidget> keyboardEditor(ShellContext& shell, int type)
{
    // A static map keeps one configuration per keyboard type alive after this call returns. Each
    // call overwrites that entry with a fresh copy of the store's configuration before changing
    // the type.
    static std::map<int, ApplicationConfig> configs;
    ApplicationConfig& config = configs[type];
    config = shell.store().config();
    config.setKeyboardType(type);
    config.setU16(3529, 1);
    const QString folder = QFileInfo(shell.store().path()).path();
    tillwise::keyboard::KeyboardEditor::Options options;
    // The file is named by type in the store's folder, e.g. KEYS19.VAP for type 19, so keyboards
    // of different types use different files.
    options.applicationPath = QDir(folder).filePath(QStringLiteral("KEYS%1.VAP").arg(type));
    auto editor
        = std::make_unique<tillwise::keyboard::KeyboardEditor>(shell.appContext(), config, options);
    tillwise::keyboard::KeyboardLayout& layout = editor->layout();
    const int codes[] = { 55, 56, 57, 1, 52, 53, 54, 28, 49, 50, 51, 17, 48, 6, 29, 15, 2, 7, 256,
        21, 22, 26, 27, 30 };
    int next = 0;
    // The 24 codes are laid from the bottom row upward, left to right within a row. A cell without
    // a key (keyIndex below 0) is skipped and does not use up a code.
    for (int row = layout.rows() - 1; row >= 0 && next < int(std::size(codes)); --row) {
        for (int column = 0; column < layout.columns() && next < int(std::size(codes)); ++column) {
            // The sample's codes all have names, so none is refused.
            if (layout.keyIndex(row, column) >= 0)
                std::ignore = layout.setKeyCode(row, column, codes[next++]);
        }
    }
    // On a touch layout the sample keys sit near the right end of the bottom row. For types 18 to
    // 20 that end is moved 4 columns left. The chosen key gets colours and two user text lines,
    // the key above it gets the picture, and two rows up the key to its left gets a horizontal
    // span.
    if (layout.touch()) {
        const int row = layout.rows() - 1;
        const int last = layout.columns() - 1 - (type >= 18 && type <= 20 ? 4 : 0);
        layout.setBackground(row, last, 0x0000FF);
        layout.setTextColour(row, last, 0xFFFFFF);
        layout.setUserText(row, last, { QStringLiteral("HOT"), QStringLiteral("TEA") });
        layout.setPicture(row - 1, last, samplePicture());
        layout.setSpan(row - 2, last - 1, tillwise::keyboard::KeyboardLayout::Horizontal);
        layout.setBackground(row - 2, last - 1, 0x00FFFF);
    } else {
        layout.setBackground(layout.rows() - 1, 0, 0x00FFFF);
    }
    // The layout was changed directly, so the grid is asked to repaint with it.
    editor->grid()->update();
    return editor;
}

// The text editor in `mode`; the endorsement messages get a sample file of two records, the
// owner data a German configuration while the editor opens.
std::unique_ptr<QWidget> textEditor(ShellContext& shell, TextMode mode, int country = 0)
{
    ApplicationStore& store = shell.store();
    // For the endorsements the configuration is sized to 2 records before the file is written.
    // Each record starts as RecordSize zero bytes, and line k is copied in at 2 + LineSize * k.
    // The fifth line is empty, so qstrlen gives 0 and nothing is copied for it. The same record is
    // written twice.
    if (mode == TextMode::Endorsements) {
        store.config().setRecords(RegisterFileId::Endorsement, 2);
        store.config().setSizing(RegisterFileId::Endorsement, SizingField::TextSize, 30);
        store.config().setSizing(RegisterFileId::Endorsement, SizingField::TextLines, 6);
        QFile file(shell.store().withExtension(QStringLiteral(".V22")));
        if (file.open(QIODevice::WriteOnly)) {
            const char* const lines[]
                = { "*** PAID ***", "Thank you for", "your order", "Signature:", "" };
            QByteArray record(EndorsementFile::RecordSize, '\0');
            for (int k = 0; k < 5; ++k)
                record.replace(
                    2 + EndorsementFile::LineSize * k, qsizetype(qstrlen(lines[k])), lines[k]);
            file.write(record + record);
        }
    }
    // The country is changed only while the session opens, then restored, so the samples made
    // after this one see the store's own country.
    const int previousCountry = store.config().countryId();
    store.config().setCountryId(country);
    auto session = TextEditSession::open(mode, store, 0);
    store.config().setCountryId(previousCountry);
    // When the session cannot be opened, an empty widget is returned so that the list still yields
    // a window.
    if (!session.ok())
        return std::make_unique<QWidget>();
    return std::make_unique<TextEditor>(std::move(session).value(), TextEditor::Options {});
}

std::unique_ptr<QWidget> mainWindow(
    ShellContext& shell, const QString& firmware, const QString& serial, bool current)
{
    // The window is shown before its information panel is filled and the panels are laid out.
    // `current` is passed for both flags of the panel.
    auto window = std::make_unique<MainWindow>(shell);
    window->show();
    CrInfoPanel(window->crInfoPanel()).showInfo(firmware, serial, current, current);
    window->layoutPanels();
    return window;
}

std::unique_ptr<QWidget> ipConfig(ShellContext& shell, int mode)
{
    // Without an application the base address of the settings shows: three-digit octets.
    struct Records {
        SettingsRecord settings;
        IpConfigDialog::Context context;
    };
    // The settings and the context live together in one shared block. context.settings points into
    // that same block, so the pointer stays valid for as long as the block does.
    auto records = std::make_shared<Records>();
    records->context = IpConfigDialog::Context::program(shell.store());
    records->settings.setIpBase({ 192, 168, 100, 127 });
    records->context.settings = &records->settings;
    records->context.applicationOpen = false;
    auto dialog = std::make_unique<IpConfigDialog>(shell.appContext(), mode, records->context);
    // The dialog edits the context in place: it lives as long as the dialog.
    QObject::connect(dialog.get(), &QObject::destroyed, [records] {});
    return dialog;
}

// The parameters and options on one tab, with a filter typed and the option list shown
// when a filter is given.
std::unique_ptr<QWidget> parametersOptions(
    ShellContext& shell, int section, const QString& filter = QString())
{
    auto dialog = std::make_unique<ParametersOptionsDialog>(shell.store(), section);
    if (!filter.isEmpty()) {
        // After the filter is set, the options button is clicked so that the option list shows.
        dialog->setFilter(filter, false);
        dialog->findChild<QPushButton*>(QStringLiteral("Button_Options"))->click();
    }
    return dialog;
}

// A receipt printer on COM 2, a scale on COM 3 and an EFT terminal on the network, shown
// on the printer's tab.
std::unique_ptr<QWidget> deviceManager(ShellContext& shell)
{
    ApplicationConfig& config = shell.store().config();
    // Each pair sets a parameter to a one-byte value in the store's configuration before the
    // dialog is made; these changes stay in the shared configuration afterwards.
    for (const auto& [n, value] :
        { std::pair { 10, 2 }, { 9, 3 }, { 93, 3 }, { 92, 1 }, { 97, 12 }, { 3, 37 } })
        config.setParameter(n, std::uint8_t(value));
    auto dialog = std::make_unique<DeviceManagerDialog>(shell.store());
    dialog->showPort(2);
    return dialog;
}

std::unique_ptr<QWidget> transferProgress(ShellContext& shell, const QString& countText)
{
    // The progress lines are fixed at register 2 and 137 of 500. The retry sample differs only by
    // its count text.
    auto progress
        = std::make_unique<TransferProgressDialog>(shell.appContext(), JobKind::CompleteProgram);
    JobProgressLines lines;
    lines.registerNumber = 2;
    lines.heading = QStringLiteral("File Type :");
    lines.name = QStringLiteral("PLU");
    lines.total = 500;
    lines.count = 137;
    lines.countText = countText;
    progress->showLines(lines);
    return progress;
}

std::unique_ptr<QWidget> registerChoice(ShellContext& shell, int commandId, bool network)
{
    struct Records {
        SettingsRecord registers;
        ApplicationConfig network;
    };
    // Registers 2, 5 and 7 are marked selected. The network configuration is a copy of the store's
    // with two parameters changed, so the store itself is untouched.
    auto records = std::make_shared<Records>();
    records->network = shell.store().config();
    for (int n : { 2, 5, 7 })
        records->registers.setRegisterSelected(n, true);
    records->network.setParameter(55, 6);
    records->network.setParameter(53, 3);
    // The network record is passed only for the radio-button sample; otherwise nullptr. The
    // captured shared pointer keeps both records alive with the dialog.
    auto dialog = std::make_unique<RegisterChoiceDialog>(
        shell.appContext(), commandId, records->registers, network ? &records->network : nullptr);
    QObject::connect(dialog.get(), &QObject::destroyed, [records] {});
    return dialog;
}

std::unique_ptr<QWidget> firmwareUpdate(
    ShellContext& shell, FirmwareUpdateDialog::Language language)
{
    auto dialog = std::make_unique<FirmwareUpdateDialog>(shell.appContext());
    dialog->setFirmwareVersion(QStringLiteral("G1151201"));
    // The firmware version is set before the language is applied.
    dialog->applyLanguage(language);
    return dialog;
}

std::unique_ptr<QWidget> flashIp(ShellContext&)
{
    // The fixed sample address is given to the firmware loader's dialog; the shell is not used.
    auto dialog = std::make_unique<fwload::FlashIpDialog>();
    fwload::FwUpdater::NetworkAddress address;
    address.ip = { 192, 168, 100, 200 };
    address.subnet = { 255, 255, 255, 0 };
    address.gateway = { 192, 168, 100, 254 };
    dialog->setAddress(address);
    return dialog;
}

// The help viewer on a topic of the shipped help file (a short stand-in when the program
// has none beside it).
std::unique_ptr<QWidget> helpViewer(ShellContext& shell, int topic)
{
    auto opened = HelpDocument::open(helpFilePath(QStringLiteral("english")));
    // When the shipped English help file cannot be opened, a two-entry document is built from
    // bytes, so the viewer always gets a document to show `topic` from.
    auto document = std::make_unique<HelpDocument>(opened.ok()
            ? std::move(opened).value()
            : HelpDocument::fromBytes("#$K:P4#Configuration\r\nThe configuration window.\r\n"
                                      "#$K:S3#General options\r\nLogos and zones.\r\n"));
    auto viewer
        = std::make_unique<HelpViewer>(shell.appContext(), std::move(document), HelpFilter {});
    viewer->showTopic(topic);
    return viewer;
}

std::unique_ptr<QWidget> supportMail(ShellContext& shell)
{
    auto dialog = std::make_unique<SupportMailDialog>(shell.appContext());
    dialog->setConfiguration(QStringLiteral("/home/dealer/shops/DEMO.vcc"));
    return dialog;
}

} // namespace

QImage samplePicture()
{
    // The picture is drawn in code, 640 x 360: a gradient, a red circle, a dark bar and a caption.
    // The picture key, the preview and photo.jpg therefore need no image file.
    QImage picture(640, 360, QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, 640, 360);
    gradient.setColorAt(0, QColor(250, 220, 120));
    gradient.setColorAt(1, QColor(40, 60, 160));
    painter.fillRect(picture.rect(), gradient);
    painter.setBrush(QColor(200, 30, 30));
    painter.drawEllipse(QPoint(220, 180), 120, 120);
    painter.setBrush(QColor(20, 20, 20));
    painter.drawRect(380, 60, 60, 240);
    painter.setPen(Qt::black);
    painter.setFont(QFont(QStringLiteral("Sans"), 40, QFont::Bold));
    painter.drawText(QRect(0, 280, 640, 80), Qt::AlignCenter, QStringLiteral("SHOP"));
    return picture;
}

std::unique_ptr<QWidget> reportChoice(ShellContext& shell)
{
    using tillwise::reports::ReportChoiceDialog;
    ReportChoiceDialog::Context context;
    // Four numbered reports, with several registers and consolidation both enabled, so the dialog
    // shows its choices for both.
    context.reports = { { "1- DAILY REPORT", 1 }, { "2- WEEKLY REPORT", 2 },
        { "101- ELECTRONIC JOURNAL", 101 }, { "199- Report Journal", 199 } };
    context.severalRegisters = true;
    context.consolidate = true;
    return make<ReportChoiceDialog>(shell.appContext(), context);
}

// A Z report as the register sends it: head, totals of a clerk and of the day,
// departments, articles and tenders.
QByteArray sampleReport()
{
    // Each row has semicolon-separated fields ending in CRLF; text fields are quoted.
    QByteArray report = "0;0;0;0;0;\"REPORT\";0\r\n"
                        "0;0;0;0;1;\"Z REPORT 001\";\"Z\";\"13-12-2026 18:42\"\r\n"
                        "0;0;0;0;6;\"CLERK 000\";\"SALESPERSON 000\"\r\n"
                        "0;0;0;0;7;\"Z 0017\"\r\n"
                        "0;2;0;1;3;\"CLERK 003\";12;31;96.40\r\n"
                        "0;1;0;1;1;\"NET SALES\";48;160;1234.56\r\n"
                        "0;1;0;1;2;\"GROSS SALES\";48;162;1250.06\r\n"
                        "0;1;0;1;3;\"RETURNS\";1;2;15.50\r\n"
                        "0;1;0;3;1;\"Drinks\";30;95;412.80\r\n"
                        "0;1;0;3;2;\"Bakery\";18;65;821.76\r\n";
    const char* articles[] = { "Cola 0,33", "Water still", "Espresso", "Croissant", "Sandwich" };
    int n = 0;
    for (const char* article : articles) {
        ++n;
        // Article n gets the three numbers n * 3, n * 7 and n * 11 followed by ".20". For example,
        // article 2 gives 6;14;22.20.
        report += "0;1;0;4;" + QByteArray::number(n) + ";\"" + article + "\";"
            + QByteArray::number(n * 3) + ';' + QByteArray::number(n * 7) + ';'
            + QByteArray::number(n * 11) + ".20\r\n";
    }
    // The cash caption holds the separator inside its quotes.
    report += "0;1;0;6;1;\"CASH; EUR\";40;40;1010.06\r\n"
              "0;1;0;6;2;\"CARD\";8;8;240.00\r\n";
    return report;
}

std::unique_ptr<QWidget> reportViewer(ShellContext& shell)
{
    // The report bytes come from sampleReport, and the path is passed alongside them.
    return make<tillwise::reports::ReportViewer>(shell.appContext(),
        QStringLiteral("/reports/UZ001.csv"), sampleReport(), QStringLiteral("DejaVu Sans"));
}

// An inventory list of the PLU stock panel: title, head, column captions, articles and
// the total line.
std::unique_ptr<QWidget> stockReportViewer(ShellContext& shell)
{
    // The rows use decimal commas. One has a fractional stock, one a negative stock and value, and
    // the list ends with a total row whose only figure is the value.
    const QByteArray list = "\"Inventory Report\";\r\n"
                            "\"DEMO.VAP\";\"13-12-2026\";\r\n"
                            "\"Register 1\";\"All articles\";\r\n"
                            "\"PLU\";\"Caption\";\"Stock\";\"Minimum\";\"Cost\";\"Value\";\r\n"
                            "1;\"Cola 0,33\";120;24;0,45;54,00;\r\n"
                            "2;\"Water still\";7,5;12;0,30;2,25;\r\n"
                            "3;\"Espresso\";-2;0;0,12;-0,24;\r\n"
                            "4;\"Croissant\";36;10;0,40;14,40;\r\n"
                            "\"Total\";;;;;70,41;\r\n";
    return make<tillwise::reports::StockReportViewer>(shell.appContext(), list,
        tillwise::reports::StockReportText::Unknown, QStringLiteral("DejaVu Sans"));
}

void prepareSampleData(ShellContext& shell, const QString& folder)
{
    ApplicationStore& store = shell.store();
    // The whole configuration is reset to defaults. Changes an earlier sample made to the shared
    // configuration are therefore dropped each time this runs.
    store.config() = ApplicationConfig::defaultRecord();
    store.config().setGraphicLogo(4);
    store.config().setTimeZoneCount(4);
    store.config().setRecords(26, 3);
    // A few options and parameters set, for the parameters and options window.
    for (const int option : { 8, 105, 108, 230 })
        store.config().setOption(option, true);
    store.config().setParameter(59, 2);
    store.textRecord() = TextRecord::defaults().bytes();
    // The store's path sets the folder where later samples write their files: the keyboard files,
    // articles.csv and the endorsement file.
    shell.store().setPath(QDir(folder).filePath(QStringLiteral("DEMO.VAP")));

    SettingsRecord& settings = shell.appContext().settings();
    settings.setIpBase({ 192, 168, 100, 127 });
    settings.setWanAddress({ 10, 200, 100, 255 });

    const QString photo = QDir(folder).filePath(QStringLiteral("photo.jpg"));
    samplePicture().save(photo, "JPEG");
    // Every open request of the file chooser now returns the photo, whatever parent or second
    // argument it gets.
    shell.appContext().fileChoosers().open = [photo](QWidget*, const QString&) { return photo; };
}

QList<WindowSample> windowSamples(ShellContext& shell)
{
    // The factories capture the shell by reference, so the shell must outlive the list and every
    // call of a factory. Each call makes a new window.
    QList<WindowSample> samples = {
        { QStringLiteral("main-window"),
            [&shell] {
                // The menu texts from the text table, as the program's start-up applies them.
                auto window = std::make_unique<MainWindow>(shell);
                // Without this call the menus would keep the texts the window was built with,
                // instead of those of the text table.
                window->applyMenuTexts();
                return window;
            } },
        { QStringLiteral("main-window-register-information"),
            [&shell] {
                return mainWindow(
                    shell, QStringLiteral("G4151202"), QStringLiteral("00012345"), true);
            } },
        { QStringLiteral("main-window-register-too-old"),
            [&shell] {
                return mainWindow(
                    shell, QStringLiteral("before xx100820"), QStringLiteral("not active"), false);
            } },
        { QStringLiteral("about"), [&shell] { return make<AboutDialog>(shell.appContext()); } },
        { QStringLiteral("password"),
            [&shell] {
                return make<PasswordDialog>(
                    shell.appContext().windowPositions(), QStringLiteral("Send Complete Program"));
            } },
        { QStringLiteral("application-configuration"),
            [&shell] {
                return make<ApplicationConfigDialog>(
                    shell.store(), ApplicationConfigDialog::Services {});
            } },
        { QStringLiteral("totalizer-sizes"),
            [&shell] {
                return make<TotalizerSizesDialog>(shell.appContext(), shell.store().config());
            } },
        { QStringLiteral("default-application"),
            [&shell] {
                // The default application dialog gets a chooser that returns an empty string.
                return make<DefaultApplicationDialog>(shell.appContext(), [] { return QString(); });
            } },
        { QStringLiteral("container-overwrite"),
            [&shell] { return make<ContainerOverwriteDialog>(shell.appContext()); } },
        { QStringLiteral("locked-container"),
            [&shell] {
                return make<LockedContainerDialog>(shell.appContext(),
                    QStringLiteral("The container DEMO.VCC is in use by another program."));
            } },
        { QStringLiteral("general-options"),
            [&shell] {
                return make<GeneralOptionsDialog>(shell.appContext(), shell.store().config());
            } },
        { QStringLiteral("device-manager"), [&shell] { return deviceManager(shell); } },
        { QStringLiteral("translation-editor"),
            [&shell] {
                auto editor = std::make_unique<TranslationEditor>(shell.appContext());
                editor->showSearch();
                return editor;
            } },
        { QStringLiteral("parameters-options-all"),
            [&shell] { return parametersOptions(shell, 1); } },
        { QStringLiteral("parameters-options-round"),
            [&shell] { return parametersOptions(shell, 13); } },
        { QStringLiteral("parameters-options-filter"),
            [&shell] { return parametersOptions(shell, 2, QStringLiteral("journal")); } },
        { QStringLiteral("logo-monochrome"), [&shell] { return logoEditor(shell, 0, false); } },
        { QStringLiteral("logo-dithering"), [&shell] { return logoEditor(shell, 0, true); } },
        { QStringLiteral("logo-bottom"), [&shell] { return logoEditor(shell, 10, false); } },
        { QStringLiteral("logo-screen"), [&shell] { return logoEditor(shell, 11, false); } },
        { QStringLiteral("keyboard-touch"), [&shell] { return keyboardEditor(shell, 6); } },
        { QStringLiteral("keyboard-touch-lumo7"), [&shell] { return keyboardEditor(shell, 19); } },
        { QStringLiteral("keyboard-matrix"), [&shell] { return keyboardEditor(shell, 2); } },
        { QStringLiteral("picture-preview"),
            [&shell] {
                auto preview = std::make_unique<PicturePreviewDialog>(shell.appContext());
                preview->setTargetSize({ 91, 53 });
                preview->setLoadedPicture(samplePicture());
                return std::unique_ptr<QWidget>(std::move(preview));
            } },
        { QStringLiteral("connection-settings"),
            [&shell] {
                return make<ConnectionSettingsDialog>(
                    shell.appContext(), ConnectionSettingsDialog::Context::program(shell.store()));
            } },
        { QStringLiteral("interface-settings"),
            [&shell] {
                return make<InterfaceSettingsDialog>(
                    shell.appContext(), InterfaceSettingsDialog::Context::program(shell.store()));
            } },
        { QStringLiteral("ip-configuration"), [&shell] { return ipConfig(shell, 0); } },
        { QStringLiteral("ip-configuration-before-transfer"),
            [&shell] { return ipConfig(shell, 1); } },
        { QStringLiteral("register-choice-list"),
            [&shell] { return registerChoice(shell, 21, false); } },
        { QStringLiteral("register-choice-radio"),
            [&shell] { return registerChoice(shell, 738, true); } },
        { QStringLiteral("transfer-progress"),
            [&shell] { return transferProgress(shell, QString()); } },
        { QStringLiteral("transfer-progress-retry"),
            [&shell] { return transferProgress(shell, QStringLiteral("RETRY 2")); } },
        { QStringLiteral("firmware-update"),
            [&shell] { return firmwareUpdate(shell, FirmwareUpdateDialog::English); } },
        { QStringLiteral("firmware-update-deutsch"),
            [&shell] { return firmwareUpdate(shell, FirmwareUpdateDialog::Deutsch); } },
        { QStringLiteral("fwload-main"),
            [&shell] {
                return make<fwload::FlashWindow>(shell.appContext().prompter(), QStringList());
            } },
        { QStringLiteral("fwload-ip-configuration"), [&shell] { return flashIp(shell); } },
    };
    // Samples are appended after the initializer list, and the list's order is the order in which
    // callers walk it.
    samples.append({ QStringLiteral("report-choice"), [&shell] { return reportChoice(shell); } });
    // The help viewer on a section with its items, on an item, and the Help menu's dialogs.
    samples.append(
        { QStringLiteral("help-viewer-section"), [&shell] { return helpViewer(shell, 403000); } });
    samples.append(
        { QStringLiteral("help-viewer-item"), [&shell] { return helpViewer(shell, 403002); } });
    samples.append(
        { QStringLiteral("help-viewer-contents"), [&shell] { return helpViewer(shell, 0); } });
    samples.append({ QStringLiteral("whats-new"),
        [&shell] { return make<WhatsNewDialog>(shell.appContext()); } });
    samples.append({ QStringLiteral("support-mail"), [&shell] { return supportMail(shell); } });
    samples.append({ QStringLiteral("report-viewer-z"), [&shell] { return reportViewer(shell); } });
    samples.append(
        { QStringLiteral("stock-report-viewer"), [&shell] { return stockReportViewer(shell); } });
    samples.append({ QStringLiteral("store-management-done"), [&shell] {
                        return make<tillwise::reports::StoreManagementDoneDialog>(
                            shell.appContext());
                    } });
    // The register file editor on a few files, and its code question.
    struct EditorSample {
        const char* name;
        int file;
        int code;
    };
    // Each entry is captured by value, so every lambda keeps its own file and field code after the
    // loop ends. The names become, e.g., file-editor-departments.
    for (const EditorSample& e : { EditorSample { "departments", 3, files::FieldCodes::Print1 },
             EditorSample { "plu-articles", 4, files::FieldCodes::Caption },
             EditorSample { "user-reports", 14, files::FieldCodes::ReportLinks },
             EditorSample { "clerks", 6, files::FieldCodes::Caption } })
        samples.append({ QStringLiteral("file-editor-") + QLatin1String(e.name),
            [&shell, e] { return fileEditor(shell, e.file, e.code); } });
    samples.append(
        { QStringLiteral("file-editor-plu-stock"), [&shell] { return stockEditor(shell); } });
    samples.append({ QStringLiteral("label-repeat"), [&shell] {
                        files::ShelfLabels::Settings settings;
                        settings.extraCaption = true;
                        return make<files::LabelRepeatDialog>(shell.appContext(), settings, true);
                    } });
    samples.append({ QStringLiteral("exchange-export"),
        [&shell] { return exchangeDialog(shell, files::ExchangeDialog::Direction::Export); } });
    samples.append({ QStringLiteral("exchange-import"),
        [&shell] { return exchangeDialog(shell, files::ExchangeDialog::Direction::Import); } });
    samples.append({ QStringLiteral("scan-code"), [&shell] {
                        auto dialog = std::make_unique<files::ScanCodeDialog>(shell.appContext());
                        dialog->setCode(QStringLiteral("00012345"));
                        return std::unique_ptr<QWidget>(std::move(dialog));
                    } });
    // The zone tables and the tare table.
    for (int mode = 1; mode <= 5; ++mode) {
        // `mode` is captured by value, giving table-1 to table-5, one per mode.
        samples.append({ QStringLiteral("table-%1").arg(mode),
            [&shell, mode] { return make<TableEditorDialog>(shell.store(), mode); } });
    }
    // The text editor: a receipt text, the fixed texts, the endorsements, the owner data.
    samples.append({ QStringLiteral("text-header"),
        [&shell] { return textEditor(shell, TextMode::Header); } });
    samples.append({ QStringLiteral("text-general-texts"),
        [&shell] { return textEditor(shell, TextMode::GeneralTexts); } });
    samples.append(
        { QStringLiteral("text-days"), [&shell] { return textEditor(shell, TextMode::Days); } });
    samples.append({ QStringLiteral("text-endorsements"),
        [&shell] { return textEditor(shell, TextMode::Endorsements); } });
    samples.append({ QStringLiteral("text-owner-data"), [&shell] {
                        return textEditor(
                            shell, TextMode::SlipTrailer, ApplicationConfig::CountryGermany);
                    } });
    // One file configuration window per register file.
    for (int file = 1; file <= ApplicationConfig::FileCount; ++file) {
        // File numbers are padded to two digits, so file 3 gives file-configuration-03 and the
        // names sort in file order.
        samples.append({ QStringLiteral("file-configuration-%1").arg(file, 2, 10, QLatin1Char('0')),
            [&shell, file] {
                return make<FileConfigDialog>(shell.appContext(), shell.store().config(), file);
            } });
    }
    return samples;
}

} // namespace tillwise::gallery
