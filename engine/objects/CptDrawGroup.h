#pragma once
// CCptDrawGroup (item type 10): an ordered list of owned draw objects shown
// as one object. The first member is the back-most. A closed group moves,
// resizes and hits as a whole; an open group keeps a selection of members
// that most edits act on instead.
//
// Create renders the members that are not yet rendered, composites them
// into one picture, builds the group's coverage from the members' greys and
// draws that coverage as a grey-bitmap figure with the group's own fill (or
// the composite) and decorations. A clipping mask lets the last member clip
// the others; hollow-out lets members with copy mode 2 cut the coverage;
// hiding leaves out members that are not visible.
//
// Handle moves and resizes of a closed group only edit its point
// rectangle; the members follow once, at the next Create.

#include <cstdint>
#include <vector>

#include "engine/layers/ClickMode.h"
#include "engine/objects/CptDrawObject.h"
#include "platform/Geometry.h"
#include "raster/Box.h"
#include "raster/KWGrayBitmap.h"

class CCptDrawText;
class CLayerCtrl;
struct _KWK_UPDATE_TEXT_PROPERTY;

class CCptDrawGroup : public CCptDrawObject {
public:
    CCptDrawGroup();
    explicit CCptDrawGroup(CDrawInfo* pInfo);
    CCptDrawGroup(const CCptDrawGroup&) = delete;
    CCptDrawGroup& operator=(const CCptDrawGroup&) = delete;
    ~CCptDrawGroup() override;

    void SetRotationAngle(double dAngle) override;
    CKWGrayBitmap* GetWholeGray() override;
    void Draw(CKWFrameBuffer* pTarget, LONG nOffsetX, LONG nOffsetY) override;
    int GetPointCnt() override;
    tagDBLPOINT GetPoint(int nHandle) override;
    KwCursor GetPointCursor(int nHandle) override;
    int Create() override;
    int Delete() override;
    int Move(LONG x, LONG y, int bRelative, int bCheckLock) override;
    int MoveAll(LONG x, LONG y, int bRelative, int bCheckLock) override;
    int MovePoint(int nHandle, tagDBLPOINT pt, int bFromCenter) override;
    int MovePointAdd(int nKey, int nStep) override;
    int Resize(tagDBLRECT before, tagDBLRECT after, int nFlag) override;
    int MovePosition(int nCode, double dLeft, double dTop, double dRight, double dBottom) override;
    int FitRect(int nAxes, double dLeft, double dTop, double dRight, double dBottom, int bExact) override;
    int OnMouseMovePoint(UINT nFlags, int nHandle, double& x, double& y, int bPixelAspect, int bFromCenter) override;
    tagDBLPOINT GetGridMoveAdd(double dx, double dy, double dGridX, double dGridY) override;
    tagDBLRECT GetBodyRect() override;
    RECT GetBodyFBRect() override;
    int FitResize(int nAxes, double dLeft, double dTop, double dRight, double dBottom, int bUseBody,
                  int bUseFrame) override;

    // The steps of Create.
    int Create_Resize();
    int Create_AllCreate(int bForce);
    int Create_ResetRelative();
    int Create_CalcRelative(int nIndex);
    int Create_MoveRelative();
    int Create_GetObjectCnt();
    int Create_Empty();
    int Create_Align();
    CRect Create_CalcBodyRect();
    int Create_Single();
    int Create_FrameBuffer(CKWFrameBuffer* pTarget);
    int Create_GrayBitmap();

    int IsOpen() const { return m_bOpen; }
    void SetOpen(int n);
    int GetFillOn() const { return m_nFillOn; }
    void SetFillOn(int n) { m_nFillOn = n; }
    int GetTextGroup() const { return m_nTextGroup; }
    void SetTextGroup(int n) { m_nTextGroup = n; }
    int GetHollowOut() const { return m_nHollowOut; }
    void SetHollowOut(int n) { m_nHollowOut = n; }
    int GetClippingMask() const { return m_nClippingMask; }
    void SetClippingMask(int n) { m_nClippingMask = n; }
    int GetApplyHideObject() const { return m_nApplyHideObject; }
    void SetApplyHideObject(int n) { m_nApplyHideObject = n; }
    int GetAlignType() const { return m_nAlignType; }
    void SetAlignType(int n) { m_nAlignType = n; }
    void ChangeAlignType(int n);
    int GetAlignX() const { return m_nAlignX; }
    void SetAlignX(int n) { m_nAlignX = n; }
    int GetAlignY() const { return m_nAlignY; }
    void SetAlignY(int n) { m_nAlignY = n; }
    int GetCutoutTarget() const { return m_nCutoutTarget; }
    void SetCutoutTarget(int n) { m_nCutoutTarget = n; }
    CBox GetBodyBox() const { return m_BodyBox; }
    RECT GetPointRect() const { return m_PointRect; }
    CDblPoint GetNextBase() const { return m_NextBase; }

