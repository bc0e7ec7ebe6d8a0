#pragma once
// CAutotext: the autotext of one caption. External values ("ex-data") come
// from cells of CSV or XLSX files; targets turn them, the clock and the
// reference (broadcast) time into the texts, picture paths and visibility
// that the layer controller writes into the objects named by the targets.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/CString.h"

namespace OVRIN::plumo_extension {
class DataSheetReader;
}

// One external value.
struct AUTOTEXT_EXTDATA_DATA {
    CString strName;        // targets write it as "[name]"
    CString strFilePath;    // CSV or XLSX file
    uint32_t dwKind = 0;    // 1: one cell by row and column; others are never loaded
    int32_t nRow = -1;      // from 0
    int32_t nColumn = -1;   // from 0
    CString strStoreValue;  // kept with the caption; used when the file gives none
    CString strValue;       // what targets use
    uint8_t bLoaded = 0;    // the value came from the file at the last reload
};

// One target. The draw file writes the fields in this order.
struct AUTOTEXT_TARGET_DATA {
    CString strObjectName;
    uint32_t dwType = 0;          // 1 text, 2 number, 3 date and time, 4 span, 5 picture path, 6 visibility
    CString strTemplate;          // text, expression or time format
    CString strResult;
    int32_t nRoundMode = 0;       // 0 none, 1 half away from zero, 2 up, 3 down
    int32_t nRoundDigits = 0;     // negative rounds to tens, hundreds ...
    int32_t nIntDigits = 0;       // minimum characters before the point
    int32_t nDecimals = 0;        // 0: one digit, dropped when it is 0
    int32_t nGroupSize = 0;
    char16_t chGroupSeparator = 0;
    CString strPrefix;
    CString strSuffix;
    int32_t nTimeSource = 0;      // 0 now, 1 fixed time, 2 ex-data value, 3 reference time
    int64_t tmTime = 0;           // seconds since 1970; the moment used by the last computation
    CString strExtFormat;         // "YYYY/MM/DD hh:mm", "YYYY/MM/DD" or "hh:mm"
    CString strExtName;
    int32_t nDayOffset = 0;
    int32_t nHourOffset = 0;
    int32_t nMinuteOffset = 0;
    int32_t nSecondOffset = 0;
    int32_t nTimeSource2 = 0;     // span: the second moment
    int64_t tmTime2 = 0;
    CString strExtFormat2;
    CString strExtName2;
    CString strVisibleA;
    CString strVisibleB;
    uint32_t dwVisibleMode = 0;   // 0 show when A equals B, else show when they differ
};

class CAutotext {
public:
    CAutotext();
    CAutotext(const CAutotext& other) = default;
    CAutotext& operator=(const CAutotext& other) = default;
    ~CAutotext() = default;

    void Copy(const CAutotext* pOther);
    // The reference time stays.
    void ClearAll();

    // Indexes are not checked: callers pass indexes below the count.
    int GetExdataSize() const { return static_cast<int>(m_arrExdata.size()); }
    AUTOTEXT_EXTDATA_DATA& GetExdata(int nIndex) { return m_arrExdata[nIndex]; }
    void AddExdata(const AUTOTEXT_EXTDATA_DATA& data) { m_arrExdata.push_back(data); }
    void DeleteExdata(int nIndex) { m_arrExdata.erase(m_arrExdata.begin() + nIndex); }
    void ClearExdata() { m_arrExdata.clear(); }

    int GetTargetSize() const { return static_cast<int>(m_arrTarget.size()); }
    AUTOTEXT_TARGET_DATA& GetTarget(int nIndex) { return m_arrTarget[nIndex]; }
    void AddTarget(const AUTOTEXT_TARGET_DATA& data) { m_arrTarget.push_back(data); }
    void DeleteTarget(int nIndex) { m_arrTarget.erase(m_arrTarget.begin() + nIndex); }
    void ClearTarget() { m_arrTarget.clear(); }

    int GetOpenMode() const { return m_nOpenMode; }
    void SetOpenMode(int nMode) { m_nOpenMode = nMode; }
    int64_t GetDBTime() const { return m_tmDBTime; }
    void SetDBTime(int64_t tm) { m_tmDBTime = tm; }

