/*
 * Opens and closes the state every output device shares, and guards the calls into the one
 * renderer that the interfaces use together. OpenBase turns the format and multi-channel words
 * into size, anti-aliasing level and channel, and takes over the renderer and layer object;
 * CloseBase gives them back. Between the two, Lock3DRender or BeginRenderAccess enters a
 * process-wide lock and points the renderer at this interface's channel. A GL check is a pair:
 * BeginGlErrorCheck empties the library's error list and keeps the GL-error lock, and
 * CheckGlErrorLog judges what has gathered since and leaves the lock. Both locks, the registered
 * error list and the holder count are shared by all interfaces, while the nesting counts belong to
 * each one.
 */
#include "system/output/KwOutputInterface.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <mutex>
#include <string>

#include "platform/Format.h"
#include "scene3d/Lumora3DCommon/ErrorMessenger.h"
#include "scene3d/Lumora3DCommon/Lumora3DCommon.h"
#include "system/base/Render3DService.h"
#include "system/base/VyrLog.h"
#include "system/base/VyrSystemW64.h"
#include "system/output/Lumora3DErrorText.h"
#include "system/output/MovieHostUse.h"
#include "system/playout/KwVideo.h"
#include "system/playout/KwVideoLayer.h"

namespace {

constexpr const char16_t* kSource = u"CKwOIf";

CKwClockMutex& RenderLock() { return VyrSystemObjects().m_csOutput[0]; }
CKwClockMutex& GlErrorLock() { return VyrSystemObjects().m_csOutput[1]; }

std::vector<uint32_t>* s_pGlErrorList = nullptr; // guarded by the GL-error lock
// Atomic because IsGlErrorLogBusy reads it without the lock.
std::atomic<int> s_nGlErrorLogHolders {0};

// Output format bits 0-3 to the output size; other values keep the size.
constexpr struct { uint32_t nCode; int32_t nWidth, nHeight; } s_formatSizes[] = {
    {1, 1920, 1080}, {2, 1920, 1080}, {3, 1280, 720}, {4, 1280, 720},
    {5, 720, 486},   {6, 720, 486},   {7, 3840, 2160}, {8, 7680, 4320},
};

// Output format bits 4-7 to the anti-aliasing level; 0x00 and values
// above 0x80 give 4.
constexpr struct { uint32_t nCode; int32_t nLevel; } s_antiAliasing[] = {
    {0x10, 0}, {0x20, 2}, {0x30, 3}, {0x40, 4}, {0x50, 6}, {0x60, 8}, {0x70, 9}, {0x80, 16},
};

// The severe GL errors: invalid operation, stack overflow and underflow,
// out of memory. Others are only logged.
bool IsSevereGlError(uint32_t nCode) { return nCode >= 0x502 && nCode <= 0x505; }

// One entry of an error recorder as "type=%d no=%d func=%s path=%s msg=%s".
} // namespace

CKwOutputInterface::CKwOutputInterface(int& nLogLevel, int& nLogFlush)
    : m_nLogLevel(nLogLevel), m_nLogFlush(nLogFlush), m_OutputTimer(nLogLevel, nLogFlush)
{
}

CKwOutputInterface::~CKwOutputInterface()
{
    CloseBase();
}

CKWFrameBuffer* CKwOutputInterface::GetOutputImage() { return &m_fbOutputImage; }

CKWFrameBuffer* CKwOutputInterface::GetNextImage() { return &m_fbNextImage; }

// Only the switch is stored and bApply is ignored; the answer is 1 whatever is passed.
int CKwOutputInterface::SetEnableMovieAudio(int bEnable, int /*bApply*/)
{
    m_bMovieAudio = bEnable;
    return 1;
}

// The base has no audio control, so a caller must be ready for null.
CVyrAudioCtrl* CKwOutputInterface::GetAudioCtrl() { return nullptr; }

void CKwOutputInterface::SetAudioDelayMode(int /*nMode*/) {}

void CKwOutputInterface::Close() { CloseBase(); }

