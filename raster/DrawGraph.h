#pragma once
// CDrawGraph: one figure (line, polyline, rectangle, rounded rectangle,
// ellipse, pie, polygon, spline) with its pen, fill and decoration. It is
// scan-converted to 1-bit coverage at the anti-alias scale, then decorated
// by CKWBwDraw; it stores itself as a "DGO0" record.
//
// Drawing or reading a kind whose point list is too short for it (possible
// after reading a short record, or with no points given to a list setter)
// throws std::invalid_argument, the invalid-argument exception of the
// figure interface.

#include <vector>

#include "platform/Archive.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"
#include "raster/Box.h"
#include "raster/KWBwDrawInfo.h"

class CFile;
class CKWFrameBuffer;
class CKWGrayBitmap;
class CKWMonoBitmap;
struct CGraphScanFigure;

class CDrawGraph : public CObject {
    DECLARE_SERIAL(CDrawGraph)

public:
    CDrawGraph();
    CDrawGraph(const CDrawGraph& src);
    CDrawGraph& operator=(const CDrawGraph& src);
    ~CDrawGraph() override = default;

    void SetDefault();

    void SetLine(POINT ptStart, POINT ptEnd);
    void SetPolyLine(POINT* pPoints, int nCount);
    void SetRect(const RECT* pRect);
    void SetRoundRect(const RECT* pRect, POINT ptCorner);
    void SetEllipse(const RECT* pRect);
    void SetPie(const RECT* pRect, double dStart, double dEnd);
    void SetPolyGon(POINT* pPoints, int nCount);
    void SetSpline(POINT* pPoints, int nCount);

    int GetLine(POINT* pStart, POINT* pEnd);
    int GetRect(RECT* pRect);
    int GetEllipse(RECT* pRect);
    int GetRoundRect(RECT* pRect, POINT* pCorner);
    int GetPie(RECT* pRect, double* pStart, double* pEnd);
    RECT GetRect();
    RECT GetRoundRect();
    RECT GetEllipse();
    RECT GetPie();
    POINT* GetLine(int* pCount);
    POINT* GetRect(int* pCount);
    POINT* GetRoundRect(int* pCount);
    POINT* GetEllipse(int* pCount);
    POINT* GetPie(int* pCount);
    POINT* GetPolyLine(int* pCount);
    POINT* GetPolyGon(int* pCount);
    POINT* GetSpline(int* pCount);
    int GetPolyLine_Size();
    int GetPolyGon_Size();
    int GetSpline_Size();
    POINT GetPolyLine_At(int nIndex);
    POINT GetPolyGon_At(int nIndex);
    POINT GetSpline_At(int nIndex);
    POINT GetRoundRect_RSize();
    double GetPie_DegStart();
    double GetPie_DegEnd();
    POINT GetAt(int nIndex) const;
    LONG GetGraphType() const { return m_lGraphType; }
    int GetSize() const { return static_cast<int>(m_aPoints.size()); }

    void SetFillMode(LONG l) { m_lFillMode = l; }
    void SetPenSize(LONG l) { m_lPenSize = l; }
    void SetPenType(LONG l) { m_lPenType = l; }
    LONG GetFillMode() const { return m_lFillMode; }
    LONG GetPenSize() const { return m_lPenSize; }
    LONG GetPenType() const { return m_lPenType; }
    void SetAntiScale(LONG s);
    LONG GetAntiScale() const { return m_DrawInfo.lAntiScale; }

    void SetBodyCol(DWORD col) { m_DrawInfo.lBodyMode = 0; m_DrawInfo.dwBodyCol = col; }
    void SetEdgeCol(DWORD col) { m_DrawInfo.lEdgeMode = 0; m_DrawInfo.dwEdgeCol = col; }
    void SetShadCol(DWORD col) { m_DrawInfo.lShadMode = 0; m_DrawInfo.dwShadCol = col; }
    DWORD GetBodyCol() const { return m_DrawInfo.dwBodyCol; }
    DWORD GetEdgeCol() const { return m_DrawInfo.dwEdgeCol; }
    DWORD GetShadCol() const { return m_DrawInfo.dwShadCol; }
    LONG GetBodyMode() const { return m_DrawInfo.lBodyMode; }
    LONG GetEdgeMode() const { return m_DrawInfo.lEdgeMode; }
    LONG GetShadMode() const { return m_DrawInfo.lShadMode; }

