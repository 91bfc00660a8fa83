#pragma once

#include <QString>

namespace tillwise::shell {

/// Turns text 0 into the window title and decides the protocol variant: a title that
/// ends in the marker "$COV" selects the alternative link framing.
struct TitleText {
    QString title;
    bool protocolVariant = false;
    QString protocolLabel;

    static TitleText fromText(const QString& text0);
};

} // namespace tillwise::shell
