#pragma once

#include "store/SizingField.h"

namespace tillwise::store {

/// Where the sizing fields of each register file (1..41) live inside the configuration
/// record: offset and width of every field, and the offset of the file's report layout.
class FileSizingLayout final {
public:
    enum class Width { U8, U16, U32, I32 };

    struct Field {
        int file;
        SizingField field;
        int offset;
        Width width;
    };

    static constexpr int FirstFile = 1;
    static constexpr int LastFile = 41;

    /// The field of file n, or nullptr when the file has no such field.
    static const Field* find(int file, SizingField field);
    /// Offset of the file's 56-byte report layout, or -1 when it has none.
    static int reportLayoutOffset(int file);
    /// True for files with a sizing block (1..39 and 41).
    static bool hasBlock(int file);
    /// Text ID of the file's display name.
    static int nameTextId(int file);
};

} // namespace tillwise::store
