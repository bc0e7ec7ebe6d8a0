// The engine's programme operations that create or change a programme:
// their entries on the host's thread, their thread procedures and bodies
// on a worker, and the machinery every operation shares (the record, the
// parameter checks, the worker, the result texts, the update notice and
// the in-use check).

#include "programme/data/QvsScSelectInit.h"

#include <system_error>
#include <vector>

#include "platform/ThreadName.h"
#include "programme/data/QVSProgramDataEnv.h"
#include "programme/data/QvsFiles.h"
#include "programme/data/QvsProgramJobs.h"
#include "system/base/QvsFileLock.h"

using namespace qvsjob;

namespace {

// Sub code 0 is a real one: RunJob sends a notice for any value from 0 up, so a new programme is
// announced too.
const QVS_JOB_DEF s_makeProgram = {
    u"CQvsScSelectInit::MakeProgramTh",
    u"CQvsScSelectInit::MakeProgramTh 番組作成 - 開始",
    {nullptr, kParamError, u"既に登録済み", u"番組作成実行エラー", nullptr, nullptr, nullptr},
    0};
// The body returns 4 when the old folder is missing and 2 when the new one is taken, hence the
// texts in those slots. RunJob passes the new code along with the notice, next to the old one.
const QVS_JOB_DEF s_changeProgramCode = {
    u"CQvsScSelectInit::ChangeProgramCodeTh",
    u"CQvsScSelectInit::ChangeProgramCodeTh 番組フォルダ名を変更 - 開始",
    {nullptr, kParamError, u"既に登録済み", u"変更実行エラー", u"変更対象がない", nullptr, nullptr},
    5};
const QVS_JOB_DEF s_reNameProgram = {
    u"CQvsScSelectInit::ReNameProgramTh",
    u"CQvsScSelectInit::ReNameProgramTh 番組名を変更 - 開始",
    {nullptr, kParamError, u"既に登録済み", u"変更実行エラー", u"変更対象がない", nullptr, nullptr},
    1};


// The format must hold exactly one %s, as one string is passed.
CString Formatted(const char16_t* pszFormat, const CString& strArg)
{
    CString str;
    str.Format(pszFormat, strArg.GetString());
    return str;
}

} // namespace

// ---------------------------------------------------------------------------
// The in-use check

int QvsGetUsingTerminals(const CQvsScSelectInit* pEngine, const CString& strFolder, CString& strEntry,
                         CString& strTerminals)
{
    // Both outputs are emptied first, so a caller that gets 0 finds no text of an earlier call in
    // them.
    strEntry.Empty();
    strTerminals.Empty();
    CString strDir = strFolder;
    if (strDir.IsEmpty() || strDir[strDir.GetLength() - 1] != u'\\') strDir += u"\\";
    CStringArray held;
    // A listing that answers false and one that finds no held lock file both count as not in use.
    if (!CQvsFileLock::GetLockList(strDir, u"*.LOC", held, 1) || held.empty()) return 0;
    CStringArray names;
    for (const CString& strName : held) {
        // The first eight characters of the lock file's name are read as a hexadecimal number,
        // which GetMachineName turns into a terminal name.
        const auto dwIP = static_cast<DWORD>(CQvsFileLock::StrHexToLong(strName.GetString(), 8));
        CString strTerminal;
        // Without an engine the name stays empty. The function still returns 1 then, with
        // strTerminals empty, so callers have to go by the return value and not by the text.
        if (pEngine) strTerminal = pEngine->GetMachineName(dwIP);
        bool bSeen = false;
        // One terminal may hold several locks; it is named and counted once.
        for (const CString& s : names) bSeen |= s == strTerminal;
        if (!bSeen) names.push_back(strTerminal);
    }
    CStringArray files;
    ListFolderFiles(WithoutOneBackslash(strDir), files);
    // The entry name is taken from the second item of the listing; with fewer than two items
    // strEntry stays empty.
    if (files.size() > 1) strEntry = GetFileNamePart(files[1]);
    // held was not empty, so names has at least one item and names[0] exists. Three different
    // terminals A, B and C give "A 他2端末": the first name and the number of the others.
    if (names.size() == 1)
        strTerminals = names[0];
    else
        strTerminals.Format(u"%s 他%d端末", names[0].GetString(), static_cast<int>(names.size() - 1));
    return 1;
}

