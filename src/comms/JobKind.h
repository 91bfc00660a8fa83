#pragma once

#include <QString>

namespace tillwise::comms {

/// The kinds of transfer job; the numbers are those the program has always used.
enum class JobKind : int {
    Receive = 0,
    Install = 1,
    CompleteProgram = 2,
    AllChanges = 3,
    Report = 4,
    TimeDate = 5,
    Backup = 6,
    Restore = 7,
    FileChanges = 8,
    OnlyFiles = 9,
    Dial = 10,
    HangUp = 11,
    RegisterInfo = 17,
    PluReceive = 18,
};

/// What the job table says about each kind: its progress-window caption, its count label
/// and its direction.
namespace JobKinds {
/// UI text of the progress window caption; 0 for hang up (no title of its own).
int titleId(JobKind kind);
/// The caption text; "Get Info" and "Get PLU" have no UI text.
QString title(JobKind kind);
/// UI text of the count label ("Received" or "Sent"); 0 when the kind has none.
int countLabelId(JobKind kind);
/// Kinds 1, 2, 3, 5, 8, 9.
bool isSend(JobKind kind);
/// Kinds 0, 4, 6, 18.
bool isReceive(JobKind kind);
/// The direction of content transfers: kinds 0, 6 and 18 read from the register, all
/// others write.
bool readsFromRegister(JobKind kind);
/// Kinds 3 and 8 send the update file.
bool sendsUpdateFile(JobKind kind);
/// Kinds 1, 2, 3, 5, 8, 9 run over every ticked register when several registers are on.
bool loopsOverRegisters(JobKind kind);
} // namespace JobKinds

} // namespace tillwise::comms
