#pragma once

#include "base/HelpRequest.h"
#include "options/OptionSelection.h"
#include "options/OptionValues.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPrinter;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QTableWidget;
class QTableWidgetItem;

namespace tillwise::store {
class ApplicationStore;
}

namespace tillwise::options {

/// "Parameters/Options": the parameters and options of the open application by topic tab,
/// in a grid of values and a check list, with a filter over every name. It works on a copy;
/// OK writes the copy back, saves the application and records the change for sending, and
/// Print prints the whole table of the shown view.
class ParametersOptionsDialog final : public QDialog {
    Q_OBJECT
public:
    /// Chooses the printer (the print dialog); false cancels printing.
    using PrinterChooser = std::function<bool(QPrinter&)>;
    struct Services {
        PrinterChooser choosePrinter; ///< none: the print dialog
        std::function<void(int topic)> help; ///< opens a help topic
    };

    /// Opens on `section` (1..18) with a working copy of the store's configuration.
    ParametersOptionsDialog(store::ApplicationStore& store, int section, Services services = {},
        QWidget* parent = nullptr);

    /// The section whose entries are listed (0 when none).
    int section() const { return m_section; }
    bool showsOptions() const { return m_showOptions; }
    bool modified() const { return m_modified; }
    /// The working copy as the controls show it (synchronised first).
    const OptionValues& values();
    /// The parameters in the grid and the options in the list, in order.
    const QList<int>& placedParameters() const { return m_parameters; }
    const QList<int>& placedOptions() const { return m_options; }
    /// The help topic of the current value cell or the selected option.
    int helpTopic() const;
    /// The help request of the Help button and F1: the topic and the help offsets of
    /// the entries placed on the current tab.
    base::HelpRequest helpRequest() const;

    /// Types `text` into the filter box and sets "show only set Values", as the user does.
    void setFilter(const QString& text, bool setOnly);

    void accept() override;
    void reject() override;
    /// Prints the whole table of the shown view through the printer chooser.
    void print();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildTabs();
    void tabChanged(int index);
    void filterChanged();
    void rebuild();
    void fitColumns();
    void synchronise();
    void showView(bool options);
    void applyViewRule();
    void currentCellChanged(int row, int column);
    void valueChanged(QTableWidgetItem* item);
    void optionToggled(QListWidgetItem* item);
    void helpClicked();
    void openHelp();
    void updateCaption();
    int tabOfSection(int section) const;

    store::ApplicationStore& m_store;
    Services m_services;
    OptionValues m_values;
    OptionFilter m_filter;
    int m_section = 0;
    bool m_modified = false;
    bool m_edited = false;
    bool m_showOptions = false;
    bool m_building = false;
    bool m_closing = false;
    QList<int> m_parameters;
    QList<int> m_options;
    ParameterGridShape m_shape;

    QTabBar* m_tabs = nullptr;
    QPushButton* m_parameterButton = nullptr;
    QPushButton* m_optionButton = nullptr;
    QLabel* m_filterLabel = nullptr;
    QLineEdit* m_filterEdit = nullptr;
    QCheckBox* m_setOnly = nullptr;
    QStackedWidget* m_views = nullptr;
    QTableWidget* m_grid = nullptr;
    QListWidget* m_list = nullptr;
};

} // namespace tillwise::options
