/*
 * Implements the "View Report" dialog. It owns its ReportTable and shows it through a
 * ReportTableModel and a ReportCellDelegate that both hold references to m_table, so the table
 * must stay alive as long as the grid does. Every font change goes through layOut(), which sizes
 * the columns from the font's digit width. print() and printTo() build a ReportPrinter over the
 * same table with the chosen font. deleteFile() removes the file and closes the dialog. open()
 * reads the file with the open application's texts and returns the font chosen.
 */
#include "reports/ui/ReportViewer.h"

#include "base/AppContext.h"
#include "base/ApplicationPath.h"
#include "base/Errors.h"
#include "base/Prompter.h"
#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "base/ui/HelpKey.h"
#include "base/ui/WindowPlacement.h"
#include "reports/ui/ReportCellDelegate.h"
#include "reports/ui/ReportPrinter.h"
#include "reports/ui/ReportTableModel.h"
#include "store/ApplicationStore.h"
#include "store/TextRecord.h"

#include <QFile>
#include <QFontComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace tillwise::base;

namespace tillwise::reports {

namespace {
// The grid divides this sample's advance by 13, not by 16 as the printer does, so a grid unit is
// wider. For example, an advance of 112 px gives 112 / 13 = 8 px after integer division.
const QString kUnitSample = QStringLiteral("1234567890123456");
}

ReportViewer::ReportViewer(base::AppContext& app, const QString& path, ReportTable table,
    const QString& fontName, QWidget* parent, Services services)
    : QDialog(parent)
    , m_app(app)
    , m_path(path)
    , m_services(std::move(services))
    , m_table(std::move(table))
{
    setObjectName(QStringLiteral("TReportViewForm"));
    setWindowTitle(uiCaption(TextId::ViewReport) + QStringLiteral(": ") + path);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    build();
    // This must come after build(), because it uses m_fonts and m_grid.
    setFontName(fontName);
    WindowPlacement::restore(m_app.windowPositions(), this, WindowId, QSize(1000, 560));
}

ReportViewer::ReportViewer(base::AppContext& app, const QString& path, const QByteArray& bytes,
    const QString& fontName, const store::TextRecord* texts, QWidget* parent, Services services)
    : ReportViewer(
        app, path, ReportTable::read(bytes, texts), fontName, parent, std::move(services))
{
}

void ReportViewer::build()
{
    auto* root = new QVBoxLayout(this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("StringGrid1"));
    // The model is parented to the grid, so it is deleted with the grid. It refers to m_table.
    m_grid->setModel(new ReportTableModel(m_table, m_grid));
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    m_grid->setShowGrid(false);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // Columns stay resizable by the user, and shownText() measures against the current width.
    m_grid->horizontalHeader()->setMinimumSectionSize(0);
    // A fixed row height avoids measuring every row of a long report.
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->setItemDelegate(new ReportCellDelegate(m_table, m_grid));
    root->addWidget(m_grid, 1);

    auto* buttons = new QHBoxLayout;
    auto* remove = new QPushButton(uiText(TextId::DeleteButton), this);
    remove->setObjectName(QStringLiteral("B_delete_4"));
    connect(remove, &QPushButton::clicked, this, &ReportViewer::deleteFile);
    auto* print = new QPushButton(uiText(TextId::Print), this);
    print->setObjectName(QStringLiteral("B_print_47"));
    connect(print, &QPushButton::clicked, this, &ReportViewer::print);
    m_fonts = new QFontComboBox(this);
    m_fonts->setObjectName(QStringLiteral("ComboBox_FontType"));
    auto* ok = new QPushButton(uiCaption(TextId::Ok), this);
    ok->setObjectName(QStringLiteral("B_ok_52"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* help = new QPushButton(uiText(TextId::Help), this);
    help->setObjectName(QStringLiteral("B_help_54"));
    buttons->addWidget(remove);
    buttons->addWidget(print);
    buttons->addWidget(m_fonts, 1);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(help);
    root->addLayout(buttons);
    HelpKey::attach(m_app, this, 802000);
    // Connected last, and setFontName() blocks signals and calls layOut() itself, so the first
    // layout runs only once.
    connect(m_fonts, &QFontComboBox::currentFontChanged, this, [this](const QFont&) { layOut(); });
}

QString ReportViewer::fontName() const
{
    return m_fonts->currentFont().family();
}

void ReportViewer::setFontName(const QString& name)
{
    const QSignalBlocker blocker(m_fonts);
    // An empty name keeps the combo box's current font.
    if (!name.isEmpty())
        m_fonts->setCurrentFont(QFont(name));
    layOut();
}

void ReportViewer::layOut()
{
    QFont font(fontName());
    font.setPointSize(10);
    m_grid->setFont(font);
    const int unit = QFontMetrics(font).horizontalAdvance(kUnitSample) / 13;
    for (int column = 0; column < ReportTable::Columns; ++column) {
        // Columns before FirstShown and columns with zero width are hidden. For example, a column
        // 12 units wide with an 8 px unit is 96 px.
        const int width = column < ReportTable::FirstShown ? 0 : m_table.width(column) * unit;
        m_grid->setColumnHidden(column, width == 0);
        if (width > 0)
            m_grid->setColumnWidth(column, width);
    }
    // One height for every row: measuring each cell would take long on a long report.
    m_grid->verticalHeader()->setDefaultSectionSize(QFontMetrics(font).lineSpacing() + 6);
}

QString ReportViewer::shownText(int row, int column) const
{
    // The cast holds because build() installed a ReportCellDelegate.
    const auto* delegate = static_cast<ReportCellDelegate*>(m_grid->itemDelegate());
    const QFontMetrics metrics(m_grid->font());
    const int unit = metrics.horizontalAdvance(kUnitSample) / 13;
    const int free = column == ReportTable::NumberColumn ? unit : 2;
    // The space left is the column width less 2 px, and less one unit for the number column or 2
    // px for the others. For example, 96 px with an 8 px unit gives 86 px for the number column.
    return delegate->shownText(row, column, m_grid->font(), m_grid->columnWidth(column) - 2 - free);
}

int ReportViewer::printTo(QPrinter& printer) const
{
    return ReportPrinter(m_table, m_path, fontName()).print(printer);
}

void ReportViewer::print()
{
    QPrinter printer(QPrinter::HighResolution);
    // Setting the orientation before the dialog opens makes the dialog show it.
    // ReportPrinter::print sets it again before laying out.
    printer.setPageOrientation(ReportPrinter(m_table, m_path, fontName()).landscape()
            ? QPageLayout::Landscape
            : QPageLayout::Portrait);
    // A supplied printDialog service replaces QPrintDialog.
    const bool go = m_services.printDialog
        ? m_services.printDialog(printer)
        : QPrintDialog(&printer, this).exec() == QDialog::Accepted;
    if (go)
        printTo(printer);
}

void ReportViewer::deleteFile()
{
    // Asks for confirmation, showing the file's path, with OK as the default answer.
    const Prompter::Answer answer = m_app.prompter().show({ uiCaption(TextId::DeleteReport), m_path,
        Prompter::Icon::Information, Prompter::Buttons::OkCancel, Prompter::Answer::Ok });
    if (answer != Prompter::Answer::Ok)
        return;
    // If the removal fails, a file write error is shown and the viewer stays open.
    if (!QFile::remove(m_path)) {
        showError(m_app.prompter(), fileError(ErrorKind::FileWrite, m_path));
        return;
    }
    // The flag is set before accept(), so deleted() can be read after the dialog closes.
    m_deleted = true;
    accept();
}

void ReportViewer::done(int result)
{
    // The placement is stored before QDialog::done, so it is saved on every close.
    WindowPlacement::store(m_app.windowPositions(), this, WindowId);
    QDialog::done(result);
}

QString ReportViewer::open(store::ApplicationStore& store, const QString& path,
    const QString& fontName, QWidget* parent, const Runner& runner, Services services)
{
    // The sections take their names from the open application's texts.
    std::optional<store::TextRecord> texts;
    // Texts are used only when the store is open and its text record parses. Otherwise the table
    // gets a null pointer.
    if (store.isOpen()) {
        if (Result<store::TextRecord> record = store::TextRecord::fromBytes(store.textRecord());
            record.ok())
            texts = *record;
    }
    Result<ReportTable> table = ReportTable::readFile(path, texts ? &*texts : nullptr);
    // On a read failure the error is shown and an empty name is returned without any viewer.
    if (!table) {
        showError(store.context().prompter(), table.error());
        return {};
    }
    ReportViewer viewer(
        store.context(), path, std::move(table).value(), fontName, parent, std::move(services));
    // The runner's or exec()'s result is ignored; only the font name is returned.
    if (runner)
        runner(viewer);
    else
        viewer.exec();
    // The font name is read after the dialog has closed, while the viewer object still exists.
    return viewer.fontName();
}

} // namespace tillwise::reports
