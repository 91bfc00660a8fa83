/*
 * Opens the help file in a window that shows one HelpView at a time: a heading of up to three
 * levels, a list of entries to choose from, and a page of plain text. HelpNavigator decides what
 * each click leads to, and render() only draws the view it returns, so every button, link and list
 * entry follows the pattern render(m_navigator.x()). open() keeps at most one viewer alive through
 * the caller's QPointer slot and replaces the previous viewer only after the new help file has
 * been read. Search and print work on the page text alone. The window's placement is restored on
 * construction and stored on close.
 */
#include "extras/ui/HelpViewer.h"

#include "base/AppContext.h"
#include "base/ProgramPreferences.h"
#include "base/Prompter.h"
#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "base/ui/WindowPlacement.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>

using namespace tillwise::base;

namespace tillwise::extras {

namespace {

// Titles are drawn bold and enlarged by `scale`; a scale of 1.0 keeps the normal weight and size.
// The colour goes into the palette's WindowText role, which is the role a QLabel draws its text
// with.
QLabel* headingLabel(QWidget* parent, const char* name, const QColor& color, qreal scale)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * scale);
    font.setBold(scale > 1);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

// The href is a dummy "#": the linkActivated handlers ignore it and ask the navigator for the
// target instead. The title is HTML-escaped so that characters such as < or & show as text, and
// the inline colour replaces the default link colour.
QString link(const QString& title, const QColor& color)
{
    return QStringLiteral("<a href=\"#\" style=\"color:%1; text-decoration:none\">%2</a>")
        .arg(color.name(), title.toHtmlEscaped());
}

// The search of the page: a word, match case, whole word; each "Find Next" searches on.
class FindDialog final : public QDialog {
public:
    // The fields start with the viewer's last search, so a reopened dialog continues where the
    // user left off. Find Next accepts and Cancel rejects; HelpViewer::find reads the three values
    // after each accepted exec().
    FindDialog(HelpViewer* viewer, const QString& text, bool matchCase, bool wholeWord)
        : QDialog(viewer)
    {
        setObjectName(QStringLiteral("FindDialog1"));
        setWindowTitle(uiCaptionOr(49, "Find"));
        m_text = new QLineEdit(text, this);
        m_text->setObjectName(QStringLiteral("E_find"));
        m_case = new QCheckBox(QStringLiteral("Match &case"), this);
        m_case->setChecked(matchCase);
        m_word = new QCheckBox(QStringLiteral("&Whole word"), this);
        m_word->setChecked(wholeWord);
        auto* next = new QPushButton(QStringLiteral("Find &Next"), this);
        next->setDefault(true);
        auto* cancel = new QPushButton(uiCaptionOr(TextId::Cancel, "Cancel"), this);
        connect(next, &QPushButton::clicked, this, &QDialog::accept);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        auto* grid = new QGridLayout(this);
        grid->addWidget(m_text, 0, 0);
        grid->addWidget(next, 0, 1);
        grid->addWidget(m_case, 1, 0);
        grid->addWidget(cancel, 1, 1);
        grid->addWidget(m_word, 2, 0);
    }
    QString text() const { return m_text->text(); }
    bool matchCase() const { return m_case->isChecked(); }
    bool wholeWord() const { return m_word->isChecked(); }

private:
    QLineEdit* m_text;
    QCheckBox* m_case;
    QCheckBox* m_word;
};

// Subject headings and subject-level lists are blue, section headings and lists green; render and
// the heading labels share these two colours.
const QColor SubjectColour(0, 0, 255);
const QColor SectionColour(0, 128, 0);

} // namespace

