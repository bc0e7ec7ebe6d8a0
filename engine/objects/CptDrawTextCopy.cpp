// Copying another text's settings: all of them (CopyTextAttribute, for new
// pieces and style transfer) or the flagged ones (SetTextProperty, for the
// property palette).
#include "engine/objects/CptDrawText.h"

// Some settings go through setters and others straight into the fields. The base position and the
// caret font are not copied, so the target keeps its own place. Create is not called here.
void CCptDrawText::CopyTextAttribute(CCptDrawText* pSrc)
{
    // A copy onto itself has nothing to change, and a null source leaves the target as it was.
    if (!pSrc || pSrc == this) return;
    SetTextDrawMode(pSrc->m_nTextDrawMode);
    SetLastSpaceMode(pSrc->m_nLastSpaceMode);
    SetDir(pSrc->m_nDir);
    SetLineFeed(pSrc->m_nLineFeed);
    SetJustified(pSrc->m_nJustified);
    SetHJustified(pSrc->m_nHJustified);
    SetLineSpace(pSrc->m_nLineSpace);
    SetTabWidth(pSrc->m_nTabWidth);
    SetCompositeType(pSrc->m_nCompositeType);
    SetCompositeCompare(pSrc->m_nCompositeCompare);
    SetDecorateOn(pSrc->m_nDecorateOn);
    SetDecorateRubyOff(pSrc->m_nDecorateRubyOff);
    SetFillOn(pSrc->m_nFillOn);
    SetBoardClip(pSrc->m_nBoardClip);
    for (int i = 0; i < 12; ++i) SetFitting(i, pSrc->m_aFitting[i]);
    m_nTextLimit = pSrc->m_nTextLimit;
    m_nLineLimit = pSrc->m_nLineLimit;
    // The box comes with its absolute coordinates, and the type decides how Create aligns the text
    // inside it.
    m_nTextBoxType = pSrc->m_nTextBoxType;
    m_TextBox = pSrc->m_TextBox;
    m_nRubyDefaultPosition = pSrc->m_nRubyDefaultPosition;
    m_nRubyDefaultJustfied = pSrc->m_nRubyDefaultJustfied;
    m_nRubyDefaultFitting = pSrc->m_nRubyDefaultFitting;
    SetRubyDefaultAutoFontSize(pSrc->m_dRubyDefaultAutoFontSize);
    m_nRubyDefaultOffsetX = pSrc->m_nRubyDefaultOffsetX;
    m_nRubyDefaultOffsetY = pSrc->m_nRubyDefaultOffsetY;
    m_nRubyDefaultLinkProperty = pSrc->m_nRubyDefaultLinkProperty;
    m_nRubyDefaultLinkStyle = pSrc->m_nRubyDefaultLinkStyle;
    SetRotationAngle(pSrc->m_dRotationAngle);
    SetMirror(pSrc->m_nMirror);
    SetReflect(pSrc->m_nReflect);
    SetDistortX(pSrc->m_dDistortX);
    SetDistortY(pSrc->m_dDistortY);
}

