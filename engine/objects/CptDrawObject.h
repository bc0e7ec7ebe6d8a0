#pragma once
// CCptDrawObject: the base of every object a caption layer holds. It adds
// to the attribute record the item type, tags, the frame-buffer rectangle
// on the layer canvas, the embedded figure primitive and frame buffer, and
// the created flag. An object renders once into its own frame buffer
// (Create) and is composited as often as needed (Draw).
//
// The window handle is stored and handed back, never used. Coordinates are
// layer-canvas pixels, y downward; angles are degrees with pi as 3.14159.

#include "engine/objects/DrawInfo.h"
#include "engine/primitives/DblGeometry.h"
#include "engine/primitives/DrawGraph2.h"
#include "platform/CString.h"
#include "platform/MessageTarget.h"
#include "raster/KWFrameBuffer.h"

class CKWGrayBitmap;

// The window system's size cursors; the editor maps them to its own.
enum KwCursor { KwCursorArrow = 0, KwCursorSizeNWSE, KwCursorSizeNESW, KwCursorSizeWE, KwCursorSizeNS, KwCursorSizeAll };

// Mouse key flags and arrow keys as the window system passes them.
constexpr UINT KW_MK_SHIFT = 0x0004;
constexpr UINT KW_MK_CONTROL = 0x0008;
constexpr int KW_VK_LEFT = 0x25;
constexpr int KW_VK_UP = 0x26;
constexpr int KW_VK_RIGHT = 0x27;
constexpr int KW_VK_DOWN = 0x28;

class CCptDrawObject : public CDrawInfo {
public:
    CCptDrawObject();
    CCptDrawObject(const CCptDrawObject& src);
    CCptDrawObject& operator=(const CCptDrawObject& src);
    ~CCptDrawObject() override;

    // Virtual slots continuing the attribute record's, in their fixed order.
    virtual LONG GetType2() { return m_nType; }
    virtual LONG GetFbX() { return m_nX; }
    virtual LONG GetFbY() { return m_nY; }
    virtual LONG GetFbW() { return m_nWidth; }
    virtual LONG GetFbH() { return m_nHeight; }
    virtual CDrawGraph2* GetDrawGraph2() { return &m_DrawGraph2; }
    virtual CKWGrayBitmap* GetWholeGray();
    virtual void Draw(CKWFrameBuffer* pTarget, LONG nOffsetX, LONG nOffsetY);
    virtual int GetPointCnt2(int nPart);
    virtual tagDBLPOINT GetPoint2(int nPart, int nHandle);
    virtual int GetPointCnt() { return 0; }
    virtual tagDBLPOINT GetPoint(int nHandle);
    virtual KwCursor GetPointCursor(int nHandle);
    virtual int Create() { return 0; }
    virtual int Delete();
    virtual int Move(LONG x, LONG y, int bRelative, int bCheckLock);
    virtual int MoveAll(LONG x, LONG y, int bRelative, int bCheckLock);
    virtual int MovePoint(int nHandle, tagDBLPOINT pt, int bFromCenter);
    virtual int MovePointRest(int nHandle, tagDBLPOINT pt);
    virtual int MovePointAdd(int nKey, int nStep);
    virtual int Resize(tagDBLRECT before, tagDBLRECT after, int nFlag);
    virtual int MovePosition(int nCode, double dLeft, double dTop, double dRight, double dBottom);
    virtual int FitRect(int nAxes, double dLeft, double dTop, double dRight, double dBottom, int bExact);
    virtual int OnMouseMovePoint(UINT nFlags, int nHandle, double& x, double& y, int bPixelAspect, int bFromCenter);
    virtual tagDBLPOINT GetGridMoveAdd(double dx, double dy, double dGridX, double dGridY);
    virtual void OnKillActive() {}
    virtual void OnKillActiveAll() {}
    virtual tagDBLRECT GetBodyRect();
    virtual RECT GetBodyFBRect();
    virtual CKWFrameBuffer* GetTextureFrameBuffer() { return m_pFrameBuffer; }
    virtual void ChangeDraftMode(int nFactor) { m_nDraftMode = nFactor; }
    virtual void MoveMouseRotationAngle(double dDegrees) { SetRotationAngle(dDegrees); }
    virtual int FitResize(int nAxes, double dLeft, double dTop, double dRight, double dBottom, int bUseBody,
                          int bUseFrame);
    virtual tagDBLPOINT ConvertRotatePoint(tagDBLPOINT pt, double dAngle, int bAddRotation);
    virtual double CalcRotateAngle(tagDBLPOINT pt);