// Stops at the first broadcast in use, so strTerminals names the terminals of that one only. A
// programme folder without subfolders gives 0.
int CQvsScSelectInit::FindBroadcastInUse(const CString& strProgramFolder, CString& strTerminals) const
{
    strTerminals.Empty();
    CString strDir = strProgramFolder;
    if (strDir.IsEmpty() || strDir[strDir.GetLength() - 1] != u'\\') strDir += u"\\";
    // Every broadcast counts: deleting or moving the programme takes them
    // all, whichever one another terminal has open.
    CStringArray broadcasts;
    ListSubFolderNames(broadcasts, strDir);
    for (const CString& strName : broadcasts) {
        CString strEntry;
        if (QvsGetUsingTerminals(this, strDir + strName + u"\\", strEntry, strTerminals)) return 1;
    }
    return 0;
}

// Loads the QVS.MST of a programme folder, changes the title and saves it, so the other loaded
// values are kept. The answer is the error text, empty on success. strFolder has to end in a
// backslash, since the file name is appended directly.
CString qvsjob::RetitleMaster(const CQvsScSelectInit* pEngine, const CString& strLocation, const CString& strFolder,
                              const CString& strTitle)
{
    CQVSProgramDataEnv master;
    master.SetEngine(pEngine);
    master.SetPaths(strLocation, WithoutOneBackslash(strFolder));
    if (!PathExists(strFolder + u"QVS.MST") || !master.Load())
        return Formatted(u"QVS.MSTの読込に失敗しました:%s\\QVS.MST", strFolder);
    // Load was given the folder without its trailing backslash; for Save the paths are set again
    // with it.
    master.SetPaths(strLocation, strFolder);
    master.m_strProgramTitle = strTitle;
    if (!master.Save()) return Formatted(u"QVS.MSTの書込みに失敗しました:%s\\QVS.MST", strFolder);
    return CString();
}

// ---------------------------------------------------------------------------
// The shared machinery

CQvsJobRecord& CQvsScSelectInit::GetJobRecord()
{
    // The record is made at first use and kept. BeginJob comes here before StartJob, so it exists
    // before a worker can ask for it.
    if (!m_pJob) m_pJob = std::make_shared<CQvsJobRecord>();
    return *m_pJob;
}

// The acquire pairs with the release that ends an operation: a host that reads 0 here also sees
// the result and the messages written before it. Without a record nothing has run yet, which
// counts as idle.
int CQvsScSelectInit::GetStatus() const { return m_pJob ? m_pJob->nStatus.load(std::memory_order_acquire) : 0; }

// The result is stored with relaxed order, so it is to be read after GetStatus has given 0. Until
// then it is the 0 set by BeginJob.
int CQvsScSelectInit::GetRetCode() const { return m_pJob ? m_pJob->nRetCode.load(std::memory_order_acquire) : 0; }
// During a run this can be a helper's text, such as the one CopyProgramFiles leaves; the final
// text is there once the status is 0.
CString CQvsScSelectInit::GetErrMsg() const { return m_pJob ? m_pJob->GetErrMsg() : CString(); }
CString CQvsScSelectInit::GetLogErrMsg() const { return m_pJob ? m_pJob->GetLogErrMsg() : CString(); }

// Does nothing when no worker was started or it was joined already. It must not be called on the
// worker itself, as a thread cannot join itself.
void CQvsScSelectInit::JoinJob()
{
    if (m_pJob && m_pJob->worker.joinable()) m_pJob->worker.join();
}

