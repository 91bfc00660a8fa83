/*
 * Maps a register file number to the name shown for it. It checks the fixed link file numbers
 * first, then the logo kinds, then the file catalogue, and falls back to the decimal number.
 */
#include "comms/LinkFileNames.h"

#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "comms/LinkFileNumbers.h"
#include "files/FileCatalogue.h"
#include "options/LogoKinds.h"
#include "store/RegisterFileId.h"

using namespace tillwise::base;
using namespace tillwise::files;
using namespace tillwise::options;
using namespace tillwise::store;

namespace tillwise::comms {

QString linkFileName(int registerFile)
{
    switch (registerFile) {
    case LinkFileNumber::Keys:
        return uiCaption(TextId::Keyboard);
    case LinkFileNumber::KeyPictures:
    case LinkFileNumber::ColourKeyPictures:
        return uiCaption(TextId::KeyboardBitmaps);
    case LinkFileNumber::IndexedPlu:
        return FileCatalogue::displayName(RegisterFileId::Plu);
    default:
        break;
    }
    for (const LogoKinds::Kind& logo : LogoKinds::kinds()) {
        if (logo.updateEntry == registerFile)
            return uiCaption(logo.captionTextId);
    }
    for (const FileCatalogue::Entry& entry : FileCatalogue::entries()) {
        // File 0 never matches a catalogue entry. A matching entry with an empty display name is
        // passed over and the search goes on.
        if (registerFile != 0 && entry.registerFile == registerFile) {
            const QString name = FileCatalogue::displayName(entry.number);
            if (!name.isEmpty())
                return name;
        }
    }
    // A number no table knows, such as 77, comes back as "77".
    return QString::number(registerFile);
}

} // namespace tillwise::comms
