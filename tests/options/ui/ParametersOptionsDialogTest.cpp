// The parameters and options window: what each tab shows, the filter box, the working copy
// across tabs, what OK writes and when, Cancel's question, help topics and printing.
#include "options/ui/ParametersOptionsDialog.h"

#include "ScriptedPrompter.h"
#include "TestContext.h"
#include "TestHome.h"
#include "base/ApplicationPath.h"
#include "base/HelpRequest.h"
#include "options/OptionCatalogue.h"
#include "options/OptionPrintout.h"
#include "store/ApplicationConfig.h"
#include "store/ApplicationStore.h"
#include "store/UpdateFile.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace tillwise::base;
using namespace tillwise::options;
using namespace tillwise::store;

namespace {

// Finds a named descendant widget. When it is missing, this records a non-fatal failure naming it
// and returns null.
template <typename T> T* child(QWidget* parent, const char* name)
{
    T* found = parent->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

/// An open application in a temporary folder, nothing of it written yet.
struct OpenApplication {
    TestHome home;
    ScriptedPrompter prompter;
    QString vap = home.file("SHOP.VAP");
    OpenApplication()
    {
        testStore().config() = ApplicationConfig::defaultRecord();
        testStore().setPath(vap);
    }
    ApplicationConfig& config() { return testStore().config(); }
    // True when either the VAP or its update file exists, so a test can prove nothing was saved.
    bool written() const
    {
        return QFileInfo::exists(vap) || QFileInfo::exists(UpdateFile::pathFor(vap));
    }
    QStringList updates() const
    {
        UpdateFile file(UpdateFile::pathFor(vap));
        file.load();
        return file.entries();
    }
};

// Wraps the dialog opened at a section, with helpers that find its grid, option list and tabs by
// object name.
struct Window {
    explicit Window(int section, ParametersOptionsDialog::Services services = {})
        : dialog(testStore(), section, std::move(services))
    {
    }
    QTableWidget* grid() { return child<QTableWidget>(&dialog, "ParaGrid"); }
    QListWidget* list() { return child<QListWidget>(&dialog, "CLB_options"); }
    QTabBar* tabs() { return child<QTabBar>(&dialog, "TabControl1"); }
    QString tab() { return tabs()->tabText(tabs()->currentIndex()); }
    // Switches to the tab with that caption. If no tab matches, the ASSERT fails the test.
    void selectTab(const QString& caption)
    {
        for (int i = 0; i < tabs()->count(); ++i) {
            if (tabs()->tabText(i) == caption)
                tabs()->setCurrentIndex(i);
        }
        ASSERT_EQ(tab(), caption);
    }
    /// The check list item of option n.
    QListWidgetItem* option(int n)
    {
        const qsizetype index = dialog.placedOptions().indexOf(n);
        return index < 0 ? nullptr : list()->item(int(index));
    }
    /// The value cell of parameter n.
    QTableWidgetItem* value(int n)
    {
        // Placed parameters fill the grid one column pair at a time. Index m goes to row m % rows
        // and value column (m / rows) * 2 + 1. For example, with 128 rows, index 130 lands in row
        // 2, column 3.
        const qsizetype m = dialog.placedParameters().indexOf(n);
        if (m < 0)
            return nullptr;
        const int rows = grid()->rowCount();
        return grid()->item(int(m % rows), int(m / rows) * 2 + 1);
    }
    void click(const char* name)
    {
        QTest::mouseClick(child<QPushButton>(&dialog, name), Qt::LeftButton);
    }

    ParametersOptionsDialog dialog;
};

TEST(ParametersOptionsDialog, EachTabShowsItsTopic)
{
    OpenApplication app;
    struct Case {
        int section;
        const char* tab;
        int columns;
        int rows;
        QList<int> parameters;
        QList<int> options; ///< all of them; empty when `someOptions` is used
        bool optionsButton;
    };
    // Section 13 opens "Round" with parameters 59 and 91 in two rows of one column pair. Sections
    // 5 and 1 use two pairs. Empty lists skip the exact placement checks.
    const Case cases[] = {
        { 13, "Round", 2, 2, { 59, 91 }, { 104, 105, 106, 218, 258, 300, 361 }, true },
        { 5, "Interfaces", 4, 31, {}, {}, false },
        { 1, "All", 4, 128, {}, {}, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        Window window(c.section);
        EXPECT_EQ(window.tab().toStdString(), c.tab);
        EXPECT_EQ(window.dialog.windowTitle(),
            QStringLiteral("Parameters/Options -> ") + QString::fromLatin1(c.tab));
        EXPECT_EQ(window.grid()->columnCount(), c.columns);
        EXPECT_EQ(window.grid()->rowCount(), c.rows);
        if (!c.parameters.isEmpty()) {
            EXPECT_EQ(window.dialog.placedParameters(), c.parameters);
        }
        if (!c.options.isEmpty()) {
            EXPECT_EQ(window.dialog.placedOptions(), c.options);
        }
        EXPECT_EQ(
            child<QPushButton>(&window.dialog, "Button_Options")->isEnabled(), c.optionsButton);
        // Every tab opens in the parameter view, and the list holds exactly the placed options.
        EXPECT_FALSE(window.dialog.showsOptions());
        EXPECT_EQ(window.list()->count(), window.dialog.placedOptions().size());
    }

    // "All": 256 parameters down two column pairs of 128 rows, the unnamed ones as "224 - ",
    // and 1024 options, the unnamed ones as their number alone.
    Window all(1);
    ASSERT_EQ(all.dialog.placedParameters().size(), 256);
    EXPECT_EQ(all.grid()->item(0, 0)->text(), QStringLiteral("1 - Computer Port"));
    EXPECT_EQ(all.grid()->item(0, 2)->text(), QStringLiteral("129 - Alfa Keyboard Type (Melvar)"));
    // Row 95 of the second pair is parameter 128 + 95 + 1 = 224.
    EXPECT_EQ(all.grid()->item(95, 2)->text(), QStringLiteral("224 - "));
    EXPECT_EQ(all.grid()->item(127, 2)->text(), QStringLiteral("256 - "));
    ASSERT_EQ(all.list()->count(), 1024);
    // The list is zero-based, so item 537 is option 538.
    EXPECT_EQ(all.list()->item(537)->text(), QStringLiteral("538 - Limited program menu"));
    EXPECT_EQ(all.list()->item(538)->text(), QStringLiteral("539"));
    EXPECT_EQ(all.list()->item(1023)->text(), QStringLiteral("1024"));

    // A name cell is never the current cell: the value beside it is.
    all.grid()->setCurrentCell(3, 2);
    EXPECT_EQ(all.grid()->currentColumn(), 3);
    EXPECT_EQ(all.grid()->currentRow(), 3);
}

TEST(ParametersOptionsDialog, SwedensPresetOptionsAreInNoTab)
{
    OpenApplication app;
    // With Sweden as the country, options 22 and 108 and parameter 95 must appear on no tab.
    app.config().setCountryId(ApplicationConfig::CountrySweden);
    Window window(1);
    for (int index = 0; index < window.tabs()->count(); ++index) {
        window.tabs()->setCurrentIndex(index);
        SCOPED_TRACE(window.tab().toStdString());
        for (const int n : { 22, 108 })
            EXPECT_EQ(window.option(n), nullptr) << n;
        EXPECT_EQ(window.value(95), nullptr);
    }
}

TEST(ParametersOptionsDialog, TypingAFilterSwitchesToTheFilterTab)
{
    OpenApplication app;
    // Only option 7 and parameter 14 are left nonzero, so the "set values" filter below keeps
    // exactly those.
    for (int n = 1; n <= 1024; ++n)
        app.config().setOption(n, false);
    app.config().setOption(7, true);
    for (const int n : { 13, 14, 15, 16 })
        app.config().setParameter(n, n == 14 ? 2 : 0);

    Window window(2);
    ASSERT_EQ(window.tab(), QStringLiteral("Clerk"));
    window.click("Button_Options");
    ASSERT_TRUE(window.dialog.showsOptions());
    // The filter matches regardless of case, switches to the Filter tab (section 4) and keeps the
    // option view. Only options up to 538 are listed.
    QTest::keyClicks(child<QLineEdit>(&window.dialog, "E_filter"), QStringLiteral("JOURnal"));
    EXPECT_EQ(window.tab(), QStringLiteral("Filter"));
    EXPECT_EQ(window.dialog.section(), 4);
    EXPECT_TRUE(window.dialog.showsOptions()); // the option view stays
    EXPECT_EQ(window.dialog.placedParameters(), (QList<int> { 13, 14, 15, 16 }));
    EXPECT_TRUE(window.dialog.placedOptions().contains(22));
    for (const int n : window.dialog.placedOptions())
        EXPECT_LE(n, 538);

    QTest::mouseClick(child<QCheckBox>(&window.dialog, "CheckBoxFilterSetValues"), Qt::LeftButton);
    EXPECT_EQ(window.dialog.placedParameters(), (QList<int> { 14 }));
    EXPECT_EQ(window.dialog.placedOptions(), (QList<int> { 7 }));

    // Another tab empties the filter.
    window.selectTab(QStringLiteral("Round"));
    EXPECT_TRUE(child<QLineEdit>(&window.dialog, "E_filter")->text().isEmpty());
}

TEST(ParametersOptionsDialog, OkStoresTheLowByteAndRecordsTheChange)
{
    OpenApplication app;
    Window window(13);
    // "300" is kept as its low byte, 300 - 256 = 44, and "abc" is stored as 0. The typed text
    // survives the switch to "All".
    window.value(59)->setText(QStringLiteral("300"));
    window.value(91)->setText(QStringLiteral("abc"));
    window.selectTab(QStringLiteral("All"));
    EXPECT_EQ(window.value(59)->text(), QStringLiteral("300"));
    window.click("B_ok_52");

    EXPECT_EQ(window.dialog.result(), QDialog::Accepted);
    EXPECT_EQ(app.config().parameter(59), 44);
    EXPECT_EQ(app.config().parameter(91), 0);
    EXPECT_TRUE(QFileInfo::exists(app.vap));
    EXPECT_EQ(app.updates(), QStringList { QStringLiteral("254") });
}

TEST(ParametersOptionsDialog, ATickSurvivesTabSwitchesAndCancelAsks)
{
    OpenApplication app;
    app.config().setOption(105, false);
    Window window(13);
    // The tick lives in the working copy, so it survives switching to another tab and back. The
    // config itself changes only on OK.
    window.option(105)->setCheckState(Qt::Checked);
    window.selectTab(QStringLiteral("All"));
    EXPECT_EQ(window.option(105)->checkState(), Qt::Checked);
    window.selectTab(QStringLiteral("Round"));
    EXPECT_EQ(window.option(105)->checkState(), Qt::Checked);

    window.dialog.show();
    app.prompter.script({ Prompter::Answer::No });
    // No keeps the dialog open. Yes closes it as Rejected, leaving option 105 unset and nothing
    // written to disk.
    window.click("B_cancel_53");
    EXPECT_EQ(app.prompter.lastText(), QStringLiteral("Discard Changes Are you sure ?"));
    EXPECT_EQ(app.prompter.lastCaption(), QStringLiteral("Cancel"));
    EXPECT_TRUE(window.dialog.isVisible());
    app.prompter.script({ Prompter::Answer::Yes });
    window.click("B_cancel_53");
    EXPECT_EQ(window.dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(app.config().option(105));
    EXPECT_FALSE(app.written());
}

// OK without a change writes nothing, also over a record of nothing but 0xFF bytes, whose
// values the window shows as they are.
TEST(ParametersOptionsDialog, OkWithoutAChangeWritesNothing)
{
    for (const bool allOnes : { false, true }) {
        SCOPED_TRACE(allOnes);
        OpenApplication app;
        // An all-0xFF record shows 255 values and ticked options. OK without edits must still
        // write nothing and ask nothing.
        if (allOnes)
            app.config()
                = *ApplicationConfig::fromBytes(QByteArray(ApplicationConfig::Size, char(0xFF)));
        const QByteArray before = app.config().toBytes();
        Window window(13);
        if (allOnes) {
            EXPECT_EQ(window.value(59)->text(), QStringLiteral("255"));
            EXPECT_EQ(window.option(361)->checkState(), Qt::Checked);
        }
        window.selectTab(QStringLiteral("Journal"));
        window.click("Button_Options");
        window.click("B_ok_52");
        EXPECT_EQ(window.dialog.result(), QDialog::Accepted);
        EXPECT_FALSE(app.written());
        EXPECT_EQ(app.config().toBytes(), before);
        EXPECT_TRUE(app.prompter.shown().isEmpty());
    }
}

TEST(ParametersOptionsDialog, HelpTopicOfTheCurrentEntry)
{
    OpenApplication app;
    QList<int> topics;
    ParametersOptionsDialog::Services services;
    services.help = [&topics](int topic) { topics.append(topic); };
    Window window(13, services);
    // Help on parameter 91 reports 601032 and leaves the grid's current row at 0. In the option
    // view, row 1 reports 602065. The first click clears the selection, so the second reports
    // 602000.
    window.grid()->setCurrentCell(1, 1); // parameter 91
    window.click("B_help_54");
    EXPECT_EQ(window.grid()->currentRow(), 0);
    window.click("Button_Options");
    window.list()->setCurrentRow(1); // option 105
    window.click("B_help_54");
    window.click("B_help_54"); // the first click cleared the selection
    EXPECT_EQ(topics, (QList<int> { 601032, 602065, 602000 }));
}

// Without a help hook the request goes to the help viewer with the help offsets of the
// entries on the tab, in their order, repeats in a row and unnamed entries left out.
TEST(ParametersOptionsDialog, HelpRequestNamesTheHelpOffsetsOfTheTab)
{
    OpenApplication app;
    QList<HelpRequest> requests;
    // The help handler is swapped for one that records requests, and restored before the checks.
    const HelpHandler previous = testApp().setHelpHandler(
        [&requests](const HelpRequest& request) { requests.append(request); });
    Window window(13);
    QList<int> parameters;
    for (const int n : window.dialog.placedParameters()) {
        const int offset = OptionCatalogue::entry(OptionKind::Parameter, n).helpOffset;
        if (offset != 0 && (parameters.isEmpty() || parameters.last() != offset))
            parameters.append(offset);
    }
    window.grid()->setCurrentCell(1, 1); // parameter 91
    window.click("B_help_54");
    testApp().setHelpHandler(previous);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].topic, 601032);
    EXPECT_EQ(requests[0].filterSection, 13);
    EXPECT_EQ(requests[0].parameterOffsets, parameters);
    EXPECT_FALSE(parameters.isEmpty());
    for (qsizetype k = 1; k < parameters.size(); ++k)
        EXPECT_NE(parameters[k], parameters[k - 1]);
}

// Counts "/Type /Page" objects in the PDF. The [^s] keeps "/Pages" tree nodes out of the count.
int pdfPages(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return int(QString::fromLatin1(file.readAll())
                   .count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
}

// Print takes the whole table of the shown view with the working copy's values, not only
// the tab's entries.
TEST(ParametersOptionsDialog, PrintsAllOptionsThroughThePrinter)
{
    OpenApplication app;
    const QString pdf = app.home.file("options.pdf");
    int lines = 0;
    ParametersOptionsDialog::Services services;
    // The hook sends printing to an A4 PDF file. Returning true lets printing go ahead.
    services.choosePrinter = [&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageSize(QPageSize(QPageSize::A4));
        EXPECT_EQ(printer.docName(), QStringLiteral("Varenta Programming Utility - Options"));
        return true;
    };
    Window window(13, services);
    window.click("Button_Options");
    window.option(105)->setCheckState(Qt::Checked);
    window.click("B_print_47");
    ASSERT_TRUE(QFileInfo::exists(pdf));
    EXPECT_TRUE(window.dialog.values().option(105));

    // A separate printer with the same A4 PDF setup and zero margins gives the lines per page for
    // the expected count.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    lines = OptionPrintout::linesPerPage(printer);
    ASSERT_GT(lines, 10);
    // Two columns per page, so the page count is ceil(1024 / (2 * lines)). With 50 lines, (1024 +
    // 99) / 100 = 11 pages.
    EXPECT_EQ(pdfPages(pdf), (1024 + 2 * lines - 1) / (2 * lines));
}

} // namespace
