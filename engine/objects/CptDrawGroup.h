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

#include <vector>

#include "engine/objects/CptDrawObject.h"
#include "platform/Geometry.h"
#include "raster/Box.h"
#include "raster/KWGrayBitmap.h"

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

    int GetActiveObjectCnt() const { return int(m_aActiveObject.size()); }
    CCptDrawObject* GetActiveObject(int i) const;
    int GetActiveObjectNo(int i) const;
    void RemoveAllActiveObject() { m_aActiveObject.clear(); }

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
