/*
 * Serves as the program's main window. It builds the background canvas, the menu bar through
 * MainMenuActions, the register and language panels and the three-part status bar, and it
 * registers default handlers for file, link, about and recent-file commands unless another module
 * registered them first. Construction loads the preferences, settings, background picture and
 * recent list; startUp then runs in this order: languages, command line, menu texts, default
 * application and first refresh. The open application, the shell state and the command registry
 * are shared through ShellContext, and every change ends in mainMenuRefresh, which rebuilds the
 * menu model and status texts and is also called on each canvas paint.
 */
#include "shell/ui/MainWindow.h"

#include "base/ApplicationPath.h"
#include "base/BoundedFile.h"
#include "base/Errors.h"
#include "base/LanguageFiles.h"
#include "base/ProgramPaths.h"
#include "base/ProgramPreferences.h"
#include "base/Prompter.h"
#include "base/ReadLimits.h"
#include "base/SettingsRecord.h"
#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "base/VersionInfo.h"
#include "base/ui/PasswordDialog.h"
#include "base/ui/WindowPlacement.h"
#include "shell/ApplicationOverview.h"
#include "shell/ApplicationSession.h"
#include "shell/CommandLine.h"
#include "shell/DialogFilter.h"
#include "shell/MainCommands.h"
#include "shell/ShellContext.h"
#include "shell/ShellState.h"
#include "shell/TitleText.h"
#include "shell/ui/AboutDialog.h"
#include "shell/ui/MainMenuActions.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyle>
#include <QVBoxLayout>

using namespace tillwise::base;

namespace tillwise::shell {

namespace {
QString uiTextOf(int id)
{
    return uiText(id);
}

// Builds the recent-file item name from a zero-based index as two zero-padded digits, so index 0
// gives "hist01" and index 9 gives "hist10".
QString histName(int index)
{
    return QStringLiteral("hist%1").arg(index + 1, 2, 10, QLatin1Char('0'));
}
} // namespace

/// The client area of the main window: paints the background picture and refreshes
/// the menus on every paint.
class MainCanvas final : public QWidget {
public:
    explicit MainCanvas(MainWindow* form)
        : QWidget(form)
        , m_form(form)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Painting is delegated to the window, which also refreshes the menus from there.
        m_form->canvasPainted(painter, rect());
    }

private:
    MainWindow* m_form;
};

MainWindow::MainWindow(ShellContext& shell, QWidget* parent)
    : QMainWindow(parent)
    , m_shell(shell)
{
    setObjectName(QStringLiteral("TMainForm_0"));
    AppContext& app = m_shell.appContext();
    // Preferences are read first, because the WAN port and the rest of construction take values
    // from them.
    app.preferences() = ProgramPreferences::read();
    app.wanPort().takeFrom(app.preferences());

    m_canvas = new MainCanvas(this);
    m_canvas->setObjectName(QStringLiteral("MainCanvas"));
    setCentralWidget(m_canvas);
    // Built before registerCommands; the actions look commands up by name when they are triggered,
    // so the order of registration does not matter for wiring.
    m_menuActions = std::make_unique<MainMenuActions>(menuBar(), this, m_shell.commands());
    buildPanels();
    buildStatusBar();
    registerCommands();

    WindowPlacement::restore(
        m_shell.appContext().windowPositions(), this, WindowId, QSize(MinimumWidth, MinimumHeight));
    fitMenus();
    m_crPanel->hide();

    // FormCreate
    setAcceptDrops(true);
    const QString icon = ProgramPaths::withExtension(QStringLiteral(".ICO"));
    if (QFileInfo::exists(icon))
        QApplication::setWindowIcon(QIcon(icon));
    const QString picture = ProgramPaths::withExtension(QStringLiteral(".BMP"));
    // The background is read with the picture size limit; a missing or oversized file leaves
    // m_background null, and painting then skips it.
    if (const Result<QByteArray> bytes = BoundedFile::readAll(picture, ReadLimits::Picture))
        m_background.loadFromData(*bytes);
    showIfFailed(m_shell.appContext().prompter(), m_shell.appContext().settings().load(QString()));
    m_recent.load(ProgramPaths::withExtension(QStringLiteral(".HST")));
    // Service mode and the configuration result start cleared here; the command line may switch
    // service mode on in startUp.
    m_shell.state().serviceMode = false;
    m_shell.state().configurationResult = false;
}

