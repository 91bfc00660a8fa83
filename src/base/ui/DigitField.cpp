#include "base/ui/DigitField.h"

#include <QLineEdit>
#include <QStyle>

namespace tillwise::base {

void fitDigits(QLineEdit* edit, int digits)
{
    // QLineEdit keeps 2 pixels on each side of the text and one for the cursor.
    constexpr int InnerMargins = 2 * 2 + 1;
    const int frame = edit->hasFrame()
        ? 2 * edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit)
        : 0;
    const QMargins text = edit->textMargins();
    const QMargins contents = edit->contentsMargins();
    const int width = edit->fontMetrics().horizontalAdvance(QString(digits, QLatin1Char('0')))
        + InnerMargins + frame + text.left() + text.right() + contents.left() + contents.right();
    edit->setMinimumWidth(width);
}

} // namespace tillwise::base
