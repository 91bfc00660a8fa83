#include "base/ui/WindowPlacement.h"

#include "base/WindowPositions.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace tillwise::base {

QList<WindowGeometry::Screen> WindowPlacement::screens()
{
    QList<WindowGeometry::Screen> result;
    QScreen* primary = QGuiApplication::primaryScreen();
    if (primary)
        result.append({ primary->geometry(), primary->availableGeometry() });
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen != primary)
            result.append({ screen->geometry(), screen->availableGeometry() });
    }
    return result;
}

void WindowPlacement::apply(QWidget* window, const WindowGeometry::Placement& placement)
{
    window->resize(placement.rect.size());
    window->move(placement.rect.topLeft());
    Qt::WindowStates states = window->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    if (placement.state == WindowPosition::Maximised)
        states |= Qt::WindowMaximized;
    else if (placement.state == WindowPosition::Minimised)
        states |= Qt::WindowMinimized;
    window->setWindowState(states);
}

void WindowPlacement::restore(QWidget* window, int windowId, QSize defaultSize)
{
    if (!window)
        return;
    window->setMinimumSize(defaultSize);
    WindowPositions& handler = WindowPositions::instance();
    const std::optional<WindowPosition> stored
        = handler.ensureLoaded() ? handler.lookup(windowId) : std::nullopt;
    apply(window, WindowGeometry::place(stored, defaultSize, screens()));
}

void WindowPlacement::store(QWidget* window, int windowId, int extra)
{
    if (!window)
        return;
    WindowPosition position;
    const Qt::WindowStates states = window->windowState();
    position.state = states.testFlag(Qt::WindowMaximized) ? WindowPosition::Maximised
        : states.testFlag(Qt::WindowMinimized)            ? WindowPosition::Minimised
                                                          : WindowPosition::Normal;
    // A maximised or minimised window keeps the rectangle it returns to.
    QRect rect(window->pos(), window->size());
    if (position.state != WindowPosition::Normal && window->normalGeometry().isValid())
        rect = window->normalGeometry();
    position.left = rect.left();
    position.top = rect.top();
    position.width = rect.width();
    position.height = rect.height();
    position.windowId = windowId;
    position.extra = extra;
    position.caption = window->windowTitle();
    WindowPositions::instance().store(position);
}

int WindowPlacement::readExtra(int windowId)
{
    return WindowPositions::instance().readExtra(windowId);
}

} // namespace tillwise::base
