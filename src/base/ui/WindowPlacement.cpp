#include "base/ui/WindowPlacement.h"

#include "base/WindowPositions.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

namespace tillwise::base {

namespace {

const QString KeeperName = QStringLiteral("MinimumSizeKeeper");

/// The work area of the primary screen, invalid without a screen.
QSize workArea()
{
    const QScreen* primary = QGuiApplication::primaryScreen();
    return primary ? primary->availableGeometry().size() : QSize();
}

/// Keeps a window's minimum size at its form size (as far as the screen has room for it) or
/// at what its layout needs, whichever is larger, also when texts or the font change after
/// it was made: the layout never squeezes a label or a button below its text.
class MinimumKeeper final : public QObject {
public:
    MinimumKeeper(QWidget* window, QSize formSize)
        : QObject(window)
        , m_window(window)
        , m_formSize(formSize)
    {
        setObjectName(KeeperName);
        window->installEventFilter(this);
        apply();
    }

    void apply()
    {
        const QSize room = workArea();
        const QSize form = room.isValid() ? m_formSize.boundedTo(room) : m_formSize;
        const QSize minimum = form.expandedTo(m_window->minimumSizeHint());
        if (minimum != m_window->minimumSize())
            m_window->setMinimumSize(minimum);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window
            && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::FontChange
                || event->type() == QEvent::Show))
            apply();
        return false;
    }

private:
    QPointer<QWidget> m_window;
    QSize m_formSize;
};

} // namespace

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

void WindowPlacement::restore(
    WindowPositions& positions, QWidget* window, int windowId, QSize defaultSize)
{
    if (!window)
        return;
    delete window->findChild<QObject*>(KeeperName, Qt::FindDirectChildrenOnly);
    new MinimumKeeper(window, defaultSize);
    // The window opens with its form size, grown to what its texts need, as far as the
    // screen allows.
    QSize size = defaultSize.expandedTo(window->minimumSize());
    if (workArea().isValid())
        size = size.boundedTo(workArea());
    const std::optional<WindowPosition> stored
        = positions.ensureLoaded() ? positions.lookup(windowId) : std::nullopt;
    apply(window, WindowGeometry::place(stored, size, screens()));
}

void WindowPlacement::store(WindowPositions& positions, QWidget* window, int windowId, int extra)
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
    positions.store(position);
}

} // namespace tillwise::base
