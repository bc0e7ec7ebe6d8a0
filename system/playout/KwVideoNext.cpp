// The Next stage of the engine: a stored caption handed to NextLoad is
// read into the next slot by a load thread; callers poll NextCheckStatus,
// which takes the thread's end over and, by the next-image-loaded mode,
// hands the loaded pictures to the output's next line at once or through
// the deferred put. Also the manual load, in which a caller fills the slot
// itself, the next 3D scene exchanges and the transition scene list.
#include "system/playout/KwVideo.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <string>

#include "platform/CodePage.h"
#include "platform/CrtNumbers.h"
#include "platform/ThreadPriority.h"
#include "platform/VirtualClock.h"
#include "platform/WinPath.h"
#include "system/base/KwTextFile.h"
#include "system/base/VyrFiles.h"
#include "system/output/KwOutputInterface.h"

namespace {

// Stored in m_dwNextExitCode before the thread starts and read as "still running". ThreadNextLoad
// ends with 0, 1 or 2, so a real result must never take the value 259, or NextNewStatus would go
// on waiting for a thread that has ended.
constexpr uint32_t kStillActive = 259;
constexpr int64_t kWaitFailed = 1359;
constexpr int kPathMax = 260;

// The load options in the output option word.
struct SOptionFlags {
    // With an option word of 0 all three switches are on; one exact pattern turns each off. For
    // 0x1100, bMovieUse and b3DUse become 0 while bDivScrollUse stays 1. Movies are off only when
    // the 0xF00 digit is exactly 1, so 0x200 leaves them on. dwKey0Mode keeps its bits in place
    // and is not shifted down.
    explicit SOptionFlags(DWORD o)
        : bMovieUse((o & 0xF00) != 0x100), b3DUse((o & 0x1000) == 0), bDivScrollUse((o & 0xC000) != 0x4000),
          dwKey0Mode(o & 0xF00000)
    {
    }
    int32_t bMovieUse, b3DUse, bDivScrollUse;
    uint32_t dwKey0Mode;
};

// Exchanges the current 3D scene with the stored one and empties it.
void SwapAndRemove(CKwOutputInterface* pOutput, int nScene)
{
    // One lock spans the exchange and the removal, so a renderer that takes the same lock cannot
    // draw between the two steps.
    pOutput->Lock3DRender();
    pOutput->SwapCurrentScene(nScene);
    pOutput->Remove3DSceneCommon();
    pOutput->Unlock3DRender();
}

// A null pointer counts as length 0, which lets NextLoadInside refuse a null and an empty path
// with one test.
size_t Length(const char16_t* psz) { return psz ? std::char_traits<char16_t>::length(psz) : 0; }

// Copies at most nMax characters and terminates.
template <size_t N>
void CopyText(char16_t (&szDst)[N], const char16_t* pszSrc)
{
    // One place is kept for the terminator and the remainder is zeroed, so an overlong text is cut
    // without an error: "abcde" into a field of four becomes "abc" and a zero.
    const size_t n = std::min(Length(pszSrc), N - 1);
    std::copy_n(pszSrc ? pszSrc : u"", n, szDst);
    std::fill(szDst + n, szDst + N, u'\0');
}

} // namespace

// ---------------------------------------------------------------------------
// The three forms of NextLoad

int64_t CKwVideo::NextLoad(const VYR_EVENT_INFO_W* pInfo, const char16_t* pszPath)
{
    return NextLoadInside(pInfo, pszPath);
}

int64_t CKwVideo::NextLoad(const VYR_EVENT_INFO* pInfo, const char16_t* pszPath)
{
    // A null record is passed on rather than refused here, so the refusal and its log line come
    // from NextLoadInside like all the others.
    if (pInfo == nullptr) return NextLoadInside(nullptr, pszPath);
    VYR_EVENT_INFO_W wide;
    // Zeroed first so that a field the conversion does not set holds 0. The local record may die
    // on return because NextLoadInside copies it into the slot before it starts the thread.
    std::memset(&wide, 0, sizeof(wide));
    CVyrFiles::MBtoWCEventInfo(pInfo, &wide);
    return NextLoadInside(&wide, pszPath);
}

