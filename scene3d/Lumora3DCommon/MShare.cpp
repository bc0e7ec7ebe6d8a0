/*
 * Maps a named shared board and writes formatted trace messages to it, one slot per thread. A
 * message first finds or claims its slot under the named mutex, then is formatted and stored with
 * the mutex released. Other processes may read or write the board at any moment, so its shared
 * words are accessed through atomic references once it is set up. If setup fails, the view stays
 * null and printing does nothing.
 */
#include "scene3d/Lumora3DCommon/MShare.h"

#include <atomic>
#include <cstdarg>
#include <cstring>

#include "platform/DebugOutput.h"
#include "platform/Format.h"
#include "platform/ThreadName.h"
#include "platform/Wait.h"

namespace {

// Holds the named mutex for one scope and releases it only if the wait really obtained it.
class CBoardLock {
public:
    explicit CBoardLock(CKwNamedMutex& mutex)
        : m_mutex(mutex)
    {
        const DWORD r = m_mutex.WaitForSingleObject(INFINITE);
        // An abandoned mutex was left by an owner that ended without releasing it. The wait still
        // grants ownership, so it counts as held and must be released.
        m_bHeld = r == WAIT_OBJECT_0 || r == WAIT_ABANDONED;
    }
    ~CBoardLock()
    {
        if (m_bHeld) m_mutex.ReleaseMutex();
    }
    bool Held() const { return m_bHeld; }

private:
    CKwNamedMutex& m_mutex;
    bool m_bHeld = false;
};

} // namespace

CMShare::CMShare(int nMode, const char16_t* pszName, const char16_t* pszSemaphore)
{
    if (!m_mapping.CreateFileMapping(pszName, sizeof(LM3D_STATE_BOARD))
        || (m_pView = static_cast<LM3D_STATE_BOARD*>(
                m_mapping.MapViewOfFile(FILE_MAP_ALL_ACCESS, 0, sizeof(LM3D_STATE_BOARD)))) == nullptr
        || !m_semaphore.CreateMutex(FALSE, pszSemaphore)) {
        OutputDebugStringW(u"CMShare: the trace board could not be made or mapped; traces are off\n");
        // The view may already be mapped when making the mutex fails; clearing the pointer is what
        // makes PrintfV return early.
        m_pView = nullptr;
        m_mapping.Close();
        return;
    }
    std::atomic_ref<uint32_t> magic(m_pView->dwMagic);
    if (nMode == modeRender2 || magic.load() != kLm3dStateMagic) {
        {
            CBoardLock lock(m_semaphore);
            std::memset(static_cast<void*>(m_pView), 0, sizeof(LM3D_STATE_BOARD));
        }
        // Stored after the clearing, which also wipes the magic, so the mark does not appear
        // before the block is zeroed.
        magic.store(kLm3dStateMagic);
    }
}

CMShare::~CMShare()
{
    m_mapping.Close();
    m_pView = nullptr;
}

int CMShare::ClaimSlot(LM3D_STATE_BOARD* pBoard, uint32_t nThreadId)
{
    // A full search for the thread's own entry comes first; taking the first free entry at once
    // could give one thread two slots.
    for (int n = 0; n < 16; ++n)
        if (std::atomic_ref<uint32_t>(pBoard->owner[n].dwThreadId).load(std::memory_order_relaxed) == nThreadId)
            return n;
    for (int n = 0; n < 16; ++n) {
        std::atomic_ref<uint32_t> owner(pBoard->owner[n].dwThreadId);
        if (owner.load(std::memory_order_relaxed) == 0) {
            owner.store(nThreadId, std::memory_order_relaxed);
            return n;
        }
    }
    // Slot 15 is shared without changing its owner entry, so its first owner still finds it.
    return 15;
}

int CMShare::WriteSlot(LM3D_STATE_BOARD* pBoard, int nSlot, const char16_t* pszText, size_t nLength)
{
    if (nLength > 511) {
        // A text of 600 units keeps indexes 0 to 510. If unit 510 is a high surrogate, its partner
        // would be lost, so it is dropped too and 510 units remain.
        nLength = 511;
        // Never leave half of a surrogate pair at the cut.
        if (pszText[510] >= 0xD800 && pszText[510] <= 0xDBFF) nLength = 510;
    }
    char16_t* pSlot = pBoard->szMessage[nSlot];
    // Another thread may share slot 15 and a reader may look at any time:
    // unit by unit, so the worst either sees is a mix of two texts.
    for (size_t i = 0; i < nLength; ++i) std::atomic_ref<char16_t>(pSlot[i]).store(pszText[i], std::memory_order_relaxed);
    std::atomic_ref<char16_t>(pSlot[nLength]).store(0, std::memory_order_relaxed);
    std::atomic_ref<uint32_t>(pBoard->owner[15].dwReserved).fetch_add(1, std::memory_order_relaxed);
    return static_cast<int>(nLength);
}

int CMShare::PrintfV(const char16_t* pszFormat, va_list args)
{
    if (m_pView == nullptr || pszFormat == nullptr) return 0;
    int nSlot;
    {
        // The lock covers only the claim; formatting a long text does not hold up other processes.
        CBoardLock lock(m_semaphore);
        if (!lock.Held()) return 0;
        nSlot = ClaimSlot(m_pView, GetCurrentThreadId());
    }
    const std::u16string strText = KwFormatV(pszFormat, args);
    return WriteSlot(m_pView, nSlot, strText.data(), strText.size());
}

int CMShare::Printf(const char16_t* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    const int n = PrintfV(pszFormat, args);
    va_end(args);
    return n;
}

CMShare& Lm3dTraceBoard()
{
    static CMShare s_board(CMShare::modeCommon);
    return s_board;
}

namespace {
// Forces the board to be made during static initialization instead of at the first message.
[[maybe_unused]] const bool s_bBoardMade = (Lm3dTraceBoard(), true);
} // namespace
