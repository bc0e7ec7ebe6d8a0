/*
 * Keeps recent failures in a fixed ring of records and writes each to a log if one is set.
 * SetReadError and SetInitError go through Write, which fills the slot at m_nCount and then
 * advances the count; the getters find a record through RecordAt, counting back from the newest.
 * One critical section guards ring and count, and a thread that holds it through Lock can walk the
 * records without other threads shifting the indices.
 */
#include "scene3d/Lumora3DCommon/ErrorRecoder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <type_traits>

#include "platform/Clock.h"
#include "platform/ThreadName.h"
#include "scene3d/Lumora3DCommon/Log.h"

namespace {

constexpr const char16_t* kStartLog = u"===============================StartLog===============================";
constexpr const char16_t* kEndLog = u"===============================EndLog===============================";

// Copies at most 1023 units and the terminator.
void StoreText(char16_t* pField, const char16_t* pszText)
{
    size_t n = 0;
    // A null text is stored as an empty one.
    if (pszText != nullptr)
        while (n < 1023 && pszText[n] != 0) ++n;
    std::copy(pszText, pszText + n, pField);
    pField[n] = 0;
}

// Paths and messages come from files: a control character in one must not
// start a line of its own in the log.
std::u16string LogSafe(const char16_t* pszText)
{
    std::u16string s(pszText);
    for (char16_t& c : s)
        if (c < 0x20 || c == 0x7F) c = u'?';
    return s;
}

} // namespace

class CErrorRecoder::CReadLock {
public:
    // The choice is kept in m_bTaken so that the destructor undoes just what was done here. The
    // held id can equal this thread's only if this thread set it in Lock, so the test itself needs
    // no lock.
    explicit CReadLock(CErrorRecoder& recoder)
        : m_recoder(recoder), m_bTaken(recoder.m_nHeldBy.load() != GetCurrentThreadId())
    {
        if (m_bTaken) m_recoder.m_cs.Lock();
    }
    ~CReadLock()
    {
        if (m_bTaken) m_recoder.m_cs.Unlock();
    }

private:
    CErrorRecoder& m_recoder;
    bool m_bTaken;
};

// calloc's zero bytes are the records' value-initialised state.
static_assert(std::is_trivially_default_constructible_v<LM3D_ERROR_RECORD> &&
              std::is_trivially_copyable_v<LM3D_ERROR_RECORD>);

CErrorRecoder::CErrorRecoder()
    : m_pRecords(static_cast<LM3D_ERROR_RECORD*>(std::calloc(kRecords, sizeof(LM3D_ERROR_RECORD)))),
      m_nFrequency(KwClock().QueryPerformanceFrequency())
{
    if (!m_pRecords) throw std::bad_alloc();
}

CErrorRecoder::~CErrorRecoder()
{
    if (m_pLog) {
        m_pLog->PutLine(kEndLog);
        m_pLog.reset();
    }
}

// Takes no lock, while Write uses m_pLog, so call it before other threads can record.
void CErrorRecoder::SetLog(const char16_t* pszFolder, const char16_t* pszPrefix, bool bBuffering)
{
    m_pLog = std::make_unique<CLog>(pszFolder, pszPrefix, bBuffering);
    m_pLog->PutLine(kStartLog);
}

void CErrorRecoder::Lock()
{
    m_cs.Lock();
    // Set after the section is entered, and cleared by Unlock before it is left, so no other
    // holder's id is overwritten. It is no nesting count: a thread must call Unlock before it
    // calls Lock again.
    m_nHeldBy = GetCurrentThreadId();
}

void CErrorRecoder::Unlock()
{
    // A call from a thread that does not hold the recorder is ignored.
    if (m_nHeldBy.load() != GetCurrentThreadId()) return;
    m_nHeldBy = 0;
    m_cs.Unlock();
}

LM3D_ERROR_RECORD& CErrorRecoder::RecordAt(int nIndex)
{
    // With m_nCount = 1030, index 0 gives 1029 % 1024 = slot 5 and index 6 gives slot 1023. Adding
    // kRecords before the second modulo brings a negative remainder into range: with 3 records,
    // index 3 gives -1 and so slot 1023. The caller must hold the lock.
    const int nSlot = ((m_nCount - nIndex - 1) % kRecords + kRecords) % kRecords;
    return m_pRecords[nSlot];
}

