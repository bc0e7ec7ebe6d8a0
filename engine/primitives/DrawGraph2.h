#pragma once
// CDrawGraph2: one figure of a caption (line, polyline, rectangle, rounded
// rectangle, ellipse, pie, polygon, Bezier or spline curve, regular or star
// polygon, or a coverage bitmap the caller supplies) with its pen, arrow
// heads and joint markers, body fill, decorations, draw filter,
// anti-aliasing scale and rotation. The base of the character and of the
// text block; every draw object owns one. Not CDrawGraph of the raster
// library, which is a figure of its own.
//
// Setters compare before they store and mark the figure changed only when
// its look changes; Create draws while it is marked, Delete drops the
// caches and marks it. The decorations are the figure's own copies.
//
// Index errors in the decoration list, and getters of fixed points on a
// point array too short for the figure's kind, throw std::invalid_argument
// and change nothing. Archive errors are the archive's. A figure is used by
// one thread at a time.

#include <memory>
#include <span>
#include <vector>

#include "engine/primitives/DblGeometry.h"
#include "engine/primitives/KWDecorate.h"
#include "engine/primitives/KWDrawFilter.h"
#include "engine/primitives/KWFillMap.h"
#include "platform/Archive.h"
#include "platform/WinTypes.h"
#include "raster/Box.h"
#include "raster/KWFrameBuffer.h"
#include "raster/KWGrayBitmap.h"

class CGraphScanCanvas;
class CKWMonoBitmap;

// One head or joint marker in bitmap pixels, as the 1-bit layer draws it
// with a one-pixel pen and a solid brush: an ellipse or a rectangle in the
// box pt[0]-pt[1], or a polygon through the first nCount points.
struct CGraphMark {
    enum { None = 0, Ellipse = 1, Rectangle = 2, Polygon = 3 };
    int nShape = None;
    int nCount = 0;
    POINT pt[4]{};
};

// The two heads of an open figure in bitmap pixels after the head pass;
// an absent head's points mean nothing.
struct CArrowHeads {
    int bBegin = 0;
    int bEnd = 0;
    POINT ptBegin[4]{};
    POINT ptEnd[4]{};
};

class CDrawGraph2 : public CObject {
    DECLARE_SERIAL(CDrawGraph2)
public:
    enum {
        GraphNone = 0, GraphLine = 1, GraphPolyLine = 2, GraphRect = 3, GraphRoundRect = 4, GraphEllipse = 5,
        GraphPie = 6, GraphPolyGon = 7, GraphBezier = 8, GraphSpline = 9, GraphRegPolygon = 10,
        GraphSerPolygon = 11, GraphGrayBmp = 12
    };

    CDrawGraph2();
    CDrawGraph2(const CDrawGraph2& src);
    // Settings, geometry and deep copies of the decorations; none of the
    // caches, boxes or the drawn frame buffer. The copy is marked changed.
    CDrawGraph2& operator=(const CDrawGraph2& src);
    ~CDrawGraph2() override;

    void SetDefault();
    // The decorations are written as their count with 8 empty bytes each,
    // and a loaded figure has none; the kinds archive themselves.
    void Serialize(CArchive& ar) override;

    // Mapped to the supported scales: 9 or more 16, 5 to 8 gives 8, 2 to 4
    // gives 4, below 2 gives 1.
    virtual void SetAntiScale(LONG nScale);
    // Reaches the body fill and every decoration's fill.
    virtual void SetGradDrawMode(LONG nMode);
    virtual CKWGrayBitmap* GetWholeGray() { return m_pWholeGray; }
    // Renders into fb (recreated at the result's size): 1, or 0 for a
    // figure that cannot be drawn.
    virtual int DrawFrame(CKWFrameBuffer* pFb);
    virtual int DrawFrameEria(CKWFrameBuffer* pFb, CBox& disp, CBox& body);
    // Draws into the figure's own frame buffer only while it is marked.
    virtual int Create();
    virtual int Delete();

