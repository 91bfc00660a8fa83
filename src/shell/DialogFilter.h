#pragma once

#include <QString>

namespace tillwise::shell {

/// File-dialog filters in the program's own form: description and pattern pairs
/// separated by "|" ("Reports (*.csv)|*.csv|Binary (*.vrb)|*.vrb").
class DialogFilter final {
public:
    /// The pattern of entry `index` (1-based) without its leading "*."; empty for an
    /// empty filter or an index beyond the entries.
    static QString getExtention(const QString& filter, int index);
    /// The same filter as the Qt file dialogs take it ("desc (pattern);;...").
    static QString toQt(const QString& filter);
    /// `path` with "." + `extension` appended unless it already ends so (any case);
    /// unchanged when the extension is empty or a wildcard.
    static QString withExtension(const QString& path, const QString& extension);
};

} // namespace tillwise::shell
