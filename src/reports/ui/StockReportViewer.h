#pragma once

#include "reports/StockReportText.h"

#include <QDialog>

#include <functional>

class QFontComboBox;
class QPrinter;
class QTextEdit;

namespace tillwise::base {
class AppContext;
}

namespace tillwise::reports {

/// "Store Report": a stock report file (a store report, an inventory or an order list)
/// as tab-aligned text with a bold title and column captions. The font can be chosen and
/// the text printed.
class StockReportViewer final : public QDialog {
    Q_OBJECT
public:
    static constexpr int WindowId = 11;

    struct Services {
        /// The print dialog for `printer`; true to print. Default: QPrintDialog.
        std::function<bool(QPrinter& printer)> printDialog;
    };
    using Runner = std::function<int(StockReportViewer&)>;

    StockReportViewer(base::AppContext& app, const QByteArray& bytes, StockReportText::Kind kind,
        const QString& fontName, QWidget* parent = nullptr, Services services = {});

    /// Opens the file at `path` with `kind`; a file that cannot be read shows "File Read
    /// Error". The font name then chosen (empty when no viewer was shown).
    static QString open(base::AppContext& app, const QString& path, StockReportText::Kind kind,
        const QString& fontName, QWidget* parent = nullptr, const Runner& runner = {},
        Services services = {});

    const StockReportText& text() const { return m_text; }
    QTextEdit* view() const { return m_view; }
    QString fontName() const;
    void setFontName(const QString& name);
    /// Prints to `printer` without a dialog.
    void printTo(QPrinter& printer) const;

protected:
    void done(int result) override;

private:
    void build();
    void layOut();
    base::AppContext& m_app;

    QByteArray m_bytes;
    StockReportText m_text;
    Services m_services;
    QTextEdit* m_view = nullptr;
    QFontComboBox* m_fonts = nullptr;
};

} // namespace tillwise::reports
