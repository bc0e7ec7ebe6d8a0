// The board output's process-wide state, its start-up and shut-down, the
// field read-back and the send thread.

#include "scene3d/Lumora3DRender/BoardOutput.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <strings.h>
#include <thread>
#include <vector>

#include "platform/Clock.h"
#include "platform/DebugOutput.h"
#include "platform/Event.h"
#include "platform/MessageBox.h"
#include "platform/ThreadPriority.h"
#include "scene3d/Lumora3DCommon/Log.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/GlContext.h"
#include "scene3d/Lumora3DRender/BoardCalls.h"
#include "scene3d/Lumora3DRender/OutputShaders.h"
#include "scene3d/Lumora3DRender/RenderModule.h"
#include "scene3d/Lumora3DRender2/kit/R2FrameBuffer.h"

#include <GL/gl.h>
#include <GL/glext.h>

namespace {

// Turns pairs of rendered pictures into interlaced board frames and passes them to the board from
// a separate thread. Initialize parses the command, obtains the front, starts the sender and
// creates the GL objects and rings; Delete takes them down again. In between, the render loop
// calls BeginComposition, then AfterMain and _SendPixelsNext, which keep the current picture as a
// field and, on every second one, draw both fields together, read them back into a ring buffer and
// wake the sender. Both threads work on one BOARD_STATE through atomics and events, and the sender
// makes no GL calls.
constexpr const char* kDefaultCommand = "1920 1080 MAIN CVK fsaa4 3 4 S3D2";
// Bounds both sides of the handover: how long the render loop waits for the sender, and how long
// the sender sleeps before it looks at bStop again.
constexpr DWORD kHandWait = 666;

bool Is(const std::string& strWord, const char* psz)
{
    return strWord.size() == std::strlen(psz) && strcasecmp(strWord.c_str(), psz) == 0;
}

// One ring buffer: w x h x 4 from an allocation 4096 larger, starting at
// a multiple of 1024, zeroed.
struct ALIGNED_BUFFER {
    std::unique_ptr<uint8_t[]> pRaw;
    // Points into pRaw and owns nothing. Null means the bus was not selected in nChannelFlags, and
    // both the read-back and the sender skip it.
    uint8_t* pData = nullptr;
};

struct BOARD_STATE {
    MIO2_INIT_COMMAND command;
    int nStandard = 0;
    bool bOwnFront = false;
    ALIGNED_BUFFER main[4], next[4];
    // Index of the last completely read buffer of each ring. The render side advances it and the
    // sender reads it.
    std::atomic<int> nMainPos {0}, nNextPos {0};
    // Entries 0 and 1 are the MAIN fields, 2 and 3 the NEXT fields.
    unsigned aFields[4] = {};
    // Which field of the pair the next picture fills; 1 means the first is already held and the
    // next picture completes a frame.
    int nMainField = 0, nNextField = 0;
    unsigned nProgram = 0;
    CR2FrameBuffer* pMain = nullptr;
    CR2FrameBuffer* pNext = nullptr;
    std::atomic<bool> bMainActive {true}, bNextActive {false};
    // Despite its name, bNextSend gates both buses: AfterMain tests it as well as _SendPixelsNext.
    bool bNextSend = false, bCvkAllowed = false;
    std::atomic<bool> bStarted {false};
    bool bInitialised = false;
    std::atomic<bool> bStop {false};
    std::thread sender;
    CKwEvent evReady {FALSE, FALSE}, evHanded {FALSE, FALSE}, evStarted {FALSE, FALSE}, evEnded {FALSE, FALSE};
};
// Held by pointer so that ResetForTest can replace the whole state. Nothing destroys it at process
// exit, so a sender still running then does not reach the std::thread destructor, which would
// terminate.
BOARD_STATE* s_pState = new BOARD_STATE();
BOARD_STATE& S() { return *s_pState; }

std::mutex s_csObserver;
XMIO2_Output::FRAME_OBSERVER s_observer;

std::mutex s_csCalls;
bool s_bCalls = false;
REN_BOARD_CALLS s_calls {};

// Widens the text byte by byte, so it must be plain ASCII.
void BoardFailure(const char* pszText)
{
    OutputDebugStringA(pszText);
    OutputDebugStringA("\n");
    std::u16string strText;
    for (const char* p = pszText; *p; ++p) strText += char16_t(*p);
    KwMessageBox(CString(strText), CString(u"x.mio2 video out"), MB_OK);
}

// One wake-up hands over the newest buffer of each active bus, NEXT before MAIN, and then
// acknowledges through evHanded. A single signal per frame therefore serves both buses.
void SendThread()
{
    BOARD_STATE& s = S();
    s.evStarted.SetEvent();
    while (!s.bStop.load()) {
        if (s.evReady.Wait(kHandWait) != WAIT_OBJECT_0) continue;
        // StopSender wakes the thread through the same event as a frame, so the flag is tested
        // again before any buffer is touched.
        if (s.bStop.load()) break;
        CKwVac* pFront = RenBoardFront().load();
        const int w = s.command.nWidth, h = s.command.nHeight;
        auto hand = [&](int nChannel, uint8_t* pData) {
            {
                // The lock is held during the call, so once SetFrameObserverForTest returns, the
                // previous observer is no longer running. An observer must not call that function
                // itself, or it would deadlock.
                std::lock_guard lock(s_csObserver);
                if (s_observer) s_observer(nChannel, pData, w, h);
            }
            const REN_BOARD_CALLS* pCalls = RenBoardCalls();
            if (pFront && pCalls) pCalls->pfnSetImageBuffer(pFront, nChannel, pData);
        };
        uint8_t* pNext = s.next[s.nNextPos.load()].pData;
        if (pNext && s.bNextActive.load()) hand(1, pNext);
        uint8_t* pMain = s.main[s.nMainPos.load()].pData;
        if (pMain && s.bMainActive.load()) hand(0, pMain);
        s.evHanded.SetEvent();
    }
    s.evEnded.SetEvent();
}

// Does nothing if no thread runs, so it may be called repeatedly. bStop has to be set before the
// event, or the woken thread could miss it and go on to hand out a frame.
void StopSender()
{
    BOARD_STATE& s = S();
    if (!s.sender.joinable()) return;
    s.bStop = true;
    s.evReady.SetEvent();
    s.sender.join();
}

void MakeField(unsigned& n, int w, int h)
{
    glGenTextures(1, &n);
    glBindTexture(GL_TEXTURE_2D, n);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Nearest filtering keeps neighbouring rows from blending, which would mix lines of the
    // picture before interlacing.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    std::vector<uint8_t> zeros(size_t(w) * h * 4, 0);
    // Storage must exist here because CopyPictureTo only replaces texels with glCopyTexSubImage2D.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, zeros.data());
    glBindTexture(GL_TEXTURE_2D, 0);
}

// Returns null on failure. On success the new buffer is left bound, so the one created last is the
// current drawing target; the caller owns it.
CR2FrameBuffer* MakeBuffer(int w, int h, int nSamples)
{
    auto* p = new CR2FrameBuffer();
    if (!p->Create(w, h, nSamples)) {
        delete p;
        return nullptr;
    }
    p->Bind();
    glViewport(0, 0, w, h);
    glClearColor(1.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    return p;
}

void UseProgram(unsigned n)
{
    if (Lm3dGl().glUseProgram) Lm3dGl().glUseProgram(n);
}

// The two field textures of a bus interlaced into the bound picture and
// read back into the bus's next ring buffer.
void InterlaceAndRead(BOARD_STATE& s, int nFirst, ALIGNED_BUFFER* pRing, std::atomic<int>& nPos, bool bActive)
{
    const int w = s.command.nWidth, h = s.command.nHeight;
    glViewport(0, 0, w, h);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    UseProgram(s.nProgram);
    if (s.nProgram) {
        auto& gl = Lm3dGl();
        gl.glUniform1i(gl.glGetUniformLocation(s.nProgram, "interlace"), 1);
        gl.glUniform1i(gl.glGetUniformLocation(s.nProgram, "cvk"), s.command.bCvk && s.bCvkAllowed ? 1 : 0);
        gl.glUniform1i(gl.glGetUniformLocation(s.nProgram, "height"), h);
    }
    DrawTwoTextures(s.aFields[nFirst], s.aFields[nFirst + 1]);
    UseProgram(0);
    glFinish();
    // Writes to the buffer after the published one, so the sender's current picture is not
    // overwritten: position 3 wraps to 0, and the first frame after start goes to buffer 1.
    const int nNext = (nPos.load() + 1) % 4;
    if (pRing[nNext].pData && bActive) {
        if (s.pNext) s.pNext->BindPictureForRead();
        // Rows are w x 4 bytes, already a multiple of 4, so no padding is added and the picture
        // fills exactly w x h x 4 bytes.
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(0, 0, w, h, GL_BGRA, GL_UNSIGNED_BYTE, pRing[nNext].pData);
        if (s.pNext) s.pNext->Bind();
        // Published only after the read-back has finished, so the sender never picks up a
        // half-filled buffer.
        nPos = nNext;
    }
}

void HandToSender(BOARD_STATE& s)
{
    // Clears a late acknowledgement left by a frame whose wait timed out; otherwise the wait below
    // would end at once for the wrong frame.
    s.evHanded.ResetEvent();
    s.evReady.SetEvent();
    // A board that takes no frame in time does not stop the loop.
    s.evHanded.Wait(kHandWait);
}

} // namespace

MIO2_INIT_COMMAND ParseMioInitCommand(const char* pszCommand, int nStandard)
{
    MIO2_INIT_COMMAND c;
    const char* psz = pszCommand && *pszCommand ? pszCommand : kDefaultCommand;
    std::vector<std::string> words;
    std::string strWord;
    for (const char* p = psz;; ++p) {
        if (*p == ' ' || *p == 0) {
            if (!strWord.empty()) words.push_back(strWord);
            strWord.clear();
            if (*p == 0) break;
        } else {
            strWord += *p;
        }
    }
    // Missing words become empty strings, which match nothing and leave the defaults in place. The
    // first word, the width, is not read: "640 720" still gives 1280 x 720.
    words.resize(std::max<size_t>(words.size(), 8));
    const std::string& h = words[1];
    if (Is(h, "243") || Is(h, "486")) nStandard = 2;
    else if (Is(h, "540") || Is(h, "1080")) nStandard = 0;
    else if (Is(h, "720")) nStandard = 1;
    c.nStandard = nStandard;
    static const int kSizes[3][2] = {{1920, 1080}, {1280, 720}, {720, 486}};
    // An unknown standard gets the 1920 x 1080 size, but c.nStandard keeps the value given, and
    // Initialize then skips the board's setup call.
    const int nRow = nStandard >= 0 && nStandard <= 2 ? nStandard : 0;
    c.nWidth = kSizes[nRow][0];
    c.nHeight = kSizes[nRow][1];
    c.bNextWord = Is(words[2], "NEXT");
    c.bCvk = Is(words[3], "CVK");
    static const struct {
        const char* psz;
        int nCode, nSamples;
        bool bNicest;
    } kFsaa[] = {{"fsaa2", 2, 2, false}, {"fsaa2s", 3, 2, true}, {"fsaa2q", 3, 2, true}, {"fsaa4", 4, 4, false},
                 {"fsaa6", 6, 6, false}, {"fsaa8", 8, 8, false},  {"fsaa8s", 9, 8, true},  {"fsaa16", 16, 16, false}};
    for (const auto& f : kFsaa)
        if (Is(words[4], f.psz)) c.nFsaa = f.nCode, c.nSamples = f.nSamples, c.bNicest = f.bNicest;
    for (int n = 0; n < 4; ++n) {
        const std::string strStereo = "S3D" + std::to_string(n);
        if (Is(words[7], strStereo.c_str())) c.nStereo = n;
    }
    // "1920 1080 MAIN CVK fsaa4 3 4 S3D3" gives a width of 3840; S3D0 to S3D2 leave it at 1920.
    if (c.nStereo == 3) c.nWidth *= 2;
    return c;
}

void DrawTwoTextures(unsigned a, unsigned b)
{
    auto& gl = Lm3dGl();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1.0, 1.0, -1.0, 1.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Counts down so that unit 0 is the active one afterwards. Without glActiveTextureARB both
    // binds hit the same unit and texture a, bound last, remains.
    for (int nUnit = 1; nUnit >= 0; --nUnit) {
        if (gl.glActiveTextureARB) gl.glActiveTextureARB(GL_TEXTURE0 + nUnit);
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, nUnit ? b : a);
    }
    glMatrixMode(GL_MODELVIEW);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    auto corner = [&](float s, float t, float x, float y) {
        if (gl.glMultiTexCoord2fARB) {
            gl.glMultiTexCoord2fARB(GL_TEXTURE0, s, t);
            gl.glMultiTexCoord2fARB(GL_TEXTURE1, s, t);
        } else {
            glTexCoord2f(s, t);
        }
        glVertex2f(x, y);
    };
    glBegin(GL_QUADS);
    // Texture row t = 0 goes to the top of the viewport, which turns the picture upside down. GL
    // copies and reads from the bottom row up, so after this flip the read-back starts with the
    // picture's top row, as the board expects.
    corner(0.0f, 0.0f, -1.0f, 1.0f);
    corner(0.0f, 1.0f, -1.0f, -1.0f);
    corner(1.0f, 1.0f, 1.0f, -1.0f);
    corner(1.0f, 0.0f, 1.0f, 1.0f);
    glEnd();
    for (int nUnit = 1; nUnit >= 0; --nUnit) {
        if (gl.glActiveTextureARB) gl.glActiveTextureARB(GL_TEXTURE0 + nUnit);
        glBindTexture(GL_TEXTURE_2D, 0);
        glDisable(GL_TEXTURE_2D);
    }
}