MainWindow::~MainWindow()
{
    // FormDestroy: the recent list is written anew.
    m_recent.save(ProgramPaths::withExtension(QStringLiteral(".HST")));
    // Commands that another module has replaced in the meantime stay registered.
    m_shell.commands().removeOwnedBy(this);
}

void MainWindow::buildPanels()
{
    m_crPanel = new QFrame(m_canvas);
    m_crPanel->setObjectName(QStringLiteral("PanelCRInfo"));
    m_crPanel->setFrameShape(QFrame::StyledPanel);
    m_crPanel->resize(210, 64);
    const std::pair<const char*, const char*> crLabels[] = {
        { "Label_Firmware", "CR-Firmware-Version:" },
        { "Label_FirmwareInfo", "" },
        { "Label_Serial", "CR Serial Number:" },
        { "Label_SerialInfo", "" },
        { "Label_Update", "Update available" },
    };
    int y = 2;
    // Captions go at x 4, 116 wide, and values at x 120, 86 wide. y advances only after a value or
    // the update label, so each caption shares its row with its value: rows at y 2, 22 and 42.
    for (int i = 0; i < 5; ++i) {
        auto* label = new QLabel(QString::fromLatin1(crLabels[i].second), m_crPanel);
        label->setObjectName(QString::fromLatin1(crLabels[i].first));
        const bool info = i == 1 || i == 3;
        label->setGeometry(info ? 120 : 4, y, info ? 86 : 116, 18);
        if (i != 0 && i != 2)
            y += 20;
    }
    // The update line: the warning picture, then the label (its left edge stays put).
    auto* warning = new QLabel(m_crPanel);
    warning->setObjectName(QStringLiteral("Image_UpdateWarning"));
    warning->setGeometry(8, 6, 18, 18);
    warning->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(16, 16));
    // The update label moves beside the warning picture; CrInfoPanel later keeps this left edge
    // when it lays the line out.
    if (QLabel* update = m_crPanel->findChild<QLabel*>(QStringLiteral("Label_Update")))
        update->move(30, 8);

    // The overview of the open application, top left; the panels below keep their places.
    m_overview = new QLabel(m_canvas);
    m_overview->setObjectName(QStringLiteral("L_overview"));
    m_overview->setTextFormat(Qt::PlainText);
    m_overview->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_overview->hide();
    auto* canvasLayout = new QVBoxLayout(m_canvas);
    canvasLayout->addWidget(m_overview, 0, Qt::AlignLeft | Qt::AlignTop);
    canvasLayout->addStretch();

    m_languagePanel = new QWidget(m_canvas);
    m_languagePanel->setObjectName(QStringLiteral("PanelSelectLanguage"));
    auto* layout = new QHBoxLayout(m_languagePanel);
    layout->setContentsMargins(2, 2, 2, 2);
    m_protocolLabel = new QLabel(QStringLiteral("Korva - Protocol"), m_languagePanel);
    m_protocolLabel->setObjectName(QStringLiteral("LabelProtocol"));
    m_languageCombo = new QComboBox(m_languagePanel);
    m_languageCombo->setObjectName(QStringLiteral("ComboBox_selectLanguage"));
    // These names are only initial entries; languagesFound replaces them with the names of the
    // language files found.
    m_languageCombo->addItems({ QStringLiteral("english"), QStringLiteral("deutsch"),
        QStringLiteral("espanol"), QStringLiteral("türkçe"), QStringLiteral("nederlands") });
    m_translateButton = new QPushButton(QStringLiteral("Translate"), m_languagePanel);
    m_translateButton->setObjectName(QStringLiteral("BitBtn_Translate"));
    layout->addWidget(m_protocolLabel);
    layout->addWidget(m_languageCombo);
    layout->addWidget(m_translateButton);
    m_languagePanel->adjustSize();
    m_languagePanel->hide();
    m_protocolLabel->hide();
    m_translateButton->hide();
    connect(m_languageCombo, &QComboBox::textActivated, this, &MainWindow::selectLanguage);
    connect(m_translateButton, &QPushButton::clicked, this,
        [this] { m_shell.commands().run(QStringLiteral("BitBtn_Translate")); });
    // Both the combo and the translate button would otherwise take F1 for themselves; eventFilter
    // redirects it to the help contents.
    m_languageCombo->installEventFilter(this);
    LanguageFiles& languages = m_shell.appContext().languages();
    connect(&languages, &LanguageFiles::languagesFound, this, &MainWindow::languagesFound);
    connect(&languages, &LanguageFiles::textsChanged, this, [this] {
        // When the language texts change, the menu captions are reapplied first, then the menu
        // state and status texts refreshed.
        applyMenuTexts();
        mainMenuRefresh();
    });
    connect(&languages, &LanguageFiles::selectionChanged, this, [this](int index) {
        // Signals are blocked while the combo follows a selection made elsewhere, so the change is
        // not treated as a new user selection.
        const QSignalBlocker blocker(m_languageCombo);
        m_languageCombo->setCurrentIndex(index);
    });
    m_translateButton->installEventFilter(this);
}

