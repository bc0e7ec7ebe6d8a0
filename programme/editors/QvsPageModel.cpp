/*
 * Read-only lookups on the page's control map, which use find so that asking about a control adds
 * no entry for ApplyModel to act on later, and calls passed on to the engine that fall back to 0,
 * or to no log line, while m_pEngine is null.
 */
#include "programme/editors/QvsPageModel.h"

#include "programme/data/QvsScSelectInit.h"
#include "system/base/VyrLog.h"

const QVS_PAGE_CTRL* CQvsPageModel::FindCtrl(int nID) const
{
    const auto it = m_ctrls.find(nID);
    return it == m_ctrls.end() ? nullptr : &it->second;
}

bool CQvsPageModel::IsChecked(int nID) const
{
    const QVS_PAGE_CTRL* p = FindCtrl(nID);
    return p != nullptr && p->bChecked;
}

bool CQvsPageModel::IsShown(int nID) const
{
    const QVS_PAGE_CTRL* p = FindCtrl(nID);
    // An unknown control counts as shown, matching the bShown default an entry starts with;
    // IsEnabled follows suit.
    return p == nullptr || p->bShown;
}

bool CQvsPageModel::IsEnabled(int nID) const
{
    const QVS_PAGE_CTRL* p = FindCtrl(nID);
    return p == nullptr || p->bEnabled;
}

CString CQvsPageModel::GetText(int nID) const
{
    const QVS_PAGE_CTRL* p = FindCtrl(nID);
    return p != nullptr ? p->strText : CString();
}

int CQvsPageModel::IsEditMode() const { return m_pEngine != nullptr ? m_pEngine->IsEditMode() : 0; }

int CQvsPageModel::GetProgManagementFlag() const
{
    return m_pEngine != nullptr ? m_pEngine->GetProgManagementFlag() : 0;
}

void CQvsPageModel::Log(int nLevel, int nType, const CString& strText) const
{
    if (m_pEngine != nullptr && m_pEngine->IsLogEnabled()) CVyrLog::AddGlobalLog(nLevel, nType, u"", strText, 1);
}
