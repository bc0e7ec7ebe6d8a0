// The engine's operations that delete or copy programmes, on the machinery
// of QvsProgramJobs.cpp, and the two location lists the host asks for on
// its own thread.

#include "programme/data/QvsScSelectInit.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "platform/Clock.h"
#include "platform/ShellFiles.h"
#include "platform/WinPath.h"
#include "programme/data/QVSProgramDataEnv.h"
#include "programme/data/QvsFiles.h"
#include "programme/data/QvsProgramJobs.h"

using namespace qvsjob;

namespace {

// The seven texts are indexed by the result the body returns: slot 3 is the text for result 3,
// slot 4 the one for 4. RunJob turns a null slot into an empty message. The last number is the sub
// code of the update notice, which is sent only after result 0.
const QVS_JOB_DEF s_deleteProgram = {
    u"CQvsScSelectInit::DeleteProgramTh",
    u"CQvsScSelectInit::DeleteProgramTh 番組削除 - 開始",
    {nullptr, kParamError, nullptr, u"削除実行エラー", u"削除対象がない", nullptr, nullptr},
    2};
// RunJob treats sub code 4 on its own: the notice needs only a date other than 0, because this
// operation takes no programme code.
const QVS_JOB_DEF s_deleteAllDateStatic = {
    u"CQvsScSelectInit::DeleteAllDateStaticTh",
    u"CQvsScSelectInit::DeleteAllDateStaticTh 日付/STATIC配下の全ての番組削除 - 開始",
    {nullptr, kParamError, nullptr, u"削除実行エラー", u"削除対象がない", nullptr, nullptr},
    4};
// Results 5 and 6 come from the copy body alone, so the other tables leave those slots null. Sub
// code 3 makes RunJob take the location, date and code of the notice from the destination fields
// of the record.
const QVS_JOB_DEF s_copyProgram = {
    u"CQvsScSelectInit::CopyProgramTh",
    u"CQvsScSelectInit::CopyProgramTh 番組複写 - 開始",
    {nullptr, kParamError, nullptr, u"複写実行エラー", nullptr, u"複写元データなし", u"複写先データあり"},
    3};

// Five tries for one entry, with a wait before each but the first: an entry that keeps failing
// costs 4 x 100 ms of waiting before the whole copy gives up.
constexpr int kCopyAttempts = 5;
constexpr DWORD kCopyWaitMs = 100;

// The dot must stand behind the last separator, or it belongs to a folder: in C:\a.loc\file the
// dot is at 4 and the separator at 8, so the answer is false. Without a dot n is -1, which is
// never above nSeparator, so Mid is not reached with it.
bool IsLockFile(const CString& strPath)
{
    const int n = strPath.ReverseFind(u'.');
    const int nSeparator = std::max(strPath.ReverseFind(u'\\'), strPath.ReverseFind(u'/'));
    return n > nSeparator && strPath.Mid(n).CompareNoCase(u".loc") == 0;
}

} // namespace

// ---------------------------------------------------------------------------
// Entries

void CQvsScSelectInit::DeleteProgram(const CString& strLocation, int nDate, int nCode)
{
    constexpr const char16_t* kEntry = u"CQvsScSelectInit::DeleteProgram";
    // Once this succeeds the record belongs to this call. Each way out below has to pass through
    // FailJobCheck or StartJob; a plain return would leave the status at 1 and BeginJob would
    // refuse every later operation.
    if (!BeginJob(kEntry)) return;
    CQvsJobRecord& job = GetJobRecord();
    // The worker is handed the engine pointer only and reads its parameters from the record, so
    // they have to be stored before StartJob.
    job.strLocation = WithoutOneBackslash(strLocation);
    job.nDate = nDate;
    job.nCode = nCode;
    job.nNoticeNumber = kNoticeNumber;
    if (job.strLocation.IsEmpty()) return FailJobCheck(kEntry, kLocationMissing, u"");
    if (!IsDateValid(nDate)) return FailJobCheck(kEntry, kDateDigits, u"");
    if (!IsCodeValid(nCode)) return FailJobCheck(kEntry, kCodeDigits, u"");
    // The text for result 3 is passed along because StartJob reports a thread that cannot be
    // started with that same result.
    StartJob(&CQvsScSelectInit::DeleteProgramTh, s_deleteProgram.pszTexts[3]);
}

