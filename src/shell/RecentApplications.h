#pragma once

#include <QString>
#include <QStringList>

namespace tillwise::shell {

/// The recent-applications list of the main window (most recent first) and its `.HST`
/// file, one path per line.
class RecentApplications final {
public:
    /// Once an application has been shown, the list keeps at most this many entries.
    static constexpr int MaxKept = 4;
    /// Number of menu items (hist01..hist05) that can show entries.
    static constexpr int MenuItems = 5;

    /// Replaces the list by the non-empty lines of the file; a missing file gives an
    /// empty list. Returns false only when an existing file cannot be read.
    bool load(const QString& path);
    /// Deletes the file and writes the list anew; false when it cannot be written.
    bool save(const QString& path) const;

    /// The shown application (or container) name moves to the top: equal entries are
    /// removed, the name is inserted first and entries beyond MaxKept are dropped.
    void noteShown(const QString& name);
    /// Removes entry `index` (0-based); out-of-range indexes are ignored.
    void remove(int index);

    const QStringList& entries() const { return m_entries; }
    int size() const { return int(m_entries.size()); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    /// Entry `index` (0-based), empty when there is none.
    QString entry(int index) const { return m_entries.value(index); }
    void setEntries(const QStringList& entries) { m_entries = entries; }

    /// Caption of menu item `index` (0-based): "&1 " + path ... "&5 " + path.
    static QString itemCaption(int index, const QString& path);

private:
    QStringList m_entries;
};

} // namespace tillwise::shell
