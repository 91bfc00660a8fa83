#pragma once

#include "store/SizingField.h"

#include <QList>
#include <QString>

namespace tillwise::store {

class ApplicationConfig;

/// What the file configuration dialog offers for one register file on the record's model:
/// the size choices with their items and the option boxes with the flag
/// bits they stand for. Choices the model does not have are left out; the dialog only shows
/// and stores what is listed here.
class FileConfigChoices final {
public:
    struct Item {
        QString text;
        int value;
    };

    /// A combo box: its items' values are written into `field`, or, with `flagBit` >= 0,
    /// the chosen value (0 or 1) into that flag bit of the file.
    struct SizeChoice {
        QString name;
        QString caption;
        SizingField field;
        QList<Item> items;
        int flagBit = -1;
    };

    /// A check box standing for flag bit `bit` of file `file` (usually the dialog's own
    /// file); `inverted` boxes set their bit when they are not ticked.
    struct FlagChoice {
        QString name;
        QString caption;
        int file;
        int bit;
        bool inverted = false;
    };

    static QList<SizeChoice> sizes(const ApplicationConfig& config, int file);
    static QList<FlagChoice> flags(const ApplicationConfig& config, int file);

    /// The item index that shows the record's current value (0 when no item matches).
    static int currentIndex(const ApplicationConfig& config, int file, const SizeChoice& choice);
    /// Writes item `index` of the choice into the record.
    static void store(ApplicationConfig& config, int file, const SizeChoice& choice, int index);
    static bool flagValue(const ApplicationConfig& config, const FlagChoice& choice);
    static void storeFlag(ApplicationConfig& config, const FlagChoice& choice, bool ticked);
};

} // namespace tillwise::store