void CErrorRecoder::ClearRecords()
{
    CReadLock lock(*this);
    std::fill_n(m_pRecords.get(), kRecords, LM3D_ERROR_RECORD {});
    m_nCount = 0;
}

int CErrorRecoder::GetCount()
{
    CReadLock lock(*this);
    // m_nCount goes on past the size of the ring: after 1500 records this answers 1024.
    return std::min(m_nCount, static_cast<int>(kRecords));
}

// An index out of range is not refused here or in the other getters; RecordAt wraps it to some
// slot.
int CErrorRecoder::GetType(int nIndex)
{
    CReadLock lock(*this);
    return RecordAt(nIndex).nType;
}

int CErrorRecoder::GetNo(int nIndex)
{
    CReadLock lock(*this);
    return RecordAt(nIndex).nNo;
}

SYSTEMTIME CErrorRecoder::GetTime(int nIndex)
{
    CReadLock lock(*this);
    return RecordAt(nIndex).time;
}

void CErrorRecoder::CopyText(const char16_t* pszText, char16_t* pBuf, int nCount)
{
    // With nCount = 4 the text "abcdef" arrives as "abc" and the terminator.
    if (pBuf == nullptr || nCount <= 0) return;
    int n = 0;
    while (n < nCount - 1 && pszText[n] != 0) ++n;
    std::copy(pszText, pszText + n, pBuf);
    pBuf[n] = 0;
}

void CErrorRecoder::GetPath(int nIndex, char16_t* pBuf, int nCount)
{
    CReadLock lock(*this);
    CopyText(RecordAt(nIndex).szPath, pBuf, nCount);
}

void CErrorRecoder::GetMsg(int nIndex, char16_t* pBuf, int nCount)
{
    CReadLock lock(*this);
    CopyText(RecordAt(nIndex).szMsg, pBuf, nCount);
}

void CErrorRecoder::GetFunc(int nIndex, char16_t* pBuf, int nCount)
{
    CReadLock lock(*this);
    CopyText(RecordAt(nIndex).szFunc, pBuf, nCount);
}

unsigned int CErrorRecoder::GetThreadId(int nIndex)
{
    CReadLock lock(*this);
    return RecordAt(nIndex).nThreadId;
}

void CErrorRecoder::SetReadError(const char16_t* pszFunc, const char16_t* pszPath, int nError, const void* pObject)
{
    Write(kTypeRead, pszFunc, pszPath, u"", nError, pObject);
}

void CErrorRecoder::SetInitError(const char16_t* pszFunc, const char16_t* pszMsg, int nError, const void* pObject)
{
    Write(kTypeInit, pszFunc, u"", pszMsg, nError, pObject);
}

void CErrorRecoder::Write(int nType, const char16_t* pszFunc, const char16_t* pszPath, const char16_t* pszMsg,
                          int nError, const void* pObject)
{
    // Writers take the lock whatever the held flag says: a reader holding
    // the recorder makes them wait.
    std::lock_guard lock(m_cs);
    LM3D_ERROR_RECORD& r = m_pRecords[m_nCount % kRecords];
    r.nThreadId = GetCurrentThreadId();
    GetLocalTime(&r.time);
    r.nPerformanceCount = KwClock().QueryPerformanceCounter();
    r.nType = nType;
    StoreText(r.szFunc, pszFunc);
    StoreText(r.szPath, pszPath);
    StoreText(r.szMsg, pszMsg);
    r.nObject = reinterpret_cast<uintptr_t>(pObject);
    r.nNo = nError;
    if (m_pLog) {
        // The log line shows the low 32 bits of the address; the record keeps it whole.
        const unsigned int nObjectLow = static_cast<uint32_t>(r.nObject);
        if (nType == kTypeRead)
            m_pLog->Printf(u"SetReadError func:%s, path:%s, error:%d, optr:%8x", LogSafe(r.szFunc).c_str(),
                           LogSafe(r.szPath).c_str(), nError, nObjectLow);
        else
            m_pLog->Printf(u"SetInitError func:%s, mess:%s, error:%d, optr:%8x", LogSafe(r.szFunc).c_str(),
                           LogSafe(r.szMsg).c_str(), nError, nObjectLow);
    }
    m_nCount = m_nCount + 1;
    // Blanks the slot after the newest record, so index -1 reads zeros and not an old record.
    m_pRecords[m_nCount % kRecords] = LM3D_ERROR_RECORD {};
}