    // Object names compare exactly; null when there is no such target.
    AUTOTEXT_TARGET_DATA* SearchTargetText(const CString& strName);     // types 1 to 4
    AUTOTEXT_TARGET_DATA* SearchTargetPix(const CString& strName);      // type 5
    AUTOTEXT_TARGET_DATA* SearchTargetVisible(const CString& strName);  // type 6 with a result
    // Current value of the first record of that name; empty when none.
    CString GetExDataData(const CString& strName) const;

    // External values. 1 when every record was loaded from its file.
    int UpdateExdataData();
    void ListupExdataFile(std::vector<CString>& arrFiles) const;
    void LoadExdataFileCsv(const CString& strFile);
    static CString UnescapeCsvField(const CString& str);
    static void UTF8toString(std::string_view strUtf8, CString& strOut);
    // The data readers' log callback: one line into the global log.
    static int WriteLog(int nLevel, int nType, const char16_t* pszSource, const char16_t* pszMessage, int nFlush);

    // Results. A failed target has an empty result.
    int UpdateTargetResultAll();
    int UpdateTargetResult(AUTOTEXT_TARGET_DATA& target);
    int UpdateTargetResultText(AUTOTEXT_TARGET_DATA& target);
    int UpdateTargetResultPix(AUTOTEXT_TARGET_DATA& target);
    int UpdateTargetResultNumber(AUTOTEXT_TARGET_DATA& target);
    int UpdateTargetResultVisible(AUTOTEXT_TARGET_DATA& target);
    int UpdateTargetResultTime(AUTOTEXT_TARGET_DATA& target);
    int UpdateTargetResultSpan(AUTOTEXT_TARGET_DATA& target);
    static int IsVisible(const AUTOTEXT_TARGET_DATA* pTarget);

    // The expression evaluator: + - * / and parentheses over decimal numbers.
    static int Calc(const CString& strText, double& dValue);
    static int Expr(const CString& strText, int& nPos, double& dValue);
    static int Term(const CString& strText, int& nPos, double& dValue);
    static int Factor(const CString& strText, int& nPos, double& dValue);
    static int Number(const CString& strText, int& nPos, double& dValue);
    static CString RemoveInvalidCharacter(const CString& strText);
    static int IsDecimalNumber(const CString& strText);

    // Moments, seconds since 1970; calendar fields are local time.
    int ConvertDate(int nSource, int64_t tmFixed, const CString& strFormat, const CString& strValue, int64_t& tmOut) const;
    static bool ParseDate(const CString& strText, int64_t& tmOut);
    static bool ParseTime(const CString& strText, int64_t& tmOut);
    static bool ParseDateTime(const CString& strText, int64_t& tmOut);

    static CString MakeYearText(int64_t tm, int nKind);
    static CString MakeMonthText(int64_t tm, int nKind);
    static CString MakeDayText(int64_t tm, int nKind);
    static CString MakeWeekText(int64_t tm, int nKind);
    static CString MakeHourText(int64_t tm, int nKind, int b12Hour);
    static CString MakeMinuteText(int64_t tm, int nKind);
    static CString MakeSecondText(int64_t tm, int nKind);
    static CString MakeAmpmText(int64_t tm, int nKind);
    static CString Make00Text(int64_t n);
    static CString Make_0Text(int64_t n);

    // Where the reload gets its readers; tests install a wrapper. Null
    // arguments restore the data-reader library's factory.
    using ReaderFactory = OVRIN::plumo_extension::DataSheetReader* (*)(const char16_t* pszPath);
    using ReaderRelease = void (*)(OVRIN::plumo_extension::DataSheetReader* pReader);
    static void SetReaderFactory(ReaderFactory pCreate, ReaderRelease pRelease);
    // The data-reader library's own factory and release, the library
    // loaded on the first call; null (nothing read) when it cannot be.
    static OVRIN::plumo_extension::DataSheetReader* CreateLibraryReader(const char16_t* pszPath);
    static void ReleaseLibraryReader(OVRIN::plumo_extension::DataSheetReader* pReader);

private:
    // Every "[name]" replaced by its current value, records in list order.
    // pbFound (when given) gets one flag per record: its name was present.
    CString Substitute(const CString& strText, std::vector<bool>* pbFound = nullptr) const;

    std::vector<AUTOTEXT_EXTDATA_DATA> m_arrExdata;
    std::vector<AUTOTEXT_TARGET_DATA> m_arrTarget;
    int32_t m_nOpenMode = 0;
    int64_t m_tmDBTime = 0;
};