void MainWindow::buildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    // Panel 0 shows the program size, panel 1 the application and panel 2 the version; fitPanels
    // sets their minimum widths from their texts.
    for (int i = 0; i < 3; ++i) {
        m_panels[i] = new QLabel(bar);
        m_panels[i]->setObjectName(QStringLiteral("StatusBar1_Panel%1").arg(i));
        m_panels[i]->setFrameShape(QFrame::Panel);
        m_panels[i]->setFrameShadow(QFrame::Sunken);
    }
    // The middle panel takes what the others leave (fitPanels sets their widths).
    m_panels[2]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_panels[2]->setLayoutDirection(Qt::RightToLeft);
    m_panels[2]->setText(QStringLiteral("*Version*"));
    fitPanels();
    bar->addWidget(m_panels[0]);
    bar->addWidget(m_panels[1], 1);
    bar->addPermanentWidget(m_panels[2]);
}

void MainWindow::registerCommands()
{
    MainCommands& commands = m_shell.commands();
    // Registers a handler only when no handler of that name exists yet, with this window as owner
    // so the destructor can remove it.
    auto own = [&](const QString& name, MainCommands::Handler handler) {
        if (commands.has(name))
            return; // a command wired by its own module wins
        commands.set(name, std::move(handler), this);
    };
    own(QStringLiteral("M_loaddisk_5"), [this] { loadFromDisk(); });
    own(QStringLiteral("M_close_18"), [this] { closeApplication(); });
    own(QStringLiteral("M_exit_8"), [this] { close(); });
    own(QStringLiteral("M_about_17"), [this] {
        AboutDialog about(m_shell.appContext(), this);
        about.exec();
    });
    own(QStringLiteral("M_LAN"), [this] { toggleLink(true); });
    own(QStringLiteral("M_WAN"), [this] { toggleLink(false); });
    // One handler per recent-file menu slot; openRecent ignores slots beyond the list's current
    // size.
    for (int i = 0; i < RecentApplications::MenuItems; ++i)
        own(histName(i), [this, i] { openRecent(i); });
}

std::optional<QString> MainWindow::askEntry(const QString& caption)
{
    // When m_ask is set it replaces the password dialog for every entry prompt.
    if (m_ask)
        return m_ask(caption);
    return PasswordDialog::ask(m_shell.appContext().windowPositions(), caption, this);
}

