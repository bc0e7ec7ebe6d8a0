#pragma once
// The board output through the board front: two pictures per board
// frame as its two fields, read back into a ring of four buffers per bus
// (MAIN, NEXT) and handed to CKwVac::SetImageBuffer by the send thread.
// Its state is process-wide: one board output per process.
//
// The MAIN and NEXT pbuffers are framebuffer objects of the render
// thread's main context; the loop draws into the NEXT one. Memory row 0
// of a board frame is the top; the earlier picture lands on rows 0, 2, 4.

#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/gl/KwPlatformGL.h"

// The eight words of the board's init command.
struct MIO2_INIT_COMMAND {
    int nWidth = 1920, nHeight = 1080;
    int nStandard = 0;                  // 0 1080 lines, 1 720, 2 486
    bool bCvk = false;
    int nFsaa = 0;                      // FSAA code
    int nSamples = 0;
    bool bNicest = false;               // multisample filter hint
    int nStereo = 0;                    // 0..3
    bool bNextWord = false;             // third word "NEXT"
};
// The default when none is given: "1920 1080 MAIN CVK fsaa4 3 4 S3D2".
// Words compare case-insensitively at their exact length; a height not
// in the table keeps nStandard and its size.
MIO2_INIT_COMMAND ParseMioInitCommand(const char* pszCommand, int nStandard);

// Texture a on unit 0 and b on unit 1 over the viewport, texture (0,0)
// at the top-left; lighting and blending off; units unbound after.
void DrawTwoTextures(unsigned a, unsigned b);

namespace XMIO2_Output {

// 0, or -1 (board failures: debug text and a box "x.mio2 video out").
// The main context is current.
int Initialize(const char* pszCommand, int nChannelFlags);
void Delete();
bool IsInitialised();
const MIO2_INIT_COMMAND& Command();
// The process-wide state back to its start (tests).
void ResetForTest();

// The loop's side.
void BindNext();
void SetActive(bool bMain, bool bNext);
bool MainActive();
bool NextActive();
void SetStarted(bool bOn);
bool Started();
bool OwnFront();
// Composition of a bus: NEXT send enabled / CVK allowed from the mode.
void BeginComposition();
// The MAIN fields interlaced, read back and handed to the send thread.
int _SendPixels();
// After bus 1: the NEXT field kept, and every second one sent likewise.
int _SendPixelsNext();
// After bus 0: the MAIN field kept, and every second one sent.
void AfterMain();
int FieldIndex(int nBus);
// The NEXT picture's (0, 0)-(w, h) into the texture; 0: the output size.
void CopyPictureTo(unsigned nTexture, int w = 0, int h = 0);

// Tests: sees each buffer the send thread hands (board channel, bytes
// w x h x 4) before the board does.
using FRAME_OBSERVER = std::function<void(int nChannel, const uint8_t* pData, int nWidth, int nHeight)>;
void SetFrameObserverForTest(FRAME_OBSERVER fn);

} // namespace XMIO2_Output