    // The figure's coverage alone into pOut: 1, or 0 for a kind without a
    // rasteriser (or a scale the rasterisers cannot draw at).
    int CreateGrayBitmap(CKWGrayBitmap* pOut);
    // Adding (saturating) the whole or the body coverage into pDst, seen
    // from a target whose top-left lies at (x, y): 1 when it was placed.
    int DrawWholeGray(CKWGrayBitmap* pDst, int x, int y);
    int DrawBodyGray(CKWGrayBitmap* pDst, int x, int y);
    // Composites the drawn frame buffer into pDst, seen from (x, y). 1.
    int DrawFrameBuffer(CKWFrameBuffer* pDst, int x, int y);
    // Trims the box to the ink of pSrc as CutGrayMargin does, without
    // copying: 1, or 0 for a missing or empty bitmap.
    static int CalcCutGrayMargin(CKWGrayBitmap* pSrc, CBox& box);

    // Geometry. Corners are stored as the minimum corner, then the maximum.
    void SetLine(tagDBLPOINT ptStart, tagDBLPOINT ptEnd);
    void SetPolyLine(const tagDBLPOINT* pPoints, int nCount);
    void SetPolyGon(const tagDBLPOINT* pPoints, int nCount);
    void SetBezierCurve(const tagDBLPOINT* pPoints, int nCount, LONG nOpt);
    void SetSplineCurve(const tagDBLPOINT* pPoints, int nCount, LONG nOpt);
    void SetRect(const tagDBLRECT* pRect);
    void SetEllipse(const tagDBLRECT* pRect);
    void SetRoundRect(const tagDBLRECT* pRect, tagDBLPOINT ptCorner);
    void SetPie(const tagDBLRECT* pRect, double dStart, double dEnd);
    void SetRegPolygon(const tagDBLRECT* pRect, int nCount, double dAngle);
    void SetSerPolygon(const tagDBLRECT* pRect, int nCount, double dAngle, double dRatio, double dOffset);
    // The bitmap stays the caller's and must outlive every drawing.
    void SetGrayBmp(CKWGrayBitmap* pGray, CBox* pBox);

    void SetFillMode(LONG n);
    void SetPenSize(LONG n);
    void SetPenStyle(LONG n);
    // Stored always; 0 (the pattern's own length) leaves the mark alone.
    void SetPenDashSize(LONG n);
    void SetPenSpaceSize(LONG n);
    void SetPenType(LONG n);
    void SetPenJoint(LONG n);
    void SetColorMix(LONG n);
    void SetBodySort(LONG n);
    void SetWholeGrayMode(LONG n);
    void SetArrowBeginType(LONG n);
    void SetArrowBeginSize(LONG n);
    void SetArrowBeginSize2(LONG n);
    void SetArrowBeginSize3(LONG n);
    void SetArrowEndType(LONG n);
    void SetArrowEndSize(LONG n);
    void SetArrowEndSize2(LONG n);
    void SetArrowEndSize3(LONG n);
    void SetArrowJointType(LONG n);
    void SetArrowJointSize(LONG n);
    // Never marks: the caller decides when a turned figure is drawn again.
    void SetRotateAngle(double dAngle);
    void SetBodyFillMap(CKWFillMap fillMap);
    void SetFilter(CKWDrawFilter filter);
    void SetGraphData(CDrawGraph2* pSrc) { *this = *pSrc; }

    LONG GetGraphType() const { return m_nGraphType; }
    LONG GetFillMode() const { return m_nFillMode; }
    LONG GetPenSize() const { return m_nPenSize; }
    LONG GetPenStyle() const { return m_nPenStyle; }
    LONG GetPenDashSize() const { return m_nPenDashSize; }
    LONG GetPenSpaceSize() const { return m_nPenSpaceSize; }
    LONG GetPenType() const { return m_nPenType; }
    LONG GetPenJoint() const { return m_nPenJoint; }
    LONG GetColorMix() const { return m_nColorMix; }
    LONG GetBodySort() const { return m_nBodySort; }
    LONG GetAntiScale() const { return m_nAntiScale; }
    LONG GetGradDrawMode() const { return m_nGradDrawMode; }
    double GetRotateAngle() const { return m_dRotateAngle; }
    LONG GetArrowBeginType() const { return m_nArrowBeginType; }
    LONG GetArrowBeginSize() const { return m_nArrowBeginSize; }
    LONG GetArrowBeginSize2() const { return m_nArrowBeginSize2; }
    LONG GetArrowEndType() const { return m_nArrowEndType; }
    LONG GetArrowEndSize() const { return m_nArrowEndSize; }
    LONG GetArrowEndSize2() const { return m_nArrowEndSize2; }
    LONG GetArrowJointType() const { return m_nArrowJointType; }
    LONG GetArrowJointSize() const { return m_nArrowJointSize; }
    LONG GetWholeGrayMode() const { return m_nWholeGrayMode; }
    double GetRotateCenterX() const { return m_dRotateCenterX; }
    double GetRotateCenterY() const { return m_dRotateCenterY; }
    CKWGrayBitmap* GetGrayBmp() const { return m_pGrayBmp; }
    CBox GetGrayBmpEria() const { return m_GrayBmpEria; }
    CKWFillMap GetBodyFillMap() const { return m_BodyFillMap; }
    CKWFillMap* GetBodyFillMapInst() { return &m_BodyFillMap; }
    CKWDrawFilter GetFilter() const { return m_Filter; }
    CBox& GetBodyEria() { return m_BodyEria; }
    CBox& GetDispEria() { return m_DispEria; }
    CKWGrayBitmap* GetWholeGrayBase() { return m_pWholeGrayBase ? m_pWholeGrayBase : m_pWholeGray; }
    // A coverage-bitmap figure not yet drawn answers with the caller's.
    CKWGrayBitmap* GetBodyGray();
    int IsChanged() const { return m_nChanged; }

