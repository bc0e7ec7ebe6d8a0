/*
 * Brings one graphics board and its renderer up together, takes the board down again, and passes
 * single board calls on with log lines around them. OpenBoard works on a local board object from
 * start to finish and stores it in m_pBordClass as one of its last steps, so a failed open leaves
 * that pointer null. The wrappers reach the board through that pointer, or through the stand-by
 * object of Board() while it is null. Log output depends on m_nLogLevel: trace lines need level 3,
 * lines of the error writers level 2. CloseBoard deletes what the front owns, after which
 * OpenBoard can run again.
 */
#include "system/output/KwOutputInterfaceVacBase.h"

#include <cstdarg>
#include <string>

#include "platform/Clock.h"
#include "platform/Format.h"
#include "system/base/Render3DService.h"
#include "system/base/VyrLog.h"
#include "system/playout/KwVideo.h"
#include "system/playout/KwVideoBase.h"

namespace {

constexpr const char16_t* kSource = u"CKwOIVacBase";

// Both words are five characters long, the blank after TRUE included, so columns of a log line
// stay aligned.
const char16_t* F(bool b) { return b ? u"TRUE " : u"FALSE"; }
int N(bool b) { return b ? 1 : 0; }
// Keeps a null string out of a %s conversion. It serves the log text; the board call beside it
// still receives the caller's own pointer.
const char16_t* S(const char16_t* psz) { return psz ? psz : u""; }

// Anti-aliasing level and the renderer's command word of bits 4-7.
struct AA_ROW {
    // Compared with bits 4-7 of the output format without shifting, so 0x60 in the table matches a
    // format of 0x2066.
    uint32_t dwBits;
    int nLevel;
    // Each word carries its own trailing blank, because the renderer's command line is built by
    // plain concatenation.
    const char16_t* pszWord;
};
constexpr AA_ROW kAa[] = {
    {0x10, 0, u"---- "},  {0x20, 2, u"fsaa2 "}, {0x30, 3, u"fsaa2s "}, {0x40, 4, u"fsaa4 "},
    {0x50, 6, u"fsaa6 "}, {0x60, 8, u"fsaa8 "}, {0x70, 9, u"fsaa8s "}, {0x80, 16, u"fsaa16 "},
};
// An unlisted value, including no bits at all, falls back to row 3, four-fold anti-aliasing. The
// row is found by position, so a row inserted ahead of it changes the default. Example: 0x2066 &
// 0xF0 = 0x60 gives level 8 and "fsaa8 ", while 0x0006 gives level 4 and "fsaa4 ".
const AA_ROW& AaOf(uint32_t dwFormat)
{
    for (const auto& row : kAa)
        if ((dwFormat & 0xF0) == row.dwBits) return row;
    return kAa[3];
}

} // namespace

// The answers of a front that was never set up: the fail values.
CKwVac& CKwOutputInterfaceVacBase::Board() const
{
    // Built at the first call without a board and shared by all instances from then on. Callers
    // therefore get a usable reference and need no null test of their own.
    static CKwVac s_none;
    return m_pBordClass ? *m_pBordClass : s_none;
}

// Reads four entries, so the array must hold at least that many. The codes 0, 21, 0, 0 give
// "{0,21,0,0}"; a null pointer is written as four zeros.
CString CKwOutputInterfaceVacBase::FormatComposeLayer(const int32_t* pCodes)
{
    static const int32_t kNone[4] = {};
    if (!pCodes) pCodes = kNone;
    CString s;
    s.Format(u"{%d,%d,%d,%d}", pCodes[0], pCodes[1], pCodes[2], pCodes[3]);
    return s;
}

// ---- Log writers ---------------------------------------------------------------

void CKwOutputInterfaceVacBase::LogTraceText(const char16_t* pszText, int nSeverity) const
{
    if (m_nLogLevel >= 3) CVyrLog::AddGlobalLog(nSeverity, 0, kSource, pszText, m_nLogFlush);
}