HelpViewer* HelpViewer::open(
    base::AppContext& app, const HelpRequest& request, QPointer<HelpViewer>& open)
{
    // Which help file is used depends on the language in the preferences.
    const QString path = helpFilePath(app.preferences().language);
    // A file that does not exist becomes an Error carrying its path, without any attempt to open
    // it, so both kinds of failure take the same branch below.
    Result<HelpDocument> document
        = QFile::exists(path) ? HelpDocument::open(path) : Result<HelpDocument>(Error { path });
    // On failure the message shows the path and nothing else changes: a viewer that is already
    // open stays open.
    if (!document.ok()) {
        app.prompter().message(
            uiCaptionOr(TextId::FileReadError, "File Read Error"), path, Prompter::Icon::Error);
        return nullptr;
    }
    // Closing first lets the old viewer's closeEvent store its window placement before the viewer
    // is deleted.
    if (HelpViewer* previous = open.data()) {
        previous->close();
        delete previous;
    }
    HelpFilter filter;
    filter.section = request.filterSection;
    filter.parameterOffsets = request.parameterOffsets;
    filter.optionOffsets = request.optionOffsets;
    // A modal dialog blocks every window but its own: the viewer it asks for belongs to it
    // (and closes with it).
    auto* viewer = new HelpViewer(app, std::make_unique<HelpDocument>(std::move(document).value()),
        std::move(filter), QApplication::activeModalWidget());
    // With WA_DeleteOnClose, closing the window deletes the viewer, and the QPointer slot then
    // turns null by itself.
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    // The slot now points to the new viewer, so the next call replaces this one.
    open = viewer;
    // The topic is rendered before show(), so the window never appears empty.
    viewer->showTopic(request.topic);
    viewer->show();
    // raise and activateWindow bring a viewer that opened behind other windows to the front.
    viewer->raise();
    viewer->activateWindow();
    return viewer;
}

// m_navigator is built from *m_document in the initializer list; this works only because
// m_document is declared before m_navigator in the class and is therefore initialized first.
HelpViewer::HelpViewer(base::AppContext& app, std::unique_ptr<HelpDocument> document,
    HelpFilter filter, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_app(app)
    , m_document(std::move(document))
    , m_navigator(*m_document, std::move(filter))
{
    setObjectName(QStringLiteral("THelpForm"));
    // The caption is the help text, then " : ", then the program title.
    setWindowTitle(uiCaptionOr(14, "Help") + QStringLiteral(" : ") + uiText(TextId::ProgramTitle));
    QPalette palette = this->palette();
    // The window background takes the tooltip base colour; setAutoFillBackground is needed for a
    // plain QWidget to paint that Window colour at all.
    palette.setColor(QPalette::Window, palette.color(QPalette::ToolTipBase));
    setPalette(palette);
    setAutoFillBackground(true);

    auto* bar = new QHBoxLayout;
    // Each button gets its text from the UI text table by id, with the English text as fallback,
    // and joins the bar in call order.
    auto button = [&](const char* name, int textId, const char* english) {
        auto* b = new QPushButton(uiTextOr(textId, english), this);
        b->setObjectName(QString::fromLatin1(name));
        bar->addWidget(b);
        return b;
    };
    QPushButton* index = button("B_index_16", 16, "&Index");
    m_find = button("B_find_49", 49, "&Find");
    m_print = button("B_print_47", TextId::Print, "&Print");
    bar->addStretch();
    QPushButton* close = button("B_close_48", 48, "&Close");
    // Escape closes the viewer, the same as the Close button.
    close->setShortcut(QKeySequence(Qt::Key_Escape));

    m_heading = new QFrame(this);
    m_heading->setObjectName(QStringLiteral("HeadingPanel"));
    auto* heading = new QGridLayout(m_heading);
    m_subject = headingLabel(m_heading, "L_subjid", SubjectColour, 1.4);
    m_subjectKey = headingLabel(m_heading, "L_subjno", SubjectColour, 1.0);
    m_section = headingLabel(m_heading, "L_sectid", SectionColour, 1.0);
    m_sectionKey = headingLabel(m_heading, "L_sectno", SectionColour, 1.0);
    m_item = headingLabel(m_heading, "L_itemid", Qt::black, 1.0);
    m_itemKey = headingLabel(m_heading, "L_itemno", Qt::black, 1.0);
    // Only the subject and section titles are links; they need rich text so that the anchor built
    // by link() is interpreted.
    for (QLabel* linkLabel : { m_subject, m_section }) {
        linkLabel->setCursor(Qt::PointingHandCursor);
        linkLabel->setTextFormat(Qt::RichText);
    }
    heading->addWidget(m_subject, 0, 0);
    heading->addWidget(m_subjectKey, 0, 1, Qt::AlignRight);
    heading->addWidget(m_section, 1, 0);
    heading->addWidget(m_sectionKey, 1, 1, Qt::AlignRight);
    heading->addWidget(m_item, 2, 0);
    heading->addWidget(m_itemKey, 2, 1, Qt::AlignRight);
    // The titles take the free width, while the keys stay right-aligned in the second column.
    heading->setColumnStretch(0, 1);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("LB_help"));
    m_list->setCursor(Qt::PointingHandCursor);
    m_page = new QPlainTextEdit(this);
    m_page->setObjectName(QStringLiteral("HelpPage"));
    m_page->setReadOnly(true);
    QFont pageFont = m_page->font();
    pageFont.setPointSizeF(pageFont.pointSizeF() * 1.2);
    m_page->setFont(pageFont);
    QPalette pagePalette = m_page->palette();
    pagePalette.setColor(QPalette::Base, Qt::white);
    pagePalette.setColor(QPalette::Text, Qt::black);
    m_page->setPalette(pagePalette);

    auto* root = new QVBoxLayout(this);
    root->addLayout(bar);
    root->addWidget(m_heading);
    // List and page share extra height equally; render hides whichever one a view leaves empty.
    root->addWidget(m_list, 1);
    root->addWidget(m_page, 1);

    // Each action replaces the whole view with the one the navigator returns.
    connect(index, &QPushButton::clicked, this, [this] { render(m_navigator.index()); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    connect(m_find, &QPushButton::clicked, this, &HelpViewer::find);
    connect(m_print, &QPushButton::clicked, this, &HelpViewer::print);
    connect(m_subject, &QLabel::linkActivated, this,
        [this](const QString&) { render(m_navigator.subjectLink()); });
    connect(m_section, &QLabel::linkActivated, this,
        [this](const QString&) { render(m_navigator.sectionLink()); });
    // The entry's row, which render stores under Qt::UserRole, tells the navigator which entry was
    // chosen. itemActivated also covers choosing an entry with the keyboard.
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        render(m_navigator.choose(item->data(Qt::UserRole).toInt()));
    });
    connect(m_list, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        render(m_navigator.choose(item->data(Qt::UserRole).toInt()));
    });
    // Restores the placement stored under WindowId, or uses 620 × 465 when none is stored.
    WindowPlacement::restore(m_app.windowPositions(), this, WindowId, QSize(620, 465));
}

