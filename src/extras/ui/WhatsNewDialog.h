#pragma once

#include <QDialog>

class QCheckBox;
class QTextBrowser;

namespace tillwise::base {
class AppContext;
}

namespace tillwise::extras {

/// The release notes ("release.html" beside the program) with the choice to stop showing
/// them at start-up.
class WhatsNewDialog final : public QDialog {
public:
    static constexpr int WindowId = 25;

    WhatsNewDialog(base::AppContext& app, QWidget* parent = nullptr);

    /// Shows the dialog; OK stores the check box as the start-up setting and saves the
    /// preferences.
    static void showNotes(base::AppContext& app, QWidget* parent = nullptr);
    /// The release notes: the program folder's "release.html", else the shipped one.
    static QString notesPath();

    QCheckBox* dontShow() const { return m_dontShow; }
    QTextBrowser* notes() const { return m_notes; }

    void done(int result) override;

private:
    base::AppContext& m_app;
    QTextBrowser* m_notes = nullptr;
    QCheckBox* m_dontShow = nullptr;
};

} // namespace tillwise::extras