    void SetEdgeType(LONG lType, LONG lSize, LONG lSoftPen);
    void SetShadType(LONG lType, LONG lSize, LONG lSoftSize, LONG lSoftPen);
    void GetEdgeType(LONG* pType, LONG* pSize, LONG* pSoftPen) const;
    void GetShadType(LONG* pType, LONG* pSize, LONG* pSoftSize, LONG* pSoftPen) const;
    LONG GetEdgeType_Type() const { return m_DrawInfo.lEdgeType; }
    LONG GetEdgeType_Size() const { return m_DrawInfo.lEdgeSize; }
    LONG GetEdgeType_SoftPen() const { return m_DrawInfo.lEdgeSoftPen; }
    LONG GetShadType_Type() const { return m_DrawInfo.lShadType; }
    LONG GetShadType_Size() const { return m_DrawInfo.lShadSize; }
    LONG GetShadType_SoftSize() const { return m_DrawInfo.lShadSoftSize; }
    LONG GetShadType_SoftPen() const { return m_DrawInfo.lShadSoftPen; }

    void SetBodyGrad(LONG lMode, LONG lPatern, LONG x, LONG y, DWORD dwCol1, DWORD dwCol2);
    void SetEdgeGrad(LONG lMode, LONG lPatern, LONG x, LONG y, DWORD dwCol1, DWORD dwCol2);
    void SetShadGrad(LONG lMode, LONG lPatern, LONG x, LONG y, DWORD dwCol1, DWORD dwCol2);
    void GetBodyGrad(LONG* pMode, LONG* pPatern, LONG* px, LONG* py, DWORD* pCol1, DWORD* pCol2) const;
    void GetEdgeGrad(LONG* pMode, LONG* pPatern, LONG* px, LONG* py, DWORD* pCol1, DWORD* pCol2) const;
    void GetShadGrad(LONG* pMode, LONG* pPatern, LONG* px, LONG* py, DWORD* pCol1, DWORD* pCol2) const;
    LONG GetBodyGrad_Mode() const { return m_DrawInfo.BodyGrad.lMode; }
    LONG GetBodyGrad_Patern() const { return m_DrawInfo.BodyGrad.lPatern; }
    LONG GetBodyGrad_x() const { return m_DrawInfo.BodyGrad.x; }
    LONG GetBodyGrad_y() const { return m_DrawInfo.BodyGrad.y; }
    DWORD GetBodyGrad_Col1() const { return m_DrawInfo.BodyGrad.dwCol1; }
    DWORD GetBodyGrad_Col2() const { return m_DrawInfo.BodyGrad.dwCol2; }
    LONG GetEdgeGrad_Mode() const { return m_DrawInfo.EdgeGrad.lMode; }
    LONG GetEdgeGrad_Patern() const { return m_DrawInfo.EdgeGrad.lPatern; }
    LONG GetEdgeGrad_x() const { return m_DrawInfo.EdgeGrad.x; }
    LONG GetEdgeGrad_y() const { return m_DrawInfo.EdgeGrad.y; }
    DWORD GetEdgeGrad_Col1() const { return m_DrawInfo.EdgeGrad.dwCol1; }
    DWORD GetEdgeGrad_Col2() const { return m_DrawInfo.EdgeGrad.dwCol2; }
    LONG GetShadGrad_Mode() const { return m_DrawInfo.ShadGrad.lMode; }
    LONG GetShadGrad_Patern() const { return m_DrawInfo.ShadGrad.lPatern; }
    LONG GetShadGrad_x() const { return m_DrawInfo.ShadGrad.x; }
    LONG GetShadGrad_y() const { return m_DrawInfo.ShadGrad.y; }
    DWORD GetShadGrad_Col1() const { return m_DrawInfo.ShadGrad.dwCol1; }
    DWORD GetShadGrad_Col2() const { return m_DrawInfo.ShadGrad.dwCol2; }

