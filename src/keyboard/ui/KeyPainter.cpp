/*
 * Draws one grid cell, choosing by cell kind: grey filler, a screen area in its colours, the power
 * button, or a key. A key shows its picture or its text lines, with colours converted by KeyColors
 * for the type's colour model. Non-touch types use the record's own font and point size. A system
 * code that differs from the key code is printed in the corner. Every path restores the painter
 * state it saved on entry.
 */
#include "keyboard/ui/KeyPainter.h"

#include "base/UiTextTable.h"
#include "common/AnsiText.h"
#include "keyboard/KeyCodes.h"
#include "keyboard/KeyColors.h"
#include "keyboard/KeyboardTypes.h"

#include <QPainter>

using namespace tillwise::base;

namespace tillwise::keyboard::KeyPainter {

namespace {

// Cuts the text into chunks of `width` characters; empty text gives an empty list.
QStringList splitAt(const QString& text, int width)
{
    QStringList lines;
    for (int at = 0; at < text.size(); at += width)
        lines << text.mid(at, width);
    return lines;
}

// Shows as many lines as fit the height (at least one) and centres the block vertically. For
// example, a 40-pixel rectangle with 15-pixel lines shows 2 lines starting 5 pixels down.
void drawLines(QPainter& painter, const QRect& rect, const QStringList& lines)
{
    const QFontMetrics metrics(painter.font());
    const int lineHeight = metrics.height();
    const int fitting = qMax(1, rect.height() / qMax(1, lineHeight));
    const QStringList shown = lines.mid(0, fitting);
    const int top = rect.top() + (rect.height() - lineHeight * int(shown.size())) / 2;
    for (int i = 0; i < shown.size(); ++i) {
        painter.drawText(QRect(rect.left(), top + i * lineHeight, rect.width(), lineHeight),
            Qt::AlignHCenter | Qt::AlignVCenter, shown.at(i));
    }
}

} // namespace

void drawCell(QPainter& painter, const QRect& rect, const KeyboardLayout& layout, int row,
    int column, double pointScale, bool printing)
{
    if (rect.isEmpty())
        return;
    painter.save();
    const auto model = KeyboardTypes::keyboardTypeInfo(layout.type()).colourModel;
    const QColor grey(0xC0, 0xC0, 0xC0);
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    // The base font is 9 points scaled by the zoom, never below 1.
    font.setPointSizeF(qMax(1.0, 9 * pointScale));
    font.setBold(true);
    painter.setFont(font);

    switch (layout.cellKind(row, column)) {
    case KeyboardGrid::CellKind::NotKey:
        painter.fillRect(rect, grey);
        painter.restore();
        return;
    case KeyboardGrid::CellKind::ScreenArea: {
        const int area = KeyboardGrid::screenArea(layout.type(), row, column);
        painter.fillRect(rect, layout.areaBackground(area));
        painter.setPen(layout.areaText(area));
        static const char* const names[] = { "Background", "Transaction", "Regi Info",
            "Entry Field", "Table Field", "Default Menu", "Errors", "Alfa Keyboard" };
        // The area's name comes from UI text 974 + area, or the built-in name if that text is
        // absent; it is cut into 7-character pieces and at most two are shown.
        drawLines(painter, rect.adjusted(2, 2, -2, -2),
            splitAt(uiTextOr(974 + area, names[area]), 7).mid(0, 2));
        painter.restore();
        return;
    }
    case KeyboardGrid::CellKind::Power: {
        painter.fillRect(rect, grey);
        painter.setPen(Qt::black);
        const QString power = uiText(1570);
        QStringList words = power.isEmpty()
            ? QStringList { QStringLiteral("Power"), QStringLiteral("Button") }
            : power.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        drawLines(painter, rect, words.mid(0, 4));
        painter.restore();
        return;
    }
    case KeyboardGrid::CellKind::Key:
        break;
    }

    // A key place without a record is white, framed only when printing.
    if (!layout.hasRecord(row, column)) {
        painter.fillRect(rect, Qt::white);
        if (printing) {
            painter.setPen(Qt::black);
            painter.drawRect(rect.adjusted(0, 0, -1, -1));
        }
        painter.restore();
        return;
    }
    const KeyRecord record = layout.record(row, column);
    if (record.displayKind() == KeyRecord::Picture) {
        const QImage image = layout.picture(row, column);
        if (image.isNull())
            painter.fillRect(rect, QColor(0xC0, 0xC0, 0xC0));
        else
            painter.drawImage(rect, image);
    } else {
        painter.fillRect(rect, KeyColors::displayColour(record.background(), model, true));
        painter.setPen(KeyColors::displayColour(record.textColour(), model, false));
        QStringList lines;
        if (record.displayKind() == KeyRecord::UserText) {
            for (const QByteArray& line : record.lines())
                lines << AnsiText::decode(line);
            // Trailing blank lines are dropped so the remaining lines centre on the key.
            while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
                lines.removeLast();
        } else {
            lines = layout.defaultLines(row, column);
        }
        if (!layout.touch()) {
            QFont own(
                QString::fromLatin1(record.fontName().isEmpty() ? "Arial" : record.fontName()));
            // Here sizeFlags holds points; values outside 1..72 become 10. Types 0, 1 and 8 draw
            // smaller: 12 becomes 11 and others lose 2, so 10 points at 100 % ends as 8 x 0.75 =
            // 6.
            int points = int(record.sizeFlags());
            if (points <= 0 || points > 72)
                points = 10;
            const int type = layout.type();
            if (type == 0 || type == 1 || type == 8)
                points -= points == 12 ? 1 : 2;
            own.setPointSizeF(qMax(1.0, points * pointScale * 0.75));
            own.setBold(record.fontStyle() & KeyRecord::Bold);
            own.setItalic(record.fontStyle() & KeyRecord::Italic);
            own.setUnderline(record.fontStyle() & KeyRecord::Underline);
            own.setStrikeOut(record.fontStyle() & KeyRecord::StrikeOut);
            painter.setFont(own);
        } else if (record.sizeCode() == 3) {
            QFont large = painter.font();
            large.setPointSizeF(qMax(1.0, 14 * pointScale));
            painter.setFont(large);
        }
        drawLines(
            painter, rect.adjusted(2, 2, -2, -2), lines.mid(0, layout.lineLimit(row, column)));
    }
    const quint8 system = layout.systemCode(row, column);
    // The code is drawn only when it is non-zero and differs from the key code, at 8 points bold
    // with alphaBold, otherwise at 6 points.
    if (system != 0 && system != layout.keyCode(row, column)) {
        QFont small(QStringLiteral("Arial"));
        small.setPointSizeF(qMax(1.0, (record.alphaBold() ? 8 : 6) * pointScale));
        small.setBold(record.alphaBold());
        painter.setFont(small);
        painter.setPen(Qt::black);
        painter.drawText(rect.adjusted(2, 2, -3, -2), Qt::AlignRight | Qt::AlignBottom,
            KeyCodes::systemCodeText(system));
    }
    if (printing) {
        painter.setPen(Qt::black);
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
    }
    painter.restore();
}

} // namespace tillwise::keyboard::KeyPainter
