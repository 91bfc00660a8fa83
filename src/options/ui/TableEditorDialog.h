#pragma once

#include "options/ZoneTable.h"

#include <QDialog>

#include <optional>

class QTableWidget;

namespace tillwise::store {
class ApplicationStore;
}

namespace tillwise::options {

class LogoEditorPanel;

/// The table editor: the zone tables and the tare table of the configuration (modes 1..5)
/// or, in modes 0, 10 and 11, the editor of the three logos. Works on the open
/// application; OK saves what changed and records it in the update file.
class TableEditorDialog final : public QDialog {
    Q_OBJECT
public:
    TableEditorDialog(store::ApplicationStore& store, int mode, QWidget* parent = nullptr);
    ~TableEditorDialog() override;

    store::ApplicationStore& m_store;

    int mode() const { return m_mode; }
    bool changed() const;
    LogoEditorPanel* logoPanel() const { return m_logo; }
    QTableWidget* grid() const { return m_grid; }

    /// OK: writes the changes (zones: configuration and entry 254; logos: the logo file
    /// and the kind's entry) and closes.
    void accept() override;
    /// Cancel or closing: asks before dropping changes.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildGrid();
    bool confirmDiscard();

    int m_mode;
    std::optional<ZoneTable> m_table;
    QTableWidget* m_grid = nullptr;
    LogoEditorPanel* m_logo = nullptr;
    bool m_gridChanged = false;
    bool m_closing = false;
};

} // namespace tillwise::options