void CQvsScSelectInit::DeleteAllDateStatic(const CString& strLocation, int nDate)
{
    constexpr const char16_t* kEntry = u"CQvsScSelectInit::DeleteAllDateStatic";
    if (!BeginJob(kEntry)) return;
    CQvsJobRecord& job = GetJobRecord();
    job.strLocation = WithoutOneBackslash(strLocation);
    job.nDate = nDate;
    job.nNoticeNumber = kNoticeNumber;
    if (job.strLocation.IsEmpty()) return FailJobCheck(kEntry, kLocationMissing, u"");
    if (!IsDateValid(nDate)) return FailJobCheck(kEntry, kDateDigits, u"");
    StartJob(&CQvsScSelectInit::DeleteAllDateStaticTh, s_deleteAllDateStatic.pszTexts[3]);
}

// The first check that fails decides the message, and its prefix tells the source (複写元) from the
// destination (複写先). Mode 0 refuses a destination that exists, mode 1 replaces it.
void CQvsScSelectInit::CopyProgram(int nMode, const CString& strFromLocation, int nFromDate, int nFromCode,
                                   const CString& strToLocation, int nToDate, int nToCode, const CString& strName)
{
    constexpr const char16_t* kEntry = u"CQvsScSelectInit::CopyProgram";
    if (!BeginJob(kEntry)) return;
    CQvsJobRecord& job = GetJobRecord();
    job.nMode = nMode;
    job.strFromLocation = WithoutOneBackslash(strFromLocation);
    job.nFromDate = nFromDate;
    job.nFromCode = nFromCode;
    job.strToLocation = WithoutOneBackslash(strToLocation);
    job.nToDate = nToDate;
    job.nToCode = nToCode;
    job.strName = strName;
    job.nNoticeNumber = kNoticeNumber;
    if (job.strFromLocation.IsEmpty()) return FailJobCheck(kEntry, kLocationMissing, u"複写元");
    if (job.strToLocation.IsEmpty()) return FailJobCheck(kEntry, kLocationMissing, u"複写先");
    if (job.strName.IsEmpty()) return FailJobCheck(kEntry, kNameMissing, u"複写先");
    if (!IsDateValid(nFromDate)) return FailJobCheck(kEntry, kDateDigits, u"複写元");
    if (!IsDateValid(nToDate)) return FailJobCheck(kEntry, kDateDigits, u"複写先");
    if (!IsCodeValid(nFromCode)) return FailJobCheck(kEntry, kCodeDigits, u"複写元");
    if (!IsCodeValid(nToCode)) return FailJobCheck(kEntry, kCodeDigits, u"複写先");
    // The cast folds both bounds into one test: -1 becomes the largest unsigned value and fails
    // like 2 does, so only 0 and 1 pass.
    if (static_cast<unsigned>(nMode) > 1u) return FailJobCheck(kEntry, kModeWrong, u"コピー");
    // A forced copy onto its own folder would delete the programme before
    // copying it.
    const CString strFrom = ProgramFolder(job.strFromLocation, nFromDate, nFromCode);
    // Both folders come from the same ProgramFolder calls the body makes later, so the comparison
    // is about exactly the folders the worker will delete and fill.
    const CString strTo = ProgramFolder(job.strToLocation, nToDate, nToCode);
    // Case is ignored, so C:\Qvs and c:\qvs count as one folder.
    if (strFrom.CompareNoCase(strTo.GetString()) == 0)
        return FailJobCheck(kEntry, u"%s複写元と先が同じです。複写できません。", u"");
    StartJob(&CQvsScSelectInit::CopyProgramTh, s_copyProgram.pszTexts[3]);
}

// ---------------------------------------------------------------------------
// Thread procedures

UINT CQvsScSelectInit::DeleteProgramTh(void* pParam)
{
    // StartJob's lambda passes the engine here. The parameters can be read without a lock, as
    // BeginJob lets no other operation write them while the status is 1.
    auto* p = static_cast<CQvsScSelectInit*>(pParam);
    const CQvsJobRecord& job = p->GetJobRecord();
    CString strArgs;
    strArgs.Format(u"CQvsScSelectInit::DeleteProgramTh 引数 location:%s 日付/Static:%d 番組Code:%d",
                   job.strLocation.GetString(), job.nDate, job.nCode);
    // The name stands for two overloads. The parameter type of RunJob picks the one that takes
    // nothing and returns int, which is the body and not the entry.
    p->RunJob(s_deleteProgram, strArgs, &CQvsScSelectInit::DeleteProgram);
    return 0;
}