bool MainWindow::passwordCheck(int mode)
{
    // Mode 1 checks the password after loading; any other value asks for the number. Returns what
    // showIfFailed reports for the check's status.
    return showIfFailed(m_shell.appContext().prompter(),
        PasswordCheck::run(m_shell.state(),
            mode == 1 ? PasswordCheck::Mode::AfterLoading : PasswordCheck::Mode::EnterNumber,
            [this](const QString& caption) { return askEntry(caption); }));
}

bool MainWindow::startUp(const QStringList& parameters)
{
    ShellState& shell = m_shell.state();
    const CommandLine::Request request = CommandLine::parse(parameters);
    // The translation editor is started before the languages are loaded. runCommandLine parses the
    // same parameters again and ignores this kind.
    if (request.kind == CommandLine::Kind::TranslationEditor)
        m_shell.commands().run(QStringLiteral("BitBtn_Translate"));

    fillLanguages();
    // If no start-up language can be loaded, start-up stops before the command line, menus and
    // default application.
    if (!startUpLanguage())
        return false;

    runCommandLine(parameters);

    // Menu texts are applied after the command line, so a service mode set there is already in
    // effect when the menu is built.
    applyMenuTexts();
    m_menu.applyServiceMode(shell.serviceMode);
    shell.dialConnected = false;

    loadDefaultApplication();
    // The version panel holds the localized "Version" caption, a space and the file version, and
    // is widened to fit by fitPanels.
    m_panels[2]->setText(
        uiCaption(TextId::Version) + QLatin1Char(' ') + VersionInfo::fileVersion());
    fitPanels();
    mainMenuRefresh();
    m_canvas->update();
    return true;
}

void MainWindow::runCommandLine(const QStringList& parameters)
{
    ShellState& shell = m_shell.state();
    const CommandLine::Request request = CommandLine::parse(parameters);
    switch (request.kind) {
    case CommandLine::Kind::None:
    case CommandLine::Kind::TranslationEditor:
        break;
    case CommandLine::Kind::ServiceMode:
        shell.serviceMode = true;
        break;
    case CommandLine::Kind::FiscalVersionService:
        // The service variant switches service mode on, then falls through to the plain fiscal
        // version change.
        shell.serviceMode = true;
        [[fallthrough]];
    case CommandLine::Kind::FiscalVersion:
        m_shell.appContext().settings().setFiscalModuleVersion(request.fiscalVersion);
        showIfFailed(
            m_shell.appContext().prompter(), m_shell.appContext().settings().save(QString()));
        m_shell.appContext().prompter().message(uiCaption(TextId::ProgramTitle),
            QStringLiteral("FM Version Changed to: ") + request.digits);
        break;
    case CommandLine::Kind::OpenFile:
        // A path that is not a regular file is not loaded, but applicationChanged is still
        // emitted.
        if (QFileInfo(request.path).isFile())
            showIfFailed(m_shell.appContext().prompter(),
                m_shell.session().load(
                    request.path, [this](const QString& c) { return askEntry(c); }));
        Q_EMIT applicationChanged();
        break;
    }
}

void MainWindow::loadDefaultApplication()
{
    const ProgramPreferences& preferences = m_shell.appContext().preferences();
    const bool containerOpen
        = m_shell.session().hooks().containerOpen && m_shell.session().hooks().containerOpen();
    // The default application is not loaded when default loading is off, when a container is
    // already open, or when the file no longer exists.
    if (!preferences.defaultLoading || containerOpen
        || !QFileInfo(preferences.defaultApplication).isFile())
        return;
    showIfFailed(m_shell.appContext().prompter(),
        m_shell.session().load(
            preferences.defaultApplication, [this](const QString& c) { return askEntry(c); }));
    Q_EMIT applicationChanged();
}

