// The location's programme list "PROGRAM.MST": 256-byte records, one per
// dated programme, kept by the programme operations of every terminal.
//
// Each update reads every record, changes one and writes them all back
// from the start of the file, which is never shortened. Other terminals
// open the file with full sharing, so the read-change-write of one update
// runs under an exclusive range lock that every updater takes; without it
// two terminals adding at once would each write back what they read and
// one record would be lost. The file is another workstation's output: its
// length is checked against a bound before anything is read.

#include "programme/data/QvsScSelectInit.h"

#include <cstdio>
#include <cstring>
#include <type_traits>
#include <vector>

#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/File.h"
#include "programme/data/QvsProgramJobs.h"
#include "system/base/VyrFiles.h"

namespace {

constexpr UINT kListFlags =
    CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite | CFile::shareDenyNone | CFile::typeBinary;
// One range over every record the file can hold; readers never lock.
constexpr ULONGLONG kUpdateRange = 0x7FFFFFFF;
constexpr int kLockAttempts = 5;
constexpr DWORD kLockWaitMs = 100;
// Codes run to 9999; a list many times that size is not a programme list.
constexpr ULONGLONG kMaxListBytes = 65536ULL * sizeof(VYR_PROGRAM_INFO);

constexpr const char16_t* kOpenFailed = u"Program.mstのオープンに失敗しました他の端末で番組マスタを更新している可能性があります";
constexpr const char16_t* kReadFailed = u"Program.mstの読み込みに失敗しました";
constexpr const char16_t* kNoMemory = u"Program.mstの書込み(メモリ確保)に失敗しました";
constexpr const char16_t* kWriteFailed = u"Program.mstの書込みに失敗しました";
constexpr const char16_t* kChanged = u"番組マスタが他の端末で更新されています。もう一度開いて下さい";

// The code field read as a decimal number, as far as it has digits.
int RecordCode(const VYR_PROGRAM_INFO& r)
{
    int i = 0;
    while (i < 8 && (r.Code[i] == ' ' || r.Code[i] == '\t')) ++i;
    bool bNegative = false;
    if (i < 8 && (r.Code[i] == '-' || r.Code[i] == '+')) bNegative = r.Code[i++] == '-';
    int n = 0;
    for (; i < 8 && r.Code[i] >= '0' && r.Code[i] <= '9'; ++i) n = n * 10 + (r.Code[i] - '0');
    return bNegative ? -n : n;
}

std::string AnsiTitle(const CString& strName) { return kw::Utf16ToCp932(strName.str()); }

VYR_PROGRAM_INFO NewRecord(int nCode, const CString& strName)
{
    VYR_PROGRAM_INFO r;
    std::memset(&r, ' ', sizeof r);
    char szCode[16];
    std::snprintf(szCode, sizeof szCode, "%04d", nCode);
    r.setCode(szCode);
    r.setTitle(AnsiTitle(strName).c_str());
    r.setOaDateFROM("19000101");
    r.setOaDateTO("99999999");
    r.setOaWeekFlag("1111111");
    r.Flag = '0';
    r.LineEnd[0] = '\r';
    r.LineEnd[1] = '\n';
    return r;
}

// Opens, locks and reads the list, lets fChange change the records and
// writes them back: 1, or 0 with the error text in strError. A change that
// answers false leaves the file as it was (its error text is its own).
template <class FChange>
int UpdateList(const CString& strLocation, CString& strError, FChange&& fChange, UINT nFlags = kListFlags)
{
    const CString strPath = strLocation + u"\\PROGRAM.MST";
    CFile file;
    if (!CVyrFiles::FileOpen(&file, strPath.GetString(), nFlags)) {
        strError = kOpenFailed;
        return 0;
    }
    bool bLocked = false;
    for (int i = 0; i < kLockAttempts && !bLocked; ++i) {
        if (i > 0) Sleep(kLockWaitMs);
        try {
            file.LockRange(0, kUpdateRange);
            bLocked = true;
        } catch (CFileException* e) {
            e->Delete();
        }
    }
    if (!bLocked) {
        CVyrFiles::FileClose(&file);
        strError = kOpenFailed;
        return 0;
    }
    // Closing the file gives the range back.
    ULONGLONG nLength = 0;
    try {
        nLength = file.GetLength();
    } catch (CFileException* e) {
        e->Delete();
        nLength = kMaxListBytes + 1;
    }
    int nCount = 0;
    VYR_PROGRAM_INFO* pLoaded = nLength > kMaxListBytes ? nullptr : CVyrFiles::LoadProgramInfoA(&file, nCount);
    if (nLength > kMaxListBytes || nCount < 0) {
        delete[] pLoaded;
        CVyrFiles::FileClose(&file);
        strError = kReadFailed;
        return 0;
    }
    std::vector<VYR_PROGRAM_INFO> records;
    try {
        records.reserve(static_cast<size_t>(nCount) + 2);
        records.assign(pLoaded, pLoaded + nCount);
    } catch (const std::bad_alloc&) {
        delete[] pLoaded;
        CVyrFiles::FileClose(&file);
        strError = kNoMemory;
        return 0;
    }
    delete[] pLoaded;
    if constexpr (std::is_same_v<decltype(fChange(records)), bool>) {
        if (!fChange(records)) {
            CVyrFiles::FileClose(&file);
            return 0;
        }
    } else {
        fChange(records);
    }
    const int bWritten =
        CVyrFiles::SaveProgramInfo(&file, records.data(), static_cast<int>(records.size()));
    CVyrFiles::FileClose(&file);
    if (!bWritten) {
        strError = kWriteFailed;
        return 0;
    }
    return 1;
}

} // namespace

