#include "tools/CptWebConv2/ScheduleCommands.h"

#include <algorithm>
#include <cstring>

#include "editor/scenestore/KWFileDBAccess.h"
#include "editor/scenestore/QvsScLock.h"
#include "editor/scenestore/UVADBAccess.h"
#include "engine/command/CptDrawCommand.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/ComputerName.h"
#include "platform/CrtNumbers.h"
#include "system/base/CptSystemEnv.h"
#include "system/base/KwTextFile.h"
#include "system/base/VyrFiles.h"
#include "system/base/VyrLog.h"
#include "system/base/VyrRecords.h"
#include "tools/CptWebConv2/CaptionFiling.h"
#include "tools/CptWebConv2/LogText.h"
#include "tools/CptWebConv2/ServerChannels.h"

static_assert(offsetof(VYR_EVENT_INFO, Slot) == 44);
static_assert(offsetof(VYR_EVENT_INFO, Addr) == 52);

namespace {

constexpr const char16_t* kAppName = u"CptWebConv2";
constexpr int kLockTries = 5;
constexpr DWORD kLockWait = 200;
constexpr int kMinPageCount = 40, kMaxSlotCount = 600;
// "EventEx.DAT" holds two settings; a file of many more lines is no such
// file, and reading on would only cost time.
constexpr int kMaxEventExLines = 10000;

constexpr int kSchedItemUpdate = 7120, kSchedReUpdate2 = 7090, kSchedUpdate = 7020, kSchedReUpdate = 7080,
              kEventEx2Update = 7130;

CString ItemDataPath(const CString& strFolder, int nPage)
{
    CString s;
    s.Format(u"%sItemData\\ItemData_%03d.dat", WithBackslash(strFolder).GetString(), nPage);
    return s;
}

bool StartsWith(const CString& strLine, const char16_t* pszKey, CString& strRest)
{
    const int n = int(std::char_traits<char16_t>::length(pszKey));
    if (strLine.Left(n) != pszKey) return false;
    strRest = strLine.Mid(n);
    return true;
}

CString ComputerName() { return KwGetComputerName(); }

const char16_t* ScheduleAddOutcome(int nResult)
{
    switch (nResult) {
    case 0: return u"成功";
    case 1: return u"失敗(内部エラー)";
    case 3: return u"失敗(読み取り専用)";
    case 4: return u"失敗(ページが満杯)";
    default: return u"失敗";
    }
}

} // namespace

int AddressesPerPage(int nPageKind) { return nPageKind == 2 ? 200 : 100; }

int EventSlotsPerPage(int nPageKind)
{
    switch (nPageKind) {
    case 1: return 100;
    case 2: return 200;
    default: return 50;
    }
}

int SplitBroadcastFolder(const CString& strFolder, CBroadcastFolder& out)
{
    if (strFolder.IsEmpty()) return 2;
    CString s = strFolder.Left(260);
    if (s.Right(1) == u"\\") s = s.Left(s.GetLength() - 1);
    auto cutLast = [&s]() {
        const int n = s.ReverseFind(u'\\');
        const CString strLast = s.Mid(n + 1);
        s = n < 0 ? CString() : s.Left(n);
        return strLast;
    };
    out.strBroadcast = cutLast();
    out.strProgram = cutLast();
    out.strThird.Empty();
    out.strRoot = s;
    return 1;
}

int ResolveBroadcastFolder(const CCptSystemEnv& env, const CString& strFolder, CBroadcastFolder& out)
{
    const int nSplit = SplitBroadcastFolder(strFolder, out);
    if (nSplit != 1) return nSplit;
    bool bFound = false;
    CString strName, strText;
    for (int i = 0; env.GetScList(strName, strText, i); ++i) {
        if (strName.CompareNoCase(out.strRoot) == 0) {
            out.strRoot = strName;
            out.strScText = strText;
            bFound = true;
            break;
        }
    }
    if (!bFound) return 2;

    out.nPageKind = out.nPageCount = -1;
    CKwTextFile file;
    if (!CVyrFiles::FileOpenR(&file, (WithBackslash(strFolder) + u"EventEx.DAT").GetString())) return 2;
    CString strLine, strValue;
    try {
        for (int n = 0; n < kMaxEventExLines && file.ReadString(strLine); ++n) {
            if (StartsWith(strLine, u"SetPageMaxFlag=", strValue))
                out.nPageKind = _wtoi(strValue);
            else if (StartsWith(strLine, u"SetPageMax=", strValue))
                out.nPageCount = _wtoi(strValue);
        }
    } catch (CFileException* e) {
        e->Delete();
    }
    CVyrFiles::FileClose(&file);
    return out.nPageKind >= 0 && out.nPageKind <= 2 && out.nPageCount >= kMinPageCount ? 0 : 2;
}

