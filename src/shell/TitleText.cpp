/*
 * Splits text 0 into the window title and the protocol choice, setting the label that matches the
 * choice.
 */
#include "shell/TitleText.h"

namespace tillwise::shell {

TitleText TitleText::fromText(const QString& text0)
{
    TitleText result;
    result.title = text0;
    result.protocolLabel = QStringLiteral("Korva - Protocol");
    const qsizetype dollar = text0.indexOf(QLatin1Char('$'));
    // Only the first '$' is checked: it needs three characters after it forming "$COV", then the
    // title is the text before it. E.g. "Till $COV" gives "Till" after trimming.
    if (dollar >= 0 && text0.size() - dollar - 1 >= 3
        && text0.mid(dollar, 4) == QLatin1String("$COV")) {
        result.title = text0.left(dollar);
        result.protocolVariant = true;
        result.protocolLabel = QStringLiteral("Orvane - Protocol");
    }
    result.title = result.title.trimmed();
    return result;
}

} // namespace tillwise::shell
