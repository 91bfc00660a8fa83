#include "base/ui/HelpKey.h"

#include "base/HelpRequest.h"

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

void HelpKey::attach(QWidget* window, std::function<int()> topic)
{
    onF1(window, [topic] { showHelp(topic()); });
    if (auto* help = window->findChild<QPushButton*>(QStringLiteral("B_help_54")))
        QObject::connect(help, &QPushButton::clicked, window, [topic] { showHelp(topic()); });
}

void HelpKey::onF1(QWidget* window, std::function<void()> action)
{
    window->installEventFilter(new F1Filter(window, std::move(action)));
}

void HelpKey::attach(QWidget* window, int topic)
{
    attach(window, [topic] { return topic; });
}

} // namespace tillwise::base
