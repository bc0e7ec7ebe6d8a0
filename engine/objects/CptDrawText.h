#pragma once
// CCptDrawText: a caption text (item type 1). The characters live in two
// text blocks: the main block at full size and, while the draft mode is 2
// or more, a draft block holding the same text with every length divided by
// the draft mode. Every change made to the main block is repeated on the
// draft block while drafting, so the two never drift apart.
//
// Beside the blocks the object keeps one attribute record per character
// (face, decorations, filters: what a character cannot hold itself), one per
// ruby, and the caret record that newly typed characters copy. The count of
// character records always equals the text length.
//
// Text is UTF-16 code units throughout; lengths and indices count them as
// the block does.

#include <vector>

#include "engine/objects/CptDrawObject.h"
#include "engine/primitives/DrawText2.h"

class CLayerCtrl;

class CCptDrawText : public CCptDrawObject {
public:
    CCptDrawText();
    CCptDrawText(const CCptDrawText&) = delete;
    CCptDrawText& operator=(const CCptDrawText&) = delete;
    ~CCptDrawText() override;

    // ---- transform overrides (both blocks follow) -------------------------
    void SetAspectMode(LONG n) override;
    void SetRotationAngle(double d) override;
    void SetMirror(int n) override;
    void SetReflect(int n) override;
    void SetDistortX(double d) override;
    void SetDistortY(double d) override;

    // ---- attribute routing by edit mode -----------------------------------
    void SetInfo(CDrawInfo* pSrc, int bProperty, int bFace, int bDecorate) override;
    void SetInfoAll(CDrawInfo* pSrc, int bProperty, int bFace, int bDecorate);
    int CheckProperty(CDrawInfo* pSrc, _KWK_UPDATE_PROPERTY* pUpdate) override;
    void SetProperty(CDrawInfo* pSrc) override;
    void SetProperty(CDrawInfo* pSrc, const _KWK_UPDATE_PROPERTY* pUpdate) override;
    int CheckStyle(CDrawInfo* pSrc, _KWK_UPDATE_STYLE* pUpdate) override;
    void SetStyle(CDrawInfo* pSrc) override;
    void SetStyle(CDrawInfo* pSrc, const _KWK_UPDATE_STYLE* pUpdate) override;
    int GetProperty(CDrawInfo* pDst);
    int GetStyle(CDrawInfo* pDst);
    void SetCaretDrawInfo(CDrawInfo* pSrc, int bProperty, int bFace, int bDecorate, int nUnused);
    void SetSelectDrawInfo(CDrawInfo* pSrc, int bProperty, int bFace, int bDecorate, int bRender);

    // ---- caret font ---------------------------------------------------------
    // Kinds 0..13: name, proportional, size, width %, height %, bold, italic,
    // space, special-code %, base offset X, Y, superscript, orientation,
    // visible. pValue points at a char16_t string (0), a double (2, 3, 4, 12),
    // an int (1, 5, 6, 13) or a LONG (the rest).
    void SetCaretFontData(int nKind, const void* pValue, int bAdd);
    void SetCaretFontName(const char16_t* psz) { SetCaretFontData(0, psz, 0); }
    void SetCaretFontProp(int n) { SetCaretFontData(1, &n, 0); }
    // Keeps the first line's base line in place while the descent grows.
    void SetCaretFontSize(double d, int bAdd);
    void SetCaretFontWidthPer(double d, int bAdd) { SetCaretFontData(3, &d, bAdd); }
    void SetCaretFontHeightPer(double d, int bAdd) { SetCaretFontData(4, &d, bAdd); }
    void SetCaretFontBold(int n) { SetCaretFontData(5, &n, 0); }
    void SetCaretFontItalic(int n) { SetCaretFontData(6, &n, 0); }
    void SetCaretFontSpace(LONG n, int bAdd) { SetCaretFontData(7, &n, bAdd); }
    void SetCaretFontSpCodePer(LONG n) { SetCaretFontData(8, &n, 0); }
    void SetCaretFontBaseAddX(LONG n, int bAdd) { SetCaretFontData(9, &n, bAdd); }
    void SetCaretFontBaseAddY(LONG n, int bAdd) { SetCaretFontData(10, &n, bAdd); }
    void SetCaretFontSuperPos(LONG n) { SetCaretFontData(11, &n, 0); }
    void SetCaretFontOrientation(double d, int bAdd) { SetCaretFontData(12, &d, bAdd); }
    void SetCaretFontVisible(int n) { SetCaretFontData(13, &n, 0); }
    void SetCaret(CDrawChar* pModel, int bFont, int bSize, int bScale, int bSpacing);
    int SwapCaretWHPer();

