#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace fwload {

/// fwload32's command line: action letters, file, model name, interface and IP address
/// bytes, plus the keywords "beep" and "exit" anywhere.
class FwloadCommandLine final {
public:
    enum class Action { Config, Font, IfModule, Logo, Program, UpdateLumo };

    /// Reads the parameters (without the program name). "beep" and "exit" are keywords
    /// wherever they stand and do not count as positional parameters.
    static FwloadCommandLine parse(const QStringList& parameters);

    /// No action letters: the program stays interactive.
    bool interactive() const { return m_interactive; }
    bool beep() const { return m_beep; }
    /// "exit" was given, or the interface was not understood.
    bool endAtStart() const { return m_exit || m_badInterface; }
    /// The program ends because the interface or an IP byte was not understood (and
    /// "exit" was not given).
    bool badInterface() const { return m_badInterface && !m_exit; }
    /// A file was given: the actions run without dialogs and the program ends.
    bool unattended() const { return !m_interactive && !m_file.isEmpty(); }

    QString file() const { return m_file; }
    int model() const { return m_model; }
    bool network() const { return m_network; }
    /// Serial port number 1..9.
    int comPort() const { return m_comPort; }
    int ip(int i) const { return m_ip[i]; }
    QList<Action> actions() const { return m_actions; }
    /// An action letter was upper case: the register's program is started at the end.
    bool startProgram() const { return m_startProgram; }

private:
    bool m_interactive = true;
    bool m_beep = false;
    bool m_exit = false;
    bool m_badInterface = false;
    QString m_file;
    int m_model = 0;
    bool m_network = false;
    int m_comPort = 1;
    int m_ip[4] = { 0, 0, 0, 0 };
    QList<Action> m_actions;
    bool m_startProgram = false;
};

} // namespace fwload
