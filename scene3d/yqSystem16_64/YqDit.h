#pragma once
// The image-strip animations of one server: up to 256 caller-owned strips,
// each playing into an image tag of a scene, one strip frame per rendered
// frame (or every second one). Callers change the table on their threads;
// the rendering thread steps it before each frame. Both hold one lock, so
// a step never sees an entry half set.

#include <cstdint>
#include <mutex>

class CqglScene;
class CyqRenderPort;
class CKwEvent;
struct YQ_DIT_STRIP;

struct YQ_DIT_ENTRY {
    CqglScene* pScene; // null when free
    char szTag[256];
    int32_t x;
    int32_t y;
    int32_t nWidth;
    int32_t nHeight;
    int32_t nFrames;
    const uint8_t* pFrames;
    int32_t nFirst;
    int32_t nLast;
    int32_t nLoopLimit;
    float fStep;
    float fPosition; // the frame to show next
    int32_t nLoopsDone;
    int32_t nMode; // low bits: 0 every frame, 1 odd frames, 2 even frames; bit 15: first transfer pending
    int32_t bEndFrame;
};

class CyqDitTable {
public:
    static constexpr int kEntries = 256;
    static constexpr int32_t kHandleBase = 0x2000000;
    static constexpr int32_t kAll = -1;
    static constexpr int32_t kFirstPending = 0x8000;
    // How long Stop and Close wait for a step in progress (milliseconds).
    static constexpr int kBusyWait = 5000;

    using LogFn = void (*)(void* pContext, const char* pszFormat, ...);

    CyqDitTable() = default;
    CyqDitTable(const CyqDitTable&) = delete;
    CyqDitTable& operator=(const CyqDitTable&) = delete;

    // The handle of the first free entry, or 0 when all are in use.
    int32_t Set(const YQ_DIT_STRIP& strip, CqglScene* pScene, const char* pszTag, int x, int y, int nFrame,
                int nMode);
    // 1, or 0 for a value that is neither a handle nor kAll.
    int Play(int32_t hDit, int nFirst, int nLast, int nLoops, float fStep);
    // 1, or 0 for a value that is not a handle or when a step held the
    // table past the wait.
    int Stop(int32_t hDit);
    // As Stop; each freed entry that never showed its end frame is logged.
    int Close(int32_t hDit, LogFn pfnLog, void* pContext);
    // The answer of one status kind (1 position, 2 frames left, 3 loops
    // done, 4 loops left), or -1.
    int Status(int32_t hDit, int nKind);
    // One step for frame number nFrame; a second step for the same number
    // does nothing. pEvent is reset while the step runs.
    void Step(int nFrame, CyqRenderPort& render, CKwEvent* pEvent, LogFn pfnLog, void* pContext);

    int Count();
    // For the tests: a copy of one entry.
    YQ_DIT_ENTRY Entry(int nIndex);

    static bool IsHandle(int32_t hDit) { return (hDit & ~0xFF) == kHandleBase; }

private:
    std::timed_mutex m_lock;
    YQ_DIT_ENTRY m_entries[kEntries] = {};
    int32_t m_nCount = 0;
    int64_t m_nLastFrame = -1; // no step yet
};
