#include "system/base/CptSystemEnv.h"

#include <filesystem>
#include <stdexcept>

#include "platform/ComputerName.h"
#include "system/base/CptEnvFile.h"
#include "system/base/QvsFileLock.h"
#include "system/base/VyrTextNumber.h"

namespace {

// One option character as a number: "0" to "9", anything else 0.
int OptionValue(char16_t ch) { return (ch >= u'0' && ch <= u'9') ? ch - u'0' : 0; }

// The four two-character pairs of an "hh.hh.hh.hh" text, joined.
CString AddressDigits(const CString& strText)
{
    return strText.Mid(0, 2) + strText.Mid(3, 2) + strText.Mid(6, 2) + strText.Mid(9, 2);
}

} // namespace

CCptSystemEnv::CCptSystemEnv() : m_strIPText(u"**.**.**.**")
{
#define CPT_DEFAULT_1(name, pos, def) m_nHard1[pos] = def;
#define CPT_DEFAULT_2(name, pos, def) m_nHard2[pos] = def;
#define CPT_DEFAULT_3(name, pos, def) m_nHard3[pos] = def;
    CPT_HARD_OPTIONS_1(CPT_DEFAULT_1)
    CPT_HARD_OPTIONS_2(CPT_DEFAULT_2)
    CPT_HARD_OPTIONS_3(CPT_DEFAULT_3)
#undef CPT_DEFAULT_1
#undef CPT_DEFAULT_2
#undef CPT_DEFAULT_3
}

CCptSystemEnv::~CCptSystemEnv() = default;

CString CptSystemEnvPath(const CString& strFolder)
{
    // A folder given with its separator gets no second one, and the name
    // is joined with the separator the folder is written with, so the
    // path (in the log lines too) stays in one form.
    CString strPath = strFolder;
    if (!strFolder.IsEmpty() && strFolder.Right(1) != u"\\" && strFolder.Right(1) != u"/")
        strPath += strFolder.Find(u'\\') < 0 && strFolder.Find(u'/') >= 0 ? u"/" : u"\\";
    strPath += u"CptSystem.Env";
    return strPath;
}

int CCptSystemEnv::Initial(const char16_t* pszFolder)
{
    CString strFolder;
    if (pszFolder != nullptr) {
        strFolder = pszFolder;
    } else {
        std::error_code ec;
        strFolder = CString(std::filesystem::current_path(ec).string());
    }
    const CString strPath = CptSystemEnvPath(strFolder);
    CCptEnvFile file;
    if (!file.Load(strPath)) return 0;
    for (int i = 0; i < file.GetEnvCount(); ++i) ENVAnalyze(file.GetEnvLine(i), file);
    return 1;
}

void CCptSystemEnv::ENVAnalyze(const char16_t* pszLine, CCptEnvFile& file)
{
    using Reader = void (CCptSystemEnv::*)(const char16_t*, CCptEnvFile&);
    static const struct { const char16_t* pszKey; Reader reader; } s_keys[] = {
        {u"SETQVSFOLDER", &CCptSystemEnv::GetQVSFolder},
        {u"SETQVSINITIALFOLDER", &CCptSystemEnv::GetQVSInitialFolder},
        {u"SETHARDINFORMATION", &CCptSystemEnv::GetHardInfomation},
        {u"SETQVSOADATAFOLDER", &CCptSystemEnv::GetQVSOADataFolder},
        {u"SETQVSWORKDATAFOLDER", &CCptSystemEnv::GetQVSWorkDataFolder},
        {u"SETVFWATCHFOLDER", &CCptSystemEnv::GetVFWatchFolder},
        {u"SETAUTOCAPTOMODE", &CCptSystemEnv::GetCaptoAutoMode},
        {u"SETQVSLOGFOLDER", &CCptSystemEnv::GetLogFolder},
        {u"SETQVSLOGTYPE", static_cast<Reader>(&CCptSystemEnv::GetLogType)},
        {u"SETQVS1STTEXTPATH", &CCptSystemEnv::Get1stTextPath},
        {u"SETQVS2NDTEXTPATH", &CCptSystemEnv::Get2ndTextPath},
        {u"SETQVSUXLSCHLINKFOLDER", &CCptSystemEnv::GetUXLSchLinkFolder},
        {u"SET3DFLAG", static_cast<Reader>(&CCptSystemEnv::Get3DFlag)},
        {u"SET3DPLUGINFOLDER", &CCptSystemEnv::Get3DPluginFolder},
        {u"SET3DTRANSITIONFOLDER", &CCptSystemEnv::Get3DTransitionFolder},
    };
    const CString strName = CCptEnvFile::GetEnvName(pszLine);
    for (const auto& key : s_keys) {
        if (strName == key.pszKey) {
            (this->*key.reader)(pszLine, file);
            return;
        }
    }
}