void MainWindow::applyMenuTexts()
{
    ShellState& shell = m_shell.state();
    // The program title text also carries the protocol variant and the protocol label shown on the
    // language panel.
    const TitleText title = TitleText::fromText(uiText(TextId::ProgramTitle));
    shell.protocolVariant = title.protocolVariant;
    m_protocolLabel->setText(title.protocolLabel);
    setWindowTitle(title.title);
    m_menu.applyTexts(uiTextOf);
    m_menu.applyServiceMode(shell.serviceMode);
    syncMenus();
}

void MainWindow::mainMenuRefresh()
{
    // Guards against re-entry, for example when a paint triggered during the refresh calls
    // canvasPainted again.
    if (m_refreshing)
        return;
    m_refreshing = true;
    ShellState& shell = m_shell.state();
    MainMenuModel::RefreshInput input;
    input.applicationOpen = shell.applicationOpen();
    input.shownName = shell.shownName();
    input.config = MenuConfigView(m_shell.state().configuration());
    input.lan = m_shell.appContext().settings().hasFlag(SettingsRecord::Lan);
    input.wan = m_shell.appContext().settings().hasFlag(SettingsRecord::Wan);
    input.defaultLoading = m_shell.appContext().preferences().defaultLoading;
    // The model computes the menu states and status texts from a snapshot of the shell state, the
    // LAN and WAN flags and the recent list.
    const MainMenuModel::StatusTexts status = m_menu.refresh(input, uiTextOf, m_recent);
    m_panels[0]->setText(status.programSize);
    m_panels[1]->setText(status.application);
    fitPanels();
    syncMenus();
    fitMenus();
    showOverview();
    m_refreshing = false;
}

void MainWindow::fitPanels()
{
    // The form's panel widths are the least; a longer text widens its panel.
    constexpr int FormWidths[] = { 200, 100, 120 };
    for (int i = 0; i < 3; ++i) {
        // For example, a program-size text needing 230 pixels raises panel 0's minimum from 200 to
        // 230, while a short text keeps the form width of 200.
        const int width = qMax(FormWidths[i], m_panels[i]->sizeHint().width());
        // Widths are set only when they change, which avoids needless relayouts, since this runs
        // on every refresh.
        if (m_panels[i]->minimumWidth() != width)
            m_panels[i]->setMinimumWidth(width);
    }
    // The window's least width counts the status bar's set minimum, not its layout's.
    QStatusBar* bar = statusBar();
    const int least = bar->minimumSizeHint().width();
    if (bar->minimumWidth() != least)
        bar->setMinimumWidth(least);
}

void MainWindow::fitMenus()
{
    // Wide enough for the whole menu bar on one line (its texts come from the language):
    // the bar's least width becomes part of the window's.
    const int menus = menuBar()->sizeHint().width();
    if (menuBar()->minimumWidth() != menus)
        menuBar()->setMinimumWidth(menus);
}

void MainWindow::showOverview()
{
    ShellState& shell = m_shell.state();
    if (!shell.applicationOpen()) {
        m_overview->hide();
        return;
    }
    // The header lines one per line, the register files three to a line.
    const QStringList lines
        = ApplicationOverview::lines(shell.configuration(), m_shell.store().path());
    constexpr int HeaderLines = 4;
    QStringList shown = lines.mid(0, HeaderLines);
    const QStringList files = lines.mid(HeaderLines, lines.size() - HeaderLines - 1);
    for (qsizetype i = 0; i < files.size(); i += 3)
        shown << files.mid(i, 3).join(QStringLiteral("    "));
    shown << lines.last();
    m_overview->setText(shown.join(QLatin1Char('\n')));
    m_overview->show();
}

void MainWindow::syncMenus()
{
    m_menuActions->show(m_menu);
}

QAction* MainWindow::menuItem(const QString& name) const
{
    return m_menuActions->action(name);
}

QMenu* MainWindow::subMenu(const QString& name) const
{
    return m_menuActions->menu(name);
}