UINT CQvsScSelectInit::DeleteAllDateStaticTh(void* pParam)
{
    auto* p = static_cast<CQvsScSelectInit*>(pParam);
    const CQvsJobRecord& job = p->GetJobRecord();
    CString strArgs;
    strArgs.Format(u"CQvsScSelectInit::DeleteAllDateStaticTh 引数 location:%s 日付/Static:%d", job.strLocation.GetString(),
                   job.nDate);
    p->RunJob(s_deleteAllDateStatic, strArgs, &CQvsScSelectInit::DeleteAllDateStatic);
    // The return value carries nothing; the outcome is in the record, where RunJob has put it.
    return 0;
}

UINT CQvsScSelectInit::CopyProgramTh(void* pParam)
{
    auto* p = static_cast<CQvsScSelectInit*>(pParam);
    const CQvsJobRecord& job = p->GetJobRecord();
    CString strFrom, strTo;
    strFrom.Format(u"CQvsScSelectInit::CopyProgramTh 引数 mode:%d (From情報) location:%s 日付/Static:%d 番組Code:%d",
                   job.nMode, job.strFromLocation.GetString(), job.nFromDate, job.nFromCode);
    strTo.Format(u"CQvsScSelectInit::CopyProgramTh 引数         (To情報)   location:%s 日付/Static:%d 番組Code:%d 番組名:%s",
                 job.strToLocation.GetString(), job.nToDate, job.nToCode, job.strName.GetString());
    // RunJob splits the text at the line break and logs the source and the destination as two
    // lines.
    p->RunJob(s_copyProgram, strFrom + u"\n" + strTo, &CQvsScSelectInit::CopyProgram);
    return 0;
}

// ---------------------------------------------------------------------------
// Bodies

int CQvsScSelectInit::DeleteProgram()
{
    constexpr const char16_t* kName = u"CQvsScSelectInit::DeleteProgram";
    const CQvsJobRecord& job = GetJobRecord();
    JobLog(0, 0, CString(kName) + u" 番組削除 - 開始");
    CString strDateFolder;
    strDateFolder.Format(u"%s\\%d\\", job.strLocation.GetString(), job.nDate);
    const CString strProgram = ProgramFolder(job.strLocation, job.nDate, job.nCode);
    // The test is for the playlist folder inside the programme, not for the programme folder
    // itself: a programme folder that lacks it gives result 4 and is left alone.
    if (!PathExists(strProgram + m_settings.strPlayListT1)) {
        JobFail(CString(kName) + u" 削除番組のフォルダがありません");
        return 4;
    }
    CString strTerminals;
    // This has to come before the delete, which would take the broadcasts other terminals have
    // open along with the rest.
    if (FindBroadcastInUse(strProgram, strTerminals)) {
        CString strMsg;
        strMsg.Format(u"%s 番組を削除できません。放送 '%d' を %s で使用中です", kName, job.nCode, strTerminals.GetString());
        JobFail(strMsg);
        return 3;
    }
    if (!DeleteFolderTree(strProgram)) {
        JobFail(CString(kName) + u" 番組削除に失敗しました [" + LastSystemError() + u"]");
        return 3;
    }
    CStringArray left;
    // When the last programme is gone the date folder goes too, with whatever files lie in it. The
    // answer is not looked at: the programme itself is deleted by then, so the result stays 0.
    if (ListSubFolderNames(left, strDateFolder) == 0) DeleteFolderTree(strDateFolder);
    JobLog(0, 0, CString(kName) + u" 番組削除 - 終了");
    return 0;
}

int CQvsScSelectInit::DeleteAllDateStatic()
{
    constexpr const char16_t* kName = u"CQvsScSelectInit::DeleteAllDateStatic";
    const CQvsJobRecord& job = GetJobRecord();
    JobLog(0, 0, CString(kName) + u" 配下の番組を全て削除 - 開始");
    CString strDateFolder;
    strDateFolder.Format(u"%s\\%d\\", job.strLocation.GetString(), job.nDate);
    if (!PathExists(strDateFolder)) {
        JobFail(CString(kName) + u" 日付/STATICフォルダがありません");
        return 4;
    }
    // Every broadcast of every programme is looked at before anything goes.
    CStringArray programmes;
    ListSubFolderNames(programmes, strDateFolder);
    for (const CString& strProgram : programmes) {
        CString strTerminals;
        if (!FindBroadcastInUse(strDateFolder + strProgram + u"\\", strTerminals)) continue;
        CString strMsg;
        // The folder name is turned into a number for the message: 0012 shows as 12, and a name
        // that does not start with digits shows as 0.
        strMsg.Format(u"%s 番組を削除できません。放送 '%d' を %s で使用中です", kName,
                      std::atoi(strProgram.ToUtf8().c_str()), strTerminals.GetString());
        JobFail(strMsg);
        // The first programme in use ends the operation with the date folder untouched, so it is
        // deleted as a whole or not begun.
        return 3;
    }
    if (!DeleteFolderTree(strDateFolder)) {
        JobFail(CString(kName) + u" 番組削除に失敗しました [" + LastSystemError() + u"]");
        return 3;
    }
    JobLog(0, 0, CString(kName) + u" 配下の番組を全て削除 - 終了");
    return 0;
}