int64_t CKwVideo::NextLoad(const VYR_EVENT_INFO* pInfo, const char* pszPath)
{
    // A null path stays null until NextLoadInside refuses it. The cast is needed: a bare nullptr
    // would fit both the char and the char16_t form of NextLoad.
    if (pszPath == nullptr) return NextLoad(pInfo, static_cast<const char16_t*>(nullptr));
    const std::u16string strPath = kw::Cp932ToUtf16(pszPath);
    return NextLoad(pInfo, strPath.c_str());
}

// ---------------------------------------------------------------------------
// Starting a load

void CKwVideo::NextPrepareSlot(bool bFiles)
{
    // The caller must hold m_csStatus and have found the stage empty with no thread, because a
    // running load writes to this same record and slot.
    const int s = m_nNextSlot;
    NEXT_LOAD_INFO& r = m_NextLoadInfo;
    // This also clears a cancel request left over from an earlier load, which would otherwise end
    // the new one at its first cancel point.
    std::memset(static_cast<void*>(&r), 0, sizeof(r));
    std::memset(static_cast<void*>(m_pLayerInfo[s]), 0, sizeof(DATA_LAYER_INFO) * KWVIDEO_LAYER_MAX);

    DATA_INFO& d = m_DataInfo[s];
    // imageOA and imageBase point to the same buffer, so a change through one is seen through the
    // other.
    d.imageOA = d.imageBase = &m_fbImageOA[s];
    d.imageSub = &m_fbImageSub[s];
    d.imageNext = &m_fbImageNext[s];
    d.imageNext2 = &m_fbImageNext2[s];
    d.imageScroll = m_pScrollImage[s].get();
    d.layers = m_pLayerInfo[s];
    d.layerCount = 0;
    for (int i = 0; i < KWVIDEO_LAYER_MAX; ++i) {
        d.layers[i].image = &m_pLayerImage[s][i];
        // The roll pieces of all layers lie in one flat array with KWVIDEO_SCROLL_MAX places per
        // layer, so the pieces of layer 2 begin at 2 * KWVIDEO_SCROLL_MAX.
        d.layers[i].imageScroll = &m_pLayerScrollImage[s][size_t(i) * KWVIDEO_SCROLL_MAX];
    }
    // The buffers must be emptied, not just overwritten later: NextAfterStopThread decides by
    // their emptiness which picture goes to the output, and a leftover next picture would be
    // chosen over the new caption.
    m_fbImageOA[s].DeleteFrameBuffer();
    m_fbImageSub[s].DeleteFrameBuffer();
    m_fbImageNext[s].DeleteFrameBuffer();
    m_fbImageNext2[s].DeleteFrameBuffer();
    for (int i = 0; i < KWVIDEO_SCROLL_MAX; ++i) m_pScrollImage[s][i].DeleteFrameBuffer();
    for (int i = 0; i < KWVIDEO_LAYER_MAX; ++i) m_pLayerImage[s][i].DeleteFrameBuffer();
    for (int i = 0; i < KWVIDEO_LAYER_MAX * KWVIDEO_SCROLL_MAX; ++i) m_pLayerScrollImage[s][i].DeleteFrameBuffer();

    const DWORD o = m_dwOutputOption;
    // The settings are copied into the record and the load steps take them from there, so a format
    // or log level changed during a load does not alter it half way. The output format is the
    // lowest digit of the option word: 0x1103 gives 3.
    r.format = int32_t(o & 0xF);
    r.sdUpFormat = m_nSDUpFormat;
    r.sdwDownFormat = m_nSDWDownFormat;
    r.hdDownFormat = m_nHDDownFormat;
    r.sdUpSmooth = m_nSDUpSmooth;
    r.sdwDownSmooth = m_nSDWDownSmooth;
    r.hdDownSmooth = m_nHDDownSmooth;
    r.sdUpArea = m_nSDUpArea;
    r.failStep = 0;
    r.logLevel = m_nLogLevel;
    r.logFlush = m_bLogFlush;
    r.loopCount = m_nNextLoadLoopCnt;
    r.startWaitMode = m_nStartWaitMode;
    const SOptionFlags flags(o);
    r.movieUse = flags.bMovieUse;
    r.use3D = flags.b3DUse;
    r.divScrollUse = flags.bDivScrollUse;
    r.key0Mode = flags.dwKey0Mode;
    CopyText(r.titleFace, m_szNextTitleFace);
    r.titleHeight = m_nNextTitleHeight;
    r.titleColour = m_dwNextTitleColor;
    r.titleX = m_nNextTitleX;
    r.titleY = m_nNextTitleY;
    r.titleWidth = m_nNextTitleWidth;
    r.titleBoxHeight = m_nNextTitleBoxHeight;
    r.titleBackColour = m_dwNextTitleBoxColor;
    // Skipped for a manual load, whose info fields keep the zeros of the memset above.
    if (bFiles) {
        CopyText(r.infoFace, m_szNextInfoFace);
        r.infoHeight = m_nNextInfoHeight;
        r.infoColour = m_dwNextInfoColor;
        r.infoBackColour = m_dwNextInfoBackColor;
        r.infoX = m_nNextInfoX;
        r.infoY = m_nNextInfoY;
        r.infoAlign = m_nNextInfoAlign;
    }
    r.cancel = 0;
    r.data = &d;
}

