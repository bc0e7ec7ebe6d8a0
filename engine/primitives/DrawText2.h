#pragma once
// CDrawText2: a block of caption text. It owns its characters in text
// order, the ruby runs laid over them, and a caret character that holds
// what the next typed character looks like and where the caret stands.
// Editing counts UTF-16 code units: a combining mark, a low surrogate or a
// variation selector joins the character before the caret.
//
// Every character knows where it starts, where its line and its block of
// lines start and where the next one starts; the block keeps that chain
// up to date after each edit from the caret on, and entirely after a
// setting changes.
//
// Only the figure part is archived; the owner persists the rest.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/primitives/DrawChar.h"
#include "engine/primitives/DrawRuby.h"
#include "engine/primitives/DrawTextCache.h"

class CCptDrawText;

class CDrawText2 : public CDrawGraph2 {
    DECLARE_SERIAL(CDrawText2)
public:
    CDrawText2();
    CDrawText2(const CDrawText2& src);
    // Settings, caret and selection, then copies of every character and run.
    CDrawText2& operator=(const CDrawText2& src);
    ~CDrawText2() override;

    void SetDefault();
    // Settings, caret and selection only; the text is left empty.
    void SetDrawTextInfo(const CDrawText2& src);

    void SetAntiScale(LONG nScale) override;
    void SetGradDrawMode(LONG nMode) override;
    int Delete() override;

    // Lays the block out, draws every character and its ruby, decorates
    // and fills the block as a whole when asked, and records the display,
    // body and edit areas. 1.
    int DrawFrame(CKWFrameBuffer* pFb) override;
    // DrawFrame trimmed to the painted pixels; disp and body receive the
    // areas. DrawFrame's result.
    int DrawFrameEria(CKWFrameBuffer* pFb, CBox& disp, CBox& body) override;
    // The pixels the last layer-by-layer composite composed, the whole
    // area's or only the windows around what changed; 0 when none is kept.
    int64_t GetComposedPixels() const { return m_pDrawCache ? m_pDrawCache->m_nComposed : 0; }
    // The longest line along the block: its extents in pixels and its
    // character count (a row of a direction-switched group counts 1).
    void FittingDataEria(int& nWidth, int& nHeight, int& nCount);

    void SetTextDrawMode(int n);
    void SetLastSpaceMode(int n);
    void SetAspectMode(int n);
    void SetJustified(int n) { m_nJustified = n; }
    void SetHJustified(int n);
    void SetDir(int n);
    void SetEscapement(int n);
    void SetDecorateOn(int n);
    void SetDecorateRubyOff(int n);
    void SetFillOn(int n);
    void SetTabWidth(int n);
    void SetCompositeType(int n);
    void SetCompositeCompare(int n);
    void SetLineSpace(int n);
    void SetBoardClip(int n);
    void SetMirror(int n);
    void SetReflect(int n);
    void SetDistortX(double d);
    void SetDistortY(double d);
    void SetMatrix(int nMirror, int nReflect, double dDistortX, double dDistortY);
    void SetFittingMode(int n);
    void SetFittingLineMode(int n);
    void SetFittingWidth(int n);
    void SetFittingHeight(int n);
    void SetFittingMaxCharWidth(int n);
    void SetFittingMinCharWidth(int n);
    void SetFittingMaxSpace(int n);
    void SetFittingMinSpace(int n);
    void SetFittingMaxCharSize(int n);
    void SetFittingMinCharSize(int n);
    void SetFittingMaxLineSpace(int n);
    void SetFittingMinLineSpace(int n);
    void SetFitting(int nMode, int nLineMode, int nWidth, int nHeight, int nMaxCharWidth, int nMinCharWidth,
                    int nMaxSpace, int nMinSpace, int nMaxCharSize, int nMinCharSize, int nMaxLineSpace,
                    int nMinLineSpace);
    void SetWnd(HWND hWnd) { m_hWnd = hWnd; }
    void SetBasePos(double x, double y);
    void SetBasePosX(double x) { SetBasePos(x, m_BasePos.y); }
    void SetBasePosY(double y) { SetBasePos(m_BasePos.x, y); }