    // Geometry getters: for a figure of another kind, the empty answer.
    int GetLine(tagDBLPOINT* pStart, tagDBLPOINT* pEnd);
    tagDBLPOINT* GetLine(int* pCount);
    int GetRect(tagDBLRECT* pRect);
    tagDBLRECT GetRect();
    tagDBLPOINT* GetRect(int* pCount);
    int GetEllipse(tagDBLRECT* pRect);
    tagDBLRECT GetEllipse();
    tagDBLPOINT* GetEllipse(int* pCount);
    int GetPie(tagDBLRECT* pRect);
    tagDBLRECT GetPie();
    tagDBLPOINT* GetPie(int* pCount);
    // The angles are written for any kind.
    int GetPie(tagDBLRECT* pRect, double* pStart, double* pEnd);
    double GetPie_DegStart();
    double GetPie_DegEnd();
    int GetRoundRect(tagDBLRECT* pRect, tagDBLPOINT* pCorner);
    tagDBLRECT GetRoundRect();
    tagDBLPOINT* GetRoundRect(int* pCount);
    tagDBLPOINT GetRoundRect_RSize();
    tagDBLPOINT* GetPolyLine(int* pCount);
    int GetPolyLine_Size();
    tagDBLPOINT GetPolyLine_At(int nIndex);
    tagDBLPOINT* GetPolyGon(int* pCount);
    int GetPolyGon_Size();
    tagDBLPOINT GetPolyGon_At(int nIndex);
    tagDBLPOINT* GetBezierCurve(int* pCount, LONG* pOpt);
    int GetBezierCurve_Size();
    tagDBLPOINT GetBezierCurve_At(int nIndex);
    LONG GetBezierCurve_Opt() const { return m_nCurveOpt; }
    tagDBLPOINT* GetSplineCurve(int* pCount, LONG* pOpt);
    int GetSplineCurve_Size();
    tagDBLPOINT GetSplineCurve_At(int nIndex);
    LONG GetSplineCurve_Opt() const { return m_nGraphType == GraphSpline ? m_nCurveOpt : 0; }
    tagDBLPOINT GetAt(int nIndex) const;
    int GetSize() const { return int(m_aPoints.size()); }

    // The decoration list: each kind is copied in, with the figure's
    // gradient draw mode written into its fill; the index is returned.
    int DecorateAdd(CKWEdge edge);
    int DecorateAdd(CKWShadow shadow);
    int DecorateAdd(CKWBoard board);
    // index may be the count, which appends.
    void DecorateInsertAt(int nIndex, CKWEdge edge);
    void DecorateInsertAt(int nIndex, CKWShadow shadow);
    void DecorateInsertAt(int nIndex, CKWBoard board);
    // The decoration at index must be of the kind given; one of another
    // kind throws like a bad index.
    void DecorateSetAt(int nIndex, CKWEdge edge);
    void DecorateSetAt(int nIndex, CKWShadow shadow);
    void DecorateSetAt(int nIndex, CKWBoard board);
    CKWDecorate* DecorateGetAt(int nIndex);
    void DecorateGetAt(int nIndex, CKWEdge* pEdge);
    void DecorateGetAt(int nIndex, CKWShadow* pShadow);
    void DecorateGetAt(int nIndex, CKWBoard* pBoard);
    int DecorateGetSize() const { return int(m_aDecorate.size()); }
    void DecorateRemoveAt(int nIndex, int nCount);
    void DecorateRemoveAll();

