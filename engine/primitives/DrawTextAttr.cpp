// Character attributes of a text block: on the selected characters, or on
// the caret character while nothing is selected; and the runs that follow
// their base character's attributes.
#include "engine/primitives/DrawText2.h"

#include <algorithm>

namespace {

// A stored 0 reads as 100 here, so steps and swaps work from the real percentage: 0 stepped by -10
// gives 90, not -10.
double Per(double d) { return d == 0 ? 100.0 : d; }

// A stepped size does not cross zero: it stops there.
double StepSize(double dSize, long nValue, bool bClamp)
{
    // The step changes the magnitude and keeps the sign: 10 by 2 gives 12, -10 by 2 gives -12. 10
    // by -15 gives 0 with bClamp and -5 without; a size of 0 counts as positive.
    if (dSize >= 0) {
        const double r = dSize + nValue;
        return bClamp && r < 0 ? 0 : r;
    }
    const double r = dSize - nValue;
    return bClamp && r > 0 ? 0 : r;
}

}  // namespace

// Maps a kind number to one change of a character, for ruby and body text alike. Most kinds
// overwrite a value, kinds 2, 3 and 15 to 19 step the present one, and 14 copies a set of
// attributes. Only kind 4 reads psz, only 14 reads pTemplate and only 15 reads bClamp. The setters
// further down pass these numbers as literals, so renumbering a case means changing them too.
void CDrawRuby::ApplyKind(CDrawChar& c, int nKind, long nValue, const char16_t* psz, const CDrawChar* pTemplate,
                          bool bClamp)
{
    switch (nKind) {
    case 0: c.SetBaseAddX(nValue); break;
    case 1: c.SetBaseAddY(nValue); break;
    case 2: if (nValue != 0) c.SetBaseAddX(c.GetBaseAddX() + nValue); break;
    case 3: if (nValue != 0) c.SetBaseAddY(c.GetBaseAddY() + nValue); break;
    // A null name is stored as the empty string.
    case 4: c.SetFontName(psz ? psz : u""); break;
    case 5: c.SetSize(double(nValue)); break;
    case 6: c.SetWidthPer(double(nValue)); break;
    case 7: c.SetHeightPer(double(nValue)); break;
    case 8: c.SetBold(int(nValue)); break;
    case 9: c.SetItalic(int(nValue)); break;
    case 10: c.SetSuperPos(nValue); break;
    case 11: c.SetSpace(LONG(nValue)); break;
    case 12: c.SetSpCodePer(nValue); break;
    case 13: c.SetOrientation(nValue); break;
    case 14:
        // Without a template the character keeps its attributes. The copy leaves out the visible
        // flag, which has a kind of its own (20), and the direction, which SetCaret copies for the
        // caret character only.
        if (pTemplate == nullptr) break;
        c.SetBaseAddX(pTemplate->GetBaseAddX());
        c.SetBaseAddY(pTemplate->GetBaseAddY());
        c.SetFontName(pTemplate->GetFontNameStr());
        c.SetPropMode(pTemplate->GetPropMode());
        c.SetSize(pTemplate->GetSize());
        c.SetWidthPer(pTemplate->GetWidthPer());
        c.SetHeightPer(pTemplate->GetHeightPer());
        c.SetBold(pTemplate->GetBold());
        c.SetItalic(pTemplate->GetItalic());
        c.SetSpace(LONG(pTemplate->GetSpace()));
        c.SetSpCodePer(pTemplate->GetSpCodePer());
        c.SetSuperPos(pTemplate->GetSuperPos());
        c.SetOrientation(pTemplate->GetOrientation());
        break;
    case 15: c.SetSize(StepSize(c.GetSize(), nValue, bClamp)); break;
    case 16: c.SetWidthPer(Per(c.GetWidthPer()) + nValue); break;
    case 17: c.SetHeightPer(Per(c.GetHeightPer()) + nValue); break;
    case 18: if (nValue != 0) c.SetOrientation(c.GetOrientation() + nValue); break;
    case 19: if (nValue != 0) c.SetSpace(LONG(c.GetSpace() + nValue)); break;
    case 20: c.SetVisibleFlag(int(nValue)); break;
    case 21: c.SetPropMode(int(nValue)); break;
    default: break;
    }
}