int CQvsScSelectInit::CopyProgram()
{
    constexpr const char16_t* kName = u"CQvsScSelectInit::CopyProgram";
    const CQvsJobRecord& job = GetJobRecord();
    JobLog(0, 0, CString(kName) + u" 番組複写 - 開始");
    const CString strFrom = ProgramFolder(job.strFromLocation, job.nFromDate, job.nFromCode);
    const CString strTo = ProgramFolder(job.strToLocation, job.nToDate, job.nToCode);
    if (!PathExists(strFrom)) {
        JobFail(CString(kName) + u" 複写元フォルダがありません");
        return 5;
    }
    if (PathExists(strTo)) {
        // Mode 0 stops here with 6 and changes nothing. Mode 1 goes on to the in-use check and the
        // delete, so the copy starts without any old files at the destination.
        if (job.nMode == 0) {
            JobFail(CString(kName) + u" 複写先フォルダが存在します");
            return 6;
        }
        CString strTerminals;
        if (FindBroadcastInUse(strTo, strTerminals)) {
            CString strMsg;
            strMsg.Format(u"%s 番組を複写(強制上書き)できません。放送 '%d' を %s で使用中です", kName, job.nToCode,
                          strTerminals.GetString());
            JobFail(strMsg);
            return 3;
        }
        if (!DeleteFolderTree(strTo)) {
            JobFail(CString(kName) + u" 番組を削除できませんでした[" + LastSystemError() + u"]");
            return 3;
        }
    }
    if (!CopyProgramFiles(strFrom, strTo)) {
        // CopyProgramFiles leaves its reason in the error message. It is moved into the log
        // message here, because RunJob replaces the error message with the table's text for result
        // 3.
        JobFail(CString(kName) + u" " + GetJobRecord().GetErrMsg());
        return 3;
    }
    // The copied QVS.MST still holds the title of the source, so the new name is written into it.
    // An empty answer means success.
    const CString strMasterError = RetitleMaster(this, job.strToLocation, strTo, job.strName);
    if (!strMasterError.IsEmpty()) {
        JobFail(CString(kName) + u" QVS.MSTの作成に失敗しました [" + strMasterError + u"]");
        // Without its new title the copy would stand under the name of the source, so the
        // destination is removed again.
        DeleteFolderTree(strTo);
        return 3;
    }
    // Programmes under kStaticDate get no record in the programme list. For the others the record
    // is added last, when folder and title are complete, and a failure takes the folder away
    // again.
    if (job.nToDate != kStaticDate && !AddProgramListRecord(job.strToLocation, job.nToCode)) {
        JobFail(CString(kName) + u" " + GetJobRecord().GetErrMsg());
        DeleteFolderTree(strTo);
        return 3;
    }
    JobLog(0, 0, CString(kName) + u" 番組複写 - 終了");
    return 0;
}

