#pragma once
// CWaveformMonitor: the signal monitor a preview shows of its picture in a
// window of its own, as a waveform (how often each luma level occurs in
// each column) or a vectorscope (how often each Cb/Cr pair occurs). It
// works on a 256 x 256 copy of the picture with a GL context of its own
// on the window, three programs and three framebuffer objects; the
// vectorscope is counted on the CPU from one read-back. Both render
// libraries' level monitors are this class (LevelMonitor).
//
// Threads: the drawing thread (the preview's, or the render thread of the
// older library) calls everything but SetBackground, which any thread
// calls and which waits until the drawing thread has made the picture.
// Settings are plain words the drawing thread reads at its next frame.

#include <GL/gl.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/Event.h"
#include "platform/gl/KwPlatformGL.h"

class CWaveformMonitor {
public:
    static constexpr int kSize = 256;

    CWaveformMonitor();
    ~CWaveformMonitor();
    CWaveformMonitor(const CWaveformMonitor&) = delete;
    CWaveformMonitor& operator=(const CWaveformMonitor&) = delete;

    // Nothing without a window. Otherwise a context on the window's
    // surface sharing with hShare, made current; textures, framebuffers
    // and programs. The window is also kept as the monitor's own.
    void InitMonitor(HGLRC hShare, HWND hWnd);
    // Frees what InitMonitor made; nothing when it made nothing.
    void ReleaseMonitor();
    // Once per previewed frame, after FeedSource: the YCbCr pass, the
    // waveform or the vectorscope, shown in the window and swapped.
    // Nothing without a context, switched off, or on a frame the draw
    // step leaves out.
    void DrawMonitor();
    // Kind 0 the YCbCr conversion, 1 the waveform count, 3 the waveform
    // display; the program, or 0 when a compile or the link failed.
    static GLuint BuildScopeProgram(int nKind);
    // The texture over the viewport, blended, t = 1 at the top edge.
    static void DrawTextureQuad(GLuint nTexture);

    // The preview's part of a frame, with any context current: counts the
    // frame while initialised and switched on and, on frames the draw
    // step takes, draws the picture texture (top line in row 0) into the
    // source picture. Answers whether the frame was taken.
    bool FeedSource(GLuint nPicture);
    // A background handed over by SetBackground becomes the background
    // texture and the waiting caller is let go.
    void MakeBackground();
    // Stores 32-bit BGRA pixels (top line first) for the drawing thread
    // and waits without limit until it has made them.
    void SetBackground(const uint8_t* pPixels, int nWidth, int nHeight);

    // Whether this counter value is one the draw step takes.
    bool IsStepFrame(uint64_t nFrame) const;

    // The older library's names for the same operations.
    void Initialize(HGLRC hShare, HWND hWnd) { InitMonitor(hShare, hWnd); }
    void Release() { ReleaseMonitor(); }
    void Update() { DrawMonitor(); }

    // Settings.
    std::atomic<int> m_nPattern {0};    // 0 waveform, 1 vectorscope
    std::atomic<int> m_nBright {0};     // lifts every non-zero level; 0 counts as 1 in the vectorscope
    std::atomic<int> m_nDrawStep {0};   // 0 every frame, n every n-th
    std::atomic<int> m_bSwitch {0};
    HWND m_hWnd = nullptr;

    // State.
    std::atomic<uint64_t> m_nFrameCount {0};
    KwGLSurface* m_hDC = nullptr;
    HGLRC m_hRC = nullptr;
    int m_nWidth = kSize, m_nHeight = kSize;
    GLuint m_nSourceTexture = 0, m_nYCbCrTexture = 0, m_nWaveTexture = 0, m_nDisplayTexture = 0;
    GLuint m_nVectorTexture = 0, m_nBGTexture = 0;
    GLuint m_nSourceFBO = 0, m_nWaveFBO = 0, m_nDisplayFBO = 0;
    GLuint m_nSourceDepth = 0, m_nWaveDepth = 0, m_nDisplayDepth = 0;
    GLuint m_nYCbCrProgram = 0, m_nCountProgram = 0, m_nDisplayProgram = 0;

    // The background hand-over.
    std::mutex m_csBG;
    const uint8_t* m_pBGData = nullptr; // guarded by m_csBG
    int m_nBGWidth = 0, m_nBGHeight = 0; // guarded by m_csBG
    CKwEvent m_evBGDone {TRUE, TRUE};

    // The last vectorscope picture (BGRA, row Cr8, column Cb8), kept so
    // that its upload and a test read the same bytes.
    std::vector<uint8_t> m_vector;

private:
    void ShowWindow();
    std::vector<uint8_t> m_readBack;
};

using LevelMonitor = CWaveformMonitor;
