/*
 * Shows a stock report file in a read-only, non-wrapping text view with tab-aligned columns, a
 * font chooser and a print button. The constructor turns the bytes into a StockReportText, builds
 * the widgets, applies the font (which lays the text out) and restores the window placement; done
 * stores the placement again. Each font change re-runs layOut, which measures the column widths in
 * the chosen font, turns them into tab stops and rebuilds the document line by line. open reads
 * the file within a size limit, runs the dialog and returns the font family left chosen.
 */
#include "reports/ui/StockReportViewer.h"

#include "base/AppContext.h"
#include "base/BoundedFile.h"
#include "base/Errors.h"
#include "base/Prompter.h"
#include "base/ReadLimits.h"
#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "base/ui/WindowPlacement.h"

#include <QFontComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

using namespace tillwise::base;

namespace tillwise::reports {

namespace {
constexpr int kStoreReportId = 1279;
constexpr int kPoints = 12;
constexpr int kIndent = 20;

// Each stop is moved right by kIndent, the same amount as the left margin, so a column stop at 100
// is set at 120.
QTextBlockFormat blockFormat(const QList<int>& stops)
{
    QTextBlockFormat format;
    QList<QTextOption::Tab> tabs;
    for (const int stop : stops)
        tabs << QTextOption::Tab(stop + kIndent, QTextOption::LeftTab);
    format.setTabPositions(tabs);
    format.setLeftMargin(kIndent);
    format.setRightMargin(kIndent);
    format.setTextIndent(0);
    return format;
}
} // namespace

StockReportViewer::StockReportViewer(base::AppContext& app, const QByteArray& bytes,
    StockReportText::Kind kind, const QString& fontName, QWidget* parent, Services services)
    : QDialog(parent)
    , m_app(app)
    , m_bytes(bytes)
    , m_text(StockReportText::make(bytes, kind))
    , m_services(std::move(services))
{
    setObjectName(QStringLiteral("TFormStoreReportView"));
    setWindowTitle(uiCaptionOr(kStoreReportId, "Store Report"));
    // build must come first: setFontName and layOut use m_fonts and m_view, which build creates.
    build();
    setFontName(fontName);
    WindowPlacement::restore(m_app.windowPositions(), this, WindowId, QSize(640, 476));
}

void StockReportViewer::build()
{
    auto* root = new QVBoxLayout(this);
    m_view = new QTextEdit(this);
    m_view->setObjectName(QStringLiteral("RichEdit1"));
    m_view->setReadOnly(true);
    m_view->setLineWrapMode(QTextEdit::NoWrap);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    root->addWidget(m_view, 1);

    auto* buttons = new QHBoxLayout;
    auto* print = new QPushButton(uiText(TextId::Print), this);
    print->setObjectName(QStringLiteral("B_print_47"));
    m_fonts = new QFontComboBox(this);
    m_fonts->setObjectName(QStringLiteral("CB_font"));
    auto* ok = new QPushButton(uiCaption(TextId::Ok), this);
    ok->setObjectName(QStringLiteral("B_ok_52"));
    ok->setDefault(true);
    buttons->addWidget(print);
    buttons->addWidget(m_fonts, 1);
    buttons->addStretch();
    buttons->addWidget(ok);
    root->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // Any font picked in the combo box rebuilds the whole text with the new measurements.
    connect(m_fonts, &QFontComboBox::currentFontChanged, this, [this](const QFont&) { layOut(); });
    // A print dialog given through Services replaces QPrintDialog; only a true result or an
    // accepted dialog prints.
    connect(print, &QPushButton::clicked, this, [this] {
        QPrinter printer(QPrinter::HighResolution);
        const bool go = m_services.printDialog
            ? m_services.printDialog(printer)
            : QPrintDialog(&printer, this).exec() == QDialog::Accepted;
        if (go)
            printTo(printer);
    });
}

QString StockReportViewer::fontName() const
{
    return m_fonts->currentFont().family();
}

void StockReportViewer::setFontName(const QString& name)
{
    // Signals are blocked so that setting the combo box does not trigger layOut through
    // currentFontChanged; layOut then runs once below. An empty name keeps the combo box's current
    // font.
    const QSignalBlocker blocker(m_fonts);
    if (!name.isEmpty())
        m_fonts->setCurrentFont(QFont(name));
    layOut();
}

void StockReportViewer::layOut()
{
    QFont font(fontName());
    font.setPointSize(kPoints);
    QFont bold = font;
    bold.setBold(true);
    // Measured in bold: the title and caption lines are bold and must fit their stops too.
    const QFontMetrics metrics(bold);
    auto width = [&metrics](const QString& text) { return metrics.horizontalAdvance(text); };
    // Head and body lines get separate tab stops, each computed from the widths of their own
    // columns.
    const QTextBlockFormat head = blockFormat(
        StockReportText::tabStops(m_text.columnWidths(StockReportText::Part::Head, width)));
    const QTextBlockFormat body = blockFormat(
        StockReportText::tabStops(m_text.columnWidths(StockReportText::Part::Body, width)));

    // The document is rebuilt from scratch on every call, so repeated font changes never stack old
    // text.
    m_view->clear();
    m_view->document()->setDefaultFont(font);
    QTextCursor cursor(m_view->document());
    // A cleared document already holds one empty block; the first line reuses it instead of
    // inserting another, so the text does not start with a blank line.
    bool first = true;
    for (const StockReportText::Line& line : m_text.lines()) {
        const QTextBlockFormat& format = line.part == StockReportText::Part::Body ? body : head;
        QTextCharFormat chars;
        chars.setFont(line.bold ? bold : font);
        // A blank line is an extra empty block with the line's format; it uses up the initial
        // block, so the line itself then gets a new block below it.
        if (line.blankBefore) {
            cursor.insertBlock(format, chars);
            first = false;
        }
        if (first) {
            cursor.setBlockFormat(format);
            cursor.setCharFormat(chars);
            first = false;
        } else {
            cursor.insertBlock(format, chars);
        }
        cursor.insertText(line.text, chars);
    }
    // Leaves the view scrolled to the top after the rebuild.
    m_view->moveCursor(QTextCursor::Start);
}

void StockReportViewer::printTo(QPrinter& printer) const
{
    // Prints the document as last laid out, in the font chosen at that moment.
    m_view->document()->print(&printer);
}

void StockReportViewer::done(int result)
{
    // Runs for every way the dialog ends (OK, Escape, closing), so the placement is always stored.
    WindowPlacement::store(m_app.windowPositions(), this, WindowId);
    QDialog::done(result);
}

QString StockReportViewer::open(base::AppContext& app, const QString& path,
    StockReportText::Kind kind, const QString& fontName, QWidget* parent, const Runner& runner,
    Services services)
{
    // A failed read shows the error and returns an empty name without ever building a viewer.
    const Result<QByteArray> bytes = BoundedFile::readAll(path, ReadLimits::ReportFile);
    if (!bytes) {
        showError(app.prompter(), bytes.error());
        return {};
    }
    StockReportViewer viewer(app, *bytes, kind, fontName, parent, std::move(services));
    // A runner, when given, takes the place of the modal exec.
    if (runner)
        runner(viewer);
    else
        viewer.exec();
    // The font family still chosen when the dialog ended, for the caller to keep.
    return viewer.fontName();
}

} // namespace tillwise::reports