// Both Close and the destructor come here, so it has to bear a second run: each pointer is nulled
// and the movie host flag cleared once its object is given back.
void CKwOutputInterface::CloseBase()
{
    // A play abandoned on its way may have left a layer's timers counting:
    // their step threads draw through the renderer released below.
    if (m_pVideoLayer) m_pVideoLayer->StopLayerTimers();
    m_dwOutputFormat = 0;
    m_dwMultiOption = 0;
    m_hWnd1 = m_hWnd2 = m_hWnd3 = nullptr;
    if (m_p3DRender) {
        // The library's errors are read out first, because both recorders are reached through
        // pointers that end with the renderer.
        LogLibraryErrors();
        AddLogTrace(u"  ReleaseLumora3DRender(m_p3DRender)");
        ReleaseLumora3DRender(m_p3DRender);
        m_p3DRender = nullptr;
        m_p3DCommon = nullptr;
    }
    delete m_pVideoLayer;
    m_pVideoLayer = nullptr;
    m_fbOAImage.DeleteFrameBuffer();
    m_fbOutputImage.DeleteFrameBuffer();
    if (m_bMovieHostUse) {
        m_bMovieHostUse = 0;
        ReleaseMovieHost();
    }
}

int CKwOutputInterface::AntiAliasingOf(uint32_t dwFormat)
{
    for (const auto& e : s_antiAliasing)
        if (e.nCode == (dwFormat & 0xF0)) return e.nLevel;
    return 4;
}

// Unlike CloseBase this forgets the renderer without releasing it, and it leaves a movie host use
// in place, which a later CloseBase still gives back.
int CKwOutputInterface::ReleaseObjects()
{
    m_dwOutputFormat = 0;
    m_dwMultiOption = 0;
    m_hWnd1 = m_hWnd2 = m_hWnd3 = nullptr;
    delete m_pVideoLayer;
    m_pVideoLayer = nullptr;
    m_fbOAImage.DeleteFrameBuffer();
    m_fbOutputImage.DeleteFrameBuffer();
    m_p3DRender = nullptr;
    m_p3DCommon = nullptr;
    return 0;
}

CKWFrameBuffer* CKwOutputInterface::ReadOutputImage() { return &m_fbOutputImage; }

// Goes through the virtual InstantPut, so the device's own version runs, and a null picture clears
// here too.
int CKwOutputInterface::PutOutputImage(int nLine, CKWFrameBuffer* pImage) { return InstantPut(nLine, pImage); }

void CKwOutputInterface::OpenBase(uint32_t dwFormat, uint32_t dwMulti, HWND hWnd1, HWND hWnd2, HWND hWnd3,
                                  CLumora3DRender* pRender, CKwVideoLayer* pLayer)
{
    // The low four bits choose the size and the next four the level: 0x63 gives 1280 x 720 with
    // level 8.
    for (const auto& e : s_formatSizes)
        if (e.nCode == (dwFormat & 0xF)) m_nOutputWidth = e.nWidth, m_nOutputHeight = e.nHeight;
    m_nAntiAliasing = AntiAliasingOf(dwFormat);

    for (CKWFrameBuffer* pImage : {&m_fbOAImage, &m_fbOutputImage, &m_fbNextImage}) {
        pImage->DeleteFrameBuffer();
        pImage->CreateFrameBuffer(m_nOutputWidth, m_nOutputHeight, 1);
    }

    if (pLayer) {
        pLayer->SetLogRefs(m_nLogLevel, m_nLogFlush);
        pLayer->SetOutputInterface(this);
    }
    // Opening again with the layer object already held must not delete it; any other one held so
    // far is owned here and goes.
    if (m_pVideoLayer != pLayer) delete m_pVideoLayer;
    m_pVideoLayer = pLayer;

    m_hWnd1 = hWnd1;
    m_hWnd2 = hWnd2;
    m_hWnd3 = hWnd3;
    m_dwOutputFormat = dwFormat;
    m_dwMultiOption = dwMulti;

    int nMode = 0, nLine = 1, nLayer = 1, nLines = 1, nLayers = 1;
    CKwVideo::SplietMultiOption(dwMulti, nMode, nLine, nLayer, nLines, nLayers);
    if (nMode != 0) {
        m_bMultiChannel = 1;
        m_nLineIndex = nLine - 1;
        m_nLayerIndex = nLayer - 1;
        m_nLines = nLines;
        m_nLayersPerLine = nLayers;
        m_nChannel = m_nLineIndex * m_nLayersPerLine + m_nLayerIndex;
    } else {
        m_bMultiChannel = 0;
        m_nLineIndex = m_nLayerIndex = 0;
        m_nLines = m_nLayersPerLine = 1;
        m_nChannel = 0;
    }
    m_bSubChannel = 0;

    m_p3DRender = pRender;
    // The renderer and channel must be set before this, since the lock selects m_nChannel on
    // m_p3DRender and the scene object is then fetched for that channel.
    Lock3DRender();
    m_p3DCommon = m_p3DRender ? m_p3DRender->Get3DCommon() : nullptr;
    Unlock3DRender();
}

