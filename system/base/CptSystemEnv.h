#pragma once
// The system environment of one workstation, read from "CptSystem.Env":
// the scene stores, the machines of the system with their addresses, this
// machine's address and option switches, the log folder and type, the
// text paths and the 3D folders. Filled once by Initial and then only read;
// nothing is written back. A missing file leaves every default in place.

#include <cstdint>
#include <vector>

#include "platform/CString.h"
#include "platform/WinTypes.h"

class CCptEnvFile;

// The option switches of this machine: getter, position in its group of
// the SETHARDINFORMATION line, value when the line or character is missing.
#define CPT_HARD_OPTIONS_1(X)                                                                     \
    X(GetMixInfomation, 0, 0) X(GetMotionInfomation, 1, 0) X(GetGenieInfomation, 2, 0)             \
    X(GetLinksInfomation, 3, 0) X(GetDioInfomation, 4, 0) X(GetEpsInfomation, 5, 0)                \
    X(GetRSPortInfomation, 6, 0) X(GetVideoModeInfomation, 7, 0)
#define CPT_HARD_OPTIONS_2(X)                                                                     \
    X(GetLiveModeInfomation, 0, 0) X(GetTarryONInfomation, 1, 1) X(GetTarryOFFInfomation, 2, 0)    \
    X(GetAfterChangeInfomation, 3, 1) X(GetChangeInfomation, 4, 1) X(GetOATGAONInfomation, 5, 0)   \
    X(GetNEXTTGAONInfomation, 6, 0) X(Get1DispTGAONInfomation, 7, 1)                               \
    X(GetMultiTGAONInfomation, 8, 0) X(GetViewTGAONInfomation, 9, 0) X(GetLineIN1Infomation, 10, 1) \
    X(GetLineIN2Infomation, 11, 1) X(GetLineIN3Infomation, 12, 1) X(GetLineIN4Infomation, 13, 1)   \
    X(GetLineIN5Infomation, 14, 1) X(GetLineIN6Infomation, 15, 1) X(GetAnimeSWInfomation, 16, 1)   \
    X(GetTCPIPMailResend, 17, 0) X(GetRecvMode, 18, 0) X(GetSoundMode, 19, 1)                      \
    X(GetRSPort2Infomation, 20, 0) X(GetLogMode, 21, 0) X(GetAutoFlag, 22, 0)                      \
    X(GetSchAutoReload, 23, 0) X(GetPMDFlag, 24, 0) X(GetPMDAutoFlag, 25, 0)                       \
    X(GetSetupStanby, 26, 0) X(GetSchChgNextLoad, 27, 0) X(GetSchPTitle, 28, 0)                    \
    X(GetSchOpenChk, 29, 0) X(GetSchNextCNFlag, 30, 0) X(GetOALogMode, 31, 0)
#define CPT_HARD_OPTIONS_3(X)                                                                     \
    X(GetDioUseStart, 0, 0) X(GetSDHDFlag, 1, 3) X(GetHDSDFlag, 2, 3) X(GetCaptureTitle, 3, 0)     \
    X(GetStartDispMode, 4, 4) X(GetCaptureCn, 5, 0) X(GetAFTorTARRY, 6, 0) X(GetUXLMode, 7, 0)     \
    X(GetXR7700Flag, 8, 0) X(GetHDEffectMode, 9, 0) X(GetSCNONESKIP, 10, 0) X(GetUXLTake, 11, 1)   \
    X(GetUXLSCOpen, 12, 1) X(GetUXLPageMove, 13, 1) X(GetUXLChg, 14, 1) X(GetAFTCButton, 15, 0)    \
    X(GetUXLSCNEXTSet, 16, 0) X(GetPMWFlag, 17, 0) X(GetSoundFlag, 18, 0) X(GetPMKFlag, 19, 0)     \
    X(GetAPCMode, 20, 0) X(GetUXLSkip, 21, 0) X(GetUXLHardFlag, 22, 0) X(GetSchOpenFlag, 23, 0)    \
    X(GetPMJTopButton, 24, 0) X(GetPMGStopLED, 25, 0) X(GetNextReload, 26, 0)                      \
    X(GetSCUPDOWNNouse, 27, 0) X(GetMoveAddrPic, 28, 0) X(GetTopButtonEnable, 29, 0)               \
    X(GetT1ModeFlag, 30, 0) X(GetWindowPositionNo, 31, 0) X(GetDirectMode, 32, 0)

// "CptSystem.Env" in the folder: "D:\Env" and "D:\Env\" give
// "D:\Env\CptSystem.Env", "/opt/kw" and "/opt/kw/" "/opt/kw/CptSystem.Env";
// an empty folder gives the bare name.
CString CptSystemEnvPath(const CString& strFolder);

class CCptSystemEnv {
public:
    struct MACHINEINFO {
        DWORD dwIP = 0;      // first number of the address in the highest byte
        DWORD dwIP2 = 0;
        CString strName;
        CString strOption1;  // column 4
        CString strOption2;  // column 5
        CString strOption3;  // column 6
    };

    CCptSystemEnv();
    virtual ~CCptSystemEnv();

    // Reads "CptSystem.Env" of the folder (the current folder for null); 0 when
    // it did not open. Nothing is cleared first: a second call appends the
    // stores and machines again.
    int Initial(const char16_t* pszFolder);