    void CopyAttribute(CCptDrawObject* pOther) { CDrawInfo::operator=(*pOther); }
    LONG GetType() const { return m_nType; }
    // The type of a possibly absent object: 0 for none.
    static LONG GetType(const CCptDrawObject* p) { return p ? p->m_nType : 0; }
    void SetType(LONG n) { m_nType = n; }
    CString GetTagName() const { return m_strTagName; }
    void SetTagName(const CString& s) { m_strTagName = s; }
    CString GetTagName2() const { return m_strTagName2; }
    void SetTagName2(const CString& s) { m_strTagName2 = s; }
    int IsSameTagName(const CString& s) const;
    LONG GetX() const { return m_nX; }
    LONG GetY() const { return m_nY; }
    LONG GetWidth() const { return m_nWidth; }
    LONG GetHeight() const { return m_nHeight; }
    void SetX(LONG n) { m_nX = n; }
    void SetY(LONG n) { m_nY = n; }
    void SetWidth(LONG n) { m_nWidth = n; }
    void SetHeight(LONG n) { m_nHeight = n; }
    RECT GetRect() const { return {m_nX, m_nY, m_nX + m_nWidth, m_nY + m_nHeight}; }
    int GetDraftMode() const { return m_nDraftMode; }
    LONG GetRelativePos() const { return m_nRelativePos; }
    void SetRelativePos(LONG n) { m_nRelativePos = n; }
    LONG GetRelativeX() const { return m_nRelativeX; }
    LONG GetRelativeY() const { return m_nRelativeY; }
    void SetRelativeX(LONG n) { m_nRelativeX = n; }
    void SetRelativeY(LONG n) { m_nRelativeY = n; }
    HWND GetWnd() const { return m_hWnd; }
    void SetWnd(HWND h) { m_hWnd = h; }
    CKWFrameBuffer* GetFrameBuffer() { return m_pFrameBuffer; }
    int IsCreated() const { return m_nCreated; }
    void SetCreated(int n) { m_nCreated = n; }

    DWORD PtInGraph(POINT pt);
    DWORD CheckSelectObject(POINT pt, double dScale, int bWantPixel);
    RECT CalcWholeGrayRect();
    tagDBLPOINT GetRotatePoint(tagDBLPOINT pt);
    tagDBLPOINT GetRotatePoint();
    int CreateForced();

    static void SetSelectArea(int n) { m_nSelectArea = n; }
    static void SetKeyMovePointDir(int n) { m_nKeyMovePointDir = n; }
    static int MovePointRect(tagDBLRECT& rect, int nHandle, tagDBLPOINT pt, int bFromCenter);
    static int OnMouseMovePointRect(tagDBLRECT rect, tagDBLPOINT size, UINT nFlags, int nHandle, double& x, double& y,
                                    int bPixelAspect, int bFromCenter);
    static tagDBLRECT MovePositionRect(int nCode, tagDBLRECT rect, tagDBLRECT ref);
    // Kinds 0 and 1 repair an invalid axis to 0..1 in both rectangles and
    // log it; 0 only when both axes were invalid.
    static int CheckResize(CCptDrawObject* pObject, tagDBLRECT& before, tagDBLRECT& after, double dUnused1,
                           double dUnused2, int nKind);
    // The point turned by dAngle degrees about the centre.
    static tagDBLPOINT TurnPoint(tagDBLPOINT pt, tagDBLPOINT centre, double dAngle);

protected:
    // An image drawn as a grey-bitmap figure: pCover at box is its shape,
    // the image itself its fill, and this object's base and decorations
    // (reduced by nDraft) go round it. With nDraft above 1 the drawing and
    // the figure's whole coverage are enlarged by nDraft into pOut. Returns
    // the figure's drawing result.
    int DrawDecoratedImage(CDrawGraph2* pFigure, CKWFrameBuffer* pImage, CKWGrayBitmap* pCover, CBox box,
                           int nDraft, CKWFrameBuffer* pOut);

    static int m_nSelectArea;
    static int m_nKeyMovePointDir;

    LONG m_nType = 0;
    CString m_strTagName;
    CString m_strTagName2;
    LONG m_nX = 0, m_nY = 0, m_nWidth = 0, m_nHeight = 0;
    CDrawGraph2 m_DrawGraph2;
    int m_nDraftMode = 0;
    LONG m_nRelativePos = 0;
    LONG m_nRelativeX = 0, m_nRelativeY = 0;
    HWND m_hWnd = nullptr;
    CKWFrameBuffer m_FrameBuffer;
    CKWFrameBuffer* m_pFrameBuffer = &m_FrameBuffer;
    int m_nCreated = 0;
    tagDBLRECT m_RestRect = {0, 0, 0, 0};
};
