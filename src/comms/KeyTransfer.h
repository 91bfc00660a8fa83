#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <vector>

namespace tillwise::comms {

class JobContext;

/// Touch keys and key pictures on the wire: one 36-byte register key record per key and
/// level (register file 12, record = key number, block index = level), then the pictures
/// of the keys that show one (register file 13 or 15, in 256-byte chunks), each part
/// closed by its end marker.
class KeyTransfer final {
public:
    enum class Mode { All, OneLevel, OneKey, EndMarkers };

    explicit KeyTransfer(JobContext& job)
        : m_job(job)
    {
    }

    /// 0: nothing done or an error; 1: keys went; 3: keys and pictures went. `n` is the
    /// level (OneLevel), the key number (OneKey) or, for EndMarkers, bit 0 for the key end
    /// marker and bit 1 for the picture end marker.
    int transfer(Mode mode, int n = 0);

    /// Keys per level of a touch keyboard type.
    static int keysPerLevel(int keyboardType);
    /// Bytes of one picture slot on the wire.
    static int slotBytes(int keyboardType, bool colourPictures);

private:
    struct Key {
        int level = 0; ///< 1-based
        int index = 0; ///< key number - 1
    };

    bool colourPictures() const;
    int pictureFile() const { return colourPictures() ? 15 : 13; }
    QString keyDataPath();
    QString picturePath() const;
    /// The key code of a key on a level (level 1 from the configuration, others from the
    /// keyboard level file).
    int keyCode(int level, int keyNumber);
    bool transferKey(QFile& file, const Key& key);
    /// The pictures of the noted keys; true when they went.
    bool transferPictures(Mode mode);

    JobContext& m_job;
    int m_type = 0;
    int m_keysPerLevel = 0;
    int m_levels = 1;
    std::vector<Key> m_pictures;
    QByteArray m_levelCodes;
    int m_levelCodesOf = 0;
};

} // namespace tillwise::comms