int CQvsScSelectInit::BeginJob(const char16_t* pszEntry)
{
    CQvsJobRecord& job = GetJobRecord();
    int nIdle = 0;
    // The exchange lets one caller through when two arrive together. The other gets 0 and must
    // leave the record alone; its refusal shows in the log only, not in the result.
    if (!job.nStatus.compare_exchange_strong(nIdle, 1, std::memory_order_acq_rel)) {
        // The record is shared by every operation: a second one would
        // change the parameters under the running worker.
        JobLog(2, 0, CString(pszEntry) + u" 他の処理を実行中です");
        return 0;
    }
    // The earlier worker sets the status to 0 before it writes its last log line, so it may still
    // be running here. It also has to be joined before StartJob assigns a new thread: assigning
    // over a joinable std::thread ends the process.
    JoinJob();
    job.nRetCode.store(0, std::memory_order_relaxed);
    job.SetErrMsg(CString());
    job.SetLogErrMsg(CString());
    return 1;
}

// Ends an operation that never got a worker, with result 1. The host's message is the general
// parameter error, while the log message says which check failed. pszMessage is a format whose %s
// takes the prefix, such as 旧 or 新 for the two codes.
void CQvsScSelectInit::FailJobCheck(const char16_t* pszEntry, const char16_t* pszMessage, const char16_t* pszPrefix)
{
    CQvsJobRecord& job = GetJobRecord();
    CString strMessage;
    strMessage.Format(pszMessage, pszPrefix);
    job.nRetCode.store(1, std::memory_order_relaxed);
    job.SetErrMsg(kParamError);
    job.SetLogErrMsg(strMessage);
    JobLog(2, 0, CString(pszEntry) + u" " + strMessage);
    // Comes last, since a host that sees 0 may read the result and both messages at once.
    job.nStatus.store(0, std::memory_order_release);
}

void CQvsScSelectInit::StartJob(UINT (*pfnThread)(void*), const char16_t* pszFailText)
{
    CQvsJobRecord& job = GetJobRecord();
    try {
        // The lambda holds the bare engine pointer, so the engine has to outlive the worker;
        // JoinJob is the way to wait for it.
        job.worker = std::thread([this, pfnThread] {
            KwNameThisThread("QvsProgramJob");
            pfnThread(this);
        });
    } catch (const std::system_error& e) {
        // Without a worker nobody would ever end the status.
        job.nRetCode.store(3, std::memory_order_relaxed);
        job.SetErrMsg(pszFailText);
        job.SetLogErrMsg(CString(e.what()));
        JobLog(2, 0, CString(u"CQvsScSelectInit 処理スレッドを開始できません ") + pszFailText);
        job.nStatus.store(0, std::memory_order_release);
    }
}

// Records the reason only. Result and status are not touched, so a body that calls this still has
// to return its own code.
void CQvsScSelectInit::JobFail(const CString& strMessage, int nType)
{
    JobLog(2, nType, strMessage);
    GetJobRecord().SetLogErrMsg(strMessage);
}