// Checks the arguments, then the connection, then the stage, and returns as soon as the thread has
// been started. The result of the load itself is learned only by polling NextCheckStatus.
int64_t CKwVideo::NextLoadInside(const VYR_EVENT_INFO_W* pInfo, const char16_t* pszPath)
{
    const char16_t* pszText = u"NextLoad(0x%08p,%s)";
    const char16_t* pszShown = pszPath ? pszPath : u"";
    const void* pShown = pInfo;
    AddGlobalLogL2Format(0, pszText, pShown, pszShown);
    const size_t nPath = Length(pszPath);
    if (pInfo == nullptr || nPath == 0 || nPath > size_t(kPathMax))
        return ReturnAddLogFormat(2, 1, ERROR_KWVIDEO_INVALID_VALUE, pszText, pShown, pszShown);
    if (!IsConnected()) return ReturnAddLogFormat(2, 1, ERROR_KWVIDEO_NOT_CONNECTION, pszText, pShown, pszShown);

    std::lock_guard lock(m_csStatus);
    // Looked at under the lock, so two callers cannot both start a load.
    if (m_nNextStatus != statusEmpty || m_pNextThread)
        return ReturnAddLogFormat(2, 1, ERROR_KWVIDEO_NOT_NEXT_EMPTY, pszText, pShown, pszShown);

    // The folder keeps its closing separator, which the load steps rely on because they append
    // names to it directly. "D:\cap\A01.DAT" gives the folder "D:\cap\" and the name "A01"; the
    // extension is dropped.
    char16_t szDrive[_MAX_DRIVE], szDir[_MAX_DIR], szName[_MAX_FNAME], szExt[_MAX_EXT];
    _wsplitpath_s(pszPath, szDrive, _MAX_DRIVE, szDir, _MAX_DIR, szName, _MAX_FNAME, szExt, _MAX_EXT);
    const std::u16string strFolder = std::u16string(szDrive) + szDir;

    {
        // A put still pending from the previous load is called off, since the slot it belongs to
        // is about to be emptied.
        std::lock_guard put(m_OutputInfo.csPut);
        m_OutputInfo.nPendingPut = 0;
    }
    // Must come before the folder, the name and the event are stored, because it zeroes the record
    // that holds the first two.
    NextPrepareSlot(true);
    CopyText(m_NextLoadInfo.folder, strFolder.c_str());
    CopyText(m_NextLoadInfo.fileName, szName);
    std::memcpy(static_cast<void*>(&m_DataInfo[m_nNextSlot].event), pInfo, sizeof(*pInfo));

    // Has to be set before the thread exists. Set afterwards, it could overwrite the result of a
    // very short load, which would then look as if it were running for good.
    m_dwNextExitCode = kStillActive;
    NEXT_LOAD_INFO* pRecord = &m_NextLoadInfo;
    try {
        // Counted as running from now on by a test's virtual clock, which
        // would otherwise move on while the load works.
        m_pNextThread = std::make_unique<std::thread>(KwStartThread(
            "KwNextLoad", THREAD_PRIORITY_LOWEST, KwClockThreadBody([this, pRecord] {
                uint32_t dwExit = 1;
                // An exception would end the process from this thread; the
                // load fails instead.
                try {
                    dwExit = ThreadNextLoad(pRecord);
                } catch (...) {
                    dwExit = 1;
                }
                // Written as the thread's last act, after all its work on the slot, because
                // NextNewStatus takes any value other than kStillActive as leave to use the loaded
                // data.
                m_dwNextExitCode = dwExit;
            })));
    } catch (const std::exception&) {
        // The status has not been changed yet, so the stage still counts as empty and another
        // NextLoad is accepted.
        m_pNextThread.reset();
        return ReturnAddLogFormat(1, 2, ERROR_KWVIDEO_CREATE_THREAD_FAILED, pszText, pShown, pszShown);
    }
    // The thread may already have finished here. That does no harm: it leaves only its exit code
    // behind, and NextCheckStatus has to wait for m_csStatus before it can act on it.
    m_nNextStatus = statusLoading;
    AddGlobalLogL2Format(0, u"NextLoad(0x%08p,%s) End statusLoading", pShown, pszShown);
    return SUCCESS_KWVIDEO;
}