// The level test comes before the formatting, but the caller's arguments are evaluated at every
// level. Keep costly expressions out of the argument list.
void CKwOutputInterfaceVacBase::LogTraceFormat(int nSeverity, const char16_t* pszFormat, ...) const
{
    if (m_nLogLevel < 3) return;
    va_list args;
    va_start(args, pszFormat);
    WriteFormatV(nSeverity, pszFormat, args);
    va_end(args);
}

// The name refers to the level threshold, not to the content: OpenBoard also sends ordinary set-up
// steps through the error writers with severity 0, so that they appear at level 2 already. The
// severity is only passed on and never tested here.
void CKwOutputInterfaceVacBase::LogErrorText(const char16_t* pszText, int nSeverity) const
{
    if (m_nLogLevel >= 2) CVyrLog::AddGlobalLog(nSeverity, 0, kSource, pszText, m_nLogFlush);
}

void CKwOutputInterfaceVacBase::LogErrorFormat(int nSeverity, const char16_t* pszFormat, ...) const
{
    if (m_nLogLevel < 2) return;
    va_list args;
    va_start(args, pszFormat);
    WriteFormatV(nSeverity, pszFormat, args);
    va_end(args);
}

// Formatted only once the caller's level test has passed.
void CKwOutputInterfaceVacBase::WriteFormatV(int nSeverity, const char16_t* pszFormat, va_list args) const
{
    // Consumes args, so the caller's list must not be read again afterwards; the callers here go
    // straight to va_end.
    const std::u16string str = KwFormatV(pszFormat, args);
    CVyrLog::AddGlobalLog(nSeverity, 0, kSource, str.c_str(), m_nLogFlush);
}

// ---- Board set-up ----------------------------------------------------------------