    // The caret font getters read the main block's caret character; the name
    // stays valid until the caret font name changes.
    const char16_t* GetCaretFontName() { return m_DrawText.GetCaretFontName(); }
    int GetCaretFontProp() { return m_DrawText.GetCaretFontProp(); }
    double GetCaretFontSize() { return m_DrawText.GetCaretFontSize(); }
    double GetCaretFontWidthPer() { return m_DrawText.GetCaretFontWidthPer(); }
    double GetCaretFontHeightPer() { return m_DrawText.GetCaretFontHeightPer(); }
    int GetCaretFontBold() { return m_DrawText.GetCaretFontBold(); }
    int GetCaretFontItalic() { return m_DrawText.GetCaretFontItalic(); }
    LONG GetCaretFontSpace() { return LONG(m_DrawText.GetCaretSpace()); }
    LONG GetCaretFontSpCodePer() { return LONG(m_DrawText.GetCaretSpCodePer()); }
    LONG GetCaretFontBaseAddX() { return LONG(m_DrawText.GetCaretBaseAddX()); }
    LONG GetCaretFontBaseAddY() { return LONG(m_DrawText.GetCaretBaseAddY()); }
    LONG GetCaretFontSuperPos() { return LONG(m_DrawText.GetCaretSuperPos()); }
    double GetCaretFontOrientation() { return m_DrawText.GetCaretOrientation() / 10.0; }
    int GetCaretFontVisible() { return m_DrawText.GetCaretVisible(); }

    // ---- editing ------------------------------------------------------------
    int OnChar(UINT nChar, int bStart);
    // 0 not handled, 1 handled with no change of look, 2 re-rendered.
    int OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    int ArrowMove(int nKind, int nDir, LONG nAmount);
    int AddText(const char16_t* psz);
    int DeleteAll(int bRender);
    void SetSel(LONG nStart, LONG nEnd);
    int SetSel(tagDBLPOINT pt1, tagDBLPOINT pt2, int nFlags);
    int CheckSelText(tagDBLRECT rcChar, tagDBLRECT rcAnchor, tagDBLPOINT pt1, tagDBLPOINT pt2, int nDir);
    void SetCaretChar(LONG n);
    int IsEndNewLine();
    // Replaces the first occurrence at or after nStart (counted in code units
    // through *pCounter); 1 when one was replaced.
    int ReplaceTextW(const char16_t* pszSearch, const char16_t* pszReplace, int nStart, int* pCounter);
    void OnKillActive() override;
    void OnKillActiveAll() override;

    // ---- records, rubies and the caret record -------------------------------
    void SetCaretInfo();
    void SetMultiCaretInfo();
    void LinkRuby();
    void UpdateDraftRuby(CDrawRuby* pRuby);
    CDrawRuby* SearchDraftRuby(CDrawRuby* pRuby);
    void RefreshRuby(CDrawRuby* pRuby, int bForce);
    void SelCharDelete(int bRefresh);
    static CString DeleteControlCharacter(const CString& str);
    // Dresses a character from a record: the record first takes the object's
    // property group, then the character's figure part is rebuilt from it.
    void SetStyle(CDrawInfo* pInfo, CDrawChar* pChar, int bUseDraft);
    void SetStyleRuby(CDrawInfo* pInfo, CDrawRuby* pRuby, int bUseDraft);
    // The first ruby starting at nStart and (unless nEnd is -1) ending at
    // nEnd; null when there is none.
    CDrawRuby* SearchRuby(int nStart, int nEnd);
    CDrawInfo* SearchRubyInfo(CDrawRuby* pRuby);
    int ClearRubyAll();
    int AddRuby(int nStart, int nEnd, const char16_t* psz);
    // Takes the ruby over: its characters copy the caret record.
    int AddRuby(CDrawRuby* pRuby, const char16_t* psz);
    // Edit mode 2: a click toggles the character or ruby under the point
    // into the selection. 1 when the selection changed.
    int SelectMulti(POINT pt);
    void GetSelectIndex(std::vector<UINT>& chars, std::vector<UINT>& rubies);

