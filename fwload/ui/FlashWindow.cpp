/*
 * Builds the updater's main window and runs each update action on a worker thread, one at a time.
 * A click or the unattended command line goes through runAction, which copies the window's port,
 * model and machine number into the updater, disables the controls and starts the thread.
 * endAction then runs on the window's thread, reads back what the updater found (model, machine
 * number, network address) and re-enables the buttons for the current model. Settings and history
 * are loaded in the constructor and saved when the window closes. An unattended run chains actions
 * through their completion callbacks and reports an exit status through commandLineDone.
 */
#include "FlashWindow.h"

#include "DialogFileChooser.h"
#include "FlashIpDialog.h"
#include "ModelList.h"
#include "QueuedProgress.h"
#include "base/Errors.h"

#include "base/ProgramPaths.h"
#include "base/ui/DigitField.h"
#include "common/ComPortTable.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

using namespace tillwise;
using namespace tillwise::base;

namespace fwload {

namespace {
const QStringList BaudRates = { QStringLiteral("1200"), QStringLiteral("2400"),
    QStringLiteral("4800"), QStringLiteral("9600"), QStringLiteral("19200"),
    QStringLiteral("38400"), QStringLiteral("57600"), QStringLiteral("115200") };
// Index of "57600" in BaudRates; choosing a model or a serial command line always selects it.
constexpr int Baud57600 = 6;
// Ports above this number are left out of the port list, though a command-line port is added
// anyway.
constexpr int MaxProbedPort = 32;

QPushButton* button(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

// Status fields are read-only; only the progress signals write them.
QLineEdit* field(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setReadOnly(true);
    return edit;
}
} // namespace

FlashWindow::FlashWindow(
    tillwise::base::Prompter& prompter, const QStringList& parameters, QWidget* parent)
    : QWidget(parent)
    , m_prompter(prompter)
    , m_commandLine(FwloadCommandLine::parse(parameters))
    , m_progress(std::make_unique<QueuedProgress>())
    , m_chooser(std::make_unique<DialogFileChooser>(this))
    , m_updater(*m_progress, prompter, m_chooser.get())
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Varenta Update Utility 32bit"));
    QApplication::setApplicationDisplayName(windowTitle());
    buildWindow();

    // The updater reports from the worker thread; Qt queues these signal calls to the window's
    // thread, where the fields live.
    connect(m_progress.get(), &QueuedProgress::command, m_command, &QLineEdit::setText);
    connect(m_progress.get(), &QueuedProgress::status, m_status, &QLineEdit::setText);
    connect(m_progress.get(), &QueuedProgress::start, m_start, &QLineEdit::setText);
    connect(m_progress.get(), &QueuedProgress::end, m_end, &QLineEdit::setText);
    connect(m_progress.get(), &QueuedProgress::fileName, m_fileName, &QLineEdit::setText);
    // A maximum of 0 is raised to 1 and the value is capped to it: (5, 0) shows 1 of 1.
    connect(m_progress.get(), &QueuedProgress::progress, this, [this](int value, int maximum) {
        m_bar->setMaximum(std::max(1, maximum));
        m_bar->setValue(std::min(value, std::max(1, maximum)));
    });

