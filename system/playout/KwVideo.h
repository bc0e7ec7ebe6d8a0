#pragma once
// The playout engine. Its caption records and the static rules that size
// and normalise a loaded caption are here; so are a stored caption's kind
// from its event record and the multi-line option word.

#include <cstddef>
#include <cstdint>

#include "platform/WinTypes.h"
#include "system/base/VyrRecords.h"
#include "system/playout/KwVideoData.h"

class CKWFrameBuffer;
class CKWMonoBitmap;
class CKwOutputInterface;

class CKwVideo {
public:
    // The kind of a caption by the extension of its event's file name.
    enum ActionType : int32_t {
        actionStill = 0,
        actionScroll = 1,
        actionZoom = 2,
        actionAnime = 3,
        actionMovie = 4,
        action3D = 5,
        actionLayer = 6,
        actionComposite = 8,
    };
    // How a caption of another size is fitted to the output.
    enum ConvertFormat : int32_t {
        formatNonConvert = 0,
        formatSidePanel = 0x1,
        formatSidePanel_L = 0x2,
        formatSidePanel_R = 0x4,
        formatUpDownCut = 0x8,
        formatAnamorphic = 0x10,
        format149SP = 0x20,
        format139SP = 0x40,
        formatLetterBox = 0x100,
        formatLetterBox_T = 0x200,
        formatLetterBox_B = 0x400,
        formatSidecut = 0x800,
        formatSqueeze = 0x1000,
        format149LB = 0x2000,
        format139LB = 0x4000,
        formatDownConvert = 0xFF00,   // a name only; it has no geometry
        formatFit = 0x10000,
    };

    // The caption kind of the event's file: 1 roll, 2 zoom, 3 animation,
    // 4 movie link, 5 3D scene, 6 layered, 8 composite, 0 a still picture.
    // The engine plays recorder material as a still picture, so 7 is never
    // answered.
    static int GetEventPathType(const VYR_EVENT_INFO_W* pInfo);
    // Splits the event's file name (at most 40 characters) into drive,
    // folder, base name and extension, each cut to the size given in
    // characters; a null buffer is not written. All four are empty when one
    // part does not fit its buffer.
    static void SplitEventPath(const VYR_EVENT_INFO_W* pInfo, char16_t* pDrive, size_t nDrive, char16_t* pDir,
                               size_t nDir, char16_t* pFname, size_t nFname, char16_t* pExt, size_t nExt);
    // Splits a multi-line option word: mode (bits 0-3); with mode 0 the
    // other four are 1. Otherwise line (bits 4-7) and layer (bits 8-11) are
    // 1 to 4 for field values 0 to 3, lines (bits 12-15) and layers per line
    // (bits 16-19) 1 to 4 for field values 1 to 4; any other field value
    // gives 0, which the connect refuses.
    static void SplietMultiOption(DWORD dwOption, int& nMode, int& nLine, int& nLayer, int& nMaxLines,
                                  int& nMaxLayers);

    // ---- Conversion of a loaded caption to the output size ----
    // Sizes are in pixels; every scaling forms its product before the
    // division and truncates toward zero.

