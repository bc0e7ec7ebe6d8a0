#pragma once
// CCptDrawLogo (item type 81): a logo image placed in a rectangle that
// always keeps the fixed logo aspect (s_OriginalWidth : s_OriginalHeight),
// optionally drawn as a white silhouette or with a solid key, surrounded by
// the record's edge decoration and cut by mask areas inside which the
// image's own pixels stay and no edge is drawn.
//
// The image is read once and kept until the path changes; a failed read is
// not repeated, and the object then shows a cleared rectangle.

#include <cstdint>
#include <vector>

#include "engine/objects/CptDrawRectMedia.h"
#include "platform/CString.h"
#include "raster/ImgFileLT.h"
#include "raster/KWGrayBitmap.h"

// One mask area, stored and copied as a flat record.
struct LOGO_MASK_AREA {
    int32_t nKind;                 // 1 rectangle (points 0 and 2), 2 polygon; others ignored
    int32_t nCount;                // points used by a polygon
    tagDBLPOINT pt[100];
};
static_assert(sizeof(LOGO_MASK_AREA) == 1608);

class CCptDrawLogo : public CCptDrawRectMedia {
public:
    CCptDrawLogo();
    CCptDrawLogo(const CCptDrawLogo&) = delete;
    CCptDrawLogo& operator=(const CCptDrawLogo&) = delete;
    ~CCptDrawLogo() override;

    int GetPointCnt() override { return m_nLock ? 0 : 4; }
    tagDBLPOINT GetPoint(int nHandle) override;
    KwCursor GetPointCursor(int nHandle) override;
    int Create() override;
    int Delete() override;
    int Move(LONG x, LONG y, int bRelative, int bCheckLock) override;
    int MovePoint(int nHandle, tagDBLPOINT pt, int bFromCenter) override;
    int MovePointAdd(int nKey, int nStep) override;
    int Resize(tagDBLRECT before, tagDBLRECT after, int nFlag) override;
    int FitRect(int nAxes, double dLeft, double dTop, double dRight, double dBottom, int bExact) override;
    int OnMouseMovePoint(UINT nFlags, int nHandle, double& x, double& y, int bPixelAspect, int bFromCenter) override;
    tagDBLPOINT GetGridMoveAdd(double dx, double dy, double dGridX, double dGridY) override
    {
        return CCptDrawObject::GetGridMoveAdd(dx, dy, dGridX, dGridY);
    }

    RECT GetLogoRect() const;
    tagDBLRECT GetLogoDblRect() const { return {m_dRectX, m_dRectY, m_dRectX + m_dRectW, m_dRectY + m_dRectH}; }
    static CString MakeSampleLogoPath(int n);
    void FitLogo(int nMode, double x, double y, double w, double h);
    void ChangeLogoEdge(int nSize, const _KWK_BRUSH& brush);
    void CalcLogoEdgeOffset(int& x, int& y);
    int CalKeyPixel() const;

    int GetLogoNo() const { return m_nLogoNo; }
    void SetLogoNo(int n) { m_nLogoNo = n; }
    CString GetLogoID() const { return m_strLogoID; }
    void SetLogoID(const CString& s) { m_strLogoID = s; }
    CString GetLogoPath() const { return m_strLogoPath; }
    void SetLogoPath(const CString& s);
    double GetLogoX() const { return m_dRectX; }
    void SetLogoX(double d) { m_dRectX = d; }
    double GetLogoY() const { return m_dRectY; }
    void SetLogoY(double d) { m_dRectY = d; }
    double GetLogoW() const { return m_dRectW; }
    void SetLogoW(double d) { m_dRectW = d; }
    double GetLogoH() const { return m_dRectH; }
    void SetLogoH(double d) { m_dRectH = d; }
    bool GetIsMono() const { return m_bMono; }
    void SetIsMono(bool b) { m_bMono = b; }
    bool GetIsFullKey() const { return m_bFullKey; }
    void SetIsFullKey(bool b) { m_bFullKey = b; }
    std::vector<LOGO_MASK_AREA>& GetLogoMask() { return m_aMask; }

    static int GetOriginalWidth() { return s_OriginalWidth; }
    static int GetOriginalHeight() { return s_OriginalHeight; }
    static void SetOriginalWidth(int n) { s_OriginalWidth = n > 0 ? n : 1050; }
    static void SetOriginalHeight(int n) { s_OriginalHeight = n > 0 ? n : 220; }
    static void SetIsIncludeEdge(bool b) { s_isIncludeEdge = b; }
    static void SetSampleDir(const CString& s) { s_sampleDir = s; }

protected:
    tagDBLPOINT GetAspectSize() override { return {m_dRectW, m_dRectH}; }

private:
    void IncludeEdge(int& x, int& y, int& w, int& h) const;
    static void TrimAspectRatio(int iw, int ih, int& x, int& y, int& w, int& h);
    void LoadLogoImage();
    void UnloadLogoImage();
    int CreateEmpty(int x, int y, int w, int h);
    int Create_DragGraph(CKWFrameBuffer* pImage, CKWGrayBitmap* pKey, int x, int y, int w, int h);
    void MakeMaskBuffer(CKWFrameBuffer* pMask, int ox, int oy);
    static bool ClipMaskGrayBitmap(CKWGrayBitmap* pKey, CKWFrameBuffer* pMask, CKWGrayBitmap* pOut);
    void RedrawMaskFrameBuffer(CKWFrameBuffer* pImage, CKWFrameBuffer* pMask);
    // Keeps the vertical centre (width changed) or the horizontal one.
    void FollowWidth();
    void FollowHeight();

    int m_nLogoNo = 0;
    CString m_strLogoID;
    CString m_strLogoPath;
    bool m_bMono = true;
    bool m_bFullKey = false;
    std::vector<LOGO_MASK_AREA> m_aMask;
    bool m_bImageLoaded = false;
    CImgFileLT m_Image;
    CKWGrayBitmap m_GrayBitmap;
    // Read by the figure while it draws.
    CKWFrameBuffer m_Scratch;
    CKWGrayBitmap m_ClipGray;

    static int s_OriginalWidth;
    static int s_OriginalHeight;
    static bool s_isIncludeEdge;
    static CString s_sampleDir;
};
