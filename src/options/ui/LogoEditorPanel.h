#pragma once

#include "options/LogoKinds.h"
#include "options/LogoWork.h"

#include <QTimer>
#include <QWidget>

#include <memory>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;

namespace tillwise::base {
class AppContext;
}

namespace tillwise::options {

/// The logo controls of the table editor window: the logo picture, loading and saving,
/// the logo size by pixels or by printer, and the conversion to black and white.
class LogoEditorPanel final : public QWidget {
    Q_OBJECT
public:
    LogoEditorPanel(base::AppContext& app, const LogoKinds::Kind& kind, QSize maximum,
        const QString& logoPath, QWidget* parent = nullptr);
    ~LogoEditorPanel() override;

    base::AppContext& m_app;

    LogoWork& work() { return *m_work; }
    bool changed() const { return m_work->changed(); }
    /// Writes the logo file (1 bit per pixel) when anything changed. False on a write error.
    bool writeLogo();
    /// Runs the delayed threshold at once (the timer's work).
    void flushThreshold();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void loadNewLogo();
    void saveLogo();
    void sizeTyped();
    void printerChosen(int index);
    void sizeModeChanged();
    void conversionChanged();
    void thresholdMoved(int value);
    void refresh();

    const LogoKinds::Kind& m_kind;
    QString m_logoPath;
    std::unique_ptr<LogoWork> m_work;
    QTimer m_thresholdTimer;
    bool m_shownOnce = false;

    QLabel* m_image = nullptr;
    QLineEdit* m_width = nullptr;
    QLineEdit* m_height = nullptr;
    QRadioButton* m_pixel = nullptr;
    QRadioButton* m_printer = nullptr;
    QComboBox* m_printerList = nullptr;
    QGroupBox* m_convert = nullptr;
    QRadioButton* m_monochrome = nullptr;
    QRadioButton* m_dithering = nullptr;
    QSlider* m_threshold = nullptr;
    QLabel* m_thresholdLabel = nullptr;
    QPushButton* m_recalc = nullptr;
};

} // namespace tillwise::options