    // The caption's size by caption format; 0 outside 0 to 5.
    static int GetBaseImageSizeW(int nFormat);
    static int GetBaseImageSizeH(int nFormat);
    // The geometry of fitting a caption of nBaseFormat to the record's
    // output: the target box (x, y, w, h) on the output, the conversion and
    // its smoothing passes. 0, with a line, when a size is unknown or the
    // conversion has no geometry.
    static int GetResizeInfo(const NEXT_LOAD_INFO* pInfo, int nBaseFormat, int& nBaseW, int& nBaseH, int& nOutW,
                             int& nOutH, int& x, int& y, int& nTargetW, int& nTargetH, int& nConvert,
                             int& nSmooth);
    // The canvas a roll is scaled onto, the roll's place on it and its
    // scaled size, from the target box of GetResizeInfo. Returns 1.
    static int CalcResizeRollImage(const VYR_SCROLL_INFO_W* pScroll, int& nCanvasW, int& nCanvasH, int& nOffsetX,
                                   int& nOffsetY, int& nScaledW, int& nScaledH, int nBaseW, int nBaseH, int nOutW,
                                   int nOutH, int x, int y, int nTargetW, int nTargetH);
    // The slot's pictures converted to the output: 0, or 1 on failure.
    static int ThreadNext_ResizeImage(NEXT_LOAD_INFO* pInfo, CKWFrameBuffer* pSrcOA, CKWFrameBuffer* pSrcNext,
                                      CKWFrameBuffer* pDstOA, CKWFrameBuffer* pDstNext);
    static int ThreadNext_Layer_ResizeImage(NEXT_LOAD_INFO* pInfo, DATA_LAYER_INFO* pLayer, CKWFrameBuffer* pSrc,
                                            CKWFrameBuffer* pDst);
    // The source scaled to nScaledW x nScaledH, placed at (x, y) on a
    // cleared canvas (cut at its edges) and smoothed nSmooth times into
    // the target. The source is emptied. 1, or 0 when a picture cannot be
    // made.
    static int ThreadNext_ResizeImg_Tga(CKWFrameBuffer* pSrc, CKWFrameBuffer* pDst, int nSmooth, int x, int y,
                                        int nScaledW, int nScaledH, int nCanvasW, int nCanvasH);
    // The slot's records converted: 0, or 1 when GetResizeInfo fails.
    static int ThreadNext_ResizeDat(NEXT_LOAD_INFO* pInfo);
    static int ThreadNext_Layer_ResizeDat(NEXT_LOAD_INFO* pInfo, DATA_LAYER_INFO* pLayer);
    // A roll keeps its running time: its speed follows its new length.
    static void ThreadNext_ResizeDat_Scroll(VYR_SCROLL_INFO_W* pScroll, int nBaseW, int nBaseH, int nOutW, int nOutH,
                                            int x, int y, int nTargetW, int nTargetH);
    static void ThreadNext_ResizeDat_Slide(VYR_SLIDE_INFO* pSlide, int nCount, int nBaseW, int nBaseH, int nOutW,
                                           int nOutH, int x, int y, int nTargetW, int nTargetH);
    static void ThreadNext_ResizeDat_Anime(VYR_ANIME_INFO_W* pAnime, int nCount, int nBaseW, int nBaseH, int nOutW,
                                           int nOutH, int x, int y, int nTargetW, int nTargetH);

    // ---- Normalisation of a loaded caption and the next info picture ----

    // Makes the slot playable on this connection: kinds and effects it
    // cannot play, timings halved by the caption's timing mode, the loop
    // count, and transparent pixels cleared for key-0 modes 1 and 3.
    static void CheckDataInfo(DATA_INFO* pData, int bMovieUse, int b3DUse, DWORD dwKey0Mode, int nLoopCount,
                              int nStartWaitMode);
    static void CheckDataInfoLayer(DATA_LAYER_INFO* pLayer, int bMovieUse, int b3DUse, DWORD dwKey0Mode,
                                   int nLoopCount, int nStartWaitMode, int nTimingMode);
    // Repeats for the animation items without a repeat count so that all
    // of them end on the same frame.
    static void AnimeCommonMultiple(VYR_ANIME_INFO_W* pAnime, int nCount, int nUnused);
    static void GetTakeInfo(const VYR_EVENT_INFO_W* pEvent, int& bNoTake, int& nTakes, int& bSound);
    // The slot's next info picture: the title in its box and the take
    // information at its anchor, or no picture when neither is drawn.
    static void MakeNextInfoImage(NEXT_LOAD_INFO* pInfo);
    // Set bits in dwSetColor, clear bits in dwClearColor; nothing unless the
    // whole bitmap fits in the target.
    static void MonoBmpCopy(CKWFrameBuffer* pDst, const CKWMonoBitmap* pBitmap, int x, int y, DWORD dwClearColor,
                            DWORD dwSetColor);
    // The sub picture of a slide caption that starts from it: the base
    // picture with every in-slide start rectangle cleared. Returns 1.
    static int MakeSubImage(CKwOutputInterface* pInterface, DATA_INFO* pData);

    // The text of an output format (bits 0-3 of the output option word).
    static const char16_t* GetTextOutputOption_Format(DWORD dwOption);

private:
    // The output size by output format; 0 x 0 outside 1 to 8.
    static void GetOutputImageSize(int nFormat, int& nWidth, int& nHeight);
};
