#pragma once

#include <QWidget>

#include <functional>
#include <set>
#include <utility>

namespace tillwise::keyboard {

class KeyboardLayout;

/// The drawn keyboard of the editor: one cell per grid place at the zoom, a current cell
/// and a rectangular selection. Clicks and the context menu are handed to the editor.
class KeyGridView final : public QWidget {
public:
    explicit KeyGridView(KeyboardLayout& layout, QWidget* parent = nullptr);

    void setZoom(int percent);
    int zoom() const { return m_zoom; }
    /// Sizes itself after a type change.
    void relayout();

    QRect cellRect(int row, int column) const;
    /// The cell under a point, false outside the grid.
    bool cellAt(QPoint point, int* row, int* column) const;

    int currentRow() const { return m_row; }
    int currentColumn() const { return m_column; }
    void setCurrent(int row, int column);
    /// Selected cells (row, column); empty when only the current cell counts.
    const std::set<std::pair<int, int>>& selection() const { return m_selection; }
    void selectAll();
    void clearSelection();

    std::function<void(int row, int column)> currentChanged;
    std::function<void(int row, int column, QPoint globalPos)> menuRequested;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    double pixelsPerMillimetre() const;
    void selectRange(int row, int column);

    KeyboardLayout& m_layout;
    int m_zoom = 100;
    int m_row = 0;
    int m_column = 0;
    std::set<std::pair<int, int>> m_selection;
};

} // namespace tillwise::keyboard
