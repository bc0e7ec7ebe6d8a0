#include "engine/scenestore/CashCollection.h"

CString CCashCollection::AppendFileNL(const CString& strPath)
{
    return m_pBackend ? m_pBackend->AppendFile(strPath) : CString();
}

int CCashCollection::Search(const CString& strId)
{
    std::lock_guard lock(m_mutex);
    return m_pBackend ? m_pBackend->Search(strId) : -1;
}

CString CCashCollection::GetCashFullPath(const CString& strId)
{
    std::lock_guard lock(m_mutex);
    return m_pBackend ? m_pBackend->GetFullPath(strId) : CString();
}

CString CCashCollection::GetCashComment(const CString& strId)
{
    std::lock_guard lock(m_mutex);
    return m_pBackend ? m_pBackend->GetComment(strId) : CString();
}

void CCashCollection::SetBackend(std::unique_ptr<CCashBackend> pBackend)
{
    std::lock_guard lock(m_mutex);
    m_pBackend = std::move(pBackend);
}
