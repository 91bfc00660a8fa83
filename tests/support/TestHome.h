#pragma once

#include <QString>
#include <QTemporaryDir>

/// Points TILLWISE_HOME and FWLOAD_HOME at a fresh temporary folder for as long as it
/// lives, and restores the previous values afterwards.
class TestHome final {
public:
    TestHome();
    ~TestHome();
    TestHome(const TestHome&) = delete;
    TestHome& operator=(const TestHome&) = delete;

    QString path() const { return m_dir.path(); }
    /// A path inside the folder.
    QString file(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QByteArray m_previousTillwise;
    QByteArray m_previousFwload;
};