void CDrawRuby::RenewChar(int nKind, long nValue, const char16_t* psz, CDrawChar* pTemplate)
{
    // Clamping is off here: a ruby size of 3 stepped by -5 becomes -2, where a selected body
    // character would stop at 0.
    for (CDrawChar* p : m_aChar) ApplyKind(*p, nKind, nValue, psz, pTemplate, false);
}

// Lays out the selection again while changing it. The origins start at the selection's first
// character and are carried from one character to the next by Advance, so the order inside the
// loop matters: place the character, change it, then advance with its new attributes.
void CDrawText2::RenewSelectChar(int nKind, long nValue, const char16_t* psz, CDrawChar* pTemplate)
{
    Origins o = SelStartOrigins();
    const int nStart = m_nSelStart;
    const int nEnd = SelEndOrLength();
    // The kinds that touch the gap behind a character: 11 and 19 set and step the space, 12 sets
    // SpCodePer.
    const bool bSpacing = nKind == 11 || nKind == 12 || nKind == 19;
    for (int i = nStart; i < nEnd; ++i) {
        CDrawChar& c = *At(i);
        c.SetBasePos(o.base.x, o.base.y);
        c.SetLineBase(o.line.x, o.line.y);
        c.SetBlockBase(o.block.x, o.block.y);
        // The spacing after the last selected character belongs to the gap
        // behind the selection, unless that gap is the end of the text.
        const bool bActs =
            !bSpacing || nEnd - nStart == 1 || i != nEnd - 1 || (nStart == 0 && i == GetLength() - 1);
        // With characters 2 to 4 of ten selected, a spacing kind changes 2 and 3 and leaves 4
        // alone. The last one does take it when it is the only one selected, or when the whole
        // text is.
        if (bActs) CDrawRuby::ApplyKind(c, nKind, nValue, psz, pTemplate, true);
        Advance(o, c);
        for (CDrawRuby* r : m_aRuby) {
            // Only a linked run that starts on this very character follows it; a link property of
            // 0 leaves the run its own attributes. The copy is made even where the spacing rule
            // above left the base character unchanged.
            if (r->GetLinkProperty() == 0 || r->GetStart() != i) continue;
            for (CDrawChar* p : r->GetDrawCharArray()) {
                p->SetBaseAddX(c.GetBaseAddX());
                p->SetBaseAddY(c.GetBaseAddY());
                p->SetFontName(c.GetFontNameStr());
                p->SetPropMode(c.GetPropMode());
                // The one value that is scaled, not copied: a base size of 20 and a factor of 0.5
                // give 10.
                p->SetSize(c.GetSize() * r->GetAutoFontSize());
                p->SetWidthPer(c.GetWidthPer());
                p->SetHeightPer(c.GetHeightPer());
                p->SetBold(c.GetBold());
                p->SetItalic(c.GetItalic());
                p->SetSpace(LONG(c.GetSpace()));
                p->SetSpCodePer(c.GetSpCodePer());
                p->SetSuperPos(c.GetSuperPos());
                p->SetOrientation(c.GetOrientation());
            }
        }
    }
    MarkBlock();
}

// The path the caret setters take while text is selected. The caret and the characters behind are
// handled last, because both calls must see the attributes that the first one has just set.
void CDrawText2::RenewSelection(int nKind, long nValue, const char16_t* psz, CDrawChar* pTemplate)
{
    RenewSelectChar(nKind, nValue, psz, pTemplate);
    SetCaretInfo(1);
    BackCharMove();
}

void CDrawText2::SetCaretFontName(const char16_t* psz)
{
    if (HasSel()) RenewSelection(4, 0, psz);
    else m_CaretChar.SetFontName(psz ? psz : u"");
}

void CDrawText2::SetCaretFontProp(int n)
{
    if (HasSel()) RenewSelection(21, n);
    else m_CaretChar.SetPropMode(n);
}