int CQvsScSelectInit::AddProgramListRecord(const CString& strLocation, int nCode)
{
    CQvsJobRecord& job = GetJobRecord();
    const VYR_PROGRAM_INFO added = NewRecord(nCode, job.strName);
    CString strError;
    const int nResult = UpdateList(strLocation, strError, [&](std::vector<VYR_PROGRAM_INFO>& records) {
        for (VYR_PROGRAM_INFO& r : records) {
            if (RecordCode(r) == nCode) {
                r = added;
                return;
            }
        }
        records.push_back(added);
    });
    if (!nResult) job.SetErrMsg(strError);
    return nResult;
}

int CQvsScSelectInit::ChangeProgramListCode()
{
    CQvsJobRecord& job = GetJobRecord();
    CString strError;
    const int nResult = UpdateList(job.strLocation, strError, [&](std::vector<VYR_PROGRAM_INFO>& records) {
        for (auto it = records.rbegin(); it != records.rend(); ++it) {
            if (RecordCode(*it) != job.nCode) continue;
            char szCode[16];
            std::snprintf(szCode, sizeof szCode, "%04d", job.nNewCode);
            it->setCode(szCode);
            return;
        }
        JobLog(1, 0, u"更新元番組コードなし");
    });
    if (!nResult) job.SetErrMsg(strError);
    return nResult;
}

int CQvsScSelectInit::ChangeProgramListTitle()
{
    CQvsJobRecord& job = GetJobRecord();
    CString strError;
    const int nResult = UpdateList(job.strLocation, strError, [&](std::vector<VYR_PROGRAM_INFO>& records) {
        for (auto it = records.rbegin(); it != records.rend(); ++it) {
            if (RecordCode(*it) != job.nCode) continue;
            it->setTitle(AnsiTitle(job.strName).c_str());
            return;
        }
        JobLog(1, 0, u"更新番組コードなし");
    });
    if (!nResult) job.SetErrMsg(strError);
    return nResult;
}

int CQvsScSelectInit::RewriteProgramList(const CString& strLocation, const std::vector<VYR_PROGRAM_INFO>& read,
                                         const std::vector<VYR_PROGRAM_INFO>& ordered, CString& strError)
{
    strError.Empty();
    if (ordered.size() != read.size()) {
        strError = kChanged;
        return 0;
    }
    // The list is only reordered: it must still exist, so it is not made.
    constexpr UINT kRewriteFlags = CFile::modeReadWrite | CFile::shareDenyNone | CFile::typeBinary;
    return UpdateList(
        strLocation, strError,
        [&](std::vector<VYR_PROGRAM_INFO>& records) {
            // Another terminal's record added, removed or changed since the
            // caller read the list would be lost or brought back by the
            // caller's order, so nothing is written then.
            if (records.size() != read.size() ||
                (!records.empty() && std::memcmp(records.data(), read.data(), records.size() * sizeof(VYR_PROGRAM_INFO)) != 0)) {
                strError = kChanged;
                return false;
            }
            records = ordered;
            return true;
        },
        kRewriteFlags);
}