// Copies the table, so the caller's struct need not outlive the call; null withdraws the calls.
void RenSetBoardCalls(const REN_BOARD_CALLS* pCalls)
{
    std::lock_guard lock(s_csCalls);
    s_bCalls = pCalls != nullptr;
    s_calls = pCalls ? *pCalls : REN_BOARD_CALLS {};
}

const REN_BOARD_CALLS* RenBoardCalls()
{
    std::lock_guard lock(s_csCalls);
    return s_bCalls ? &s_calls : nullptr;
}

namespace XMIO2_Output {

void SetFrameObserverForTest(FRAME_OBSERVER fn)
{
    std::lock_guard lock(s_csObserver);
    s_observer = std::move(fn);
}

const MIO2_INIT_COMMAND& Command() { return S().command; }
bool IsInitialised() { return S().bInitialised; }
void SetActive(bool bMain, bool bNext)
{
    S().bMainActive = bMain;
    S().bNextActive = bNext;
}
bool MainActive() { return S().bMainActive.load(); }
bool NextActive() { return S().bNextActive.load(); }
void SetStarted(bool bOn) { S().bStarted = bOn; }
bool Started() { return S().bStarted.load(); }
bool OwnFront() { return S().bOwnFront; }
int FieldIndex(int nBus) { return nBus == 0 ? S().nMainField : nBus == 1 ? S().nNextField : -1; }

void ResetForTest()
{
    // The sender holds a reference to the state and must have ended before it is deleted.
    StopSender();
    delete s_pState;
    s_pState = new BOARD_STATE();
}

void BindNext()
{
    if (S().pNext) S().pNext->Bind();
}

void CopyPictureTo(unsigned nTexture, int w, int h)
{
    BOARD_STATE& s = S();
    if (!nTexture) return;
    if (s.pNext) s.pNext->BindPictureForRead();
    glBindTexture(GL_TEXTURE_2D, nTexture);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, w > 0 ? w : s.command.nWidth, h > 0 ? h : s.command.nHeight);
    glBindTexture(GL_TEXTURE_2D, 0);
    // Makes the NEXT buffer the drawing target again; InterlaceAndRead relies on this when it
    // draws straight after a copy.
    if (s.pNext) s.pNext->Bind();
}