// ---------------------------------------------------------------------------
// Taking the end of a load over

int64_t CKwVideo::NextNewStatus()
{
    const NextStatus nOld = m_nNextStatus;
    // The range test relies on statusEmpty being the lowest and statusLoadError the highest value
    // of the enumeration; a new status has to lie between them.
    if (nOld < statusEmpty || nOld > statusLoadError)
        return ReturnAddLog(1, 2, ERROR_KWVIDEO_INTERNAL_ERROR, u"NextNewStatus()");
    if (nOld == statusLoading) {
        if (!m_pNextThread) return ERROR_KWVIDEO_INTERNAL_ERROR;
        const uint32_t dwExit = m_dwNextExitCode;
        if (dwExit != kStillActive) {
            // The thread has written its last value; it ends at once.
            m_pNextThread->join();
            NextAfterStopThread(dwExit);
        }
    }
    if (m_nNextStatus != nOld)
        AddGlobalLogL2Format(0, u" NextNewStatus %s -> %s", GetTextNextStatus(nOld), GetTextNextStatus(m_nNextStatus));
    return SUCCESS_KWVIDEO;
}

// Turns the exit code into a status: 0 is loaded, 2 is cancelled, anything else is a load error.
// EndManualNextLaod also calls it, with 0 and no thread, so that both kinds of load share the put
// logic.
int64_t CKwVideo::NextAfterStopThread(uint32_t dwExitCode)
{
    if (dwExitCode == 0) {
        if (m_nNextStatus == statusLoading) {
            m_nNextStatus = statusLoaded;
            const int nMode = m_nNextImageLoaded;
            // With a mode outside 1 to 3 the put images and the pending mark are left alone and
            // nothing is sent.
            if (nMode >= 1 && nMode <= 3) {
                const int s = m_nNextSlot;
                // csPut is taken while m_csStatus is already held, as in NextLoadInside. Taking
                // the two in the opposite order elsewhere could deadlock.
                std::lock_guard put(m_OutputInfo.csPut);
                *m_OutputInfo.pPutImage1 = !m_fbImageNext[s].IsBuffer() ? m_fbImageNext[s] : m_fbImageOA[s];
                // IsBuffer() is true for an empty buffer, so the negated test means that a picture
                // is present. The first put image is the next picture if the load produced one,
                // else the main picture; the second is emptied when there is none, so no older
                // picture is sent with it.
                if (!m_fbImageNext2[s].IsBuffer()) *m_OutputInfo.pPutImage2 = m_fbImageNext2[s];
                else m_OutputInfo.pPutImage2->DeleteFrameBuffer();
                // Marks the put as deferred, with 2 for mode 3 and 1 for modes 1 and 2. The mark
                // is taken back below if the pictures go out at once, so it stays for mode 2 only
                // when there is no output interface.
                m_OutputInfo.nPendingPut = nMode == 3 ? 2 : 1;
                bool bNow = false;
                if (nMode == 2) {
                    bNow = true;
                } else if (nMode == 1) {
                    // Mode 1 waits while a caption is being set up, played or in action on air, or
                    // is playing out. With statusOAWait and nothing playing out, the pictures go
                    // at once.
                    bNow = m_nOAStatus != statusOAEffSetting && m_nOAStatus != statusOAPlay &&
                           m_nOAStatus != statusOAAction && m_nOutStatus != statusOutPlay;
                } else {
                    // Mode 3 accepts statusOAAction, which mode 1 refuses, but also requires that
                    // the caption on air has no out effect (type 0).
                    bNow = (m_nOAStatus == statusOAClear || m_nOAStatus == statusOAWait ||
                            m_nOAStatus == statusOAAction) &&
                           (m_nOutStatus == statusOutClear || OutCheckPlay() == 0) &&
                           m_DataInfo[m_nOASlot].event.OutEffect.Type == 0;
                }
                if (bNow && m_OutputInfo.pOutputInterface) {
                    m_OutputInfo.pOutputInterface->PutNextImage(m_OutputInfo.pPutImage1, m_OutputInfo.pPutImage2);
                    m_OutputInfo.nPendingPut = 0;
                }
            }
        }
    } else if (dwExitCode == 2) {
        m_nNextStatus = statusCancel;
    } else {
        m_nNextStatus = statusLoadError;
    }
    // The thread has usually been joined by the caller, hence the joinable test. The pointer must
    // be dropped as well, because NextLoadInside refuses a new load while it is set.
    if (m_pNextThread) {
        if (m_pNextThread->joinable()) m_pNextThread->join();
        m_pNextThread.reset();
    }
    return SUCCESS_KWVIDEO;
}