int64_t CKwOutputInterfaceVacBase::OpenBoard(uint32_t dwOutputFormat, uint32_t dwMultiOption, HWND hMainWnd,
                                             HWND hCaptureWnd, CLumora3DRender** ppRender, int nBufferCount,
                                             bool b3DOutput)
{
    // A second open is refused before anything is changed, so the running board, its frame mode
    // and its buffer count stay as they are.
    if (m_pBordClass) return ERROR_KWVIDEO_DEVICE_USED;

    // Bit 0 wins over 0x2000: formats 1 and 7 both give mode 2, even with 0x2000 set. The mode and
    // the buffer count are stored before the first step that can fail, whereas m_dwOutputFormat
    // changes only on success.
    m_nFrameMode = (dwOutputFormat & 1) ? 2 : (dwOutputFormat & 0x2000) ? 1 : 0;
    int n = nBufferCount;
    // Mode 2 ignores the requested count and uses 2. Mode 1 takes half, rounded up: 5 gives (5 +
    // 1) / 2 = 3. Mode 0 takes the count as given. The lower limit of 2 then catches small
    // requests, such as 1 in mode 0 or 2 in mode 1.
    if (m_nFrameMode == 2) n = 2;
    else if (m_nFrameMode == 1) n = (n + 1) / 2;
    if (n < 2) n = 2;
    m_nBufferCount = static_cast<int16_t>(n);

    int nMode = 0, nLine = 0, nLayer = 0, nLines = 0, nLayers = 0;
    // Only the line and layer counts are used below. Exactly two lines switch on the second board
    // line; any other count sets the board up as a single line.
    CKwVideo::SplietMultiOption(dwMultiOption, nMode, nLine, nLayer, nLines, nLayers);
    const bool bTwoLines = nLines == 2;
    const uint32_t dwFormat = dwOutputFormat & 0xF;

    LogTraceText(u" new CKwVac()");
    // Owned by this function until it is stored in m_pBordClass near the end. Every return before
    // that point has to delete it.
    auto* pVac = new CKwVac();
    const int nCoreMode = dwFormat == 7 ? (b3DOutput ? 5 : 4) : dwFormat == 1 ? 6 : 0;
    LogTraceFormat(0, u" CKwVac::Initialize(%d,%d)", 1, nCoreMode);
    if (!pVac->Initialize(eKwGraphicBoardXmio, nCoreMode)) {
        delete pVac;
        LogErrorText(u" CKwVac::Initialize() Error!", 2);
        return ERROR_KWVIDEO_CANNOT_CONNECT;
    }

    // The three waits of the set-up add up to 34 + 34 + 66 = 134 ms, so a successful open blocks
    // the calling thread for at least that long.
    Sleep(34);
    if (m_nFrameMode != 0) {
        LogTraceText(u" CKwVac::SetStreamingCount(2)");
        pVac->SetStreamingCount(2);
    } else {
        LogTraceText(u" CKwVac::SetStreamingCount(4)");
        pVac->SetStreamingCount(4);
    }
    LogTraceText(u" CKwVac::Set3DPBufMode(true)");
    pVac->Set3DPBufMode(true);
    LogTraceText(u" CKwVac::Set3DPBufFrameMode(true)");
    pVac->Set3DPBufFrameMode(true);

    const int nVideo = dwFormat == 6 ? 2 : 1;
    LogTraceText(nVideo == 2 ? u" CKwVac::Setup(0x02,0x02)" : u" CKwVac::Setup(0x01,0x01)");
    // Reported with another code than a failed Initialize, so the caller can tell a board that did
    // not connect from one that connected but could not be set up.
    if (!pVac->Setup(nVideo, nVideo, nullptr)) {
        LogErrorText(u" CKwVac::Setup() Error !", 2);
        delete pVac;
        return ERROR_KWVIDEO_INTERNAL_ERROR;
    }

    Sleep(34);
    LogErrorFormat(0, u" CKwVac::SetBufferMax(0,%d)", n);
    pVac->SetBufferMax(0, n);
    if (bTwoLines) {
        LogErrorFormat(0, u" CKwVac::SetBufferMax(1,%d)", n);
        pVac->SetBufferMax(1, n);
    }
    const int nWidth = dwFormat == 7 ? 3840 : 1920, nHeight = dwFormat == 7 ? 2160 : 1080;
    LogErrorFormat(0, u" CKwVac::SetRenderSize(0, %d, %d)", nWidth, nHeight);
    pVac->SetRenderSize(0, nWidth, nHeight);
    LogErrorFormat(0, u" CKwVac::SetRenderMode(%d, %d)", 0, 1);
    pVac->SetRenderMode(0, 1);
    if (bTwoLines) {
        LogErrorFormat(1, u" CKwVac::SetRenderSize(1, %d, %d)", nWidth, nHeight);
        pVac->SetRenderSize(1, nWidth, nHeight);
        LogErrorFormat(0, u" CKwVac::SetRenderMode(%d, %d)", 1, 1);
        pVac->SetRenderMode(1, 1);
    } else if (dwFormat == 7 && b3DOutput) {
        LogErrorFormat(0, u" CKwVac::SetBufferMax(1,%d)", n);
        pVac->SetBufferMax(1, n);
        LogErrorFormat(0, u" CKwVac::SetRenderSize(1, %d, %d)", nWidth, nHeight);
        pVac->SetRenderSize(1, nWidth, nHeight);
        LogErrorFormat(0, u" CKwVac::SetRenderMode(%d, %d)", 1, 1);
        pVac->SetRenderMode(1, 1);
        LogErrorText(u" CKwVac::SetComposeLayer(1,{0,21,0,0})");
        const int32_t codes[4] = {0, 21, 0, 0};
        pVac->SetComposeLayer(1, codes);
        pVac->Play(1, 0);
    }

    const AA_ROW& aa = AaOf(dwOutputFormat);
    // Value-initialised, so every member not assigned below is zero or null when the renderer
    // reads it.
    RenderCreateInfo info {};
    info.hMainWnd = hMainWnd;
    info.hCaptureWnd = hCaptureWnd;
    info.antiAliasing = aa.nLevel;
    info.vramLimiter = 30 * 1920 * 1080 * 4;
    info.hRenderCtrlWnd = hCaptureWnd;
    info.loadThreadCount = 4;
    info.texLoadBufferSize = 512 * 1024 * 1024;
    LogTraceText(u" CreateLumora3DRender(&render_info)");
    CLumora3DRender* pRender = KwCreateOutputRenderer(&info);
    if (!pRender) {
        delete pVac;
        return ERROR_KWVIDEO_INTERNAL_ERROR;
    }

    if (dwFormat == 7) {
        // Built on the board object and then handed to the renderer. The failure paths below
        // therefore release in reverse: renderer first where both must go, then the board last.
        m_pRenderOutput = new CTR57Simple(pVac);
        if (b3DOutput) {
            const std::u16string strDriver = pVac->GetDriverName();
            // Only the 3D variant needs the device number. A driver name outside these three gives
            // 0 and fails the whole open, so a new board type has to be entered here. Example:
            // "DeckLink" gives 2.
            const int nDevice = strDriver == u"X.mio" ? 1 : strDriver == u"DeckLink" ? 2 : strDriver == u"NDI" ? 3 : 0;
            if (nDevice == 0) {
                LogErrorText(u" CKwVac::GetDriverName Error !", 2);
                // The member must go back to null as well, or a later CloseBoard would delete the
                // same object a second time.
                delete m_pRenderOutput;
                m_pRenderOutput = nullptr;
                ReleaseLumora3DRender(pRender);
                delete pVac;
                return ERROR_KWVIDEO_INTERNAL_ERROR;
            }
            LogTraceFormat(0, u" CLumora3DRender::InstanceSHDRender(0x%p, TRUE, 0.75, %d)",
                           static_cast<void*>(m_pRenderOutput), nDevice);
            pRender->InstanceSHDRender(m_pRenderOutput, TRUE, 0.75f, nDevice);
        } else {
            LogTraceFormat(0, u" CLumora3DRender::InstanceSHDRender(0x%p, FALSE, 0.75, 0)",
                           static_cast<void*>(m_pRenderOutput));
            pRender->InstanceSHDRender(m_pRenderOutput, FALSE, 0.75f, 0);
        }
    } else if (dwFormat == 1) {
        m_pRenderOutput = new CTR57Simple(pVac);
        LogTraceFormat(0, u" CLumora3DRender::InstanceHDRender(0x%p, FALSE, 0.75, 0)",
                       static_cast<void*>(m_pRenderOutput));
        pRender->InstanceHDRender(m_pRenderOutput, FALSE, 0.75f, 0);
    } else {
        const int k = bTwoLines ? 3 : 1;
        LogTraceFormat(0, u" CLumora3DRender::InstanceMIO2Render( 0x%02X )", k);
        pRender->InstanceMIO2Render(k);
        LogTraceText(u" CLumora3DRender::SetCKwMio(m_pBordClass)");
        pRender->SetCKwMio(pVac);
        // The words are separated by their own trailing blanks and their order is fixed by this
        // sequence. With anti-aliasing bits 0x40 the result is "1920 1080 MAIN CVK fsaa4 3 4 S3D0
        // ". The size is constant because 3840 x 2160 takes another branch.
        std::u16string strCommand = u"1920 1080 ";
        strCommand += u"MAIN ";
        strCommand += u"CVK ";
        strCommand += aa.pszWord;
        strCommand += u"3 ";
        strCommand += u"4 ";
        strCommand += u"S3D0 ";
        LogTraceFormat(0, u" CLumora3DRender::SetMioInitCommand(%s)", strCommand.c_str());
        pRender->SetMioInitCommand(strCommand.c_str());
    }

    int c = 0;
    for (int i = 0; i < nLines; ++i) {
        for (int j = 0; j < nLayers; ++j, ++c) {
            LogTraceFormat(0, u" CLumora3DRender::MakeTargetChannel(%d)", c);
            pRender->MakeTargetChannel(c);
            LogTraceFormat(0, u" CLumora3DRender::ConnectChannel(%d,%d,%d)", i, c, c);
            pRender->ConnectChannel(i, c, c);
        }
    }

    LogTraceText(u" CLumora3DRender::Init()");
    if (!pRender->Init()) {
        // A renderer that could not start would be reported as a working
        // output whose board effects then wait for ever.
        LogErrorText(u" CLumora3DRender::Init() Error!", 2);
        // The renderer goes first because it was given the board, directly or through
        // m_pRenderOutput; the board goes last.
        ReleaseLumora3DRender(pRender);
        delete m_pRenderOutput;
        m_pRenderOutput = nullptr;
        delete pVac;
        return ERROR_KWVIDEO_CANNOT_CONNECT;
    }
    LogTraceText(u" CLumora3DRender::PlayMIO2(0)");
    pRender->PlayMIO2(0);
    if (bTwoLines) {
        LogTraceText(u" CLumora3DRender::PlayMIO2(1)");
        pRender->PlayMIO2(1);
    }
    // The renderer's first hand-overs run on its real-time thread: the
    // surfaces of the lines it feeds are made and written here, before air.
    for (int i = 0; i < (bTwoLines ? 2 : 1); ++i) pVac->Prepare3dBuffer(i);

    for (int i = 0; i < (bTwoLines ? 2 : 1); ++i) {
        pRender->ChangeCurrentTargetChannel(i);
        pRender->StopSceneRendering();
        pRender->Pause();
        pRender->Pause3DMotion(-1);
    }
    // The stop and pause calls in the loop take no channel and act on the one selected before
    // them. The selection outlasts the loop, so it is put back to channel 0 for whoever uses the
    // renderer next.
    pRender->ChangeCurrentTargetChannel(0);

    const int32_t order[4] = {0, 1, 0, 0};
    LogTraceText(u" CKwVac::SetComposeLayer(0,{0,1,0,0})");
    pVac->SetComposeLayer(0, order);
    if (bTwoLines) {
        LogTraceText(u" CKwVac::SetComposeLayer(1,{0,1,0,0})");
        pVac->SetComposeLayer(1, order);
    }
    LogTraceText(u" CKwVac::Stop(0)");
    pVac->Stop(0);
    if (bTwoLines) {
        LogTraceText(u" CKwVac::Stop(1)", 1);
        pVac->Stop(1);
    }

    Sleep(66);
    if (pVac->DveSetEnable(0, 0, true)) {
        m_bFxCard = 1;
        pVac->DveSetEnable(0, 0, false);
        LogTraceText(u" Enable FX Card");
        if (bTwoLines) {
            pVac->DveSetEnable(1, 0, false);
            LogTraceText(u" Enable FX Card", 1);
        }
    } else {
        m_bFxCard = 0;
        LogTraceText(u" Disable FX Card");
    }

    // From here on the wrappers reach the real board. The renderer passes to the caller:
    // CloseBoard does not release it, and the failure paths above show the order to keep, renderer
    // before board.
    m_pBordClass = pVac;
    if (ppRender) *ppRender = pRender;
    m_dwOutputFormat = dwOutputFormat;
    return 0;
}

