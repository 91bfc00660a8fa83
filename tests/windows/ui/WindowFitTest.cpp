// Every window of both programs, opened offscreen with sample data at the default font, at
// one and a half times its size and in German (the longest texts we ship): no text is cut,
// no two controls lie on each other, no mnemonic marker shows as '&', and the window fits a
// 1280 x 800 screen.
#include "TestContext.h"
#include "WindowCatalogue.h"

#include "TestHome.h"
#include "base/LanguageFiles.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSizeGrip>
#include <QStyle>
#include <QTabBar>

#include <gtest/gtest.h>

using namespace tillwise::gallery;

namespace {

constexpr QSize SmallScreen(1280, 800);

struct FitCase {
    QString window;
    double fontScale;
    QString language; ///< a language file the build writes; empty: the built-in texts
};

void PrintTo(const FitCase& fit, std::ostream* out)
{
    *out << fit.window.toStdString() << " at " << fit.fontScale << " x the font size";
    if (!fit.language.isEmpty())
        *out << " in " << fit.language.toStdString();
}

/// A language file of the build tree.
QString builtLanguageFile(const QString& language)
{
    return QString::fromLocal8Bit(qgetenv("TILLWISE_BIN_DIR"))
        + QStringLiteral("/share/tillwise/lang/") + language + QStringLiteral(".wvp");
}

/// A part of a compound control (the line edit of a combo box, a spin box's buttons, the
/// headers and scroll bars of a view): the control itself is checked, not its parts.
bool isInnerPart(const QWidget* widget, const QWidget* window)
{
    for (const QWidget* up = widget->parentWidget(); up && up != window; up = up->parentWidget()) {
        if (qobject_cast<const QAbstractItemView*>(up) || qobject_cast<const QComboBox*>(up)
            || qobject_cast<const QAbstractSpinBox*>(up) || qobject_cast<const QTabBar*>(up))
            return true;
    }
    return qobject_cast<const QScrollBar*>(widget) || qobject_cast<const QSizeGrip*>(widget)
        || widget->objectName().startsWith(QLatin1String("qt_"));
}

QString describe(const QWidget* widget)
{
    QString text;
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        text = label->text();
    else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        text = button->text();
    else if (const auto* edit = qobject_cast<const QLineEdit*>(widget))
        text = edit->text();
    return QStringLiteral("%1 %2 \"%3\"")
        .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName(),
            text.left(40));
}

/// The width a line edit has for its text.
int lineEditRoom(const QLineEdit* edit)
{
    const int frame = edit->hasFrame()
        ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit)
        : 0;
    const QMargins margins = edit->textMargins();
    return edit->contentsRect().width() - 2 * frame - margins.left() - margins.right() - 4;
}

/// The width a control needs for its text: its size hint's, except that a push button's
/// hint is at least the style's smallest button width, which a short text ("...") does not
/// need.
int neededWidth(const QWidget* widget)
{
    const int hint = widget->sizeHint().width();
    const auto* button = qobject_cast<const QPushButton*>(widget);
    if (!button)
        return hint;
    const QStyle* style = button->style();
    int contents = button->fontMetrics().size(Qt::TextShowMnemonic, button->text()).width();
    if (!button->icon().isNull())
        contents += button->iconSize().width() + 4;
    const int frame = 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
    const int margin = style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
    return std::min(hint, contents + frame + margin);
}

/// What is wrong with one visible control, empty when nothing.
QStringList faultsOf(const QWidget* widget)
{
    QStringList faults;
    const int width = widget->width();
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        if (label->wordWrap()) {
            if (label->heightForWidth(width) > label->height())
                faults << QStringLiteral("wrapped text cut: %1 high of %2")
                              .arg(label->height())
                              .arg(label->heightForWidth(width));
        } else if (width < label->sizeHint().width()) {
            faults << QStringLiteral("%1 wide of %2").arg(width).arg(label->sizeHint().width());
        }
        if (!label->buddy() && label->textFormat() != Qt::RichText
            && label->text().contains(QRegularExpression(QStringLiteral("&[^& ]"))))
            faults << QStringLiteral("shows a mnemonic marker");
    } else if (qobject_cast<const QAbstractButton*>(widget)
        || qobject_cast<const QMenuBar*>(widget)) {
        if (width < neededWidth(widget))
            faults << QStringLiteral("%1 wide of %2").arg(width).arg(neededWidth(widget));
    } else if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) {
        const int needed = edit->fontMetrics().horizontalAdvance(edit->text());
        if (lineEditRoom(edit) < needed)
            faults << QStringLiteral("room for %1 of %2 pixels of text")
                          .arg(lineEditRoom(edit))
                          .arg(needed);
    } else if (const auto* header = qobject_cast<const QHeaderView*>(widget)) {
        if (header->orientation() == Qt::Horizontal) {
            for (int section = 0; section < header->count(); ++section) {
                if (header->isSectionHidden(section))
                    continue;
                const int hint = header->sectionSizeHint(section);
                if (header->sectionSize(section) < hint)
                    faults
                        << QStringLiteral("section %1 \"%2\" %3 wide of %4")
                               .arg(section)
                               .arg(header->model()->headerData(section, Qt::Horizontal).toString())
                               .arg(header->sectionSize(section))
                               .arg(hint);
            }
        }
    }
    return faults;
}