HelpViewer::~HelpViewer() = default;

void HelpViewer::showTopic(int topic)
{
    render(m_navigator.openTopic(topic));
}

void HelpViewer::render(const HelpView& view)
{
    const bool text = view.text.has_value();
    // Find and Print work on the page text, so both are enabled only when the view carries text.
    m_find->setEnabled(text);
    m_print->setEnabled(text);

    // The subject link shows only when there is a subject and its title is not empty.
    const bool subject = view.subject != 0 && !view.subjectTitle.isEmpty();
    m_subject->setText(subject ? link(view.subjectTitle, SubjectColour) : QString());
    m_subjectKey->setText(view.subjectKey);
    // headingHeight decides the lower levels: from 45 the section row shows, and from 65 the item
    // row as well. For example, 50 shows subject and section but hides the item.
    const bool section = view.headingHeight >= 45;
    m_section->setText(section ? link(view.sectionTitle, SectionColour) : QString());
    m_sectionKey->setText(view.sectionKey);
    const bool item = view.headingHeight >= 65;
    m_item->setText(view.itemTitle);
    m_itemKey->setText(view.itemKey);
    m_subject->setVisible(subject);
    m_subjectKey->setVisible(subject);
    m_section->setVisible(section);
    m_sectionKey->setVisible(section);
    m_item->setVisible(item);
    m_itemKey->setVisible(item);
    // Subject 0 hides the whole heading panel and drops its frame.
    m_heading->setFrameStyle(view.subject != 0 ? QFrame::Panel | QFrame::Raised : QFrame::NoFrame);
    m_heading->setVisible(view.subject != 0);

    // The list is rebuilt from scratch on every render, so item pointers from an earlier view do
    // not survive it.
    m_list->clear();
    QFont font = this->font();
    QColor colour = Qt::black;
    // The level letter sets one font and colour for all entries: 'P' gives blue at 1.4 times the
    // size, 'S' gives green, and anything else black at normal size.
    if (view.listLevel == 'P') {
        font.setPointSizeF(font.pointSizeF() * 1.4);
        colour = SubjectColour;
    } else if (view.listLevel == 'S') {
        colour = SectionColour;
    }
    for (const HelpListEntry& entry : view.list) {
        // Eight leading spaces indent every entry; the entry's row goes into Qt::UserRole for the
        // click handlers.
        auto* line = new QListWidgetItem(QStringLiteral("        ") + entry.title, m_list);
        line->setData(Qt::UserRole, entry.row);
        line->setFont(font);
        line->setForeground(colour);
    }
    m_list->setVisible(!view.list.isEmpty());

    // A view without text clears and hides the page, so a later search cannot land in text from an
    // earlier view.
    m_page->setPlainText(text ? *view.text : QString());
    m_page->setVisible(text);
}

