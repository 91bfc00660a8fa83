#pragma once

#include "files/CsvExchange.h"
#include "files/EditorExchange.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLineEdit;
class QListWidget;

namespace tillwise::base {
class SettingsRecord;
}

namespace tillwise::files {

class FileEditorWindow;

/// What the exchange dialog needs from the program; unset members take the program's own.
struct ExchangeServices {
    base::SettingsRecord* settings = nullptr; ///< the exchange settings' home
    std::function<bool()> saveSettings;
    /// The import file (open dialog) and the export file (save dialog); empty cancels.
    std::function<QString(const QString& folder)> askImportFile;
    std::function<QString(const QString& folder)> askExportFile;
    std::function<void(int topic)> help;
};

/// Export and import of the file editor's rows: which grid columns take part (and, for an
/// import, which columns of the file feed them), the field and text separators, the header
/// line and whether only the selection is used. The transfer itself is `EditorExchange`'s;
/// imported rows land in the editor and reach the file with its OK.
class ExchangeDialog final : public QDialog {
    Q_OBJECT
public:
    enum class Direction { Export, Import };

    using Services = ExchangeServices;

    static constexpr int WindowId = 17;
    static constexpr int ExportHelpTopic = 501002;
    static int helpTopic(Direction d) { return ExportHelpTopic + (d == Direction::Import); }

    /// The whole command from the editor's popup menu: for an import the file is asked for
    /// first and its preview read ("File Read Error" ends it), then the dialog runs.
    static void run(FileEditorWindow& window, Direction direction, Services services = {});

    /// `importPath` names the file of an import.
    ExchangeDialog(FileEditorWindow& window, Direction direction, const QString& importPath,
        Services services = {});

    /// Whether the import file could be read at opening (always true for an export).
    const Status& previewStatus() const { return m_preview; }
    QListWidget* internalList() const { return m_internal; }
    QListWidget* externalList() const { return m_external; }
    QLineEdit* fieldSeparator() const { return m_field; }
    QLineEdit* textSeparator() const { return m_text; }
    QCheckBox* header() const { return m_header; }
    QCheckBox* selection() const { return m_selection; }
    /// The settings as the controls show them.
    ExchangeSettings settings() const;

    void accept() override;
    void reject() override;

private:
    void readPreview();
    EditorExchange::Options options() const;
    void storeSettings();

    FileEditorWindow& m_window;
    Direction m_direction;
    QString m_path;
    Services m_services;
    Status m_preview = Status::success();
    std::vector<int> m_items;
    QListWidget* m_internal = nullptr;
    QListWidget* m_external = nullptr;
    QLineEdit* m_field = nullptr;
    QLineEdit* m_text = nullptr;
    QCheckBox* m_header = nullptr;
    QCheckBox* m_selection = nullptr;
};

} // namespace tillwise::files
