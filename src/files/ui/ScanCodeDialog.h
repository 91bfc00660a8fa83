#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;

namespace tillwise::base {
class AppContext;
}

namespace tillwise::files {

/// Asked when a typed article code is not in the PLU file: creates the article on OK,
/// optionally with the data of the selected PLU.
class ScanCodeDialog final : public QDialog {
    Q_OBJECT
public:
    static constexpr int WindowId = 22;

    ScanCodeDialog(base::AppContext& app, QWidget* parent = nullptr);
    ~ScanCodeDialog() override;

    /// The searched code becomes the caption.
    void setCode(const QString& code);
    bool copyData() const;
    void setCopyData(bool copy);

    void done(int result) override;

private:
    base::AppContext& m_app;
    QLabel* m_text = nullptr;
    QCheckBox* m_copy = nullptr;
};

} // namespace tillwise::files