// The absolute and the relative form differ only in the kind they choose, 5 or 15. Stepping stops
// at 0 on both paths: 12 by -20 gives 0 for a selected character and for the caret character.
void CDrawText2::SetCaretFontSize(long nValue, int nRelative)
{
    if (HasSel()) RenewSelection(nRelative ? 15 : 5, nValue);
    else if (nRelative) m_CaretChar.SetSize(std::max(0.0, m_CaretChar.GetSize() + nValue));
    else m_CaretChar.SetSize(double(nValue));
}

// A stored percentage of 0 means 100, also when the caret steps from it.
void CDrawText2::SetCaretFontWidthPer(long nValue, int nRelative)
{
    // An absolute 0 is stored as the 100 it stands for.
    if (nValue == 0) nValue = 100;
    if (HasSel()) RenewSelection(nRelative ? 16 : 6, nValue);
    else if (nRelative) m_CaretChar.SetWidthPer(Per(m_CaretChar.GetWidthPer()) + nValue);
    else m_CaretChar.SetWidthPer(double(nValue));
}

// Works as the width does: a caret height stored as 0 and stepped by 20 becomes 120.
void CDrawText2::SetCaretFontHeightPer(long nValue, int nRelative)
{
    if (nValue == 0) nValue = 100;
    if (HasSel()) RenewSelection(nRelative ? 17 : 7, nValue);
    else if (nRelative) m_CaretChar.SetHeightPer(Per(m_CaretChar.GetHeightPer()) + nValue);
    else m_CaretChar.SetHeightPer(double(nValue));
}

void CDrawText2::SetCaretFontBold(int n)
{
    if (HasSel()) RenewSelection(8, n);
    else m_CaretChar.SetBold(n);
}

void CDrawText2::SetCaretFontItalic(int n)
{
    if (HasSel()) RenewSelection(9, n);
    else m_CaretChar.SetItalic(n);
}

void CDrawText2::SetCaretSpace(long nValue, int nRelative)
{
    const int nKind = nRelative ? 19 : 11;
    if (HasSel()) {
        RenewSelection(nKind, nValue);
        return;
    }
    // Inside the text, the gap at the caret belongs to the character before it, so that character
    // is changed through a selection of its own. At either end of the text the value goes to the
    // caret character instead.
    if (m_nCaretChar > 0 && m_nCaretChar < GetLength()) {
        const int nCaret = m_nCaretChar;
        // A selection of exactly one character is what lets RenewSelectChar apply a spacing kind
        // to its last character.
        m_nSelStart = nCaret - 1;
        m_nSelEnd = nCaret;
        RenewSelectChar(nKind, nValue, nullptr, nullptr);
        // The caret must be back in place before the selection is set to it, or the temporary
        // selection would end somewhere else.
        m_nCaretChar = nCaret;
        SetSelToCaret();
        SetCaretInfo(1);
        BackCharMove();
        return;
    }
    if (!nRelative) m_CaretChar.SetSpace(LONG(nValue));
    else if (nValue != 0) m_CaretChar.SetSpace(LONG(m_CaretChar.GetSpace() + nValue));
}

void CDrawText2::SetCaretSpCodePer(long n)
{
    if (HasSel()) RenewSelection(12, n);
    else m_CaretChar.SetSpCodePer(n);
}

// Sets both offsets, in two passes over a selection. The overload below differs only in its second
// parameter, so a plain 0 there is an int and picks that one; y must be passed as a long to get
// here.
void CDrawText2::SetCaretBaseAddX(long x, long y)
{
    if (HasSel()) {
        RenewSelection(0, x);
        RenewSelection(1, y);
    } else {
        m_CaretChar.SetBaseAddX(x);
        m_CaretChar.SetBaseAddY(y);
    }
}

void CDrawText2::SetCaretBaseAddX(long nValue, int nRelative)
{
    if (HasSel()) RenewSelection(nRelative ? 2 : 0, nValue);
    else if (!nRelative) m_CaretChar.SetBaseAddX(nValue);
    else if (nValue != 0) m_CaretChar.SetBaseAddX(m_CaretChar.GetBaseAddX() + nValue);
}

