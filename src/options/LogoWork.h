#pragma once

#include <QImage>
#include <QSize>

namespace tillwise::options {

/// The pictures behind the logo editor: the loaded picture in grey, its threshold and
/// dithered forms, the grey fitted to the working size, and the shown black-and-white
/// logo, with the rules that decide what is recomputed when.
class LogoWork final {
public:
    enum class Conversion { Monochrome, Dithering };

    /// Starts with a blank white logo of the maximum size, or with `storedLogo`.
    LogoWork(QSize maximum, const QImage& storedLogo = QImage());

    /// The window was shown: the working size becomes the maximum again.
    void windowShown();
    /// A new picture (any colours) replaces the source.
    void loadPicture(const QImage& picture);
    /// Threshold 0..255; `applyThreshold` runs when the delay after the last change ends.
    void setThreshold(int threshold) { m_threshold = qBound(0, threshold, 255); }
    void applyThreshold();
    void chooseMonochrome();
    void chooseDithering();
    /// A width or height typed; values are limited to 0..maximum. Returns the limited size.
    QSize setWorkingSize(QSize size);
    /// Dithers again at the working size.
    void recalc();

    QSize maximum() const { return m_maximum; }
    QSize workingSize() const { return m_working; }
    int threshold() const { return m_threshold; }
    Conversion conversion() const { return m_conversion; }
    bool pictureLoaded() const { return !m_sourceGrey.isNull(); }
    bool changed() const { return m_changed; }
    bool recalcEnabled() const { return m_recalcEnabled; }
    /// The shown logo, black and white, 24-bit.
    const QImage& shown() const { return m_shown; }
    /// The shown logo as a 1-bit picture, as it is saved.
    QImage shownMono() const;

private:
    void refitGrey();
    void resizeShown(bool force);

    QSize m_maximum;
    QSize m_working;
    int m_threshold = 125;
    Conversion m_conversion = Conversion::Monochrome;
    QImage m_sourceGrey;
    QImage m_thresholdPicture;
    QImage m_ditheredPicture;
    QImage m_fittedGrey;
    QImage m_shown;
    bool m_windowShown = false;
    bool m_fittedStale = false;
    bool m_thresholdStale = false;
    bool m_reDitherWanted = false;
    bool m_changed = false;
    bool m_recalcEnabled = false;
};

} // namespace tillwise::options
