#pragma once

#include "comms/JobHost.h"

#include <functional>

class QWidget;

namespace tillwise::base {
class AppContext;
}

namespace tillwise::comms {

class TransferProgressDialog;

/// The desktop program's job host: runs the job's work on a worker thread and shows the
/// progress window modally until the work has ended, then closes it. Abort sets the job's
/// error to 3 when none is set. The worker's messages go through the job's prompter, which
/// must then be safe to call from another thread (`GuiThreadPrompter`).
class GuiJobHost final : public JobHost {
public:
    explicit GuiJobHost(base::AppContext& app, QWidget* parent = nullptr)
        : m_app(app)
        , m_parent(parent)
    {
    }

    void run(JobContext& context, const std::function<void()>& work) override;

    /// Called with the progress window once it is built, before the work starts (tests
    /// drive the window from here).
    void setWindowObserver(std::function<void(TransferProgressDialog&)> observer)
    {
        m_observer = std::move(observer);
    }

private:
    base::AppContext& m_app;
    QWidget* m_parent = nullptr;
    std::function<void(TransferProgressDialog&)> m_observer;
};

} // namespace tillwise::comms
