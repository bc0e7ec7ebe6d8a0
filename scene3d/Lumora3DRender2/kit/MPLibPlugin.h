#pragma once
// CMPLibPlugin: a source of numbered frames for the movie-player engine.
// The engine asks for frames ahead of playback (RequestFrame), waits for
// them, reads their pixels (width x height x 4 bytes, B G R A, format 2)
// and releases them. The operations' order is the engine's: it calls
// across the library boundary, so the order below binds. A plug-in adds
// its own operations after the destructor.
//
// CMPLibRing is the part both plug-ins share: the ring of 3 to 1026
// entries, the loaders that fill them and the entry lock that guards
// them. An entry whose request count falls to 0 is free but keeps its
// frame, so a later request for that frame takes it back without a read.
// A frame that could not be fetched is loaded but missing: its pixels
// are null, so the engine shows its fallback instead of stale memory.

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/CString.h"
#include "scene3d/Lumora3DRender2/kit/Buffering.h"

class CErrorRecoder;

class CMPLibPlugin {
public:
    static constexpr int kNotNow = 0x10000001;   // RequestFrame: not possible now
    static constexpr int kNotHeld = -1;          // WaitFrameLoaded: no entry holds the frame

    // 1 movie plug-in, 0 still plug-in.
    virtual int GetPluginType() = 0;
    // 1 to 258 loaders at once.
    virtual void SetLoadThreadCount(int nCount) = 0;
    virtual void SetLoadThreadPriority(int nPriority) = 0;
    virtual int SetPath(const CStringArray& paths) = 0;
    virtual int SetPath(const char16_t* pszPath) = 0;
    virtual int GetFrameCount() = 0;
    virtual int GetPixelFormat() = 0;
    virtual int GetWidth() = 0;
    virtual int GetHeight() = 0;
    virtual float Reserved9() = 0;
    // Entries free (kind 1), loading (2) or loaded (3) among the first
    // min(frame count, ring length); 0 for another kind.
    virtual int GetBufferCount(int nKind) = 0;
    virtual float Reserved11() = 0;
    // Frames loaded since the last SetPath.
    virtual int GetLoadedCount() = 0;
    virtual int Reserved13() = 0;
    virtual void ReleaseGLResource() = 0;
    virtual int Reserved15(int nValue) = 0;
    // 0 queued or already held; kNotNow.
    virtual int RequestFrame(int nFrame) = 0;
    // 1 when it started a load or has nothing to do, else 0.
    virtual int IdleLoad() = 0;
    // 0 ready (or not loading), WAIT_TIMEOUT, kNotHeld.
    virtual int WaitFrameLoaded(int nFrame, int nMilliseconds) = 0;
    virtual void* GetFrameBuffer(int nFrame, int nMilliseconds) = 0;
    virtual int IsRequested(int nFrame) = 0;
    virtual void ReleaseFrame(int nFrame) = 0;
    virtual void StopAll() = 0;
    virtual void SetTempFolder(const char16_t* pszFolder) = 0;
    virtual void CancelConvert(const CStringArray& paths) = 0;
    virtual float GetConvertProgress() = 0;
    virtual int GetBufferLength() = 0;
    virtual void SetErrorRecoder(CErrorRecoder* pRecoder) = 0;
    virtual ~CMPLibPlugin() = default;
};

// The shared ring. Its owner supplies the loaders and what an entry lets
// go of before a new load, and keeps the frame bound.
class CMPLibRing {
public:
    enum { kFree = 0, kLoading = 1, kLoaded = 2 };
    static constexpr int kMinLength = 3, kMaxLength = 1026, kMaxLoaders = 258;

    struct CEntry {
        virtual ~CEntry() = default;
        // The loader writes the state; the rest is read and written under
        // the entry lock.
        std::atomic<int> nState {kFree};
        int nRequests = 0;
        int nFrame = -1;
        CBuffering* pLoader = nullptr;
        std::atomic<bool> bMissing {false};
    };

    class COwner {
    public:
        // A new loader whose job the ring sets with SetJob; null when it
        // cannot be made.
        virtual std::unique_ptr<CBuffering> MakeLoader() = 0;
        virtual void SetJob(CBuffering& loader, CEntry& entry) = 0;
        // Before a new load of nFrame: the entry lets go of what it held.
        // False refuses the load (the entry stays free).
        virtual bool PrepareLoad(CEntry& entry, int nFrame) = 0;
        // Priority given to a loader before each start.
        virtual int LoaderPriority() = 0;

    protected:
        ~COwner() = default;
    };

    static int ClampLength(int nLength);
    static int ClampLoaders(int nLoaders);