    HWND GetWnd() const { return m_hWnd; }
    int GetTextDrawMode() const { return m_nTextDrawMode; }
    int GetLastSpaceMode() const { return m_nLastSpaceMode; }
    int GetAspectMode() const { return m_nAspectMode; }
    int GetJustified() const { return m_nJustified; }
    int GetHJustfied() const { return m_nHJustified; }
    int GetDir() const { return m_nDir; }
    int GetEscapement() const { return m_nEscapement; }
    int GetDecorateOn() const { return m_nDecorateOn; }
    int GetDecorateRubyOff() const { return m_nDecorateRubyOff; }
    int GetFillOn() const { return m_nFillOn; }
    int GetTabWidth() const { return m_nTabWidth; }
    int GetCompositeType() const { return m_nCompositeType; }
    int GetCompositeCompare() const { return m_nCompositeCompare; }
    int GetLineSpace() const { return m_nLineSpace; }
    int GetBoardClip() const { return m_nBoardClip; }
    int GetMirror() const { return m_nMirror; }
    int GetReflect() const { return m_nReflect; }
    double GetDistortX() const { return m_dDistortX; }
    double GetDistortY() const { return m_dDistortY; }
    void GetMatix(int& nMirror, int& nReflect, double& dDistortX, double& dDistortY) const;
    int GetFittingMode() const { return m_aFitting[0]; }
    int GEtFittingLineMode() const { return m_aFitting[1]; }
    int GetFittingWidth() const { return m_aFitting[2]; }
    int GetFittingHeight() const { return m_aFitting[3]; }
    int GetFittingMaxCharWidth() const { return m_aFitting[4]; }
    int GetFittingMinCharWidth() const { return m_aFitting[5]; }
    int GetFittingMaxSpace() const { return m_aFitting[6]; }
    int GetFittingMinSpace() const { return m_aFitting[7]; }
    int GetFittingMaxCharSize() const { return m_aFitting[8]; }
    int GetFittingMinCharSize() const { return m_aFitting[9]; }
    int GetFittingMaxLineSpace() const { return m_aFitting[10]; }
    int GetFittingMinLineSpace() const { return m_aFitting[11]; }
    void GetFitting(int& nMode, int& nLineMode, int& nWidth, int& nHeight, int& nMaxCharWidth, int& nMinCharWidth,
                    int& nMaxSpace, int& nMinSpace, int& nMaxCharSize, int& nMinCharSize, int& nMaxLineSpace,
                    int& nMinLineSpace) const;
    void GetBasePos(double& x, double& y) const { x = m_BasePos.x; y = m_BasePos.y; }
    double GetBasePosX() const { return m_BasePos.x; }
    double GetBasePosY() const { return m_BasePos.y; }
    int GetCaretChar() const { return m_nCaretChar; }
    void GetSel(long& nStart, long& nEnd) const { nStart = m_nSelStart; nEnd = m_nSelEnd; }
    int GetSelStart() const { return m_nSelStart; }
    int GetSelEnd() const { return m_nSelEnd; }
    CBox GetEditEria() const { return m_EditEria; }
    int GetFirstLineStartX() const;
    int GetFirstLineStartY() const;
    int GetFirstLineEndX() const;
    int GetFirstLineEndY() const;

    CDrawChar* GetCaretDrawChar() { return &m_CaretChar; }
    std::vector<CDrawChar*>& GetDrawCharArray() { return m_aChar; }
    std::vector<CDrawRuby*>& GetDrawRubyArray() { return m_aRuby; }
    int GetLength() const { return int(m_aChar.size()); }
    int64_t GetDrawRubySize() const { return int64_t(m_aRuby.size()); }
    // Null outside the array.
    CDrawChar* GetDrawChar(int i) const;
    CDrawRuby* GetDrawRuby(int i) const;

