/*
 * Builds one SimRegister for each register number from saved state and command-line overrides,
 * then starts the endpoints with dispatch() as their callback. dispatch() finds the register a
 * request is for and passes the request to it. It then schedules the echo, the SYN bytes or the
 * reply on the endpoints at computed times. m_mutex serialises access to the registers between
 * dispatch(), saveState() and setFaults().
 */
#include "Simulator.h"

#include "common/FrameEncoder.h"
#include "common/LinkBytes.h"

#include <QDir>
#include <QFile>

using namespace tillwise;

Simulator::Simulator(SimOptions options)
    : m_options(std::move(options))
{
}

Simulator::~Simulator()
{
    stop();
}

QString Simulator::registerFolder(const QString& stateDir, int number)
{
    // Pads the number to two digits: 3 gives "register-03" and 100 gives "register-100".
    return QDir(stateDir).filePath(
        QStringLiteral("register-%1").arg(number, 2, 10, QLatin1Char('0')));
}

Status Simulator::start()
{
    // Stopping first lets start() be called again. The registers are rebuilt from scratch, so
    // state not saved earlier is lost.
    stop();
    m_registers.clear();
    for (int number = 1; number <= m_options.registers; ++number) {
        RegisterState state;
        const QString folder = registerFolder(m_options.stateDir, number);
        // State is loaded only when the folder holds state.ini; a load error ends start() before
        // the endpoints open.
        if (!m_options.stateDir.isEmpty()
            && QFile::exists(QDir(folder).filePath(QStringLiteral("state.ini")))) {
            auto loaded = RegisterState::load(folder);
            if (!loaded)
                return loaded.error();
            state = std::move(loaded).value();
        }
        // Overrides are applied after loading, so the command line takes precedence over saved
        // state.
        if (m_options.identity)
            state.identityText = *m_options.identity;
        if (m_options.serialNumber)
            state.serialNumber = *m_options.serialNumber;
        if (m_options.memory)
            state.setMemorySize(*m_options.memory);
        if (m_options.keyboardKind)
            state.keyboardKind = *m_options.keyboardKind;
        if (m_options.password)
            state.setPassword(*m_options.password);
        if (m_options.pluCapacity)
            state.pluCapacity = *m_options.pluCapacity;
        m_registers.push_back(
            std::make_unique<SimRegister>(number, std::move(state), m_options.faults));
    }

    // The listener index is negative for the serial line, which dispatch() relies on.
    return m_endpoints.start(m_options.udp, m_options.pty, m_options.modem,
        [this](int listener, const sockaddr_in* from, const QByteArray& raw,
            Clock::time_point now) { dispatch(listener, from, raw, now); });
}

void Simulator::stop()
{
    m_endpoints.stop();
}

Status Simulator::saveState()
{
    if (m_options.stateDir.isEmpty())
        return Error { QStringLiteral("no state folder was given") };
    std::lock_guard lock(m_mutex);
    // Stops at the first register that fails, after the earlier ones have already been saved.
    for (const auto& simRegister : m_registers) {
        if (Status saved
            = simRegister->state().save(registerFolder(m_options.stateDir, simRegister->number()));
            !saved)
            return saved;
    }
    return Status::success();
}

QString Simulator::ptyPath() const
{
    return m_endpoints.ptyPath();
}

quint16 Simulator::udpPort(int listener) const
{
    return m_endpoints.udpPort(listener);
}

void Simulator::setFaults(const FaultSettings& faults)
{
    std::lock_guard lock(m_mutex);
    // Kept in the options too, so that a later start() builds registers with these settings.
    m_options.faults = faults;
    for (const auto& simRegister : m_registers)
        simRegister->faults().setSettings(faults);
}

void Simulator::dispatch(
    int listener, const sockaddr_in* from, const QByteArray& raw, Clock::time_point now)
{
    QByteArray request = raw;
    const bool variant = request.startsWith(LinkBytes::VariantPrefix);
    if (variant)
        request.remove(0, LinkBytes::VariantPrefixLength);

    int address = 0;
    int number = 1;
    // A UDP listener fixes the register by its endpoint. On the serial line, an address mark and
    // two digits pick it, so "07" means register 7. A request without the mark goes to register 1
    // with address 0.
    if (listener >= 0) {
        number = m_options.udp.at(listener).registerNumber;
    } else if (request.size() >= 3 && quint8(request.at(0)) == LinkBytes::AddressMark) {
        const char tens = request.at(1), units = request.at(2);
        if (tens < '0' || tens > '9' || units < '0' || units > '9')
            return;
        address = (tens - '0') * 10 + (units - '0');
        request.remove(0, 3);
        number = address;
    }
    if (number < 1 || number > int(m_registers.size()))
        return; // a register that another device plays on the same line

    SimRegister::Response response;
    {
        std::lock_guard lock(m_mutex);
        response = m_registers[std::size_t(number - 1)]->receive(request);
    }

    SimEndpoints::Output output;
    output.listener = listener;
    if (from)
        output.to = *from;
    if (response.kind == SimRegister::Response::Kind::None)
        return;
    // A listener's latency stands for the way to the register and back.
    if (listener >= 0)
        now += std::chrono::milliseconds(m_options.udp.at(listener).latencyMs);
    if (response.kind == SimRegister::Response::Kind::Echo) {
        // UDP echoes the datagram unchanged; the serial line re-frames the stripped request with
        // its own variant and address.
        output.bytes = listener >= 0 ? raw : FrameEncoder::serialFrame(request, variant, address);
        m_endpoints.schedule(now, output);
        return;
    }

    const bool serial = listener < 0;
    auto wire = [serial](const QByteArray& payload) {
        // Serial replies are framed without variant and with address 0; UDP replies are the bare
        // payload.
        return serial ? FrameEncoder::serialFrame(payload, false, 0) : payload;
    };
    Clock::time_point due = now;
    // SYN k leaves at now + k*synMs, and the answer one synMs later plus the delay. synCount 2,
    // synMs 100 and delay 50 put the SYNs at 100 and 200 and the answer at 350.
    for (int i = 0; i < response.synCount; ++i) {
        due += std::chrono::milliseconds(response.synMs);
        output.bytes = wire(QByteArray(1, char(LinkBytes::Syn)));
        m_endpoints.schedule(due, output);
    }
    if (response.synCount > 0)
        due += std::chrono::milliseconds(response.synMs);
    due += std::chrono::milliseconds(response.delayMs);
    output.bytes = wire(response.payload);
    // Corruption applies only on the serial line, by flipping bits of the last framed byte.
    if (serial && response.corrupt)
        output.bytes.back() = char(output.bytes.back() ^ 0x5A);
    m_endpoints.schedule(due, output);
}
