/*
 * Checks before a send that the application fits the register at the other end. run asks for the
 * identity ("C" "H"); a time-out or a one-byte reply counts as firmware without the request, so
 * the error is cleared and 1 returned. Otherwise it asks for the memory size ("C" "V") and takes
 * the keyboard kind from it. judge then compares the identity text that identityText cut from the
 * reply with the configuration's model code and keyboard type. The result is 1 or an error code.
 */
#include "comms/IdentityCheck.h"

#include "base/TextId.h"
#include "comms/JobContext.h"
#include "comms/JobErrors.h"
#include "store/ApplicationConfig.h"

using namespace tillwise::store;

namespace tillwise::comms {

namespace {

// The identity text takes bytes 48..511 of the reply, so a 600-byte reply yields at most 464 bytes
// and a reply of 48 bytes or fewer yields an empty text.
constexpr int kIdentityTextOffset = 48;
constexpr int kIdentityReplySize = 512;

bool isFamily2(const QByteArray& model)
{
    return model == "V20X" || model == "V2RX";
}

bool isFamily1(const QByteArray& model)
{
    return model == "V1RX" || model == "V1XX";
}

/// A reply of one control byte carries no identity: the register did not understand.
bool answered(const QByteArray& reply)
{
    return reply.size() > 1;
}

} // namespace

QByteArray IdentityCheck::identityText(const QByteArray& reply)
{
    QByteArray text = reply.mid(kIdentityTextOffset, kIdentityReplySize - kIdentityTextOffset);
    const qsizetype end = text.indexOf('\0');
    if (end >= 0)
        text.truncate(end);
    return text;
}

int IdentityCheck::judge(const QByteArray& identityText, const QByteArray& modelCode,
    int keyboardType, int registerKeyboardKind)
{
    // Missing characters read as NUL, so an empty or one-character text skips every G branch
    // below.
    const char first = identityText.size() > 0 ? identityText.at(0) : '\0';
    const char second = identityText.size() > 1 ? identityText.at(1) : '\0';

    // Tested before the next branch, which would otherwise take "G4" because its second character
    // is neither '2' nor '3'.
    if (identityText.startsWith("G4"))
        return keyboardType == 21 || keyboardType == 22 ? 1 : JobErrors::WrongKeyboardType;
    // Any other G model fits only when the register reports no keyboard kind (255) or kind 5, the
    // application's keyboard type is 11 and the model code is "V20X" or "V2RX".
    if (first == 'G' && second != '2' && second != '3') {
        if ((registerKeyboardKind == UnknownKeyboard || registerKeyboardKind == 5)
            && keyboardType == 11)
            return isFamily2(modelCode) ? 1 : JobErrors::NotForTarn4X;
        return JobErrors::WrongKeyboardType;
    }
    // Any text whose second character is '3' takes this branch, whatever its first character; it
    // needs keyboard kind 17 on both sides and a family-2 model code.
    if (identityText.startsWith("G2") || second == '3') {
        if (registerKeyboardKind == 17 && keyboardType == 17)
            return isFamily2(modelCode) ? 1 : JobErrors::NotForKorva30;
        return JobErrors::WrongKeyboardType;
    }
    if (first == 'D' || first == 'E')
        return isFamily1(modelCode) ? 1 : JobErrors::NotForTarn9xx;
    // A register that is neither G, D nor E refuses the family-2 and family-1 model codes; any
    // other code fits, e.g. an empty identity text gives 1 unless the model is one of the four
    // listed.
    if (isFamily2(modelCode))
        return JobErrors::ConfigIsForTarn4X;
    if (isFamily1(modelCode))
        return JobErrors::ConfigIsForTarn9xx;
    return 1;
}

int IdentityCheck::run(JobContext& job)
{
    if (job.failed())
        return job.error();
    job.showCommand(base::TextId::CheckingApplication);
    const QByteArray identity = job.transact(LinkRequest::identity());
    // A time-out on the identity request, or a reply with no error but only one byte, means there
    // is nothing to check against.
    if (job.error() == JobErrors::TimeOut || (!job.failed() && !answered(identity))) {
        // Older firmware does not know the request: nothing to check against.
        job.clearError();
        return 1;
    }
    if (job.failed())
        return job.error();

    const QByteArray memory = job.transact(LinkRequest::memorySize());
    if (job.failed())
        return job.error();
    int keyboardKind = UnknownKeyboard;
    // Bytes 6 and 7 name the keyboard kind only when byte 6 is 'K'. The unsigned cast keeps 0xFF
    // as 255, the same value as UnknownKeyboard.
    if (memory.size() > 7 && memory.at(6) == 'K')
        keyboardKind = static_cast<std::uint8_t>(memory.at(7));

    const ApplicationConfig& config = job.config();
    return judge(identityText(identity), config.bytes(0, 4), config.keyboardType(), keyboardKind);
}

} // namespace tillwise::comms
