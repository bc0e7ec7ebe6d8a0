/*
 * Files captions under addresses of the scene store and tells others about it. CaptionSaveCommand
 * decodes a save request and lets SaveCaptionToAddress write it from the channel's engine;
 * RealTimeUpdate loads a stored caption into an engine of its own, applies its automatic texts and
 * writes it back. Both take a turn at the shared save gate for the write and send notices only
 * after it succeeded. CCptWebConv2Filing holds the environments and the notices they share. The
 * result codes differ: a save answers 0 for success, RealTimeUpdate answers 1.
 */
#include "tools/CptWebConv2/CaptionFiling.h"

#include <filesystem>
#include <system_error>

#include "engine/command/CptDrawCommand.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/scenestore/QvsFile.h"
#include "platform/Clock.h"
#include "platform/File.h"
#include "platform/Process.h"
#include "platform/ShellFiles.h"
#include "platform/WinPath.h"
#include "system/base/VyrFiles.h"
#include "system/base/VyrRecords.h"
#include "tools/CptWebConv2/LogText.h"
#include "tools/CptWebConv2/SaveGate.h"
#include "tools/CptWebConv2/ScheduleCommands.h"
#include "tools/CptWebConv2/ServerChannels.h"

namespace {

// The mode words of title modes 2 to 6.
constexpr const char16_t* s_titleWords[] = {u"QVO_TITLE", u"QVO_TITLE_FIRST", u"QVO_TITLE_SELECT",
                                            u"QVO_TITLE_FULL_ASC", u"QVO_TITLE_FULL_DESC"};

// Rules without a case, 0 among them, give an empty title. The argument of GetItemStringAll2 is
// the order: TitleOf passes 0 for the ASC word and 1 for the DESC word.
CString DefaultTitle(CLayerCtrl& ctrl, int nRule)
{
    switch (nRule) {
    case 1: case 3: return ctrl.GetItemFirstString();
    case 2: case 4: return ctrl.GetItemSelectFirstString();
    case 5: return ctrl.GetItemStringAll();
    case 6: return ctrl.GetItemStringAll2(0);
    case 7: return ctrl.GetItemStringAll2(1);
    default: return CString();
    }
}

CString TitleOf(CLayerCtrl& ctrl, const CCptDrawEnv& env, const CTitleChoice& title)
{
    // The default rule wins over any text in the choice.
    if (title.bDefaultRule) return DefaultTitle(ctrl, env.GetSetCptDrawInputEventAuto());
    // Mode words and literal titles share one field, so a title sent as text that equals a mode
    // word acts as that mode: "QVO_TITLE_FIRST" yields the first item's string.
    if (title.strText == s_titleWords[0]) return CString();
    if (title.strText == s_titleWords[1]) return ctrl.GetItemFirstString();
    if (title.strText == s_titleWords[2]) return ctrl.GetItemSelectFirstString();
    if (title.strText == s_titleWords[3]) return ctrl.GetItemStringAll2(0);
    if (title.strText == s_titleWords[4]) return ctrl.GetItemStringAll2(1);
    return title.strText;
}

const char16_t* SaveOutcome(int nResult)
{
    switch (nResult) {
    case 0: return u"成功";
    case 3: return u"失敗(読み取り専用)";
    case 4: return u"失敗(事前コマンドの失敗)";
    default: return u"失敗";
    }
}

// An address name "%c%03d" and its folder: empty for an area or address
// that names no address, since such a name would be another place.
bool AddressName(int nArea, int nAddress, CString& strName)
{
    const char16_t cArea = CVyrFiles::QvsAreaNoToChar(nArea);
    // The width in %03d is only a minimum, so 1000 would give a five-character name and -1 would
    // give "-01" after the letter.
    if (cArea == 0 || nAddress < 0 || nAddress > 999) return false;
    strName.Format(u"%c%03d", int(cArea), nAddress);
    return true;
}

// The area letter of a line; a blank for an area number that has none.
int AreaLetter(int nArea)
{
    const char16_t c = CVyrFiles::QvsAreaNoToChar(nArea);
    return c ? int(c) : int(u' ');
}

} // namespace

