/*
 * Splits fwload32's command line into keywords and positional parameters and fills an
 * FwloadCommandLine from them. The first positional parameter carries action letters, followed by
 * file, model name and interface, then four IP bytes when the interface is LAN. Nothing fails
 * outright; an interface or IP byte that cannot be read only sets badInterface.
 */
#include "FwloadCommandLine.h"

#include "ModelList.h"

namespace fwload {

namespace {
struct Letter {
    char letter;
    FwloadCommandLine::Action action;
};

// Letters match case-insensitively; letters not listed are ignored and a repeated letter adds its
// action again. "pF" gives Program then Font, and the capital F sets startProgram.
constexpr Letter Letters[] = {
    { 'C', FwloadCommandLine::Action::Config },
    { 'F', FwloadCommandLine::Action::Font },
    { 'I', FwloadCommandLine::Action::IfModule },
    { 'L', FwloadCommandLine::Action::Logo },
    { 'P', FwloadCommandLine::Action::Program },
    { 'U', FwloadCommandLine::Action::UpdateLumo },
};
} // namespace

FwloadCommandLine FwloadCommandLine::parse(const QStringList& all)
{
    FwloadCommandLine line;
    // The keywords may stand anywhere; the other parameters keep their order.
    QStringList parameters;
    for (const QString& p : all) {
        if (p.compare(QLatin1String("beep"), Qt::CaseInsensitive) == 0)
            line.m_beep = true;
        else if (p.compare(QLatin1String("exit"), Qt::CaseInsensitive) == 0)
            line.m_exit = true;
        else
            parameters << p;
    }
    // With no positional parameter, or an empty first one, every field but the keywords keeps its
    // default.
    if (parameters.isEmpty() || parameters[0].isEmpty())
        return line;
    line.m_interactive = false;
    // Missing parameters read as empty strings, so later checks see them as bad rather than going
    // out of range.
    const auto at = [&](int i) { return i < parameters.size() ? parameters[i] : QString(); };

    for (QChar c : parameters[0]) {
        for (const Letter& l : Letters) {
            if (c.toUpper() == QLatin1Char(l.letter)) {
                line.m_actions << l.action;
                if (c.isUpper())
                    line.m_startProgram = true;
            }
        }
    }
    line.m_file = at(1);
    line.m_model = ModelList::codeForCommandLine(at(2));

    const QString interface = at(3);
    // "LAN" is matched case-sensitively. Each byte must be 0..255; a bad or missing one sets
    // badInterface and stays 0 while the others are still stored.
    if (interface == QLatin1String("LAN")) {
        line.m_network = true;
        for (int i = 0; i < 4; ++i) {
            bool ok = false;
            const int value = at(4 + i).toInt(&ok);
            if (!ok || value < 0 || value > 255)
                line.m_badInterface = true;
            else
                line.m_ip[i] = value;
        }
        return line;
    }
    const bool looksSerial = interface.size() >= 4
        && (interface[0] == QLatin1Char('C') || interface[1] == QLatin1Char('O')
            || interface[2] == QLatin1Char('M'));
    // The port is the digit in the fourth character: "COM3" gives 3, and a non-digit gives -1,
    // which is refused.
    const int port = looksSerial ? interface[3].digitValue() : -1;
    if (port >= 1 && port <= 9)
        line.m_comPort = port;
    else
        line.m_badInterface = true;
    return line;
}

} // namespace fwload
