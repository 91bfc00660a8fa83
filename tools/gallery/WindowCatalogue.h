#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

namespace tillwise::shell {
class ShellContext;
}

namespace tillwise::gallery {

/// One window of the programming utility or the firmware updater, made with sample data.
struct WindowSample {
    QString name; ///< file name of its picture, without extension
    /// Makes the window in its sample state; some are shown already, the rest are not.
    std::function<std::unique_ptr<QWidget>()> make;
};

/// Every window of both programs (several states of some) over the program state `shell`,
/// for pictures and for the tests that check how they fit their texts. prepareSampleData()
/// must have filled `shell` first.
QList<WindowSample> windowSamples(shell::ShellContext& shell);

/// Fills `shell` with a sample application in `folder` (model, logo and zone settings, IP
/// addresses) and makes its picture file chooser answer with a sample photograph saved there.
void prepareSampleData(shell::ShellContext& shell, const QString& folder);

/// The sample photograph (a gradient with a circle and a bar).
QImage samplePicture();

} // namespace tillwise::gallery
