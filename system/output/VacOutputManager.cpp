/*
 * Builds, configures and tears down the output chain: the graphics board, one line control per
 * line, a 3D engine per line slot and one direct output control per line and layer. The setters
 * mostly store values, which Connect checks and the three Initialize steps then use in the order
 * board, 3D engine, outputs; teardown runs in reverse, because later objects hold pointers to
 * earlier ones. Outputs are numbered line × layers + layer throughout, so the layer count has to
 * stay the same from Connect to Disconnect. The Change methods act on a running chain and tolerate
 * controls that were not created. m_cs covers connecting, disconnecting and the debug window,
 * while the CCGLock object guards the hold on the board.
 */
#include "system/output/VacOutputManager.h"

#include <algorithm>
#include <cstdint>

#include "board/front/KwVac.h"
#include "platform/Clock.h"
#include "raster/KWFrameBuffer.h"
#include "system/base/CGLock.h"
#include "system/output/DirectOutputCtrl.h"
#include "system/output/Plumo3D.h"
#include "system/output/Plumo3DMain.h"
#include "system/output/Plumo3DOutputCtrls.h"
#include "system/output/Plumo3DRenderCtrl.h"
#include "system/output/Plumo3DSceneCtrl.h"
#include "system/output/PlumoVac.h"
#include "system/output/SceneAudioCtrl.h"
#include "system/output/VacLineCtrl.h"