int ReserveFreeAddress(const CString& strFolder, int nPage, int nPageKind, int& nArea, int& nAddress)
{
    CKWFileDBAccess db;
    db.SetKind(u"IDB");
    if (!db.OpenFile(ItemDataPath(strFolder, nPage), CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary,
                     FALSE, 0))
        return 4;
    const CString strName = db.FindFreeAddress(strFolder, nPage, TRUE, AddressesPerPage(nPageKind));
    db.CloseFile();
    if (strName.GetLength() != 4) return 4;
    const int nNo = CVyrFiles::QvsAreaCharToNo(strName[0]);
    if (nNo < 0) return 4;
    nArea = nNo;
    nAddress = _wtoi(strName.Mid(1));
    return 0;
}

int InsertScheduleEvent(CCptWebConv2Channels& server, const CString& strFolder, int nPage, bool bTop,
                        int nPageCount, int nPageKind, const VYR_EVENT_INFO_W& event)
{
    const int n = EventSlotsPerPage(nPageKind);
    VYR_EVENT_INFO record{};
    CVyrFiles::WCtoMBEventInfo(&event, &record);

    CQvsScLock lock(nPageCount >= kMinPageCount && nPageCount <= kMaxSlotCount ? nPageCount : kMinPageCount);
    lock.m_nPageSize = n;
    const CString strFolderNoSep = WithoutBackslash(strFolder);
    lock.SetFolder(strFolderNoSep);
    bool bLocked = false;
    for (int i = 0; i < kLockTries && !bLocked; ++i) {
        if (i > 0) Sleep(kLockWait);
        bLocked = lock.Lock(nPage) != FALSE;
    }
    if (!bLocked) {
        CString strHolder;
        lock.ReadHolder(nPage, strHolder);
        CString s;
        s.Format(u"スケジュールロック失敗　[%s]が使用中", LogSafeText(strHolder).GetString());
        server.Line(s, 2, 0, u"");
        return 2;
    }
    lock.WriteHolder(nPage, ComputerName());

    int nResult;
    std::vector<VYR_EVENT_INFO> records(static_cast<size_t>(n));
    const CString strEventFile = strFolderNoSep + u"\\Event.QVS";
    const int nFirst = nPage * n;
    if (!CVyrFiles::LoadEventQvs(strEventFile.GetString(), records.data(), nFirst, n)) {
        nResult = 1;
    } else {
        int j = 0;
        while (j < n && records[size_t(j)].Addr != -1) ++j;
        if (j == n) {
            nResult = 4;
        } else {
            const int32_t nSlot = records[size_t(j)].Slot;
            const int nAt = bTop ? 0 : j;
            if (bTop) std::copy_backward(records.begin(), records.begin() + j, records.begin() + j + 1);
            records[size_t(nAt)] = record;
            records[size_t(nAt)].Slot = nSlot;
            if (j + 1 < n) records[size_t(j) + 1].Addr = -1;
            nResult = CVyrFiles::SaveEventQvs(strEventFile.GetString(), records.data(), nFirst, n) ? 0 : 1;
        }
    }
    lock.ReleaseAll();
    return nResult;
}

int AppendItemRecord(const CString& strFolder, int nPage, int nArea, int nAddress, bool bScheduled)
{
    CKWFileDBAccess db;
    db.SetKind(u"IDB");
    if (!db.OpenFile(ItemDataPath(strFolder, nPage), CFile::modeReadWrite | CFile::shareExclusive | CFile::typeBinary,
                     TRUE, 0))
        return 1;
    PAGE_ITEM_RECORD record{};
    const std::string strLetter = kw::Utf16ToCp932(std::u16string(1, CVyrFiles::QvsAreaNoToChar(nArea)));
    record.cArea = strLetter.size() == 1 ? strLetter[0] : 0;
    record.wAddress = uint16_t(nAddress);
    record.bScheduled = bScheduled ? 1 : 0;
    record.wPage = uint16_t(nPage);
    const BOOL bOk = db.WriteBlock(db.GetBlockCount(), &record, int(sizeof record));
    db.CloseFile();
    return bOk ? 0 : 1;
}