    // ---- whole-text operations -----------------------------------------------
    // Each split fills aOut (empty on entry) with new texts made through the
    // controller, which belong to the caller, and answers their count. A
    // split that makes no piece answers 0 and leaves this text as it was;
    // otherwise this text has lost its text box and rubies and the caller
    // deletes it.
    int SplitLine(std::vector<CCptDrawObject*>& aOut, CLayerCtrl* pCtrl);
    int SplitSel(std::vector<CCptDrawObject*>& aOut, CLayerCtrl* pCtrl);
    int SplitSame(std::vector<CCptDrawObject*>& aOut, CLayerCtrl* pCtrl);
    int SplitAll(std::vector<CCptDrawObject*>& aOut, CLayerCtrl* pCtrl);
    void CopyTextAttribute(CCptDrawText* pSrc);
    int SetTextProperty(CCptDrawText* pSrc, const _KWK_UPDATE_TEXT_PROPERTY* pUpdate);

    // ---- name fit ---------------------------------------------------------------
    // The spacing section of a name: total length, longer, shorter.
    static CString NameFitSection(int nLast, int nFirst);
    int ChangeNameFitMode(const CString& strFile, const CString& strLast, const CString& strFirst);
    void SplietTextName();
    void RefreshNameFit();
    void ResetNameFit();
    int GetNameFitCount() const { return m_nNameFitCount; }
    int GetNameFitJustified() const { return m_nNameFitJustified; }

    // ---- rendering and geometry --------------------------------------------
    CDrawGraph2* GetDrawGraph2() override { return &m_DrawText; }
    int GetPointCnt() override;
    tagDBLPOINT GetPoint(int nHandle) override;
    KwCursor GetPointCursor(int nHandle) override;
    int Create() override;
    int Delete() override;
    int Move(LONG x, LONG y, int bRelative, int bCheckLock) override;
    int MovePoint(int nHandle, tagDBLPOINT pt, int bFromCenter) override;
    int MovePointRest(int nHandle, tagDBLPOINT pt) override;
    int MovePointAdd(int nKey, int nStep) override;
    int Resize(tagDBLRECT before, tagDBLRECT after, int nMode) override;
    int MovePosition(int nCode, double dLeft, double dTop, double dRight, double dBottom) override;
    int FitRect(int nAxes, double dLeft, double dTop, double dRight, double dBottom, int bExact) override;
    int OnMouseMovePoint(UINT nFlags, int nHandle, double& x, double& y, int bPixelAspect, int bFromCenter) override;
    tagDBLPOINT GetGridMoveAdd(double dx, double dy, double dGridX, double dGridY) override;
    tagDBLRECT GetBodyRect() override { return m_BodyRect; }
    RECT GetBodyFBRect() override;
    void ChangeDraftMode(int nFactor) override;
    void MoveMouseRotationAngle(double dDegrees) override;
    tagDBLPOINT ConvertRotatePoint(tagDBLPOINT pt, double dAngle, int bAddRotation) override;
    double CalcRotateAngle(tagDBLPOINT pt) override;
    void SwitchBasePos(int bFirst);

    int GetCaretInfo(int& x, int& y, int& dx, int& dy);
    CRect GetCharRect(int i);
    CRect GetEditRect();
    CRect GetBaseBodyRect();
    tagDBLRECT GetPointRect() const { return m_BodyRect; }
    CRect GetFittingRect() const { return m_FittingRect; }
    tagDBLPOINT GetNextBase();
    void GetMaxLineSize(LONG& sx, LONG& sy, LONG& ex, LONG& ey);
    void CalcFittingBox(const CBox& box, LONG& x1, LONG& y1, LONG& x2, LONG& y2);
    void SetTextBoxWidth(double w);
    void SetTextBoxHeight(double h);

