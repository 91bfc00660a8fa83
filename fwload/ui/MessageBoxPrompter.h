#pragma once

#include "base/Prompter.h"

class QWidget;

/// Shows the core's messages and questions as modal message boxes.
class MessageBoxPrompter final : public tillwise::base::Prompter {
public:
    explicit MessageBoxPrompter(QWidget* parent = nullptr) : m_parent(parent) {}
    Answer show(const Request& request) override;

private:
    QWidget* m_parent;
};