std::vector<CString> RenderQueueFields(const CCptWebConv2Filing& filing, const CBroadcastFolder& bf, int nPage)
{
    std::vector<CString> f(16);
    f[0] = bf.strScText + u"\\" + (bf.strThird.IsEmpty() ? CString() : bf.strThird + u"\\") + bf.strProgram + u"\\" +
           bf.strBroadcast;
    const int nIndex = bf.nPageKind == 2 ? nPage / 5 : nPage / 10;
    const int nNumber = bf.nPageKind == 2 ? (nPage % 5) * 200 : (nPage % 10) * 100;
    if (const char16_t cLetter = CVyrFiles::QvsAreaIndexToChar(nIndex, 1)) f[1].Format(u"%c%03d", int(cLetter), nNumber);
    f[2] = ComputerName();
    f[3] = kAppName;
    f[4] = filing.SystemEnv().GetIPInfomationText();
    f[5] = u"0030";
    f[6] = u"0";
    f[7] = bf.strRoot;
    f[10].Format(u"%d", nPage);
    return f;
}

static_assert(sizeof(RENDER_QUEUE_RECORD) == CUVADBAccess::kRecordSize);

int UpdateBroadcastRecord(const CCptWebConv2Filing& filing, const CString& strFolder, const CBroadcastFolder& bf,
                          int nPage, int nAddedScheduled, int nAddedUnscheduled)
{
    const int nMode = filing.DrawIni().GetUpdateEventEx2Mode();
    CString s;
    if (nMode == 0 || (nMode == 1 && nAddedScheduled == 0 && nAddedUnscheduled == 0)) {
        // With no queue folder the record would land at the root of the
        // current drive, where no renderer looks.
        if (filing.RenderQueueFolder().IsEmpty()) {
            s.Format(u"描画キューのフォルダが未設定です。ページ情報を書き込みません[page=%d]", nPage);
            CVyrLog::AddGlobalLog(1, 0, u"", s, 0);
            return 2;
        }
        SYSTEMTIME t{};
        GetLocalTime(&t);
        CString strPath;
        strPath.Format(u"%s\\%s_%s_%04d%02d%02d%02d%02d%02d%03d.dat", WithoutBackslash(filing.RenderQueueFolder()).GetString(),
                       kAppName, ComputerName().GetString(), t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond,
                       t.wMilliseconds);
        s.Format(u"FileSave=%s", strPath.GetString());
        CVyrLog::AddGlobalLog(1, 0, u"", s, 0);
        CUVADBAccess writer;
        return writer.AppendRecord(strPath.GetString(), RenderQueueFields(filing, bf, nPage)) ? 0 : 2;
    }
    const CString strPath = WithBackslash(strFolder) + u"EventEx2.Dat2";
    s.Format(u"FileSave=%s", strPath.GetString());
    CVyrLog::AddGlobalLog(1, 0, u"", s, 0);
    CKWFileDBAccess db;
    db.SetKind(u"EE2");
    db.m_nBlockLimit = bf.nPageCount;
    const ULONGLONG nLength = ULONGLONG(std::max(bf.nPageCount, 0)) * 12 + CKWFileDBAccess::kHeaderSize;
    if (!db.OpenFile(strPath, CFile::modeReadWrite | CFile::shareExclusive | CFile::typeBinary, TRUE, nLength)) return 2;
    uint8_t block[12] = {};
    int nResult = 2;
    if (db.ReadBlock(nPage, block, int(sizeof block))) {
        uint16_t w[2];
        std::memcpy(w, block, sizeof w);
        w[0] = uint16_t(w[0] + nAddedScheduled);
        w[1] = uint16_t(w[1] + nAddedUnscheduled);
        std::memcpy(block, w, sizeof w);
        if (db.WriteBlock(nPage, block, int(sizeof block))) nResult = 3;
    }
    db.CloseFile();
    return nResult;
}