void CKwOutputInterface::TakeMovieHostUse()
{
    // One opening holds at most one use, however often this is called, to match the single release
    // in CloseBase.
    if (m_bMovieHostUse) return;
    AddMovieHostUse();
    m_bMovieHostUse = 1;
}

void CKwOutputInterface::Lock3DRender()
{
    RenderLock().lock();
    // The count is this interface's own though the lock is shared. A nested call does not select
    // again, so after another interface has selected its channel on the same thread,
    // BeginRenderAccess is the call that sets it back.
    if (m_nLockCount == 0 && m_p3DRender) m_p3DRender->ChangeCurrentTargetChannel(m_nChannel);
    ++m_nLockCount;
}

void CKwOutputInterface::Unlock3DRender()
{
    // An unlock without its lock leaves alone a lock this thread may not
    // hold.
    if (m_nLockCount <= 0) return;
    // Counted down before the unlock, because the lock guards the count.
    --m_nLockCount;
    RenderLock().unlock();
}

void CKwOutputInterface::BeginRenderAccess()
{
    RenderLock().lock();
    if (m_p3DRender) m_p3DRender->ChangeCurrentTargetChannel(m_nChannel);
}

void CKwOutputInterface::EndRenderAccess() { RenderLock().unlock(); }

// The renderer and channel are copied into the function, not read through this object. A later
// open does not change a switch already handed out, and timers using it must be stopped before
// that renderer is released.
CKwOutputCaptionTimers::FrameShow CKwOutputInterface::TimerPageSwitch() const
{
    CLumora3DRender* pRender = m_p3DRender;
    const int nChannel = m_nChannel;
    return [pRender, nChannel](uint32_t nNumber, int nFrame) {
        if (pRender) pRender->SetChannelTextureFrame(nChannel, int(nNumber), nFrame);
    };
}

void CKwOutputInterface::SetGlErrorLogArray(std::vector<uint32_t>* pList)
{
    // With the lock held no other thread is adding to the old list, so once this returns the
    // caller may free it.
    std::lock_guard lock(GlErrorLock());
    s_pGlErrorList = pList;
}

void CKwOutputInterface::LockGlErrorLog()
{
    GlErrorLock().lock();
    ++s_nGlErrorLogHolders;
}

void CKwOutputInterface::UnlockGlErrorLog()
{
    // The count rises after the lock is entered and falls before it is left, so it is above zero
    // only while a holder really has the lock.
    --s_nGlErrorLogHolders;
    GlErrorLock().unlock();
}

bool CKwOutputInterface::IsGlErrorLogBusy() { return s_nGlErrorLogHolders.load() != 0; }

