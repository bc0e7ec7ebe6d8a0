#pragma once
// The pixel work of the virtual board's streams: the mixer's laying of its
// inputs over one another and the transform's crop and scale, with the
// second thread both split their rows over.
//
// The mixer's arithmetic: each input's key is scaled by its level
// (rounded), a keyless format (4:2:2) keys fully, an input whose alpha
// flag is clear keys fully, a shaped input is un-premultiplied first, and
// the result is laid over with the frame buffer's compositing rule (the
// system's own kernel). Rows of an interlaced frame come from the field
// of their parity.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/RowSplitter.h"
#include "outside/vboard/MvDefs.h"
#include "outside/vboard/VbConnectors.h"
#include "outside/vboard/VbSurface.h"

// One input of a mix: one or two surfaces (a frame, or the two fields of
// a pair), or a picture. What a surface's writer told of its lines
// (CVbSurface::ClearRows) spares the mix the reading of what holds
// nothing; null is a surface mixed whole.
struct CVbMixInput {
    CVbSurface::CView aView[2] {};
    std::shared_ptr<const CVbClearRows> aClearRows[2];
    int nViews = 0;
    const CVbPicture* pPicture = nullptr;
    double dLevel = 1.0;
    bool bAlpha = true;
    bool bShaped = false;
};

enum class EVbMixBase { Transparent, Black, Picture };

struct CVbMixJob {
    uint32_t nWidth = 0;
    uint32_t nHeight = 0;
    EVbMixBase eBase = EVbMixBase::Transparent;
    CVbMixInput background;        // with EVbMixBase::Picture
    std::vector<CVbMixInput> inputs;
};

// Rows [nBegin, nEnd) of the mix into pOut (nWidth x nHeight, packed).
// pRowSpans, when given, holds per row of pOut the words [first, end)
// outside which the row holds only zeros, and is kept true: only what a
// row mixes to outside zeros is written, and of what it held before only
// what is no longer covered is made 0 again (a mixer's pictures come back
// to it frame after frame, most of their words 0). A picture of zeros
// starts with empty spans.
void VbMixRows(const CVbMixJob& job, uint32_t* pOut, int nBegin, int nEnd,
               IMvSurfaceClearRows::CSpan* pRowSpans = nullptr);
// Whether the job mixes to a picture of zeros: over transparency, no input
// with a surface or a picture (a mixer's layers before their first frame).
bool VbMixIsEmpty(const CVbMixJob& job);

// The rectangle rSource of the source picture scaled bilinearly (sample
// centres mapped onto each other, edges held) into rDestination of the
// destination, rows [nBegin, nEnd) of the destination rectangle; both
// rectangles are clipped to their pictures beforehand by the caller.
void VbScaleRows(const CVbPicture& source, const SMvRectangle& rSource, CVbPicture& destination,
                 const SMvRectangle& rDestination, int nBegin, int nEnd);
// Clips a rectangle to a picture; false when nothing is left.
bool VbClipRectangle(SMvRectangle& r, uint32_t nWidth, uint32_t nHeight);

// A transform's picture: the source rectangle scaled into the destination
// rectangle, transparent black around it (the destination is reused, so
// everything outside the rectangle is cleared).
void VbTransformPicture(const CVbPicture& source, SMvRectangle rSource, CVbPicture& destination,
                        SMvRectangle rDestination, CKwRowSplitter& splitter, bool bSplit);

