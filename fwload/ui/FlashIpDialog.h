#pragma once

#include "FwUpdater.h"

#include <QDialog>

#include <array>

class QLineEdit;

namespace fwload {

/// fwload32's reduced IP configuration dialog: the register's IP address, subnet mask
/// and gateway with OK and Cancel.
class FlashIpDialog final : public QDialog {
    Q_OBJECT
public:
    explicit FlashIpDialog(QWidget* parent = nullptr);

    void setAddress(const FwUpdater::NetworkAddress& address);
    FwUpdater::NetworkAddress address() const;

private:
    std::array<QLineEdit*, 4> m_ip {};
    std::array<QLineEdit*, 4> m_subnet {};
    std::array<QLineEdit*, 4> m_gateway {};
};

} // namespace fwload
