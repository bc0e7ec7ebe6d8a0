#include "engine/scenestore/Autotext.h"

int CAutotext::UpdateTargetResultAll()
{
    int nResult = 1;
    for (AUTOTEXT_TARGET_DATA& target : m_arrTarget)
        if (!UpdateTargetResult(target)) nResult = 0;
    return nResult;
}

int CAutotext::UpdateTargetResult(AUTOTEXT_TARGET_DATA& target)
{
    target.strResult.Empty();
    switch (target.dwType) {
    case 1: return UpdateTargetResultText(target);
    case 2: return UpdateTargetResultNumber(target);
    case 3: return UpdateTargetResultTime(target);
    case 4: return UpdateTargetResultSpan(target);
    case 5: return UpdateTargetResultPix(target);
    case 6: return UpdateTargetResultVisible(target);
    default: return 0;
    }
}

CString CAutotext::Substitute(const CString& strText, std::vector<bool>* pbFound) const
{
    CString strOut = strText;
    if (pbFound != nullptr) pbFound->assign(m_arrExdata.size(), false);
    for (size_t i = 0; i < m_arrExdata.size(); ++i) {
        CString strKey;
        strKey.Format(u"[%s]", m_arrExdata[i].strName.GetString());
        const int nCount = strOut.Replace(strKey.GetString(), m_arrExdata[i].strValue.GetString());
        if (pbFound != nullptr && nCount > 0) (*pbFound)[i] = true;
    }
    return strOut;
}

int CAutotext::UpdateTargetResultText(AUTOTEXT_TARGET_DATA& target)
{
    target.strResult = Substitute(target.strTemplate);
    return 1;
}

int CAutotext::UpdateTargetResultPix(AUTOTEXT_TARGET_DATA& target)
{
    return UpdateTargetResultText(target);
}

int CAutotext::UpdateTargetResultVisible(AUTOTEXT_TARGET_DATA& target)
{
    const bool bEqual = Substitute(target.strVisibleA) == Substitute(target.strVisibleB);
    const bool bShow = target.dwVisibleMode == 0 ? bEqual : !bEqual;
    target.strResult = bShow ? u"表示する" : u"表示しない";
    return 1;
}

int CAutotext::IsVisible(const AUTOTEXT_TARGET_DATA* pTarget)
{
    return pTarget != nullptr && pTarget->strResult == u"表示する" ? 1 : 0;
}

int CAutotext::UpdateTargetResultNumber(AUTOTEXT_TARGET_DATA& target)
{
    (void)target;
    return 0;
}