    // Inserts at the caret; pCount, when given, receives the net number of
    // characters added. 0 when a high surrogate started a character.
    int AddText(const char16_t* psz, long* pCount = nullptr);
    // The block owns pChar from now on.
    int AddText(CDrawChar* pChar);
    int AddText(CDrawText2* pSrc);
    // Backspace (8), line feed (10) and direction switch (12).
    int AddCtrlChar(UINT nCode, int nCopy);
    int DeleteChar();
    // Bit 0 extends the selection, bit 1 takes Home and End to the ends of
    // the whole text.
    int MoveCaret(UINT nKey, UINT nFlags);
    void SetCaretChar(long nIndex);
    void SetSel(long nStart, long nEnd);

    CString GetText() const;
    CString GetDispText() const;
    CString GetSelectText() const;
    CString GetSelectText(int64_t nStart, int64_t nEnd) const;

    int RefreshAll();
    int RefreshSelect();
    void RefreshDir();
    int GetCaretInfo(int& x, int& y, int& nVertical, int& nHorizontal);
    CRect GetCharRect(int i) const;

    // With a selection these change the selected characters; without one
    // the caret character, which the next typed character copies.
    void SetCaretFontName(const char16_t* psz);
    void SetCaretFontProp(int n);
    void SetCaretFontSize(long nValue, int nRelative);
    void SetCaretFontWidthPer(long nValue, int nRelative);
    void SetCaretFontHeightPer(long nValue, int nRelative);
    void SetCaretFontBold(int n);
    void SetCaretFontItalic(int n);
    // Inside the text without a selection, the character before the caret
    // takes the spacing.
    void SetCaretSpace(long nValue, int nRelative);
    void SetCaretSpCodePer(long n);
    void SetCaretBaseAddX(long x, long y);
    void SetCaretBaseAddX(long nValue, int nRelative);
    void SetCaretBaseAddY(long nValue, int nRelative);
    void SetCaretSuperPos(long n);
    void SetCaretOrientation(long nValue, int nRelative);
    void SetCaret(CDrawChar* pTemplate);
    void SetCaretVisible(int n);
    const char16_t* GetCaretFontName() const { return m_CaretChar.GetFontNameStr(); }
    int GetCaretFontProp() const { return m_CaretChar.GetPropMode(); }
    double GetCaretFontSize() const { return m_CaretChar.GetSize(); }
    double GetCaretFontWidthPer() const { return m_CaretChar.GetWidthPer(); }
    double GetCaretFontHeightPer() const { return m_CaretChar.GetHeightPer(); }
    int GetCaretFontBold() const { return m_CaretChar.GetBold(); }
    int GetCaretFontItalic() const { return m_CaretChar.GetItalic(); }
    long GetCaretSpace() const { return m_CaretChar.GetSpace(); }
    long GetCaretSpCodePer() const { return m_CaretChar.GetSpCodePer(); }
    void GetCaretBaseAdd(long& x, long& y) const { x = m_CaretChar.GetBaseAddX(); y = m_CaretChar.GetBaseAddY(); }
    long GetCaretBaseAddX() const { return m_CaretChar.GetBaseAddX(); }
    long GetCaretBaseAddY() const { return m_CaretChar.GetBaseAddY(); }
    long GetCaretSuperPos() const { return m_CaretChar.GetSuperPos(); }
    long GetCaretOrientation() const { return m_CaretChar.GetOrientation(); }
    int GetCaretVisible() const { return m_CaretChar.GetVisibleFlag(); }
    // Swaps the width and height percentages of the selected characters:
    // 1 when any of them is to be drawn again.
    int SwapCaretWHPer();
    int IsSameAllCharAttribute() const;

