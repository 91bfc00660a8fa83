/*
 * Maps job error codes to their UI message texts through a table searched in order, and shows the
 * message at the end of a job. A code with text id 0, or one missing from the table, has no
 * message, and showFinalMessage then shows nothing for it.
 */
#include "comms/JobErrors.h"

#include "base/Prompter.h"
#include "base/TextId.h"
#include "base/UiTextTable.h"

#include <array>

using namespace tillwise::base;

namespace tillwise::comms {

namespace {

struct ErrorText {
    int code;
    int textId;
};

// InformationRejected and None map to 0 on purpose: neither has an error message. Codes such as -1
// or 10 are absent from the table and also give 0.
constexpr std::array<ErrorText, 18> kErrorTexts { {
    { JobErrors::ReadFailed, 1572 },
    { JobErrors::TimeOut, 209 },
    { JobErrors::UserBreak, 210 },
    { JobErrors::SendFailed, 1573 },
    { JobErrors::NotEnoughMemory, 214 },
    { JobErrors::WrongApplication, 215 },
    { JobErrors::NotSupportedByFlash, 743 },
    { JobErrors::WrongPassword, 867 },
    { JobErrors::NoDns, 1011 },
    { JobErrors::StoreManagementChanged, 1558 },
    { JobErrors::NotForTarn4X, 1325 },
    { JobErrors::ConfigIsForTarn4X, 1326 },
    { JobErrors::NotForTarn9xx, 1327 },
    { JobErrors::ConfigIsForTarn9xx, 1328 },
    { JobErrors::NotForKorva30, 1567 },
    { JobErrors::WrongKeyboardType, 1569 },
    { JobErrors::InformationRejected, 0 },
    { JobErrors::None, 0 },
} };

} // namespace

int JobErrors::textId(int code)
{
    for (const ErrorText& entry : kErrorTexts) {
        if (entry.code == code)
            return entry.textId;
    }
    return 0;
}

QString JobErrors::text(int code)
{
    const int id = textId(code);
    // Text id 0 gives an empty string rather than a lookup of text 0.
    return id ? uiText(id) : QString();
}

QString JobErrors::caption(JobKind kind)
{
    const QString title = JobKinds::title(kind);
    // Kinds whose title is empty fall back to the "Communication" caption.
    return title.isEmpty() ? uiCaption(TextId::Communication) : title;
}

void JobErrors::showFinalMessage(Prompter& prompter, JobKind kind, int code, bool silent)
{
    if (code == None) {
        // A successful job says "Finished !!" unless it is silent or was a dial or hang-up.
        if (silent || kind == JobKind::Dial || kind == JobKind::HangUp)
            return;
        prompter.message(caption(kind), uiText(TextId::Finished), Prompter::Icon::Information);
        return;
    }
    const QString message = text(code);
    // Codes without a text end the job with no message at all; `silent` only suppresses the
    // success message, never an error message.
    if (!message.isEmpty())
        prompter.message(caption(kind), message, Prompter::Icon::Error);
}

} // namespace tillwise::comms