// Runs one body between the start and end log lines and publishes the outcome in a fixed order:
// result, message, notice, then the status.
void CQvsScSelectInit::RunJob(const QVS_JOB_DEF& def, const CString& strArgLine, int (CQvsScSelectInit::*pfnBody)())
{
    CQvsJobRecord& job = GetJobRecord();
    JobLog(0, 0, def.pszStartLine);
    // Logs one line for each part between line breaks. For "a\nb" the first round finds the break
    // at 1 and logs a, the second starts at 2, finds none, logs b and sets nStart to -1, which
    // ends the loop.
    for (int nStart = 0; nStart >= 0;) {
        const int nEnd = strArgLine.Find(u'\n', nStart);
        JobLog(0, 0, nEnd < 0 ? strArgLine.Mid(nStart) : strArgLine.Mid(nStart, nEnd - nStart));
        nStart = nEnd < 0 ? -1 : nEnd + 1;
    }
    // Stays 3 when the body throws, so an exception reads like any other failed execution.
    int nResult = 3;
    try {
        nResult = (this->*pfnBody)();
    } catch (const std::exception& e) {
        JobFail(CString(def.pszThread) + u" " + CString(e.what()));
    }
    job.nRetCode.store(nResult, std::memory_order_relaxed);
    // The table has slots 0 to 6; a result outside that range gets no text instead of reading past
    // the array.
    const char16_t* pszText = nResult >= 0 && nResult < 7 ? def.pszTexts[nResult] : nullptr;
    // Replaces whatever a helper left in the error message. Slot 0 is null in the tables, so a
    // success ends with an empty message.
    job.SetErrMsg(pszText ? CString(pszText) : CString());
    if (nResult != 0) JobLog(2, 0, CString(def.pszThread) + u" " + (pszText ? pszText : u""));
    if (nResult == 0 && def.nSubCode >= 0) {
        const bool bCopy = def.nSubCode == 3;
        const CString strLocation = bCopy ? job.strToLocation : job.strLocation;
        const int nDate = bCopy ? job.nToDate : job.nDate;
        const int nCode = bCopy ? job.nToCode : job.nCode;
        // A location given with two trailing backslashes kept one; such a
        // location names no folder the terminals registered under.
        const bool bPlain = !strLocation.IsEmpty() && strLocation[strLocation.GetLength() - 1] != u'\\';
        // Deleting a whole date needs only the date; the other operations need the code as well.
        // Date 5 with code 0 is announced for sub code 4 and not for sub code 2.
        const bool bWanted = def.nSubCode == 4 ? nDate != 0 : nDate != 0 && nCode != 0;
        if (bPlain && bWanted) SendUpdateNotice(def.nSubCode, strLocation, nDate, nCode, job.nNewCode);
    }
    // From here the host may start the next operation, so the record is not used below this line;
    // the end line is built from the table alone. It is logged after a failure as well.
    job.nStatus.store(0, std::memory_order_release);
    CString strEnd(def.pszStartLine);
    strEnd.Replace(u" - 開始", u" - 終了(処理完了)");
    JobLog(0, 0, strEnd);
}

// ---------------------------------------------------------------------------
// Entries

void CQvsScSelectInit::MakeProgram(int nMode, const CString& strLocation, int nDate, int nCode, const CString& strName)
{
    constexpr const char16_t* kEntry = u"CQvsScSelectInit::MakeProgram";
    if (!BeginJob(kEntry)) return;
    CQvsJobRecord& job = GetJobRecord();
    job.nMode = nMode;
    job.strLocation = WithoutOneBackslash(strLocation);
    job.nDate = nDate;
    job.nCode = nCode;
    job.strName = strName;
    job.nNoticeNumber = kNoticeNumber;
    if (job.strLocation.IsEmpty()) return FailJobCheck(kEntry, kLocationMissing, u"");
    if (job.strName.IsEmpty()) return FailJobCheck(kEntry, kNameMissing, u"");
    if (!IsDateValid(nDate)) return FailJobCheck(kEntry, kDateDigits, u"");
    if (!IsCodeValid(nCode)) return FailJobCheck(kEntry, kCodeDigits, u"");
    if (static_cast<unsigned>(nMode) > 1u) return FailJobCheck(kEntry, kModeWrong, u"作成");
    StartJob(&CQvsScSelectInit::MakeProgramTh, s_makeProgram.pszTexts[3]);
}