namespace ovrin::plumo {

namespace {

constexpr int kWindowTemplate = 2012;
constexpr int kStopWatches = 12;
constexpr int kCloseBlockLength = 60;
constexpr DWORD kBoardRelease = 500;
constexpr int kSdiInputs = 10;
// Channel compositions given to SetComposeLayer: InitializeVac sets this one on the channels it
// prepares, and FinalizeVac puts s_composePlain on the on-air channel before the board is
// released.
const int32_t s_composeOnAir[4] = {21, 0, 0, 0};
const int32_t s_composePlain[4] = {1, 0, 0, 0};

// A window handle as the log shows it: its low 32 bits.
uint32_t Low32(HWND h)
{
    // The cast goes through uintptr_t because a 64-bit pointer cannot be cast straight to 32 bits.
    // A handle of 0x100020304 is logged as 0x20304.
    return uint32_t(reinterpret_cast<uintptr_t>(h));
}

} // namespace

CVacOutputManager::CVacOutputManager() : CLogWrite(u"CVacOutputManager", kLogOutputCtrl) {}

CVacOutputManager::~CVacOutputManager()
{
    // The window goes first because closing it restarts the stop watches of the engines, which
    // Disconnect releases. The last Unlock gives back a hold taken through Lock without a
    // successful Connect; after a real Disconnect it finds no lock object and does nothing.
    CloseDebugWindowProc();
    Disconnect();
    Unlock();
}

void CVacOutputManager::SetLog(LogLevel nLevel, bool bFlush)
{
    // Passes the level on to the objects that exist now. Those created later by Connect take it
    // from GetLogLevel and GetLogFlash, so the setting holds whichever call comes first.
    CLogWrite::SetLog(nLevel, bFlush);
    for (CVacLineCtrl* p : m_pLineCtrl)
        if (p != nullptr) p->SetLog(nLevel, bFlush);
    if (m_pVac != nullptr) m_pVac->SetLog(nLevel, bFlush);
    for (auto& row : m_pSceneAudio)
        for (CSceneAudioCtrl* p : row)
            if (p != nullptr) p->SetLog(nLevel, bFlush);
    for (CPlumo3D_Main* p : m_p3DMain)
        if (p != nullptr) p->SetLog(nLevel, bFlush);
    for (int o = 0; o < kOutputs; ++o) {
        for (CPlumo3D_SceneCtrl* p : m_pSceneCtrl[o])
            if (p != nullptr) p->SetLog(nLevel, bFlush);
        if (m_pRenderCtrl[o] != nullptr) m_pRenderCtrl[o]->SetLog(nLevel, bFlush);
        if (m_pCaptureCtrl[o] != nullptr) m_pCaptureCtrl[o]->SetLog(nLevel, bFlush);
        if (m_pOutputCtrl[o] != nullptr) m_pOutputCtrl[o]->SetLog(nLevel, bFlush);
    }
}

// ---- Configuration ---------------------------------------------------------

void CVacOutputManager::SetMainWnd(HWND hWnd)
{
    AddFuncLogFormat(u"SetMainWnd(0x%X)", Low32(hWnd));
    m_hMainWnd = hWnd;
}

void CVacOutputManager::SetQglWnd(HWND hWnd)
{
    AddFuncLogFormat(u"SetQglWnd(0x%X)", Low32(hWnd));
    m_hQglWnd = hWnd;
}

void CVacOutputManager::SetFrameSize(int nSize)
{
    AddFuncLogFormat(u"SetFrameSize(%d)", nSize);
    // Another size is ignored and the previous one stays in force, with no error to the caller
    // beyond the logged argument.
    if (nSize == 2 || nSize == 4) m_nFrameSize = nSize;
}

void CVacOutputManager::SetMaxLine(int nLines)
{
    AddFuncLogFormat(u"SetMaxLine(%d)", nLines);
    // Stored unchecked, as is the layer count below. Connect rejects bad values, but code that may
    // run before it cannot use this number alone to bound an array index.
    m_nMaxLine = nLines;
}

void CVacOutputManager::SetMaxLayer(int nLayers)
{
    AddFuncLogFormat(u"SetMaxLayer(%d)", nLayers);
    // Finalize3DEng divides output numbers by this value to find their engine, so it must not
    // change between Connect and Disconnect.
    m_nMaxLayer = nLayers;
}

void CVacOutputManager::SetHwNext(bool bOn)
{
    AddFuncLogFormat(u"SetHwNext(%s)", GetBooleanText(bOn));
    m_bHwNext = bOn;
}

void CVacOutputManager::SetLineHwMode(int nLine, int nMode)
{
    AddFuncLogFormat(u"SetLineHwMode(%d, %d)", nLine, nMode);
    if (!IsLine(nLine)) return;
    m_nLineHwMode[nLine] = nMode;
    m_bHwMode = m_nLineHwMode[0] != 0 || m_nLineHwMode[1] != 0;
}

void CVacOutputManager::SetLinePvWnd(int nLine, HWND hWnd)
{
    AddFuncLogFormat(u"SetLinePvWnd(%d, 0x%X)", nLine, Low32(hWnd));
    if (IsLine(nLine)) m_hLinePvWnd[nLine] = hWnd;
}

void CVacOutputManager::SetLineNextWnd(int nLine, HWND hWnd)
{
    AddFuncLogFormat(u"SetLineNextWnd(%d, 0x%X)", nLine, Low32(hWnd));
    if (IsLine(nLine)) m_hLineNextWnd[nLine] = hWnd;
}

void CVacOutputManager::SetLinePvWaveformWnd(int nLine, HWND hWnd)
{
    AddFuncLogFormat(u"SetLinePvWaveformWnd(%d, 0x%X)", nLine, Low32(hWnd));
    if (IsLine(nLine)) m_hLinePvWaveformWnd[nLine] = hWnd;
}

void CVacOutputManager::SetStartDelay(int nStart, int nMotionStart)
{
    AddFuncLogFormat(u"SetStartDelay(%d, %d)", nStart, nMotionStart);
    m_nStartDelay = nStart;
    m_nMotionStartDelay = nMotionStart;
}

void CVacOutputManager::SetBufferMax(int nCount)
{
    AddFuncLogFormat(u"SetBufferMax(%d)", nCount);
    // Zero asks for the default of 4; everything else is brought into 2 to 30. So 0 gives 4, 1
    // gives 2 and 40 gives 30.
    if (nCount == 0) nCount = 4;
    m_nBufferMax = std::clamp(nCount, 2, 30);
}

void CVacOutputManager::SetAudioDelay(int nDelay)
{
    AddFuncLogFormat(u"SetAudioDelay(%d)", nDelay);
    // A negative delay is stored as -1, which InitializeVac replaces with the buffer count. Zero
    // is a real delay of no frames, and 45 becomes 30.
    m_nAudioDelay = nDelay < 0 ? -1 : std::min(nDelay, 30);
}

void CVacOutputManager::SetNextWait(bool bOn)
{
    AddFuncLogFormat(u"SetNextWait(%s)", GetBooleanText(bOn));
    m_bNextWait = bOn;
}

void CVacOutputManager::SetNextOutSkip(bool bOn)
{
    AddFuncLogFormat(u"SetNextOutSkip(%s)", GetBooleanText(bOn));
    m_bNextOutSkip = bOn;
}

void CVacOutputManager::SetTempLocalFolder(const char16_t* pszFolder)
{
    AddFuncLogFormat(u"SetTempLocalFolder(%s)", pszFolder);
    // The manager keeps its own string, since InitializeOutput hands the text pointer to the
    // output controls at connect time, long after this call. Null becomes an empty string.
    m_strTempFolder = pszFolder != nullptr ? pszFolder : u"";
}

void CVacOutputManager::SetInputDve(bool bCapture, int nMode)
{
    AddFuncLogFormat(u"SetInputDve(%s, %d)", GetBooleanText(bCapture), nMode);
    m_bInputCapture = bCapture;
    m_nInputMode = nMode;
}

void CVacOutputManager::SetOutputFormat(int nFormat)
{
    AddFuncLogFormat(u"SetOutputFormat(%d)", nFormat);
    m_nOutputFormat = nFormat;
}

void CVacOutputManager::SetOutputFieldOrder(int nOrder)
{
    AddFuncLogFormat(u"SetOutputFieldOrder(%d)", nOrder);
    m_nOutputFieldOrder = nOrder;
}

void CVacOutputManager::SetOutputHdr(bool bOn, float fLevel)
{
    AddFuncLogFormat(u"SetOutputHdr(%s, %f)", GetBooleanText(bOn), double(fLevel));
    m_bOutputHdr = bOn;
    // The log line above shows the level as passed in; the stored one is limited to 0 to 1, so 1.5
    // is logged but 1.0 is used.
    m_fHdrLevel = std::clamp(fLevel, 0.0f, 1.0f);
}

void CVacOutputManager::SetOutputHdrCoef(float f1, float f2, float f3, float f4)
{
    AddFuncLogFormat(u"SetOutputHdrCoef(%f, %f, %f, %f)", double(f1), double(f2), double(f3), double(f4));
    m_fHdrCoef[0] = f1, m_fHdrCoef[1] = f2, m_fHdrCoef[2] = f3, m_fHdrCoef[3] = f4;
}

void CVacOutputManager::SetSupportCapto(bool b3D, bool bMovie)
{
    m_bSupportCapto[0] = b3D;
    m_bSupportCapto[1] = bMovie;
}

void CVacOutputManager::SetNextTitleParam(const char16_t* pszFont, int nSize, DWORD dwColor, int nLeft, int nTop,
                                          int nRight, int nBottom, DWORD dwBackground)
{
    // The title and info settings live in one object that InitializeOutput passes by address to
    // all the output controls, so it has to outlive them.
    m_nextImageParam.SetTitleParam(pszFont, nSize, dwColor, nLeft, nTop, nRight, nBottom, dwBackground);
}

void CVacOutputManager::SetNextInfoParam(const char16_t* pszFont, int nSize, DWORD dwColor, int x, int y, int nAlign,
                                         DWORD dwBackground)
{
    m_nextImageParam.SetInfoParam(pszFont, nSize, dwColor, x, y, nAlign, dwBackground);
}

// ---- Connecting --------------------------------------------------------------

bool CVacOutputManager::Lock()
{
    // Repeated calls are harmless: a hold already taken is reported as success, without a second
    // lock object.
    if (m_pLock != nullptr) return true;
    m_pLock = new CCGLock;
    if (m_pLock->Lock() == 1) return true;
    // The lock object is dropped on failure because a non-null m_pLock means that the board is
    // held; the next attempt starts with a new one.
    delete m_pLock;
    m_pLock = nullptr;
    return false;
}

void CVacOutputManager::Unlock()
{
    if (m_pLock == nullptr) return;
    m_pLock->Unlock();
    delete m_pLock;
    m_pLock = nullptr;
}

int64_t CVacOutputManager::Connect()
{
    AddLogInfo(0, u"Connect()");
    // Both counts are tested as well as their product. The product alone would let through two
    // negative counts, for example -1 × -2 = 2, and those would then be used as loop limits and
    // divisors.
    const int nOutputs = m_nMaxLine * m_nMaxLayer;
    if (nOutputs < 1 || nOutputs > kOutputs || m_nMaxLine < 1 || m_nMaxLine > kLines || m_nMaxLayer < 1 ||
        m_nMaxLayer > kOutputs)
        return AddReturnLog(ERROR_OUTCTRL_INVALID_VALUE, u"Connect()");
    // Only the board restricts the format. Frame size 2 needs output format 0, field order 0 or 2
    // and no HDR. Frame size 4 needs field order 0 and takes either format 0 without HDR or format
    // 1 with or without it.
    if (m_bHwMode) {
        bool bValid = false;
        if (m_nFrameSize == 2)
            bValid = m_nOutputFormat == 0 && (m_nOutputFieldOrder == 0 || m_nOutputFieldOrder == 2) && !m_bOutputHdr;
        else if (m_nFrameSize == 4)
            bValid = ((m_nOutputFormat == 0 && !m_bOutputHdr) || m_nOutputFormat == 1) && m_nOutputFieldOrder == 0;
        if (!bValid) return AddReturnLog(ERROR_OUTCTRL_INVALID_VALUE, u"Connect()");
    }
    if (m_bConnected) return AddReturnLog(ERROR_OUTCTRL_DEVICE_USED, u"Connect()");
    std::lock_guard lock(m_cs);
    // The board is claimed before InitializeVac opens it, and just in hardware mode; a
    // preview-only setup does not compete for it. A refused lock is reported in the same way as a
    // manager that is already connected.
    if (m_bHwMode && !Lock()) return AddReturnLog(ERROR_OUTCTRL_DEVICE_USED, u"Connect()");
    int64_t nResult = InitializeVac();
    if (nResult == SUCCESS) {
        nResult = Initialize3DEng();
        if (nResult == SUCCESS) {
            nResult = InitializeOutput();
            // Each failure undoes the steps that were started, newest first. A failed
            // InitializeOutput needs all three Finalize calls, a failed Initialize3DEng two, and a
            // failed InitializeVac just FinalizeVac, as no engine exists yet.
            if (nResult != SUCCESS) FinalizeOutput();
        }
        if (nResult != SUCCESS) Finalize3DEng();
        // The lines were made before the engines and hardware controls, so they get those pointers
        // here. After a failure Finalize3DEng has already nulled the arrays, and the lines receive
        // null instead of pointers to released objects.
        for (int L = 0; L < kLines; ++L) {
            if (m_pLineCtrl[L] == nullptr) continue;
            m_pLineCtrl[L]->m_p3DMain = m_p3DMain[L];
            m_pLineCtrl[L]->m_pHWCtrl = m_pHwCtrl[L];
        }
    }
    if (nResult != SUCCESS) {
        FinalizeVac();
        // A failed connect keeps no hold on the board: only Disconnect
        // would give the lock file back, and it does nothing unconnected.
        Unlock();
    } else {
        m_bConnected = true;
    }
    return AddReturnLog(nResult, u"Connect()");
}

int64_t CVacOutputManager::InitializeVac()
{
    const bool b4K = Is4K();
    if (m_bHwMode) {
        m_pVac = new CPlumoVac;
        m_pVac->SetLog(GetLogLevel(), GetLogFlash());
        // Picks the board mode from the settings that Connect has checked. A 4K frame gives 5 for
        // output format 1 and 4 otherwise; the smaller frame gives 6 for field order 0 and 0 for
        // field order 2.
        const int nMode = b4K ? (m_nOutputFormat == 1 ? 5 : 4) : (m_nOutputFieldOrder == 0 ? 6 : 0);
        // The early returns in this method leave m_pVac and whatever else was made in place.
        // Connect calls FinalizeVac on failure, which copes with a partly built state.
        if (!m_pVac->CreateVac() || !m_pVac->Initialize(eKwGraphicBoardXmio, nMode)) return ERROR_OUTCTRL_CANNOT_CONNECT;
        m_pVac->SetStreamingCount(m_bInputCapture ? 2 : 3);
        m_pVac->Set3DPBufMode(true);
        m_pVac->Set3DPBufFrameMode(true);
        // Input mode 0 means one input per line and other modes two; the same test sets the input
        // channels and the input count of each line further down.
        if (m_bInputCapture) {
            m_pVac->BgCap_SetBgCap(true);
            m_pVac->BgCap_SetBufferMax(8);
            m_pVac->BgCap_SetInputVideoMode(m_nInputMode == 0 ? 1 : 0);
        }
        const bool bSetup = b4K ? m_pVac->Setup(4, 4, nullptr) : m_pVac->Setup(1, 1, nullptr);
        if (!bSetup) return ERROR_OUTCTRL_INTERNAL_ERROR;
    }
    const int32_t w = b4K ? 3840 : 1920, h = b4K ? 2160 : 1080;
    for (int L = 0; L < m_nMaxLine; ++L) {
        int32_t nOa = -1, nNext = -1;
        CString strDriver;
        if (m_pVac != nullptr) {
            nOa = 2 * L;
            nNext = 2 * L + 1;
            if (!m_bHwNext && m_nMaxLine == 2) nOa = L, nNext = -1;
            // The name may come back null, which leaves strDriver empty; it then matches none of
            // the names compared below and the device number stays 0.
            if (const char16_t* psz = m_pVac->GetDriverName()) strDriver = psz;
            // Brings a channel to a known state, with its queue cleared and its buffer count,
            // size, mode and composition set, before Play starts it.
            const auto prepare = [this](int32_t nChannel, int32_t cw, int32_t ch) {
                m_pVac->Clear3dBuffer(nChannel);
                m_pVac->SetBufferMax(nChannel, m_nBufferMax);
                m_pVac->SetRenderSize(nChannel, cw, ch);
                m_pVac->SetRenderMode(nChannel, 1);
                m_pVac->SetComposeLayer(nChannel, s_composeOnAir);
                m_pVac->Play(nChannel, 0);
            };
            prepare(nOa, w, h);
            // The next channel is prepared like the on-air one just for 4K output format 1 on
            // these two drivers. In other setups it gets no more than the direct output switch
            // below.
            if (b4K && m_nOutputFormat == 1 && (strDriver == u"DeckLink" || strDriver == u"NDI") && nNext >= 0)
                prepare(nNext, 3840, 2160);
            for (int32_t n : {nOa, nNext})
                if (n != -1) m_pVac->SetOpenGlDirectOutput(n, true);
            m_pVac->Sound_SetAudioVolumeDefault(nOa, 0);
            m_pVac->Sound_SetAudioVolumeDefault(nOa, 1);
        }
        // A line control is made even without a board, with a null m_pVac and channels of -1.
        // Initialize3DEng, the output controls and the channel queries can therefore rely on a
        // line object for each line in use.
        auto* pLine = new CVacLineCtrl;
        // Stored at once, so that FinalizeVac finds and deletes the line if a later step of
        // Connect fails.
        m_pLineCtrl[L] = pLine;
        pLine->SetLog(GetLogLevel(), GetLogFlash());
        pLine->m_pVac = m_pVac;
        pLine->m_hNextWnd = m_hLineNextWnd[L];
        pLine->m_nOaChannel = nOa;
        pLine->m_nNextChannel = nNext;
        pLine->m_nOutputWidth = pLine->m_nOutputImageWidth = w;
        pLine->m_nOutputHeight = pLine->m_nOutputImageHeight = h;
        if (b4K) {
            // The driver name counts just for output format 1. The numbers are the ones
            // GetOutputDevice documents; an unknown driver falls back to 0, the board's own output
            // path.
            int nDevice = 0;
            if (m_nOutputFormat == 1)
                nDevice = strDriver == u"X.mio" ? 1 : strDriver == u"DeckLink" ? 2 : strDriver == u"NDI" ? 3 : 0;
            pLine->m_nOutputDevice = nDevice;
            pLine->m_nOutputFieldOrder = 0;
        } else {
            pLine->m_nOutputDevice = 0;
            pLine->m_nOutputFieldOrder = m_nOutputFieldOrder;
        }
        pLine->m_nOutputOption = 0;
        pLine->m_nBufferMax = m_nBufferMax;
        pLine->m_nAudioChannel[0] = 0;
        pLine->m_nAudioChannel[1] = 1;
        // Bounded twice because Connect may accept more layers than a line has layer pictures.
        // Layers from kLayers upward get no flag here.
        for (int nLayer = 0; nLayer < m_nMaxLayer && nLayer < CVacLineCtrl::kLayers; ++nLayer)
            pLine->m_bLayerUse[nLayer] = true;
    }
    // With no explicit delay the sound waits as many frames as the picture buffer holds, so -1
    // with a buffer of 4 gives 4 frames.
    const int32_t nAudioDelay = m_nAudioDelay < 0 ? m_nBufferMax : m_nAudioDelay;
    for (int o = 0; o < Outputs(); ++o) {
        const int L = o / m_nMaxLayer;
        for (int s = 0; s < kScenes; ++s) {
            auto* pAudio = new CSceneAudioCtrl;
            m_pSceneAudio[o][s] = pAudio;
            pAudio->SetLog(GetLogLevel(), GetLogFlash());
            // Sound reaches the board through the line just in hardware mode. PC audio depends
            // separately on the line having a preview window, so one scene can have both, either
            // or neither.
            if (m_bHwMode) pAudio->m_pBoardLine = m_pLineCtrl[L];
            pAudio->m_nChannel = o % m_nMaxLayer;
            pAudio->m_nDefaultDelayFrames = pAudio->m_nDelayFrames = nAudioDelay;
            pAudio->m_bPCAudio = m_hLinePvWnd[L] != nullptr;
        }
    }
    for (int L = 0; L < m_nMaxLine; ++L) {
        CVacLineCtrl* pLine = m_pLineCtrl[L];
        pLine->m_nInputWidth = pLine->m_nInputImageWidth = w;
        pLine->m_nInputHeight = pLine->m_nInputImageHeight = h;
        pLine->m_nInputFieldOrder = b4K ? 0 : 2;
        pLine->m_nInputOption = 0;
        const int32_t nFirst = 2 * L;
        pLine->m_nInputChannel[0] = nFirst;
        pLine->m_nInputChannel[1] = m_nInputMode == 0 ? -1 : nFirst + 1;
        pLine->m_nInputSingle = m_nInputMode == 0 ? 1 : 0;
        const bool bInputs = m_bInputCapture && (L == 0 || (L == 1 && m_bHwNext));
        if (bInputs) {
            if (m_pVac != nullptr) {
                m_pVac->BgCap_SetDelay(nFirst, 2);
                m_pVac->BgCap_SetDelay(nFirst + 1, 2);
            }
            pLine->m_nInputCount = m_nInputMode == 0 ? 1 : 2;
        } else {
            pLine->m_nInputCount = 0;
        }
    }
    return SUCCESS;
}

int64_t CVacOutputManager::Initialize3DEng()
{
    RENDER2_INFO info{};
    info.hMainWnd = m_hMainWnd;
    info.width = Is4K() ? 3840 : 1920;
    info.height = Is4K() ? 2160 : 1080;
    info.antiAliasing = 4;
    info.hQglWnd = m_hQglWnd;
    info.texLoadThreadNum = 8;
    info.texLoadStandbyThreadNum = 2;
    // This is 4,294,967,296, one more than an unsigned 32-bit integer can hold, so the value must
    // stay 64 bits wide on its way into the structure.
    info.texLoadBufferSize = int64_t{0x100000000};
    // An engine is made for each slot of m_p3DMain, including a line that is not in use. A failure
    // here or below returns at once and leaves the finished parts for Finalize3DEng, which tests
    // each pointer.
    for (CPlumo3D_Main*& pMain : m_p3DMain) {
        CPlumo3D factory(this);
        pMain = factory.CreateLumora3DRender2(&info);
        if (pMain == nullptr) return ERROR_OUTCTRL_INTERNAL_ERROR;
    }
    const int nLayers = m_nMaxLayer;
    for (int o = 0; o < Outputs(); ++o) {
        CPlumo3D_Main* pMain = m_p3DMain[o / nLayers];
        for (int s = 0; s < kScenes; ++s) {
            CPlumo3D_SceneCtrl* pScene = pMain->CreateSceneCtrl();
            m_pSceneCtrl[o][s] = pScene;
            if (pScene == nullptr) return ERROR_OUTCTRL_INTERNAL_ERROR;
            pScene->Disp(1);
            // The scene gets the audio control of the same output and scene number, made earlier
            // by InitializeVac. FinalizeVac deletes these after the scenes are gone.
            pScene->SetAudioCtrl(static_cast<CVyrAudioCtrl*>(m_pSceneAudio[o][s]));
        }
    }
    for (int o = 0; o < Outputs(); ++o) {
        CPlumo3D_Main* pMain = m_p3DMain[o / nLayers];
        m_pRenderCtrl[o] = pMain->CreateRenderCtrl();
        m_pCaptureCtrl[o] = pMain->CreateCaptureCtrl();
        if (m_pRenderCtrl[o] == nullptr || m_pCaptureCtrl[o] == nullptr) return ERROR_OUTCTRL_INTERNAL_ERROR;
    }
    for (int L = 0; L < m_nMaxLine; ++L) {
        CPlumo3D_Main* pMain = m_p3DMain[L];
        // Tests the line's own mode and not m_bHwMode, so a line with mode 0 has no hardware
        // control even when the other line has opened the board.
        if (m_nLineHwMode[L] != 0) {
            CPlumo3D_HWCtrl* pHw = pMain->CreateHWCtrl();
            m_pHwCtrl[L] = pHw;
            if (pHw == nullptr) return ERROR_OUTCTRL_INTERNAL_ERROR;
            pHw->SetVyrFrameCtrl(m_pLineCtrl[L]);
            pHw->SetCvk(1);
            if (Is4K()) pHw->shvhdr_SetHdr(m_bOutputHdr ? 1 : 0, m_fHdrLevel, 0);
            const int nInputs = m_pLineCtrl[L]->GetInputCount();
            // Switches every SDI input explicitly, on or off. A line with two inputs enables 0 and
            // 1 and disables 2 to 9.
            for (int i = 0; i < kSdiInputs; ++i) pHw->EnableInputSDI(i, i < nInputs ? 1 : 0);
            for (int nLayer = 0; nLayer < nLayers; ++nLayer) pHw->AttachRender(m_pRenderCtrl[L * nLayers + nLayer], nLayer);
        }
        if (m_hLinePvWnd[L] != nullptr) {
            CPlumo3D_PreviewCtrl* pPv = pMain->CreatePreviewCtrl();
            m_pPvCtrl[L] = pPv;
            if (pPv == nullptr) return ERROR_OUTCTRL_INTERNAL_ERROR;
            pPv->SetWindow(m_hLinePvWnd[L]);
            pPv->SetWaveformWindow(m_hLinePvWaveformWnd[L]);
            for (int nLayer = 0; nLayer < nLayers; ++nLayer) pPv->AttachRender(m_pRenderCtrl[L * nLayers + nLayer], nLayer);
        }
    }
    for (int L = 0; L < m_nMaxLine; ++L) m_p3DMain[L]->InitOpenGL(L == 0 ? nullptr : m_p3DMain[0]);
    for (int o = 0; o < Outputs(); ++o) {
        for (CPlumo3D_SceneCtrl* pScene : m_pSceneCtrl[o]) pScene->Init();
        m_pRenderCtrl[o]->Init();
        m_pCaptureCtrl[o]->Init();
        m_pCaptureCtrl[o]->AttachRender(m_pRenderCtrl[o], 0);
    }
    for (int L = 0; L < m_nMaxLine; ++L) {
        if (m_pHwCtrl[L] != nullptr) m_pHwCtrl[L]->Init();
        if (CPlumo3D_PreviewCtrl* pPv = m_pPvCtrl[L]) {
            pPv->Init();
            pPv->Start();
            // The preview is synchronised just when no board is in use; in hardware mode its sync
            // is switched off.
            pPv->SetSync(m_bHwMode ? 0 : 1);
            // ChangeBackground records a type even while no preview exists. A recorded type other
            // than black is applied here, as soon as the preview has been started.
            if (m_nPvBackground[L] != BackgroundType::Black) ChangePvCtrlBackground(L, m_nPvBackground[L], 0, nullptr);
        }
    }
    return SUCCESS;
}

int64_t CVacOutputManager::InitializeOutput()
{
    m_nextImageParam.SetFormat(m_nFrameSize);
    for (int o = 0; o < Outputs(); ++o) {
        const int L = o / m_nMaxLayer;
        auto* pCtrl = new CDirectOutputCtrl;
        // Stored before Connect is called on it, so that a control whose own connect fails is
        // still disconnected and deleted by FinalizeOutput.
        m_pOutputCtrl[o] = pCtrl;
        pCtrl->SetLog(GetLogLevel(), GetLogFlash());
        DIRECT_CONNECT_INFO info{};
        info.nFrameSize = m_nFrameSize;
        info.nLine = L;
        info.nLayer = o % m_nMaxLayer;
        info.pManager = this;
        for (int s = 0; s < kScenes; ++s) {
            info.pSceneCtrl[s] = m_pSceneCtrl[o][s];
            info.pAudioCtrl[s] = m_pSceneAudio[o][s];
        }
        info.pMain = m_p3DMain[L];
        info.pRenderCtrl = m_pRenderCtrl[o];
        info.pCaptureCtrl = m_pCaptureCtrl[o];
        info.pLineCtrl = m_pLineCtrl[L];
        // The address is passed, not a copy: all outputs share the manager's title and info
        // settings.
        info.pNextImageParam = &m_nextImageParam;
        info.nStartDelay = m_nStartDelay;
        info.nMotionStartDelay = m_nMotionStartDelay;
        info.bNextWait = m_bNextWait ? 1 : 0;
        info.bNextOutSkip = m_bNextOutSkip ? 1 : 0;
        info.pszTempFolder = m_strTempFolder.GetString();
        info.bSupportCapto[0] = m_bSupportCapto[0] ? 1 : 0;
        info.bSupportCapto[1] = m_bSupportCapto[1] ? 1 : 0;
        if (const int64_t nResult = pCtrl->Connect(&info); nResult != SUCCESS) return nResult;
    }
    return SUCCESS;
}

// ---- Disconnecting -------------------------------------------------------------

void CVacOutputManager::FinalizeOutput()
{
    for (CDirectOutputCtrl*& p : m_pOutputCtrl) {
        if (p == nullptr) continue;
        p->Disconnect();
        // Deleted through the CLogWrite base, like the line and audio controls in FinalizeVac; see
        // the note on CVacLineCtrl about its other base.
        delete static_cast<CLogWrite*>(p);
        p = nullptr;
    }
}

void CVacOutputManager::Finalize3DEng()
{
    // Guards the division in engineOf below against a layer count of zero.
    const int nLayers = std::max(m_nMaxLayer, 1);
    for (int L = 0; L < kLines; ++L) {
        for (int nLayer = 0; nLayer < nLayers; ++nLayer) {
            const int o = L * nLayers + nLayer;
            CPlumo3D_RenderCtrl* pRender = IsOutput(o) ? m_pRenderCtrl[o] : nullptr;
            if (pRender == nullptr) continue;
            if (m_pHwCtrl[L] != nullptr) m_pHwCtrl[L]->DetachRender(pRender);
            if (m_pPvCtrl[L] != nullptr) m_pPvCtrl[L]->DetachRender(pRender);
        }
        // Release is called here, before DestroyOpenGL, but the pointers are kept. The objects go
        // back to their engine further down, once OpenGL is gone, and are nulled there.
        if (m_pHwCtrl[L] != nullptr) m_pHwCtrl[L]->Release();
        if (m_pPvCtrl[L] != nullptr) m_pPvCtrl[L]->Release();
    }
    for (int o = 0; o < kOutputs; ++o) {
        if (m_pCaptureCtrl[o] != nullptr) {
            if (m_pRenderCtrl[o] != nullptr) m_pCaptureCtrl[o]->DetachRender(m_pRenderCtrl[o]);
            m_pCaptureCtrl[o]->Release();
        }
        // Scenes are detached from their render before they are released, so that no render still
        // refers to a released scene.
        if (m_pRenderCtrl[o] != nullptr)
            for (CPlumo3D_SceneCtrl* pScene : m_pSceneCtrl[o])
                if (pScene != nullptr) m_pRenderCtrl[o]->DetachScene(pScene);
    }
    for (auto& row : m_pSceneCtrl)
        for (CPlumo3D_SceneCtrl* pScene : row)
            if (pScene != nullptr) pScene->Release();
    for (CPlumo3D_Main* pMain : m_p3DMain)
        if (pMain != nullptr) pMain->DestroyOpenGL();
    for (int L = 0; L < kLines; ++L) {
        CPlumo3D_Main* pMain = m_p3DMain[L];
        if (pMain == nullptr) continue;
        if (m_pHwCtrl[L] != nullptr) pMain->ReleaseOutputCtrl(m_pHwCtrl[L]);
        if (m_pPvCtrl[L] != nullptr) pMain->ReleaseOutputCtrl(m_pPvCtrl[L]);
        m_pHwCtrl[L] = nullptr;
        m_pPvCtrl[L] = nullptr;
    }
    // Finds the engine that created an output's objects, since they must go back to that engine.
    // Unused output numbers can divide to a line that does not exist, such as output kLines with
    // one layer; the limit keeps the index inside the array, and the null tests then skip their
    // empty entries.
    const auto engineOf = [&](int o) { return m_p3DMain[std::min(o / nLayers, kLines - 1)]; };
    for (int o = 0; o < kOutputs; ++o) {
        if (CPlumo3D_Main* pMain = engineOf(o)) {
            if (m_pCaptureCtrl[o] != nullptr) pMain->ReleaseOutputCtrl(m_pCaptureCtrl[o]);
            if (m_pRenderCtrl[o] != nullptr) pMain->ReleaseRenderCtrl(m_pRenderCtrl[o]);
        }
        m_pCaptureCtrl[o] = nullptr;
        m_pRenderCtrl[o] = nullptr;
    }
    for (int o = 0; o < kOutputs; ++o) {
        CPlumo3D_Main* pMain = engineOf(o);
        for (CPlumo3D_SceneCtrl*& pScene : m_pSceneCtrl[o]) {
            if (pScene != nullptr && pMain != nullptr) pMain->ReleaseSceneCtrl(pScene);
            pScene = nullptr;
        }
    }
    // The engines go last, because the calls above need them to take back their controls, renders
    // and scenes.
    for (CPlumo3D_Main*& pMain : m_p3DMain) {
        if (pMain == nullptr) continue;
        CPlumo3D factory(this);
        factory.ReleaseLumora3DRender2(pMain);
        pMain = nullptr;
    }
}

void CVacOutputManager::FinalizeVac()
{
    // Audio controls hold a pointer to their line, so they are deleted before the lines. Empty
    // entries need no test, as deleting null does nothing.
    for (auto& row : m_pSceneAudio)
        for (CSceneAudioCtrl*& p : row) {
            delete static_cast<CLogWrite*>(p);
            p = nullptr;
        }
    for (CVacLineCtrl*& pLine : m_pLineCtrl) {
        if (pLine == nullptr) continue;
        // Channels of -1 mark a line without a board or without a next channel, and the board is
        // not called for them.
        if (m_pVac != nullptr && pLine->m_nOaChannel >= 0) {
            m_pVac->SetComposeLayer(pLine->m_nOaChannel, s_composePlain);
            m_pVac->ScreenClear(pLine->m_nOaChannel, 0);
            m_pVac->Scrub(pLine->m_nOaChannel, 0);
        }
        if (m_pVac != nullptr && pLine->m_nNextChannel >= 0) {
            m_pVac->ScreenClear(pLine->m_nNextChannel, 0);
            m_pVac->Scrub(pLine->m_nNextChannel, 0);
        }
        // The line keeps a pointer to the board, so it is deleted while m_pVac still exists.
        delete static_cast<CLogWrite*>(pLine);
        pLine = nullptr;
    }
    if (m_pVac != nullptr) {
        // The board takes its last frames before it goes.
        Sleep(kBoardRelease);
        m_pVac->Relese();
        delete m_pVac;
        m_pVac = nullptr;
    }
}

void CVacOutputManager::Disconnect()
{
    // Makes a second call harmless, and lets the destructor call this without knowing whether
    // Connect ever succeeded.
    if (!m_bConnected) return;
    AddLogInfo(0, u"Disconnect()");
    {
        std::lock_guard lock(m_cs);
        FinalizeOutput();
        Finalize3DEng();
        FinalizeVac();
        // The hold is given back after FinalizeVac, so another user cannot claim the board while
        // it is still being released.
        Unlock();
        m_bConnected = false;
    }
    AddLogInfo(0, u"Disconnect()=END");
}

// ---- The debug window --------------------------------------------------------------

void CVacOutputManager::RestartStopWatches(int nBlockLength)
{
    for (CPlumo3D_Main* pMain : m_p3DMain) {
        if (pMain == nullptr) continue;
        for (int i = 0; i < kStopWatches; ++i) {
            CStopWatch* p = pMain->GetStopWatch(i);
            if (p == nullptr) continue;
            // A length of 0 keeps the present window size and just restarts the measurement;
            // opening the debug window uses that, closing it sets the length to kCloseBlockLength.
            if (nBlockLength > 0) p->SetWindowSize(nBlockLength);
            p->Reset();
            p->Enable();
        }
    }
}

void CVacOutputManager::OpenDebugWindow()
{
    AddFuncLog(u"OpenDebugWindow()");
    if (m_hDebugWindow == nullptr) {
        // The watches are restarted before the window exists, so its first figures do not include
        // old measurements.
        RestartStopWatches(0);
        if (IKwOutputCtrlWindows* pWindows = KwGetOutputCtrlWindows()) {
            m_hDebugWindow = pWindows->Create(kWindowTemplate, this, m_cs);
            // When creation fails nothing is stored, and the next call tries again. On success the
            // provider is remembered, so that the window is destroyed by the same object that made
            // it.
            if (m_hDebugWindow != nullptr) {
                m_pWindows = pWindows;
                pWindows->Show(m_hDebugWindow);
            }
        }
    }
    AddFuncEndLog(true, u"OpenDebugWindow() = END");
}

void CVacOutputManager::CloseDebugWindow()
{
    AddFuncLog(u"CloseDebugWindow()");
    CloseDebugWindowProc();
    AddFuncEndLog(true, u"CloseDebugWindow() = END");
}

void CVacOutputManager::CloseDebugWindowProc()
{
    if (m_hDebugWindow == nullptr) return;
    {
        // The window was created with this same mutex. The lock ends with the inner block, before
        // the stop watches are restarted, which happens without it.
        std::lock_guard lock(m_cs);
        if (m_pWindows != nullptr) m_pWindows->Destroy(m_hDebugWindow);
        m_hDebugWindow = nullptr;
        m_pWindows = nullptr;
    }
    RestartStopWatches(kCloseBlockLength);
}

// ---- Backgrounds -------------------------------------------------------------

void CVacOutputManager::ChangeHwCtrlBackground(int nLine, BackgroundType nType)
{
    // Does nothing for a bad line number or before Connect; ChangeBackground still records the
    // type.
    if (IsLine(nLine) && m_pLineCtrl[nLine] != nullptr) m_pLineCtrl[nLine]->ChangeHwBackground(nType);
}

void CVacOutputManager::ChangePvCtrlBackground(int nLine, BackgroundType nType, DWORD dwColor, CKWFrameBuffer* pPicture)
{
    CPlumo3D_PreviewCtrl* pPreview = IsLine(nLine) ? m_pPvCtrl[nLine] : nullptr;
    if (pPreview == nullptr) return;
    // Sets the colour first and then turns the picture off, so the old picture does not give way
    // to an outdated colour.
    const auto colour = [pPreview](float r, float g, float b) {
        pPreview->ChangeBGColor(r, g, b, 1.0f);
        pPreview->SetBGSwitch(0);
    };
    switch (nType) {
    case BackgroundType::Black: colour(0.0f, 0.0f, 0.0f); break;
    case BackgroundType::White: colour(1.0f, 1.0f, 1.0f); break;
    case BackgroundType::Gray: colour(0.5f, 0.5f, 0.5f); break;
    case BackgroundType::Color:
        // The colour is read as 0xRRGGBB. 0xFF8000 gives red 255 / 255 = 1.0, green 128 / 255,
        // about 0.502, and blue 0.
        colour(float((dwColor >> 16) & 0xFF) / 255.0f, float((dwColor >> 8) & 0xFF) / 255.0f,
               float(dwColor & 0xFF) / 255.0f);
        break;
    case BackgroundType::Image:
        // Without a picture or pixel buffer neither texture nor switch is touched, and the
        // previous background stays.
        if (pPicture != nullptr && pPicture->GetBufferByte() != nullptr) {
            pPreview->SetBGTexture(pPicture->GetBufferByte(), int(pPicture->GetWidth()), int(pPicture->GetHeight()),
                                   32);
            pPreview->SetBGSwitch(1);
        }
        break;
    default: break;
    }
}

int64_t CVacOutputManager::ChangeBackground(int nLine, int nTarget, BackgroundType nType, DWORD dwColor,
                                            CKWFrameBuffer* pPicture)
{
    // m_nMaxLine is unchecked until Connect, so IsLine is needed as well to keep the index inside
    // the arrays.
    if (nLine < 0 || nLine >= m_nMaxLine || !IsLine(nLine)) return ERROR_OUTCTRL_INVALID_VALUE;
    int64_t nHardware = ERROR_OUTCTRL_INTERNAL_ERROR, nPreview = ERROR_OUTCTRL_INTERNAL_ERROR;
    // Target 0 means both sides, 1 the hardware and 2 the preview. Each side accepts its own set
    // of types and remembers the accepted one, even if its control does not exist.
    if (nTarget == 0 || nTarget == 1) {
        if (nType == BackgroundType::Linear || nType == BackgroundType::Black || nType == BackgroundType::Input1) {
            ChangeHwCtrlBackground(nLine, nType);
            m_nHwBackground[nLine] = nType;
            nHardware = SUCCESS;
        } else {
            nHardware = ERROR_OUTCTRL_INVALID_VALUE;
        }
    }
    if (nTarget == 0 || nTarget == 2) {
        if (nType >= BackgroundType::Black && nType <= BackgroundType::Image) {
            ChangePvCtrlBackground(nLine, nType, dwColor, pPicture);
            m_nPvBackground[nLine] = nType;
            nPreview = SUCCESS;
        } else {
            nPreview = ERROR_OUTCTRL_INVALID_VALUE;
        }
    }
    // One accepting side is enough. Target 0 with Image is refused by the hardware but taken by
    // the preview, so the answer is SUCCESS; if neither accepts, or the target is unknown, it is
    // ERROR_OUTCTRL_INVALID_VALUE.
    return nHardware == SUCCESS || nPreview == SUCCESS ? SUCCESS : ERROR_OUTCTRL_INVALID_VALUE;
}

int64_t CVacOutputManager::ChangePvForeground(int nLine, bool bShow, CKWFrameBuffer* pPicture)
{
    if (nLine < 0 || nLine >= m_nMaxLine || !IsLine(nLine)) return ERROR_OUTCTRL_INVALID_VALUE;
    CPlumo3D_PreviewCtrl* pPreview = m_pPvCtrl[nLine];
    // As the neighbouring preview changes answer.
    if (pPreview == nullptr) return ERROR_OUTCTRL_INTERNAL_ERROR;
    if (bShow) {
        // A request to show without usable pixels fails before anything changes, so the present
        // foreground stays as it is.
        if (pPicture == nullptr || pPicture->GetBufferByte() == nullptr) return ERROR_OUTCTRL_INTERNAL_ERROR;
        pPreview->SetFGTexture(pPicture->GetBufferByte(), int(pPicture->GetWidth()), int(pPicture->GetHeight()), 32);
        pPreview->SetFGSwitch(1);
    } else {
        // Hiding just turns the switch off and ignores pPicture, which may be null.
        pPreview->SetFGSwitch(0);
    }
    return SUCCESS;
}

int64_t CVacOutputManager::ChangeShowFps(int nLine, int nTarget, bool bShow)
{
    if (nLine < 0 || nLine >= m_nMaxLine || !IsLine(nLine)) return ERROR_OUTCTRL_INVALID_VALUE;
    bool bSet = false;
    if ((nTarget == 0 || nTarget == 1) && m_pHwCtrl[nLine] != nullptr) {
        m_pHwCtrl[nLine]->SetShowFPS(bShow ? 1 : 0);
        bSet = true;
    }
    if ((nTarget == 0 || nTarget == 2) && m_pPvCtrl[nLine] != nullptr) {
        m_pPvCtrl[nLine]->SetShowFPS(bShow ? 1 : 0);
        bSet = true;
    }
    // Succeeds when at least one targeted control exists. With target 0 on a line that has a
    // preview but no hardware control, the preview alone is switched and the result is SUCCESS.
    return bSet ? SUCCESS : ERROR_OUTCTRL_INVALID_VALUE;
}

int64_t CVacOutputManager::ChangePvWaveformFlag(int nLine, bool bOn)
{
    if (!IsLine(nLine)) return ERROR_OUTCTRL_INVALID_VALUE;
    if (m_pPvCtrl[nLine] == nullptr) return ERROR_OUTCTRL_INTERNAL_ERROR;
    m_pPvCtrl[nLine]->SetWaveformSwitch(bOn ? 1 : 0);
    return SUCCESS;
}

int64_t CVacOutputManager::ChangePvWaveformBright(int nLine, int nBright)
{
    if (!IsLine(nLine)) return ERROR_OUTCTRL_INVALID_VALUE;
    if (m_pPvCtrl[nLine] == nullptr) return ERROR_OUTCTRL_INTERNAL_ERROR;
    m_pPvCtrl[nLine]->SetWaveformBright(nBright);
    return SUCCESS;
}

int64_t CVacOutputManager::ChangePvWaveformInfo(int nLine, int nPattern, int nDrawStep, CKWFrameBuffer* pBackground)
{
    if (!IsLine(nLine)) return ERROR_OUTCTRL_INVALID_VALUE;
    CPlumo3D_PreviewCtrl* pPreview = m_pPvCtrl[nLine];
    if (pPreview == nullptr) return ERROR_OUTCTRL_INTERNAL_ERROR;
    pPreview->SetWaveformPattern(nPattern);
    pPreview->SetWaveformDrawStep(nDrawStep);
    // The background is optional: without pixels the pattern and draw step still change, and the
    // waveform background is left alone.
    if (pBackground != nullptr && pBackground->GetBufferByte() != nullptr)
        pPreview->SetWaveformBG(pBackground->GetBufferByte(), int(pBackground->GetWidth()),
                                int(pBackground->GetHeight()));
    return SUCCESS;
}

int64_t CVacOutputManager::ChangeOutputLinePv(int nLine, bool bDraw)
{
    if (!IsLine(nLine)) return ERROR_OUTCTRL_INVALID_VALUE;
    if (m_pPvCtrl[nLine] == nullptr) return ERROR_OUTCTRL_NOT_INITIALIZE;
    m_pPvCtrl[nLine]->EnableDraw(bDraw ? 1 : 0);
    return SUCCESS;
}

int64_t CVacOutputManager::ChnageOutputLineHw(int nLine, bool bDraw)
{
    if (!IsLine(nLine)) return ERROR_OUTCTRL_INVALID_VALUE;
    if (m_pHwCtrl[nLine] == nullptr) return ERROR_OUTCTRL_NOT_INITIALIZE;
    m_pHwCtrl[nLine]->EnableDraw(bDraw ? 1 : 0);
    return SUCCESS;
}

int64_t CVacOutputManager::ChangeFixedSpeed(int nOutput, bool bFixed)
{
    if (!IsOutput(nOutput)) return ERROR_OUTCTRL_INVALID_VALUE;
    // Scenes are created from number 0 upward, so an empty first entry means that the output has
    // none. The loop still tests each one.
    if (m_pSceneCtrl[nOutput][0] == nullptr) return ERROR_OUTCTRL_NOT_INITIALIZE;
    for (CPlumo3D_SceneCtrl* pScene : m_pSceneCtrl[nOutput])
        if (pScene != nullptr) pScene->SetFixedSpeed(bFixed ? 1 : 0);
    return SUCCESS;
}

int64_t CVacOutputManager::ChangeOutputHdr(bool bOn, float fLevel)
{
    // Goes through the setter so that the controls receive the limited level. The values are kept
    // even when there is no hardware control, and a later Connect reads them.
    SetOutputHdr(bOn, fLevel);
    for (CPlumo3D_HWCtrl* pHw : m_pHwCtrl)
        if (pHw != nullptr) pHw->shvhdr_SetHdr(m_bOutputHdr ? 1 : 0, m_fHdrLevel, 0);
    return SUCCESS;
}

// ---- Queries -------------------------------------------------------------------

CDirectOutputCtrl* CVacOutputManager::GetOutputCtrl(int nOutput) const
{
    return IsOutput(nOutput) ? m_pOutputCtrl[nOutput] : nullptr;
}

int CVacOutputManager::GetOutputOa(int nLine) const
{
    // The answer is -1 for a bad line, before Connect, and for a line that runs without a board;
    // callers cannot tell these apart.
    return IsLine(nLine) && m_pLineCtrl[nLine] != nullptr ? m_pLineCtrl[nLine]->GetOaChannel() : -1;
}

int CVacOutputManager::GetOutputNext(int nLine) const
{
    return IsLine(nLine) && m_pLineCtrl[nLine] != nullptr ? m_pLineCtrl[nLine]->GetNextChannel() : -1;
}

BackgroundType CVacOutputManager::GetPvBackground(int nLine) const
{
    // Linear is the answer for a bad line number, so it does not prove that this type was set. The
    // stored type is what ChangeBackground last accepted, with or without a preview.
    return IsLine(nLine) ? m_nPvBackground[nLine] : BackgroundType::Linear;
}

BackgroundType CVacOutputManager::GetHwBackground(int nLine) const
{
    return IsLine(nLine) ? m_nHwBackground[nLine] : BackgroundType::Linear;
}

int CVacOutputManager::GetLineHwMode(int nLine) const
{
    return IsLine(nLine) ? m_nLineHwMode[nLine] : -1;
}

} // namespace ovrin::plumo
