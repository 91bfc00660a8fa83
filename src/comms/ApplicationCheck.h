#pragma once

#include <QByteArray>

#include <cstdint>

namespace tillwise::comms {

class JobContext;

/// The checks before an application goes to a register: that its memory is large enough
/// (install) and that it holds the same memory map as the application (sends that keep
/// the register's data).
class ApplicationCheck final {
public:
    /// Memory-size requests asked before giving up on a register that keeps answering
    /// something other than the memory size.
    static constexpr int MaxMemoryAsks = 5;
    /// The identity block: `memoryUsed` and the file bases (offset 1906, 256 bytes).
    static constexpr int IdentityBlockOffset = 1906;
    static constexpr int IdentityBlockSize = 256;
    static constexpr int IdentityFile = 245;

    /// Asks "C" "V" until the reply is the memory size; error 5 when the register holds
    /// less than the configuration's `memoryUsed`. False when the job has an error.
    static bool checkMemory(JobContext& job);
    /// Reads file 245 and compares it with the configuration's identity block; error 6
    /// when they differ. False when the job has an error.
    static bool checkApplication(JobContext& job);

    /// The register's memory size from a "C" "V" reply (bytes 2..5, big-endian).
    static std::uint32_t memorySize(const QByteArray& reply);
    /// A family-1 register keeps the block as 64 big-endian four-byte numbers; this turns
    /// them round (either way).
    static QByteArray swapFourByteNumbers(const QByteArray& block);
};

} // namespace tillwise::comms