// The old code goes into nCode and the new one into nNewCode. Equal codes pass these checks; the
// body then finds the new folder present and returns 2.
void CQvsScSelectInit::ChangeProgramCode(const CString& strLocation, int nDate, int nOldCode, int nNewCode)
{
    constexpr const char16_t* kEntry = u"CQvsScSelectInit::ChangeProgramCode";
    if (!BeginJob(kEntry)) return;
    CQvsJobRecord& job = GetJobRecord();
    job.strLocation = WithoutOneBackslash(strLocation);
    job.nDate = nDate;
    job.nCode = nOldCode;
    job.nNewCode = nNewCode;
    job.nNoticeNumber = kNoticeNumber;
    if (job.strLocation.IsEmpty()) return FailJobCheck(kEntry, kLocationMissing, u"");
    if (!IsDateValid(nDate)) return FailJobCheck(kEntry, kDateDigits, u"");
    if (!IsCodeValid(nOldCode)) return FailJobCheck(kEntry, kCodeDigits, u"旧");
    if (!IsCodeValid(nNewCode)) return FailJobCheck(kEntry, kCodeDigits, u"新");
    StartJob(&CQvsScSelectInit::ChangeProgramCodeTh, s_changeProgramCode.pszTexts[3]);
}

void CQvsScSelectInit::ReNameProgram(const CString& strLocation, int nDate, int nCode, const CString& strName)
{
    constexpr const char16_t* kEntry = u"CQvsScSelectInit::ReNameProgram";
    if (!BeginJob(kEntry)) return;
    CQvsJobRecord& job = GetJobRecord();
    job.strLocation = WithoutOneBackslash(strLocation);
    job.nDate = nDate;
    job.nCode = nCode;
    job.strName = strName;
    job.nNoticeNumber = kNoticeNumber;
    if (job.strLocation.IsEmpty()) return FailJobCheck(kEntry, kLocationMissing, u"");
    if (!IsDateValid(nDate)) return FailJobCheck(kEntry, kDateDigits, u"");
    if (!IsCodeValid(nCode)) return FailJobCheck(kEntry, kCodeDigits, u"");
    if (job.strName.IsEmpty()) return FailJobCheck(kEntry, kNameMissing, u"");
    // The address of the static thread procedure is passed; it gets the engine back as its void
    // pointer.
    StartJob(&CQvsScSelectInit::ReNameProgramTh, s_reNameProgram.pszTexts[3]);
}

// ---------------------------------------------------------------------------
// Thread procedures

UINT CQvsScSelectInit::MakeProgramTh(void* pParam)
{
    auto* p = static_cast<CQvsScSelectInit*>(pParam);
    const CQvsJobRecord& job = p->GetJobRecord();
    CString strArgs;
    strArgs.Format(u"CQvsScSelectInit::MakeProgramTh 引数 Mode:%d location:%s 日付/Static:%d 番組Code:%d 番組名:%s",
                   job.nMode, job.strLocation.GetString(), job.nDate, job.nCode, job.strName.GetString());
    // RunJob expects a body without parameters, so the overload chosen here is the one that
    // returns int.
    p->RunJob(s_makeProgram, strArgs, &CQvsScSelectInit::MakeProgram);
    return 0;
}

UINT CQvsScSelectInit::ChangeProgramCodeTh(void* pParam)
{
    auto* p = static_cast<CQvsScSelectInit*>(pParam);
    const CQvsJobRecord& job = p->GetJobRecord();
    CString strArgs;
    strArgs.Format(u"CQvsScSelectInit::ChangeProgramCodeTh 引数 location:%s 日付/Static:%d 旧番組Code:%d 新番組Code:%d",
                   job.strLocation.GetString(), job.nDate, job.nCode, job.nNewCode);
    p->RunJob(s_changeProgramCode, strArgs, &CQvsScSelectInit::ChangeProgramCode);
    return 0;
}

UINT CQvsScSelectInit::ReNameProgramTh(void* pParam)
{
    auto* p = static_cast<CQvsScSelectInit*>(pParam);
    const CQvsJobRecord& job = p->GetJobRecord();
    CString strArgs;
    strArgs.Format(u"CQvsScSelectInit::ReNameProgramTh 引数 location:%s 日付/Static:%d 番組Code:%d 番組名:%s",
                   job.strLocation.GetString(), job.nDate, job.nCode, job.strName.GetString());
    p->RunJob(s_reNameProgram, strArgs, &CQvsScSelectInit::ReNameProgram);
    return 0;
}