    loadSettings();
    // The default IP dialog is prefilled with the stored address; Cancel returns false and leaves
    // the address unchanged.
    m_ipDialog = [this](FwUpdater::NetworkAddress& address) {
        FlashIpDialog dialog(this);
        dialog.setAddress(address);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        address = dialog.address();
        return true;
    };
}

// Waits for a running action so the thread object is not destroyed while it runs.
FlashWindow::~FlashWindow()
{
    if (m_worker) {
        m_worker->wait();
        delete m_worker;
    }
}

void FlashWindow::buildWindow()
{
    auto* layout = new QVBoxLayout(this);

    auto* top = new QGroupBox(this);
    auto* topGrid = new QGridLayout(top);
    auto* picture = new QLabel(top);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setMinimumSize(48, 48);
    topGrid->addWidget(picture, 0, 0, 3, 1);
    topGrid->addWidget(new QLabel(QStringLiteral("ComPort"), top), 0, 1);
    m_port = new QComboBox(top);
    m_port->setObjectName(QStringLiteral("ComboBoxPort"));
    topGrid->addWidget(m_port, 0, 2);
    topGrid->addWidget(new QLabel(QStringLiteral("BaudRate"), top), 1, 1);
    m_baud = new QComboBox(top);
    m_baud->setObjectName(QStringLiteral("ComboBoxBaud"));
    m_baud->addItems(BaudRates);
    topGrid->addWidget(m_baud, 1, 2);
    topGrid->addWidget(new QLabel(QStringLiteral("Model"), top), 2, 1);
    m_modelBox = new QComboBox(top);
    m_modelBox->setObjectName(QStringLiteral("ComboBoxModel"));
    m_modelBox->addItems(ModelList::names());
    topGrid->addWidget(m_modelBox, 2, 2);
    m_lan = new QCheckBox(QStringLiteral("LAN"), top);
    m_lan->setObjectName(QStringLiteral("CheckLAN"));
    topGrid->addWidget(m_lan, 0, 3);
    topGrid->addWidget(new QLabel(QStringLiteral("IP-Address:"), top), 1, 3);
    auto* ipRow = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        m_ip[i] = new QLineEdit(top);
        m_ip[i]->setObjectName(QStringLiteral("Edit_IP%1").arg(i + 1));
        m_ip[i]->setMaxLength(3);
        tillwise::base::fitDigits(m_ip[i], 3);
        m_ip[i]->setValidator(new QIntValidator(0, 255, m_ip[i]));
        ipRow->addWidget(m_ip[i]);
    }
    topGrid->addLayout(ipRow, 1, 4);
    m_setIp = button(top, "Button_Set_IP", QStringLiteral("Set IP-Addr. in Korva"));
    topGrid->addWidget(m_setIp, 2, 4);
    m_exit = button(top, "Exit_Button", QStringLiteral("Exit"));
    topGrid->addWidget(m_exit, 0, 4);
    layout->addWidget(top);

    auto* actions = new QGroupBox(this);
    auto* actionGrid = new QGridLayout(actions);
    actionGrid->addWidget(new QLabel(QStringLiteral("MaschineNumber:"), actions), 0, 0);
    m_number = new QLineEdit(actions);
    m_number->setObjectName(QStringLiteral("EditCRNum"));
    m_number->setMaxLength(8);
    actionGrid->addWidget(m_number, 0, 1);
    m_prog = button(actions, "WR_Prog_Button", QStringLiteral("Write Program Area"));
    m_font = button(actions, "WR_Font_Button", QStringLiteral("Write FONT Area"));
    m_logo = button(actions, "WR_Logo_Button", QStringLiteral("Write LOGO Area"));
    m_conf = button(actions, "WR_Conf_Button", QStringLiteral("Write CONFIG Area"));
    m_ifMod = button(actions, "WR_IFMod_Button", QStringLiteral("Write IF-Modul Area"));
    m_prnMod = button(actions, "WR_PRNMod_Button", QStringLiteral("Write PRN-Modul Area"));
    m_lumo = button(actions, "Update_Lumo", QStringLiteral("Update Lumo"));
    // The list order sets the grid position: index i goes to row 1 + i/2, column i%2, so m_lumo
    // (index 6) sits alone in row 4.
    m_actionButtons = { m_prog, m_font, m_logo, m_conf, m_ifMod, m_prnMod, m_lumo };
    for (int i = 0; i < m_actionButtons.size(); ++i)
        actionGrid->addWidget(m_actionButtons[i], 1 + i / 2, i % 2);
    layout->addWidget(actions);