    int AddRuby(int nStart, int nEnd, const char16_t* psz);
    int AddRuby(CDrawRuby* pRuby, CDrawChar* pTemplate, const char16_t* psz);
    int ClearRubyAll();

protected:
    friend class CCptDrawText;

    int SelCharDelete(int nCopy);
    void LinkRuby(int nIndex, int nRemoved);
    void BackCharMove();
    void SetCaretInfo(int nCopy);
    void RefreshPos();
    void RenewSelectChar(int nKind, long nValue, const char16_t* psz, CDrawChar* pTemplate);

    // Layout. Every drawing starts from the reset and fits afresh.
    int FittingCreateSel(int nFirst, int nLast, int nType, int nMode, double dWidthPer, double dHeightPer,
                         double dSpaceX, double dSpaceY);
    int FittingCreateAll(int nMode, double dWidthPer, double dHeightPer, double dSpaceX, double dSpaceY);
    int FittingResetAll();
    int Fitting2CreateAll(int nMode, double dSize, double dLineSpace);
    int Fitting2ResetAll();
    void Fitting();
    void FittingLine();
    void FittingV();
    void Fitting2();
    void SelectFitting(int nFlag, int nFirst, int nLast);
    int Justified();
    int CreateRuby();
    void CreateRubyBody(CDrawChar* pBase, CDrawRuby* pRuby, double x, double y, double& dEndX, double& dEndY,
                        double dWidthPer, double dHeightPer, double dSpaceX, double dSpaceY);
    void ClearLastSpace();
    void ResetLastSpace();

    // Compositing of the laid-out characters into a buffer of the area's
    // size.
    void CompositeText_0(CKWFrameBuffer* pFb, CBox area);
    // The composite inside a window of the area, into a buffer of the
    // window's size: the same pixels the whole composite has there, or,
    // given pKeep (caption coordinates), inside that rectangle alone, the
    // filters leaving out the work for the rest.
    void CompositeText_0(CKWFrameBuffer* pFb, CBox area, CBox window, const CBox* pKeep = nullptr);
    void CompositeText_0_Inside_Dec(CKWFrameBuffer* pFb, CBox area, const CBox& window, int nSort, int nLevels,
                                    const int* pRun, CKWGrayBitmap& scratch);
    void CompositeText_0_Inside_Face(CKWFrameBuffer* pFb, CBox area, const CBox& window, int nBodySort, int nLevels,
                                     const int* pRun, CKWGrayBitmap& scratch);
    void CompositeText_0_Inside_Filter(CKWFrameBuffer* pFb, CBox area, const CBox& window, CKWGrayBitmap& scratch,
                                       const CBox* pKeep);
    void CompositeText_1(CKWFrameBuffer* pFb, CBox area);

private:
    struct Origins {
        tagDBLPOINT base;
        tagDBLPOINT line;
        tagDBLPOINT block;
    };

