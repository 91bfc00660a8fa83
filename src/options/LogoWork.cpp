/*
 * Keeps the logo editor's pictures in step. A loaded picture is turned grey, then kept in a
 * threshold form, a dithered form and a grey copy fitted to the working size; the shown
 * black-and-white logo is made from these. Stale flags record which derived pictures are out of
 * date, so threshold, conversion and size changes recompute only what they need. Resizing does
 * nothing until windowShown has been called.
 */
#include "options/LogoWork.h"

#include "options/PictureOperations.h"

namespace tillwise::options {

namespace {

QImage blackAndWhite(const QImage& picture)
{
    // Reduced to 1-bit and then widened back to RGB32, so the shown logo holds only black and
    // white yet keeps the display format.
    return PictureOperations::toMono(picture).convertToFormat(QImage::Format_RGB32);
}

QImage fitted(QImage picture, QSize size)
{
    PictureOperations::fitPicture(picture, size, Qt::white);
    return picture;
}

} // namespace

LogoWork::LogoWork(QSize maximum, const QImage& storedLogo)
    : m_maximum(maximum)
    , m_working(maximum)
{
    // With a stored logo there is no grey source, so pictureLoaded stays false. The logo itself
    // serves as the threshold picture that monochrome resizing refits.
    if (storedLogo.isNull()) {
        m_shown = QImage(maximum, QImage::Format_RGB32);
        m_shown.fill(Qt::white);
    } else {
        m_shown = blackAndWhite(storedLogo.convertToFormat(QImage::Format_RGB32));
        m_thresholdPicture = m_shown;
    }
}

void LogoWork::windowShown()
{
    m_windowShown = true;
    m_working = m_maximum;
    m_recalcEnabled = false;
}

void LogoWork::refitGrey()
{
    m_fittedGrey = fitted(m_sourceGrey, m_working);
    m_fittedStale = false;
}

void LogoWork::loadPicture(const QImage& picture)
{
    m_sourceGrey = picture.convertToFormat(QImage::Format_RGB32);
    PictureOperations::toGrey(m_sourceGrey);
    m_thresholdPicture = m_sourceGrey;
    // The threshold and dithered forms are made at the full source size; only the fitted grey
    // follows the working size.
    PictureOperations::applyThreshold(m_thresholdPicture, m_threshold);
    m_ditheredPicture = m_sourceGrey;
    PictureOperations::ditherPicture(m_ditheredPicture);
    refitGrey();
    QImage shown = m_fittedGrey;
    if (m_conversion == Conversion::Dithering)
        PictureOperations::ditherPicture(shown);
    else
        PictureOperations::applyThreshold(shown, m_threshold);
    m_shown = blackAndWhite(shown);
    m_recalcEnabled = false;
    m_changed = true;
}

void LogoWork::applyThreshold()
{
    if (m_fittedStale)
        refitGrey();
    // With no picture loaded the fitted grey is null, so the threshold is applied to the shown
    // logo itself.
    QImage shown = m_fittedGrey.isNull() ? m_shown : m_fittedGrey;
    PictureOperations::applyThreshold(shown, m_threshold);
    m_shown = blackAndWhite(shown);
    // m_thresholdPicture still holds the full-size result of the old threshold; the next
    // monochrome resize rebuilds it from the grey source.
    m_thresholdStale = true;
    m_changed = true;
}

void LogoWork::chooseMonochrome()
{
    m_conversion = Conversion::Monochrome;
    applyThreshold();
}

void LogoWork::chooseDithering()
{
    m_conversion = Conversion::Dithering;
    if (m_fittedStale)
        refitGrey();
    QImage shown = m_fittedGrey;
    PictureOperations::ditherPicture(shown);
    m_shown = blackAndWhite(shown);
    // The next resize then dithers the refitted grey at the new size instead of scaling the
    // full-size dithered picture.
    m_reDitherWanted = true;
    m_changed = true;
}

QSize LogoWork::setWorkingSize(QSize size)
{
    // With a maximum of 576x216, a typed 700 by -5 becomes 576x0.
    m_working = QSize(
        qBound(0, size.width(), m_maximum.width()), qBound(0, size.height(), m_maximum.height()));
    resizeShown(false);
    return m_working;
}

void LogoWork::recalc()
{
    m_reDitherWanted = true;
    resizeShown(true);
    m_recalcEnabled = false;
}

void LogoWork::resizeShown(bool force)
{
    if (!m_windowShown)
        return;
    // Skips the work when the shown logo already has the working size and nothing is stale, unless
    // recalc forces it.
    if (!force && m_shown.size() == m_working && !m_fittedStale)
        return;
    // The working size may have changed, so threshold or dithering must refit the grey before
    // using it.
    m_fittedStale = true;
    if (m_conversion == Conversion::Monochrome) {
        if (m_thresholdStale) {
            m_thresholdPicture = m_sourceGrey;
            PictureOperations::applyThreshold(m_thresholdPicture, m_threshold);
            m_thresholdStale = false;
        }
        m_shown = fitted(m_thresholdPicture, m_working);
    } else if (m_reDitherWanted) {
        refitGrey();
        m_shown = m_fittedGrey;
        PictureOperations::ditherPicture(m_shown);
        m_reDitherWanted = false;
    } else {
        // Scales the full-size dithered picture, so recalc is offered afterwards to dither again
        // at the exact size.
        m_shown = fitted(m_ditheredPicture, m_working);
    }
    m_shown = blackAndWhite(m_shown);
    m_changed = true;
    m_recalcEnabled = m_conversion == Conversion::Dithering;
}

QImage LogoWork::shownMono() const
{
    return PictureOperations::toMono(m_shown);
}

} // namespace tillwise::options