    std::vector<CCptDrawObject*>& GetGroupArray() { return m_aObjects; }
    int GetObjectCnt() const { return int(m_aObjects.size()); }
    CCptDrawObject* GetObjectW(int i) const;
    // The group takes ownership.
    int AddGroup(CCptDrawObject* pObject);
    void InsertGroup(int nIndex, CCptDrawObject* pObject);

    // ---- member selection ----------------------------------------------------
    // The selection holds member indices in the order they were selected.
    // A selected member that is itself an open group with a selection is
    // "active inside": it takes every operation below in turn.
    int IsSelect() const;
    int64_t GetActiveObjectCnt() const { return int64_t(m_aActiveObject.size()); }
    CCptDrawObject* GetActiveObject(int64_t i) const;
    // Entry i must be within the list (-1 as unsigned when it is not).
    UINT GetActiveObjectNo(int64_t i) const;
    void RemoveAllActiveObject();
    void RemoveAllActiveObjectAll();
    void OnKillActive() override { RemoveAllActiveObject(); }
    void OnKillActiveAll() override { RemoveAllActiveObjectAll(); }
    int SelectObject(int nIndex, int bAdd);
    // nAddMode 0 replaces, 1 adds or toggles, 2 also multi-selects inside
    // text members; 1 when the selection is not empty afterwards.
    int SelectObject(POINT pt, int nAddMode, tagCLICK_MODE mode, double dScale);
    // nRectMode 1 intersecting, 0 wholly inside; 1 when a member was hit.
    int SelectObject(RECT rect, int bAdd, int nRectMode, int bVisibleOnly);
    int SelectObject(CCptDrawObject* pObject, int bPassOn);
    int SelectObject(const CString& strName, int bAdd);
    int UnSelectObject(CCptDrawObject* pObject);
    int IsActiveObject(CCptDrawObject* pObject) const;
    using CCptDrawObject::CheckSelectObject;
    int CheckSelectObject(POINT pt, tagCLICK_MODE mode, double dScale);
    int PtCheckActive(POINT pt, tagCLICK_MODE mode, double dScale);
    int EditSelectAll();
    int EditSelectNext();
    int EditSelectBack();
    void SortActiveObject();
    RECT GetSelectRect();

    // ---- operations on the selected members ------------------------------------
    int VisibleActiveObject(int bVisible, int bWithLock);
    int LockActiveObject(LONG nLock);
    int MUpActiveObject();
    int UpActiveObject();
    int DownActiveObject();
    int MDownActiveObject();
    int DeleteActiveObject();
    // bRefuseSingle non-zero refuses to group a single member.
    int GroupActiveObject(CLayerCtrl* pCtrl, int bRefuseSingle);
    int UnGroupActiveObject();
    // Takes the selected members out of the group into aOut, highest index
    // first; they belong to the caller from then on. strPath (four-digit
    // member indices) is adjusted so that it keeps naming the same target.
    void CatchDropActiveObject(CString& strPath, std::vector<CCptDrawObject*>& aOut);
    int RenewActiveObject(int bCreate);
    int RefreshActiveObject();
    int SetActiveObjectProperty(CDrawInfo* pSrc, _KWK_UPDATE_PROPERTY* pUpdate);
    int SetActiveObjectStyle(CDrawInfo* pSrc, _KWK_UPDATE_STYLE* pUpdate);
    int SetActiveObject3D(CDrawInfo* pSrc, _KWK_UPDATE_3D* pUpdate);
    int SetActiveFigureProperty(CDrawInfo* pSrc, _KWK_UPDATE_FIGURE_PROPERTY* pUpdate);
    int SetActiveObjectPalette(CCptDrawObject* pSrc, int bText, int bPicture, int bOther, int bSelf, int nTextMode,
                               int bCaret1, int bCaret2, int bCaret3, int bCaret4, int bProperty, int bFace,
                               int bDecorate);
    int ConvertHsbActiveObject(int nHue, int nSaturation, int nBrightness, int nKey);
    // A value in -100..100 moved by c towards -100 (c < 0) or 100 (c > 0)
    // in proportion to the room left.
    static int ShiftProportional(int v, int c);

