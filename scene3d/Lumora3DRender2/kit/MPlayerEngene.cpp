/*
 * Plays a sequence of frames into OpenGL textures. Opening a list picks a plug-in by the first
 * file's extension; a loader thread asks it for frames ahead of time and queues them in a ring,
 * and the render thread takes them from there into three rotating textures. Counters of requested,
 * completed, ready and consumed frames tie the two threads together, and a play clock decides when
 * the next frame is due. The loader uses the plug-in under the loader lock alone, so it must be
 * idle or ended before the plug-in is deleted.
 */
#include "scene3d/Lumora3DRender2/kit/MPlayerEngene.h"

#include <GL/glext.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/Clock.h"
#include "platform/DebugOutput.h"
#include "platform/ThreadPriority.h"
#include "platform/WinPath.h"
#include "platform/gl/KwPlatformGL.h"
#include "scene3d/Lumora3DCommon/ErrorRecoder.h"
#include "scene3d/Lumora3DCommon/GlErrorList.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/FrameCopy.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/GlContext.h"
#include "scene3d/Lumora3DRender2/kit/MPLibPlugin_Movie.h"
#include "scene3d/Lumora3DRender2/kit/MPLibPlugin_Still.h"
#include "scene3d/Lumora3DRender2/kit/RenderGL.h"
#include "scene3d/Lumora3DRender2/kit/ZilImageFile.h"

