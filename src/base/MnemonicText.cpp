/*
 * Turns a UI-table text into plain text or into text for a control that reads mnemonics. Both
 * functions walk the text once and treat "&&" as a literal ampersand before checking for a marker,
 * so "&&x" never marks x.
 */
#include "base/MnemonicText.h"

namespace tillwise::base {

namespace {

/// An '&' that marks the next character as mnemonic (a letter or digit follows).
bool isMarker(const QString& text, qsizetype at)
{
    return at + 1 < text.size() && text.at(at + 1).isLetterOrNumber();
}

} // namespace

QString withoutMnemonics(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&')) {
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('&')) {
                out += QLatin1Char('&');
                ++i;
                continue;
            }
            // A trailing '&', or one before a space or punctuation, is kept as is.
            if (isMarker(text, i))
                continue;
        }
        out += text.at(i);
    }
    return out;
}

QString withMnemonics(const QString& text)
{
    QString out;
    out.reserve(text.size() + 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&')) {
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('&')) {
                out += QLatin1String("&&");
                ++i;
                continue;
            }
            if (!isMarker(text, i)) {
                // For example "P.O. & R.A." becomes "P.O. && R.A.", while "&Save" and "A && B" are
                // left unchanged.
                out += QLatin1String("&&");
                continue;
            }
        }
        out += text.at(i);
    }
    return out;
}

} // namespace tillwise::base