int ScheduleInfoCommand(CCommandContext& c, CCptWebConv2Filing& filing)
{
    const CString strFolder = ReadTextField(c.packet.structure, offsetof(SCHEDULE_INFO_RECORD, folder));
    const int nPage = ReadIntField(c.packet.structure, offsetof(SCHEDULE_INFO_RECORD, page));
    CString s;
    s.Format(u"スケジュール情報更新[ch=%d][folder=%s][page=%d]", c.nChannel, LogSafeText(strFolder).GetString(), nPage);
    c.server.Line(s, 0, 0, u"Command");
    int nResult = 2;
    CBroadcastFolder bf;
    if (c.server.IsPathAllowed(c, strFolder) && ResolveBroadcastFolder(filing.SystemEnv(), strFolder, bf) == 0)
        nResult = UpdateBroadcastRecord(filing, strFolder, bf, nPage, 0, 0);
    c.server.Line(nResult == 0 ? u"成功" : u"失敗", nResult == 0 ? 0 : 1, 0, u"Command");
    return nResult;
}

int ScheduleAddCommand(CCommandContext& c, CCptWebConv2Filing& filing)
{
    const CCaptionSaveRequest r = ReadCaptionSaveRequest(c.packet.structure);
    const int nPage = r.nArea, nOption = r.nAddress;
    CString s;
    s.Format(u"スケジュール追加[ch=%d][qvo=%s][folder=%s][page=%d][opt=%d][autoTitle=%d][title=%s]", c.nChannel,
             LogSafeText(r.strQvo).GetString(), LogSafeText(r.strFolder).GetString(), nPage, nOption, r.nAutoTitle,
             LogSafeText(r.strTitle).GetString());
    c.server.Line(s, 0, 0, u"Command");
    if (PrecedingCommandFailed(c, r.strQvo)) return 5;

    int nResult = 2;
    CBroadcastFolder bf;
    int nArea = 0, nAddress = 0;
    if (!c.server.IsPathAllowed(c, r.strFolder) || (!r.strQvo.IsEmpty() && !c.server.IsPathAllowed(c, r.strQvo))) {
        nResult = 2;
    } else if (ResolveBroadcastFolder(filing.SystemEnv(), r.strFolder, bf) != 0) {
        nResult = 2;
    } else if ((nResult = ReserveFreeAddress(r.strFolder, nPage, bf.nPageKind, nArea, nAddress)) != 0) {
    } else {
        CString strAddressFolder;
        strAddressFolder.Format(u"%s%c\\%03d\\", WithBackslash(r.strFolder).GetString(),
                                int(CVyrFiles::QvsAreaNoToChar(nArea)), nAddress);
        VYR_EVENT_INFO_W event{};
        nResult = SaveCaptionToAddress(c.engine, filing.DrawEnv(), r, strAddressFolder, nArea, nAddress,
                                       TitleChoiceOf(r.nAutoTitle, r.strTitle), &event, nullptr);
        if (nResult == 0) {
            bool bEntered = false;
            if (nOption != 0) {
                nResult = InsertScheduleEvent(c.server, r.strFolder, nPage, nOption == 2, bf.nPageCount,
                                              bf.nPageKind, event);
                bEntered = nResult == 0;
            }
            const bool bItem = AppendItemRecord(r.strFolder, nPage, nArea, nAddress, bEntered) == 0;
            const int nRecord =
                UpdateBroadcastRecord(filing, r.strFolder, bf, nPage, bEntered ? 1 : 0, bEntered ? 0 : 1);
            CCptWebConv2Notices& notices = filing.Notices();
            if (bItem) notices.SendSequence(r.strFolder, nPage, {{kSchedItemUpdate, 100}, {kSchedReUpdate2, 0}});
            notices.SendAddressNotices(r.strFolder, nArea, nAddress);
            if (bEntered) notices.SendSequence(r.strFolder, nPage, {{kSchedUpdate, 100}, {kSchedReUpdate, 50}});
            if (nRecord == 3)
                notices.SendSequence(r.strFolder, nPage, {{kEventEx2Update, 100}, {kSchedReUpdate2, 50}});
        }
    }
    if (!r.strQvo.IsEmpty()) c.engine.OpenNew();
    c.server.ClearIdleCacheInCommand();
    c.server.Line(ScheduleAddOutcome(nResult), nResult == 0 ? 0 : 1, 0, u"Command");
    return nResult;
}
