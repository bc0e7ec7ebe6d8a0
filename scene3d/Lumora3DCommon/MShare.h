#pragma once
// CMShare: the trace board, a small named shared block in which the 3D
// libraries of every process of this user show, per thread, the last step
// the thread entered; a process hung in GL work can then be read from
// outside. A thread's first message claims the lowest free slot (under the
// board's named mutex, across processes); its later messages overwrite it.
// When all 16 slots are owned, further threads share slot 15.
//
// The block is written by other processes too, so nothing read from it
// decides more than which of the 16 slots to use: every index is ours.

#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "platform/NamedSync.h"
#include "platform/SharedMemory.h"

struct LM3D_STATE_OWNER {
    uint32_t dwThreadId;                // 0: the slot is free
    uint32_t dwReserved;                // entry 15's is the message counter
};

struct LM3D_STATE_BOARD {
    uint32_t dwMagic;
    char16_t szMessage[16][512];
    uint32_t dwReserved;
    LM3D_STATE_OWNER owner[16];
};
static_assert(sizeof(LM3D_STATE_BOARD) == 16520);
static_assert(offsetof(LM3D_STATE_BOARD, szMessage) == 4);
static_assert(offsetof(LM3D_STATE_BOARD, owner) == 16392);
static_assert(offsetof(LM3D_STATE_BOARD, owner[15].dwReserved) == 16516);

inline constexpr uint32_t kLm3dStateMagic = 0x4D534852;
inline constexpr const char16_t* kLm3dStateName = u"MEM_Lumora3D_STATE_VER2";
inline constexpr const char16_t* kLm3dStateSemaphore = u"MEM_Lumora3D_STATE_Semaphore_VER2";

class CMShare {
public:
    enum { modeCommon = 0, modeRender2 = 1 };

    // Maps the board; modeCommon clears it only when it carries no magic,
    // modeRender2 always clears it.
    explicit CMShare(int nMode, const char16_t* pszName = kLm3dStateName,
                     const char16_t* pszSemaphore = kLm3dStateSemaphore);
    CMShare(const CMShare&) = delete;
    CMShare& operator=(const CMShare&) = delete;
    ~CMShare();

    // The length of the text now in the calling thread's slot (at most
    // 511 units); 0 without a board.
    int Printf(const char16_t* pszFormat, ...);
    int PrintfV(const char16_t* pszFormat, va_list args);

    // The mapped board; null when it could not be made or mapped.
    LM3D_STATE_BOARD* GetBoard() const { return m_pView; }

    // The slot of thread nThreadId on a board, claiming a free owner entry
    // when it has none; 15 when all belong to others. The caller holds the
    // board's mutex.
    static int ClaimSlot(LM3D_STATE_BOARD* pBoard, uint32_t nThreadId);
    // Writes the text (cut to 511 units) into the slot and counts the
    // message; the length written.
    static int WriteSlot(LM3D_STATE_BOARD* pBoard, int nSlot, const char16_t* pszText, size_t nLength);

private:
    CKwSharedMemory m_mapping;
    LM3D_STATE_BOARD* m_pView = nullptr;
    CKwNamedMutex m_semaphore;
};

// Lumora3DCommon's board, mapped at load in the Common mode.
CMShare& Lm3dTraceBoard();