    void SetBodyText(LONG lMode, const char16_t* pszFile);
    void SetEdgeText(LONG lMode, const char16_t* pszFile);
    void SetShadText(LONG lMode, const char16_t* pszFile);
    CString GetBodyText(LONG* pMode) const;
    CString GetEdgeText(LONG* pMode) const;
    CString GetShadText(LONG* pMode) const;
    CString GetBodyText_File() const { return m_strBodyText; }
    CString GetEdgeText_File() const { return m_strEdgeText; }
    CString GetShadText_File() const { return m_strShadText; }
    LONG GetBodyText_Mode() const { return m_DrawInfo.BodyText.lMode; }
    LONG GetEdgeText_Mode() const { return m_DrawInfo.EdgeText.lMode; }
    LONG GetShadText_Mode() const { return m_DrawInfo.ShadText.lMode; }
    void ResetConnect();

    CBox& GetDispEria() { return m_DispEria; }
    // The record handed to the rasteriser; its position is where the last
    // drawing put the coverage.
    const tagKWBWDRAWINFO& GetDrawInfo() const { return m_DrawInfo; }

    // 0 when a figure was drawn; 1 when nothing was drawn and nothing
    // changed: the kind is not 1 to 8, or the figure's coverage cannot be
    // built (a size no raster can hold, or an anti-scale the rasteriser
    // cannot reduce).
    int DrawFrame(CKWFrameBuffer* pFb);
    int DrawFrameEria(CKWFrameBuffer* pFb, CBox& boxArea, CBox& boxBody, CBox& boxEdge, CBox& boxShad);

    // Each builds the whole coverage of its kind: 0, or -1 when no coverage
    // of the figure's size can be made (the bitmap is then left empty).
    int DispBwBmp_Line(CKWMonoBitmap* pBmp, POINT* pPos);
    int DispBwBmp_PolyLine(CKWMonoBitmap* pBmp, POINT* pPos);
    int DispBwBmp_Rect(CKWMonoBitmap* pBmp, POINT* pPos);
    int DispBwBmp_RoundRect(CKWMonoBitmap* pBmp, POINT* pPos);
    int DispBwBmp_Ellipse(CKWMonoBitmap* pBmp, POINT* pPos);
    int DispBwBmp_Pie(CKWMonoBitmap* pBmp, POINT* pPos);
    int DispBwBmp_PolyGon(CKWMonoBitmap* pBmp, POINT* pPos);
    int DispBwBmp_Spline(CKWMonoBitmap* pBmp, POINT* pPos);
    void GetDegAdd(double dDeg, int nRadius, int nUnused, POINT* pOffset);

    // 1 on success, 0 on failure.
    int Write(CFile* pFile);
    int Read(CFile* pFile);
    // The record goes straight to or from the archive's file.
    void Serialize(CArchive& ar) override;

private:
    void SetPoints(LONG lKind, const POINT* pPoints, int nCount);
    void SetOrderedRect(LONG lKind, const RECT* pRect);
    void NeedPoints(size_t n) const;
    RECT RectOf(LONG lKind);
    POINT* PointsOf(LONG lKind, int* pCount, bool bTwo);
    POINT PointOf(LONG lKind, int nIndex) const;
    bool MapFigure(int nKind, CGraphScanFigure& fig, LONG& nWidth, LONG& nHeight, POINT* pPos);
    int DispBwBmp(int nKind, CKWMonoBitmap* pBmp, POINT* pPos);
    bool BuildGray(CKWGrayBitmap* pGray);

    LONG m_lGraphType = 0;
    LONG m_lFillMode = 0;
    LONG m_lPenSize = 0;
    LONG m_lPenType = 0;
    std::vector<POINT> m_aPoints;
    double m_dPieStart = 0;
    double m_dPieEnd = 0;
    tagKWBWDRAWINFO m_DrawInfo{};
    CString m_strBodyText;
    CString m_strEdgeText;
    CString m_strShadText;
    CBox m_DispEria;
};
