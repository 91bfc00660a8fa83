#pragma once

#include "comms/JobKind.h"
#include "comms/JobProgress.h"

#include <QDialog>

#include <functional>
#include <mutex>

class QLabel;
class QProgressBar;
class QPushButton;

namespace tillwise::base {
class AppContext;
}

namespace tillwise::comms {

/// The progress window of a transfer job: register, what is being transferred, its record
/// total, the running count (or "RETRY n" / "SYNC"), the bar with its percentage and the
/// Abort button. The job's worker reports its lines from its own thread; the window takes
/// the latest ones over on the GUI thread. The user cannot close it; the job's end does.
class TransferProgressDialog final : public QDialog, public JobProgress {
    Q_OBJECT
public:
    static constexpr int WindowId = 14;
    static constexpr int MinimumWidth = 350;
    static constexpr int MinimumHeight = 190;

    TransferProgressDialog(base::AppContext& app, JobKind kind, QWidget* parent = nullptr);
    ~TransferProgressDialog() override;

    /// Called on the GUI thread when Abort is pressed (the host sets error 3 if none is set).
    base::AppContext& m_app;
    void setAbortHandler(std::function<void()> handler) { m_abort = std::move(handler); }

    /// JobProgress: any thread. Only the newest lines are shown; bursts are merged.
    void linesChanged(const JobProgressLines& lines) override;

    /// Shows the lines at once (GUI thread).
    void showLines(const JobProgressLines& lines);
    /// Ends the modal loop with OK: the only way the window closes (GUI thread).
    void finish();
    /// True once the job's end has closed the window.
    bool finished() const { return m_finishing; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void done(int result) override;

private:
    void takePending();

    std::function<void()> m_abort;
    bool m_finishing = false;

    std::mutex m_mutex;
    JobProgressLines m_pending;
    bool m_posted = false;

    QLabel* m_registerLabel = nullptr;
    QLabel* m_register = nullptr;
    QLabel* m_headingLabel = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_records = nullptr;
    QLabel* m_count = nullptr;
    QProgressBar* m_bar = nullptr;
    QLabel* m_percent = nullptr;
    QLabel* m_extra = nullptr;
    QPushButton* m_abortButton = nullptr;
};

} // namespace tillwise::comms