    // Angle helpers: angle 0 points to 12 o'clock, clockwise; the third
    // argument of GetDegAdd is not used.
    static void GetDegAdd(double dAngle, int r, int, POINT* pPt);
    static void GetDegAdd2(double dAngle, int rx, int ry, POINT* pPt);
    // Coverage helpers. A bitmap "holds pixels" when it has data and a
    // size; every helper meeting one that does not returns 0 or does
    // nothing.

    // 1-bit super-samples to coverage: nScale x nScale samples a pixel,
    // the output as wide as the input's padded rows allow and then cut to
    // the input's own width / nScale. 0; -1 for a scale other than 1, 4, 8
    // and 16 (pOut is then empty).
    static int MakeAntiGray(int nScale, CKWMonoBitmap* pIn, CKWGrayBitmap* pOut);
    // The same coverage of a banded canvas's raster, reduced band by band
    // as it is drawn; pOut is empty when a band cannot be made.
    static int MakeAntiGrayBands(int nScale, const CGraphScanCanvas& canvas, CKWGrayBitmap* pOut);
    // The reductions behind it, on raw rows: an input row holds exactly
    // nWidth x scale / 8 bytes, an output row the coverage row length
    // (nWidth rounded up to even); the output's pad byte is left alone.
    static void MonoToGrayX1(const BYTE* pIn, BYTE* pOut, int nWidth, int nHeight);
    static void MonoToGrayX4(const BYTE* pIn, BYTE* pOut, int nWidth, int nHeight);
    static void MonoToGrayX8(const BYTE* pIn, BYTE* pOut, int nWidth, int nHeight);
    static void MonoToGrayX16(const BYTE* pIn, BYTE* pOut, int nWidth, int nHeight);
    // dst becomes a copy of src (emptied when src is). 1.
    static int CopyGrayBitmap(CKWGrayBitmap* pDst, CKWGrayBitmap* pSrc);
    // dst becomes the w x h rectangle of src at (x, y): 1, or 0 when src
    // is empty, x or y is negative, w or h is not positive or the
    // rectangle leaves src.
    static int CopyGrayBitmap(CKWGrayBitmap* pDst, CKWGrayBitmap* pSrc, int x, int y, int w, int h);
    // src placed at (x, y) of dst: nMax 0 adds (saturating), otherwise the
    // larger value stays. Columns and rows of src left of or above dst are
    // skipped. 1; 0 when src reaches past dst's right or bottom edge.
    static int ApendGrayBitmap(CKWGrayBitmap* pDst, CKWGrayBitmap* pSrc, int x, int y, int nMax);
    // Screen combination of src at (x, y), which must lie inside dst: 1 or 0.
    static int ApendGrayBitmap2(CKWGrayBitmap* pDst, CKWGrayBitmap* pSrc, int x, int y);
    // src at (x, y) of dst raises dst where fb's pixel under src has a key
    // and lowers it elsewhere, clamped. fb must be as large as src. 1 or 0.
    static int ApendGrayBitmapMaskFb(CKWGrayBitmap* pDst, CKWGrayBitmap* pSrc, CKWFrameBuffer* pFb, int x, int y);
    static void GrayClearBox(CKWGrayBitmap* pGray, int x, int y, int w, int h);
    // dst at src's size: 255 where src is nonzero (Mask2: where it is 255).
    static void GrayCopyFaceMask(CKWGrayBitmap* pDst, CKWGrayBitmap* pSrc);
    static void GrayCopyFaceMask2(CKWGrayBitmap* pDst, CKWGrayBitmap* pSrc);
    // Up to w x h pixels of src at (x, y) of dst, clipped to both: copied,
    // multiplied in (every dst pixel outside the overlap cleared), or
    // knocked out (dst loses what src covers). 1; 0 when nothing overlaps
    // or a bitmap holds no pixels.
    static int CopyGrayAt(CKWGrayBitmap* pDst, int x, int y, CKWGrayBitmap* pSrc, int w, int h);
    static int MaskGrayAt(CKWGrayBitmap* pDst, int x, int y, CKWGrayBitmap* pSrc, int w, int h);
    static int KnockOutGrayAt(CKWGrayBitmap* pDst, int x, int y, CKWGrayBitmap* pSrc, int w, int h);