// Existing backslashes are removed first, so the result ends in exactly one. An empty folder
// becomes a lone backslash.
CString WithBackslash(const CString& strFolder)
{
    CString s = WithoutBackslash(strFolder);
    s += u"\\";
    return s;
}

// Takes off every trailing backslash, not just one: "D:\S\\" becomes "D:\S", and "D:\" becomes
// "D:".
CString WithoutBackslash(const CString& strFolder)
{
    CString s = strFolder;
    while (!s.IsEmpty() && s[s.GetLength() - 1] == u'\\') s = s.Left(s.GetLength() - 1);
    return s;
}

// A missing file or a folder is not read-only, so the first save to an unused address is let
// through.
bool IsReadOnlyFile(const CString& strPath)
{
    CFileStatus status;
    if (!CFile::GetStatus(strPath, status) || (status.m_attribute & CFile::directory) != 0) return false;
    if ((status.m_attribute & CFile::readOnly) != 0) return true;
    // The attribute of the file itself: a process that passes every
    // permission test still meets a file nobody may write as read-only.
    using std::filesystem::perms;
    std::error_code ec;
    const perms p = std::filesystem::status(kw::LocalPath(strPath), ec).permissions();
    // One write permission for owner, group or others is enough to count as writable. If the
    // status cannot be read, the answer is also no, and the write itself has to show the failure.
    return !ec && (p & (perms::owner_write | perms::group_write | perms::others_write)) == perms::none;
}

CCaptionSaveRequest ReadCaptionSaveRequest(const std::vector<uint8_t>& st)
{
    CCaptionSaveRequest r;
    r.strQvo = ReadTextField(st, offsetof(CAPTION_SAVE_RECORD, qvo));
    r.strFolder = ReadTextField(st, offsetof(CAPTION_SAVE_RECORD, folder));
    r.nArea = ReadIntField(st, offsetof(CAPTION_SAVE_RECORD, area));
    r.nAddress = ReadIntField(st, offsetof(CAPTION_SAVE_RECORD, addr));
    r.nAutoTitle = ReadIntField(st, offsetof(CAPTION_SAVE_RECORD, autoTitle));
    r.strTitle = ReadTextField(st, offsetof(CAPTION_SAVE_RECORD, title));
    return r;
}

// Mode 0 takes the request's text; modes 2 to 6 index the words from 0, so 4 becomes
// s_titleWords[2], QVO_TITLE_SELECT. Other modes leave the choice as constructed.
CTitleChoice TitleChoiceOf(int nAutoTitle, const CString& strTitle)
{
    CTitleChoice t;
    if (nAutoTitle == 0) {
        t.bDefaultRule = false;
        t.strText = strTitle;
    } else if (nAutoTitle >= 2 && nAutoTitle <= 6) {
        t.bDefaultRule = false;
        t.strText = s_titleWords[nAutoTitle - 2];
    }
    return t;
}

CCptWebConv2Filing::CCptWebConv2Filing(CCptWebConv2Channels& channels)
    : m_channels(channels), m_notices(channels.Settings()),
      m_strRenderQueueFolder(channels.Settings().strRenderQueueFolder)
{
    const CString strFolder = WithoutBackslash(kw::ProgramFolder());
    // Without the file the SC list stays empty and the schedule commands
    // answer 2, as they always did.
    if (!strFolder.IsEmpty()) m_systemEnv.Initial(strFolder);
    m_drawEnv.Initial();
    m_drawIni.Initial();
}

CCptWebConv2Filing::~CCptWebConv2Filing() = default;

// A save's turn ends when its files are written: the rest waits for the
// disk. Only this save's own thread, which holds the turn, is told.
namespace {
// pTurn must be the CCptWebConv2SaveTurn given to the notice, because the cast cannot check it.
void LeaveTurn(void* pTurn) { static_cast<CCptWebConv2SaveTurn*>(pTurn)->Leave(); }
} // namespace

