// The automatic creation of one broadcast of an existing programme: the
// entry with its checks and the thread procedure (the body is beside the
// programme's first broadcast, QvsMakeBroadcast.cpp). It sends no notice
// and leaves the programme list alone.
//
// The programme and the date text become folder names below the
// location, so neither may climb out of it: a date text with a separator,
// a drive colon or "..", and a programme with a ".." component, a leading
// separator or a drive, are refused like the values they stand for.

#include "programme/data/QvsScSelectInit.h"

#include <ctime>

#include "programme/data/QvsProgramJobs.h"
#include "programme/data/QvsTables.h"

using namespace qvsjob;

namespace {

const QVS_JOB_DEF s_makeAuto = {
    u"CQvsScSelectInit::MakeAutoProgramBroadCastTh",
    u"CQvsScSelectInit::MakeAutoProgramBroadCastTh 放送作成 - 開始",
    {nullptr, u"QVS.MSTがありません", u"既に登録済み", u"放送作成実行エラー", nullptr, nullptr, nullptr},
    -1};

// Eight ASCII digits must name a day of the local calendar from its start
// (1970 in local time) on; any other text is a day name kept as it is.
bool IsDateTextValid(const CString& strDate)
{
    if (strDate.Find(u'\\') >= 0 || strDate.Find(u'/') >= 0 || strDate.Find(u':') >= 0 || strDate.Find(u"..") >= 0)
        return false;
    if (strDate.GetLength() != 8) return true;
    for (int i = 0; i < 8; ++i)
        if (strDate[i] < u'0' || strDate[i] > u'9') return true;
    const auto digits = [&](int nFirst, int nCount) {
        int n = 0;
        for (int i = nFirst; i < nFirst + nCount; ++i) n = n * 10 + (strDate[i] - u'0');
        return n;
    };
    const int nYear = digits(0, 4), nMonth = digits(4, 2), nDay = digits(6, 2);
    if (nYear < 1960 || nYear > 3000 || nMonth < 1 || nMonth > 12 || nDay < 1 || nDay > 31) return false;
    std::tm tm {};
    tm.tm_year = nYear - 1900;
    tm.tm_mon = nMonth - 1;
    tm.tm_mday = nDay;
    tm.tm_isdst = -1;
    const std::time_t t = std::mktime(&tm);
    if (t < 0) return false;
    std::tm back {};
    if (!localtime_r(&t, &back)) return false;
    CString strBack;
    strBack.Format(u"%04d%02d%02d", back.tm_year + 1900, back.tm_mon + 1, back.tm_mday);
    return strBack == strDate;
}

bool IsProgramSafe(const CString& strProgram)
{
    if (strProgram[0] == u'\\' || strProgram[0] == u'/' || strProgram.Find(u':') >= 0) return false;
    int nStart = 0;
    for (int i = 0; i <= strProgram.GetLength(); ++i) {
        if (i < strProgram.GetLength() && strProgram[i] != u'\\' && strProgram[i] != u'/') continue;
        if (strProgram.Mid(nStart, i - nStart) == u"..") return false;
        nStart = i + 1;
    }
    return true;
}

bool IsLineKnown(const CString& strLine)
{
    for (int i = 0; s_lineSuffixes[i] && s_lineSuffixes[i][0]; ++i)
        if (strLine.CompareNoCase(s_lineSuffixes[i]) == 0) return true;
    return false;
}

} // namespace

void CQvsScSelectInit::MakeAutoProgramBroadCast(int nMode, const CString& strLocation, const CString& strProgram,
                                                const CString& strDateText, const CString& strLine)
{
    constexpr const char16_t* kEntry = u"CQvsScSelectInit::MakeAutoProgramBroadCast";
    constexpr const char16_t* kPrefix = u"作成";
    if (!BeginJob(kEntry)) return;
    CQvsJobRecord& job = GetJobRecord();
    job.nMode = nMode;
    job.strLocation = WithoutOneBackslash(strLocation);
    job.strName = strProgram;
    job.strDateText = strDateText;
    job.strLine = strLine;
    if (job.strLocation.IsEmpty()) return FailJobCheck(kEntry, kLocationMissing, kPrefix);
    if (strProgram.IsEmpty() || !IsProgramSafe(strProgram)) return FailJobCheck(kEntry, kNameMissing, kPrefix);
    if (strDateText.IsEmpty()) return FailJobCheck(kEntry, u"%s日付/Staticが設定されていません", kPrefix);
    if (!IsDateTextValid(strDateText)) return FailJobCheck(kEntry, u"%s日付の値が不正です", kPrefix);
    if (!IsLineKnown(strLine)) return FailJobCheck(kEntry, u"%s系統の値が、違います", kPrefix);
    if (static_cast<unsigned>(nMode) > 1u) return FailJobCheck(kEntry, kModeWrong, kPrefix);
    StartJob(&CQvsScSelectInit::MakeAutoProgramBroadCastTh, s_makeAuto.pszTexts[3]);
}

UINT CQvsScSelectInit::MakeAutoProgramBroadCastTh(void* pParam)
{
    auto* p = static_cast<CQvsScSelectInit*>(pParam);
    const CQvsJobRecord& job = p->GetJobRecord();
    CString strArgs;
    strArgs.Format(u"CQvsScSelectInit::MakeAutoProgramBroadCastTh 引数 Mode:%d location:%s 番組:%s 日付/Static:%s 系統:%s",
                   job.nMode, job.strLocation.GetString(), job.strName.GetString(), job.strDateText.GetString(),
                   job.strLine.GetString());
    p->RunJob(s_makeAuto, strArgs, &CQvsScSelectInit::MakeAutoBroadCastOfRecord);
    return 0;
}

int CQvsScSelectInit::MakeAutoBroadCastOfRecord()
{
    const CQvsJobRecord& job = GetJobRecord();
    CString strPath = job.strLocation;
    if (strPath.IsEmpty() || strPath[strPath.GetLength() - 1] != u'\\') strPath += u"\\";
    return MakeAutoBroadCast(job.nMode, strPath + job.strName, job.strDateText, job.strLine);
}