bool HelpViewer::findNext(const QString& needle, bool matchCase, bool wholeWord)
{
    const QString text = m_page->toPlainText();
    QTextCursor cursor = m_page->textCursor();
    // The search starts after the selection, so the previous hit is not found again; for example,
    // with 10 to 14 selected the search begins at 14. Without a selection it starts at the caret.
    const qsizetype from = cursor.hasSelection() ? cursor.selectionEnd() : cursor.position();
    const qsizetype at = findInHelpText(text, needle, from, matchCase, wholeWord);
    // There is no wrap to the top: a search past the last hit fails and leaves the selection where
    // it was.
    if (at < 0)
        return false;
    cursor.setPosition(int(at));
    // Selects exactly the needle's length from the hit, anchor first, so that selectionEnd() is
    // where the next search begins.
    cursor.setPosition(int(at + needle.size()), QTextCursor::KeepAnchor);
    m_page->setTextCursor(cursor);
    return true;
}

void HelpViewer::find()
{
    FindDialog dialog(this, m_lastSearch, m_matchCase, m_wholeWord);
    dialog.adjustSize();
    // Centred horizontally over the viewer, at its top edge.
    dialog.move(mapToGlobal(QPoint((width() - dialog.width()) / 2, 0)));
    // The dialog reopens after each hit until the user cancels or a search fails. The last text
    // and options are kept in members and prefill the next find().
    while (dialog.exec() == QDialog::Accepted) {
        m_lastSearch = dialog.text();
        m_matchCase = dialog.matchCase();
        m_wholeWord = dialog.wholeWord();
        if (!findNext(m_lastSearch, m_matchCase, m_wholeWord)) {
            m_app.prompter().message(
                uiCaptionOr(TextId::NotFound, "Not Found !!"), m_lastSearch, Prompter::Icon::Error);
            break;
        }
    }
    // Focus returns to the page so the selection of the last hit stays visible; a hidden page is
    // skipped.
    if (m_page->isVisible())
        m_page->setFocus();
}

// Prints a fresh QTextDocument built from the page's plain text, so the printout uses the page's
// font but none of its scroll position or selection.
void HelpViewer::printTo(QPrinter& printer) const
{
    QTextDocument document(m_page->toPlainText());
    document.setDefaultFont(m_page->font());
    document.setMetaInformation(QTextDocument::DocumentTitle, windowTitle());
    printer.setDocName(windowTitle());
    document.print(&printer);
}

void HelpViewer::print()
{
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    // Printing happens only when the print dialog is accepted.
    if (dialog.exec() == QDialog::Accepted)
        printTo(printer);
}

// The placement is stored before the base class handles the event, while the geometry is still
// that of the open window.
void HelpViewer::closeEvent(QCloseEvent* event)
{
    WindowPlacement::store(m_app.windowPositions(), this, WindowId);
    m_page->hide();
    QWidget::closeEvent(event);
}

} // namespace tillwise::extras
