/*
 * Shows the progress of one transfer job and closes only when the job ends. The constructor builds
 * caption/value label pairs, the bar and Abort, and hides what the job kind does not use;
 * showLines() fills them. A worker thread calls linesChanged(), which stores the newest lines
 * under a mutex and queues at most one takePending() onto the GUI thread. finish() is the only
 * path that sets m_finishing, which closeEvent(), reject() and done() check before the window may
 * close.
 */
#include "comms/ui/TransferProgressDialog.h"

#include "base/AppContext.h"
#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "base/ui/WindowPlacement.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <limits>

using namespace tillwise::base;

namespace tillwise::comms {

namespace {
QLabel* label(QWidget* parent, const char* name, const QString& text = QString())
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

QString lineHeading(int id)
{
    return uiCaption(id) + QStringLiteral(" :");
}
} // namespace

TransferProgressDialog::TransferProgressDialog(base::AppContext& app, JobKind kind, QWidget* parent)
    : QDialog(parent)
    , m_app(app)
{
    setObjectName(QStringLiteral("TCommsForm"));
    // No border icons: a title bar without close, minimise or maximise buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    const QString title = JobKinds::title(kind);
    // A job kind without a title of its own falls back to the generic Communication caption.
    setWindowTitle(title.isEmpty() ? uiCaption(TextId::Communication) : title);

    m_registerLabel = label(this, "L_register_435", lineHeading(435));
    m_register = label(this, "L_mcno");
    m_headingLabel = label(this, "L_file_64", lineHeading(64));
    m_name = label(this, "L_fname");
    auto* recordsLabel = label(this, "L_records_65", lineHeading(65));
    m_records = label(this, "L_frecords");
    const int countId = JobKinds::countLabelId(kind);
    // A job kind whose count label id is 0 gets an empty caption on the count row.
    auto* countLabel = label(this, "L_count_199", countId ? lineHeading(countId) : QString());
    m_count = label(this, "L_count");
    auto* progressLabel = label(this, "L_progress_179", lineHeading(179));
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("Bar"));
    m_bar->setTextVisible(false);
    // A 0..1 range keeps the bar out of Qt's busy display, which a 0..0 range would show, before
    // the first lines arrive.
    m_bar->setRange(0, 1);
    m_percent = label(this, "L_Percent", QStringLiteral("0%"));
    m_percent->setMinimumWidth(40);
    m_percent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_extra = label(this, "L_repfile");
    m_abortButton = new QPushButton(uiCaption(TextId::Abort), this);
    m_abortButton->setObjectName(QStringLiteral("B_abort_138"));

    auto* grid = new QGridLayout;
    grid->setColumnStretch(1, 1);
    const std::pair<QLabel*, QLabel*> rows[] = { { m_registerLabel, m_register },
        { m_headingLabel, m_name }, { recordsLabel, m_records }, { countLabel, m_count } };
    int row = 0;
    for (const auto& [caption, value] : rows) {
        grid->addWidget(caption, row, 0, Qt::AlignRight);
        grid->addWidget(value, row, 1);
        ++row;
    }
    auto* barRow = new QHBoxLayout;
    barRow->addWidget(m_bar, 1);
    barRow->addWidget(m_percent);
    grid->addWidget(progressLabel, row, 0, Qt::AlignRight);
    grid->addLayout(barRow, row, 1);
    // The extra line spans both columns below the bar row.
    grid->addWidget(m_extra, row + 1, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_abortButton);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(buttons);

    // These start hidden; showLines() shows them when the lines carry a register number or an
    // extra line.
    m_registerLabel->hide();
    m_register->hide();
    m_extra->hide();
    // A report names its file instead: no records, count or bar.
    if (kind == JobKind::Report) {
        for (QWidget* widget : std::initializer_list<QWidget*> {
                 recordsLabel, m_records, countLabel, m_count, progressLabel, m_bar, m_percent })
            widget->hide();
    }
    // Abort does nothing until setAbortHandler() has given a handler.
    connect(m_abortButton, &QPushButton::clicked, this, [this] {
        if (m_abort)
            m_abort();
    });
    // Filling from empty lines opens the window with the register row hidden, the bar at 0 of 1
    // and a zero record count.
    showLines({});
    WindowPlacement::restore(
        m_app.windowPositions(), this, WindowId, QSize(MinimumWidth, MinimumHeight));
}

TransferProgressDialog::~TransferProgressDialog() = default;

void TransferProgressDialog::linesChanged(const JobProgressLines& lines)
{
    std::lock_guard lock(m_mutex);
    m_pending = lines;
    // A takePending() call is already queued and will read the lines just stored; three calls
    // before the GUI thread runs lead to one update with the third call's lines.
    if (m_posted)
        return;
    m_posted = true;
    QMetaObject::invokeMethod(this, &TransferProgressDialog::takePending, Qt::QueuedConnection);
}

void TransferProgressDialog::takePending()
{
    JobProgressLines lines;
    {
        std::lock_guard lock(m_mutex);
        lines = m_pending;
        // Clearing m_posted under the lock lets the next linesChanged() queue a new call; the
        // widgets are updated after the lock is released.
        m_posted = false;
    }
    showLines(lines);
}

void TransferProgressDialog::showLines(const JobProgressLines& lines)
{
    const bool several = lines.registerNumber != 0;
    m_registerLabel->setVisible(several);
    m_register->setVisible(several);
    m_register->setText(several ? QString::number(lines.registerNumber) : QString());
    // An empty heading keeps the caption already shown.
    if (!lines.heading.isEmpty())
        m_headingLabel->setText(lines.heading);
    m_name->setText(lines.name);
    m_records->setText(QString::number(lines.total));
    // A non-empty countText replaces the number, as for the retry and sync states.
    m_count->setText(lines.countText.isEmpty() ? QString::number(lines.count) : lines.countText);

    // The bar counts in steps the widget can hold; the percentage uses the exact figures.
    constexpr std::int64_t limit = std::numeric_limits<int>::max();
    // For a total of 5,000,000,000 the divisor is 5,000,000,000 / 2,147,483,647 + 1 = 3, giving a
    // maximum of 1,666,666,666 that fits an int; totals up to the int limit use divisor 1.
    const std::int64_t divisor = lines.total > limit ? lines.total / limit + 1 : 1;
    const std::int64_t shown
        = qBound<std::int64_t>(0, lines.count, qMax<std::int64_t>(lines.total, 0));
    // The maximum is at least 1, so a zero or negative total still gives a valid range.
    m_bar->setMaximum(int(qMax<std::int64_t>(lines.total, 1) / divisor));
    m_bar->setValue(int(shown / divisor));
    m_percent->setText(QString::number(lines.percent()) + QLatin1Char('%'));

    m_extra->setVisible(!lines.extraLine.isEmpty());
    m_extra->setText(lines.extraLine);
}

void TransferProgressDialog::finish()
{
    m_finishing = true;
    // Any lines still pending are shown before the window closes.
    takePending();
    done(QDialog::Accepted);
}

void TransferProgressDialog::closeEvent(QCloseEvent* event)
{
    // Close requests from the title bar or the system are ignored until finish() has run.
    if (!m_finishing)
        event->ignore();
}

void TransferProgressDialog::reject()
{
    // Escape does not close the window; only the end of the job does.
    if (m_finishing)
        QDialog::reject();
}

void TransferProgressDialog::done(int result)
{
    // This also stops accept() and any other path into done() before the job's end.
    if (!m_finishing)
        return;
    WindowPlacement::store(m_app.windowPositions(), this, WindowId);
    QDialog::done(result);
}

} // namespace tillwise::comms