    // ---- fields -------------------------------------------------------------
    LONG GetEdit() const { return m_nEdit; }
    void SetEdit(LONG n) { m_nEdit = n; }
    LONG GetTextDrawMode() const { return m_nTextDrawMode; }
    void SetTextDrawMode(LONG n);
    // Switches to sub-pixel drawing (mode 1) with the glyphs kept where they
    // were and re-creates; 0 when the text already draws so.
    int SwitchToSubPixel();
    LONG GetLastSpaceMode() const { return m_nLastSpaceMode; }
    void SetLastSpaceMode(LONG n);
    LONG GetDir() const { return m_nDir; }
    void SetDir(LONG n);
    LONG GetLineFeed() const { return m_nLineFeed; }
    void SetLineFeed(LONG n) { m_nLineFeed = n; }
    LONG GetJustified() const { return m_nJustified; }
    void SetJustified(LONG n);
    LONG GetHJustified() const { return m_nHJustified; }
    void SetHJustified(LONG n);
    LONG GetTabWidth() const { return m_nTabWidth; }
    void SetTabWidth(LONG n);
    LONG GetCompositeType() const { return m_nCompositeType; }
    void SetCompositeType(LONG n);
    LONG GetCompositeCompare() const { return m_nCompositeCompare; }
    void SetCompositeCompare(LONG n);
    LONG GetLineSpace() const { return m_nLineSpace; }
    void SetLineSpace(LONG n);
    int GetDecorateOn() const { return m_nDecorateOn; }
    void SetDecorateOn(int n);
    int GetDecorateRubyOff() const { return m_nDecorateRubyOff; }
    void SetDecorateRubyOff(int n);
    int GetFillOn() const { return m_nFillOn; }
    void SetFillOn(int n) { m_nFillOn = n; }
    LONG GetBoardClip() const { return m_nBoardClip; }
    void SetBoardClip(LONG n);
    LONG GetFittingMode() const { return m_aFitting[0]; }
    LONG GetFittingLineMode() const { return m_aFitting[1]; }
    LONG GetFittingWidth() const { return m_aFitting[2]; }
    LONG GetFittingHeight() const { return m_aFitting[3]; }
    LONG GetFittingMaxCharWidth() const { return m_aFitting[4]; }
    LONG GetFittingMinCharWidth() const { return m_aFitting[5]; }
    LONG GetFittingMaxSpace() const { return m_aFitting[6]; }
    LONG GetFittingMinSpace() const { return m_aFitting[7]; }
    LONG GetFittingMaxCharSize() const { return m_aFitting[8]; }
    LONG GetFittingMinCharSize() const { return m_aFitting[9]; }
    LONG GetFittingMaxLineSpace() const { return m_aFitting[10]; }
    LONG GetFittingMinLineSpace() const { return m_aFitting[11]; }
    void SetFittingMode(LONG n) { SetFitting(0, n); }
    void SetFittingLineMode(LONG n) { SetFitting(1, n); }
    void SetFittingWidth(LONG n) { SetFitting(2, n); }
    void SetFittingHeight(LONG n) { SetFitting(3, n); }
    void SetFittingMaxCharWidth(LONG n) { SetFitting(4, n); }
    void SetFittingMinCharWidth(LONG n) { SetFitting(5, n); }
    void SetFittingMaxSpace(LONG n) { SetFitting(6, n); }
    void SetFittingMinSpace(LONG n) { SetFitting(7, n); }
    void SetFittingMaxCharSize(LONG n) { SetFitting(8, n); }
    void SetFittingMinCharSize(LONG n) { SetFitting(9, n); }
    void SetFittingMaxLineSpace(LONG n) { SetFitting(10, n); }
    void SetFittingMinLineSpace(LONG n) { SetFitting(11, n); }
    LONG GetTextLimit() const { return m_nTextLimit; }
    void SetTextLimit(LONG n) { m_nTextLimit = n; }
    LONG GetLineLimit() const { return m_nLineLimit; }
    void SetLineLimit(LONG n) { m_nLineLimit = n; }
    double GetBasePosX() const { return m_dBasePosX; }
    double GetBasePosY() const { return m_dBasePosY; }
    void SetBasePos(double x, double y);
    void SetBasePosX(double x) { SetBasePos(x, m_dBasePosY); }
    void SetBasePosY(double y) { SetBasePos(m_dBasePosX, y); }
    LONG GetCaretChar() const { return m_nCaretChar; }
    LONG GetStartChar() const { return m_nStartChar; }
    LONG GetEndChar() const { return m_nEndChar; }
    LONG GetEndChar2() const { return m_nEndChar == -1 ? GetLength() : m_nEndChar; }
    void GetSel(LONG& nStart, LONG& nEnd) const { nStart = m_nStartChar; nEnd = m_nEndChar; }
    std::vector<UINT>& GetSelectTextArray() { return m_aSelectText; }
    std::vector<UINT>& GetSelectRubyArray() { return m_aSelectRuby; }
    std::vector<CDrawInfo*>& GetDrawInfoArray() { return m_aDrawInfo; }
    // Index errors raise std::invalid_argument.
    CDrawInfo* GetTextDrawInfo(int i);
    CDrawChar* GetTextDrawChar(int i) { return m_DrawText.GetDrawChar(i); }
    CDrawChar* GetTextDrawChar2(int i) { return Drafting() ? m_DrawTextDraft.GetDrawChar(i) : GetTextDrawChar(i); }
    std::vector<CDrawChar*>& GetDrawCharArray() { return m_DrawText.GetDrawCharArray(); }
    CDrawInfo* GetCaretDrawInfo() { return &m_CaretDrawInfo; }
    CDrawChar* GetCaretDrawChar() { return m_DrawText.GetCaretDrawChar(); }
    CDrawText2* GetDrawText() { return &m_DrawText; }
    CDrawText2* GetDrawTextDraft() { return &m_DrawTextDraft; }
    int GetLength() const { return int(m_aDrawInfo.size()); }
    int GetRubyCount() const { return int(m_aRuby.size()); }
    CDrawRuby* GetDrawRuby(int i);
    CDrawInfo* GetDrawRubyInfo(int i);
    CString GetText() const { return m_DrawText.GetText(); }
    CString GetDispText() const { return m_DrawText.GetDispText(); }
    CString GetSelectText() const { return m_DrawText.GetSelectText(); }
    CString GetSelectText(int64_t nFirst, int64_t nCount) const;
    int IsSameAllCharAttribute() const { return m_DrawText.IsSameAllCharAttribute(); }

