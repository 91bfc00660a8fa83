#pragma once

#include <QString>
#include <QStringList>

namespace tillwise::base {
class Prompter;
}

namespace tillwise::store {

/// The change list of an application (B.VUP): a sorted, case-insensitive, duplicate-free
/// list of entries naming the records, texts and settings changed since the last install.
class UpdateFile final {
public:
    /// How the sending jobs read one entry.
    struct Entry {
        enum class Kind { Invalid, Number, Deletion, Pair };
        Kind kind = Kind::Invalid;
        int number = 0; ///< whole number, or file number of the pair form
        int record = 0; ///< record of the pair form
        bool deleted = false;
    };

    explicit UpdateFile(const QString& path = QString());

    /// B.VUP for the application whose .VAP path is given.
    static QString pathFor(const QString& applicationPath);
    /// True for the register files that are listed in the pair form "F,r".
    static bool usesPairForm(int registerFileNumber);
    /// The entry text of record r of the file with register number F.
    static QString recordEntry(int registerFileNumber, int record, bool deleted = false);
    /// Reads an entry the way the sending jobs do.
    static Entry parse(const QString& text);

    const QString& path() const { return m_path; }
    bool exists() const;
    /// Replaces the list by the file's lines; a missing file gives an empty list.
    bool load();
    /// Writes the list, CR LF after each line; an empty list leaves the file as it was.
    bool save() const;

    void add(const QString& entry);
    void remove(const QString& entry);
    bool contains(const QString& entry) const;
    const QStringList& entries() const { return m_entries; }
    bool isEmpty() const { return m_entries.isEmpty(); }

    /// Applies one change mark of the register-file editor ("+", "*", "--", "=", ...)
    /// for the entry text of its row.
    void applyMark(const QString& mark, const QString& entry);

    /// Loads the file, adds "number" or "number,second" (second >= 0) and saves.
    static bool addEntry(const QString& applicationPath, int number, int second = -1);

    /// "Update File" of the Delete menu: deletes the file; false when there was none (the
    /// caller then shows `showUpdateFileEmpty`).
    static bool deleteFromMenu(const QString& applicationPath);
    /// The check before "All Changes" / "File Changes": false when there is no update file
    /// (the caller then shows `showUpdateFileEmpty`).
    static bool readyToSend(const QString& applicationPath);
    /// Says "Update File is Empty !" under the application's file name.
    static void showEmpty(base::Prompter& prompter, const QString& applicationPath);
    /// The question after a successful sending job; Yes deletes the file.
    static void offerDeleteAfterSend(base::Prompter& prompter, const QString& applicationPath);

private:
    int indexOf(const QString& entry, bool* found) const;

    QString m_path;
    QStringList m_entries;
};

} // namespace tillwise::store
