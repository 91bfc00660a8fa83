// Feeds arbitrary bytes as a configuration and as records of every register file: decoding,
// re-encoding and the byte-order conversion must stay inside the record, and converting
// to the register order and back must give the record again.
#include "files/FileCatalogue.h"
#include "files/PluCodeIndex.h"
#include "files/RecordContext.h"
#include "files/RecordFieldCodec.h"
#include "files/RegisterByteOrder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace tillwise::files;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // The input doubles as configuration (its sizes and counts read at their offsets,
    // repeated to fill the record) and as record contents.
    QByteArray config;
    while (!bytes.isEmpty() && config.size() < RecordContext::ConfigSize)
        config += bytes;
    const RecordContext ctx
        = RecordContext::fromConfigBytes(config.left(RecordContext::ConfigSize));
    for (const auto& entry : FileCatalogue::entries()) {
        if (entry.pcRecordSize == 0)
            continue;
        const int n = entry.number;
        const QByteArray record = bytes.left(entry.pcRecordSize); // may be short
        const QByteArray reg = RegisterByteOrder::toRegisterOrder(n, record, ctx);
        if (reg.size() != record.size()
            || RegisterByteOrder::fromRegisterOrder(n, reg, ctx) != record)
            std::abort();
        QByteArray copy = record;
        RecordFieldCodec::encode(n, copy, RecordFieldCodec::decode(n, record, ctx), ctx);
        if (copy.size() != record.size())
            std::abort();
    }
    (void)PluCodeIndex::fromBytes(bytes);
    return 0;
}