    static int IsAnti256Enable() { return m_bAnti256; }
    static void SetAnti256Enable(int n) { m_bAnti256 = n; }

    // 0 lowers a scale of 16 to 8 while figures of this class are drawn.
    static int m_bAnti256;

protected:
    // The drawing steps, shared with the character and the text block.

    // Decorations, whole coverage and filter around a body coverage at its
    // box, then GrayToFbInside; outBox gets fb's caption box. 1.
    int GrayToFb(CKWGrayBitmap* pGray, CBox box, CKWFrameBuffer* pFb, CBox& outBox);
    // fb recreated at wholeBox and painted in stacking order: decorations
    // of Sort 1, the body (BodySort 1: as a hard mask), Sort 0, the body
    // (any other BodySort: its coverage), Sort 2, then the filter. 1.
    int GrayToFbInside(CKWGrayBitmap* pGray, CBox& box, CKWFrameBuffer* pFb, CBox& wholeBox);
    // Builds every decoration's coverage from the body's and the earlier
    // ones', and the whole coverage (kept only with WholeGrayMode). 1.
    int GrayToDecGray(CKWGrayBitmap* pGray, CBox& box, CBox& outBox);
    // Paints the decorations of one stacking phase, the last first so that
    // the first ends on top. fb is recreated at box when asked or when its
    // size differs. 1.
    int DecGrayToDecFb(CKWFrameBuffer* pFb, CBox& box, int nRecreate, int nPhase);
    // Drops the decorations' coverages the whole coverage does not need. 1.
    int DecGrayToDecFbAfter();
    // dst = src trimmed to its ink, the box moved with it: 1, or 0 (nothing
    // changed) when src has no ink. src and dst may be the same.
    static int CutGrayMargin(CKWGrayBitmap* pSrc, CKWGrayBitmap* pDst, CBox& box);

    // Line styling of the rasterisers, all in bitmap pixels at the figure's
    // anti-alias scale s.

    // The pen's dash code: 0 to 4 the platform's own patterns, 7 the user
    // table in nCount entries of pTable (six entries of room).
    int GetPenStyleData(int& nCount, DWORD* pTable) const;
    // The head at the begin (0) or end (1): 1 with its four points when the
    // end has one. An arrow whose toward point is its tip has no direction
    // and gives no head.
    int CalcArrow(int nWhich, POINT ptTip, POINT ptToward, POINT* pHead) const;
    // The shape CalcArrow's points describe for that end.
    CGraphMark CalcArrowMark(int nWhich, const POINT* pHead) const;
    // The head pass over points already mapped into the bitmap. aPoints are
    // the points the body is drawn through; the heads read the first
    // nHeadPoints of them (a Bezier's closing points come after). aAlso are
    // further mapped points that only move along (a spline's own points).
    // The bitmap size and origin grow to hold the heads, every point moves
    // with the origin, and an arrow's end of the body moves to its back.
    void ArrowHeadPass(std::span<POINT> aPoints, int nHeadPoints, std::span<POINT> aAlso, LONG& W, LONG& H,
                       LONG& Ox, LONG& Oy, CArrowHeads& heads) const;
    // 1 when a pen of no width leaves the body undrawn for the heads and
    // markers set.
    int IsBodySuppressed() const;
    // The room joint markers need, reserved before the points are mapped.
    void AddJointRoom(LONG& W, LONG& H, LONG& Ox, LONG& Oy) const;
    // Which of nPoints points get a joint marker: the polyline's and the
    // spline's inner points, the Bezier's inner anchors; none when markers
    // are off.
    std::vector<int> GetJointIndices(int nPoints) const;
    CGraphMark CalcPointMark(POINT pt) const;

