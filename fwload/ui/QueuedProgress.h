#pragma once

#include "FlashProgress.h"

#include <QObject>

namespace fwload {

/// Progress of a flash action running on the worker thread, passed to the window as
/// signals (queued across the threads).
class QueuedProgress final : public QObject, public FlashProgress {
    Q_OBJECT
public:
    void setCommand(const QString& text) override { Q_EMIT command(text); }
    void setStatus(const QString& text) override { Q_EMIT status(text); }
    void setStart(const QString& text) override { Q_EMIT start(text); }
    void setEnd(const QString& text) override { Q_EMIT end(text); }
    void setFileName(const QString& text) override { Q_EMIT fileName(text); }
    void setProgress(int value, int maximum) override { Q_EMIT progress(value, maximum); }

Q_SIGNALS:
    void command(const QString& text);
    void status(const QString& text);
    void start(const QString& text);
    void end(const QString& text);
    void fileName(const QString& text);
    void progress(int value, int maximum);
};

} // namespace fwload