// Blocks until the thread ends, so callers request the cancel first. They hold m_csStatus during
// the wait; a load step that took that lock would therefore never finish.
int64_t CKwVideo::NextStopThread()
{
    if (!m_pNextThread || !m_pNextThread->joinable()) return ReturnAddLog(1, 2, kWaitFailed, u"NextStopThread()");
    m_pNextThread->join();
    const uint32_t dwExit = m_dwNextExitCode;
    if (dwExit == kStillActive) return ReturnAddLog(1, 2, kWaitFailed, u"NextStopThread");
    return NextAfterStopThread(dwExit);
}

namespace {

void RequestCancel(NEXT_LOAD_INFO& r)
{
    // The flag is a plain integer because the record is cleared with memset, so both sides must
    // reach it through atomic_ref.
    std::atomic_ref<int32_t> cancel(r.cancel);
    cancel.store(1);
    cancel.notify_all();
}

} // namespace

// ---------------------------------------------------------------------------
// Public operations on the stage

int64_t CKwVideo::NextCancel()
{
    AddGlobalLogL2(0, u"NextCancel()");
    if (!IsConnected()) return ReturnAddLog(2, 1, ERROR_KWVIDEO_NOT_CONNECTION, u"NextCancel()");
    std::lock_guard lock(m_csStatus);
    // A load that has already finished is taken over first; it then counts as loaded and is not
    // cancelled.
    int64_t nResult = NextNewStatus();
    if (nResult != SUCCESS_KWVIDEO) return ReturnAddLog(1, 2, nResult, u"NextCancel()");
    switch (m_nNextStatus) {
    case statusEmpty:
    case statusLoaded: break;
    case statusLoading:
        RequestCancel(m_NextLoadInfo);
        // A request that arrives after the last cancel point has no effect: the thread ends with 0
        // and the status becomes statusLoaded, not statusCancel.
        nResult = NextStopThread();
        break;
    // Reached after an earlier cancel or a load error; NextClear is the call that brings the stage
    // back from those two to empty.
    default: nResult = ERROR_KWVIDEO_INTERNAL_ERROR; break;
    }
    if (nResult != SUCCESS_KWVIDEO) return ReturnAddLog(1, 2, nResult, u"NextCancel()");
    AddGlobalLogL2Format(0, u"NextCancel() End %s", GetTextNextStatus(m_nNextStatus));
    return SUCCESS_KWVIDEO;
}

