#include "platform/FrameRows.h"

namespace {
thread_local const CKwFrameRows* t_pRows = nullptr;
} // namespace

CKwFrameRowsScope::CKwFrameRowsScope(const CKwFrameRows& rows) : m_rows(rows), m_pOuter(t_pRows) { t_pRows = &m_rows; }

CKwFrameRowsScope::~CKwFrameRowsScope() { t_pRows = m_pOuter; }

const CKwFrameRows* KwFindFrameRows(const void* pFrame)
{
    const CKwFrameRows* p = t_pRows;
    return p && pFrame && p->pFrame == pFrame && p->pSpans ? p : nullptr;
}