    void GetQVSInit(CString& str) const { str = m_strQVSInit; }
    void GetQVSScInit(CString& str) const { str = m_strQVSScInit; }
    void GetQVSOA(CString& str) const { str = m_strQVSOA; }
    void GetQVSWork(CString& str) const { str = m_strQVSWork; }
    void GetVFWatch(CString& str) const { str = m_strVFWatch; }
    void GetLog(CString& str) const { str = m_strLog; }
    void Get1stTextPathName(CString& str) const { str = m_str1stTextPath; }
    void Get2ndTextPathName(CString& str) const { str = m_str2ndTextPath; }
    void GetUXLPath(CString& str) const { str = m_strUXLPath; }
    void Get3DPath(CString& str) const { str = m_str3DPath; }
    void Get3DTransPath(CString& str) const { str = m_str3DTransPath; }
    void GetAutoMode(int& n) const { n = m_nAutoMode; }
    void GetLogType(int& n) const { n = m_nLogType; }
    void Get3DFlag(int& n) const { n = m_n3DFlag; }

#define CPT_GETTER_1(name, pos, def) void name(int& n) const { n = m_nHard1[pos]; }
#define CPT_GETTER_2(name, pos, def) void name(int& n) const { n = m_nHard2[pos]; }
#define CPT_GETTER_3(name, pos, def) void name(int& n) const { n = m_nHard3[pos]; }
    CPT_HARD_OPTIONS_1(CPT_GETTER_1)
    CPT_HARD_OPTIONS_2(CPT_GETTER_2)
    CPT_HARD_OPTIONS_3(CPT_GETTER_3)
#undef CPT_GETTER_1
#undef CPT_GETTER_2
#undef CPT_GETTER_3
    int GetEpsInfomation() const { return m_nHard1[5]; }

    // 1 with the entry, 0 beyond the last; a negative index raises
    // std::invalid_argument.
    int GetQVSList(CString& strFolder, CString& strSecond, int nIndex) const;
    int GetQVSList(CString& strFolder, CString& strSecond, int& nNumber, CString& strFourth, int nIndex) const;
    int GetQVSList(CString& strFolder, CString& strSecond, int& nNumber, CString& strFourth, UINT& nNumber2,
                   int nIndex) const;
    int GetScList(CString& strScFolder, CString& strSecond, int nIndex) const;
    // The first entry whose folder equals the initial folder (exactly).
    int GetQVSInitPos(int& nIndex) const;

    int64_t GetMachinCount() const { return static_cast<int64_t>(m_arrMachine.size()); }
    const CString* GetMachinName(int nIndex) const;
    DWORD GetMachinIP(int nIndex) const;
    DWORD GetMachinIP2(int nIndex) const;
    int GetMachinMix(int nIndex) const;
    int GetMachinRS2(int nIndex) const;
    // Name compared without regard to case; dwIP untouched when none matches.
    void SearchIP(const char16_t* pszName, DWORD& dwIP) const;
    // The machine's name, or the address as "%lu.%lu.%lu.%lu".
    void SearchMachin(DWORD dwIP, CString& strName) const;

    void GetIPInfomation(LONG& lIP) const;
    void GetIPInfomation2(LONG& lIP) const;
    CString GetIPInfomationText() const;

protected:
    static LONG StrHexToLong(const char16_t* pszText, int nCount);
    // For an environment whose values are fixed rather than read.
    void SetLogFolder(const CString& strLog, int nLogType)
    {
        m_strLog = strLog;
        m_nLogType = nLogType;
    }
    void ENVAnalyze(const char16_t* pszLine, CCptEnvFile& file);
    void GetQVSFolder(const char16_t* pszLine, CCptEnvFile& file);
    void GetQVSInitialFolder(const char16_t* pszLine, CCptEnvFile& file);
    void GetHardInfomation(const char16_t* pszLine, CCptEnvFile& file);
    void GetQVSOADataFolder(const char16_t* pszLine, CCptEnvFile& file);
    void GetQVSWorkDataFolder(const char16_t* pszLine, CCptEnvFile& file);
    void GetVFWatchFolder(const char16_t* pszLine, CCptEnvFile& file);
    void GetCaptoAutoMode(const char16_t* pszLine, CCptEnvFile& file);
    void GetLogFolder(const char16_t* pszLine, CCptEnvFile& file);
    void GetLogType(const char16_t* pszLine, CCptEnvFile& file);
    void Get1stTextPath(const char16_t* pszLine, CCptEnvFile& file);
    void Get2ndTextPath(const char16_t* pszLine, CCptEnvFile& file);
    void GetUXLSchLinkFolder(const char16_t* pszLine, CCptEnvFile& file);
    void Get3DFlag(const char16_t* pszLine, CCptEnvFile& file);
    void Get3DPluginFolder(const char16_t* pszLine, CCptEnvFile& file);
    void Get3DTransitionFolder(const char16_t* pszLine, CCptEnvFile& file);
    void GetQVSScInitialFolder(const char16_t* pszLine, CCptEnvFile& file);

private:
    // The scene-store list: one entry per SETQVSFOLDER line.
    std::vector<CString> m_arrQVSFolder;
    std::vector<CString> m_arrQVSSecond;
    std::vector<CString> m_arrScFolder;
    std::vector<int> m_arrQVSNumber;
    std::vector<CString> m_arrQVSFourth;
    std::vector<UINT> m_arrQVSNumber2;
    CString m_strQVSInit;
    CString m_strQVSScInit;
    std::vector<MACHINEINFO> m_arrMachine;
    CString m_strIPText;
    CString m_strIPText2;
    int m_nHard1[8];
    int m_nHard2[32];
    int m_nHard3[33];
    CString m_strQVSOA;
    CString m_strQVSWork;
    CString m_strVFWatch;
    int m_nAutoMode = 0;
    CString m_strLog;
    int m_nLogType = 0;
    CString m_str1stTextPath;
    CString m_str2ndTextPath;
    CString m_strUXLPath;
    int m_n3DFlag = 0;
    CString m_str3DPath;
    CString m_str3DTransPath;
};