// Each pointer is tested and then cleared, so a repeated call, or one after a failed open, does
// nothing and still returns 0. Afterwards Board() answers with its stand-by object.
int64_t CKwOutputInterfaceVacBase::CloseBoard()
{
    if (m_pBordClass) {
        LogTraceText(u"  delete CKwVac()");
        delete m_pBordClass;
        m_pBordClass = nullptr;
    }
    if (m_pRenderOutput) {
        LogTraceText(u"  delete CTR57Simple()");
        delete m_pRenderOutput;
        m_pRenderOutput = nullptr;
    }
    return 0;
}

// Reads entries 0 to 19, so the board's table must hold at least twenty. Without a board or a
// table nothing is written.
void CKwOutputInterfaceVacBase::LogBoardCounters()
{
    if (!m_pBordClass) return;
    const uint32_t* p = m_pBordClass->GetLogCounter(0);
    if (!p) return;
    LogTraceFormat(0,
                   u"0_FrmCnt=0x%08X  1_ProcFrmLock=0x%08X  2_ProcFrmUnLock=0x%08X  3_ProcFrmProc=0x%08X  "
                   u"4_IOCompsitProc_FF=0x%08X  5_IOCompsitProc_SF=0x%08X  6_UploadProc=0x%08X7=0x%08X  8=0x%08X  "
                   u"9=0x%08X  10=0x%08X  11=0x%08X  12=0x%08X  13=0x%08X  14=0x%08X  15=0x%08X  16=0x%08X  "
                   u"17=0x%08X  18=0x%08X  19=0x%08X  ",
                   p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], p[9], p[10], p[11], p[12], p[13], p[14],
                   p[15], p[16], p[17], p[18], p[19]);
}

