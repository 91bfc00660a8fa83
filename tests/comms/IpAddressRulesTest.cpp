/*
 * Table tests for IpAddressRules: the default subnet mask picked from an address's first octet,
 * the verdict on a mask given as four octets, and the exact error texts the rules produce.
 */
#include "comms/IpAddressRules.h"

#include <gtest/gtest.h>

using namespace tillwise::comms;

using Verdict = IpAddressRules::MaskVerdict;

TEST(IpAddressRules, DefaultMaskByAddressClass)
{
    using Octets = IpAddressRules::Octets;
    const struct {
        int first;
        std::optional<Octets> mask;
    } cases[] = {
        { 10, Octets { 255, 0, 0, 0 } },
        { 1, Octets { 255, 0, 0, 0 } },
        { 126, Octets { 255, 0, 0, 0 } },
        { 127, std::nullopt },
        { 128, Octets { 255, 255, 0, 0 } },
        { 172, Octets { 255, 255, 0, 0 } },
        { 191, Octets { 255, 255, 0, 0 } },
        { 192, Octets { 255, 255, 255, 0 } },
        { 223, Octets { 255, 255, 255, 0 } },
        { 224, std::nullopt },
        { 0, std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(IpAddressRules::defaultMask(c.first), c.mask) << c.first;
}

TEST(IpAddressRules, MaskAcceptance)
{
    const struct {
        IpAddressRules::Octets mask;
        Verdict verdict;
    } cases[] = {
        { { 255, 255, 252, 0 }, Verdict::Accepted },
        { { 252, 0, 0, 0 }, Verdict::Accepted },
        { { 255, 255, 255, 254 }, Verdict::Accepted },
        { { 255, 0, 0, 0 }, Verdict::Accepted },
        { { 255, 128, 0, 0 }, Verdict::Accepted },
        { { 255, 255, 255, 0 }, Verdict::Accepted },
        { { 248, 0, 0, 0 }, Verdict::Accepted },
        { { 255, 255, 0, 0 }, Verdict::Accepted },
        { { 255, 255, 255, 255 }, Verdict::AllOnes },
        { { 240, 0, 0, 0 }, Verdict::AllZero },
        { { 128, 0, 0, 0 }, Verdict::AllZero },
        { { 0, 0, 0, 0 }, Verdict::AllZero },
        { { 255, 0, 255, 0 }, Verdict::NotSequential },
        { { 254, 128, 0, 0 }, Verdict::NotSequential },
        { { 255, 255, 255, 1 }, Verdict::NotSequential },
        { { 240, 1, 0, 0 }, Verdict::NotSequential },
        { { 0, 255, 255, 0 }, Verdict::NotSequential },
        { { 255, 100, 0, 0 }, Verdict::NotSequential },
    };
    // On failure the mask is printed as four numbers, each octet cast to int.
    for (const auto& c : cases)
        EXPECT_EQ(IpAddressRules::checkMask(c.mask), c.verdict)
            << int(c.mask[0]) << '.' << int(c.mask[1]) << '.' << int(c.mask[2]) << '.'
            << int(c.mask[3]);
    // An empty first field is an all-zero mask whatever follows.
    EXPECT_EQ(IpAddressRules::checkMask({ 0, 255, 0, 0 }, true), Verdict::AllZero);
}

TEST(IpAddressRules, MessageTexts)
{
    // Every mask message shares the Errors caption.
    EXPECT_EQ(IpAddressRules::caption(), QStringLiteral("Errors"));
    EXPECT_EQ(IpAddressRules::maskMessage(Verdict::AllZero),
        QStringLiteral(
            "Invalid IP-subnet-mask combination. All network-address-sections were set to 0. "
            "Enter a valid mask."));
    EXPECT_EQ(IpAddressRules::maskMessage(Verdict::AllOnes),
        QStringLiteral(
            "Invalid IP-subnet-mask combination. All network-address-sections were set to 1. "
            "Enter a valid mask."));
    EXPECT_EQ(IpAddressRules::maskMessage(Verdict::NotSequential),
        QStringLiteral("Invalid subnet-mask. Subnet-mask must be sequential. Enter a valid mask."));
    // The loopback message gives the allowed first-octet range, 1 to 223.
    EXPECT_EQ(IpAddressRules::loopback(),
        QStringLiteral("127 are reserved for loopback-addresses. Enter value between 1 - 223."));
    // notValid puts the rejected text and the given upper bound into one message.
    EXPECT_EQ(IpAddressRules::notValid(QStringLiteral("300"), 255),
        QStringLiteral("300 is not a valid entry. Enter value between 1 - 255."));
}