    auto* status = new QGroupBox(this);
    auto* statusGrid = new QGridLayout(status);
    // Each entry names the member pointer that the created read-only field is stored into.
    const struct {
        const char* label;
        const char* name;
        QLineEdit** edit;
    } fields[] = { { "Last Command :", "Command", &m_command }, { "Status :", "Status", &m_status },
        { "Start Address :", "Start", &m_start }, { "End Address :", "End", &m_end },
        { "File Name :", "FileName", &m_fileName } };
    int row = 0;
    for (const auto& f : fields) {
        statusGrid->addWidget(new QLabel(QLatin1String(f.label), status), row, 0);
        *f.edit = field(status, f.name);
        statusGrid->addWidget(*f.edit, row++, 1);
    }
    statusGrid->addWidget(new QLabel(QStringLiteral("Progress :"), status), row, 0);
    m_bar = new QProgressBar(status);
    m_bar->setObjectName(QStringLiteral("ProgressBar"));
    statusGrid->addWidget(m_bar, row++, 1);
    m_version = new QLabel(QStringLiteral("Version 4.6"), status);
    m_version->setObjectName(QStringLiteral("L_version"));
    statusGrid->addWidget(m_version, row, 1);
    layout->addWidget(status);

    // The read buttons of older versions do nothing; their panel is removed at start.
    auto* reads = new QGroupBox(this);
    for (const char* name : { "RD_Prog_Button", "RD_Font_Button", "RD_Logo_Button",
             "RD_Config_Button", "RD_IFMod_Button", "RD_Boot_Button", "WR_Boot_Button" })
        button(reads, name, QString());
    // Deleting the box deletes the buttons it parents.
    delete reads;

    // activated fires only on a user's choice, not on the setCurrentIndex calls in this class.
    connect(m_modelBox, &QComboBox::activated, this, [this](int index) { chooseModel(index); });
    connect(m_lan, &QCheckBox::toggled, this, [this] {
        applyConnection();
        applyButtons();
    });
    connect(m_exit, &QPushButton::clicked, this, &QWidget::close);
    connect(m_prog, &QPushButton::clicked, this,
        [this] { runAction([this] { return m_updater.writeProgram(); }); });
    connect(m_font, &QPushButton::clicked, this,
        [this] { runAction([this] { return m_updater.writeFont(); }); });
    connect(m_logo, &QPushButton::clicked, this,
        [this] { runAction([this] { return m_updater.writeLogo(); }); });
    connect(m_conf, &QPushButton::clicked, this,
        [this] { runAction([this] { return m_updater.writeConfig(); }); });
    connect(m_ifMod, &QPushButton::clicked, this,
        [this] { runAction([this] { return m_updater.writeIfModule(); }); });
    connect(m_prnMod, &QPushButton::clicked, this,
        [this] { runAction([this] { return m_updater.writePrinterModule(); }); });
    connect(m_lumo, &QPushButton::clicked, this,
        [this] { runAction([this] { return m_updater.updateLumo(); }); });
    connect(m_setIp, &QPushButton::clicked, this, &FlashWindow::setIpClicked);

