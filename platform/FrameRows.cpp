/*
 * Keeps a per-thread chain of told frames, innermost first, and a per-thread sum of waits that
 * taking resets to 0.
 */
#include "platform/FrameRows.h"

#include <utility>

namespace {
thread_local const CKwFrameRows* t_pRows = nullptr;
thread_local uint64_t t_nWaited = 0;
} // namespace

CKwFrameRowsScope::CKwFrameRowsScope(const CKwFrameRows& rows) : m_rows(rows), m_pOuter(t_pRows) { t_pRows = &m_rows; }

CKwFrameRowsScope::~CKwFrameRowsScope() { t_pRows = m_pOuter; }

const CKwFrameRows* KwFindFrameRows(const void* pFrame)
{
    const CKwFrameRows* p = t_pRows;
    // Looks at the innermost scope alone: an outer scope's frame is not found meanwhile.
    return p && pFrame && p->pFrame == pFrame && p->pSpans ? p : nullptr;
}

void KwTellFrameWait(uint64_t nMilliseconds) { t_nWaited += nMilliseconds; }

uint64_t KwTakeFrameWait() { return std::exchange(t_nWaited, 0); }