    LONG GetRubyDefaultJustfied() const { return m_nRubyDefaultJustfied; }
    void SetRubyDefaultJustfied(LONG n) { m_nRubyDefaultJustfied = n; }
    LONG GetRubyDefaultPosition() const { return m_nRubyDefaultPosition; }
    void SetRubyDefaultPosition(LONG n) { m_nRubyDefaultPosition = n; }
    LONG GetRubyDefaultFitting() const { return m_nRubyDefaultFitting; }
    void SetRubyDefaultFitting(LONG n) { m_nRubyDefaultFitting = n; }
    double GetRubyDefaultAutoFontSize() const { return m_dRubyDefaultAutoFontSize; }
    void SetRubyDefaultAutoFontSize(double d) { m_dRubyDefaultAutoFontSize = ClampAutoSize(d); }
    LONG GetRubyDefaultOffsetX() const { return m_nRubyDefaultOffsetX; }
    void SetRubyDefaultOffsetX(LONG n) { m_nRubyDefaultOffsetX = n; }
    LONG GetRubyDefaultOffsetY() const { return m_nRubyDefaultOffsetY; }
    void SetRubyDefaultOffsetY(LONG n) { m_nRubyDefaultOffsetY = n; }
    int GetRubyDefaultLinkProperty() const { return m_nRubyDefaultLinkProperty; }
    void SetRubyDefaultLinkProperty(int n) { m_nRubyDefaultLinkProperty = n; }
    int GetRubyDefaultLinkStyle() const { return m_nRubyDefaultLinkStyle; }
    void SetRubyDefaultLinkStyle(int n) { m_nRubyDefaultLinkStyle = n; }

    int GetNameFitMode() const { return m_nNameFitMode; }
    void SetNameFitMode(int n) { m_nNameFitMode = n; }
    CString GetNameFitSettingPath() const { return m_strNameFitSettingPath; }
    void SetNameFitSettingPath(const CString& s) { m_strNameFitSettingPath = s; }
    double GetNameFitTipSpace() const { return m_dNameFitTipSpace; }
    void SetNameFitTipSpace(double d) { m_dNameFitTipSpace = d; }
    double GetNameFitWordSpace() const { return m_dNameFitWordSpace; }
    void SetNameFitWordSpace(double d) { m_dNameFitWordSpace = d; }
    double GetNameFitLetterSpace() const { return m_dNameFitLetterSpace; }
    void SetNameFitLetterSpace(double d) { m_dNameFitLetterSpace = d; }
    CString GetNameFitFirstName() const { return m_strNameFitFirstName; }
    void SetNameFitFirstName(const CString& s) { m_strNameFitFirstName = s; }
    CString GetNameFitLastName() const { return m_strNameFitLastName; }
    void SetNameFitLastName(const CString& s) { m_strNameFitLastName = s; }