void CKwOutputInterface::CollectGlErrors()
{
    std::lock_guard lock(GlErrorLock());
    if (s_pGlErrorList)
        for (int i = 0, n = Ren_OpenGL_GetGlErrorCount(); i < n; ++i)
            s_pGlErrorList->push_back(static_cast<uint32_t>(Ren_OpenGL_GetGlErrorList(i)));
    // Cleared even with no list registered, so that old codes do not count against the next check.
    Ren_OpenGL_InitGlError();
}

void CKwOutputInterface::BeginGlErrorCheck()
{
    // The list is read under the lock it is set under, so the debug
    // dialog can stop collecting at any time.
    GlErrorLock().lock();
    ++m_nGlCheckDepth;
    // Enters the GL-error lock a second time on this thread, which works only because the lock is
    // recursive.
    CollectGlErrors();
}

int CKwOutputInterface::CheckGlErrorLog()
{
    int nResult = 1;
    if (Ren_OpenGL_GetGlErrorRealCount() != 0) {
        // The codes are only read here and stay in the library's list; the next CollectGlErrors
        // moves them on. A code of 0x501 is logged but still answers 1, while 0x502 answers 0.
        for (int i = 0, n = Ren_OpenGL_GetGlErrorCount(); i < n; ++i) {
            const uint32_t nCode = static_cast<uint32_t>(Ren_OpenGL_GetGlErrorList(i));
            AddLogErrorFormat(u" OepnGL Error! Code=%X", nCode);
            if (IsSevereGlError(nCode)) nResult = 0;
        }
    }
    if (nResult == 0) AddLogError(u" CKwOutputInterface::CheckGlErrorLog() Error!");
    // A check without its Begin leaves nothing: the lock is not ours.
    if (m_nGlCheckDepth > 0) {
        --m_nGlCheckDepth;
        GlErrorLock().unlock();
    }
    return nResult;
}

void CKwOutputInterface::LogLibraryErrors()
{
    const auto drain = [this](CErrorMessenger* pRecorder, const char16_t* pszFormat) {
        if (!pRecorder) return;
        // Held from the count to the clearing, so that no entry added in between is wiped without
        // being logged.
        pRecorder->Lock();
        // At most 1024 entries are written, but all are cleared: of 1500, the last 476 go
        // unlogged.
        for (int i = 0, n = std::min(pRecorder->GetCount(), 1024); i < n; ++i)
            AddLogErrorFormat(pszFormat, KwLumora3DErrorText(pRecorder, i).c_str());
        pRecorder->ClearRecords();
        pRecorder->Unlock();
    };
    if (m_p3DRender) drain(m_p3DRender->GetErrorRecoder(), u"RenderError %s)");
    if (m_p3DCommon) drain(m_p3DCommon->GetErrorRecorder(), u"CommonError %s)");
}

void CKwOutputInterface::AddLogTrace(const char16_t* pszText) const
{
    if (m_nLogLevel >= 3) CVyrLog::AddGlobalLog(0, 0, kSource, pszText, m_nLogFlush);
}

// The arguments must match the format, which nothing checks here; below level 3 a mismatch stays
// hidden, because the format is not read at all.
void CKwOutputInterface::AddLogTraceFormat(const char16_t* pszFormat, ...) const
{
    if (m_nLogLevel < 3) return;
    va_list args;
    va_start(args, pszFormat);
    const std::u16string str = KwFormatV(pszFormat, args);
    va_end(args);
    CVyrLog::AddGlobalLog(0, 0, kSource, str.c_str(), m_nLogFlush);
}

void CKwOutputInterface::AddLogError(const char16_t* pszText) const
{
    if (m_nLogLevel >= 2) CVyrLog::AddGlobalLog(1, 0, kSource, pszText, m_nLogFlush);
}

void CKwOutputInterface::AddLogErrorFormat(const char16_t* pszFormat, ...) const
{
    if (m_nLogLevel < 2) return;
    va_list args;
    va_start(args, pszFormat);
    const std::u16string str = KwFormatV(pszFormat, args);
    va_end(args);
    CVyrLog::AddGlobalLog(1, 0, kSource, str.c_str(), m_nLogFlush);
}