void MainWindow::setMenuItemVisible(const QString& name, bool visible)
{
    // The change goes into the menu model first, so the next refresh or sync keeps it; syncMenus
    // then applies it to the actions.
    m_menu.state(name).visible = visible;
    syncMenus();
}

void MainWindow::setMenuItemEnabled(const QString& name, bool enabled)
{
    m_menu.state(name).enabled = enabled;
    syncMenus();
}

void MainWindow::openApplication(const QString& path)
{
    // A failed open is shown to the user; listeners are still notified and the menus refreshed.
    showIfFailed(m_shell.appContext().prompter(),
        m_shell.session().open(path, [this](const QString& c) { return askEntry(c); }));
    Q_EMIT applicationChanged();
    mainMenuRefresh();
    m_canvas->update();
}

void MainWindow::openRecent(int index)
{
    m_crPanel->hide();
    // Out-of-range indexes, such as a slot whose entry has been removed, do nothing beyond hiding
    // the panel.
    if (index < 0 || index >= m_recent.size())
        return;
    const QString path = m_recent.entry(index);
    m_shell.session().close();
    showIfFailed(m_shell.appContext().prompter(), m_shell.session().loadFiles(path));
    // An entry that did not open is removed from the recent list; the password and other post-load
    // checks run only when it did open.
    if (!m_shell.store().isOpen())
        m_recent.remove(index);
    else
        showIfFailed(m_shell.appContext().prompter(),
            m_shell.session().postLoadChecks([this](const QString& c) { return askEntry(c); }));
    Q_EMIT applicationChanged();
    mainMenuRefresh();
    m_canvas->update();
}

QString MainWindow::saveDialog(
    const QString& title, const QString& filter, int filterIndex, bool programFolder)
{
    QString folder = ProgramPaths::folder();
    // Starts in the program folder unless a user folder is wanted and the recent list has an
    // entry, in which case the folder of the newest entry is used.
    if (!programFolder && !m_recent.isEmpty())
        folder = QFileInfo(m_recent.entry(0)).absolutePath();
    const QString caption = QString(title).remove(QLatin1Char('&'));
    int index = filterIndex;
    QString path;
    if (m_chooseSaveFile) {
        path = m_chooseSaveFile(caption, folder, filter, &index);
    } else {
        const QString qtFilter = DialogFilter::toQt(filter);
        const QStringList entries = qtFilter.split(QStringLiteral(";;"));
        // filterIndex is 1-based. If the chosen entry is not found, indexOf gives -1, so index
        // becomes 0.
        QString selected = entries.value(filterIndex - 1);
        path = QFileDialog::getSaveFileName(
            this, caption, folder, qtFilter, &selected, QFileDialog::DontConfirmOverwrite);
        index = int(entries.indexOf(selected)) + 1;
    }
    if (path.isEmpty())
        return {};
    // The extension of the chosen filter is added before the existence check, so the question
    // concerns the file that will actually be written.
    path = DialogFilter::withExtension(path, DialogFilter::getExtention(filter, index));
    if (QFileInfo::exists(path)
        && !m_shell.appContext().prompter().askYesNo(uiCaption(TextId::FileError),
            uiText(TextId::FileExistsOverwrite), Prompter::Answer::No))
        return {};
    return path;
}

QString MainWindow::recentFolder() const
{
    return m_recent.isEmpty() ? QString() : QFileInfo(m_recent.entry(0)).absolutePath();
}

QString MainWindow::dialogStart(const QString& proposed) const
{
    const QString folder = recentFolder();
    if (folder.isEmpty() || QFileInfo(proposed).isAbsolute())
        return proposed;
    // For example, with "/apps" as the recent folder, "x.vap" becomes "/apps/x.vap" and an empty
    // proposal becomes "/apps". Absolute paths, and all proposals when there is no recent folder,
    // are returned unchanged.
    return proposed.isEmpty() ? folder : QDir(folder).filePath(proposed);
}

