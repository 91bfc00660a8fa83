/*
 * Collects the source for a support mail: either a configuration file the user picks or a read of
 * the register. The file chooser and the register read come in through Services, so both can be
 * replaced; when no chooser is given, a save dialog for .vcc files is used. accept() closes the
 * dialog only when no register read is wanted or when the readRegister service reports success.
 * That service receives the dialog so it can set the three status lines. Every way the dialog ends
 * passes through done(), which stores the window placement.
 */
#include "extras/ui/SupportMailDialog.h"

#include "base/AppContext.h"
#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "base/ui/WindowPlacement.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace tillwise::base;

namespace tillwise::extras {

namespace {

// A save dialog without the overwrite question lets the user also name a file that does not exist
// yet. A name whose suffix is not vcc in any case gets ".vcc" appended: "backup" becomes
// "backup.vcc", while "a.VCC" stays as it is. Cancelling returns an empty path.
QString chooseContainerFile(QWidget* parent)
{
    QString path = QFileDialog::getSaveFileName(parent, uiCaptionOr(1502, "Load VCC File"),
        QString(), QStringLiteral("Tillwise Configuration (*.vcc)"), nullptr,
        QFileDialog::DontConfirmOverwrite);
    if (!path.isEmpty()
        && QFileInfo(path).suffix().compare(QLatin1String("vcc"), Qt::CaseInsensitive))
        path += QStringLiteral(".vcc");
    return path;
}

} // namespace

SupportMailDialog::SupportMailDialog(base::AppContext& app, Services services, QWidget* parent)
    : QDialog(parent)
    , m_app(app)
    , m_services(std::move(services))
{
    setObjectName(QStringLiteral("TSupportForm"));
    setWindowTitle(uiCaptionOr(1499, "Support Mail"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // A caller that leaves chooseContainer empty gets the file dialog above, so loadContainer can
    // always call it.
    if (!m_services.chooseContainer)
        m_services.chooseContainer = &chooseContainerFile;

    m_fromConfiguration = new QRadioButton(uiCaptionOr(1500, "Tillwise Configuration"), this);
    m_fromConfiguration->setObjectName(QStringLiteral("RB_configuration"));
    m_fromConfiguration->setChecked(true);
    m_fileName = new QLineEdit(this);
    m_fileName->setObjectName(QStringLiteral("Edit_ConfigFileName"));
    m_fileName->setReadOnly(true);
    m_load = new QPushButton(uiCaptionOr(1502, "Load VCC File"), this);
    m_load->setObjectName(QStringLiteral("btn_loadVCCFile"));
    m_fromRegister = new QRadioButton(uiCaptionOr(1509, "Load from Cash Register"), this);
    m_fromRegister->setObjectName(QStringLiteral("RB_loadCR"));

    // The three items of a register read, always all of them: kept hidden.
    const char* const items[] = { "Cash Register Information", "Cash Register Configuration",
        "Cash Register Memory Backup" };
    // Creates the object names CB_item1 to CB_item3 and L_status1 to L_status3. The boxes stay
    // checked and hidden; the status labels are hidden and are filled only by setItemStatus.
    for (int k = 0; k < 3; ++k) {
        auto* box = new QCheckBox(uiCaptionOr(1503 + k, items[k]), this);
        box->setObjectName(QStringLiteral("CB_item%1").arg(k + 1));
        box->setChecked(true);
        box->hide();
        m_status[k] = new QLabel(this);
        m_status[k]->setObjectName(QStringLiteral("L_status%1").arg(k + 1));
        m_status[k]->hide();
    }

    auto* ok = new QPushButton(uiCaptionOr(TextId::Ok, "OK"), this);
    ok->setObjectName(QStringLiteral("B_ok_52"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(uiCaptionOr(TextId::Cancel, "Cancel"), this);
    cancel->setObjectName(QStringLiteral("B_cancel_53"));
    connect(ok, &QPushButton::clicked, this, &SupportMailDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_load, &QPushButton::clicked, this, &SupportMailDialog::loadContainer);
    // The radio buttons share a parent and so exclude each other, which makes toggled on the
    // configuration button fire for either choice and set the file row's state.
    connect(m_fromConfiguration, &QRadioButton::toggled, this, [this] { updateEnabling(); });

    auto* file = new QHBoxLayout;
    file->addSpacing(20);
    file->addWidget(m_fileName, 1);
    file->addWidget(m_load);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* root = new QVBoxLayout(this);
    root->addWidget(m_fromConfiguration);
    root->addLayout(file);
    root->addSpacing(8);
    root->addWidget(m_fromRegister);
    root->addStretch();
    root->addLayout(buttons);

    // The dialog starts with the placeholder text and with the file row enabled, because the
    // configuration choice is checked.
    setConfiguration(QString());
    updateEnabling();
    WindowPlacement::restore(m_app.windowPositions(), this, WindowId, QSize(325, 210));
}

void SupportMailDialog::setConfiguration(const QString& path)
{
    // The chosen file serves both as the configuration and as the mail attachment.
    m_configuration = path;
    m_attachment = path;
    const QString text = path.isEmpty() ? uiCaptionOr(1501, "no Configuration selected") : path;
    m_fileName->setText(text);
    // The whole path shows, up to a width that still fits a small screen.
    const int needed = m_fileName->fontMetrics().horizontalAdvance(text) + 24;
    m_fileName->setMinimumWidth(qMin(needed, 760));
    m_fileName->setCursorPosition(0);
}

void SupportMailDialog::setRegister(const QString& firmware, const QString& serial)
{
    m_firmware = firmware;
    m_serial = serial;
}

bool SupportMailDialog::readsRegister() const
{
    return m_fromRegister->isChecked();
}

void SupportMailDialog::setItemStatus(int item, ItemStatus status)
{
    // Only items 0 to 2 exist; any other index is ignored.
    if (item < 0 || item > 2)
        return;
    // Open and Ok have their own texts; every other status shows as failed.
    const int id = status == ItemStatus::Open ? 1506 : status == ItemStatus::Ok ? 1507 : 1508;
    const char* english = status == ItemStatus::Open ? "Open"
        : status == ItemStatus::Ok                   ? "O.K."
                                                     : "Failed";
    m_status[item]->setText(uiCaptionOr(id, english));
}

QString SupportMailDialog::itemStatusText(int item) const
{
    // Outside 0 to 2 the text is empty.
    return item >= 0 && item <= 2 ? m_status[item]->text() : QString();
}

void SupportMailDialog::updateEnabling()
{
    const bool configuration = m_fromConfiguration->isChecked();
    m_fileName->setEnabled(configuration);
    m_load->setEnabled(configuration);
}

void SupportMailDialog::loadContainer()
{
    // An empty path means the chooser was cancelled, and the previous configuration stays.
    const QString path = m_services.chooseContainer(this);
    if (!path.isEmpty())
        setConfiguration(path);
}

void SupportMailDialog::accept()
{
    // Every status is set back to Open before a register read, so results of an earlier attempt do
    // not remain.
    if (readsRegister()) {
        for (int k = 0; k < 3; ++k)
            setItemStatus(k, ItemStatus::Open);
        // Without a readRegister service, or when it returns false, the dialog stays open for
        // another try.
        if (!m_services.readRegister || !m_services.readRegister(*this))
            return;
    }
    QDialog::accept();
}

void SupportMailDialog::done(int result)
{
    // OK, Cancel and closing the window all end here, so the placement is stored in each case.
    WindowPlacement::store(m_app.windowPositions(), this, WindowId);
    QDialog::done(result);
}

} // namespace tillwise::extras