    // The rasterisers: the figure white on black in pBmp (re-created) at
    // the scale GetAntiScale gives, and the caption position of its
    // top-left pixel in pPos. A point array too short for the kind throws
    // std::invalid_argument before anything changes. 0; the spline gives
    // -1, touching nothing, when it has fewer than two points.
    int DispBwBmp_Line(CKWMonoBitmap* pBmp, POINT* pPos);
    int DispBwBmp_PolyLine(CKWMonoBitmap* pBmp, POINT* pPos);
    int DispBwBmp_Rect(CKWMonoBitmap* pBmp, POINT* pPos);
    int DispBwBmp_RoundRect(CKWMonoBitmap* pBmp, POINT* pPos);
    int DispBwBmp_Ellipse(CKWMonoBitmap* pBmp, POINT* pPos);
    int DispBwBmp_Pie(CKWMonoBitmap* pBmp, POINT* pPos);
    int DispBwBmp_PolyGon(CKWMonoBitmap* pBmp, POINT* pPos);
    int DispBwBmp_BezierCurve(CKWMonoBitmap* pBmp, POINT* pPos);
    int DispBwBmp_SplineCurve(CKWMonoBitmap* pBmp, POINT* pPos);
    int DispBwBmp_RegPolyGon(CKWMonoBitmap* pBmp, POINT* pPos);
    int DispBwBmp_SerPolyGon(CKWMonoBitmap* pBmp, POINT* pPos);

    // The rasteriser of the figure's kind at the scale GetAntiScale gives:
    // 1 with pMono and the caption position of its top-left pixel, or 0
    // when the kind has none or the scale is not 1, 4, 8 or 16.
    int RasteriseKind(CKWMonoBitmap* pMono, POINT* pPos);
    // Steps shared by DrawFrame and CreateGrayBitmap: rasterise at the
    // scale in force and reduce into pOut. 1, or 0 as RasteriseKind.
    int RasteriseGray(CKWGrayBitmap* pOut, POINT* pPos);
    // A whole-gray pointer into a decoration about to go is dropped.
    void ForgetWholeGrayOf(CKWDecorate* pDecorate);

    void SetChanged() { m_nChanged = 1; }
    // The number of points a kind with fixed points needs.
    void CheckPoints(size_t nNeeded) const;
    void SetCorners(LONG nType, const tagDBLRECT* pRect);
    void CheckDecorateIndex(int nIndex) const;
    template <typename T>
    T* DecorateKindAt(int nIndex);
    int DecorateInsert(int nIndex, std::unique_ptr<CKWDecorate> p);

    LONG m_nGraphType;
    LONG m_nFillMode;
    LONG m_nPenSize;
    LONG m_nPenStyle;
    LONG m_nPenDashSize;
    LONG m_nPenSpaceSize;
    LONG m_nPenType;
    LONG m_nPenJoint;
    LONG m_nColorMix;
    LONG m_nBodySort;
    LONG m_nAntiScale;
    LONG m_nGradDrawMode;
    double m_dRotateAngle;
    LONG m_nArrowBeginType;
    LONG m_nArrowBeginSize;
    LONG m_nArrowBeginSize2;
    LONG m_nArrowBeginSize3;
    LONG m_nArrowEndType;
    LONG m_nArrowEndSize;
    LONG m_nArrowEndSize2;
    LONG m_nArrowEndSize3;
    LONG m_nArrowJointType;
    LONG m_nArrowJointSize;
    std::vector<tagDBLPOINT> m_aPoints;
    double m_dPieStart;
    double m_dPieEnd;
    LONG m_nCurveOpt;
    CKWFillMap m_BodyFillMap;
    std::vector<std::unique_ptr<CKWDecorate>> m_aDecorate;
    CKWDrawFilter m_Filter;
    LONG m_nWholeGrayMode;
    CBox m_BodyEria;
    CBox m_DispEria;
    // Never owning: the figure's own work bitmaps, the body gray, or a
    // decoration's bitmap.
    CKWGrayBitmap* m_pWholeGray;
    CKWGrayBitmap* m_pWholeGrayBase;
    CKWGrayBitmap m_BodyGray;
    CKWGrayBitmap m_WholeCopy;
    CKWGrayBitmap m_UnfilteredCopy;
    CKWFrameBuffer m_Fb;
    double m_dRotateCenterX;
    double m_dRotateCenterY;
    CKWGrayBitmap* m_pGrayBmp;
    CBox m_GrayBmpEria;
    int m_nChanged;
    // Set only while RasteriseGray runs: the kinds that draw nothing but
    // shapes keep them on this banded canvas instead of a whole raster.
    CGraphScanCanvas* m_pBandCanvas = nullptr;
};