// ---------------------------------------------------------------------------
// Bodies

int CQvsScSelectInit::MakeProgram()
{
    constexpr const char16_t* kName = u"CQvsScSelectInit::MakeProgram";
    const CQvsJobRecord& job = GetJobRecord();
    JobLog(0, 0, CString(kName) + u" 番組作成 - 開始");
    const CString strProgram = ProgramFolder(job.strLocation, job.nDate, job.nCode);

    if (PathExists(strProgram)) {
        // Mode 0 refuses only a folder that holds a QVS.MST. A folder without one is no finished
        // programme: it goes through the in-use check and is then deleted and made anew.
        if (job.nMode == 0 && PathExists(strProgram + u"QVS.MST")) {
            JobFail(CString(kName) + u" 既に番組は存在しています");
            return 2;
        }
        CString strTerminals;
        if (FindBroadcastInUse(strProgram, strTerminals)) {
            CString strMsg;
            strMsg.Format(u"%s 新規番組を作成(強制上書き)できません。放送 '%d' を %s で使用中です", kName, job.nCode,
                          strTerminals.GetString());
            JobFail(strMsg);
            return 3;
        }
    }

    // The base master is read before anything is deleted or made, so a
    // site without one loses no programme to a forced create.
    const CString strBase = m_settings.strQvsMstBasePath;
    CQVSProgramDataEnv master;
    master.SetEngine(this);
    // Points master at the base folder and loads it. It is called twice: first for the page values
    // MakeBroadcast needs, then again right before the title is set and the new master is saved.
    auto readBase = [&]() {
        master.SetPaths(CString(), WithoutOneBackslash(strBase));
        return PathExists(WithoutOneBackslash(strBase) + u"\\QVS.MST") && master.Load();
    };
    const CString strBaseError = Formatted(u"ベース用QVS.MSTの読込に失敗しました:%s\\QVS.MST", strBase);
    if (!readBase()) {
        JobFail(CString(kName) + u" 番組マスタの読込に失敗しました [" + strBaseError + u"]");
        return 3;
    }

    // By now the existing folder was found not in use and the base master could be read. A new
    // programme has no folder yet and skips the delete.
    if (PathExists(strProgram) && !DeleteFolderTree(strProgram)) {
        JobFail(CString(kName) + u" 番組を削除できませんでした[" + LastSystemError() + u"]");
        return 3;
    }
    if (!CreateFolderTree(strProgram)) {
        JobFail(CString(kName) + u" ディレクトリ作成失敗しました [" + LastSystemError() + u"]");
        return 3;
    }

    CString strDate, strCode;
    strDate.Format(u"%d", job.nDate);
    strCode.Format(u"%04d", job.nCode);
    // The code is padded to four digits: date 5 and code 12 give location\5\0012. The failure
    // paths below delete this folder, so no half-made programme stays behind.
    const CString strCodeFolder = job.strLocation + u"\\" + strDate + u"\\" + strCode;
    if (!MakeBroadcast(job.strLocation, strDate, strCode, m_settings.strPlayListT1, master.m_nPageMaxFlag,
                       master.m_nPageMax, master.GetNextTitleFlag())) {
        DeleteFolderTree(strCodeFolder);
        return 3;
    }

    CString strMasterError;
    if (!readBase()) {
        strMasterError = strBaseError;
    } else {
        // The paths have to be changed between load and save, or Save would write the new title
        // into the base master.
        master.SetPaths(job.strLocation, strProgram);
        master.m_strProgramTitle = job.strName;
        if (!master.Save()) strMasterError = Formatted(u"QVS.MSTの書込みに失敗しました:%s\\QVS.MST", strProgram);
    }
    if (!strMasterError.IsEmpty()) {
        JobFail(CString(kName) + u" QVS.MSTの作成に失敗しました [" + strMasterError + u"]");
        DeleteFolderTree(strCodeFolder);
        return 3;
    }

    // The list record is added last, so a programme that failed earlier never gets one. Programmes
    // under kStaticDate are not in the list.
    if (job.nDate != kStaticDate && !AddProgramListRecord(job.strLocation, job.nCode)) {
        JobFail(CString(kName) + u" " + GetJobRecord().GetErrMsg());
        DeleteFolderTree(strCodeFolder);
        return 3;
    }
    JobLog(0, 0, CString(kName) + u" 番組作成 - 終了");
    return 0;
}