    LONG GetTextBoxType() const { return m_nTextBoxType; }
    void SetTextBoxType(LONG n) { m_nTextBoxType = n; }
    double GetTextBoxLeft() const { return m_TextBox.left; }
    double GetTextBoxTop() const { return m_TextBox.top; }
    double GetTextBoxRight() const { return m_TextBox.right; }
    double GetTextBoxBottom() const { return m_TextBox.bottom; }
    void SetTextBoxLeft(double d) { m_TextBox.left = d; }
    void SetTextBoxTop(double d) { m_TextBox.top = d; }
    void SetTextBoxRight(double d) { m_TextBox.right = d; }
    void SetTextBoxBottom(double d) { m_TextBox.bottom = d; }
    double GetTextBoxWidth() const { return m_TextBox.right - m_TextBox.left; }
    double GetTextBoxHeight() const { return m_TextBox.bottom - m_TextBox.top; }

    LONG GetFirstLineStartX() const { return m_nFirstLineStartX; }
    LONG GetFirstLineStartY() const { return m_nFirstLineStartY; }
    LONG GetFirstLineEndX() const { return m_nFirstLineEndX; }
    LONG GetFirstLineEndY() const { return m_nFirstLineEndY; }
    int GetLineFeedRest() const { return m_nLineFeedRest; }
    void SetLineFeedRest(int n) { m_nLineFeedRest = n; }

    static void SetEnterSelAll(int n) { m_bEnterSelAll = n; }
    static int GetEnterSelAll() { return m_bEnterSelAll; }
    static void SetLineFeedType(int n) { m_nLineFeedType = n; }
    static void SetTextBodyRectMode(int n) { m_nTextBodyRectMode = n; }
    static void SetSwapHomeKey(int n) { m_bSwapHomeKey = n; }

    static int m_bEnterSelAll;
    static int m_nLineFeedType;
    static int m_bSwapHomeKey;

private:
    static int m_nTextBodyRectMode;

    bool Drafting() const { return m_nDraftMode >= 2; }
    // The block on show: the draft block while drafting.
    CDrawText2& Shown() { return Drafting() ? m_DrawTextDraft : m_DrawText; }
    int Scale() const { return Drafting() ? m_nDraftMode : 1; }
    static double ClampAutoSize(double d) { return d <= 0 || d > 1.0 ? 1.0 : d; }
    void SetFitting(int nIndex, LONG n);
    // Sets a block setting on both blocks (draft only while drafting).
    template <typename Fn>
    void BothBlocks(Fn fn)
    {
        fn(m_DrawText);
        if (Drafting()) fn(m_DrawTextDraft);
    }
    void DressChar(CDrawInfo* pInfo, CDrawChar* pChar, int nFactor);
    void DressIndex(int k);
    void DressRubyChars(CDrawInfo* pInfo, CDrawRuby* pRuby, int nFactor);
    void InsertRecord(int i, CDrawInfo* p);
    void RemoveRecord(int i);
    void ClearRecords();
    void SelectAllText();
    void CopySelFromBlock();
    // Character indices and ruby indices that an attribute change targets.
    void GetTargets(std::vector<int>& chars, std::vector<int>& rubies);
    void ApplyKindToBlock(CDrawText2& block, int nKind, const void* pValue, int bAdd, bool bDraft);
    void ApplyKindToRuby(CDrawRuby* pRuby, int nKind, const void* pValue, int bAdd);
    void SelectOneInBlocks(int k);
    void RestoreSel(LONG nStart, LONG nEnd, LONG nCaret);
    void LinkedRubiesFollow(int k, CDrawInfo* pSrc, int bProperty, int bFace, int bDecorate);
    // What a move changes besides the frame-buffer rectangle.
    void AfterMove(double dx, double dy);
    void ReadFirstLine(CDrawText2& block, int nScale, const CBox& body);
    int SetSelPoints(tagDBLPOINT pt1, tagDBLPOINT pt2, int nFlags);
    void StoreSelection(LONG nStart, LONG nEnd, LONG nCaret);
    CRect AreaOf(int i);
    void CaretCharTemplate();
    void CreateBody(CBox& body, CBox& frame);
    // Create with the enable-create flag held at 1 for the call.
    void CreateEnabled();
    void AddNameFitChars(const CString& strName);
    // The split steps. MakePieces gets every piece from the controller or
    // none (false, nothing kept).
    static bool MakePieces(CLayerCtrl* pCtrl, int nCount, std::vector<CCptDrawText*>& aPieces);
    void PrepareSplitSource();
    CCptDrawText* TakePiece(std::vector<CCptDrawText*>& aPieces, size_t& nNext, std::vector<CCptDrawObject*>& aOut);
    void CopyCharTo(CCptDrawText* pPiece, int i);
    void PlaceAtChar(CCptDrawText* pPiece, int i);
    void FinishPiece(CCptDrawText* pPiece);
    // A piece begins at each character marked in aCut (character 0 always).
    int SplitAtCuts(const std::vector<bool>& aCut, int nPieces, std::vector<CCptDrawObject*>& aOut, CLayerCtrl* pCtrl);

