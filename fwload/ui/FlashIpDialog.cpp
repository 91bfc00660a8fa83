/*
 * Builds a dialog of three rows of four octet fields (address, mask, gateway) with OK and Cancel,
 * and converts between those fields and a NetworkAddress. setAddress fills the fields from an
 * address; address() reads them back, clamping each to 0–255.
 */
#include "FlashIpDialog.h"

#include "base/ui/DigitField.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace fwload {

namespace {
// Each row gets a label in column 0 and fields in columns 1–4, named with the name plus 1 to 4
// (E_ip1 to E_ip4). Each field takes three digits, has a 0–255 validator and starts at "0".
void addOctets(QGridLayout* grid, int row, const QString& label, const QString& name,
    std::array<QLineEdit*, 4>& edits, QWidget* parent)
{
    grid->addWidget(new QLabel(label, parent), row, 0);
    for (int i = 0; i < 4; ++i) {
        auto* edit = new QLineEdit(parent);
        edit->setObjectName(name + QString::number(i + 1));
        edit->setMaxLength(3);
        tillwise::base::fitDigits(edit, 3);
        edit->setValidator(new QIntValidator(0, 255, edit));
        edit->setText(QStringLiteral("0"));
        grid->addWidget(edit, row, i + 1);
        edits[i] = edit;
    }
}

void fill(const std::array<QLineEdit*, 4>& edits, const std::array<int, 4>& values)
{
    for (int i = 0; i < 4; ++i)
        edits[i]->setText(QString::number(values[i]));
}

// The validator lets intermediate text such as an empty field through; toInt turns that into 0,
// and clamp keeps the result within 0–255.
std::array<int, 4> read(const std::array<QLineEdit*, 4>& edits)
{
    std::array<int, 4> out {};
    for (int i = 0; i < 4; ++i)
        out[i] = std::clamp(edits[i]->text().toInt(), 0, 255);
    return out;
}
} // namespace

FlashIpDialog::FlashIpDialog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TIPConfig_877"));
    setWindowTitle(QStringLiteral("IP Config"));
    resize(311, 176);
    auto* grid = new QGridLayout(this);
    addOctets(grid, 0, QStringLiteral("IP Address"), QStringLiteral("E_ip"), m_ip, this);
    addOctets(grid, 1, QStringLiteral("Subnet Mask"), QStringLiteral("E_mask"), m_subnet, this);
    addOctets(
        grid, 2, QStringLiteral("Default Gateway"), QStringLiteral("E_gateway"), m_gateway, this);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("B_ok_52"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("B_cancel_53"));
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    // The button row spans all five grid columns under the fields.
    grid->addLayout(buttons, 3, 0, 1, 5);
    // OK and Cancel only close the dialog; the caller reads address() after an accepted exec.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void FlashIpDialog::setAddress(const FwUpdater::NetworkAddress& address)
{
    fill(m_ip, address.ip);
    fill(m_subnet, address.subnet);
    fill(m_gateway, address.gateway);
}

FwUpdater::NetworkAddress FlashIpDialog::address() const
{
    return { read(m_ip), read(m_subnet), read(m_gateway) };
}

} // namespace fwload
