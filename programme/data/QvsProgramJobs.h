#pragma once
// The operation record of the engine's programme operations and the
// in-use check they share with the programme and broadcast editors.
//
// One record per engine: every entry overwrites the parameters it takes,
// and a host starts an operation only while the status is 0. The worker
// publishes its return code and both texts before it turns the status to
// 0 (release); a host that reads 0 (acquire) then reads a whole result.

#include <atomic>
#include <mutex>
#include <thread>

#include "platform/CString.h"
#include "programme/data/QvsFiles.h"

class CQvsScSelectInit;

struct CQvsJobRecord {
    // ---- parameters, set by the entries
    int nMode = 0;
    CString strLocation;
    int nDate = 0;
    int nCode = 0;
    int nNewCode = 0;
    CString strName;
    CString strFromLocation;
    int nFromDate = 0;
    int nFromCode = 0;
    CString strToLocation;
    int nToDate = 0;
    int nToCode = 0;
    CString strDateText;
    CString strLine;
    int nNoticeNumber = 0;

    // ---- result
    std::atomic<int> nStatus {0};
    std::atomic<int> nRetCode {0};
    void SetErrMsg(const CString& str)
    {
        std::lock_guard lock(m_mutexTexts);
        m_strErrMsg = str;
    }
    void SetLogErrMsg(const CString& str)
    {
        std::lock_guard lock(m_mutexTexts);
        m_strLogErrMsg = str;
    }
    CString GetErrMsg() const
    {
        std::lock_guard lock(m_mutexTexts);
        return m_strErrMsg;
    }
    CString GetLogErrMsg() const
    {
        std::lock_guard lock(m_mutexTexts);
        return m_strLogErrMsg;
    }

    // The worker of the last operation; joined before the next starts and
    // before the engine goes.
    std::thread worker;

private:
    mutable std::mutex m_mutexTexts;
    CString m_strErrMsg;
    CString m_strLogErrMsg;
};

// The terminals that hold a lock file "*.LOC" of the folder open: 1 with
// the first file entry of the folder and "%s" (one terminal) or
// "%s 他%d端末" (the first and how many others), each named from the
// engine's machine list by the address in its lock file's name; 0 when
// none is held. A lock file that can be opened belongs to a terminal that
// has ended and does not count. Runs on any thread: no window is made.
int QvsGetUsingTerminals(const CQvsScSelectInit* pEngine, const CString& strFolder, CString& strEntry,
                         CString& strTerminals);

// What a thread procedure needs of its operation.
struct QVS_JOB_DEF {
    const char16_t* pszThread;        // "CQvsScSelectInit::MakeProgramTh"
    const char16_t* pszStartLine;     // ends with " - 開始"
    const char16_t* pszTexts[7];      // the error text of each result; null: empty
    int nSubCode;                     // of the update notice; -1 sends none
};

// What the operations' entries and bodies share.
namespace qvsjob {

constexpr int kNoticeNumber = 3027;
constexpr int kStaticDate = 99999999;
constexpr const char16_t* kParamError = u"パラメータエラー";
constexpr const char16_t* kLocationMissing = u"%sロケーションが設定されていません";
constexpr const char16_t* kNameMissing = u"%s番組名が設定されていません";
constexpr const char16_t* kDateDigits = u"%s日付/Staticは、８桁で設定して下さい";
constexpr const char16_t* kCodeDigits = u"%s番組コードは、４桁で設定して下さい";
constexpr const char16_t* kModeWrong = u"%sモードの値が、違います";

// Numbers are checked as the unsigned values they would be, so a negative
// one fails like a too large one.
inline bool IsDateValid(int nDate)
{
    const auto n = static_cast<unsigned>(nDate);
    return n >= 10000000u && n <= 99999999u;
}
inline bool IsCodeValid(int nCode) { return static_cast<unsigned>(nCode) <= 9999u; }

inline CString WithoutOneBackslash(const CString& str)
{
    if (!str.IsEmpty() && str[str.GetLength() - 1] == u'\\') return str.Left(str.GetLength() - 1);
    return str;
}

inline CString LastSystemError() { return GetSystemErrorText(QvsGetLastError()); }

// L\D\C\ of the folder model.
inline CString ProgramFolder(const CString& strLocation, int nDate, int nCode)
{
    CString str;
    str.Format(u"%s\\%d\\%04d\\", strLocation.GetString(), nDate, nCode);
    return str;
}

// Gives the master "QVS.MST" of the programme folder (ending with "\")
// the title and writes it back: empty, or the failure as the operations
// report it (a missing master fails its read).
CString RetitleMaster(const CQvsScSelectInit* pEngine, const CString& strLocation, const CString& strFolder,
                      const CString& strTitle);

} // namespace qvsjob
