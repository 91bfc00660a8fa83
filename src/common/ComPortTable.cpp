/*
 * Maps COM numbers 1 to 255 to serial device paths. The constructor reads mappings from the
 * environment, setMapping edits them, and devicePath prefers a mapping over the built-in numbering
 * from the device family table. presentPorts probes each resolved path for existence and with a
 * test open, while entryText and portNumber turn numbers into list texts and back.
 */
#include "common/ComPortTable.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

namespace tillwise {

namespace {

struct DeviceFamily {
    const char* prefix;
    int firstCom;
    int count;
};

// Each family covers 32 consecutive COM numbers from firstCom, so COM 97 to 255 have no built-in
// device.
constexpr DeviceFamily Families[] = {
    { "/dev/ttyS", 1, 32 },
    { "/dev/ttyUSB", 33, 32 },
    { "/dev/ttyACM", 65, 32 },
};

bool canOpen(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    // The non-blocking and no-controlling-terminal flags keep the probe from waiting on modem
    // lines or taking over the terminal; the descriptor is closed at once.
    const int fd = ::open(native.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

} // namespace

ComPortTable::ComPortTable()
{
    for (int n = 1; n <= MaxPort; ++n) {
        const QByteArray value = qgetenv(QByteArray("TILLWISE_COM") + QByteArray::number(n));
        // An empty or unset variable adds no mapping.
        if (!value.isEmpty())
            m_mappings.insert(n, QFile::decodeName(value));
    }
}

void ComPortTable::setMapping(int comNumber, const QString& devicePath)
{
    if (comNumber < 1 || comNumber > MaxPort)
        return;
    if (devicePath.isEmpty())
        m_mappings.remove(comNumber);
    else
        m_mappings.insert(comNumber, devicePath);
}

QString ComPortTable::builtInPath(int comNumber)
{
    for (const DeviceFamily& family : Families) {
        if (comNumber >= family.firstCom && comNumber < family.firstCom + family.count)
            return QString::fromLatin1(family.prefix)
                + QString::number(comNumber - family.firstCom);
    }
    return {};
}

QString ComPortTable::devicePath(int comNumber) const
{
    if (comNumber < 1 || comNumber > MaxPort)
        return {};
    const auto mapped = m_mappings.constFind(comNumber);
    if (mapped != m_mappings.constEnd())
        return *mapped;
    return builtInPath(comNumber);
}

QList<int> ComPortTable::presentPorts() const
{
    QList<int> ports;
    for (int n = 1; n <= MaxPort; ++n) {
        const QString path = devicePath(n);
        // The exists check spares the open for absent devices; every remaining path is actually
        // opened once per call.
        if (!path.isEmpty() && QFile::exists(path) && canOpen(path))
            ports.append(n);
    }
    return ports;
}

QList<int> ComPortTable::listed(bool autoScan) const
{
    if (autoScan)
        return presentPorts();
    QList<int> ports;
    for (int n = 1; n <= MaxPort; ++n)
        ports.append(n);
    return ports;
}

QString ComPortTable::portName(int comNumber)
{
    return QStringLiteral("COM") + QString::number(comNumber);
}

QString ComPortTable::entryText(int comNumber) const
{
    const QString path = devicePath(comNumber);
    return path.isEmpty() ? portName(comNumber)
                          : portName(comNumber) + QStringLiteral(" (") + path + QLatin1Char(')');
}

int ComPortTable::portNumber(const QString& name)
{
    if (!name.startsWith(QLatin1String("COM")))
        return 0;
    const qsizetype device = name.indexOf(QLatin1String(" ("));
    // A device part must end with ')'; an entry without " (" is taken whole.
    if (device >= 0 && !name.endsWith(QLatin1Char(')')))
        return 0;
    bool ok = false;
    // Example: "COM3 (/dev/ttyS2)" has " (" at index 4, so mid(3, 1) gives "3"; "COM" alone gives
    // an empty text, which fails toInt.
    const int n = name.mid(3, device >= 0 ? device - 3 : -1).toInt(&ok);
    // Numbers outside 1 to 255 also give 0, so 0 means no port in every case.
    return ok && n >= 1 && n <= MaxPort ? n : 0;
}

} // namespace tillwise
