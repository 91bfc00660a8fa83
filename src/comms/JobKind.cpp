/*
 * Maps each job kind to the UI text id of its progress-window caption, the UI text id of its count
 * label, and its direction flags, using switch statements and plain comparisons. title builds on
 * titleId. loopsOverRegisters just returns isSend, so any kind added to the send set also runs
 * over every ticked register.
 */
#include "comms/JobKind.h"

#include "base/UiTextTable.h"

using namespace tillwise::base;

namespace tillwise::comms {

namespace JobKinds {

// Every enumerator has its own case. The trailing return 0 only serves a value cast from an int
// that names no kind. The five send-content kinds share one caption id.
int titleId(JobKind kind)
{
    switch (kind) {
    case JobKind::Receive:
        return 183;
    case JobKind::Install:
    case JobKind::CompleteProgram:
    case JobKind::AllChanges:
    case JobKind::FileChanges:
    case JobKind::OnlyFiles:
        return 184;
    case JobKind::Report:
        return 40;
    case JobKind::TimeDate:
        return 45;
    case JobKind::Backup:
        return 738;
    case JobKind::Restore:
        return 739;
    case JobKind::Dial:
        return 576;
    case JobKind::HangUp:
    case JobKind::RegisterInfo:
    case JobKind::PluReceive:
        return 0;
    }
    return 0;
}

// The two kinds with fixed English captions are checked before titleId, which gives 0 for them.
// Any other 0 id yields an empty string, with no UI text lookup.
QString title(JobKind kind)
{
    if (kind == JobKind::RegisterInfo)
        return QStringLiteral("Get Info");
    if (kind == JobKind::PluReceive)
        return QStringLiteral("Get PLU");
    const int id = titleId(kind);
    return id ? uiCaption(id) : QString();
}

// Dial, hang up, register info and PLU receive fall to the default and get 0.
int countLabelId(JobKind kind)
{
    switch (kind) {
    case JobKind::Receive:
    case JobKind::Report:
    case JobKind::Backup:
        return 139;
    case JobKind::Install:
    case JobKind::CompleteProgram:
    case JobKind::AllChanges:
    case JobKind::TimeDate:
    case JobKind::Restore:
    case JobKind::FileChanges:
    case JobKind::OnlyFiles:
        return 199;
    default:
        return 0;
    }
}

bool isSend(JobKind kind)
{
    switch (kind) {
    case JobKind::Install:
    case JobKind::CompleteProgram:
    case JobKind::AllChanges:
    case JobKind::TimeDate:
    case JobKind::FileChanges:
    case JobKind::OnlyFiles:
        return true;
    default:
        return false;
    }
}

// PLU receive counts as a receive here although countLabelId gives it 0. Restore is in neither
// this set nor isSend.
bool isReceive(JobKind kind)
{
    return kind == JobKind::Receive || kind == JobKind::Report || kind == JobKind::Backup
        || kind == JobKind::PluReceive;
}

// Unlike isReceive, this leaves out Report.
bool readsFromRegister(JobKind kind)
{
    return kind == JobKind::Receive || kind == JobKind::Backup || kind == JobKind::PluReceive;
}

bool sendsUpdateFile(JobKind kind)
{
    return kind == JobKind::AllChanges || kind == JobKind::FileChanges;
}

bool loopsOverRegisters(JobKind kind)
{
    return isSend(kind);
}

} // namespace JobKinds

} // namespace tillwise::comms
