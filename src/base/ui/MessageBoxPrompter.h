#pragma once

#include "base/Prompter.h"

#include <functional>

class QMessageBox;
class QWidget;

namespace tillwise::base {

/// Shows the core's messages and questions as modal message boxes.
class MessageBoxPrompter final : public Prompter {
public:
    /// `parent` may be null; boxes are then centred on the active window.
    explicit MessageBoxPrompter(QWidget* parent = nullptr)
        : m_parent(parent)
    {
    }

    void setParent(QWidget* parent) { m_parent = parent; }
    Answer show(const Request& request) override;

    /// Builds the box for a request without showing it (tests look at it).
    static QMessageBox* build(const Request& request, QWidget* parent);

private:
    QWidget* m_parent = nullptr;
};

} // namespace tillwise::base