// Call Delete before initialising again: assigning to s.sender while it still holds a running
// thread terminates the process.
int Initialize(const char* pszCommand, int nChannelFlags)
{
    BOARD_STATE& s = S();
    s.command.bNextWord = false;
    s.bStop = false;
    s.bMainActive = true;
    s.bNextActive = false;
    // The previous standard is passed in, so a command with an unrecognised height keeps the mode
    // of the last one.
    s.command = ParseMioInitCommand(pszCommand, s.nStandard);
    s.nStandard = s.command.nStandard;
    if (s.command.bNextWord) {
        // What this mode would put on air is not settled: it sends nothing.
        RenDbgLog().Printf(u"XMIO2_Output: the NEXT mode sends nothing to the board");
        s.bInitialised = true;
        return 0;
    }
    const int w = s.command.nWidth, h = s.command.nHeight;
    const REN_BOARD_CALLS* pCalls = RenBoardCalls();
    if (!RenBoardFront().load()) {
        OutputDebugStringA("[XMIO2_Output.qglStream Initialize]\n");
        CKwVac* pFront = pCalls ? pCalls->pfnCreate() : nullptr;
        if (!pFront) {
            BoardFailure("ERROR Mio new");
            return -1;
        }
        if (!pCalls->pfnInitialize(pFront, 1, 0)) {
            pCalls->pfnDelete(pFront);
            BoardFailure("ERROR Mio Initialize");
            return -1;
        }
        pCalls->pfnSet3DPBufMode(pFront, true);
        const int nStereo = s.command.nStereo;
        // The board takes the stereo mode counted from 0 beside an on/off flag: S3D2 becomes
        // (true, 1), S3D0 becomes (false, 0).
        pCalls->pfnSetStereo3DMode(pFront, nStereo != 0, nStereo != 0 ? nStereo - 1 : 0);
        static const int kSetup[3] = {1, 3, 2};
        if (s.nStandard >= 0 && s.nStandard <= 2) {
            const int n = kSetup[s.nStandard];
            if (!pCalls->pfnSetup(pFront, n, n)) {
                pCalls->pfnDelete(pFront);
                BoardFailure("ERROR Mio Setup");
                return -1;
            }
        }
        RenBoardFront() = pFront;
        s.bOwnFront = true;
    }
    CKwVac* pFront = RenBoardFront().load();
    for (int c = 0; c < 2 && pCalls; ++c) {
        // Bit 0 selects MAIN and bit 1 NEXT, so 3 sets up both.
        if (!(nChannelFlags & (1 << c))) continue;
        pCalls->pfnSetRenderSize(pFront, c, w, h);
        pCalls->pfnSetOpenGlDirectOutput(pFront, c, true);
        pCalls->pfnSetLiveInputChannel(pFront, c, 1);
        pCalls->pfnSetInternalSuperModeKey(pFront, c, false, 0);
    }
    // The thread may start before the rings exist because it touches them only after evReady,
    // which is first signalled for a frame by HandToSender.
    s.sender = KwStartThread("Lm3dMioSend", THREAD_PRIORITY_TIME_CRITICAL, SendThread);
    s.evStarted.Wait(INFINITE);
    s.pMain = MakeBuffer(w, h, s.command.nSamples);
    s.pNext = s.pMain ? MakeBuffer(w, h, s.command.nSamples) : nullptr;
    if (!s.pMain || !s.pNext) {
        // Nothing else would end the thread: the module stays uninitialised.
        StopSender();
        delete s.pMain;
        s.pMain = nullptr;
        return -1;
    }
    for (int b = 0; b < 2; ++b) {
        if (!(nChannelFlags & (1 << b))) continue;
        for (ALIGNED_BUFFER& a : b == 0 ? s.main : s.next) {
            const size_t nBytes = size_t(w) * h * 4;
            a.pRaw.reset(new uint8_t[nBytes + 4096]);
            const uintptr_t n = reinterpret_cast<uintptr_t>(a.pRaw.get());
            // Moves up to the next multiple of 1024: an address with remainder 16 advances by
            // 1008, one with remainder 0 by nothing. The shift is at most 1023, well within the
            // 4096 spare bytes.
            a.pData = a.pRaw.get() + ((1024 - n % 1024) % 1024);
            std::memset(a.pData, 0, nBytes);
        }
    }
    for (unsigned& n : s.aFields) MakeField(n, w, h);
    s.nProgram = _MIO_CompileShader();
    s.bInitialised = true;
    return 0;
}