// Answers 0 for saved, 3 for a read-only data file and 2 for other failures. A caption opened here
// stays in the engine whatever the result; clearing it is left to the caller.
int SaveCaptionToAddress(CCptDrawCommand& engine, const CCptDrawEnv& drawEnv, const CCaptionSaveRequest& request,
                         const CString& strAddressFolder, int nArea, int nAddress, const CTitleChoice& title,
                         VYR_EVENT_INFO_W* pEvent1, VYR_EVENT_INFO_W* pEvent2)
{
    // An empty qvo means the caption the engine already holds.
    if (!request.strQvo.IsEmpty() && engine.OpenQvo(request.strQvo, 0) == 0) return 2;
    CLayerCtrl& ctrl = *engine.GetLayerCtrl();
    // Has to follow the opening, since the title may be taken from the items of the caption just
    // loaded.
    ctrl.SetTitle(TitleOf(ctrl, drawEnv, title));
    engine.Normalize();

    const CString strFolder = strAddressFolder.Right(1) == u"\\" ? strAddressFolder : strAddressFolder + u"\\";
    CString strName;
    if (!AddressName(nArea, nAddress, strName)) return 2;
    CString strDataFile;
    strDataFile.Format(u"%s%s.dat", strFolder.GetString(), strName.GetString());
    // Tested before the folder is created and before a turn is taken, so a refused save neither
    // changes the disk nor holds up other saves.
    if (IsReadOnlyFile(strDataFile)) return 3;
    kw::ShellCreateFolder(strFolder);
    CStringArray written;
    // The turn is declared before the notice that points to it. Locals are destroyed in reverse
    // order, so the notice goes first and never refers to a dead turn.
    CCptWebConv2SaveTurn turn(CCptWebConv2SaveGate::Saves());
    const CQvsSaveWrittenNotice filesWritten(LeaveTurn, &turn);
    return engine.SaveDat(strFolder, strName, nArea, nAddress, pEvent1, pEvent2, written) ? 0 : 2;
}

bool PrecedingCommandFailed(CCommandContext& c, const CString& strQvo)
{
    // exchange reads and clears the mark in one step, so one failure refuses at most one save. The
    // mark is also used up when the request names its own qvo, which does not depend on the
    // command before it.
    if (!c.pMark || c.pMark->exchange(0) == 0) return false;
    if (!strQvo.IsEmpty()) return false;
    c.server.Line(u"失敗(事前コマンドの失敗)", 1, 0, u"Command");
    return true;
}