    LONG m_nEdit = 0;
    LONG m_nTextDrawMode = 1;
    LONG m_nLastSpaceMode = 1;
    LONG m_nDir = 0;
    LONG m_nLineFeed = 0;
    LONG m_nJustified = 0;
    LONG m_nHJustified = 0;
    LONG m_nTabWidth = 100;
    LONG m_nCompositeType = 0;
    LONG m_nCompositeCompare = 1;
    LONG m_nLineSpace = 10;
    int m_nDecorateOn = 0;
    int m_nDecorateRubyOff = 0;
    int m_nFillOn = 0;
    LONG m_nBoardClip = 0;
    LONG m_aFitting[12] = {};
    LONG m_nTextLimit = 0;
    LONG m_nLineLimit = 0;
    double m_dBasePosX = 0;
    double m_dBasePosY = 0;
    LONG m_nCaretChar = 0;
    LONG m_nStartChar = 0;
    LONG m_nEndChar = 0;
    std::vector<UINT> m_aSelectText;
    std::vector<UINT> m_aSelectRuby;
    std::vector<CDrawInfo*> m_aDrawInfo;
    CDrawInfo m_CaretDrawInfo;
    CDrawText2 m_DrawText;
    CDrawText2 m_DrawTextDraft;
    LONG m_nRubyDefaultJustfied = 1;
    LONG m_nRubyDefaultPosition = 0;
    LONG m_nRubyDefaultFitting = 0;
    double m_dRubyDefaultAutoFontSize = 0.5;
    LONG m_nRubyDefaultOffsetX = 0;
    LONG m_nRubyDefaultOffsetY = 0;
    int m_nRubyDefaultLinkProperty = 1;
    int m_nRubyDefaultLinkStyle = 1;
    std::vector<CDrawInfo*> m_aRubyInfo;
    std::vector<CDrawRuby*> m_aRuby;
    int m_nNameFitMode = 0;
    CString m_strNameFitSettingPath;
    int m_nNameFitCount = 0;
    int m_nNameFitJustified = 0;
    double m_dNameFitTipSpace = -1;
    double m_dNameFitWordSpace = -1;
    double m_dNameFitLetterSpace = -1;
    CString m_strNameFitFirstName;
    CString m_strNameFitLastName;
    LONG m_nTextBoxType = 0;
    tagDBLRECT m_TextBox = {0, 0, 0, 0};
    tagDBLRECT m_BodyRect = {0, 0, 0, 0};
    CRect m_FittingRect;
    int m_nPendingHandle = 0;
    LONG m_nFirstLineStartX = 0;
    LONG m_nFirstLineStartY = 0;
    LONG m_nFirstLineEndX = 0;
    LONG m_nFirstLineEndY = 0;
    int m_nLineFeedRest = 0;
    int m_nResized = 0;
    int m_nResizeKeep = 0;
    int m_nResizeMode = 0;
    int m_aSavedFirstLine[4] = {};
};
