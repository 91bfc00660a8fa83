#pragma once

#include "base/HelpRequest.h"
#include "extras/HelpFile.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QFrame;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPrinter;
class QPushButton;

namespace tillwise::base {
class AppContext;
}

namespace tillwise::extras {

/// The help viewer: the table of contents of the help file on three levels (subjects,
/// sections, items), one entry at a time, search and print. At most one is open; a new
/// request replaces it.
class HelpViewer final : public QWidget {
public:
    static constexpr int WindowId = 8;

    /// Opens a viewer on the request's topic (0: the table of contents) with the help file
    /// of the language `app` has chosen; a missing file is reported and opens nothing. The
    /// viewer replaces the one `open` holds (a program keeps one such slot).
    static HelpViewer* open(
        base::AppContext& app, const base::HelpRequest& request, QPointer<HelpViewer>& open);

    HelpViewer(base::AppContext& app, std::unique_ptr<HelpDocument> document, HelpFilter filter,
        QWidget* parent = nullptr);
    ~HelpViewer() override;

    void showTopic(int topic);
    const HelpView& view() const { return m_navigator.view(); }
    const HelpNavigator& navigator() const { return m_navigator; }

    /// Searches the page shown from after the selection to its end and selects the hit.
    bool findNext(const QString& needle, bool matchCase, bool wholeWord);
    /// Prints the page shown with the window's caption as document title.
    void printTo(QPrinter& printer) const;

    QListWidget* contents() const { return m_list; }
    QPlainTextEdit* page() const { return m_page; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void render(const HelpView& view);
    void find();
    void print();

    base::AppContext& m_app;

    std::unique_ptr<HelpDocument> m_document;
    HelpNavigator m_navigator;
    QFrame* m_heading = nullptr;
    QLabel* m_subject = nullptr;
    QLabel* m_subjectKey = nullptr;
    QLabel* m_section = nullptr;
    QLabel* m_sectionKey = nullptr;
    QLabel* m_item = nullptr;
    QLabel* m_itemKey = nullptr;
    QListWidget* m_list = nullptr;
    QPlainTextEdit* m_page = nullptr;
    QPushButton* m_find = nullptr;
    QPushButton* m_print = nullptr;
    QString m_lastSearch;
    bool m_matchCase = false;
    bool m_wholeWord = false;
};

} // namespace tillwise::extras