void Delete()
{
    BOARD_STATE& s = S();
    if (!s.bInitialised) return;
    // The NEXT mode returned from Initialize before creating anything, so there is nothing to
    // release.
    if (!s.command.bNextWord) {
        s.bStarted = false;
        // The sender has to be joined before the rings are freed and the front is deleted, since
        // it uses both.
        StopSender();
        if (s.nProgram && Lm3dGl().glDeleteProgram) Lm3dGl().glDeleteProgram(s.nProgram);
        s.nProgram = 0;
        for (unsigned& n : s.aFields)
            if (n) glDeleteTextures(1, &n), n = 0;
        delete s.pMain;
        delete s.pNext;
        s.pMain = s.pNext = nullptr;
        if (Lm3dGl().glBindFramebufferEXT) Lm3dGl().glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        for (ALIGNED_BUFFER& a : s.main) a = ALIGNED_BUFFER {};
        for (ALIGNED_BUFFER& a : s.next) a = ALIGNED_BUFFER {};
        if (CKwVac* pFront = RenBoardFront().load()) {
            OutputDebugStringA("[XMIO2_Output.qglStream Mio delete]\n");
            const REN_BOARD_CALLS* pCalls = RenBoardCalls();
            if (pCalls) {
                pCalls->pfnStop(pFront, 0);
                pCalls->pfnStop(pFront, 1);
            }
            KwClock().Sleep(66);
            // A front that was registered before Initialize belongs to someone else and is only
            // stopped and unregistered, not deleted.
            if (s.bOwnFront && pCalls) pCalls->pfnDelete(pFront);
            s.bOwnFront = false;
            RenBoardFront() = nullptr;
            KwClock().Sleep(2000);
            OutputDebugStringA("[XMIO2_Output.qglStream Mio delete End]\n");
        }
    }
    s.bInitialised = false;
    KwClock().Sleep(500);
}