void MainWindow::loadFromDisk()
{
    m_crPanel->hide();
    const QString initial = recentFolder();
    // Keeps the localized label text before the first '(' and appends the fixed patterns, so
    // "Applications (*.vap)" becomes "Applications (*.vap *.vcc *.VAP *.VCC)".
    QString label = uiText(TextId::ApplicationFileFilter).section(QLatin1Char('('), 0, 0).trimmed();
    const QString filter = label + QStringLiteral(" (*.vap *.vcc *.VAP *.VCC)");
    const QString title = uiCaption(TextId::OpenApplication);
    QString path;
    if (m_chooseFile) {
        path = m_chooseFile(title, initial, filter);
    } else {
        path = QFileDialog::getOpenFileName(this, title, initial, filter);
    }
    // A cancelled dialog, or a path that is not a regular file, opens nothing.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    openApplication(path);
}

void MainWindow::closeApplication()
{
    m_crPanel->hide();
    m_shell.session().close();
    m_shell.state().containerName.clear();
    // The restore-backup item is disabled in the model before the refresh, so the refresh shows it
    // disabled.
    m_menu.state(QStringLiteral("M_restoreBackup_1316")).enabled = false;
    if (m_shell.session().hooks().closeContainer)
        m_shell.session().hooks().closeContainer();
    Q_EMIT applicationChanged();
    mainMenuRefresh();
    m_canvas->update();
}

void MainWindow::toggleLink(bool lan)
{
    SettingsRecord& settings = m_shell.appContext().settings();
    // LAN and WAN are exclusive: toggling one switches the other off. For example, with WAN on,
    // choosing LAN turns WAN off and LAN on, and choosing LAN again turns LAN off.
    if (lan) {
        settings.setFlag(SettingsRecord::Wan, false);
        settings.setFlag(SettingsRecord::Lan, !settings.hasFlag(SettingsRecord::Lan));
    } else {
        settings.setFlag(SettingsRecord::Lan, false);
        settings.setFlag(SettingsRecord::Wan, !settings.hasFlag(SettingsRecord::Wan));
    }
    // The flags are saved with the open application's path, and the menus refreshed to show the
    // new state.
    showIfFailed(m_shell.appContext().prompter(), settings.save(m_shell.store().path()));
    mainMenuRefresh();
    m_canvas->update();
}

void MainWindow::dropFiles(const QStringList& paths)
{
    if (paths.isEmpty())
        return;
    // Only the first dropped path is used, cut to 260 characters; its extension is compared in
    // upper case, so "a.vap" and "A.VAP" both open.
    const QString name = paths.first().left(260);
    const QString extension = QFileInfo(name).suffix().toUpper();
    if (extension == QLatin1String("VAP") || extension == QLatin1String("VCC"))
        openApplication(name);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    // Any drag carrying URLs is accepted here; non-local files and other extensions are filtered
    // out on drop.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    event->acceptProposedAction();
    dropFiles(paths);
}

void MainWindow::canvasPainted(QPainter& painter, const QRect& area)
{
    // Every paint refreshes the menu model and status texts, so state changed elsewhere shows as
    // soon as the window repaints.
    mainMenuRefresh();
    if (!m_background.isNull()) {
        painter.fillRect(area, palette().window());
        // Centres the picture, 40 pixels above centre: an 800×600 area with a 400×300 picture
        // gives x 200 and y 110.
        const int x = (area.width() - m_background.width()) / 2;
        const int y = (area.height() - m_background.height()) / 2 - 40;
        painter.drawPixmap(x, y, m_background);
    }
    if (m_firstPaintPending) {
        m_firstPaintPending = false;
        if (!m_shell.appContext().preferences().whatsNewSuppressed
            && m_shell.commands().has(QStringLiteral("Whatsnew1")))
            QMetaObject::invokeMethod(
                this, [this] { m_shell.commands().run(QStringLiteral("Whatsnew1")); },
                Qt::QueuedConnection);
    }
}