void CCptSystemEnv::GetQVSFolder(const char16_t* pszLine, CCptEnvFile& file)
{
    m_arrQVSFolder.push_back(file.GetEnvData(pszLine, 0));
    CString strSecond = file.GetEnvData(pszLine, 1);
    if (strSecond.IsEmpty()) strSecond = m_arrQVSFolder.back();
    m_arrQVSSecond.push_back(strSecond);
    m_arrScFolder.push_back(file.GetEnvData(pszLine, 2));
    const int nNumber = VyrTextToInt(file.GetEnvData(pszLine, 3));
    m_arrQVSNumber.push_back(nNumber < 0 ? 0 : nNumber);
    m_arrQVSFourth.push_back(file.GetEnvData(pszLine, 4));
    m_arrQVSNumber2.push_back(static_cast<UINT>(VyrTextToInt(file.GetEnvData(pszLine, 5))));
}

void CCptSystemEnv::GetQVSInitialFolder(const char16_t* pszLine, CCptEnvFile& file)
{
    m_strQVSInit = file.GetEnvData(pszLine, 0);
}

void CCptSystemEnv::GetQVSScInitialFolder(const char16_t* pszLine, CCptEnvFile& file)
{
    m_strQVSScInit = file.GetEnvData(pszLine, 0);
}

void CCptSystemEnv::GetHardInfomation(const char16_t* pszLine, CCptEnvFile& file)
{
    MACHINEINFO machine;
    const CString strIP = file.GetEnvData(pszLine, 0);
    const CString strIP2 = file.GetEnvData(pszLine, 1);
    machine.strName = file.GetEnvData(pszLine, 2);
    if (machine.strName.IsEmpty()) return;
    machine.strOption1 = file.GetEnvData(pszLine, 4);
    machine.strOption2 = file.GetEnvData(pszLine, 5);
    machine.strOption3 = file.GetEnvData(pszLine, 6);
    machine.dwIP = static_cast<DWORD>(StrHexToLong(AddressDigits(strIP), 8));
    machine.dwIP2 = static_cast<DWORD>(StrHexToLong(AddressDigits(strIP2), 8));
    m_arrMachine.push_back(machine);

    const CString strComputer = KwGetComputerName();
    if (strComputer.IsEmpty() || strComputer != machine.strName) return;
    m_strIPText = strIP;
    m_strIPText2 = strIP2;
    if (machine.strOption1.GetLength() >= 8)
        for (int i = 0; i < 8; ++i) m_nHard1[i] = OptionValue(machine.strOption1[i]);
    for (int i = 0; i < 32 && i < machine.strOption2.GetLength(); ++i) m_nHard2[i] = OptionValue(machine.strOption2[i]);
    for (int i = 0; i < 33 && i < machine.strOption3.GetLength(); ++i) m_nHard3[i] = OptionValue(machine.strOption3[i]);
    // The line inputs know only off, on and one other mode.
    for (int i = 10; i <= 15; ++i)
        if (m_nHard2[i] > 2) m_nHard2[i] = 0;
}

void CCptSystemEnv::GetQVSOADataFolder(const char16_t* pszLine, CCptEnvFile& file)
{
    m_strQVSOA = file.GetEnvData(pszLine, 0);
}

void CCptSystemEnv::GetQVSWorkDataFolder(const char16_t* pszLine, CCptEnvFile& file)
{
    m_strQVSWork = file.GetEnvData(pszLine, 0);
}

void CCptSystemEnv::GetVFWatchFolder(const char16_t* pszLine, CCptEnvFile& file)
{
    m_strVFWatch = file.GetEnvData(pszLine, 0);
}

void CCptSystemEnv::GetCaptoAutoMode(const char16_t* pszLine, CCptEnvFile& file)
{
    m_nAutoMode = OptionValue(file.GetEnvData(pszLine, 0)[0]);
}

void CCptSystemEnv::GetLogFolder(const char16_t* pszLine, CCptEnvFile& file)
{
    m_strLog = file.GetEnvData(pszLine, 0);
}

void CCptSystemEnv::GetLogType(const char16_t* pszLine, CCptEnvFile& file)
{
    m_nLogType = VyrTextToInt(file.GetEnvData(pszLine, 0));
}

void CCptSystemEnv::Get1stTextPath(const char16_t* pszLine, CCptEnvFile& file)
{
    m_str1stTextPath = file.GetEnvData(pszLine, 0);
}

void CCptSystemEnv::Get2ndTextPath(const char16_t* pszLine, CCptEnvFile& file)
{
    m_str2ndTextPath = file.GetEnvData(pszLine, 0);
}

void CCptSystemEnv::GetUXLSchLinkFolder(const char16_t* pszLine, CCptEnvFile& file)
{
    m_strUXLPath = file.GetEnvData(pszLine, 0);
}

void CCptSystemEnv::Get3DFlag(const char16_t* pszLine, CCptEnvFile& file)
{
    m_n3DFlag = VyrTextToInt(file.GetEnvData(pszLine, 0));
}

void CCptSystemEnv::Get3DPluginFolder(const char16_t* pszLine, CCptEnvFile& file)
{
    m_str3DPath = file.GetEnvData(pszLine, 0);
}

