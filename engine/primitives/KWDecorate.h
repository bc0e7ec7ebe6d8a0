#pragma once
// The decorations of a figure, a character or a text block: CKWEdge grows
// an outline, CKWShadow casts a drop, extruded or soft shadow, CKWBoard lays
// a plate behind. Each holds its settings and its own fill; when the figure
// is drawn it turns a source coverage into its own (CreateGrayBitmap), and
// its fill paints that coverage in the stacking phase its Sort selects.
//
// The box handed to CreateGrayBitmap gives the source's caption position;
// its width and height are not read (the figure may hand a complemented
// source whose box is smaller than the bitmap), the bitmap's own size is.
//
// Invalid sizes (negative widening, empty sources, plates of no size) give
// back the source or an empty coverage; nothing is raised. Archive errors
// are the archive's. A decoration is used by one thread at a time.

#include "engine/primitives/KWFillMap.h"
#include "platform/Archive.h"
#include "platform/WinTypes.h"
#include "raster/Box.h"
#include "raster/KWGrayBitmap.h"

class CKWFrameBuffer;

class CKWDecorate : public CObject {
    DECLARE_SERIAL(CKWDecorate)
public:
    enum { TypeNone = 0, TypeEdge = 1, TypeShadow = 2, TypeBoard = 3 };

    CKWDecorate();
    // Copies the kind, Sort, Src and the fill; the boxes start at 0 and
    // nothing is painted until a coverage is built again.
    CKWDecorate(const CKWDecorate& src);
    // Sort, Src and the fill; the kind and the boxes stay.
    CKWDecorate& operator=(const CKWDecorate& src);
    ~CKWDecorate() override = default;

    void Serialize(CArchive& ar) override;

    // The base kind builds nothing: it hands the source back.
    virtual CKWGrayBitmap* CreateGrayBitmap(CKWGrayBitmap* pSource, CBox& box);
    virtual void DeleteGrayBitmap() {}
    virtual CKWGrayBitmap* GetGrayBitmap() { return nullptr; }
    virtual CKWGrayBitmap* GetGrayBitmapWhole() { return nullptr; }
    virtual CKWGrayBitmap* GetGrayBitmapBase() { return nullptr; }
    virtual int IsSame(CKWDecorate* pOther);

    void SetFillMap(CKWFillMap* pFillMap) { m_FillMap = *pFillMap; }
    CKWFillMap GetFillMap() const { return m_FillMap; }
    CKWFillMap* GetFillMapInst() { return &m_FillMap; }
    void SetBox(CBox box) { m_Box = box; }
    CBox& GetBox() { return m_Box; }
    void SetSort(int n) { m_nSort = n; }
    int GetSort() const { return m_nSort; }
    void SetSrc(int n) { m_nSrc = n; }
    int GetSrc() const { return m_nSrc; }
    void SetGrayBmpFlag(int n) { m_nGrayBmpFlag = n; }
    int IsGrayBmp() const { return m_nGrayBmpFlag; }
    int GetDecorateType() const { return m_nDecorateType; }

    // Paints the base coverage at Box, seen from a target whose top-left
    // lies at box; 0 while no coverage has been built.
    int Draw(CKWFrameBuffer* pFb, CBox& box, LONG nMask);

    // After the base is built: grows Box by the fill filter's margins and,
    // when it grew, blurs and roughens a grown copy of the base, which
    // then becomes current.
    void AddFilterArea(CKWGrayBitmap* pBase, CKWGrayBitmap* pFiltered, CKWGrayBitmap** ppCurrent);

protected:
    // The figure's pipeline reads the fill's filter margins in place.
    friend class CDrawGraph2;

    // The kind's field comparison of IsSame, past the common part.
    int IsSameBase(const CKWDecorate* pOther) const;

    int m_nDecorateType;
    CKWFillMap m_FillMap;
    CBox m_Box;
    CBox m_ShapeBox;
    int m_nSort;
    int m_nSrc;
    int m_nGrayBmpFlag;
};

class CKWEdge : public CKWDecorate {
    DECLARE_SERIAL(CKWEdge)
public:
    CKWEdge();
    CKWEdge(const CKWEdge& src);
    CKWEdge& operator=(const CKWEdge& src);
    ~CKWEdge() override = default;

    void Serialize(CArchive& ar) override;

    // The source itself when a widening is negative or both are 0.
    CKWGrayBitmap* CreateGrayBitmap(CKWGrayBitmap* pSource, CBox& box) override;
    void DeleteGrayBitmap() override;
    CKWGrayBitmap* GetGrayBitmap() override { return m_pGray; }
    CKWGrayBitmap* GetGrayBitmapWhole() override { return m_pGray; }
    CKWGrayBitmap* GetGrayBitmapBase() override { return &m_BaseGray; }
    int IsSame(CKWDecorate* pOther) override;

