/*
 * Sends the changes listed in the application's update file to the register. The entries are
 * loaded, sorted and deduplicated, then each one goes either to content transfer (configuration,
 * texts, keys, logos), to the PLU transfer in index mode, or out as a record of its register file.
 * A file is closed and the next one opened whenever the file type changes between consecutive
 * entries. After the loop come the key end markers and one initialise request chosen from what was
 * sent.
 */
#include "comms/UpdateFileTransfer.h"

#include "base/Prompter.h"
#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "comms/ContentTransfer.h"
#include "comms/JobContext.h"
#include "comms/PluTransfer.h"
#include "comms/RegisterFileTransfer.h"
#include "files/FileCatalogue.h"
#include "files/RegisterNumbering.h"
#include "store/RegisterFileId.h"
#include "store/UpdateFile.h"

using namespace tillwise::base;
using namespace tillwise::store;
using namespace tillwise::files;

namespace tillwise::comms {

namespace {

constexpr int StoreManagementChanged = 11;
constexpr int ConfigBlocks = 8;
constexpr int TextBlocks = 19;

} // namespace

UpdateFileTransfer::Initialise UpdateFileTransfer::initialiseFor(
    bool configuration, bool logo, bool logo2)
{
    // Configuration alone, the first logo alone or the second logo alone each picks its own
    // request; two or more give Other, and none gives None.
    const int noted = int(configuration) + int(logo) + int(logo2);
    if (noted == 0)
        return Initialise::None;
    if (noted > 1)
        return Initialise::Other;
    return configuration ? Initialise::Configuration : logo ? Initialise::Logo : Initialise::Logo2;
}

void UpdateFileTransfer::send()
{
    if (m_job.failed())
        return;
    if (m_job.storeManagementChanged) {
        m_job.fail(StoreManagementChanged);
        return;
    }
    UpdateFile updates(UpdateFile::pathFor(m_job.applicationPath()));
    updates.load();
    QStringList lines = updates.entries();
    // Sorted as text, so "12" comes before "9"; identical lines are sent once.
    lines.sort();
    lines.removeDuplicates();

    const bool allChanges = m_job.kind() == JobKind::AllChanges;
    qint64 total = lines.size();
    // Each line counts as one step. In an all-changes job the 254 and 255 lines add 8 and 19
    // steps; in any other job they drop out. So 10 lines including 254 give 18 steps in an
    // all-changes job and 9 otherwise.
    if (lines.contains(QStringLiteral("254")))
        total += allChanges ? ConfigBlocks : -1;
    if (lines.contains(QStringLiteral("255")))
        total += allChanges ? TextBlocks : -1;
    m_job.showItem(TextId::Updates, QString(), total);

    ContentTransfer content(m_job);
    RegisterFileTransfer files(m_job);
    PluTransfer plu(m_job);
    const bool pluIndexed = PluTransfer::indexMode(m_job);
    bool configuration = false;
    bool logo = false;
    bool logo2 = false;
    int keyResults = 0;
    int previousType = 0;

    for (const QString& line : std::as_const(lines)) {
        if (m_job.failed())
            break;
        const UpdateFile::Entry entry = UpdateFile::parse(line);
        if (entry.kind == UpdateFile::Entry::Kind::Invalid)
            continue;
        const int n = entry.number;
        const bool hasRecord = entry.kind == UpdateFile::Entry::Kind::Pair;
        switch (n) {
        case 254:
            // Configuration and texts are sent only in an all-changes job; other kinds skip these
            // lines.
            if (allChanges) {
                content.transferRecord254();
                configuration = true;
            }
            continue;
        case 255:
            if (allChanges)
                content.transferRecord255();
            continue;
        case 12:
            // A level ends with its own end markers; only single keys and all keys leave
            // theirs to the end of the list.
            content.transferKeys(ContentTransfer::KeyMode::OneLevel, entry.record);
            continue;
        case 13:
            // Key results are OR-ed together so a single end-marker request after the loop can
            // close all of them.
            keyResults |= content.transferKeys(ContentTransfer::KeyMode::OneKey, entry.record);
            continue;
        case 15:
            keyResults |= content.transferKeys(ContentTransfer::KeyMode::All);
            continue;
        case 246:
            // The screen logo sets no flag, so it triggers no initialise request of its own.
            content.transferLogo(ContentTransfer::Logo::Screen);
            continue;
        case 247:
            content.transferLogo(ContentTransfer::Logo::Graphic2);
            logo2 = true;
            continue;
        case 248:
            content.transferLogo(ContentTransfer::Logo::Graphic);
            logo = true;
            continue;
        default:
            break;
        }
        const int type = RegisterNumbering::fileOf(n).value_or(0);
        // A new file type closes the open file first; in PLU index mode, PLU records go through
        // the PLU transfer and no file is opened for them.
        if (type != previousType) {
            files.closeFile();
            previousType = type;
            if (type != 0 && !(type == RegisterFileId::Plu && pluIndexed))
                files.openForSending(type);
        }
        if (type == 0)
            continue;
        // An entry with a record number uses it; a bare number is taken relative to the first
        // number of its register file.
        const int record = hasRecord ? entry.record : n - FileCatalogue::registerFile(type);
        if (type == RegisterFileId::Plu && pluIndexed) {
            plu.sendFromUpdate(record, entry.deleted);
            continue;
        }
        if (files.openType() != type)
            continue; // no file: the line is skipped
        // Records of the extra-keyboard levels file are sent one higher than their update-file
        // number.
        files.sendRecord(
            type == RegisterFileId::LevelsExtraKeyboard ? record + 1 : record, entry.deleted);
    }
    files.closeFile();
    // The full-article-file warning comes before the failure check, so a failed job still shows
    // it.
    if (plu.articleFileFull())
        m_job.prompter().message(
            uiCaption(TextId::Updates), uiText(TextId::ArticleFileIsFull), Prompter::Icon::Warning);
    if (m_job.failed())
        return;

    if (keyResults != 0)
        content.transferKeys(ContentTransfer::KeyMode::EndMarkers, keyResults);
    plu.finishUpdate();
    switch (initialiseFor(configuration, logo, logo2)) {
    case Initialise::None:
        break;
    case Initialise::Configuration:
        m_job.showCommand(373);
        m_job.transact(LinkRequest::initialise(LinkRequest::Initialise::Configuration));
        break;
    case Initialise::Logo:
        m_job.showCommand(373);
        m_job.transact(LinkRequest::initialise(LinkRequest::Initialise::Logo1));
        break;
    case Initialise::Logo2:
        m_job.showCommand(373);
        m_job.transact(LinkRequest::initialise(LinkRequest::Initialise::Logo2));
        break;
    case Initialise::Other:
        m_job.showCommand(373);
        m_job.transact(LinkRequest::initialise(LinkRequest::Initialise::Other));
        break;
    }
}

} // namespace tillwise::comms