    // Entries made by fnMake, nLength of them (already clamped).
    template <class Make>
    CMPLibRing(COwner& owner, int nLength, int nLoaders, Make fnMake)
        : m_owner(owner), m_nLoadersInUse(nLoaders)
    {
        for (int i = 0; i < nLength; ++i) m_entries.push_back(fnMake());
        m_loaders.resize(kMaxLoaders);
    }
    // The owner deletes the loaders first (DeleteLoaders).
    ~CMPLibRing() = default;

    int GetLength() const { return static_cast<int>(m_entries.size()); }
    CEntry& At(int i) { return *m_entries[static_cast<size_t>(i)]; }
    std::mutex& EntryLock() { return m_csEntries; }

    void SetLoadersInUse(int nCount);
    int GetLoadersInUse() const { return m_nLoadersInUse; }
    // Existing loaders (null where none was made yet).
    CBuffering* LoaderAt(int i) { return m_loaders[static_cast<size_t>(i)].get(); }

    // The common request, under the entry lock (the caller holds it and
    // has checked the frame bound). pbHeld: set when an entry held nFrame.
    int RequestLocked(int nFrame, bool* pbHeld = nullptr);
    int WaitFrameLoaded(int nFrame, int nMilliseconds);
    // The pixels through fnPixels(entry) once loaded; null when missing,
    // not held or still loading after the wait (a buffer the loader is
    // still writing never reaches the engine).
    template <class Pixels>
    void* GetFrameBuffer(int nFrame, int nMilliseconds, Pixels fnPixels);
    int IsRequested(int nFrame);
    // Whether an entry in use holds nFrame (takes the entry lock).
    bool HoldsFrame(int nFrame)
    {
        std::lock_guard lock(m_csEntries);
        return FindHolder(nFrame, true, true) != nullptr;
    }
    // Both under the entry lock, which the caller holds.
    void ReleaseLocked(int nFrame, bool bForget);
    void ClearLocked(bool bForget);
    int CountLocked(int nKind, int nFrameCount);

    std::atomic<int> m_nLoaded {0};
    int m_nStarted = 0;                 // guarded by the entry lock

    void DeleteLoaders();

private:
    CEntry* FindHolder(int nFrame, bool bWithLoader, bool bNotFree);

    COwner& m_owner;
    std::mutex m_csEntries;
    std::vector<std::unique_ptr<CEntry>> m_entries;
    std::vector<std::unique_ptr<CBuffering>> m_loaders;   // guarded by the entry lock
    int m_nLoadersInUse;
};

// What both plug-ins answer alike: the sizes SetPath found, the reserved
// operations and the ring's own answers. It adds no virtual operation, so
// the plug-ins keep the interface's order. The ring itself stays the last
// member of each plug-in, so that its loaders end before what they use;
// the base only refers to it.
class CMPLibPluginBase : public CMPLibPlugin {
public:
    void SetLoadThreadCount(int nCount) override { m_ringOf.SetLoadersInUse(nCount); }
    int GetFrameCount() override { return m_nFrames; }
    int GetPixelFormat() override { return m_nFormat; }
    int GetWidth() override { return m_nWidth; }
    int GetHeight() override { return m_nHeight; }
    float Reserved9() override { return 0.0f; }
    float Reserved11() override { return 0.0f; }
    int GetLoadedCount() override { return m_ringOf.m_nLoaded.load(); }
    int Reserved13() override { return 1; }
    void ReleaseGLResource() override {}
    int Reserved15(int nValue) override { return nValue; }
    int WaitFrameLoaded(int nFrame, int nMilliseconds) override { return m_ringOf.WaitFrameLoaded(nFrame, nMilliseconds); }
    int IsRequested(int nFrame) override { return m_ringOf.IsRequested(nFrame); }
    int GetBufferLength() override { return m_ringOf.GetLength(); }

protected:
    // ring: the plug-in's member, not yet made while the base is.
    explicit CMPLibPluginBase(CMPLibRing& ring) : m_ringOf(ring) {}

    // Written by SetPath only; read by loaders and the engine's threads.
    std::atomic<int> m_nWidth {0}, m_nHeight {0}, m_nFormat {0}, m_nFrames {0};

private:
    CMPLibRing& m_ringOf;
};

template <class Pixels>
void* CMPLibRing::GetFrameBuffer(int nFrame, int nMilliseconds, Pixels fnPixels)
{
    CEntry* pEntry = nullptr;
    CBuffering* pLoader = nullptr;
    {
        std::lock_guard lock(m_csEntries);
        pEntry = FindHolder(nFrame, true, true);
        if (!pEntry) return nullptr;
        pLoader = pEntry->pLoader;
    }
    if (pEntry->nState.load() == kLoading) pLoader->WaitDone(static_cast<DWORD>(nMilliseconds < 0 ? 0 : nMilliseconds));
    if (pEntry->nState.load() == kLoading || pEntry->bMissing.load()) return nullptr;
    return fnPixels(*pEntry);
}