    void SetEdge(int nType, int nCX, int nCY, int nOpt);
    void GetEdge(int* pType, int* pCX, int* pCY, int* pOpt) const;
    void SetType(int n) { m_nType = n; }
    int GetType() const { return m_nType; }
    void SetSizeCX(int n) { m_nSizeCX = n; }
    int GetSizeCX() const { return m_nSizeCX; }
    void SetSizeCY(int n) { m_nSizeCY = n; }
    int GetSizeCY() const { return m_nSizeCY; }
    void SetOpt(int n) { m_nOpt = n; }
    int GetOpt() const { return m_nOpt; }

    // dest becomes the source widened by cx on the left and right and cy
    // above and below (the source's line length, not its width, is
    // widened), the source's pixel (x, y) lying at (x + cx, y + cy). Type 0
    // is the hard edge with element shape opt; any other type the soft edge
    // of method opt. 0 without building anything when a size is negative,
    // both are 0 or the source has no pixels; else the method's result.
    static int MakeEdge(int nType, int nOpt, int nCX, int nCY, CKWGrayBitmap* pSource, CKWGrayBitmap* pDest);
    // Grey-level dilation into an existing dest laid out as MakeEdge lays
    // it: shape 0 the ellipse, 2 the diamond, any other the rectangle.
    // 0, or -1 when the element's tables cannot be allocated.
    static int GrayMakeNomEdge(int nShape, int nCX, int nCY, CKWGrayBitmap* pSource, CKWGrayBitmap* pDest);
    // 255 falling off with the elliptic distance to the nearest covered
    // pixel. 0.
    static int GrayMakeSoftEdge(int nCX, int nCY, CKWGrayBitmap* pSource, CKWGrayBitmap* pDest);
    // n passes of neighbour spreading into a dest that is the source
    // widened by n on every side (made so when it is empty). 0.
    static int GrayMakeSoftEdge2(int n, CKWGrayBitmap* pSource, CKWGrayBitmap* pDest);
    // The disc average. 1 when the source has no ink (it is only copied),
    // else 0.
    static int GrayMakeSoftEdge3(int nCX, int nCY, CKWGrayBitmap* pSource, CKWGrayBitmap* pDest);
    // A hard round edge of half the size, then the disc average of the
    // other half. 0.
    static int GrayMakeSoftEdge4(int nCX, int nCY, CKWGrayBitmap* pSource, CKWGrayBitmap* pDest);
    // Inside pixels below 255 with covered neighbours take the mean of
    // those neighbours; dest is made at the source's size when it differs.
    static void GrayFillter(CKWGrayBitmap* pSource, CKWGrayBitmap* pDest);
    // Counts of empty columns and rows on each side: 1, or 0 when the
    // bitmap has no ink (the counts are then 0).
    static int CalcGrayBitmapMargin(CKWGrayBitmap* pGray, int& nLeft, int& nTop, int& nRight, int& nBottom);
    // dest = the source without the margins: 1, or 0 when nothing is left.
    static int DeflateGrayBitmap(CKWGrayBitmap* pSource, CKWGrayBitmap* pDest, int nLeft, int nTop, int nRight,
                                 int nBottom);

protected:
    int m_nType;
    int m_nSizeCX;
    int m_nSizeCY;
    int m_nOpt;
    CKWGrayBitmap m_BaseGray;
    CKWGrayBitmap m_FilterGray;
    CKWGrayBitmap* m_pGray;
};

class CKWShadow : public CKWDecorate {
    DECLARE_SERIAL(CKWShadow)
public:
    CKWShadow();
    CKWShadow(const CKWShadow& src);
    CKWShadow& operator=(const CKWShadow& src);
    ~CKWShadow() override = default;

    void Serialize(CArchive& ar) override;

    // Returns the shadow united with its source; box becomes their union.
    CKWGrayBitmap* CreateGrayBitmap(CKWGrayBitmap* pSource, CBox& box) override;
    void DeleteGrayBitmap() override;
    CKWGrayBitmap* GetGrayBitmap() override { return m_pGray; }
    CKWGrayBitmap* GetGrayBitmapWhole() override { return &m_WholeGray; }
    CKWGrayBitmap* GetGrayBitmapBase() override { return &m_BaseGray; }
    int IsSame(CKWDecorate* pOther) override;