namespace {

constexpr const char16_t* s_stillExtensions[] = {u"png", u"jpeg", u"jpg", u"tga", u"tif", u"tiff", u"psd"};
constexpr const char16_t* s_movieExtensions[] = {u"mov", u"avi"};

bool InList(const CString& strExt, const char16_t* const* pList, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        if (strExt.CompareNoCase(pList[i]) == 0) return true;
    return false;
}

// All six must be there, because the upload code calls them without testing them one by one.
bool HasBufferEntries()
{
    const auto& gl = Lm3dGl();
    return gl.glGenBuffersARB && gl.glBindBufferARB && gl.glBufferDataARB && gl.glMapBufferARB &&
           gl.glUnmapBufferARB && gl.glDeleteBuffersARB;
}

// glMapBufferRange when the current context offers it (version 3.0 or the
// extension), looked up once per process from the first context that
// answers; Mesa gives an address for any name, so the name alone proves
// nothing.
PFNGLMAPBUFFERRANGEPROC MapBufferRangeEntry()
{
    static std::atomic<int> s_nState {0};  // 0 not looked at, 1 offered, 2 not offered
    static std::atomic<PFNGLMAPBUFFERRANGEPROC> s_entry {nullptr};
    // The acquire pairs with the release store below: a thread that reads state 1 also sees the
    // entry that was stored before it.
    int nState = s_nState.load(std::memory_order_acquire);
    if (nState == 0) {
        const char* pszVersion = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        if (!pszVersion) return nullptr;  // no current context: ask again later
        const char* pszList = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        // atoi stops at the first character that is no digit, so "4.6.0" gives 4. From version 3
        // on the function is part of OpenGL itself and the extension list is not searched.
        bool bOffered = std::atoi(pszVersion) >= 3;
        if (!bOffered && pszList) {
            const char* const pszName = "GL_ARB_map_buffer_range";
            const size_t n = std::strlen(pszName);
            // A hit counts only as a whole word, with a space or the list's edge on both sides, so
            // a longer name that contains this one does not match.
            for (const char* p = pszList; !bOffered && (p = std::strstr(p, pszName)) != nullptr; p += n)
                bOffered = (p == pszList || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0');
        }
        if (bOffered) s_entry.store(reinterpret_cast<PFNGLMAPBUFFERRANGEPROC>(KwGLGetProcAddress("glMapBufferRange")));
        nState = bOffered && s_entry.load() ? 1 : 2;
        s_nState.store(nState, std::memory_order_release);
    }
    return nState == 1 ? s_entry.load(std::memory_order_relaxed) : nullptr;
}

// Looks for the name as a whole word. It also answers false where the context has no single
// extension string, as core profiles do not, so callers test the version as well.
bool HasExtension(const char* pszName)
{
    const char* pszList = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (!pszList) return false;
    const size_t n = std::strlen(pszName);
    for (const char* p = pszList; (p = std::strstr(p, pszName)) != nullptr; p += n)
        if ((p == pszList || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    return false;
}

// What the staging buffers need: storage mapped for good (so the loader
// thread writes into it without a GL call) and fences (so a buffer is
// written again only once the upload that read it is done).
struct STAGING_ENTRIES {
    PFNGLBUFFERSTORAGEPROC bufferStorage;
    PFNGLMAPBUFFERRANGEPROC mapRange;
    PFNGLFENCESYNCPROC fenceSync;
    PFNGLCLIENTWAITSYNCPROC clientWaitSync;
    PFNGLDELETESYNCPROC deleteSync;
};

// Looked up once per process from the first context that answers, as
// MapBufferRangeEntry is; null when a context lacks one of them.
const STAGING_ENTRIES* StagingEntries()
{
    static std::atomic<int> s_nState {0};  // 0 not looked at, 1 offered, 2 not offered
    static STAGING_ENTRIES s_entries {};
    int nState = s_nState.load(std::memory_order_acquire);
    if (nState == 0) {
        const char* pszVersion = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        if (!pszVersion) return nullptr;
        const int nMajor = std::atoi(pszVersion);
        const char* pszDot = std::strchr(pszVersion, '.');
        const int nMinor = pszDot ? std::atoi(pszDot + 1) : 0;
        // "4.6.0" gives 4 and 6, so 46. "3.3" gives 33, enough for fences but not for buffer
        // storage, which then needs its extension. A version string without a dot counts as minor
        // 0.
        const int nVersion = nMajor * 10 + nMinor;
        const bool bOffered = (nVersion >= 44 || HasExtension("GL_ARB_buffer_storage")) &&
                              (nVersion >= 32 || HasExtension("GL_ARB_sync"));
        if (bOffered) {
            s_entries.bufferStorage = reinterpret_cast<PFNGLBUFFERSTORAGEPROC>(KwGLGetProcAddress("glBufferStorage"));
            s_entries.mapRange = reinterpret_cast<PFNGLMAPBUFFERRANGEPROC>(KwGLGetProcAddress("glMapBufferRange"));
            s_entries.fenceSync = reinterpret_cast<PFNGLFENCESYNCPROC>(KwGLGetProcAddress("glFenceSync"));
            s_entries.clientWaitSync =
                reinterpret_cast<PFNGLCLIENTWAITSYNCPROC>(KwGLGetProcAddress("glClientWaitSync"));
            s_entries.deleteSync = reinterpret_cast<PFNGLDELETESYNCPROC>(KwGLGetProcAddress("glDeleteSync"));
        }
        nState = bOffered && s_entries.bufferStorage && s_entries.mapRange && s_entries.fenceSync &&
                         s_entries.clientWaitSync && s_entries.deleteSync
                     ? 1
                     : 2;
        s_nState.store(nState, std::memory_order_release);
    }
    return nState == 1 ? &s_entries : nullptr;
}

// Makes the texture's storage now rather than at its first draw.
void TouchBound()
{
    // The three corners are one and the same point, so no pixel is drawn. Texturing is left
    // disabled, which the callers undo through the attribute stack.
    glEnable(GL_TEXTURE_2D);
    glBegin(GL_POLYGON);
    glTexCoord2f(0, 0);
    glVertex2f(-1, -1);
    glTexCoord2f(1, 0);
    glVertex2f(-1, -1);
    glTexCoord2f(1, 1);
    glVertex2f(-1, -1);
    glEnd();
    glDisable(GL_TEXTURE_2D);
}

// These textures have a single level. The default minifying filter expects mipmaps and would leave
// them incomplete, so it has to be replaced.
void SetNearestClamp()
{
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

} // namespace

CMPlayerEngene_Entity::CMPlayerEngene_Entity(void* pOwner, CErrorRecoder* pRecoder, const MPLAYER_REVISION& revision)
    : m_pOwner(pOwner), m_pRecoder(pRecoder), m_revision(revision)
{
}

CMPlayerEngene_Entity::~CMPlayerEngene_Entity()
{
    // An engine released without Terminate still has a thread reading it.
    if (m_loader.joinable() || m_pPlugin) Terminate(nullptr);
}

float CMPlayerEngene_Entity::GetConvertProgress()
{
    return m_pPlugin ? m_pPlugin->GetConvertProgress() : 1.0f;
}

// Starts the loader thread, which sleeps until Cue or Play sets the run event. A second call while
// the thread exists changes nothing. A budget under kMinBudget is replaced by the default, not
// raised to the minimum.
int CMPlayerEngene_Entity::Initialize(int nFrames, int64_t nBudget)
{
    if (m_loader.joinable()) return 0;
    m_nRingSize = std::max(2, nFrames);
    m_nBufferCount = nFrames;
    SetLoadThreadCount(nFrames);
    m_nBudget = nBudget < kMinBudget ? kDefaultBudget : nBudget;
    // Both flags are lowered before the thread starts, since a quit flag left over from Terminate
    // would end it at its first test.
    m_bQuit = false;
    m_bLoaderEnded = false;
    m_loader = KwStartThread("mplayer-load", THREAD_PRIORITY_BELOW_NORMAL, [this] { LoaderThread(); });
    m_nSeekRequest = -1;
    for (CTexEntry& t : m_tex) t.nFrame = -1;
    return 0;
}

// Refused unless stopped, because the loader and the render thread index the queue modulo this
// size while frames are in it. The size is at least 2, the number of ready frames Update wants
// before it takes one.
int CMPlayerEngene_Entity::SetRingSize(int n)
{
    if (m_nState != 0) return 0;
    m_nRingSize = std::max(2, n);
    // The queue indexes the frame-info ring by ready mod ring size: a ring
    // grown past the entries made for the open media gets entries of its
    // own, zeroed as a position reset leaves them.
    if (m_ring && m_nRingSize > m_nRingEntries) {
        m_loaderLock.Lock();
        m_nRingEntries = m_nRingSize;
        m_ring = std::make_unique<CFrameInfo[]>(static_cast<size_t>(m_nRingEntries));
        m_stats.assign(static_cast<size_t>(m_nRingEntries) + 1, 0);
        ResetPosition(0);
        m_loaderLock.Unlock();
    }
    return 1;
}

// Ends the loader and frees what the engine holds outside OpenGL; textures and buffers go through
// ReleaseGL. A null pPaths leaves out the cancelling of a conversion.
int CMPlayerEngene_Entity::Terminate(const CStringArray* pPaths)
{
    if (m_pPlugin && pPaths) m_pPlugin->CancelConvert(*pPaths);
    // The quit flag goes up before the events, so the loader wakes from either of its event waits
    // and finds it set. The join comes before the deletion because LoaderPass uses the plug-in
    // without the plug-in lock.
    m_bQuit = true;
    m_runEvent.SetEvent();
    m_consumedEvent.SetEvent();
    if (m_loader.joinable()) m_loader.join();
    // Wakes a Cue that is still waiting for frames, since no loader is left to queue them.
    m_prerollEvent.SetEvent();
    m_pluginLock.Lock();
    DeletePluginLocked();
    m_pluginLock.Unlock();
    m_fallback.clear();
    m_fallback.shrink_to_fit();
    m_imageLock.Lock();
    for (CImage& img : m_images) {
        img.pixels.clear();
        img.w = img.h = 0;
    }
    m_imageLock.Unlock();
    return 0;
}

// Copies the pixels, four bytes each, so the caller's memory is not needed after the return. Null
// pixels or an empty size clear the image. The texture itself is made in the next texture round,
// by UploadDirtyImages.
void CMPlayerEngene_Entity::SetImage(int i, const void* pPixels, int w, int h)
{
    m_imageLock.Lock();
    CImage& img = m_images[i];
    if (pPixels && w > 0 && h > 0) {
        const size_t cb = size_t(w) * size_t(h) * 4;
        img.pixels.assign(static_cast<const uint8_t*>(pPixels), static_cast<const uint8_t*>(pPixels) + cb);
        img.w = w;
        img.h = h;
    } else {
        img.pixels.clear();
        img.w = img.h = 0;
    }
    m_bImagesDirty = true;
    m_imageLock.Unlock();
}

int CMPlayerEngene_Entity::SetAutoRun()
{
    m_bAutoRun = 1;
    m_autoEvent.SetEvent();
    return 1;
}

int CMPlayerEngene_Entity::ClearAutoRun()
{
    m_bAutoRun = 0;
    m_autoEvent.ResetEvent();
    return 1;
}

// The plug-in lock is held and the loader is kept out. The member is cleared before the object is
// stopped and deleted, so whoever takes the lock next finds no plug-in.
void CMPlayerEngene_Entity::DeletePluginLocked()
{
    if (!m_pPlugin) return;
    CMPLibPlugin* p = m_pPlugin;
    m_pPlugin = nullptr;
    m_bPluginOpen = false;
    p->StopAll();
    delete p;
}

// Closes what is open, picks a plug-in for the list and makes the ring for its frames. Answers
// what the plug-in's SetPath answered, or 0 for an empty list or when no plug-in fits. A failed
// open leaves the path list empty, so SetBufferCount and SetMemoryBudget do not try it again.
int CMPlayerEngene_Entity::OpenFiles(const CStringArray* pPaths)
{
    // A copy first: the re-open of SetBufferCount and SetMemoryBudget hands
    // in the engine's own list, which is emptied below.
    const CStringArray list = pPaths ? *pPaths : CStringArray();
    if (m_pPlugin) m_pPlugin->CancelConvert(list);
    if (m_nState != 0) Stop();
    if (m_revision.bOpenStopsTwice && m_nState != 0) Stop();
    m_pluginLock.Lock();
    m_runEvent.ResetEvent();
    m_paths.clear();
    m_nFrameCount = 0;
    m_pluginLock.Unlock();
    if (list.empty()) {
        // No list closes what is open instead of failing inside the choice.
        m_loaderLock.Lock();
        m_runEvent.ResetEvent();
        m_loaderLock.Unlock();
        m_pluginLock.Lock();
        DeletePluginLocked();
        m_pluginLock.Unlock();
        m_fallback.clear();
        return 0;
    }
    SerchPlugin(list);
    int nResult = 0;
    m_pluginLock.Lock();
    if (m_pPlugin) {
        nResult = m_pPlugin->SetPath(list);
        if (nResult) {
            const int nFrames = m_pPlugin->GetFrameCount();
            // The entries serve two counts: the loader notes its requests at requested mod frame
            // count, the queue lies at ready mod ring size. The array must cover the larger of the
            // two; 100 frames with a ring of 40 give 116 entries.
            m_nRingEntries = std::max<int>(m_nRingSize, nFrames + 16);
            m_ring = std::make_unique<CFrameInfo[]>(static_cast<size_t>(m_nRingEntries));
            m_stats.assign(static_cast<size_t>(m_nRingEntries) + 1, 0);
            m_nFrameCount = nFrames;
            m_nWidth = m_pPlugin->GetWidth();
            m_nHeight = m_pPlugin->GetHeight();
            m_nPixelFormat = m_pPlugin->GetPixelFormat();
            m_range = {0, 0, 0, nFrames, 1};
            ResetPosition(0);
            // Set after ResetPosition, which clears the request. The first stopped round then asks
            // the plug-in for frame 0.
            m_nSeekRequest = 0;
            m_paths = list;
        } else {
            DeletePluginLocked();
            m_fallback.clear();
        }
    }
    m_pluginLock.Unlock();
    return nResult;
}

// Makes the plug-in for the first path's extension; the other paths are only counted. The former
// plug-in is gone whether this answers true or false. A failure is recorded with ENOENT for a path
// that is no regular file, the image's own error for an unreadable still, and 0 for an extension
// in neither list.
bool CMPlayerEngene_Entity::SerchPlugin(const CStringArray& paths)
{
    // Taking the loader lock waits for a running pass to end, and with the event reset no new pass
    // begins. Only then can the plug-in be deleted, as LoaderPass works with a bare pointer to it.
    m_loaderLock.Lock();
    m_runEvent.ResetEvent();
    m_loaderLock.Unlock();
    m_pluginLock.Lock();
    DeletePluginLocked();
    m_pluginLock.Unlock();
    m_fallback.clear();

    const CString& strFirst = paths.front();
    CMPLibPlugin* pPlugin = nullptr;
    int nFrames = 0;
    int nError = 0;
    std::error_code ec;
    const int nDot = strFirst.ReverseFind(u'.');
    if (!std::filesystem::is_regular_file(kw::LocalPath(strFirst), ec)) {
        nError = ENOENT;
    } else if (nDot >= 0) {
        const CString strExt = strFirst.Mid(nDot + 1);
        if (InList(strExt, s_stillExtensions, std::size(s_stillExtensions))) {
            CZilImageFile image;
            if (image.Load(strFirst.GetString()) && image.Width() > 0 && image.Height() > 0) {
                const int64_t nPixels = int64_t(image.Width()) * image.Height();
                // The budget divided by one image's size is the number of frames the plug-in may
                // hold: 1920 x 1080 takes 8,294,400 bytes, so a budget of 1,073,741,824 gives 129.
                nFrames = static_cast<int>(std::min<int64_t>(INT_MAX, m_nBudget / (nPixels * 4)));
                // Images below kLargePixels get half the buffer count as loaders, but at least 2:
                // 8 becomes 4 and 3 becomes 2. The revision can keep the full count for every
                // size.
                const int nBuffers = nPixels >= kLargePixels || m_revision.bFixedWorkerCount
                                         ? m_nBufferCount
                                         : std::max(2, m_nBufferCount / 2);
                pPlugin = m_fnMakerForTest ? m_fnMakerForTest(false, nBuffers, nFrames)
                                           : new CMPLibPlugin_Still(nBuffers, nFrames);
                if (pPlugin && !m_fnMakerForTest)
                    static_cast<CMPLibPlugin_Still*>(pPlugin)->SetRevisionOptions(
                        m_revision.bStillPollsForEntry, m_revision.bStillFolderReadError,
                        m_revision.bStillReductionAboveNormal);
                if (pPlugin) {
                    pPlugin->SetLoadThreadCount(m_nLoadThreads);
                    pPlugin->SetLoadThreadPriority(m_nLoadPriority);
                    pPlugin->SetTempFolder(m_strTempFolder.GetString());
                }
            } else {
                nError = image.GetLastError();
            }
        } else if (InList(strExt, s_movieExtensions, std::size(s_movieExtensions))) {
            // The movie is not opened here and its size is not known yet, so the budget is divided
            // by a fixed number of bytes per frame.
            nFrames = static_cast<int>(std::min<int64_t>(INT_MAX, m_nBudget / kMovieFrameBytes));
            if (m_fnMakerForTest) {
                pPlugin = m_fnMakerForTest(true, m_nBufferCount, nFrames);
            } else {
                auto* pMovie = new CMPLibPlugin_Movie(m_nBufferCount, nFrames);
                pMovie->SetMovieHost(m_revision.bMovieHost);
                pPlugin = pMovie;
            }
            if (pPlugin) pPlugin->SetTempFolder(m_strTempFolder.GetString());
        }
    }
    if (!pPlugin) {
        if (m_pRecoder)
            m_pRecoder->SetReadError(u"CMPlayerEngene_Entity::serchPlugin", strFirst.GetString(), nError, this);
        return false;
    }
    // One ring place per path, within the frames the plug-in may hold and at least 2: 100 stills
    // with room for 40 give 40, and a single movie path gives 2.
    m_nRingSize = std::max(2, std::min(static_cast<int>(paths.size()), nFrames));
    pPlugin->SetErrorRecoder(m_pRecoder);
    // The plug-in is made visible to the other threads only here, when it is fully set up.
    m_pluginLock.Lock();
    m_pPlugin = pPlugin;
    m_bPluginOpen = true;
    m_pluginLock.Unlock();
    return true;
}

int CMPlayerEngene_Entity::CloseFiles()
{
    m_loaderLock.Lock();
    m_runEvent.ResetEvent();
    m_loaderLock.Unlock();
    m_pluginLock.Lock();
    DeletePluginLocked();
    m_pluginLock.Unlock();
    m_fallback.clear();
    return 1;
}

// The count goes into a plug-in when it is made, so a change opens the same files again.
// SetMemoryBudget does likewise with the budget, and both are refused unless stopped.
int CMPlayerEngene_Entity::SetBufferCount(int n)
{
    if (m_nState != 0) return 0;
    m_nBufferCount = n;
    if (!m_paths.empty()) OpenFiles(&m_paths);
    return 1;
}

// A count below 1 falls back to the buffer count. The value is passed to the open plug-in and also
// kept for the next still plug-in.
int CMPlayerEngene_Entity::SetLoadThreadCount(int n)
{
    if (n < 1) n = m_nBufferCount;
    m_nLoadThreads = n;
    if (m_pPlugin) m_pPlugin->SetLoadThreadCount(n);
    return 1;
}

int CMPlayerEngene_Entity::SetLoadThreadPriority(int n)
{
    m_nLoadPriority = n;
    if (m_pPlugin) m_pPlugin->SetLoadThreadPriority(n);
    return 1;
}

int CMPlayerEngene_Entity::SetMemoryBudget(int64_t nBytes)
{
    if (m_nState != 0) return 0;
    m_nBudget = nBytes < kMinBudget ? kDefaultBudget : nBytes;
    if (!m_paths.empty()) OpenFiles(&m_paths);
    return 1;
}

// The number of frames of the open size that the budget holds. The divisor is at least 1, so with
// no size known the answer is the budget itself, capped to int, and not a division by zero.
int CMPlayerEngene_Entity::GetBufferableFrames()
{
    const int64_t n = std::max<int64_t>(1, int64_t(m_nWidth) * m_nHeight * 4);
    return static_cast<int>(std::min<int64_t>(INT_MAX, m_nBudget / n));
}

int CMPlayerEngene_Entity::GetLoadingCount() { return m_pPlugin ? m_pPlugin->GetBufferCount(2) : 0; }
int CMPlayerEngene_Entity::GetLoadedBufferCount() { return m_pPlugin ? m_pPlugin->GetBufferCount(3) : 0; }
int CMPlayerEngene_Entity::GetLoadedCount() { return m_pPlugin ? m_pPlugin->GetLoadedCount() : 0; }

// The loader steps by the new ends at once, but the cursor goes to the new start only when
// ResetPosition runs in the stopped state. The loops left begin again from the new count.
void CMPlayerEngene_Entity::SetRange(const MPLAYER_RANGE* pRange)
{
    if (!pRange) return;
    m_range = *pRange;
    m_nRemainingLoops = m_range.nLoopCount;
}

// The full reset takes place only when stopped. Play after Cue or Pause therefore keeps the queue,
// the cursor and the clock, and merely drops a pending seek.
void CMPlayerEngene_Entity::ResetPosition(int nClockMode)
{
    if (m_nState == 0) {
        m_nRemainingLoops = m_range.nLoopCount;
        m_nLastUploaded = -1;
        m_nDisplayPause = -1;
        m_nTick = 0;
        m_fCursor = static_cast<float>(m_range.nStart);
        m_nDisplayFrame = m_range.nStart;
        if (m_ring) {
            // Requests are noted modulo the frame count and the queue lies modulo the ring size,
            // so the larger of the two is cleared, within the entries that exist.
            const int n = std::min(m_nRingEntries, std::max<int>(m_nFrameCount, m_nRingSize));
            for (int i = 0; i < n; ++i) {
                m_ring[i].nReadyFrame = m_range.nStart;
                m_ring[i].nReadyPause = -1;
                m_ring[i].nRequestedPause = -1;
            }
        }
        {
            // Frames staged for the old queue are not the new queue's.
            std::lock_guard lock(m_stageLock);
            DropStageBindingsLocked();
        }
        std::fill(m_stats.begin(), m_stats.end(), 0);
        m_nRequested = 0;
        m_nCompleted = 0;
        m_nReady = 0;
        m_nConsumed = 0;
        m_fFraction = 0.0f;
        m_nLastPausePassed = -1;
        m_dConsumedTime = 0.0;
        // In mode 1 the clock starts just past 1, enough for two frames before AdvanceClock is
        // needed: 1.0001 is above a consumed time of 0 and of 1, but not of 2. In the other modes
        // it starts so far ahead that it does not hold frames back.
        m_dPlayClock = nClockMode == 1 ? 1.0001 : 4294967295.0;
    }
    m_nSeekRequest = -1;
}

// Moves a play cursor by fStep within the range. nLoops is the number of passes left: 0 holds the
// cursor at the last frame, and a negative count loops without end. The cursor and the count are
// the caller's, so LoaderPass can also replay a position on copies of them.
void CMPlayerEngene_Entity::StepCursor(float& fCursor, int& nLoops, float fStep) const
{
    const int g = std::min(m_nFrameCount - 1, m_range.nEnd);
    if (nLoops == 0) {
        fCursor = std::min(fCursor, static_cast<float>(g));
        return;
    }
    fCursor += fStep;
    // The loop end is the turning point while more than one pass is left; the last pass runs to
    // the range's end. With 10 frames, range end 9, loop start 2, loop end 5 and 3 passes, steps
    // of 1 turn from 5 back to 2 twice, then run on to 9 and stay there with nLoops 0.
    const int nLimit = m_range.nLoopEnd > 0 && (nLoops > 1 || nLoops < 0) ? m_range.nLoopEnd : g;
    if (fCursor >= static_cast<float>(nLimit + 1)) {
        if (nLoops < 0) {
            fCursor = static_cast<float>(m_range.nLoopStart);
        } else {
            --nLoops;
            fCursor = nLoops > 0 ? static_cast<float>(m_range.nLoopStart) : static_cast<float>(g);
        }
    }
}

// Goes to the paused state with the loader running and waits until the wanted frames are queued or
// the time is up; 1 means they are there. While playing it answers 1 at once and changes nothing.
int CMPlayerEngene_Entity::Cue(int nClockMode, int nFrames, int nMilliseconds)
{
    if (!m_pPlugin) return 0;
    if (m_nState == 1) return 1;
    ResetPosition(nClockMode);
    m_nState = 2;
    // Cut to the ring size, because the queue cannot hold more and the wait could then end only by
    // running out.
    m_nPrerollTarget = std::min<int>(nFrames, m_nRingSize);
    // Reset before the loader runs, so a preroll it reaches at once is kept.
    m_prerollEvent.ResetEvent();
    m_runEvent.SetEvent();
    return m_prerollEvent.Wait(static_cast<DWORD>(std::max(0, nMilliseconds))) == WAIT_OBJECT_0 ? 1 : 0;
}

int CMPlayerEngene_Entity::Play(int nClockMode)
{
    if (!m_pPlugin) return 0;
    if (m_nState == 1) return 1;
    ResetPosition(nClockMode);
    m_runEvent.SetEvent();
    m_nState = 1;
    return 1;
}

int CMPlayerEngene_Entity::SetSpeed(float fSpeed, float fFactor)
{
    m_fSpeed = fSpeed;
    m_fSpeedFactor = fFactor;
    return 1;
}

// One call adds at most one frame to the clock. At a rate of 0.5 a frame comes due every second
// call; at 2 one comes due each call, and the speed is made by the loader, whose cursor steps two
// frames. While held at a cue the clock loses its fraction, so play resumes from a whole frame.
int CMPlayerEngene_Entity::AdvanceClock()
{
    if (m_nState == 1) m_dPlayClock += std::min(1.0, static_cast<double>(Rate()));
    else if (m_nState == 3) m_dPlayClock = std::floor(m_dPlayClock);
    return 1;
}

int CMPlayerEngene_Entity::Pause()
{
    if (!m_pPlugin || m_nState == 0) return 0;
    m_nState = 2;
    return 1;
}

// The loader lock lets a running pass end before the run event goes down, so StopAll does not take
// frames away from under it. The slots forget their frames, and GetTexture answers 0 until a new
// upload.
int CMPlayerEngene_Entity::Stop()
{
    if (m_nState == 0) return 1;
    m_nState = 0;
    m_loaderLock.Lock();
    m_runEvent.ResetEvent();
    m_loaderLock.Unlock();
    m_pluginLock.Lock();
    if (m_pPlugin) m_pPlugin->StopAll();
    m_pluginLock.Unlock();
    for (CTexEntry& t : m_tex) t.nFrame = -1;
    m_tex[1].nPause = -1;
    return 1;
}

// Accepted only when stopped; StepDisplayState picks the request up in the next texture round. A
// relative seek counts from the shown frame. A target outside the media is refused and not
// clipped, so -1 relative to frame 0 answers 0.
int CMPlayerEngene_Entity::Seek(int nFrame, int bRelative)
{
    if (m_nState != 0) return 0;
    if (bRelative == 1) nFrame += m_nDisplayFrame;
    if (nFrame < 0 || nFrame >= m_nFrameCount) return 0;
    m_nSeekRequest = nFrame;
    return 1;
}

// How far the clock is into the present frame. After a frame is taken the consumed time can be
// ahead of the clock, and adding 1 brings that back into range: a clock of 4.25 with 5 consumed
// gives 0.25.
float CMPlayerEngene_Entity::GetFraction()
{
    if (m_nState == 0) return m_fFraction;
    float d = static_cast<float>(m_dPlayClock - m_dConsumedTime);
    if (d < 0) d += 1.0f;
    return d;
}

// Hands out the engine's own array for the caller to fill; the pointer is good until the next
// call, and a count of 0 or less gives null. The last passed point and the hold point are cleared
// because they are indexes into the old list.
int* CMPlayerEngene_Entity::SetPausePointCount(int n)
{
    m_pausePoints.assign(static_cast<size_t>(std::max(0, n)), 0);
    m_nLastPausePassed = -1;
    m_nHoldPoint = -1;
    return m_pausePoints.empty() ? nullptr : m_pausePoints.data();
}

void CMPlayerEngene_Entity::SetPausePoint(int i, int nTick)
{
    if (i >= 0 && i < static_cast<int>(m_pausePoints.size())) m_pausePoints[static_cast<size_t>(i)] = nTick;
}

// ---- loader thread ----

void CMPlayerEngene_Entity::LoaderThread()
{
    while (!m_bQuit) {
        m_runEvent.Wait(INFINITE);
        if (m_bQuit) break;
        m_loaderLock.Lock();
        // Tested again under the lock, since Stop may have reset the event after the wait
        // returned. Without this a pass could ask a stopped plug-in for new frames.
        if (IsRunSet()) LoaderPass();
        m_loaderLock.Unlock();
    }
    m_bLoaderEnded = true;
}

// One round of the loader, with the loader lock held: it stages queued frames, asks for new ones
// and moves the oldest request into the queue once it is loaded. Loads may end in another order,
// but frames enter the queue in the order they were asked for, because only the oldest request is
// collected.
void CMPlayerEngene_Entity::LoaderPass()
{
    CMPLibPlugin* p = m_pPlugin;
    const int nFrames = m_nFrameCount;
    const int nRing = m_nRingSize;
    if (!p || nFrames <= 0 || !m_ring) {
        // Nothing to load while the run event stays set: wait as a full queue waits.
        m_consumedEvent.ResetEvent();
        m_consumedEvent.Wait(8);
        return;
    }
    // The next frames to be shown are staged before new ones are asked for.
    StageQueuedFrames(p, nRing);
    if (m_nReady - m_nConsumed < nRing) {
        const int64_t nPixels = int64_t(m_nWidth) * m_nHeight;
        // Large frames are asked for 3 or 4 at a time, so that their loads can overlap, and small
        // ones singly. The batch is cut to the plug-in's buffer length but stays at least 1.
        int nBatch = nPixels == 0 ? 6 : nPixels < kLargePixels ? 1 : nPixels < 2 * kLargePixels ? 3 : 4;
        nBatch = std::min(nBatch, std::max(1, p->GetBufferLength()));
        for (int b = 0; b < nBatch; ++b) {
            const int nOut = m_nRequested - m_nCompleted;
            // Open requests stay below the frame count because they are noted modulo that count;
            // one more would overwrite a note not yet collected.
            if (nOut < nRing && nOut < nFrames) {
                // Below a rate of 1 each frame is still loaded and the clock alone does the
                // slowing. Only rates above 1 widen the cursor's step.
                const float fRate = std::max(1.0f, Rate());
                const int nState = m_nState;
                int nPassed = -1;
                if (nState != 0) {
                    for (int j = m_nLastPausePassed + 1; j < static_cast<int>(m_pausePoints.size()); ++j) {
                        const int nPoint = m_pausePoints[static_cast<size_t>(j)];
                        // A pause point counts when it lies within the ticks of the last step: at
                        // tick 10 and rate 2 those are 9 and 10. The cursor is then worked out
                        // afresh by that many single steps from the start, so the frame of the
                        // point itself is loaded even where a wide step would jump over it.
                        if (static_cast<float>(m_nTick) - fRate < static_cast<float>(nPoint) && nPoint <= m_nTick) {
                            float fCursor = static_cast<float>(m_range.nStart);
                            int nLoops = m_range.nLoopCount;
                            for (int k = 0; k < nPoint; ++k) StepCursor(fCursor, nLoops, 1.0f);
                            m_fCursor = fCursor;
                            m_nRemainingLoops = nLoops;
                            nPassed = j;
                        }
                    }
                }
                const int nFrame = static_cast<int>(m_fCursor);
                // After a refused request the tick and the passed point stay as they were, and the
                // next turn asks for the same frame.
                if (p->RequestFrame(nFrame) == 0) {
                    // The result is not used. This wait only paces the requests; the wait on the
                    // oldest request below decides what enters the queue.
                    p->WaitFrameLoaded(nFrame, nState == 1 ? 4 : 100);
                    if (nPassed >= 0) m_nLastPausePassed = nPassed;
                    if (nState != 0) m_nTick += static_cast<int>(fRate);
                    CFrameInfo& e = m_ring[m_nRequested % nFrames];
                    e.nRequestedFrame = nFrame;
                    e.nRequestedPause = m_nLastPausePassed;
                    m_nRequested.fetch_add(1);
                    StepCursor(m_fCursor, m_nRemainingLoops, fRate);
                    // In skip mode the render side uploads on every second round, so the cursor
                    // moves two steps for each frame loaded to keep the pace.
                    if (m_nSkipMode == 1) StepCursor(m_fCursor, m_nRemainingLoops, fRate);
                }
            }
            if (!IsRunSet()) break;
        }
        if (m_nCompleted < m_nRequested) {
            CFrameInfo& oldest = m_ring[m_nCompleted % nFrames];
            const int nFrame = oldest.nRequestedFrame;
            const int nWait = p->WaitFrameLoaded(nFrame, 10000);
            if (nWait == 0) {
                CFrameInfo& e = m_ring[m_nReady % nRing];
                e.nReadyFrame = nFrame;
                e.nReadyPause = oldest.nRequestedPause.load();
                {
                    // Only a frame among the next few to be shown takes a
                    // buffer now; one further ahead would hold it from them.
                    std::lock_guard lock(m_stageLock);
                    // The entry can still be marked as taken from its last turn in the ring, and
                    // StageQueuedFrames would then pass it over.
                    e.nStage.store(kNoStage, std::memory_order_relaxed);
                    if (m_nReady - m_nConsumed < kStages) FillStageLocked(p, e, nFrame, false);
                }
                m_nCompleted.fetch_add(1);
                // Only after its entry is written: the render thread reads it unlocked.
                m_nReady.fetch_add(1, std::memory_order_release);
                if (m_nReady - m_nConsumed >= m_nPrerollTarget) m_prerollEvent.SetEvent();
            } else if (nWait == CMPLibPlugin::kNotHeld) {
                // A frame the plug-in let go of is asked for again, or the
                // queue would wait on it for ever.
                p->RequestFrame(nFrame);
            }
        }
    }
    StageQueuedFrames(p, nRing);
    // With the queue full the plug-in may load ahead, and the loader sleeps until a frame is
    // consumed. The wait has a limit, so a signal that falls just before the reset delays the
    // loader but does not stop it.
    if (m_nReady - m_nConsumed >= nRing) {
        p->IdleLoad();
        m_consumedEvent.ResetEvent();
        m_consumedEvent.Wait(static_cast<DWORD>(m_revision.nFullRingWaitMs));
    }
}

// ---- render thread ----

void CMPlayerEngene_Entity::SetUploadContext(void* pDC, void* pContext)
{
    m_pUploadDC = pDC;
    m_pUploadContext = pContext;
    LoadGlExtensions();
}

void CMPlayerEngene_Entity::YieldIfAsked()
{
    if (m_bYield) std::this_thread::yield();
}

// ---- staging buffers ----

void CMPlayerEngene_Entity::EnsureStages(int64_t cb)
{
    // Called on each texture round with the size wanted, and returns early while the buffers
    // already have it. A size of 0, staging switched off or missing entry points release them. The
    // size must match exactly, because storage made by glBufferStorage cannot be resized.
    const STAGING_ENTRIES* pEntries = m_bStagingAllowed && HasBufferEntries() ? StagingEntries() : nullptr;
    if (!pEntries || cb <= 0) {
        if (m_nStageBytes.load() != 0) ReleaseStages();
        return;
    }
    if (m_nStageBytes.load() == cb || m_nStagesRefused == cb) return;
    ReleaseStages();
    const auto& gl = Lm3dGl();
    const GLbitfield flags = GL_MAP_WRITE_BIT | GL_MAP_PERSISTENT_BIT | GL_MAP_COHERENT_BIT;
    bool bMade = true;
    // Held until all the buffers are made, so that the loader's FillStageLocked does not meet a
    // half-made set.
    std::unique_lock lock(m_stageLock);
    for (CStage& st : m_stages) {
        gl.glGenBuffersARB(1, &st.nBuffer);
        gl.glBindBufferARB(GL_PIXEL_UNPACK_BUFFER_ARB, st.nBuffer);
        // The coherent mapping makes the loader's writes visible to GL without a flush or an
        // unmap. A persistent mapping is allowed only on storage made with the same flags, so both
        // calls share them.
        pEntries->bufferStorage(GL_PIXEL_UNPACK_BUFFER, static_cast<GLsizeiptr>(cb), nullptr, flags);
        st.pMapped = pEntries->mapRange(GL_PIXEL_UNPACK_BUFFER, 0, static_cast<GLsizeiptr>(cb), flags);
        st.nFrame = -1;
        st.nState.store(kStageFree, std::memory_order_release);
        bMade = bMade && st.pMapped;
    }
    gl.glBindBufferARB(GL_PIXEL_UNPACK_BUFFER_ARB, 0);
    if (bMade) {
        m_nStageBytes = cb;
        return;
    }
    // Without every buffer no frame is staged: the unpack buffer serves,
    // and the buffers are not asked for again every frame.
    lock.unlock();
    ReleaseStages();
    m_nStagesRefused = cb;
}

void CMPlayerEngene_Entity::ReleaseStages()
{
    const STAGING_ENTRIES* pEntries = StagingEntries();
    const auto& gl = Lm3dGl();
    // With this lock held the loader cannot be copying into a mapping while it is undone. Once
    // m_nStageBytes is 0 it does not start another copy.
    std::lock_guard lock(m_stageLock);
    m_nStageBytes = 0;
    for (CStage& st : m_stages) {
        if (st.pFence && pEntries) pEntries->deleteSync(static_cast<GLsync>(st.pFence));
        st.pFence = nullptr;
        if (st.nBuffer && HasBufferEntries()) {
            gl.glBindBufferARB(GL_PIXEL_UNPACK_BUFFER_ARB, st.nBuffer);
            if (st.pMapped) gl.glUnmapBufferARB(GL_PIXEL_UNPACK_BUFFER_ARB);
            gl.glBindBufferARB(GL_PIXEL_UNPACK_BUFFER_ARB, 0);
            gl.glDeleteBuffersARB(1, &st.nBuffer);
        }
        st.nBuffer = 0;
        st.pMapped = nullptr;
        st.nFrame = -1;
        st.nState.store(kStageFree, std::memory_order_release);
    }
    DropStageBindingsLocked();
}

// Entries no longer name a staging buffer, and the filled ones are free;
// a buffer still under an upload stays until its fence is passed.
void CMPlayerEngene_Entity::DropStageBindingsLocked()
{
    if (m_ring)
        for (int i = 0; i < m_nRingEntries; ++i) m_ring[i].nStage.store(kNoStage, std::memory_order_relaxed);
    for (CStage& st : m_stages) {
        int nFilled = kStageFilled;
        // The compare-and-exchange frees a buffer only if it is still filled; one that has
        // meanwhile gone over to uploading is left to RecycleStages.
        st.nState.compare_exchange_strong(nFilled, kStageFree, std::memory_order_acq_rel);
    }
}

// Loader thread, stage lock held. 1 when the entry now names a buffer
// holding nFrame's pixels, 0 when it cannot (no pixels, another size, or
// the render thread took the entry first), -1 when no buffer is free.
int CMPlayerEngene_Entity::FillStageLocked(CMPLibPlugin* p, CFrameInfo& e, int nFrame, bool bQueued)
{
    // The plug-in's frame must have the buffers' exact size; a larger one would be cut off in the
    // copy and a smaller one read past its end.
    const int64_t cb = m_nStageBytes.load();
    if (cb <= 0 || int64_t(p->GetWidth()) * p->GetHeight() * 4 != cb) return 0;
    int nFree = -1;
    for (int i = 0; i < kStages && nFree < 0; ++i)
        if (m_stages[i].nState.load(std::memory_order_acquire) == kStageFree) nFree = i;
    if (nFree < 0) return -1;
    const void* pPixels = p->GetFrameBuffer(nFrame, 0);
    if (!pPixels) return 0;
    CStage& st = m_stages[nFree];
    if (m_fnStageCopyForTest) m_fnStageCopyForTest(st.pMapped, pPixels, static_cast<size_t>(cb));
    else
        Lm3dCopyFrameForOtherThread(static_cast<uint8_t*>(st.pMapped), static_cast<const uint8_t*>(pPixels),
                                    uint64_t(cb));
    st.nFrame = nFrame;
    st.nState.store(kStageFilled, std::memory_order_relaxed);
    // Released only now that the pixels are in: the render thread that
    // finds the buffer in the entry reads a whole frame.
    if (!bQueued) {
        e.nStage.store(nFree, std::memory_order_release);
        return 1;
    }
    // A queued entry is already visible to the render thread, which may take it during the copy.
    // The entry then says kTaken, the exchange fails, and the buffer goes back unused.
    int nExpected = kNoStage;
    if (e.nStage.compare_exchange_strong(nExpected, nFree, std::memory_order_acq_rel)) return 1;
    st.nState.store(kStageFree, std::memory_order_relaxed);
    return 0;
}

// Queued entries written while every buffer was in use, oldest first, as
// far as free buffers go.
void CMPlayerEngene_Entity::StageQueuedFrames(CMPLibPlugin* p, int nRing)
{
    if (m_nStageBytes.load() <= 0 || !m_ring || nRing <= 0) return;
    std::lock_guard lock(m_stageLock);
    const int nReady = m_nReady.load(std::memory_order_acquire);
    // Begins with the frame to be shown next, which needs its buffer soonest. An entry that cannot
    // be staged is passed over, while a result of -1 ends the walk, as no buffer is left for the
    // later entries either.
    for (int i = m_nConsumed.load(std::memory_order_acquire); i < nReady; ++i) {
        CFrameInfo& e = m_ring[i % nRing];
        if (e.nStage.load(std::memory_order_acquire) != kNoStage) continue;
        if (FillStageLocked(p, e, e.nReadyFrame.load(), true) < 0) break;
    }
}

// Render thread: the entry it is about to consume gives up its buffer;
// the buffer's index when it holds nFrame, else -1.
int CMPlayerEngene_Entity::TakeStage(int idx, int nFrame)
{
    if (!m_ring || idx < 0 || idx >= m_nRingEntries) return -1;
    // The entry is marked as taken even when it named no buffer. A copy the loader is making for
    // it at this moment then fails its compare-and-exchange and gives its buffer up.
    const int n = m_ring[idx].nStage.exchange(kTaken, std::memory_order_acq_rel);
    if (n < 0 || n >= kStages) return -1;
    CStage& st = m_stages[n];
    if (st.nState.load(std::memory_order_acquire) != kStageFilled) return -1;
    // The round may be showing another frame than the entry's, and the buffer would then hold the
    // wrong picture; it is freed and the normal upload path serves.
    if (st.nFrame != nFrame || m_nStageBytes.load() <= 0) {
        st.nState.store(kStageFree, std::memory_order_release);
        return -1;
    }
    return n;
}

// After the upload from a staging buffer was issued, buffer still bound.
void CMPlayerEngene_Entity::UploadStage(int nStage)
{
    // The fence stands behind the upload in the command stream, so once it is passed GL has read
    // the buffer and the loader may write it again. Without a fence RecycleStages falls back on
    // glFinish.
    const STAGING_ENTRIES* pEntries = StagingEntries();
    CStage& st = m_stages[nStage];
    st.pFence = pEntries ? pEntries->fenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0) : nullptr;
    st.nState.store(kStageUploading, std::memory_order_release);
    ++m_nStagedUploads;
}

// bFlush right after an upload's fence was made: only the fence is flushed.
void CMPlayerEngene_Entity::RecycleStages(bool bFlush)
{
    // A wait of 0 only asks whether a fence is passed, so a busy buffer does not hold up the
    // round. The flush matters right after the upload: a fence still waiting in the command queue
    // might not be signalled however often it is asked for.
    const STAGING_ENTRIES* pEntries = StagingEntries();
    for (CStage& st : m_stages) {
        if (st.nState.load(std::memory_order_acquire) != kStageUploading) continue;
        if (st.pFence && pEntries) {
            const GLbitfield flags = bFlush ? GL_SYNC_FLUSH_COMMANDS_BIT : 0;
            const GLenum r = pEntries->clientWaitSync(static_cast<GLsync>(st.pFence), flags, 0);
            if (r == GL_TIMEOUT_EXPIRED) continue;
            if (r == GL_WAIT_FAILED) glFinish();
            pEntries->deleteSync(static_cast<GLsync>(st.pFence));
        } else {
            glFinish();
        }
        st.pFence = nullptr;
        st.nState.store(kStageFree, std::memory_order_release);
    }
}

// Where the shown frame stands before a texture round: playing follows the
// ring and holds at the stop cue, a stop shows the frame a seek asked for.
// This library's own round takes every negative stop cue as none.
void CMPlayerEngene_Entity::StepDisplayState(CMPLibPlugin* p, int idx, bool bAnyNegativeIsNoCue)
{
    const bool bNoCue = bAnyNegativeIsNoCue ? m_nHoldPoint < 0 : m_nHoldPoint == -1;
    // State 0 is stopped, 1 playing, 2 paused and 3 held at a stop cue. Paused falls to the
    // default and keeps the frame shown last.
    switch (m_nState.load()) {
    case 1:
        m_nDisplayFrame = m_ring[idx].nReadyFrame;
        m_nDisplayPause = m_ring[idx].nReadyPause;
        // The cue is compared with the current slot and not with the entry just read, so the hold
        // begins when the cued frame has come up. A pause number travels with its frame from the
        // request through the ring entry into the slot.
        if (m_nHoldPoint >= 0 && m_tex[m_nCurrent].nPause >= m_nHoldPoint) {
            m_nState = 3;
            m_dPlayClock = std::floor(m_dPlayClock);
        }
        break;
    case 3:
        // Play goes on once the cue is cleared or moved past the point that was reached.
        if (bNoCue || m_tex[m_nCurrent].nPause < m_nHoldPoint) m_nState = 1;
        break;
    case 0:
        if (m_nSeekRequest >= 0) {
            m_nDisplayFrame = m_nSeekRequest;
            m_nSeekRequest = -1;
            p->RequestFrame(m_nDisplayFrame);
        }
        break;
    default:
        break;
    }
}

// The still images set since the last round become textures.
void CMPlayerEngene_Entity::UploadDirtyImages()
{
    // One changed image makes all of them be built again; an image without pixels ends with
    // texture name 0. The flag is lowered under the image lock, so a SetImage that comes after
    // raises it for the next round.
    if (!m_bImagesDirty) return;
    m_imageLock.Lock();
    for (CImage& img : m_images) {
        if (img.nTexture) glDeleteTextures(1, &img.nTexture);
        img.nTexture = 0;
        if (img.pixels.empty()) continue;
        glGenTextures(1, &img.nTexture);
        glBindTexture(GL_TEXTURE_2D, img.nTexture);
        SetNearestClamp();
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, img.w, img.h, 0, GL_BGRA, GL_UNSIGNED_BYTE, img.pixels.data());
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    m_bImagesDirty = false;
    m_imageLock.Unlock();
}

// One texture round on the render thread, with the context current. Answers 1 when it went on to
// an upload, 0 when no frame was due or too few were ready. The shown frame is settled first, then
// buffers and textures are brought to the media's size, since the upload needs both.
int CMPlayerEngene_Entity::Update(int bYield)
{
    CMPLibPlugin* p = m_pPlugin;
    if (!p || !m_ring) return 0;
    m_bYield = bYield;
    const int nRing = m_nRingSize;
    // The acquire pairs with the loader's release on m_nReady, so the entries counted here are
    // completely written.
    const int nReady = m_nReady.load(std::memory_order_acquire);
    StepDisplayState(p, m_nConsumed % nRing, false);
    AllocateTextures();
    RecycleStages(false);
    UploadDirtyImages();
    int nResult = 0;
    const int nState = m_nState;
    if (nState == 0) {
        UploadFrame(m_nDisplayFrame, 10000, -1);
        nResult = 1;
    } else if (m_dPlayClock <= m_dConsumedTime) {
        nResult = 0;
    } else if (nReady >= m_nConsumed + 2) {
        if ((m_nSkipMode == 0 || (m_nUpdateCount & 1)) && nState != 3) {
            // Only a playing round consumes the entry and may take its buffer. A paused round
            // uploads the same frame again and leaves the entry for later.
            const int nStage = nState == 1 ? TakeStage(m_nConsumed % nRing, m_nDisplayFrame) : -1;
            // Playing without bYield does not wait for pixels: a late frame becomes a fallback
            // slot and the round is not held up. The other cases wait up to 10000.
            UploadFrame(m_nDisplayFrame, nState == 1 && bYield == 0 ? 0 : 10000, nStage);
            // Counts by how many places the queue was short of full: a ring of 8 with 12 ready and
            // 6 consumed counts at 2. A full queue counts at 0, and the missed round below at ring
            // size less 1.
            const size_t nStat = static_cast<size_t>(nRing - (nReady - m_nConsumed));
            if (nStat < m_stats.size()) ++m_stats[nStat];
            if (nState == 1) {
                m_nConsumed.fetch_add(1);
                // The clock is charged only when the slot after the current one holds a frame, so
                // a round that filled none does not use up time.
                if (m_tex[(m_nCurrent + 1) % 3].nFrame >= 0) m_dConsumedTime += 1.0;
            }
            m_consumedEvent.SetEvent();
            nResult = 1;
        }
    } else if (nState == 1) {
        const size_t nStat = static_cast<size_t>(nRing - 1);
        if (nStat < m_stats.size()) {
            ++m_stats[nStat];
            char sz[96];
            std::snprintf(sz, sizeof sz, "Not load  TexAnim frame:%03d, cnt:%d\n", m_nDisplayFrame, m_stats[nStat]);
            OutputDebugStringA(sz);
        }
    }
    ++m_nUpdateCount;
    return nResult;
}

// The frame shown before is given back to the plug-in, the slot rotation
// moves on when the next slot holds a frame of its own, and the slot after
// the current one takes the upload.
CMPlayerEngene_Entity::CTexEntry& CMPlayerEngene_Entity::NextUploadSlot(CMPLibPlugin* p, int nFrame)
{
    // A paused engine uploads the same frame many times and must keep it, so the plug-in gets a
    // frame back only when a different one follows.
    if (m_nLastUploaded >= 0 && m_nLastUploaded != nFrame) p->ReleaseFrame(m_nLastUploaded);
    m_nLastUploaded = nFrame;
    // From slot 0 with no frames held, the first upload goes into slot 1, the second makes 1
    // current and goes into 2, the third makes 2 current and goes into 0. The current slot is thus
    // not written while it may be on show. A slot with only the fallback in it is written again
    // and not moved on to.
    const int nNext = (m_nCurrent + 1) % 3;
    if (m_tex[nNext].nFrame >= 0 && !m_tex[nNext].bFallback) {
        m_tex[m_nCurrent].nFrame = -1;
        m_nCurrent = nNext;
    }
    return m_tex[(m_nCurrent + 1) % 3];
}

// Brings one frame into the next slot: from a staging buffer when nStage names one, through the
// unpack buffer for large frames, else straight from the plug-in's memory. When no pixels come
// within nWaitMs, zeros are uploaded and the slot is marked as fallback, so that GetTexture can
// answer the slot before it.
void CMPlayerEngene_Entity::UploadFrame(int nFrame, int nWaitMs, int nStage)
{
    CMPLibPlugin* p = m_pPlugin;
    const int w = m_nWidth, h = m_nHeight, nFormat = m_nPixelFormat;
    if (!m_tex[0].nTexture || !p || !nFormat || !w || !h) return;
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    const GLenum format = nFormat == 1 ? GL_BGR : GL_BGRA;
    const size_t cbFrame = size_t(w) * size_t(h) * (nFormat == 1 ? 3 : 4);
    const auto& gl = Lm3dGl();
    const bool bBuffer = int64_t(w) * h > kLargePixels && m_nUnpackBuffer && HasBufferEntries();
    auto restore = [] {
        glPopClientAttrib();
        glPopAttrib();
    };
    // A buffer that was taken but cannot be used here is freed at once, since FillStageLocked does
    // not pick one that is still marked as filled.
    if (nStage >= 0 && (!bBuffer || nFrame < 0)) {
        m_stages[nStage].nState.store(kStageFree, std::memory_order_release);
        nStage = -1;
    }
    if (bBuffer && nFrame < 0) {
        if (p->IsRequested(m_nDisplayFrame)) p->ReleaseFrame(m_nDisplayFrame);
        restore();
        return;
    }
    // A staged frame is already in its buffer: the loader copied it there.
    const bool bStaged = nStage >= 0;
    const void* pPixels = bStaged ? nullptr : nFrame >= 0 ? p->GetFrameBuffer(nFrame, nWaitMs) : nullptr;
    int bFallback = 0;
    if (!pPixels && !bStaged) {
        if (m_fallback.size() < size_t(w) * size_t(h) * 4) m_fallback.assign(size_t(w) * size_t(h) * 4, 0);
        pPixels = m_fallback.data();
        bFallback = 1;
    }
    const void* pSource = pPixels;
    if (bStaged) {
        gl.glBindBufferARB(GL_PIXEL_UNPACK_BUFFER_ARB, m_stages[nStage].nBuffer);
        // With an unpack buffer bound, the upload's pointer argument is an offset into that
        // buffer, so null means its first byte.
        pSource = nullptr;
    } else if (bBuffer) {
        gl.glBindBufferARB(GL_PIXEL_UNPACK_BUFFER_ARB, m_nUnpackBuffer);
        void* pMapped = nullptr;
        if (const PFNGLMAPBUFFERRANGEPROC mapRange = MapBufferRangeEntry()) {
            // Invalidating the whole buffer while mapping it is the storage
            // respecified: a driver still reading the last upload from it
            // hands out fresh memory. An idle buffer is written in place,
            // where respecifying it made the software renderer allocate,
            // clear and fault in a whole frame of new memory every frame.
            pMapped = mapRange(GL_PIXEL_UNPACK_BUFFER_ARB, 0, static_cast<GLsizeiptr>(m_nUnpackBytes),
                               GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT);
        } else {
            gl.glBufferDataARB(GL_PIXEL_UNPACK_BUFFER_ARB, static_cast<GLsizeiptrARB>(m_nUnpackBytes), nullptr,
                               GL_STREAM_DRAW_ARB);
            pMapped = gl.glMapBufferARB(GL_PIXEL_UNPACK_BUFFER_ARB, GL_WRITE_ONLY_ARB);
        }
        if (pMapped) {
            std::memcpy(pMapped, pPixels, std::min<size_t>(cbFrame, static_cast<size_t>(m_nUnpackBytes)));
            gl.glUnmapBufferARB(GL_PIXEL_UNPACK_BUFFER_ARB);
        }
        pSource = nullptr;
    }
    // It gives back the former frame and not this one, so pPixels can still be read by the upload
    // below.
    CTexEntry& e = NextUploadSlot(p, nFrame);
    glBindTexture(GL_TEXTURE_2D, e.nTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, m_nAllocW, m_nAllocH, format, GL_UNSIGNED_BYTE, pSource);
    if (bStaged) UploadStage(nStage);
    e.nFrame = nFrame;
    e.nPause = m_nDisplayPause;
    e.bFallback = bFallback;
    glBindTexture(GL_TEXTURE_2D, 0);
    RecordGlError();
    // Left bound, the buffer would turn the memory addresses of later uploads, such as those of
    // the still images, into offsets.
    if (bBuffer) gl.glBindBufferARB(GL_PIXEL_UNPACK_BUFFER_ARB, 0);
    restore();
    if (bStaged) RecycleStages(true);
}

void CMPlayerEngene_Entity::AllocateTextures()
{
    const int w = m_nWidth, h = m_nHeight, nFormat = m_nPixelFormat;
    if (!m_pPlugin || !nFormat || !w || !h) return;
    const auto& gl = Lm3dGl();
    if (int64_t(w) * h > kLargePixels && HasBufferEntries()) {
        const int64_t cb = int64_t(w) * h * 4;
        // The buffer is made anew only to grow, and a smaller media goes on using it. Four bytes a
        // pixel cover the three-byte format too.
        if (m_nUnpackBytes < cb) {
            if (m_nUnpackBuffer) gl.glDeleteBuffersARB(1, &m_nUnpackBuffer);
            YieldIfAsked();
            gl.glGenBuffersARB(1, &m_nUnpackBuffer);
            gl.glBindBufferARB(GL_PIXEL_UNPACK_BUFFER_ARB, m_nUnpackBuffer);
            gl.glBufferDataARB(GL_PIXEL_UNPACK_BUFFER_ARB, static_cast<GLsizeiptrARB>(cb), nullptr, GL_STREAM_DRAW_ARB);
            gl.glBindBufferARB(GL_PIXEL_UNPACK_BUFFER_ARB, 0);
            m_nUnpackBytes = cb;
            YieldIfAsked();
        }
        EnsureStages(cb);
    } else {
        // Small frames are uploaded straight from memory, so staging buffers left from a larger
        // media are released.
        EnsureStages(0);
    }
    if (nFormat != m_nAllocFormat || w != m_nAllocW || h != m_nAllocH) MakeTextures(w, h, nFormat, nullptr, false);
}

// Replaces the three textures, whose slots then hold no frame. No unpack buffer may be bound here,
// or the address of the zeros would be taken as an offset. The size and format are noted at the
// end, so AllocateTextures leaves the textures alone until the media differs.
void CMPlayerEngene_Entity::MakeTextures(int w, int h, int nFormat, CKwEvent* pEvent, bool bZeroed)
{
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    for (CTexEntry& t : m_tex) {
        if (t.nTexture) glDeleteTextures(1, &t.nTexture);
        t.nTexture = 0;
        t.nFrame = -1;
        YieldIfAsked();
    }
    const GLenum internal = nFormat == 1 ? GL_RGB : GL_RGBA;
    const GLenum format = nFormat == 1 ? GL_BGR : GL_BGRA;
    const int64_t cbTexture = int64_t(w) * h * 4;
    std::vector<uint8_t> zeros;
    if (bZeroed) zeros.assign(static_cast<size_t>(cbTexture), 0);
    int64_t nRunning = 0;
    for (CTexEntry& t : m_tex) {
        glGenTextures(1, &t.nTexture);
        glBindTexture(GL_TEXTURE_2D, t.nTexture);
        SetNearestClamp();
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D(GL_TEXTURE_2D, 0, internal, w, h, 0, format, GL_UNSIGNED_BYTE, bZeroed ? zeros.data() : nullptr);
        TouchBound();
        glBindTexture(GL_TEXTURE_2D, 0);
        YieldIfAsked();
        nRunning += cbTexture;
        // Spreads the work: when kMovieFrameBytes of texture have been made, the event is waited
        // on for up to 64 ms, and the surplus counts towards the next wait. A null event means no
        // pause.
        if (nRunning > kMovieFrameBytes - 1) {
            if (pEvent) pEvent->Wait(64);
            nRunning -= kMovieFrameBytes;
        }
    }
    m_nAllocW = w;
    m_nAllocH = h;
    m_nAllocFormat = nFormat;
    glPopAttrib();
}

// Makes the textures and the unpack buffer before they are needed. An argument of 0 takes the open
// media's value, and if that is 0 too nothing is done.
void CMPlayerEngene_Entity::PrepareTextures(int w, int h, int nFormat, CKwEvent* pEvent)
{
    if (!w) w = m_nWidth;
    if (!h) h = m_nHeight;
    if (!nFormat) nFormat = m_nPixelFormat;
    if (!w || !h || !nFormat) return;
    MakeTextures(w, h, nFormat, pEvent, true);
    if (int64_t(w) * h <= kLargePixels || !HasBufferEntries()) return;
    const auto& gl = Lm3dGl();
    const int64_t cb = int64_t(w) * h * 4;
    if (m_nUnpackBytes < cb) {
        if (m_nUnpackBuffer) gl.glDeleteBuffersARB(1, &m_nUnpackBuffer);
        gl.glGenBuffersARB(1, &m_nUnpackBuffer);
        m_nUnpackBytes = cb;
    }
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    gl.glBindBufferARB(GL_PIXEL_UNPACK_BUFFER_ARB, m_nUnpackBuffer);
    gl.glBufferDataARB(GL_PIXEL_UNPACK_BUFFER_ARB, static_cast<GLsizeiptrARB>(cb), nullptr, GL_STREAM_DRAW_ARB);
    const GLenum format = nFormat == 1 ? GL_BGR : GL_BGRA;
    int64_t nRunning = 0;
    for (CTexEntry& t : m_tex) {
        glBindTexture(GL_TEXTURE_2D, t.nTexture);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, format, GL_UNSIGNED_BYTE, nullptr);
        TouchBound();
        nRunning += cb;
        if (nRunning > kMovieFrameBytes - 1) {
            if (pEvent) pEvent->Wait(64);
            nRunning -= kMovieFrameBytes;
        }
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    gl.glBindBufferARB(GL_PIXEL_UNPACK_BUFFER_ARB, 0);
    RecordGlError();
    glPopAttrib();
}

// Offset 1 is the current slot and 0 the one after it, uploaded last: with slot 0 current, offset
// 0 gives 4 % 3 = 1. The added 3 keeps large offsets in range: offset 5 gives -1 and then 2. A
// fallback slot answers the texture of the slot before it, so the last real picture stays up.
// Without a plug-in or a frame the answer is 0.
GLuint CMPlayerEngene_Entity::GetTexture(int nOffset)
{
    if (!m_pPlugin) return 0;
    const int k = ((m_nCurrent - nOffset + 4) % 3 + 3) % 3;
    if (m_tex[k].nFrame < 0) return 0;
    return m_tex[k].bFallback ? m_tex[(k + 2) % 3].nTexture : m_tex[k].nTexture;
}

// Deletes the engine's GL objects, so the context they belong to must be current. The allocated
// size goes back to 0, which makes the next round build the textures anew.
void CMPlayerEngene_Entity::ReleaseGL()
{
    for (CImage& img : m_images) {
        if (img.nTexture) glDeleteTextures(1, &img.nTexture);
        img.nTexture = 0;
    }
    if (m_pPlugin) {
        m_pPlugin->ReleaseGLResource();
        m_bPluginOpen = false;
    }
    if (m_nUnpackBuffer && HasBufferEntries()) {
        const auto& gl = Lm3dGl();
        gl.glBindBufferARB(GL_PIXEL_UNPACK_BUFFER_ARB, 0);
        gl.glDeleteBuffersARB(1, &m_nUnpackBuffer);
    }
    m_nUnpackBuffer = 0;
    m_nUnpackBytes = 0;
    ReleaseStages();
    // A size the old context refused may work in the next one, so it is tried again.
    m_nStagesRefused = 0;
    for (CTexEntry& t : m_tex) {
        if (t.nTexture) glDeleteTextures(1, &t.nTexture);
        t.nTexture = 0;
    }
    m_pUploadDC = nullptr;
    m_pUploadContext = nullptr;
    // Unless the revision keeps the source, its size is forgotten as well, and texture rounds make
    // and upload nothing until files are opened again.
    if (!m_revision.bKeepSourceOnReleaseGL) {
        m_nWidth = 0;
        m_nHeight = 0;
        m_nPixelFormat = 0;
    }
    m_nAllocW = m_nAllocH = m_nAllocFormat = 0;
}

// Draws with each texture once, so that its storage exists before the first real frame. The
// matrices are pushed and popped on their own because glPushAttrib saves the matrix mode but not
// the matrices.
void CMPlayerEngene_Entity::TouchTextures()
{
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(-1, 1, -1, 1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glColor4f(1, 1, 1, 1);
    for (CTexEntry& t : m_tex) {
        if (!t.nTexture) continue;
        glBindTexture(GL_TEXTURE_2D, t.nTexture);
        TouchBound();
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
}

// ---- the 3D render library's texture path ----

int CMPlayerEngene_Entity::UpdateTextures()
{
    // Repeats the step until two slots hold frames, at most eight times. After a start the first
    // step fills one slot and the second another; from then on a step empties one slot as it fills
    // the next, so a single step is enough.
    if (!m_pPlugin) return 0;
    int nResult = 0;
    for (int nSteps = 0; nSteps < 8;) {
        nResult |= TextureStep();
        ++nSteps;
        int nHolding = 0;
        for (const CTexEntry& t : m_tex) nHolding += t.nFrame >= 0 ? 1 : 0;
        if (nHolding >= 2) break;
    }
    return nResult;
}

int CMPlayerEngene_Entity::TextureStep()
{
    // Held for the whole step, so the plug-in cannot be deleted during it. A close on another
    // thread waits as long as the step does, and that includes the step's own waits for frames.
    m_pluginLock.Lock();
    CMPLibPlugin* p = m_pPlugin;
    int nResult = 0;
    if (p && m_ring) {
        const int nRing = m_nRingSize;
        StepDisplayState(p, m_nConsumed % nRing, true);
        AllocateMovieTextures();
        RecycleStages(false);
        RecordGlError();
        UploadDirtyImages();
        const int nState = m_nState;
        if (nState == 0) {
            RecordGlError();
            UploadFrame(10000);
            nResult = 1;
        } else if (m_dPlayClock > m_dConsumedTime) {
            // Unlike Update, this round waits for the queue while playing, in sleeps of 4 ms and
            // at most 2500 of them. What is left of the 10000 is then the time the upload may wait
            // for pixels, so both share one limit.
            for (int nWait = 10000;;) {
                const int nReady = m_nReady.load(std::memory_order_acquire);
                if (nReady > m_nConsumed + 1) {
                    if ((m_nSkipMode == 1 && (m_nUpdateCount & 1) == 0) || nState == 3) break;
                    UploadMovieFrame(nWait, nState == 1 ? TakeStage(m_nConsumed % nRing, m_nDisplayFrame) : -1);
                    const size_t nStat = static_cast<size_t>(nRing + m_nConsumed - nReady);
                    if (nStat < m_stats.size()) ++m_stats[nStat];
                    if (nState == 1) {
                        m_nConsumed.fetch_add(1);
                        if (m_tex[(m_nCurrent + 1) % 3].nFrame >= 0) m_dConsumedTime += 1.0;
                    }
                    m_consumedEvent.SetEvent();
                    nResult = 1;
                    break;
                }
                if (nState != 1) break;
                Sleep(4);
                nWait -= 4;
                if (nWait <= 0) {
                    const size_t nStat = static_cast<size_t>(nRing - 1);
                    int nCount = 0;
                    if (nStat < m_stats.size()) nCount = ++m_stats[nStat];
                    char sz[64];
                    std::snprintf(sz, sizeof sz, "Not load  TexAnim  in time cnt:%d\n", nCount);
                    OutputDebugStringA(sz);
                    break;
                }
            }
        }
    }
    ++m_nUpdateCount;
    m_pluginLock.Unlock();
    return nResult;
}

// Makes the textures and the unpack buffer when the media's size or format has changed. Without
// the buffer entry points it makes nothing, because this path uploads through a buffer for every
// frame size.
void CMPlayerEngene_Entity::AllocateMovieTextures()
{
    const int w = m_nWidth, h = m_nHeight, nFormat = m_nPixelFormat;
    if (!m_pPlugin || !nFormat || !w || !h) return;
    if (nFormat == m_nAllocFormat && w == m_nAllocW && h == m_nAllocH) return;
    const auto& gl = Lm3dGl();
    if (!HasBufferEntries()) return;
    static const GLint s_nMaxTexture = [] {
        GLint n = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &n);
        return n;
    }();
    (void)s_nMaxTexture;
    // The binding must be clear before the textures are filled below, or the address of the zeros
    // would be read as an offset into a buffer.
    gl.glBindBufferARB(GL_PIXEL_UNPACK_BUFFER_ARB, 0);
    if (m_nUnpackBuffer) gl.glDeleteBuffersARB(1, &m_nUnpackBuffer);
    m_nUnpackBuffer = 0;
    for (CTexEntry& t : m_tex) {
        glBindTexture(GL_TEXTURE_2D, 0);
        if (t.nTexture) glDeleteTextures(1, &t.nTexture);
        t.nTexture = 0;
        t.nFrame = -1;
    }
    gl.glGenBuffersARB(1, &m_nUnpackBuffer);
    const GLenum internal = nFormat == 1 ? GL_RGB : GL_RGBA;
    const GLenum format = nFormat == 1 ? GL_BGR : GL_BGRA;
    const int nBytes = nFormat == 1 ? 3 : 4;
    const std::vector<uint8_t> zeros(size_t(w) * size_t(h) * size_t(nBytes), 0);
    for (CTexEntry& t : m_tex) {
        glGenTextures(1, &t.nTexture);
        glBindTexture(GL_TEXTURE_2D, t.nTexture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D(GL_TEXTURE_2D, 0, internal, w, h, 0, format, GL_UNSIGNED_BYTE, zeros.data());
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    m_nAllocW = w;
    m_nAllocH = h;
    m_nAllocFormat = nFormat;
    m_nUnpackBytes = int64_t(w) * h * nBytes;
    gl.glBindBufferARB(GL_PIXEL_UNPACK_BUFFER_ARB, m_nUnpackBuffer);
    gl.glBufferDataARB(GL_PIXEL_UNPACK_BUFFER_ARB, static_cast<GLsizeiptrARB>(m_nUnpackBytes), nullptr,
                       GL_STREAM_DRAW_ARB);
    gl.glBindBufferARB(GL_PIXEL_UNPACK_BUFFER_ARB, 0);
    // Staged frames are the plug-in's, four bytes a pixel whatever the format.
    EnsureStages(int64_t(w) * h > kLargePixels ? int64_t(w) * h * 4 : 0);
}

void CMPlayerEngene_Entity::UploadMovieFrame(int nWaitMs, int nStage)
{
    CMPLibPlugin* p = m_pPlugin;
    const int nFormat = m_nPixelFormat;
    const int nFrame = m_nDisplayFrame;
    // Tests the same conditions as the returns below and frees a taken buffer first, so that none
    // of them leaves it marked as filled.
    if (nStage >= 0 && (!m_nUnpackBuffer || !p || !nFormat || !m_nWidth || !m_nHeight || nFrame < 0)) {
        m_stages[nStage].nState.store(kStageFree, std::memory_order_release);
        nStage = -1;
    }
    if (!m_nUnpackBuffer || !p || !nFormat || !m_nWidth || !m_nHeight) return;
    glPushAttrib(0xFFFFF);
    const GLenum format = nFormat == 1 ? GL_BGR : GL_BGRA;
    const auto& gl = Lm3dGl();
    if (nFrame < 0) {
        if (p->IsRequested(nFrame)) p->ReleaseFrame(nFrame);
        m_consumedEvent.SetEvent();
        glPopAttrib();
        return;
    }
    // The bytes the plug-in's frame holds (its sizes are the source's,
    // four bytes a pixel for both built-in plug-ins).
    const size_t n = size_t(std::max(0, p->GetWidth())) * size_t(std::max(0, p->GetHeight())) * 4;
    // A staged frame is already in its buffer: the loader copied it there.
    const bool bStaged = nStage >= 0;
    const GLuint nBuffer = bStaged ? m_stages[nStage].nBuffer : m_nUnpackBuffer;
    int bSpare = 0;
    if (!bStaged) {
        const void* pPixels = p->GetFrameBuffer(nFrame, nWaitMs);
        if (!pPixels) {
            if (m_fallback.size() < n) m_fallback.assign(n, 0);
            pPixels = m_fallback.data();
            bSpare = 1;
        }
        gl.glBindBufferARB(GL_PIXEL_UNPACK_BUFFER_ARB, m_nUnpackBuffer);
        // The storage is given anew only when the frame's size differs from
        // it: on Mesa every new storage is fresh memory, and filling it costs
        // a page fault per 4 KiB (a 1920 x 1080 step took 4.3 ms instead of 2.7).
        if (static_cast<int64_t>(n) != m_nUnpackBytes) {
            gl.glBufferDataARB(GL_PIXEL_UNPACK_BUFFER_ARB, static_cast<GLsizeiptrARB>(n), nullptr, GL_STREAM_DRAW_ARB);
            m_nUnpackBytes = static_cast<int64_t>(n);
        }
        if (void* pMapped = gl.glMapBufferARB(GL_PIXEL_UNPACK_BUFFER_ARB, GL_WRITE_ONLY_ARB)) {
            std::memcpy(pMapped, pPixels, n);
            gl.glUnmapBufferARB(GL_PIXEL_UNPACK_BUFFER_ARB);
        }
    }
    CTexEntry& e = NextUploadSlot(p, nFrame);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, e.nTexture);
    gl.glBindBufferARB(GL_PIXEL_UNPACK_BUFFER_ARB, nBuffer);
    // The buffer holds the plug-in's frame; a source size the textures do
    // not have would read past it, so only a matching one is taken.
    if (int64_t(m_nAllocW) * m_nAllocH * 4 <= static_cast<int64_t>(n))
        TexSubImage2DFitOrigin(m_nAllocW, m_nAllocH, format, nullptr);
    if (bStaged) UploadStage(nStage);
    // GetTexture goes by these fields: the frame number says that the slot is filled, and
    // bFallback sends it to the slot before. The pause number is what StepDisplayState compares
    // with the stop cue.
    e.nFrame = nFrame;
    e.nPause = m_nDisplayPause;
    e.bFallback = bSpare;
    gl.glBindBufferARB(GL_PIXEL_UNPACK_BUFFER_ARB, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glPopAttrib();
    // Flushes the fence just made, so that the next round's test without a flush can find it
    // passed.
    if (bStaged) RecycleStages(true);
}
