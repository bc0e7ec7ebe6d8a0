#include "engine/command/CptDrawIni.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "engine/command/CptDrawEnv.h"
#include "engine/scenestore/Csv.h"
#include "platform/ProfileIni.h"
#include "platform/ShellFiles.h"
#include "system/base/VyrLog.h"

namespace {

int ReadInt(const char16_t* pszSection, const char16_t* pszKey, int nDefault, const CString& strFile)
{
    return static_cast<int>(GetPrivateProfileInt(pszSection, pszKey, nDefault, strFile));
}

// The key names of one section, in file order.
std::vector<CString> SectionKeys(const char16_t* pszSection, const CString& strFile)
{
    std::vector<char16_t> buffer(4096);
    for (;;) {
        const DWORD n = GetPrivateProfileString(pszSection, nullptr, u"", buffer.data(),
                                                static_cast<DWORD>(buffer.size()), strFile);
        if (n + 2 < buffer.size()) break;
        buffer.resize(buffer.size() * 2);
    }
    std::vector<CString> keys;
    for (const char16_t* p = buffer.data(); *p != 0; p += std::char_traits<char16_t>::length(p) + 1)
        keys.emplace_back(p);
    return keys;
}

// The number n that names the key "Tag%02d" (n), or 0 for another key.
int TagNumber(const CString& strKey)
{
    if (strKey.GetLength() < 5 || strKey.GetLength() > 13 || strKey.Left(3).CompareNoCase(u"Tag") != 0) return 0;
    int64_t n = 0;
    for (int i = 3; i < strKey.GetLength(); ++i) {
        if (strKey[i] < u'0' || strKey[i] > u'9') return 0;
        n = n * 10 + (strKey[i] - u'0');
    }
    if (n < 1 || n > INT32_MAX) return 0;
    CString strCanonical;
    strCanonical.Format(u"Tag%02d", static_cast<int>(n));
    return strCanonical.CompareNoCase(strKey) == 0 ? static_cast<int>(n) : 0;
}

} // namespace

CCptDrawIni::CCptDrawIni()
{
    const CString strRoaming = kw::RoamingAppDataFolder();
    if (!strRoaming.IsEmpty()) m_strTemporaryFolder = strRoaming + u"\\OVRIN\\CptBoard";
}

CString CCptDrawIni::GetProgramDirectory() { return CCptDrawEnv::GetProgramDirectory(); }

CString CCptDrawIni::ExGetPrivateProfileTxt(const char16_t* pszSection, const char16_t* pszKey,
                                            const char16_t* pszDefault, const char16_t* pszFile)
{
    char16_t szBuffer[512] = {};
    GetPrivateProfileString(pszSection, pszKey, pszDefault, szBuffer, 512, pszFile);
    return CString(szBuffer);
}