void CCptSystemEnv::Get3DTransitionFolder(const char16_t* pszLine, CCptEnvFile& file)
{
    m_str3DTransPath = file.GetEnvData(pszLine, 0);
}

int CCptSystemEnv::GetQVSList(CString& strFolder, CString& strSecond, int nIndex) const
{
    int nNumber;
    CString strFourth;
    UINT nNumber2;
    return GetQVSList(strFolder, strSecond, nNumber, strFourth, nNumber2, nIndex);
}

int CCptSystemEnv::GetQVSList(CString& strFolder, CString& strSecond, int& nNumber, CString& strFourth,
                              int nIndex) const
{
    UINT nNumber2;
    return GetQVSList(strFolder, strSecond, nNumber, strFourth, nNumber2, nIndex);
}

int CCptSystemEnv::GetQVSList(CString& strFolder, CString& strSecond, int& nNumber, CString& strFourth,
                              UINT& nNumber2, int nIndex) const
{
    if (nIndex < 0) throw std::invalid_argument("CCptSystemEnv::GetQVSList: index");
    if (nIndex >= static_cast<int>(m_arrQVSFolder.size())) return 0;
    strFolder = m_arrQVSFolder[nIndex];
    strSecond = m_arrQVSSecond[nIndex];
    nNumber = m_arrQVSNumber[nIndex];
    strFourth = m_arrQVSFourth[nIndex];
    nNumber2 = m_arrQVSNumber2[nIndex];
    return 1;
}

int CCptSystemEnv::GetScList(CString& strScFolder, CString& strSecond, int nIndex) const
{
    if (nIndex < 0) throw std::invalid_argument("CCptSystemEnv::GetScList: index");
    if (nIndex >= static_cast<int>(m_arrScFolder.size())) return 0;
    strScFolder = m_arrScFolder[nIndex];
    strSecond = m_arrQVSSecond[nIndex];
    return 1;
}

int CCptSystemEnv::GetQVSInitPos(int& nIndex) const
{
    for (size_t i = 0; i < m_arrQVSFolder.size(); ++i) {
        if (m_arrQVSFolder[i] == m_strQVSInit) {
            nIndex = static_cast<int>(i);
            return 1;
        }
    }
    return 0;
}

const CString* CCptSystemEnv::GetMachinName(int nIndex) const
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_arrMachine.size())) return nullptr;
    return &m_arrMachine[nIndex].strName;
}

DWORD CCptSystemEnv::GetMachinIP(int nIndex) const
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_arrMachine.size())) return 0;
    return m_arrMachine[nIndex].dwIP;
}

DWORD CCptSystemEnv::GetMachinIP2(int nIndex) const
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_arrMachine.size())) return 0;
    return m_arrMachine[nIndex].dwIP2;
}

int CCptSystemEnv::GetMachinMix(int nIndex) const
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_arrMachine.size())) return 0;
    return OptionValue(m_arrMachine[nIndex].strOption1[0]);
}

int CCptSystemEnv::GetMachinRS2(int nIndex) const
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_arrMachine.size())) return 0;
    const CString& strOption = m_arrMachine[nIndex].strOption2;
    return strOption.GetLength() > 20 ? OptionValue(strOption[20]) : 0;
}

void CCptSystemEnv::SearchIP(const char16_t* pszName, DWORD& dwIP) const
{
    for (const MACHINEINFO& machine : m_arrMachine) {
        if (machine.strName.CompareNoCase(pszName ? pszName : u"") == 0) {
            dwIP = machine.dwIP;
            return;
        }
    }
}

void CCptSystemEnv::SearchMachin(DWORD dwIP, CString& strName) const
{
    for (const MACHINEINFO& machine : m_arrMachine) {
        if (machine.dwIP == dwIP) {
            strName = machine.strName;
            return;
        }
    }
    strName.Format(u"%lu.%lu.%lu.%lu", (dwIP >> 24) & 0xFF, (dwIP >> 16) & 0xFF, (dwIP >> 8) & 0xFF, dwIP & 0xFF);
}

LONG CCptSystemEnv::StrHexToLong(const char16_t* pszText, int nCount)
{
    return CQvsFileLock::StrHexToLong(pszText, nCount);
}

void CCptSystemEnv::GetIPInfomation(LONG& lIP) const { lIP = StrHexToLong(AddressDigits(m_strIPText), 8); }

void CCptSystemEnv::GetIPInfomation2(LONG& lIP) const { lIP = StrHexToLong(AddressDigits(m_strIPText2), 8); }

CString CCptSystemEnv::GetIPInfomationText() const
{
    CString strText;
    strText.Format(u"%d.%d.%d.%d", static_cast<int>(StrHexToLong(m_strIPText.Mid(0, 2), 2)),
                   static_cast<int>(StrHexToLong(m_strIPText.Mid(3, 2), 2)),
                   static_cast<int>(StrHexToLong(m_strIPText.Mid(6, 2), 2)),
                   static_cast<int>(StrHexToLong(m_strIPText.Mid(9, 2), 2)));
    return strText;
}
