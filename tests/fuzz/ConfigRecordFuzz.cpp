// Takes arbitrary bytes as a configuration record (cut or zero-padded to its size) and
// recomputes it on every model family, with and without service mode; the register byte
// order must convert it back and forth unchanged.
#include "store/ApplicationConfig.h"
#include "store/ConfigurationCalculator.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace tillwise::store;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QByteArray bytes(
        reinterpret_cast<const char*>(data), int(qMin<std::size_t>(size, ApplicationConfig::Size)));
    bytes.append(ApplicationConfig::Size - bytes.size(), '\0');
    for (const char family : { '1', '2', 'A' }) {
        for (const bool service : { false, true }) {
            ApplicationConfig config = ApplicationConfig::fromBytes(bytes).value();
            config.setModelFamily(family);
            ConfigurationCalculator map(config, ConfigurationCalculator::Options { service });
            map.recompute();
            (void)map.statusText();
            (void)map.shownRows();
            if (ApplicationConfig::fromRegisterOrder(config.toRegisterOrder()) != config)
                std::abort();
        }
    }
    return 0;
}
