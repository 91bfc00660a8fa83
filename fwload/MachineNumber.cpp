/*
 * Checks and builds machine numbers of exactly Length characters made only of ASCII letters and
 * digits.
 */
#include "MachineNumber.h"

namespace fwload {

namespace {
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}
bool isLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
} // namespace

bool MachineNumber::isValid(const QByteArray& number)
{
    if (number.size() != Length)
        return false;
    bool letter = false;
    long value = 0;
    for (char c : number) {
        if (isLetter(c))
            letter = true;
        else if (isDigit(c))
            value = value * 10 + (c - '0');
        else
            return false;
    }
    // A number with any letter passes; all digits must read at least 1000, so 999 fails and 1000
    // passes.
    return letter || value >= 1000;
}

QByteArray MachineNumber::fromTyped(const QString& typed)
{
    QByteArray kept;
    for (QChar c : typed) {
        const char latin = c.toLatin1();
        // Only ASCII letters and digits are kept; "12-34 ab" keeps "1234ab".
        if (c.unicode() < 128 && (isDigit(latin) || isLetter(latin)))
            kept.append(latin);
    }
    kept = kept.right(Length);
    // The last Length characters are kept and left-padded with the leading characters of
    // unknown().
    return unknown().left(Length - kept.size()) + kept;
}

} // namespace fwload
