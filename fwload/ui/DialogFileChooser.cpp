/*
 * Opens the file dialog for a kind of firmware file, converting the chooser's pipe-separated
 * filter into the dialog's format and running the dialog on the parent widget's thread.
 */
#include "DialogFileChooser.h"

#include <QFileDialog>
#include <QMetaObject>
#include <QThread>
#include <QWidget>

namespace fwload {

DialogFileChooser::DialogFileChooser(QWidget* parent)
    : m_parent(parent)
{
    m_dialog = [this](const QString& filter, const QString& folder) {
        return QFileDialog::getOpenFileName(m_parent, QString(), folder, filter);
    };
}

QString DialogFileChooser::dialogFilter(const QString& filter)
{
    // "Name (*.X)|*.X|All Files (*.*)|*.*": every second part is the pattern list.
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    // Works on pairs of label and pattern list: "Programs|*.BIN;*.HEX" gives "Programs (*.BIN
    // *.HEX)"; a last label without patterns is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        out << parts[i] + QStringLiteral(" (")
                + QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '))
                + QStringLiteral(")");
    return out.join(QStringLiteral(";;"));
}

QString DialogFileChooser::choose(Kind kind, const QString& startFolder)
{
    const QString filter = dialogFilter(FileChooser::filter(kind));
    if (!m_parent || QThread::currentThread() == m_parent->thread())
        return m_dialog(filter, startFolder);
    QString chosen;
    // Called from another thread, this blocks until the dialog on the parent's thread returns.
    QMetaObject::invokeMethod(
        m_parent, [&] { chosen = m_dialog(filter, startFolder); }, Qt::BlockingQueuedConnection);
    return chosen;
}

} // namespace fwload