int CQvsScSelectInit::ChangeProgramCode()
{
    constexpr const char16_t* kName = u"CQvsScSelectInit::ChangeProgramCode";
    const CQvsJobRecord& job = GetJobRecord();
    JobLog(0, 0, CString(kName) + u" 番組フォルダ名を変更 - 開始");
    CString strDateFolder, strOld, strNew;
    strDateFolder.Format(u"%s\\%d\\", job.strLocation.GetString(), job.nDate);
    // Both names are padded to four digits, so code 12 is looked for as 0012.
    strOld.Format(u"%s%04d\\", strDateFolder.GetString(), job.nCode);
    strNew.Format(u"%s%04d\\", strDateFolder.GetString(), job.nNewCode);
    if (!PathExists(strOld)) {
        JobFail(CString(kName) + u" 変更元フォルダがありません");
        return 4;
    }
    // Tested before the rename, so a programme that already has the new code is not touched.
    if (PathExists(strNew)) {
        JobFail(CString(kName) + u" 既に番組は存在しています");
        return 2;
    }
    CString strTerminals;
    if (FindBroadcastInUse(strOld, strTerminals)) {
        CString strMsg;
        strMsg.Format(u"%s 番組を変更できません。放送 '%d' を %s で使用中です", kName, job.nCode, strTerminals.GetString());
        JobFail(strMsg);
        return 3;
    }
    // The rename gets both names without the trailing backslash, which the existence tests and the
    // in-use check above were given.
    if (!RenameWithRetry(WithoutOneBackslash(strOld), WithoutOneBackslash(strNew))) {
        JobFail(CString(kName) + u" フォルダ名の変更に失敗しました [" + LastSystemError() + u"]");
        return 3;
    }
    // The list follows the folder: its code is changed only after the rename went through.
    // ChangeProgramListCode takes no arguments and leaves its reason in the error message, which
    // is passed on below.
    if (job.nDate != kStaticDate && !ChangeProgramListCode()) {
        JobFail(CString(kName) + u" " + GetJobRecord().GetErrMsg());
        return 3;
    }
    JobLog(0, 0, CString(kName) + u" 番組フォルダ名を変更 - 終了");
    return 0;
}

int CQvsScSelectInit::ReNameProgram()
{
    constexpr const char16_t* kName = u"CQvsScSelectInit::ReNameProgram";
    const CQvsJobRecord& job = GetJobRecord();
    JobLog(0, 0, CString(kName) + u" 番組名変更 - 開始");
    // The folder keeps its place and name; what changes is the title in its QVS.MST and, outside
    // kStaticDate, in the programme list.
    const CString strProgram = ProgramFolder(job.strLocation, job.nDate, job.nCode);
    if (!PathExists(strProgram)) {
        JobFail(CString(kName) + u" 変更元フォルダがありません");
        return 4;
    }
    // The master comes first: when it cannot be read or written, the list is left with the old
    // title and the result is 3.
    const CString strMasterError = RetitleMaster(this, job.strLocation, strProgram, job.strName);
    if (!strMasterError.IsEmpty()) {
        JobFail(CString(kName) + u" QVS.MSTの更新に失敗しました [" + strMasterError + u"]");
        return 3;
    }
    if (job.nDate != kStaticDate && !ChangeProgramListTitle()) {
        JobFail(CString(kName) + u" " + GetJobRecord().GetErrMsg());
        return 3;
    }
    JobLog(0, 0, CString(kName) + u" 番組名変更 - 終了");
    return 0;
}
