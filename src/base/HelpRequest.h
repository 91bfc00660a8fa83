#pragma once

#include <QList>

#include <functional>

namespace tillwise::base {

/// A request for the help viewer: the topic (0 for the table of contents) and, from the
/// parameters and options window, what it shows so that the viewer can list only the
/// help items of those entries.
struct HelpRequest {
    int topic = 0;
    int filterSection = 0; ///< the window's tab; 0 when the request comes from elsewhere
    QList<int> parameterOffsets;
    QList<int> optionOffsets;
};

/// The help viewer lives above every dialog that asks for it: the program installs the
/// handler at start-up and the dialogs call showHelp(). Without a handler a request does
/// nothing.
using HelpHandler = std::function<void(const HelpRequest&)>;
/// Installs the handler and gives back the one it replaces.
HelpHandler setHelpHandler(HelpHandler handler);
void showHelp(int topic);
void showHelp(const HelpRequest& request);

} // namespace tillwise::base
