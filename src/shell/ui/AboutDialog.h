#pragma once

#include <QDialog>

namespace tillwise::base {
class AppContext;
}

namespace tillwise::shell {

/// The About box: program name, rights notice and the version compiled into the program.
class AboutDialog final : public QDialog {
    Q_OBJECT
public:
    static constexpr int WindowId = 13;

    explicit AboutDialog(base::AppContext& app, QWidget* parent = nullptr);

    /// "Version" + " " + product version + " Build: " + last part of the file version,
    /// a line break and the register software version line.
    static QString versionLine();

protected:
    void done(int result) override;

private:
    base::AppContext& m_app;
};

} // namespace tillwise::shell
