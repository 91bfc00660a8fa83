#pragma once

#include "files/FileEditor.h"

#include <QGroupBox>

#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QTableWidget;

namespace tillwise::base {
class AppContext;
}

namespace tillwise::files {

/// The field box of the file editor: for a flag cell the bit panel, for a list cell the
/// list of the record (break points, pay rates, macro keys, menu items, look-up items,
/// action steps) or the User Reports link editor. List edits are kept here until the
/// selection leaves the record, then written through the editor.
class FieldPanel final : public QGroupBox {
    Q_OBJECT
public:
    FieldPanel(base::AppContext& app, FileEditor& editor, QStringList reportFiles,
        QWidget* parent = nullptr);

    /// Shows what the cell at (editor row, field column) needs; a pending list edit is
    /// written first. -1 hides everything.
    void showCell(int row, int column);
    /// Writes a pending list edit; false when a text was refused.
    bool commit();
    /// Drops a pending list edit and hides the panel.
    void discard();

    base::AppContext& m_app;

    QListWidget* bits() const { return m_bits; }
    QTableWidget* listGrid() const { return m_list; }

Q_SIGNALS:
    /// The editor changed this editor row.
    void rowChanged(int row);

private:
    void showBits();
    void showList(int code);
    void showLinks();
    void bitToggled(QListWidgetItem* item);
    void showLink(int k);
    void takeLink();

    FileEditor& m_editor;
    QStringList m_reportFiles;
    int m_row = -1;
    int m_column = -1;
    int m_listCode = 0;
    bool m_listEdited = false;
    bool m_filling = false;
    std::vector<RecordLists::ReportLink> m_links;
    int m_link = -1;

    QListWidget* m_bits = nullptr;
    QTableWidget* m_list = nullptr;
    QWidget* m_linkEditor = nullptr;
    QComboBox* m_linkChoice = nullptr;
    QComboBox* m_reportFile = nullptr;
    QComboBox* m_period = nullptr;
    QComboBox* m_pointer = nullptr;
    QLineEdit* m_fileStart = nullptr;
    QLineEdit* m_fileEnd = nullptr;
    QLineEdit* m_pointerStart = nullptr;
    QLineEdit* m_pointerEnd = nullptr;
    std::vector<QCheckBox*> m_linkFlags;
};

} // namespace tillwise::files