    adjustSize();
    // The window size is fixed to the laid-out size, then the window is centered on the primary
    // screen if there is one.
    setFixedSize(sizeHint());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void FlashWindow::loadSettings()
{
    m_settings = FwloadSettings::load(ProgramPaths::withExtension(QStringLiteral(".set")));
    m_lan->setChecked(m_settings.network());
    const ComPortTable table;
    for (int port : table.presentPorts()) {
        if (port <= MaxProbedPort)
            m_port->addItem(ComPortTable::portName(port), port);
    }
    // The settings keep a zero-based port index while each item's data is the port number: stored
    // index 2 selects the port 3 item, or the first item if that port is absent.
    const int saved = m_port->findData(m_settings.portIndex() + 1);
    m_port->setCurrentIndex(saved >= 0 ? saved : 0);
    // An out-of-range stored baud falls back to index 3 ("9600"), and an out-of-range model to
    // code 0.
    m_baud->setCurrentIndex(m_settings.baudIndex() < BaudRates.size() ? m_settings.baudIndex() : 3);
    const int model = m_settings.model() < ModelList::Count ? m_settings.model() : 0;
    m_modelBox->setCurrentIndex(model);
    // Besides the LAN and button states, this also sets the baud box to the 57600 index.
    chooseModel(model);
    m_history.load(ProgramPaths::withExtension(QStringLiteral(".HST")));
    m_updater.setStartFolder(m_history.startFolder());
    m_updater.resetMachineNumber();
    m_number->setText(m_updater.machineNumberText());
    // The number field stays disabled until an action reports it editable; until then runAction
    // passes no typed number.
    m_number->setEnabled(false);
    for (int i = 0; i < 4; ++i)
        m_ip[i]->setText(QString::number(m_settings.ip(i)));
    applyConnection();
}

void FlashWindow::chooseModel(int code)
{
    m_model = code;
    // Internal codes 10 and 11 have no box entry, so the box shows entry 0 while m_model keeps the
    // code.
    m_modelBox->setCurrentIndex(code < ModelList::Count ? code : 0);
    const bool lanAllowed = ModelList::networkAllowed(code);
    if (!lanAllowed)
        m_lan->setChecked(false);
    // Models without a network get LAN cleared; outside interactive use the box stays disabled so
    // the command line's choice holds.
    m_lan->setEnabled(lanAllowed && m_commandLine.interactive());
    m_baud->setCurrentIndex(Baud57600);
    applyConnection();
    applyButtons();
}

void FlashWindow::applyConnection()
{
    const bool network = m_lan->isChecked();
    m_port->setEnabled(!network && !m_busy);
    m_baud->setEnabled(!network && !m_busy);
    for (QLineEdit* edit : m_ip)
        edit->setEnabled(network && !m_busy);
}

// Touch models (6–9) get only m_lumo among the write actions; module writes need serial and model
// 2 or 3 (the printer module only 2); Set IP needs serial.
void FlashWindow::applyButtons()
{
    if (m_busy) {
        setButtonsEnabled(false);
        return;
    }
    const bool serial = !m_lan->isChecked();
    const bool touch = ModelList::isTouch(m_model);
    for (QPushButton* b : { m_prog, m_font, m_logo, m_conf })
        b->setEnabled(!touch);
    m_lumo->setEnabled(touch);
    m_ifMod->setEnabled((m_model == 2 || m_model == 3) && serial);
    m_prnMod->setEnabled(m_model == 2 && serial);
    m_setIp->setEnabled(serial);
    m_exit->setEnabled(true);
}

void FlashWindow::setButtonsEnabled(bool enabled)
{
    for (QPushButton* b : m_actionButtons)
        b->setEnabled(enabled);
    m_setIp->setEnabled(enabled);
    m_exit->setEnabled(enabled);
}

FwUpdater::Connection FlashWindow::connection() const
{
    FwUpdater::Connection c = m_updater.connection();
    c.network = m_lan->isChecked();
    // Starts from the updater's connection so fields not set here keep their values. With no port
    // item the port is 1, and IP text is clamped to 0–255, with empty text reading as 0.
    c.comPort = m_port->currentData().isValid() ? m_port->currentData().toInt() : 1;
    c.baudIndex = m_baud->currentIndex();
    for (int i = 0; i < 4; ++i)
        c.ip[i] = std::clamp(m_ip[i]->text().toInt(), 0, 255);
    return c;
}

// Takes the address from the settings, not from the IP fields.
FwUpdater::NetworkAddress FlashWindow::networkAddress() const
{
    FwUpdater::NetworkAddress a;
    for (int i = 0; i < 4; ++i) {
        a.ip[i] = m_settings.ip(i);
        a.subnet[i] = m_settings.subnet(i);
        a.gateway[i] = m_settings.gateway(i);
    }
    return a;
}

void FlashWindow::runAction(std::function<bool()> job, std::function<void(bool)> after)
{
    // A click while an action runs is ignored; the buttons are disabled anyway.
    if (m_busy)
        return;
    m_busy = true;
    setButtonsEnabled(false);
    applyConnection();
    m_updater.setConnection(connection());
    m_updater.setModel(m_model);
    // An empty string when the field is disabled, so the updater gets no typed number.
    m_updater.setTypedMachineNumber(m_number->isEnabled() ? m_number->text() : QString());
    // The action runs on a thread of its own; its end is handled on the window's thread,
    // after the progress it reported.
    auto ok = std::make_shared<bool>(false);
    // ok is shared, so the thread writes the result and the finished handler reads it after the
    // thread's lambda is gone.
    m_worker = QThread::create([job = std::move(job), ok] { *ok = job(); });
    m_worker->setObjectName(QStringLiteral("fwload"));
    connect(
        m_worker, &QThread::finished, this,
        [this, ok, after = std::move(after)] { endAction(*ok, after); }, Qt::QueuedConnection);
    m_worker->start();
}

// The thread has finished, so wait returns at once; the thread object is deleted here on the
// window's thread.
void FlashWindow::endAction(bool ok, std::function<void(bool)> after)
{
    // The connection that called this goes with the thread; `after` is a copy.
    m_worker->wait();
    delete m_worker;
    m_worker = nullptr;
    // afterAction clears m_busy before after runs, so the next runAction in an unattended chain is
    // not refused.
    afterAction();
    if (after)
        after(ok);
    Q_EMIT actionFinished(ok);
}

void FlashWindow::afterAction()
{
    m_busy = false;
    m_number->setText(m_updater.machineNumberText());
    m_number->setEnabled(m_updater.machineNumberEditable());
    if (!m_updater.lastFile().isEmpty())
        m_history.setLastFile(m_updater.lastFile());
    // The updater may identify another model. Interactive use shows it through chooseModel;
    // command-line use only records it, leaving the model box and LAN box untouched.
    if (m_updater.model() != m_model) {
        if (m_commandLine.interactive())
            chooseModel(m_updater.model());
        else
            m_model = m_updater.model();
    }
    // If the updater switched to a network connection, the LAN box and IP fields follow it;
    // toggling LAN also reruns the enable logic.
    if (m_updater.connection().network && !m_lan->isChecked()) {
        m_lan->setChecked(true);
        for (int i = 0; i < 4; ++i)
            m_ip[i]->setText(QString::number(m_updater.connection().ip[i]));
    }
    applyConnection();
    applyButtons();
}

void FlashWindow::setIpClicked()
{
    // The settings take the new address before the action runs, whatever its result; they reach
    // the file only in saveState on close.
    FwUpdater::NetworkAddress address = networkAddress();
    if (!m_ipDialog || !m_ipDialog(address))
        return;
    for (int i = 0; i < 4; ++i) {
        m_settings.setValue(FwloadSettings::Ip1 + 2 * i, uint16_t(address.ip[i]));
        m_settings.setValue(FwloadSettings::Subnet1 + 2 * i, uint16_t(address.subnet[i]));
        m_settings.setValue(FwloadSettings::Gateway1 + 2 * i, uint16_t(address.gateway[i]));
        m_ip[i]->setText(QString::number(address.ip[i]));
    }
    // address is copied into the job, since the local one ends when this method returns.
    runAction([this, address] { return m_updater.setIpAddress(address); });
}

void FlashWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_activated) {
        m_activated = true;
        // Handled once, after the show finishes and the event loop runs, so a command line sees a
        // visible, fully built window.
        QTimer::singleShot(0, this, &FlashWindow::handleCommandLine);
    }
}