// Serves commands 2, 4 and 5, which differ in the folder they build and in what follows a
// successful save. The result is logged here and returned, 4 meaning that the preceding command
// failed.
int CaptionSaveCommand(CCommandContext& c, CCptWebConv2Filing& filing)
{
    const CCaptionSaveRequest r = ReadCaptionSaveRequest(c.packet.structure);
    const int nCommand = c.packet.nCommand;
    const char16_t* pszFormat =
        nCommand == 2 ? u"テロップ保存[ch=%d][qvo=%s][folder=%s][area=%c][addr=%d][autoTitle=%d][title=%s]"
        : nCommand == 4
            ? u"グローバルアドレス保存[ch=%d][qvo=%s][folder=%s][area=%c][addr=%03d][autoTitle=%d][title=%s]"
            : u"スケジュールアドレス保存[ch=%d][qvo=%s][folder=%s][area=%c][addr=%03d][autoTitle=%d][title=%s]";
    CString s;
    s.Format(pszFormat, c.nChannel, LogSafeText(r.strQvo).GetString(), LogSafeText(r.strFolder).GetString(),
             AreaLetter(r.nArea), r.nAddress, r.nAutoTitle, LogSafeText(r.strTitle).GetString());
    c.server.Line(s, 0, 0, u"Command");
    if (PrecedingCommandFailed(c, r.strQvo)) return 4;

    CString strAddressFolder;
    // An area without a letter gives 0 here. The folder text built from it is never created,
    // because AddressName refuses the area first.
    const char16_t cArea = CVyrFiles::QvsAreaNoToChar(r.nArea);
    // Command 2 names the address folder itself. The others name a root, and the area letter and
    // address are added: D:\S with area letter A and address 7 gives D:\S\A\007\.
    if (nCommand == 2)
        strAddressFolder = r.strFolder;
    else if (nCommand == 4)
        strAddressFolder.Format(u"%s%c\\%03d\\", WithBackslash(r.strFolder).GetString(), int(cArea), r.nAddress);
    else
        strAddressFolder.Format(u"%s\\%c\\%03d\\", WithoutBackslash(r.strFolder).GetString(), int(cArea), r.nAddress);

    int nResult = 2;
    // An empty qvo has no path to test, but the folder is tested in every case. A refusal leaves
    // nResult at 2.
    if ((r.strQvo.IsEmpty() || c.server.IsPathAllowed(c, r.strQvo)) && c.server.IsPathAllowed(c, r.strFolder)) {
        VYR_EVENT_INFO_W events[2] = {};
        nResult = SaveCaptionToAddress(c.engine, filing.DrawEnv(), r, strAddressFolder, r.nArea, r.nAddress,
                                       TitleChoiceOf(r.nAutoTitle, r.strTitle), nCommand == 5 ? &events[0] : nullptr,
                                       nCommand == 5 ? &events[1] : nullptr);
    }
    if (nResult == 0 && nCommand != 2) filing.Notices().SendAddressNotices(r.strFolder, r.nArea, r.nAddress);
    if (nResult == 0 && nCommand == 5) {
        CBroadcastFolder bf;
        // A folder that does not resolve only skips the record update; the save still counts as
        // successful.
        if (ResolveBroadcastFolder(filing.SystemEnv(), r.strFolder, bf) == 0) {
            const unsigned nIndex = unsigned(CVyrFiles::QvsAreaNoToIndex(r.nArea));
            // Addresses are numbered through all areas, 1000 to each, and divided into pages of
            // 100, or of 200 for page kind 2. Index 1 with address 250 gives 1250, which is page
            // 12, or page 6 for kind 2.
            const unsigned nPage = (nIndex * 1000u + unsigned(r.nAddress)) / (bf.nPageKind == 2 ? 200u : 100u);
            UpdateBroadcastRecord(filing, r.strFolder, bf, int(nPage), 0, 0);
        }
    }
    // A caption loaded just for this save is dropped, also after a failure. With an empty qvo the
    // channel keeps its caption for the commands that follow.
    if (!r.strQvo.IsEmpty()) c.engine.OpenNew();
    c.server.ClearIdleCacheInCommand();
    c.server.Line(SaveOutcome(nResult), nResult == 0 ? 0 : 1, 0, u"Command");
    return nResult;
}

// Answers 1 when saved, 2 for a bad address or a failed load or save, 3 for a read-only draw file
// and 4 when no automatic text was applied and the update was not forced.
int RealTimeUpdate(CCptWebConv2Filing& filing, const CString& strFolder, int nArea, int nAddress, int bForced)
{
    // Taken before loading, so the time applied to the texts does not depend on how long the file
    // takes to open.
    const int64_t tmAutotext = KwClock().GetTime64();
    CString strName;
    if (!AddressName(nArea, nAddress, strName)) return 2;
    CString strAddressFolder, strDrawFile;
    strAddressFolder.Format(u"%s\\%c\\%03d\\", WithoutBackslash(strFolder).GetString(),
                            int(CVyrFiles::QvsAreaNoToChar(nArea)), nAddress);
    strDrawFile.Format(u"%s%s.qvo", strAddressFolder.GetString(), strName.GetString());
    if (IsReadOnlyFile(strDrawFile)) return 3;

    // A local engine keeps this update away from the captions the channels hold.
    CCptDrawCommand engine;
    VYR_EVENT_INFO_W info{};
    if (engine.OpenDatAutotext(strDrawFile, &info) == 0) return 2;
    int nMissing = 0;
    // Only the value 1 forces a save when ApplyAutoText returns 0; any other value of bForced ends
    // here with the files untouched.
    if (engine.ApplyAutoText(tmAutotext, nMissing) == 0 && bForced != 1) return 4;
    engine.Normalize();
    CStringArray written;
    {
        // The inner block ends the turn before the notices go out, so other saves do not wait for
        // them. A failed save returns from inside it and sends none.
        CCptWebConv2SaveTurn turn(CCptWebConv2SaveGate::Saves());
        const CQvsSaveWrittenNotice filesWritten(LeaveTurn, &turn);
        if (!engine.SaveDat(strAddressFolder, strName, nArea, nAddress, nullptr, &info, written)) return 2;
    }
    filing.Notices().SendAddressNotices(strFolder, nArea, nAddress);
    return 1;
}
