#pragma once

#include <QString>
#include <QStringList>

namespace fwload {

/// The history file: a text list whose last entry is the file chosen last; its folder is
/// where the file dialogs start.
class FwloadHistory final {
public:
    void load(const QString& path);
    /// Deletes the old file and writes the list again.
    bool save(const QString& path) const;

    void setLastFile(const QString& file);
    QString lastFile() const { return m_entries.isEmpty() ? QString() : m_entries.last(); }
    /// The folder of the last file, empty when there is none.
    QString startFolder() const;

private:
    QStringList m_entries;
};

} // namespace fwload