void FlashWindow::handleCommandLine()
{
    if (m_commandLine.beep())
        QApplication::beep();
    if (m_commandLine.endAtStart()) {
        // Exit status is 2 for a bad interface and 0 otherwise, without running any action.
        m_exitStatus = m_commandLine.badInterface() ? 2 : 0;
        Q_EMIT commandLineDone(m_exitStatus);
        return;
    }
    if (m_commandLine.interactive())
        return;
    m_lan->setChecked(m_commandLine.network());
    m_lan->setEnabled(false);
    if (m_commandLine.network()) {
        for (int i = 0; i < 4; ++i)
            m_ip[i]->setText(QString::number(m_commandLine.ip(i)));
    } else {
        // A command-line port missing from the probed list is added so it can be selected.
        if (m_port->findData(m_commandLine.comPort()) < 0)
            m_port->addItem(
                ComPortTable::portName(m_commandLine.comPort()), m_commandLine.comPort());
        m_port->setCurrentIndex(m_port->findData(m_commandLine.comPort()));
        m_baud->setCurrentIndex(Baud57600);
    }
    m_model = m_commandLine.model();
    // Set directly, not through chooseModel, which would clear LAN for a model without network.
    m_modelBox->setCurrentIndex(m_model);
    applyConnection();
    applyButtons();
    if (!m_commandLine.unattended())
        return;
    m_unattendedRun = true;
    m_updater.setUnattendedFile(m_commandLine.file());
    runUnattended(m_commandLine.actions());
}

