#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

namespace tillwise::gallery {

/// One window of the programming utility or the firmware updater, made with sample data.
struct WindowSample {
    QString name; ///< file name of its picture, without extension
    /// Makes the window in its sample state; some are shown already, the rest are not.
    std::function<std::unique_ptr<QWidget>()> make;
};

/// Every window of both programs (several states of some), for pictures and for the tests
/// that check how they fit their texts. prepareSampleData() must have run in the current
/// application context first.
QList<WindowSample> windowSamples();

/// Fills the current application context with a sample application in `folder` (model,
/// logo and zone settings, IP addresses) and makes the picture file dialog answer with a
/// sample photograph saved there.
void prepareSampleData(const QString& folder);

/// The sample photograph (a gradient with a circle and a bar).
QImage samplePicture();

} // namespace tillwise::gallery
