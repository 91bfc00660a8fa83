#include "comms/ui/GuiJobHost.h"

#include "comms/JobContext.h"
#include "comms/LinkConnection.h"
#include "comms/LinkSettings.h"
#include "comms/ui/TransferProgressDialog.h"

#include <QPointer>
#include <QThread>

namespace tillwise::comms {

void GuiJobHost::run(JobContext& context, const std::function<void()>& work)
{
    TransferProgressDialog form(m_app, context.kind(), m_parent);
    form.setAbortHandler([&context] {
        if (context.connection().link())
            context.fail(LinkError::UserBreak);
    });
    context.setProgress(&form);
    form.showLines(context.lines());
    if (m_observer)
        m_observer(form);

    QPointer<TransferProgressDialog> window(&form);
    QThread* worker = QThread::create([&work] { work(); });
    worker->setObjectName(QStringLiteral("comms"));
    // The worker's end closes the window on the GUI thread, even when the work ended
    // before the modal loop began (the queued call then waits for it).
    QObject::connect(
        worker, &QThread::finished, &form,
        [window] {
            if (window)
                window->finish();
        },
        Qt::QueuedConnection);
    worker->start();
    if (!form.finished())
        form.exec();
    worker->wait();
    delete worker;
    context.setProgress(nullptr);
}

} // namespace tillwise::comms