void MainWindow::layoutPanels()
{
    if (m_crPanel->isVisible())
        m_crPanel->move(width() - m_crPanel->width() - 10, height() - m_crPanel->height() - 80);
    if (m_languagePanel->isVisible())
        m_languagePanel->move(3, height() - m_languagePanel->height() - 80);
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    layoutPanels();
    m_canvas->update();
}

void MainWindow::keyPressEvent(QKeyEvent* event)
{
    // F1 opens the help contents through the command registry instead of reaching the base class.
    if (event->key() == Qt::Key_F1) {
        m_shell.commands().run(QStringLiteral("M_contents_15"));
        return;
    }
    QMainWindow::keyPressEvent(event);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // F1 pressed in a watched child is handled here and consumed, so the child never sees it.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
        m_shell.commands().run(QStringLiteral("M_contents_15"));
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // The shutdown steps run only on the first close event; later ones are accepted without
    // repeating them.
    if (!m_closed) {
        m_closed = true;
        WindowPlacement::store(m_shell.appContext().windowPositions(), this, WindowId);
        m_shell.session().close();
        ShellState& shell = m_shell.state();
        // An open dial-up connection is hung up through its command before the container is closed
        // and preferences are written.
        if (shell.dialConnected)
            m_shell.commands().run(QStringLiteral("M_hangup_577"));
        if (m_shell.session().hooks().closeContainer)
            m_shell.session().hooks().closeContainer();
        m_shell.appContext().preferences().write();
        // Removes the support attachment left by a register read, as recorded by sendMail.
        if (!m_supportAttachment.isEmpty())
            QFile::remove(m_supportAttachment);
    }
    event->accept();
}

void MainWindow::fillLanguages()
{
    LanguageFiles& languages = m_shell.appContext().languages();
    languages.findLanguages();
    // Called directly so the panel reflects the list just found.
    languagesFound();
}

void MainWindow::languagesFound()
{
    const LanguageFiles& languages = m_shell.appContext().languages();
    m_languagePanel->hide();
    m_translateButton->hide();
    m_protocolLabel->hide();
    // Without a language list the panel, translate button and protocol label stay hidden.
    if (!languages.hasList())
        return;
    {
        const QSignalBlocker blocker(m_languageCombo);
        m_languageCombo->clear();
        m_languageCombo->addItems(languages.names());
    }
    // The protocol label follows the translate button's visibility.
    m_translateButton->setVisible(languages.translateButtonVisible());
    m_protocolLabel->setVisible(languages.translateButtonVisible());
    m_languagePanel->adjustSize();
    m_languagePanel->show();
    layoutPanels();
}

bool MainWindow::startUpLanguage()
{
    LanguageFiles& languages = m_shell.appContext().languages();
    // A fresh program folder has no language file of its own yet: it gets the table in
    // memory (the built-in one at start-up), as an installation would have put it there.
    if (!QFileInfo::exists(LanguageFiles::ownLanguageFile())) {
        // A failed save is shown but does not stop start-up; loading the start-up language below
        // decides the result.
        const Status saved = languages.save();
        if (!saved.ok())
            showFileError(m_shell.appContext().prompter(), saved.error());
    }
    QList<Error> failures;
    const bool loaded = languages.loadStartupLanguage(&failures);
    // Every failure collected while loading is shown, even when a language was finally loaded.
    for (const Error& failure : failures)
        showError(m_shell.appContext().prompter(), failure);
    return loaded;
}

void MainWindow::selectLanguage(const QString& name)
{
    LanguageFiles& languages = m_shell.appContext().languages();
    const Status selected = languages.selectLanguage(name);
    // Errors of kind Other are not shown to the user.
    if (!selected.ok() && selected.error().kind != ErrorKind::Other)
        showError(m_shell.appContext().prompter(), selected.error());
    const QSignalBlocker blocker(m_languageCombo);
    // The combo is set back to the language actually selected, so a failed choice reverts the
    // combo.
    m_languageCombo->setCurrentIndex(languages.selectedIndex());
}

} // namespace tillwise::shell