int64_t CKwVideo::NextClear()
{
    AddGlobalLogL2(0, u"NextClear()");
    if (!IsConnected()) return ReturnAddLog(2, 1, ERROR_KWVIDEO_NOT_CONNECTION, u"NextClear()");
    std::lock_guard lock(m_csStatus);
    int64_t nResult = SUCCESS_KWVIDEO;
    switch (m_nNextStatus) {
    case statusLoading:
        RequestCancel(m_NextLoadInfo);
        nResult = NextStopThread();
        break;
    case statusEmpty:
    case statusLoaded:
    case statusCancel:
    case statusLoadError: break;
    default: nResult = ERROR_KWVIDEO_INTERNAL_ERROR; break;
    }
    // Never under a thread that still writes the slot.
    if (m_nNextStatus != statusEmpty && !m_pNextThread) {
        // Reached even when the load ended in an error. If NextStopThread failed, the thread is
        // still held and both the status and the slot stay as they are.
        m_nNextStatus = statusEmpty;
        DataInfoClear(m_nNextSlot);
    }
    if (nResult != SUCCESS_KWVIDEO) return ReturnAddLog(1, 2, nResult, u"NextClear()");
    AddGlobalLogL2Format(0, u"NextClear() End %s", GetTextNextStatus(m_nNextStatus));
    return SUCCESS_KWVIDEO;
}

CKwVideoBase::NextStatus CKwVideo::NextCheckStatus()
{
    // The status moves on only when somebody asks: a finished load stays statusLoading until a
    // call such as this one takes it over.
    std::lock_guard lock(m_csStatus);
    NextNewStatus();
    return m_nNextStatus;
}

int64_t CKwVideo::NextChangeEffect(int n1, int n2, int n3, int n4, int n5, int n6)
{
    const char16_t* pszText = u"NextChangeEffect(%d,%d,%d,%d,%d,%d)";
    AddGlobalLogL2Format(0, pszText, n1, n2, n3, n4, n5, n6);
    if (!IsConnected()) return ReturnAddLogFormat(2, 1, ERROR_KWVIDEO_NOT_CONNECTION, pszText, n1, n2, n3, n4, n5, n6);
    std::lock_guard lock(m_csStatus);
    if (const int64_t n = NextNewStatus(); n != SUCCESS_KWVIDEO)
        return ReturnAddLogFormat(1, 2, n, pszText, n1, n2, n3, n4, n5, n6);
    if (m_nNextStatus != statusLoaded)
        return ReturnAddLogFormat(2, 1, ERROR_KWVIDEO_BAT_NEXT_STATUS, pszText, n1, n2, n3, n4, n5, n6);
    // For n1 the values -1, 1 to 10 and 12 pass; n4 also admits 0. The value 11 is refused for
    // both.
    const bool bIn = n1 == -1 || (n1 >= 1 && n1 <= 10) || n1 == 12;
    const bool bOut = n4 == -1 || (n4 >= 0 && n4 <= 10) || n4 == 12;
    if (!bIn || !bOut) return ReturnAddLogFormat(2, 1, ERROR_KWVIDEO_INVALID_EFFECT, pszText, n1, n2, n3, n4, n5, n6);
    AddGlobalLogL2Format(0, u"NextChangeEffect(%d,%d,%d,%d,%d,%d) End", n1, n2, n3, n4, n5, n6);
    return SUCCESS_KWVIDEO;
}

// ---------------------------------------------------------------------------
// The manual load

int64_t CKwVideo::ManualRefusal(const char16_t* pszText)
{
    AddGlobalLogL2(0, pszText);
    if (!IsConnected()) return ReturnAddLog(2, 1, ERROR_KWVIDEO_NOT_CONNECTION, pszText);
    // Start and end of a manual load test for the same state, because the stage stays statusEmpty
    // between the two calls.
    if (m_nNextStatus != statusEmpty || m_pNextThread) return ReturnAddLog(2, 1, ERROR_KWVIDEO_NOT_NEXT_EMPTY, pszText);
    return SUCCESS_KWVIDEO;
}

int64_t CKwVideo::StartManualNextLoad()
{
    std::lock_guard lock(m_csStatus);
    if (const int64_t n = ManualRefusal(u"StartManualNextLoad()"); n != SUCCESS_KWVIDEO) return n;
    NextPrepareSlot(false);
    CKwOutputInterface* pOutput = GetOutputInterface();
    if (pOutput && pOutput->Has3DRender()) {
        // Stored scene 16 belongs to the next caption and 17 + i to its layer i, the same numbers
        // that SwapNextCurrentScene and SwapNextCurrentSceneLayer use.
        SwapAndRemove(pOutput, 16);
        pOutput->Lock3DRender();
        for (int i = 0; i < KWVIDEO_LAYER_MAX; ++i) {
            pOutput->SwapCurrentSceneQuiet(17 + i);
            pOutput->Remove3DSceneQuiet();
        }
        pOutput->Unlock3DRender();
    }
    AddGlobalLogL2(0, u"StartManualNextLoad() End");
    return SUCCESS_KWVIDEO;
}