    void SetShadow(int nType, int nDir, int nSize, int nSoftSize, int nDeducPer);
    void GetShadow(int* pType, int* pDir, int* pSize, int* pSoftSize, int* pDeducPer) const;
    void SetType(int n) { m_nType = n; }
    int GetType() const { return m_nType; }
    void SetDir(int n) { m_nDir = n; }
    int GetDir() const { return m_nDir; }
    void SetSize(int n) { m_nSize = n; }
    int GetSize() const { return m_nSize; }
    void SetSoftSize(int n) { m_nSoftSize = n; }
    int GetSoftSize() const { return m_nSoftSize; }
    void SetDeducPer(int n) { m_nDeducPer = n; }
    int GetDeducPer() const { return m_nDeducPer; }

    // The shadow's own coverage: type 1 extruded, 2 soft, any other a copy
    // of the source. -1 when the source has no pixels; else the method's
    // result (0 for the copy).
    static int MakeShadow(int nType, int nSize, int nSoftSize, int nDir, CKWGrayBitmap* pSource,
                          CKWGrayBitmap* pDest);
    // The source max-combined along the shadow's direction into an existing
    // dest. 0.
    static int Make3DShadow(int nSize, int nDir, CKWGrayBitmap* pSource, CKWGrayBitmap* pDest);
    // dest = the decoration's coverage with the source added over it
    // (saturating), both at their boxes' positions; outBox gets the union.
    // 1.
    static int MakeCompositeGray(CKWGrayBitmap* pDest, CBox& outBox, CKWGrayBitmap* pSource, CBox& sourceBox,
                                 CKWGrayBitmap* pDecorate, CBox& decorateBox);

protected:
    int m_nType;
    int m_nDir;
    int m_nSize;
    int m_nSoftSize;
    int m_nDeducPer;
    CKWGrayBitmap* m_pGray;
    CKWGrayBitmap m_BaseGray;
    CKWGrayBitmap m_WholeGray;
    CKWGrayBitmap m_FilterGray;
};

class CKWBoard : public CKWDecorate {
    DECLARE_SERIAL(CKWBoard)
public:
    CKWBoard();
    CKWBoard(const CKWBoard& src);
    CKWBoard& operator=(const CKWBoard& src);
    ~CKWBoard() override = default;

    void Serialize(CArchive& ar) override;

    // Returns the plate united with its source; box becomes their union.
    CKWGrayBitmap* CreateGrayBitmap(CKWGrayBitmap* pSource, CBox& box) override;
    void DeleteGrayBitmap() override;
    CKWGrayBitmap* GetGrayBitmap() override { return m_pGray; }
    CKWGrayBitmap* GetGrayBitmapWhole() override { return &m_WholeGray; }
    CKWGrayBitmap* GetGrayBitmapBase() override { return &m_BaseGray; }
    // The corner rounding, the offsets and the clip mode take no part.
    int IsSame(CKWDecorate* pOther) override;

    void SetBoard(int nW, int nH, int nRound, int nOffsetX, int nOffsetY, int nClip);
    void GetBoard(int* pW, int* pH, int* pRound, int* pOffsetX, int* pOffsetY, int* pClip) const;
    void SetSizeW(int n) { m_nSizeW = n; }
    int GetSizeW() const { return m_nSizeW; }
    void SetSizeH(int n) { m_nSizeH = n; }
    int GetSizeH() const { return m_nSizeH; }
    void SetRound(int n) { m_nRound = n; }
    int GetRound() const { return m_nRound; }
    void SetOffsetX(int n) { m_nOffsetX = n; }
    int GetOffsetX() const { return m_nOffsetX; }
    void SetOffsetY(int n) { m_nOffsetY = n; }
    int GetOffsetY() const { return m_nOffsetY; }
    void SetClip(int n) { m_nClip = n; }
    int GetClip() const { return m_nClip; }

    // dest = the source widened by w and h, holding the plate: clip 0
    // around the ink, 2 the whole even without ink, any other the whole
    // when there is ink. A round plate is a filled rounded rectangle drawn
    // as a figure. 1 when a plate was laid, else 0.
    static int MakeBoardRound(int nClip, int nW, int nH, int nRound, CKWGrayBitmap* pSource, CKWGrayBitmap* pDest);
    // The square plate around the ink (clip 0) or everywhere. 1, or 0 for
    // a missing bitmap or an empty source.
    static int MakeBoard(int nClip, int nW, int nH, CKWGrayBitmap* pSource, CKWGrayBitmap* pDest);

protected:
    int m_nSizeW;
    int m_nSizeH;
    int m_nRound;
    int m_nOffsetX;
    int m_nOffsetY;
    int m_nClip;
    CKWGrayBitmap* m_pGray;
    CKWGrayBitmap m_BaseGray;
    CKWGrayBitmap m_WholeGray;
    CKWGrayBitmap m_FilterGray;
};