int CCptDrawIni::Initial()
{
    const CString strFile = GetProgramDirectory() + u"CptDraw2.ini";
    CString strLog;
    strLog.Format(u"環境設定ファイル読み込み( %s )", strFile.GetString());
    CVyrLog::AddGlobalLog(0, 0, u"CCptDrawIni", strLog, 1);
    m_nSystemMode = 3;

#define CPT_READ_I(key, member, getter, def) m_n##member = ReadInt(pszSection, u"" #key, def, strFile);
#define CPT_READ_T(key, member, getter, def) m_str##member = ExGetPrivateProfileTxt(pszSection, u"" #key, def, strFile);
#define CPT_READ(list) list(CPT_READ_I, CPT_READ_T, CPT_READ_T, CPT_READ_T)
    const char16_t* pszSection = u"Initial";
    CPT_READ(CPT_DRAW_INI_INITIAL_1)
    m_nProfileUse = 0;
    CPT_READ(CPT_DRAW_INI_INITIAL_2)
    const CString strMenuSize = ExGetPrivateProfileTxt(pszSection, u"DisableMenuSizeChange", u"", strFile);
    CPT_READ(CPT_DRAW_INI_INITIAL_3)
    const int nRenewMinutes = ReadInt(pszSection, u"PaletteRenewCheckInterval", 1, strFile);

    if (m_strOutputTempFolder.IsEmpty()) {
        const CString strRoaming = kw::RoamingAppDataFolder();
        if (!strRoaming.IsEmpty()) m_strOutputTempFolder = strRoaming + u"\\OVRIN\\CptBoard\\OutputTemp";
    }
    kw::ShellCreateFolder(m_strOutputTempFolder);
    if (m_strOutputTempFolder.IsEmpty() || m_strOutputTempFolder[m_strOutputTempFolder.GetLength() - 1] != u'\\')
        m_strOutputTempFolder += u'\\';

    // One character per canvas format; a flag without its character keeps
    // its value from construction.
    int* const pMenuFlags[] = {&m_nDisableMenuFileFormatHD1080, &m_nDisableMenuFileFormatHD720,
                               &m_nDisableMenuFileFormatSD,     &m_nDisableMenuFileFormatSDWide,
                               &m_nDisableMenuFileFormat4K,     &m_nDisableMenuFileFormat8K};
    for (int i = 0; i < 6 && i < strMenuSize.GetLength(); ++i) {
        const char16_t ch = strMenuSize[i];
        *pMenuFlags[i] = (ch >= u'0' && ch <= u'9') ? ch - u'0' : 0;
    }

    m_nPaletteRenewCheckInterval = static_cast<int>(static_cast<unsigned>(nRenewMinutes) * 60u);

    if (ReadInt(u"Palette", u"PaletteMode", 0, strFile) == 0)
        m_strPaletteIniPath = strFile;
    else
        m_strPaletteIniPath = ExGetPrivateProfileTxt(u"Palette", u"PaletteIniPath", u"", strFile);

    pszSection = u"ObjectPalette";
    CPT_READ(CPT_DRAW_INI_OBJECT_PALETTE)
    pszSection = u"Save";
    CPT_READ(CPT_DRAW_INI_SAVE)
    pszSection = u"FARROW";
    CPT_READ(CPT_DRAW_INI_FARROW)
    pszSection = u"MERIX";
    CPT_READ(CPT_DRAW_INI_MERIX)
    ReadTags(strFile);
    pszSection = u"SUPPORT";
    CPT_READ(CPT_DRAW_INI_SUPPORT)
#undef CPT_READ
#undef CPT_READ_I
#undef CPT_READ_T
    return 1;
}

// Tags "Tag01" to "Tag%02d" (TagCount), each "name,comment"; a missing key
// or an empty name adds nothing. The count comes from the file, so only
// the keys the section holds are visited: a count of two thousand million
// costs no more than the keys present.
void CCptDrawIni::ReadTags(const CString& strFile)
{
    m_arrTagName.clear();
    m_arrTagComment.clear();
    const int nCount = ReadInt(u"Tag", u"TagCount", 0, strFile);
    std::map<int, CString> tagKeys;
    for (const CString& strKey : SectionKeys(u"Tag", strFile)) {
        const int n = TagNumber(strKey);
        if (n >= 1 && n <= nCount) tagKeys.emplace(n, strKey);
    }
    for (const auto& [n, strKey] : tagKeys) {
        CCsv csv(ExGetPrivateProfileTxt(u"Tag", strKey, u"", strFile));
        const CString strName = csv.GetWord();
        const CString strComment = csv.GetWord();
        if (strName.IsEmpty()) continue;
        m_arrTagName.push_back(strName);
        m_arrTagComment.push_back(strComment);
    }
}

CString CCptDrawIni::GetTagName(int n) const
{
    if (n < 0 || n >= GetTagCount()) throw std::invalid_argument("CCptDrawIni::GetTagName: index");
    return m_arrTagName[n];
}

CString CCptDrawIni::GetTagComment(int n) const
{
    if (n < 0 || n >= GetTagCount()) throw std::invalid_argument("CCptDrawIni::GetTagComment: index");
    return m_arrTagComment[n];
}