    // ---- text commands passed on to the selected texts ----------------------------
    int OnChar(UINT nChar, UINT nFlags);
    int OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    int AddText(const char16_t* psz);
    int ArrowMove(int nKind, int nDir, LONG nAmount);
    // nType 0 lines, 1 selection, 2 same attributes, 3 characters.
    int SplitText(int nType, int bIntoGroup, CLayerCtrl* pCtrl);
    int CombineText();
    int SwapWHPer();
    int ActiveTextVisible(int bSelectOnly, int bVisible);
    // nKind 0 size, 1 spacing, 2 line space.
    int AddTextProperty(int nKind, LONG nAmount);
    int SetFontName(const char16_t* pszName, int bProportional);
    int SetFontSize(double dSize);
    int SetFontSizeAdd(double dStep);
    int SetFontWidthPer(double dPercent);
    int SetFontHeightPer(double dPercent);
    int SetFontBold(int bBold);
    int SetFontItalic(int bItalic);
    int SetTextDir(LONG nDir, LONG nHJustified);
    int SetTextDir2(LONG nHJustifiedHorz, LONG nHJustifiedVert);
    int SetTextJustified(LONG nJustified);
    int SetActiveTextProperty(CCptDrawText* pSrc, _KWK_UPDATE_TEXT_PROPERTY* pUpdate);
    int ReplaceTextW(const char16_t* pszSearch, const char16_t* pszReplace, int nStart, int* pCounter);
    CString GetItemFirstString();
    CString GetItemSelectString();
    int TextSubPixel();
    // The base position that keeps a text in place when its justification
    // changes from nOld to nNew, from its widest line's ends (a, b) and
    // (c, d); false when the pair needs no re-anchoring.
    static bool ReanchorBase(LONG nOld, LONG nNew, LONG a, LONG b, LONG c, LONG d, double& x, double& y);

    static void SetInitOpen(int n) { m_bInitOpen = n; }
    static int GetInitOpen() { return m_bInitOpen; }

protected:
    // Pixel operations; positions and sizes are clipped to the target.
    static void ClearKeyBox(CKWFrameBuffer* pFb, UINT x, UINT y, UINT w, UINT h);
    static void MixKeyBox(CKWFrameBuffer* pFb, UINT x, UINT y, CKWFrameBuffer* pMask);
    static void CopyKeyBox(CKWGrayBitmap* pGray, UINT x, UINT y, CKWFrameBuffer* pFb);
    static void ClearGrayBox(CKWGrayBitmap* pGray, UINT x, UINT y, UINT w, UINT h);
    static void MixGrayBox(CKWGrayBitmap* pGray, UINT x, UINT y, CKWGrayBitmap* pMask);

    // Member indices of the selection (maintained by the selection code).
    std::vector<UINT> m_aActiveObject;

private:
    // Point hits: the last member index a click may reach (-2 when the
    // group's own key test fails), and whether member i is hit.
    int LastCandidate(const tagCLICK_MODE& mode, POINT pt, double dScale);
    int HitCandidate(POINT pt, const tagCLICK_MODE& mode, double dScale, int i);
    int EditSelectStep(bool bNext);
    // Reordering or taking out members ends the held relative placement.
    void ReleaseTextGroup();
    int StepActiveObject(bool bUp);
    int JumpActiveObject(bool bToBack);
    void PaletteText(CCptDrawText* t, CCptDrawObject* pSrc, CDrawInfo* pLook, int nTextMode, int bCaret1,
                     int bCaret2, int bCaret3, int bCaret4, int bProperty, int bFace, int bDecorate);
    // The member of the only selection entry; null unless there is exactly one.
    CCptDrawObject* SingleActiveObject() const;
    // Texts get fnText and are rendered; groups get fnGroup and are rendered
    // when it answers 1. 1 when any member was rendered.
    template <typename TextFn, typename GroupFn>
    int ForSelectedTexts(TextFn fnText, GroupFn fnGroup, bool bSkipHardLocked = false);

    bool HasActive() const { return m_bOpen && !m_aActiveObject.empty(); }
    // The selected members of an open group with a selection, else all.
    std::vector<CCptDrawObject*> ActiveOrAll() const;
    // Whether member i takes part in the rendering (counted, bounded).
    bool TakesPart(int i) const;
    // Whether member i is left out of the composite and the coverage.
    bool IsLeftOut(int i) const;
    // The last member when it clips the others.
    CCptDrawObject* ClipMember(int nCount) const;
    // The member's relation is taken again in text-group mode 2.
    void Retake(CCptDrawObject* p);
    int IndexOf(const CCptDrawObject* p) const;
    void MoveWhole(LONG x, LONG y, int bRelative, bool bAll);
    static POINT AnchorOf(int nType, const RECT& r);

    int m_bOpen;
    int m_nFillOn = 0;
    int m_nTextGroup = 0;
    int m_nHollowOut = 1;
    int m_nClippingMask = 0;
    CBox m_BodyBox;
    int m_nApplyHideObject = 1;
    int m_nAlignType = 0;
    int m_nAlignX = 0, m_nAlignY = 0;
    int m_nCutoutTarget = 0;
    int m_nResizeMode = 0;
    std::vector<CCptDrawObject*> m_aObjects;
    CKWGrayBitmap m_GrayBitmap;
    CKWGrayBitmap* m_pWholeGray = nullptr;
    int m_bResize = 0;
    RECT m_PointRect = {0, 0, 0, 0};
    RECT m_PrevPointRect = {0, 0, 0, 0};
    CDblPoint m_NextBase = {0, 0};
    // Kept while the figure that reads them exists.
    CKWFrameBuffer m_Composite;
    CKWFrameBuffer m_DraftComposite;
    CKWGrayBitmap m_DraftGray;

    static int m_bInitOpen;
};