// Copies a setting when its flag in pUpdate is non-zero, so unflagged settings of the target stay
// as they are. The result is 1 in every case, null arguments included, so it does not tell whether
// anything changed. The text box is settled near the end, because a copied fitting size may still
// resize it.
int CCptDrawText::SetTextProperty(CCptDrawText* pSrc, const _KWK_UPDATE_TEXT_PROPERTY* pUpdate)
{
    if (!pSrc || !pUpdate) return 1;
    const _KWK_UPDATE_TEXT_PROPERTY& f = *pUpdate;
    CCptDrawText& s = *pSrc;
    if (f.nTextDrawMode) SetTextDrawMode(s.m_nTextDrawMode);
    if (f.nLastSpaceMode) SetLastSpaceMode(s.m_nLastSpaceMode);
    // X and Y have separate flags, so the other coordinate is passed back from the target itself.
    if (f.nBasePosX) SetBasePos(s.m_dBasePosX, m_dBasePosY);
    if (f.nBasePosY) SetBasePos(m_dBasePosX, s.m_dBasePosY);
    if (f.nDir) SetDir(s.m_nDir);
    if (f.nLineFeed) SetLineFeed(s.m_nLineFeed);
    if (f.nRotationAngle) SetRotationAngle(s.m_dRotationAngle);
    if (f.nJustified) SetJustified(s.m_nJustified);
    if (f.nHJustified) SetHJustified(s.m_nHJustified);
    if (f.nCompositeType) SetCompositeType(s.m_nCompositeType);
    if (f.nCompositeCompare) SetCompositeCompare(s.m_nCompositeCompare);
    if (f.nDecorateOn) SetDecorateOn(s.m_nDecorateOn);
    if (f.nDecorateRubyOff) SetDecorateRubyOff(s.m_nDecorateRubyOff);
    if (f.nFillOn) SetFillOn(s.m_nFillOn);
    if (f.nBoardClip) SetBoardClip(s.m_nBoardClip);
    if (f.nMirror) SetMirror(s.m_nMirror);
    if (f.nReflect) SetReflect(s.m_nReflect);
    if (f.nDistortX) SetDistortX(s.m_dDistortX);
    if (f.nDistortY) SetDistortY(s.m_dDistortY);
    if (f.nTabWidth) SetTabWidth(s.m_nTabWidth);
    if (f.nLineSpace) SetLineSpace(s.m_nLineSpace);

    if (f.nCaretFontName) {
        // The source's name is copied first: the getter's buffer lives only
        // until that font name changes.
        const CString strName(s.GetCaretFontName());
        // Kind 0 is the font name. The last argument 0 passes a value to set, where the arrow keys
        // pass 1 with a signed step.
        SetCaretFontData(0, strName.GetString(), 0);
    }
    if (f.nCaretFontProp) {
        const int n = s.GetCaretFontProp();
        SetCaretFontData(1, &n, 0);
    }
    if (f.nCaretFontSize) SetCaretFontSize(s.GetCaretFontSize(), 0);
    // The three helpers differ in the type whose address they pass: percentages and the
    // orientation go as double, bold, italic and visible as int, spacing and offsets as LONG. A
    // new kind must use the matching helper. The getters in the calls below run even where the
    // flag is 0.
    auto kindDouble = [&](int32_t flag, int nKind, double d) {
        if (flag) SetCaretFontData(nKind, &d, 0);
    };
    auto kindInt = [&](int32_t flag, int nKind, int n) {
        if (flag) SetCaretFontData(nKind, &n, 0);
    };
    auto kindLong = [&](int32_t flag, int nKind, LONG n) {
        if (flag) SetCaretFontData(nKind, &n, 0);
    };
    kindDouble(f.nCaretFontWidthPer, 3, s.GetCaretFontWidthPer());
    kindDouble(f.nCaretFontHeightPer, 4, s.GetCaretFontHeightPer());
    kindInt(f.nCaretFontBold, 5, s.GetCaretFontBold());
    kindInt(f.nCaretFontItalic, 6, s.GetCaretFontItalic());
    kindLong(f.nCaretFontSpace, 7, s.GetCaretFontSpace());
    kindLong(f.nCaretFontSpCodePer, 8, s.GetCaretFontSpCodePer());
    kindLong(f.nCaretFontBaseAddX, 9, s.GetCaretFontBaseAddX());
    kindLong(f.nCaretFontBaseAddY, 10, s.GetCaretFontBaseAddY());
    kindLong(f.nCaretFontSuperPos, 11, s.GetCaretFontSuperPos());
    kindDouble(f.nCaretFontOrientation, 12, s.GetCaretFontOrientation());
    kindInt(f.nCaretFontVisible, 13, s.GetCaretFontVisible());

    // The order of this table is the index order of m_aFitting: slot 2 is the width and slot 3 the
    // height, as Create uses them. Moving an entry would copy the wrong setting.
    const int32_t* aFitFlags[12] = {&f.nFittingMode,         &f.nFittingLineMode,    &f.nFittingWidth,
                                    &f.nFittingHeight,       &f.nFittingMaxCharWidth, &f.nFittingMinCharWidth,
                                    &f.nFittingMaxSpace,     &f.nFittingMinSpace,    &f.nFittingMaxCharSize,
                                    &f.nFittingMinCharSize,  &f.nFittingMaxLineSpace, &f.nFittingMinLineSpace};
    for (int i = 0; i < 12; ++i)
        if (*aFitFlags[i]) SetFitting(i, s.m_aFitting[i]);
    if (f.nTextLimit) m_nTextLimit = s.m_nTextLimit;
    if (f.nLineLimit) m_nLineLimit = s.m_nLineLimit;

    // The text box: its type alone takes the target's own body as the box
    // when the target had none; with any box value the values are copied,
    // and a width or height is applied about the box type's anchor.
    const bool bBoxValue = f.nTextBoxLeft || f.nTextBoxTop || f.nTextBoxRight || f.nTextBoxBottom ||
                           f.nTextBoxWidth || f.nTextBoxHeight;
    if (f.nTextBoxType && !bBoxValue) {
        // Without this, a target that had no box would be aligned in whatever m_TextBox held
        // before.
        if (m_nTextBoxType == 0 && s.m_nTextBoxType != 0) m_TextBox = GetBodyRect();
        m_nTextBoxType = s.m_nTextBoxType;
    } else {
        // The type goes first because SetTextBoxWidth and SetTextBoxHeight pick the fixed edge
        // from it. The sizes go after the edges: for type 1, a target box from 0 to 50 given left
        // 10 and width 100 ends as 10 to 110.
        if (f.nTextBoxType) m_nTextBoxType = s.m_nTextBoxType;
        if (f.nTextBoxLeft) m_TextBox.left = s.m_TextBox.left;
        if (f.nTextBoxTop) m_TextBox.top = s.m_TextBox.top;
        if (f.nTextBoxRight) m_TextBox.right = s.m_TextBox.right;
        if (f.nTextBoxBottom) m_TextBox.bottom = s.m_TextBox.bottom;
        if (f.nTextBoxWidth && m_nTextBoxType >= 0 && m_nTextBoxType <= 9) SetTextBoxWidth(s.GetTextBoxWidth());
        if (f.nTextBoxHeight && m_nTextBoxType >= 0 && m_nTextBoxType <= 9) SetTextBoxHeight(s.GetTextBoxHeight());
    }
    // With a text box, Create derives the fitting width from the box, which would undo the width
    // just copied. The box is resized to match, unless a horizontal box value was flagged and has
    // already settled it.
    if (f.nFittingWidth && !f.nTextBoxLeft && !f.nTextBoxRight && !f.nTextBoxWidth && m_nTextBoxType >= 1 &&
        m_nTextBoxType <= 9)
        SetTextBoxWidth(double(GetFittingWidth()));
    if (f.nFittingHeight && !f.nTextBoxTop && !f.nTextBoxBottom && !f.nTextBoxHeight && m_nTextBoxType >= 1 &&
        m_nTextBoxType <= 9)
        SetTextBoxHeight(double(GetFittingHeight()));
    return 1;
}