int CQvsScSelectInit::CopyProgramFiles(const CString& strFrom, const CString& strTo)
{
    namespace fs = std::filesystem;
    CStringArray entries;
    ListFolderTree(strFrom, entries, 1);
    // With the trailing backslash gone, cutting off the root leaves an empty string for the root
    // itself and a leading separator for the rest: below C:\Q\1\0012 the entry
    // C:\Q\1\0012\T1\a.dat becomes \T1\a.dat, then /T1/a.dat.
    const CString strFromRoot = WithoutOneBackslash(strFrom);
    const CString strToRoot = WithoutOneBackslash(strTo);
    // The listing names every entry as it is on the disk, so below the two
    // roots the local path is the listed one; only the roots are looked up
    // without regard to case, not each of the hundreds of new names.
    const std::string strFromLocal = kw::LocalPath(strFromRoot);
    std::string strToLocal;
    for (const CString& strEntry : entries) {
        CString strRelative = strEntry.Mid(strFromRoot.GetLength());
        strRelative.Replace(u"\\", u"/");
        const std::string strSource = strFromLocal + strRelative.ToUtf8();
        std::error_code ecType;
        // symlink_status does not follow a link, so a link shows up as one. An entry that has gone
        // since the listing is neither folder nor regular file and is passed over as well.
        const fs::file_type type = fs::symlink_status(strSource, ecType).type();
        const bool bFolder = type == fs::file_type::directory;
        // Links and special files are no programme data: a link could copy
        // what lies outside the store, a pipe would never end.
        if (!bFolder && (type != fs::file_type::regular || IsLockFile(strEntry))) continue;
        bool bDone = false;
        for (int i = 0; i < kCopyAttempts && !bDone; ++i) {
            if (i > 0) Sleep(kCopyWaitMs);
            // Clears the error of an earlier try or entry, so the message at the end belongs to
            // this one.
            QvsSetLastError(0);
            std::error_code ec;
            if (strRelative.IsEmpty()) {
                bDone = CreateFolderTree(strToRoot) != 0;
                // The destination is looked up only once it exists; the entries that follow build
                // their targets on this string. The continue leads back to the loop condition,
                // which ends the tries on success and repeats them otherwise.
                if (bDone) strToLocal = kw::LocalPath(strToRoot);
                continue;
            }
            if (strToLocal.empty()) break;   // the tree's root was not listed first
            const std::string strTarget = strToLocal + strRelative.ToUtf8();
            if (bFolder) {
                // create_directories reports no error for a folder that already exists, so a
                // repeated try succeeds.
                fs::create_directories(strTarget, ec);
                bDone = !ec;
            } else if (fs::exists(fs::symlink_status(strTarget, ec))) {
                // A target can exist already when an earlier try left part of the file. copy_file
                // with no options refuses an existing target, so the repeat takes this way.
                bDone = kw::ShellCopyFile(strEntry, CString(strTarget));
            } else {
                bDone = fs::copy_file(strSource, strTarget, fs::copy_options::none, ec);
            }
            // Takes the first cause at hand: the error code, then errno, then EIO, so a failed try
            // does not leave an error of 0 behind.
            if (!bDone) QvsSetLastError(ec ? ec.value() : (errno ? errno : EIO));
        }
        if (!bDone) {
            GetJobRecord().SetErrMsg(CString(u"複写先に失敗しました [") + LastSystemError() + u"]");
            return 0;
        }
    }
    return 1;
}

// ---------------------------------------------------------------------------
// The location lists

void CQvsScSelectInit::ListLocations(const char16_t* pszStartLine, bool bSchedule, std::vector<UINT>& numbers,
                                     CStringArray& folders, CStringArray& names)
{
    CQvsJobRecord& job = GetJobRecord();
    // A host that asks while an operation runs gets the lists; the running
    // operation keeps its status.
    int nIdle = 0;
    // Only a change from 0 to 1 made here counts as marked. While marked, BeginJob refuses an
    // operation.
    const bool bMarked = job.nStatus.compare_exchange_strong(nIdle, 1, std::memory_order_acq_rel);
    JobLog(0, 0, pszStartLine);
    // The folder array sets the number of entries; a shorter number or name array is filled up
    // with 0 or an empty string. One item goes to each output per round, so index i means the same
    // location in all three. The outputs are appended to, not emptied.
    for (size_t i = 0; i < m_arrFolder.size(); ++i) {
        numbers.push_back(i < m_arrNumber.size() ? m_arrNumber[i] : 0);
        // A location beyond the configured schedule folders has none.
        CString strFolder = bSchedule ? (i < m_arrScFolder.size() ? m_arrScFolder[i] : CString()) : m_arrFolder[i];
        folders.push_back(strFolder);
        names.push_back(i < m_arrName.size() ? m_arrName[i] : CString());
    }
    CString strEnd(pszStartLine);
    strEnd.Replace(u" - 開始", u" - 終了(処理完了)");
    JobLog(0, 0, strEnd);
    // Storing 0 without having set the mark would free the record under a running worker, and the
    // next BeginJob would get through.
    if (bMarked) job.nStatus.store(0, std::memory_order_release);
}

void CQvsScSelectInit::GetQvsFolderList(std::vector<UINT>& numbers, CStringArray& folders, CStringArray& names)
{
    ListLocations(u"CQvsScSelectInit::GetQvsFolderList QVSフォルダリストを取得 - 開始", false, numbers, folders, names);
}

void CQvsScSelectInit::GetScFolderList(std::vector<UINT>& numbers, CStringArray& folders, CStringArray& names)
{
    ListLocations(u"CQvsScSelectInit::GetScFolderList SCフォルダリストを取得 - 開始", true, numbers, folders, names);
}
