#pragma once

#include <QString>

namespace fwload {

/// Receives what a flash action reports while it runs: the window's status fields and
/// progress bar. The default does nothing.
class FlashProgress {
public:
    virtual ~FlashProgress() = default;
    virtual void setCommand(const QString& /*text*/) { }
    virtual void setStatus(const QString& /*text*/) { }
    virtual void setStart(const QString& /*text*/) { }
    virtual void setEnd(const QString& /*text*/) { }
    virtual void setFileName(const QString& /*text*/) { }
    virtual void setProgress(int /*value*/, int /*maximum*/) { }

    /// A silent instance.
    static FlashProgress& none();
};

} // namespace fwload
