#pragma once
// CCptDrawSlide (11): a rectangle of a layer's picture that the layer's
// slide moves when it comes in (slide flag 0) or goes out (non-zero). The
// piece is its source rectangle; its slide settings (mode, direction,
// speed, delays, banks, clear colour, destination, size) belong to the
// output side and are stored, copied and handed on, never interpreted
// here. In the editor it shows as a half-transparent red (in) or blue
// (out) frame, hit on its outline.
//
// The destination follows the source corner: an operation that changes
// source X (Y) also moves destination X (Y) when the two were equal
// before. The plain setters are stores and do not follow.

#include <cstddef>

#include "engine/objects/CptDrawRectMedia.h"

// One flag per field, non-zero when SetSlide is to copy it.
struct _KWK_SLIDE_UPDATE {
    int nSlideMode;
    int nDir;
    int nSpeedMode;
    int nStartDelay;
    int nSpeedDelay;
    int nDstBank;
    int nSrcBank;
    int nExternalCtrl;
    int nClearColorR;
    int nClearColorG;
    int nClearColorB;
    int nClearColorK;
    int nDstX;
    int nDstY;
    int nSrcX;
    int nSrcY;
    int nSrcWidth;
    int nSrcHeight;
    int nSize;
};
static_assert(sizeof(_KWK_SLIDE_UPDATE) == 76);
static_assert(offsetof(_KWK_SLIDE_UPDATE, nSpeedDelay) == 16);
static_assert(offsetof(_KWK_SLIDE_UPDATE, nDstX) == 48);
static_assert(offsetof(_KWK_SLIDE_UPDATE, nSize) == 72);

class CCptDrawSlide : public CCptDrawRectMedia {
public:
    CCptDrawSlide() { m_nType = 11; }
    CCptDrawSlide(const CCptDrawSlide& src) = default;
    CCptDrawSlide& operator=(const CCptDrawSlide& src) = default;

    // 97 for an in-slide piece, 98 for an out-slide piece; 0 for none.
    LONG GetType2() override { return m_nSlideFlag ? 98 : 97; }
    static LONG GetType2(CCptDrawSlide* p) { return p ? p->GetType2() : 0; }

    int Create() override;
    int Move(LONG x, LONG y, int bRelative, int bCheckLock) override;
    int MovePoint(int nHandle, tagDBLPOINT pt, int bFromCenter) override;
    int MovePointRest(int nHandle, tagDBLPOINT pt) override;
    int MovePointAdd(int nKey, int nStep) override;
    int Resize(tagDBLRECT before, tagDBLRECT after, int nFlag) override;
    int MovePosition(int nCode, double dLeft, double dTop, double dRight, double dBottom) override;
    int FitRect(int nAxes, double dLeft, double dTop, double dRight, double dBottom, int bExact) override;

    // Flags the slide settings in which pOther differs (the clear colour,
    // destination, source and size are never compared): 1 when none does.
    int CheckSlide(CCptDrawSlide* pOther, _KWK_SLIDE_UPDATE* pUpdate);
    void SetSlide(CCptDrawSlide* pOther, const _KWK_SLIDE_UPDATE* pUpdate);
    // The compared settings, not the slide flag.
    void SetSlide(CCptDrawSlide* pOther);
    // The clear colour, destination, source rectangle and size.
    void SetSlide2(CCptDrawSlide* pOther);
    // The piece's colour when pt lies on its outline, widened by the select
    // area, at the view scale; else 0.
    DWORD PtInGraphScale(POINT pt, double dScale);
    DWORD GetSlideColor() const { return m_nSlideFlag ? 0x800000FF : 0x80FF0000; }

    int GetSlideFlag() const { return m_nSlideFlag; }
    void SetSlideFlag(int n) { m_nSlideFlag = n; }
    int GetSlideMode() const { return m_nSlideMode; }
    void SetSlideMode(int n) { m_nSlideMode = n; }
    int GetDir() const { return m_nDir; }
    void SetDir(int n) { m_nDir = n; }
    int GetSpeedMode() const { return m_nSpeedMode; }
    void SetSpeedMode(int n) { m_nSpeedMode = n; }
    int GetDstBank() const { return m_nDstBank; }
    void SetDstBank(int n) { m_nDstBank = n; }
    int GetSrcBank() const { return m_nSrcBank; }
    void SetSrcBank(int n) { m_nSrcBank = n; }
    int GetExternalCtrl() const { return m_nExternalCtrl; }
    void SetExternalCtrl(int n) { m_nExternalCtrl = n; }
    int GetClearColorR() const { return m_nClearColorR; }
    void SetClearColorR(int n) { m_nClearColorR = n; }
    int GetClearColorG() const { return m_nClearColorG; }
    void SetClearColorG(int n) { m_nClearColorG = n; }
    int GetClearColorB() const { return m_nClearColorB; }
    void SetClearColorB(int n) { m_nClearColorB = n; }
    int GetClearColorK() const { return m_nClearColorK; }
    void SetClearColorK(int n) { m_nClearColorK = n; }
    int GetStartDelay() const { return m_nStartDelay; }
    void SetStartDelay(int n) { m_nStartDelay = n; }
    int GetSpeedDelay() const { return m_nSpeedDelay; }
    void SetSpeedDelay(int n) { m_nSpeedDelay = n; }
    double GetDstX() const { return m_dDstX; }
    void SetDstX(double d) { m_dDstX = d; }
    double GetDstY() const { return m_dDstY; }
    void SetDstY(double d) { m_dDstY = d; }
    double GetSrcHeight() const { return m_dRectH; }
    void SetSrcHeight(double d) { m_dRectH = d; }
    double GetSrcWidth() const { return m_dRectW; }
    void SetSrcWidth(double d) { m_dRectW = d; }
    double GetSrcX() const { return m_dRectX; }
    void SetSrcX(double d) { m_dRectX = d; }
    double GetSrcY() const { return m_dRectY; }
    void SetSrcY(double d) { m_dRectY = d; }
    double GetSize() const { return m_dSize; }
    void SetSize(double d) { m_dSize = d; }

protected:
    tagDBLPOINT GetAspectSize() override { return {m_dRectW, m_dRectH}; }

private:
    // Runs op, then lets the destination follow the source corner.
    template <typename Op>
    int Follow(Op op);

    int m_nSlideFlag = 0;
    int m_nSlideMode = 0;
    int m_nDir = 0;
    int m_nSpeedMode = 0;
    int m_nDstBank = 0;
    int m_nSrcBank = 1;
    int m_nExternalCtrl = 0;
    int m_nClearColorR = 0, m_nClearColorG = 0, m_nClearColorB = 0, m_nClearColorK = 0;
    int m_nStartDelay = 0;
    int m_nSpeedDelay = 30;
    double m_dDstX = 0, m_dDstY = 0;
    double m_dSize = 0;
    // The source rectangle is the shared rectangle of CCptDrawRectMedia.
};