// Must run before the first field is kept, because AfterMain and _SendPixelsNext return early
// until bNextSend is set.
void BeginComposition()
{
    BOARD_STATE& s = S();
    s.bNextSend = !s.command.bNextWord;
    if (!s.command.bNextWord) s.bCvkAllowed = true;
}

int _SendPixels()
{
    BOARD_STATE& s = S();
    InterlaceAndRead(s, 0, s.main, s.nMainPos, s.bMainActive.load());
    // With MAIN off nothing was read back, so the sender is not woken from here; _SendPixelsNext
    // takes over that task.
    if (s.bMainActive.load()) HandToSender(s);
    return 1;
}

int _SendPixelsNext()
{
    BOARD_STATE& s = S();
    if (!s.bInitialised || s.command.bNextWord || !s.bStarted.load() || !s.bNextSend) return 1;
    glFlush();
    CopyPictureTo(s.aFields[2 + s.nNextField]);
    if (s.nNextField == 1) {
        InterlaceAndRead(s, 2, s.next, s.nNextPos, s.bNextActive.load());
        // With MAIN active, the MAIN send wakes the sender, which picks up the newest NEXT buffer
        // too. Waking it here as well would hand MAIN's buffer over twice.
        if (!s.bMainActive.load()) HandToSender(s);
    }
    s.nNextField ^= 1;
    return 1;
}

void AfterMain()
{
    BOARD_STATE& s = S();
    if (!s.bInitialised || s.command.bNextWord || !s.bStarted.load() || !s.bNextSend) return;
    // The first picture goes to field 0 and is only kept; the second goes to field 1, triggers the
    // send, and the index returns to 0.
    CopyPictureTo(s.aFields[s.nMainField]);
    if (s.nMainField == 1) _SendPixels();
    s.nMainField ^= 1;
}

} // namespace XMIO2_Output
