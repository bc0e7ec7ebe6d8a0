/*
 * Moves tag lists between memory and numbered keys of an INI file, logging each entry on the way.
 * Reading fills a list from the keys that hold something; writing numbers the list from 0 and
 * deletes the keys left over, so gaps in the file vanish at the next write.
 */
#include "editor/app/TagIni.h"

#include "engine/command/CptDrawIni.h"
#include "platform/ProfileIni.h"
#include "system/base/VyrLog.h"

namespace {

void TagLog(int nLevel, const CString& strMsg) { CVyrLog::AddGlobalLog(nLevel, 5, u"CTagIni", strMsg.GetString(), 1); }

void LogTagEntry(const char16_t* pszSection, int nIndex, const CTagIni::TAG& tag)
{
    CString strLine;
    strLine.Format(u"%s index=%d, tag=%s, text=%s", pszSection, nIndex, tag.m_strTag.GetString(),
                   tag.m_strText.GetString());
    TagLog(0, strLine);
}

CString TagKey(int nIndex)
{
    // At least two digits: index 7 gives Tag07.
    CString strKey;
    strKey.Format(u"Tag%02d", nIndex);
    return strKey;
}

} // namespace

void CTagIni::ReadSection(const CString& strPath, const char16_t* pszSection, std::vector<TAG>& arrTags)
{
    arrTags.clear();
    for (int k = 0; k < s_nMaxTags; ++k) {
        const CString strValue =
            CCptDrawIni::ExGetPrivateProfileTxt(pszSection, TagKey(k).GetString(), u"", strPath.GetString());
        if (strValue.IsEmpty()) continue;
        // A value without a comma is a tag with an empty description.
        const int nComma = strValue.Find(u',');
        // Split at the first comma alone: "news,a,b" gives the tag "news" and the description
        // "a,b".
        TAG tag = nComma < 0 ? TAG{strValue, CString()} : TAG{strValue.Left(nComma), strValue.Mid(nComma + 1)};
        LogTagEntry(pszSection, k, tag);
        arrTags.push_back(std::move(tag));
    }
}

int CTagIni::Write()
{
    if (m_strPath.IsEmpty()) return 0;
    CString strMsg;
    strMsg.Format(u"タグ設定ファイル[%s]書き込み", m_strPath.GetString());
    TagLog(0, strMsg);
    // The sections are written one after the other, and a failed key in one does not stop the
    // rest.
    WriteSection(u"Template", m_arrTemplate);
    WriteSection(u"Object", m_arrObject);
    return 1;
}

int CTagIni::WriteSection(const char16_t* pszSection, const std::vector<TAG>& arrTags)
{
    const int nCount = static_cast<int>(arrTags.size());
    for (int i = 0; i < nCount; ++i) {
        const TAG& tag = arrTags[static_cast<size_t>(i)];
        LogTagEntry(pszSection, i, tag);
        CString strValue;
        strValue.Format(u"%s,%s", tag.m_strTag.GetString(), tag.m_strText.GetString());
        if (!WritePrivateProfileString(pszSection, TagKey(i).GetString(), strValue.GetString(), m_strPath.GetString())) {
            CString strMsg;
            strMsg.Format(u"タグ設定ファイル[%s]の書き込み失敗", m_strPath.GetString());
            TagLog(2, strMsg);
        }
    }
    // A null value deletes the key. After the list shrinks from 5 to 3 entries, Tag03 and Tag04
    // would otherwise come back at the next read.
    for (int k = nCount; k < s_nMaxTags; ++k)
        WritePrivateProfileString(pszSection, TagKey(k).GetString(), nullptr, m_strPath.GetString());
    return 1;
}
