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
/// handler in its `AppContext` at start-up and the dialogs ask the context.
using HelpHandler = std::function<void(const HelpRequest&)>;

} // namespace tillwise::base
