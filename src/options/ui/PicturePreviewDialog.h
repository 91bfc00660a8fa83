#pragma once

#include <QColor>
#include <QDialog>
#include <QImage>

class QCheckBox;
class QLabel;
class QPushButton;

namespace tillwise::base {
class AppContext;
}

namespace tillwise::options {

/// "Picture Preview": prepares a key picture from a picture file, fitted to the key's
/// picture size on a background colour, optionally replacing one colour by the background;
/// a colour picker takes either colour from the preview.
class PicturePreviewDialog final : public QDialog {
    Q_OBJECT
public:
    PicturePreviewDialog(base::AppContext& app, QWidget* parent = nullptr);

    // What the caller hands in, in this order.
    base::AppContext& m_app;
    void setCustomColours(const QString& colours) { m_customColours = colours; }
    void setTargetSize(QSize size);
    void setChangeColour(QColor colour);
    void setChangeColourOn(bool on);
    void setBackgroundColour(QColor colour);

    // What the caller reads back after OK.
    QString customColours() const { return m_customColours; }
    QColor changeColour() const { return m_changeColour; }
    bool changeColourOn() const { return m_changeOn; }
    QColor backgroundColour() const { return m_background; }
    const QImage& result() const { return m_result; }

    /// Reads a picture as "Load Image" does, without the dialog (the file chooser is
    /// replaceable in tests as well).
    void setLoadedPicture(const QImage& picture);
    /// Colour under a point of the preview, as the picker shows it.
    QColor colourAt(QPoint point) const;

    enum class PickMode { None, Background, Change };
    PickMode pickMode() const { return m_pick; }
    void startPick(PickMode mode);
    /// A press on the preview: takes the colour (left button) and ends pick mode.
    void pickAt(QPoint point, bool leftButton);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void done(int result) override;

private:
    void refresh();
    void chooseColour(bool background);
    void showColour(QLabel* swatch, QLabel* values, QColor colour);
    void endPick();

    QString m_customColours = QStringLiteral("0");
    QSize m_target { 100, 100 };
    QColor m_background = Qt::white;
    QColor m_changeColour = Qt::black;
    bool m_changeOn = false;
    QImage m_loaded;
    QImage m_result;
    PickMode m_pick = PickMode::None;

    QLabel* m_preview = nullptr;
    QLabel* m_backgroundSwatch = nullptr;
    QLabel* m_backgroundValues = nullptr;
    QLabel* m_changeSwatch = nullptr;
    QLabel* m_changeValues = nullptr;
    QLabel* m_pickerSwatch = nullptr;
    QLabel* m_pickerValues = nullptr;
    QLabel* m_widthValue = nullptr;
    QLabel* m_heightValue = nullptr;
    QCheckBox* m_changeBox = nullptr;
    QWidget* m_changeRow = nullptr;
    QWidget* m_pickerRow = nullptr;
    QPushButton* m_pickBackground = nullptr;
    QPushButton* m_pickChange = nullptr;
};

} // namespace tillwise::options