// ---- Logged calls ----------------------------------------------------------------

#define KW_OIVB_EXPAND(...) __VA_ARGS__
// Builds a wrapper that logs the call, makes it, and adds an error line with severity 1 if the
// board answers false. The format must be a string literal, since it is joined to its neighbours.
// The shown list is written in parentheses, needs at least one value and may differ from the
// arguments passed on. The logging path uses m_pBordClass directly, so Logging() must be false
// while there is no board.
#define KW_OIVB_LOGGED(name, params, args, format, shown)                                                      \
    bool CKwOutputInterfaceVacBase::name params                                                                \
    {                                                                                                          \
        if (!Logging()) return Board().name args;                                                              \
        LogTraceFormat(0, u" %s::%s" format, u"CKwVac", u"" #name, KW_OIVB_EXPAND shown);                      \
        const bool r = m_pBordClass->name args;                                                                \
        if (!r) LogErrorFormat(1, u" %s::%s" format u" Error!", u"CKwVac", u"" #name, KW_OIVB_EXPAND shown);   \
        return r;                                                                                              \
    }
// For calls whose result is not a success flag: the value is returned untested and no error line
// follows. Both cases go through Board(), so this form does not depend on Logging() for a missing
// board.
#define KW_OIVB_TRACED(result, name, params, args, format, shown)                                              \
    result CKwOutputInterfaceVacBase::name params                                                              \
    {                                                                                                          \
        if (Logging()) LogTraceFormat(0, u" %s::%s" format, u"CKwVac", u"" #name, KW_OIVB_EXPAND shown);       \
        return Board().name args;                                                                              \
    }
namespace {
// The text lasts until the next call on the same thread. Two uses in one argument list would share
// the one buffer, so a log line can show only one compose order this way.
const char16_t* C(const int32_t* pCodes)
{
    // Held for the line being written; the members run on one thread each
    // but never share a line.
    thread_local CString s;
    s = CKwOutputInterfaceVacBase::FormatComposeLayer(pCodes);
    return s.GetString();
}
} // namespace
#include "system/output/KwOutputInterfaceVacCalls.def"
#undef KW_OIVB_TRACED
#undef KW_OIVB_LOGGED

// Written out by hand with the same sequence as the logged macro, but the failure line goes
// through the trace writer: it needs level 3, not 2.
bool CKwOutputInterfaceVacBase::Roll3Set(int32_t nChannel, int32_t nPlane, int32_t nMode, int32_t nDirection,
                                         int32_t nSpeed, int32_t nSpeedInTenths, int32_t nStartFrame, int32_t nSpare,
                                         void* pPicture, int32_t x, int32_t y, int32_t nWidth, int32_t nHeight)
{
// Format and argument list exist once each, so the call line and the failure line cannot drift
// apart. A new parameter has to enter both at the same position.
#define KW_OIVB_ROLL3 u"  CKwVac::Roll3Set(%d,%d,%d,%d,%d,%d,%d,%d,0x%p,%d,%d,%d,%d)"
#define KW_OIVB_ROLL3_ARGS                                                                                      \
    nChannel, nPlane, nMode, nDirection, nSpeed, nSpeedInTenths, nStartFrame, nSpare, pPicture, x, y, nWidth, nHeight
    if (!Logging()) return Board().Roll3Set(KW_OIVB_ROLL3_ARGS);
    LogTraceFormat(0, KW_OIVB_ROLL3, KW_OIVB_ROLL3_ARGS);
    const bool r = m_pBordClass->Roll3Set(KW_OIVB_ROLL3_ARGS);
    if (!r) LogTraceFormat(1, KW_OIVB_ROLL3 u" Error!", KW_OIVB_ROLL3_ARGS);
    return r;
#undef KW_OIVB_ROLL3_ARGS
#undef KW_OIVB_ROLL3
}

bool CKwOutputInterfaceVacBase::SetSlideAll(int32_t nChannel, int32_t nTargetPlane, CKwfbCs* pTarget,
                                            int32_t nAChannel, int32_t nAPlane, CKwfbCs* pA, int32_t nCopyA,
                                            int32_t nBChannel, int32_t nBPlane, CKwfbCs* pB, int32_t nCopyB,
                                            int32_t nNo, int32_t nType, int32_t nDirection, int32_t nSpeed,
                                            int32_t nSpeedMode, int32_t nStartDelay, int32_t ax, int32_t ay,
                                            int32_t nWidth, int32_t nHeight, int32_t bx, int32_t by, uint32_t nColour,
                                            int32_t nTravel)
{
// Left open after 24 values, so each use supplies the conversion for the last one, nTravel. A
// travel of 16 reads 00000010 in the call line and 16 in the failure line.
#define KW_OIVB_SLIDE u"  CKwVac::SetSlideAll(%d,%d,0x%p,%d,%d,0x%p,%d,%d,%d,0x%p,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,"
#define KW_OIVB_SLIDE_ARGS                                                                                      \
    nChannel, nTargetPlane, static_cast<void*>(pTarget), nAChannel, nAPlane, static_cast<void*>(pA), nCopyA,     \
        nBChannel, nBPlane, static_cast<void*>(pB), nCopyB, nNo, nType, nDirection, nSpeed, nSpeedMode,          \
        nStartDelay, ax, ay, nWidth, nHeight, bx, by, nColour, nTravel
    if (!Logging())
        return Board().SetSlideAll(nChannel, nTargetPlane, pTarget, nAChannel, nAPlane, pA, nCopyA, nBChannel, nBPlane,
                                   pB, nCopyB, nNo, nType, nDirection, nSpeed, nSpeedMode, nStartDelay, ax, ay, nWidth,
                                   nHeight, bx, by, nColour, nTravel);
    LogTraceFormat(0, KW_OIVB_SLIDE u"%08X)", KW_OIVB_SLIDE_ARGS);
    const bool r = m_pBordClass->SetSlideAll(nChannel, nTargetPlane, pTarget, nAChannel, nAPlane, pA, nCopyA,
                                             nBChannel, nBPlane, pB, nCopyB, nNo, nType, nDirection, nSpeed,
                                             nSpeedMode, nStartDelay, ax, ay, nWidth, nHeight, bx, by, nColour,
                                             nTravel);
    // Has the same severity 0 as the call line, so the closing "Error!" is what marks a failure in
    // the log.
    if (!r) LogTraceFormat(0, KW_OIVB_SLIDE u"%d) Error!", KW_OIVB_SLIDE_ARGS);
    return r;
#undef KW_OIVB_SLIDE_ARGS
#undef KW_OIVB_SLIDE
}

bool CKwOutputInterfaceVacBase::AnimeSetFile(
    int32_t nChannel, int32_t nNo, int32_t nCount, int32_t nWidth, int32_t nHeight, int32_t nTargetChannel,
    int32_t nTargetPlane, CKwfbCs* pTarget, int32_t x, int32_t y, int32_t nBackChannel, int32_t nBackPlane,
    CKwfbCs* pBack, int32_t nBackX, int32_t nBackY, int32_t nLoop, int32_t nStartDelay, int32_t nHold,
    int32_t nStopAtOnce, int32_t nEndMode, int32_t nStopAtLast, int32_t nFieldImages, int32_t nLiveComposition,
    int32_t nCompositionMode, int32_t nResizeMode, int32_t nSpare, const char16_t* pszPattern, int32_t nSourceKind,
    int32_t nFirstNo, int32_t nSwitch, int32_t nSwitchIndex, CKwfbCs* pBack2, int32_t nBack2X, int32_t nBack2Y)
{
#define KW_OIVB_ANIME                                                                                           \
    u"  CKwVac::AnimeSetFile(%d,%d,%d,%d,%d,%d,%d,%p,%d,%d,%d,%d,%p,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%s,%d,%d," \
    u"%d,%d,%p,%d,%d)"
// One list of 34 arguments serves both the log and the board call. The four slots are the values
// that differ: the log needs void pointers for %p and a non-null pattern, the board needs the
// typed pointers and the pattern as the caller gave it, null included.
#define KW_OIVB_ANIME_CALL(p, bk, bk2, pat)                                                                     \
    nChannel, nNo, nCount, nWidth, nHeight, nTargetChannel, nTargetPlane, p, x, y, nBackChannel, nBackPlane, bk, \
        nBackX, nBackY, nLoop, nStartDelay, nHold, nStopAtOnce, nEndMode, nStopAtLast, nFieldImages,             \
        nLiveComposition, nCompositionMode, nResizeMode, nSpare, pat, nSourceKind, nFirstNo, nSwitch,            \
        nSwitchIndex, bk2, nBack2X, nBack2Y
#define KW_OIVB_ANIME_ARGS                                                                                      \
    KW_OIVB_ANIME_CALL(static_cast<void*>(pTarget), static_cast<void*>(pBack), static_cast<void*>(pBack2),      \
                       S(pszPattern))
    if (!Logging()) return Board().AnimeSetFile(KW_OIVB_ANIME_CALL(pTarget, pBack, pBack2, pszPattern));
    LogTraceFormat(0, KW_OIVB_ANIME, KW_OIVB_ANIME_ARGS);
    const bool r = m_pBordClass->AnimeSetFile(KW_OIVB_ANIME_CALL(pTarget, pBack, pBack2, pszPattern));
    if (!r) LogTraceFormat(1, KW_OIVB_ANIME u" Error!", KW_OIVB_ANIME_ARGS);
    return r;
#undef KW_OIVB_ANIME_ARGS
#undef KW_OIVB_ANIME_CALL
#undef KW_OIVB_ANIME
}

bool CKwOutputInterfaceVacBase::MovieSetLoop_Audio(int32_t nChannel, int32_t nMovie, const char16_t* pszFile,
                                                   uint32_t nDelay, int32_t nFollow, int32_t nLoopCount,
                                                   int32_t nStopMode, int32_t nLoopIn, int32_t nLoopOut,
                                                   const char16_t* pszSound, uint32_t nSoundDelay, int32_t nOnce)
{
#define KW_OIVB_MOVIE u"  CKwVac::MovieSetLoop_Audio(%d,%d,%s,%d,%d,%d,%d,%d,%d,%s,%d,%d)"
// The two slots let the log show an empty text for a missing file or sound name, while the board
// call receives the null pointer itself.
#define KW_OIVB_MOVIE_CALL(file, sound)                                                                         \
    nChannel, nMovie, file, nDelay, nFollow, nLoopCount, nStopMode, nLoopIn, nLoopOut, sound, nSoundDelay, nOnce
    if (!Logging()) return Board().MovieSetLoop_Audio(KW_OIVB_MOVIE_CALL(pszFile, pszSound));
    LogTraceFormat(0, KW_OIVB_MOVIE, KW_OIVB_MOVIE_CALL(S(pszFile), S(pszSound)));
    const bool r = m_pBordClass->MovieSetLoop_Audio(KW_OIVB_MOVIE_CALL(pszFile, pszSound));
    if (!r) LogTraceFormat(1, KW_OIVB_MOVIE u" Error!", KW_OIVB_MOVIE_CALL(S(pszFile), S(pszSound)));
    return r;
#undef KW_OIVB_MOVIE_CALL
#undef KW_OIVB_MOVIE
}
