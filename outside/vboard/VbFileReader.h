#pragma once
// The virtual card's file readers over FFmpeg (raster's CMovieDecoder):
// the file information, the play lists and the reader objects.
//
// Files are outside input. The decoder refuses pictures and sounds above
// its limits before anything is sized; the information of a file whose
// rate the board has no code for, or that has neither a picture nor a
// sound, is a failure. A reader delivers at its position: its decode-ahead
// thread keeps the frames from the position on (up to the pipeline size,
// at most kVbReaderAhead) packed in 10-bit 4:2:2:4, and a read waits up to
// kVbReaderWait ms for the frame before it answers MV_E_NOT_FOUND and
// tells the card's topologies of the late transfer.

#include <cstdint>

#include "outside/vboard/MvFileReader.h"

class CKwRowSplitter;

constexpr uint32_t kVbReaderAhead = 4;
constexpr uint32_t kVbReaderWait = 2000;

HRESULT VbCreateFlexReader(uint32_t nCard, IMvFlexReaderControl** ppReader);
HRESULT VbCreatePlayListCreator(IMvPlayListCreator** ppCreator);
// The board's rate code of a frame rate; 0 when it has none.
uint32_t VbRateCode(int nNumerator, int nDenominator);
// One row of planar 10-bit 4:2:2 (and key) packed into the engine's
// 4:2:2:4 words: Y bits 0-9, Cb (even pixels) or Cr (odd) bits 10-19, key
// bits 20-29 (1023 without pA). A lone last pixel takes its own pair's Cb.
void VbPackYuv422p10Row(const uint16_t* pY, const uint16_t* pCb, const uint16_t* pCr, const uint16_t* pA,
                        uint32_t* pOut, uint32_t nWidth);
// A whole frame of planes (Y, Cb, Cr, key or null; strides in samples)
// packed into rows of nWidth words, the rows split over two threads.
void VbPackYuv422p10Frame(const uint16_t* const (&planes)[4], const int (&strides)[4], uint32_t* pOut,
                          uint32_t nWidth, uint32_t nHeight, CKwRowSplitter& splitter);