    CDrawChar* At(int i) const;
    bool IsBreakAt(int i) const { const UINT n = At(i)->GetSpecialCode(); return n == 10 || n == 12; }
    bool HasSel() const { return m_nSelStart != m_nSelEnd; }
    int SelEndOrLength() const { return m_nSelEnd == -1 ? GetLength() : m_nSelEnd; }
    // A copy of the template turned into the code unit nCode.
    CDrawChar* NewChar(const CDrawChar& tmpl, UINT nCode) const;
    // Inserts at the caret, re-links the runs, takes the new character as
    // the caret's and moves the caret past it.
    void InsertAtCaret(CDrawChar* pChar);
    void RemoveAt(int i);
    void SetSelToCaret() { m_nSelStart = m_nSelEnd = m_nCaretChar; }
    static void Advance(Origins& o, const CDrawChar& c);
    // The fitting value of each axis: along the block's lines and across.
    double Along(double x, double y) const { return m_nDir == 1 ? y : x; }
    double Across(double x, double y) const { return m_nDir == 1 ? x : y; }
    // The first and the last character of a range measured along (or
    // across) the lines, as a whole number of pixels.
    int ExtentAlong(int nFirst, int nLast) const;
    int ExtentAcross(int nFirst, int nLast) const;
    // Applies a justification shift to the characters [nFirst, nLast].
    void ShiftChars(int nFirst, int nLast, double dx, double dy);
    void WriteFirstLineGuide(double x0, double y0, double x1, double y1);
    // A fitting along the lines: the factor along, the one across and the
    // spacing between characters.
    struct CAlongFit {
        double dFactor = 1;
        double dOther = 1;
        double dSpace = 0;
    };
    // The width factor limits of the block fittings in the modes that use
    // them.
    void ClampCharWidth(double& v) const;
    void FittingCreateAlong(int nFirst, int nLast, const CAlongFit& fit);
    // The second step of a fitting: the factor less dOver x factor / e2,
    // clamped, then the range fitted again.
    void CorrectAlong(int nFirst, int nLast, double dOver, int e2, CAlongFit& fit);
    // fn on every character that ends a line: the one before a line feed
    // or a direction switch, and the last.
    template <typename Fn>
    void ForLineEnds(Fn fn);
    // The three drawing cases of DrawFrame.
    void DrawEmpty(CKWFrameBuffer* pFb);
    void DrawBreaksOnly(CKWFrameBuffer* pFb);
    void DrawLaidOut(CKWFrameBuffer* pFb);
    void DecorateBlock(CKWFrameBuffer* pFb, CKWFrameBuffer& faces, CBox area);
    // The inputs of a composite that can be kept; false when it cannot.
    bool KeptInputs(CTextDrawCache::CInputs& inputs);
    // The kept composite, the body and block coverages brought up to
    // inputs over area A by composing only where they changed; false
    // when the whole must be composed.
    bool ComposeKept(const CBox& A, CTextDrawCache::CInputs& inputs);
    Origins SelStartOrigins() const;
    void PushSettings(CDrawChar& c, bool bCaret);
    void MarkBlock() { SetChanged(); }
    // A kind on the selection, then the caret and the chain follow.
    void RenewSelection(int nKind, long nValue, const char16_t* psz = nullptr, CDrawChar* pTemplate = nullptr);
    // Replaces a string of code units with the characters of a run.
    void AddRubyUnits(CDrawRuby* pRuby, const CDrawChar& tmpl, const char16_t* psz, bool bScale, int nMade);

    HWND m_hWnd;
    int m_nTextDrawMode;
    int m_nLastSpaceMode;
    int m_nAspectMode;
    int m_nJustified;
    int m_nHJustified;
    int m_nDir;
    int m_nEscapement;
    int m_nDecorateOn;
    int m_nDecorateRubyOff;
    int m_nFillOn;
    int m_nTabWidth;
    int m_nCompositeType;
    int m_nCompositeCompare;
    int m_nLineSpace;
    int m_nBoardClip;
    int m_nMirror;
    int m_nReflect;
    double m_dDistortX;
    double m_dDistortY;
    int m_aFitting[12];
    tagDBLPOINT m_BasePos;
    int m_nCaretChar;
    int m_nSelStart;
    int m_nSelEnd;

    CDrawChar m_CaretChar;
    std::vector<CDrawChar*> m_aChar;
    std::vector<CDrawRuby*> m_aRuby;
    CKWGrayBitmap m_BlockGray;
    CBox m_EditEria;
    tagDBLPOINT m_FirstLineStart{};
    tagDBLPOINT m_FirstLineEnd{};
    tagDBLPOINT m_FirstLineStart2{};
    tagDBLPOINT m_FirstLineEnd2{};
    // The last composite and what it was made of, kept from the second
    // drawing on; neither is copied.
    std::unique_ptr<CTextDrawCache> m_pDrawCache;
    bool m_bDrawnBefore = false;
};
