#pragma once
// The numbered-image output's own reader of the system-wide settings:
// "CptSystem.Env", then the drawing keys again from "CptDraw.Env" (a later
// value wins), then "CptSystem.ini", all from the folder given. The program
// keeps what it read and its result; no later step consults the values.
//
// The files are outside input. A file larger than kMaxFileBytes is not
// read (it cannot be a settings file, and reading it would cost its size
// in memory); the lists stop at their limits, and every value is taken
// within its line.

#include <cstdint>
#include <vector>

#include "platform/CString.h"
#include "platform/WinTypes.h"

class CSystemInfoFile {
public:
    static constexpr uint64_t kMaxFileBytes = 16u << 20;
    static constexpr int WATCHFOLDER_MAX = 64;
    static constexpr int HARDINFO_MAX = 256;
    static constexpr int SOFTINFO_MAX = 64;
    static constexpr int QVSFOLDER_MAX = 64;
    static constexpr int QVSSCFOLDER_MAX = 64;

    struct WATCH_FOLDER {
        CString strFolder;
        CString strSecond;
    };
    struct HARD_INFO {
        DWORD dwIP = 0;   // first pair of the address in the highest byte
        DWORD dwIP2 = 0;
        CString strText[3];
    };
    struct SOFT_INFO {
        int nNumber = 0;
        CString strText[3];
    };
    struct QVS_FOLDER {
        CString strColumn[3];
    };
    struct QVSSC_FOLDER {
        CString strColumn[2];
    };

    CSystemInfoFile();

    // 1 when "CptSystem.Env" opened in strFolder; the other two files are
    // read in either case.
    int Read(const CString& strFolder);

    // The single-valued keys, by their key text (with its "="): texts and
    // raw texts, numbers, reals. An unknown key gives empty, -1, -1.0.
    CString GetText(const char16_t* pszKey) const;
    int GetNumber(const char16_t* pszKey) const;
    double GetReal(const char16_t* pszKey) const;

    std::vector<WATCH_FOLDER> m_WatchFolder;
    std::vector<HARD_INFO> m_HardInfo;
    std::vector<SOFT_INFO> m_SoftInfo;
    std::vector<QVS_FOLDER> m_QvsFolder;
    std::vector<QVSSC_FOLDER> m_QvsScFolder;
    // One list per list column, in reading order.
    std::vector<CString> m_arrWatchFolder[2];
    std::vector<CString> m_arrQvsFolder[3];
    std::vector<CString> m_arrQvsScFolder[2];
    DWORD m_dwPrintColor[3] = {};
    DWORD m_dwDmmySave = 0;
    int m_nDmmySave = 0;

    // "CptSystem.ini".
    int m_nProgManagementFlag = 0;
    int m_nDivMax = 40;
    int m_nScPageMaxFlag = 0;
    int m_nEditCheckFlag = 0;
    int m_nCptOrderOutputFlag = 0;
    CString m_strCptOrderOutputPath;
    DWORD m_dwHDBgColor = 0;   // Windows colour order: red in the low byte
    DWORD m_dwSDBgColor = 0;
    int m_nSaveCheck = 0;
    int m_nSaveBackCopy = 0;
    int m_nVideoLevel = 0;
    int m_nKey0Clear = 0;
    int m_nCGLockEnd = 0;
    int m_nQvsCopyUsedFlag = 0;
    CString m_strQvsCopyAddress;
    int m_nStartWaitMode = 0;
    int m_nStartWaitMode2 = 0;
    DWORD m_dwPrOutBgColor = 0;
    int m_nCptQvsPrgMent = 0;
    CString m_strEditCheckFlag[6];
    CString m_strEditCheckFlagComment[6];

private:
    void Reset();
    // Tests the line against every key of the system file, or only the
    // drawing keys.
    void AnalyzeLine(const CString& strLine, bool bDrawingOnly);
    void ReadIni(const CString& strFolder);

    std::vector<CString> m_texts;
    std::vector<int> m_numbers;
    std::vector<double> m_reals;
};