QStringList overlapsAmong(const QList<QWidget*>& siblings)
{
    QStringList faults;
    for (int i = 0; i < siblings.size(); ++i) {
        for (int j = i + 1; j < siblings.size(); ++j) {
            if (siblings[i]->geometry().intersects(siblings[j]->geometry()))
                faults << QStringLiteral("%1 overlaps %2")
                              .arg(describe(siblings[i]), describe(siblings[j]));
        }
    }
    return faults;
}

/// Every fault of a shown window at its present size.
QStringList faultsOfWindow(QWidget* window)
{
    QStringList faults;
    QMap<QWidget*, QList<QWidget*>> siblings;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(window) || widget->isWindow() || isInnerPart(widget, window)
            || widget->size().isEmpty())
            continue;
        for (const QString& fault : faultsOf(widget))
            faults << describe(widget) + QStringLiteral(": ") + fault;
        siblings[widget->parentWidget()].append(widget);
    }
    for (const QList<QWidget*>& group : std::as_const(siblings))
        faults << overlapsAmong(group);
    return faults;
}

class WindowFitTest : public ::testing::TestWithParam<FitCase> {
protected:
    void SetUp() override
    {
        m_font = QApplication::font();
        QFont scaled = m_font;
        scaled.setPointSizeF(m_font.pointSizeF() * GetParam().fontScale);
        QApplication::setFont(scaled);
        if (!GetParam().language.isEmpty()) {
            const tillwise::Status loaded
                = testApp().languages().load(builtLanguageFile(GetParam().language));
            ASSERT_TRUE(loaded.ok()) << loaded.error().text.toStdString();
        }
        prepareSampleData(testShell(), m_home.path());
    }
    void TearDown() override { QApplication::setFont(m_font); }

    TestHome m_home;
    QFont m_font;
};

TEST_P(WindowFitTest, ShowsEveryTextAndFitsTheScreen)
{
    for (const WindowSample& sample : windowSamples(testShell())) {
        if (sample.name != GetParam().window)
            continue;
        const std::unique_ptr<QWidget> window = sample.make();
        window->show();
        // Settled: the main window fills its status bar on its first paint and grows then.
        for (int pass = 0; pass < 3; ++pass)
            QApplication::processEvents();
        EXPECT_LE(window->minimumSize().width(), SmallScreen.width());
        EXPECT_LE(window->minimumSize().height(), SmallScreen.height());
        EXPECT_LE(window->minimumSizeHint().width(), SmallScreen.width());
        EXPECT_LE(window->minimumSizeHint().height(), SmallScreen.height());
        EXPECT_EQ(faultsOfWindow(window.get()).join(QLatin1Char('\n')).toStdString(), "")
            << "at " << window->width() << " x " << window->height();

        // Made as small as it allows, it still shows everything.
        window->showNormal();
        window->resize(window->minimumSize());
        QApplication::processEvents();
        EXPECT_EQ(faultsOfWindow(window.get()).join(QLatin1Char('\n')).toStdString(), "")
            << "at its minimum size " << window->width() << " x " << window->height();
        return;
    }
    FAIL() << "no window " << GetParam().window.toStdString();
}

std::vector<FitCase> allCases()
{
    std::vector<FitCase> cases;
    // Only the names are used here; the windows are made in each test's own context.
    TestContext listing;
    for (const WindowSample& sample : windowSamples(listing)) {
        cases.push_back({ sample.name, 1.0, {} });
        cases.push_back({ sample.name, 1.5, {} });
        cases.push_back({ sample.name, 1.0, QStringLiteral("deutsch") });
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, WindowFitTest, ::testing::ValuesIn(allCases()),
    [](const ::testing::TestParamInfo<FitCase>& info) {
        QString name = info.param.window
            + (info.param.fontScale > 1 ? QStringLiteral("_large") : QStringLiteral("_default"));
        if (!info.param.language.isEmpty())
            name += QLatin1Char('_') + info.param.language;
        return name.replace(QLatin1Char('-'), QLatin1Char('_')).toStdString();
    });

} // namespace
