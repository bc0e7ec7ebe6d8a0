#pragma once
// What a text block's last layer-by-layer composite was made of, kept so
// that the next drawing composes again only where something changed: the
// composite, the two block coverages and, character by character, every
// input the composite reads (boxes, coverage bytes, fills, filter, run
// starts). Nothing here trusts identity: a character counts as unchanged
// only when every input compares equal, so a kept drawing can never show
// a stale character, whatever happened to the block in between.
//
// The rectangles it hands back are the only places where the composite
// can differ from the kept one. That holds while every fill paints each
// pixel from its own coverage alone (solid fills without layer or
// filter, or gradients, which also depend on their run's rectangle),
// every filter stage is a blur (reach known, no random state) and the
// characters of each run share their fills; Capture refuses the rest, and
// the block then composes whole.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/primitives/KWDrawFilter.h"
#include "raster/Box.h"
#include "raster/KWFrameBuffer.h"
#include "raster/KWGrayBitmap.h"

class CDrawChar;

class CTextDrawCache {
public:
    // A coverage's bytes, shared between the inputs of drawings where
    // they did not change.
    struct CGrayBytes {
        LONG nWidth = 0;
        LONG nHeight = 0;
        std::shared_ptr<const std::vector<BYTE>> pByte;
        bool operator==(const CGrayBytes& o) const;
    };
    // A fill that paints each pixel from its own coverage and its place in
    // the filled rectangle: a solid colour or a colour gradient, without
    // layer or filter.
    struct CFillInput {
        int nType = 0;
        DWORD dwColor = 0;
        int nPattern = 0, nMode = 0, nXper = 0, nYper = 0, nDrawMode = 0;
        std::vector<DWORD> aColor;
        std::vector<BYTE> aPos;
        bool operator==(const CFillInput&) const = default;
        bool IsSolid() const { return nType == 0; }
    };
    struct CDecorateInput {
        int nSort = 0;
        CBox box;
        CFillInput fill;
        CGrayBytes gray;
        bool operator==(const CDecorateInput& o) const;
    };
    struct CCharInput {
        UINT nSpecial = 0;
        int nVisible = 0;
        LONG nBodySort = 0;
        bool bRunStart = false;
        CBox disp, body, area;
        CFillInput face;
        // Where a fill is a gradient, the rectangles of the character's
        // runs (face, then each decoration), which place the gradient.
        std::vector<CBox> aRunRect;
        CGrayBytes bodyGray, wholeGray, filterGray;
        std::vector<CDecorateInput> aDecorate;
        CKWDrawFilter filter;
        bool operator==(const CCharInput& o) const;
        // Every pixel the character writes into the composite or the
        // block coverages (whose filtered coverage spans the display box,
        // grown by the filter's reach), and every pixel of its gradients'
        // runs.
        CBox Extent() const;
        // Every pixel it writes into the composite before the filters
        // spread it: the same without the display box.
        CBox PictureExtent() const;
        bool HasGradient() const;
        // Fills and decoration sorts: what the characters of a run share.
        bool SameRunLook(const CCharInput& o) const;
        // Whether this is o moved by (nX, nY), every other input equal;
        // the offset is taken from the first painting character (bSet
        // false) and then held to.
        bool MovedFrom(const CCharInput& o, LONG& nX, LONG& nY, bool& bSet) const;
    };

    // The inputs of c; false when c is drawn in a way the kept composite
    // cannot follow. Coverages equal to those of the kept characters
    // apHint names (either may be null) share their bytes.
    static bool Capture(CDrawChar& c, bool bRunStart, CCharInput& out, const CCharInput* const (&apHint)[2]);
    // Block settings and characters of a drawing.
    struct CInputs {
        std::vector<LONG> aSetting;
        std::vector<CCharInput> aChar;
        // The distinct filters in the order the composite runs them.
        std::vector<CKWDrawFilter> aFilter;
    };

    // The rectangles of newArea (caption coordinates, not yet grown by
    // the filters) to compose again, from the kept drawing to now; outside
    // them the composite over newArea equals the kept one, and where the
    // area grew, nothing. False
    // when the kept drawing cannot serve (nothing kept, other settings or
    // filters, a run regrouped).
    // aPicture, one for each of aOut: the part of it where the composite
    // itself changed before the filters spread it (the coverages may
    // change in all of it).
    // move: where the characters at the changed middle's end only moved
    // (a typed character pushes the rest of its line on), the part of
    // aOut's first rectangle, grown by the filters' reach, whose pixels
    // are the kept composite's at (to - nX, to - nY): nothing else lies
    // within reach of either place, so the filtered pixel moved whole.
    // Empty when none.
    struct CMove {
        CBox to;
        LONG nX = 0, nY = 0;
    };
    bool DirtyRects(const CInputs& now, const CBox& newArea, std::vector<CBox>& aOut,
                    std::vector<CBox>& aPicture, CMove& move) const;
    // How far the filters spread a pixel, to the side and up or down.
    static void Reach(const std::vector<CKWDrawFilter>& aFilter, LONG& nX, LONG& nY);

    bool m_bKept = false;
    // The pixels the last composite composed: the area's when whole.
    int64_t m_nComposed = 0;
    CBox m_Area;
    // What the composite and the block coverages cover: the area and
    // room around it, so an area that grows a little (a typed character)
    // or shrinks stays where it is. Outside the area they hold nothing.
    CBox m_Canvas;
    CInputs m_Inputs;
    // The composite, and a second buffer it moves into when the area
    // leaves the canvas.
    CKWFrameBuffer& Faces() { return m_aFaces[m_nFaces]; }
    CKWFrameBuffer m_aFaces[2];
    int m_nFaces = 0;
    CKWGrayBitmap m_Body;
    CKWGrayBitmap m_Block;
};