int64_t CKwVideo::EndManualNextLaod()
{
    std::lock_guard lock(m_csStatus);
    if (const int64_t n = ManualRefusal(u"EndManualNextLaod()"); n != SUCCESS_KWVIDEO) return n;
    const SOptionFlags flags(m_dwOutputOption);
    CheckDataInfo(&m_DataInfo[m_nNextSlot], flags.bMovieUse, flags.b3DUse, flags.dwKey0Mode, m_nNextLoadLoopCnt,
                  m_nStartWaitMode);
    // NextAfterStopThread turns exit code 0 into statusLoaded only from statusLoading, so the
    // status passes through it here. The lock keeps NextCheckStatus from seeing this moment, in
    // which no thread exists.
    m_nNextStatus = statusLoading;
    NextAfterStopThread(0);
    AddGlobalLogL2(0, u"EndManualNextLaod() End");
    return SUCCESS_KWVIDEO;
}

// ---------------------------------------------------------------------------
// The next 3D scenes

void CKwVideo::SwapNextCurrentScene()
{
    CKwOutputInterface* pOutput = GetOutputInterface();
    if (pOutput && pOutput->Has3DRender()) SwapAndRemove(pOutput, 16);
}

void CKwVideo::SwapNextCurrentSceneLayer(int nLayer)
{
    // Checked before 17 is added, so a negative layer cannot reach the caption's own scene 16.
    if (nLayer < 0 || nLayer >= KWVIDEO_LAYER_MAX) return;
    CKwOutputInterface* pOutput = GetOutputInterface();
    if (pOutput && pOutput->Has3DRender()) SwapAndRemove(pOutput, 17 + nLayer);
}

// ---------------------------------------------------------------------------
// The transition scene list

void CKwVideo::LoadQglScene()
{
    CString strFolder = m_strQGLTransitionFolder;
    if (!strFolder.IsEmpty()) {
        // The index is valid because the folder is known not to be empty. An empty folder gets no
        // separator, so the list is then opened by its bare name.
        const char16_t c = strFolder.GetString()[strFolder.GetLength() - 1];
        if (c != u'\\' && c != u'/') strFolder += u"\\";
    }
    CKwTextFile file;
    const CString strList = strFolder + u"Transition.Env";
    if (!CVyrFiles::FileOpenR(&file, strList.GetString())) return;
    CString strLine;
    while (CVyrFiles::FileReadString(&file, strLine)) {
        CString strIndex, strFlag, strPath;
        // Columns 0, 1 and 3 are the index, the use flag and the path; a line lacking one of them
        // is passed over. "5,1,x,Wipe.dat" puts the folder joined to "Wipe.dat" into entry 5.
        if (!CKwTextFile::GetCsvData(strLine.GetString(), 0, strIndex) ||
            !CKwTextFile::GetCsvData(strLine.GetString(), 1, strFlag) ||
            !CKwTextFile::GetCsvData(strLine.GetString(), 3, strPath))
            continue;
        const int nIndex = _wtoi(strIndex.GetString());
        // _wtoi gives 0 for text without a number, so a heading line drops out through its flag. A
        // skipped line leaves the entry as it was, and of two lines with the same index the later
        // one wins.
        if (nIndex < 0 || nIndex > 99 || _wtoi(strFlag.GetString()) == 0 || strPath.IsEmpty()) continue;
        char16_t szFull[MAX_PATH];
        if (PathCombineW(szFull, strFolder.GetString(), strPath.GetString()) == nullptr) continue;
        kw::Utf16ToCp932Field(szFull, m_szQGLTransitionScene[nIndex], sizeof(m_szQGLTransitionScene[nIndex]));
    }
    CVyrFiles::FileClose(&file);
}
