#include "editor/app/TagIni.h"

#include "engine/command/CptDrawIni.h"
#include "system/base/VyrLog.h"

void CTagIni::ReadSection(const CString& strPath, const char16_t* pszSection, std::vector<TAG>& arrTags)
{
    arrTags.clear();
    for (int k = 0; k <= 99; ++k) {
        CString strKey;
        strKey.Format(u"Tag%02d", k);
        CString strValue = CCptDrawIni::ExGetPrivateProfileTxt(pszSection, strKey.GetString(), u"", strPath.GetString());
        if (strValue.IsEmpty()) continue;
        // The appended comma makes a value without one a tag with an empty
        // description; text after a second comma is dropped.
        strValue += u",";
        const int nFirst = strValue.Find(u',');
        const int nSecond = strValue.Find(u',', nFirst + 1);
        TAG tag{strValue.Left(nFirst), strValue.Mid(nFirst + 1, nSecond - nFirst - 1)};
        CString strLine;
        strLine.Format(u"%s index=%d, tag=%s, text=%s", pszSection, k, tag.m_strTag.GetString(), tag.m_strText.GetString());
        CVyrLog::AddGlobalLog(0, 5, u"CTagIni", strLine.GetString(), 1);
        arrTags.push_back(std::move(tag));
    }
}
