/*
 * Draws the layout's grid as a widget. Each cell's rectangle comes from its column's millimetre
 * size, the screen's DPI and the zoom, with 2-pixel grid lines between cells. Mouse clicks and
 * arrow keys move the current cell, or with Shift or dragging they span a rectangular selection
 * from it. Painting is left to KeyPainter, while cell moves and menu requests are reported through
 * the two callbacks.
 */
#include "keyboard/ui/KeyGridView.h"

#include "keyboard/KeyboardLayout.h"
#include "keyboard/ui/KeyPainter.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace tillwise::keyboard {

namespace {
constexpr int GridLine = 2;
}

KeyGridView::KeyGridView(KeyboardLayout& layout, QWidget* parent)
    : QWidget(parent)
    , m_layout(layout)
{
    setObjectName(QStringLiteral("KeyGrid"));
    setFocusPolicy(Qt::StrongFocus);
    relayout();
}

double KeyGridView::pixelsPerMillimetre() const
{
    // There are 25.4 millimetres to an inch.
    return logicalDpiX() / 25.4;
}

void KeyGridView::setZoom(int percent)
{
    // Zoom is kept within 40..200 percent; cell sizes depend on it, so the widget is resized.
    m_zoom = qBound(40, percent, 200);
    relayout();
}

void KeyGridView::relayout()
{
    const QSize size = sizeHint();
    setMinimumSize(size);
    resize(size);
    update();
}

// x sums the earlier columns, each rounded down on its own, plus their grid lines. All rows take
// column 0's height. At 96 DPI and 100 %, a 15 mm column is int(15 x 3.78) = 56 pixels wide.
QRect KeyGridView::cellRect(int row, int column) const
{
    const double scale = pixelsPerMillimetre() * m_zoom / 100.0;
    int x = GridLine;
    for (int c = 0; c < column; ++c)
        x += int(KeyboardGrid::cellMillimetres(m_layout.type(), c).width() * scale) + GridLine;
    const QSizeF cell = KeyboardGrid::cellMillimetres(m_layout.type(), column);
    const int height = int(KeyboardGrid::cellMillimetres(m_layout.type(), 0).height() * scale);
    return QRect(x, GridLine + row * (height + GridLine), int(cell.width() * scale), height);
}

QSize KeyGridView::sizeHint() const
{
    // The size hint adds one grid line past the bottom-right cell.
    const QRect last = cellRect(m_layout.rows() - 1, m_layout.columns() - 1);
    return { last.right() + 1 + GridLine, last.bottom() + 1 + GridLine };
}

bool KeyGridView::cellAt(QPoint point, int* row, int* column) const
{
    for (int r = 0; r < m_layout.rows(); ++r) {
        for (int c = 0; c < m_layout.columns(); ++c) {
            // Each cell's hit area includes the grid line to its right and below, so clicks on
            // lines still select a cell.
            if (cellRect(r, c).adjusted(0, 0, GridLine, GridLine).contains(point)) {
                *row = r;
                *column = c;
                return true;
            }
        }
    }
    return false;
}

void KeyGridView::setCurrent(int row, int column)
{
    // A place outside the grid changes nothing and fires no callback.
    if (row < 0 || column < 0 || row >= m_layout.rows() || column >= m_layout.columns())
        return;
    m_row = row;
    m_column = column;
    update();
    if (currentChanged)
        currentChanged(row, column);
}

void KeyGridView::selectAll()
{
    m_selection.clear();
    // All 16 x 16 places are selected, whatever the layout's size.
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c)
            m_selection.insert({ r, c });
    update();
}

void KeyGridView::clearSelection()
{
    m_selection.clear();
    update();
}

// The current cell stays fixed as the anchor; a one-cell result is cleared, so an empty selection
// means the current cell alone.
void KeyGridView::selectRange(int row, int column)
{
    m_selection.clear();
    for (int r = qMin(row, m_row); r <= qMax(row, m_row); ++r)
        for (int c = qMin(column, m_column); c <= qMax(column, m_column); ++c)
            m_selection.insert({ r, c });
    if (m_selection.size() < 2)
        m_selection.clear();
    update();
}

void KeyGridView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0x80, 0x80, 0x80));
    const double pointScale = m_zoom / 100.0;
    auto rectOf = [this](int r, int c) { return cellRect(r, c); };
    for (int r = 0; r < m_layout.rows(); ++r) {
        for (int c = 0; c < m_layout.columns(); ++c) {
            // Cells covered by a span get an empty rectangle, which drawCell skips.
            const QRect area = KeyPainter::spanRect(m_layout, r, c, rectOf);
            KeyPainter::drawCell(painter, area, m_layout, r, c, pointScale);
            if (m_selection.count({ r, c })) {
                painter.setPen(QPen(Qt::black, 2));
                painter.drawRect(cellRect(r, c).adjusted(1, 1, -1, -1));
            }
        }
    }
    painter.setPen(QPen(Qt::black, 2, Qt::DotLine));
    // The dotted frame of the current cell is drawn last so it sits above spans and selection
    // frames.
    painter.drawRect(cellRect(m_row, m_column).adjusted(-1, -1, 1, 1));
}

void KeyGridView::mousePressEvent(QMouseEvent* event)
{
    int row = 0;
    int column = 0;
    if (!cellAt(event->position().toPoint(), &row, &column))
        return;
    if (event->button() == Qt::RightButton) {
        // A right-click inside the selection keeps it for the menu; elsewhere, it resets the
        // selection and moves the current cell.
        if (!m_selection.count({ row, column })) {
            m_selection.clear();
            setCurrent(row, column);
        }
        if (menuRequested)
            menuRequested(row, column, event->globalPosition().toPoint());
        return;
    }
    if (event->modifiers() & Qt::ShiftModifier) {
        selectRange(row, column);
        return;
    }
    m_selection.clear();
    setCurrent(row, column);
}

void KeyGridView::mouseMoveEvent(QMouseEvent* event)
{
    int row = 0;
    int column = 0;
    // Dragging with the left button extends the selection from the current cell.
    if ((event->buttons() & Qt::LeftButton) && cellAt(event->position().toPoint(), &row, &column))
        selectRange(row, column);
}

void KeyGridView::keyPressEvent(QKeyEvent* event)
{
    int row = m_row;
    int column = m_column;
    switch (event->key()) {
    case Qt::Key_Left:
        --column;
        break;
    case Qt::Key_Right:
        ++column;
        break;
    case Qt::Key_Up:
        --row;
        break;
    case Qt::Key_Down:
        ++row;
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // Arrow moves off the grid are ignored; with Shift, the selection grows while the current cell
    // stays put.
    if (row < 0 || column < 0 || row >= m_layout.rows() || column >= m_layout.columns())
        return;
    if (event->modifiers() & Qt::ShiftModifier) {
        selectRange(row, column);
        return;
    }
    m_selection.clear();
    setCurrent(row, column);
}

} // namespace tillwise::keyboard