// The final lambda covers action values outside the switch and reports failure.
std::function<bool()> FlashWindow::jobFor(FwloadCommandLine::Action action)
{
    using A = FwloadCommandLine::Action;
    switch (action) {
    case A::Config:
        return [this] { return m_updater.writeConfig(); };
    case A::Font:
        return [this] { return m_updater.writeFont(); };
    case A::IfModule:
        return [this] { return m_updater.writeIfModule(); };
    case A::Logo:
        return [this] { return m_updater.writeLogo(); };
    case A::Program:
        return [this] { return m_updater.writeProgram(); };
    case A::UpdateLumo:
        return [this] { return m_updater.updateLumo(); };
    }
    return [] { return false; };
}

// Runs actions one after another: each finishing action's callback calls this again with the rest.
// A failure clears m_allOk, but later actions still run; the start-program step runs only if all
// succeeded. Example: if Program fails and Font succeeds, the start is skipped and the status is
// 1.
void FlashWindow::runUnattended(QList<FwloadCommandLine::Action> actions)
{
    if (actions.isEmpty()) {
        const auto end = [this](bool ok) {
            if (!ok)
                m_allOk = false;
            m_exitStatus = m_allOk ? 0 : 1;
            Q_EMIT commandLineDone(m_exitStatus);
        };
        if (m_commandLine.startProgram() && m_allOk)
            runAction([this] { return m_updater.startProgram(); }, end);
        else
            end(true);
        return;
    }
    const FwloadCommandLine::Action next = actions.takeFirst();
    runAction(jobFor(next), [this, actions](bool ok) {
        if (!ok)
            m_allOk = false;
        runUnattended(actions);
    });
}

void FlashWindow::saveState()
{
    m_settings.setValue(
        FwloadSettings::PortIndex, uint16_t(std::clamp(m_port->currentData().toInt() - 1, 0, 15)));
    m_settings.setValue(FwloadSettings::BaudIndex, uint16_t(m_baud->currentIndex()));
    m_settings.setValue(FwloadSettings::Connection, m_lan->isChecked() ? 1 : 0);
    // The box index is stored, so an internal model code is saved as 0.
    m_settings.setValue(FwloadSettings::Model, uint16_t(m_modelBox->currentIndex()));
    for (int i = 0; i < 4; ++i)
        m_settings.setValue(
            FwloadSettings::Ip1 + 2 * i, uint16_t(std::clamp(m_ip[i]->text().toInt(), 0, 255)));
    tillwise::base::showIfFailed(
        m_prompter, m_settings.save(ProgramPaths::withExtension(QStringLiteral(".set"))));
    m_history.save(ProgramPaths::withExtension(QStringLiteral(".HST")));
}

void FlashWindow::closeEvent(QCloseEvent* event)
{
    // Refuses to close while an action runs; the unattended end closes the window from its
    // callback after m_busy is cleared.
    if (m_busy) {
        event->ignore();
        return;
    }
    saveState();
    event->accept();
}

} // namespace fwload