void CDrawText2::SetCaretBaseAddY(long nValue, int nRelative)
{
    if (HasSel()) RenewSelection(nRelative ? 3 : 1, nValue);
    else if (!nRelative) m_CaretChar.SetBaseAddY(nValue);
    else if (nValue != 0) m_CaretChar.SetBaseAddY(m_CaretChar.GetBaseAddY() + nValue);
}

void CDrawText2::SetCaretSuperPos(long n)
{
    if (HasSel()) RenewSelection(10, n);
    else m_CaretChar.SetSuperPos(n);
}

// A relative step of 0 leaves the orientation as it is, on both paths.
void CDrawText2::SetCaretOrientation(long nValue, int nRelative)
{
    if (HasSel()) RenewSelection(nRelative ? 18 : 13, nValue);
    else if (!nRelative) m_CaretChar.SetOrientation(nValue);
    else if (nValue != 0) m_CaretChar.SetOrientation(m_CaretChar.GetOrientation() + nValue);
}

void CDrawText2::SetCaret(CDrawChar* pTemplate)
{
    if (pTemplate == nullptr) return;
    if (HasSel()) {
        RenewSelection(14, 0, nullptr, pTemplate);
        return;
    }
    CDrawChar& c = m_CaretChar;
    c.SetSpace(LONG(pTemplate->GetSpace()));
    c.SetSpCodePer(pTemplate->GetSpCodePer());
    c.SetBaseAddX(pTemplate->GetBaseAddX());
    c.SetBaseAddY(pTemplate->GetBaseAddY());
    c.SetFontName(pTemplate->GetFontNameStr());
    c.SetPropMode(pTemplate->GetPropMode());
    c.SetSize(pTemplate->GetSize());
    c.SetWidthPer(pTemplate->GetWidthPer());
    c.SetHeightPer(pTemplate->GetHeightPer());
    c.SetBold(pTemplate->GetBold());
    c.SetItalic(pTemplate->GetItalic());
    c.SetSuperPos(pTemplate->GetSuperPos());
    c.SetOrientation(pTemplate->GetOrientation());
    // The direction is taken over only by the caret character; kind 14 does not carry it to
    // selected ones.
    c.SetDir(pTemplate->GetDir());
}

void CDrawText2::SetCaretVisible(int n)
{
    if (HasSel()) RenewSelection(20, n);
    else m_CaretChar.SetVisibleFlag(n);
}

// Returns 1 when at least one selected character reports a change or has a create status of 0, and
// 0 otherwise, also without a selection.
int CDrawText2::SwapCaretWHPer()
{
    if (!HasSel()) return 0;
    const Origins o = SelStartOrigins();
    const int nEnd = SelEndOrLength();
    int nResult = 0;
    for (int i = m_nSelStart; i < nEnd; ++i) {
        CDrawChar& c = *At(i);
        c.SetBasePos(o.base.x, o.base.y);
        c.SetLineBase(o.line.x, o.line.y);
        c.SetBlockBase(o.block.x, o.block.y);
        // Both values are resolved before either is written: a width of 0 and a height of 50
        // become a width of 50 and a height of 100.
        const double w = Per(c.GetWidthPer());
        const double h = Per(c.GetHeightPer());
        c.SetWidthPer(h);
        c.SetHeightPer(w);
        if (c.IsChanged() || c.GetCreateStatus() == 0) nResult = 1;
    }
    // A pending redraw stays pending when nothing changed here.
    if (nResult) MarkBlock();
    return nResult;
}

int CDrawText2::IsSameAllCharAttribute() const
{
    // A text of no or one character is uniform by definition, and the return also keeps the access
    // to the first element off an empty array. The others are each compared with the first one;
    // null entries among them are skipped.
    if (GetLength() <= 1) return 1;
    CDrawChar* pFirst = m_aChar[0];
    for (size_t i = 1; i < m_aChar.size(); ++i) {
        if (m_aChar[i] == nullptr) continue;
        if (!pFirst->IsSameCharAttribute(m_aChar[i])) return 0;
    }
    return 1;
}
