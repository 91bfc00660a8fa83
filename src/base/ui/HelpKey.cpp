/*
 * Connects a window's F1 key and its Help button named B_help_54 to the help viewer, with the
 * topic computed anew each time help is requested.
 */
#include "base/ui/HelpKey.h"

#include "base/AppContext.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>

namespace tillwise::base {

namespace {

// Sees F1 when the focused child leaves it to the window.
class F1Filter final : public QObject {
public:
    F1Filter(QWidget* window, std::function<void()> action)
        : QObject(window)
        , m_action(std::move(action))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only F1 key presses are consumed; every other event passes on to the base filter.
        if (event->type() == QEvent::KeyPress
            && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
            m_action();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_action;
};

} // namespace

void HelpKey::attach(const AppContext& app, QWidget* window, std::function<int()> topic)
{
    // app is captured by reference, so it must outlive the window; topic is copied and evaluated
    // again on each press.
    const auto show = [&app, topic] { app.showHelp(topic()); };
    onF1(window, show);
    if (auto* help = window->findChild<QPushButton*>(QStringLiteral("B_help_54")))
        QObject::connect(help, &QPushButton::clicked, window, show);
}

void HelpKey::onF1(QWidget* window, std::function<void()> action)
{
    // The filter is a child of the window and is deleted with it; a second onF1 installs a second
    // filter that runs first and consumes F1, so only the later action runs.
    window->installEventFilter(new F1Filter(window, std::move(action)));
}

void HelpKey::attach(const AppContext& app, QWidget* window, int topic)
{
    attach(app, window, [topic] { return topic; });
}

} // namespace tillwise::base
