// The text block's data, settings, editing, export and copy.
#include "engine/primitives/DrawText2.h"

#include <algorithm>

#include "engine/primitives/KWRound.h"
#include "platform/InvalidArgException.h"

IMPLEMENT_SERIAL(CDrawText2, CDrawGraph2, VERSIONABLE_SCHEMA | 0)

namespace {

// AddText sends these codes to AddCtrlChar instead of storing them directly. Code 13 ends in its
// default case, so a 13, 10 pair adds one break, not two.
bool IsCtrlCode(char16_t u) { return u == 8 || u == 10 || u == 12 || u == 13; }

bool IsHigh(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLow(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Low surrogates count as combining so that the second half of a pair joins the high half stored
// just before it.
bool IsCombining(char16_t u) { return (u >= 0x0300 && u <= 0x036F) || IsLow(u) || (u >= 0xFE00 && u <= 0xFE0F); }

// A high and a low surrogate that together name one of the supplementary
// variation selectors.
bool IsVariationPair(char16_t hi, char16_t lo)
{
    if (!IsHigh(hi) || !IsLow(lo)) return false;
    // Worked through for DB40 DD00: 0x340 shifted left by 10 is 0xD0000, plus 0x10000 and 0x100
    // gives 0xE0100, the first selector accepted.
    const unsigned cp = 0x10000u + ((unsigned(hi) - 0xD800u) << 10) + (unsigned(lo) - 0xDC00u);
    return cp >= 0xE0100u && cp <= 0xE01EFu;
}

bool IsBlank(const CDrawChar& c)
{
    const CString s = c.GetChar();
    if (s.IsEmpty()) return false;
    const char16_t u = s[0];
    return u == 8 || u == 10 || u == 13 || u == 0x20 || u == 0x3000;
}

bool IsBreak(const CDrawChar& c) { return c.GetSpecialCode() == 10 || c.GetSpecialCode() == 12; }

// A combining unit may join a character of one ordinary unit or of one
// surrogate pair.
bool CanTakeMark(const CDrawChar& c)
{
    if (IsBreak(c)) return false;
    const CString s = c.GetChar();
    // A lone high surrogate passes here as one ordinary unit, which lets its low half complete the
    // pair.
    if (s.GetLength() == 1) {
        const char16_t u = s[0];
        return u != 8 && u != 13 && u != 0x20 && u != 0x3000;
    }
    // Two units that are not a pair, such as a letter with its accent, are refused, and AddText
    // then starts a new character.
    return s.GetLength() == 2 && IsHigh(s[0]) && IsLow(s[1]);
}

}  // namespace

CDrawText2::CDrawText2() { SetDefault(); }

// The base is default-built, not copied from src; its part arrives through the assignment, where
// SetDrawTextInfo calls the base operator.
CDrawText2::CDrawText2(const CDrawText2& src) : CDrawGraph2()
{
    SetDefault();
    *this = src;
}

CDrawText2::~CDrawText2()
{
    for (CDrawChar* p : m_aChar) delete p;
    for (CDrawRuby* p : m_aRuby) delete p;
}

// Also serves as a full reset: it frees the characters and ruby runs, so the zero caret and
// selection match an empty block. The arrays are cleared after the deletes, otherwise the
// destructor would free the same pointers again.
void CDrawText2::SetDefault()
{
    CDrawGraph2::SetDefault();
    m_hWnd = nullptr;
    m_nTextDrawMode = 1;
    m_nLastSpaceMode = 1;
    m_nAspectMode = 1;
    m_nJustified = 0;
    m_nHJustified = 0;
    m_nDir = 0;
    m_nEscapement = 0;
    m_nDecorateOn = 0;
    m_nDecorateRubyOff = 0;
    m_nFillOn = 0;
    m_nTabWidth = 100;
    m_nCompositeType = 0;
    m_nCompositeCompare = 1;
    m_nLineSpace = 10;
    m_nBoardClip = 0;
    m_nMirror = 0;
    m_nReflect = 0;
    m_dDistortX = 0;
    m_dDistortY = 0;
    std::fill(std::begin(m_aFitting), std::end(m_aFitting), 0);
    m_BasePos = tagDBLPOINT{0, 0};
    m_nCaretChar = 0;
    m_nSelStart = 0;
    m_nSelEnd = 0;
    // The caret character is the template from which NewChar builds typed characters, so resetting
    // it resets the look of the next input.
    m_CaretChar.SetDefault();
    for (CDrawChar* p : m_aChar) delete p;
    m_aChar.clear();
    for (CDrawRuby* p : m_aRuby) delete p;
    m_aRuby.clear();
    m_BlockGray = CKWGrayBitmap();
    MarkBlock();
}

int CDrawText2::Delete()
{
    m_BlockGray = CKWGrayBitmap();
    // This calls each character's Delete method, not the delete operator: the objects stay in the
    // array and the text is kept.
    for (CDrawChar* p : m_aChar) p->Delete();
    return CDrawGraph2::Delete();
}

// ---- settings -------------------------------------------------------------

#define KW_TEXT_REFRESH_SETTER(Name, Type, field) \
    void CDrawText2::Name(Type v)                 \
    {                                             \
        if (field == v) return;                   \
        field = v;                                \
        RefreshAll();                             \
    }

// Setters of this group end in RefreshAll, those of the next group in MarkBlock. Both return early
// on an equal value, so repeating a setting triggers no work.
KW_TEXT_REFRESH_SETTER(SetTextDrawMode, int, m_nTextDrawMode)
KW_TEXT_REFRESH_SETTER(SetHJustified, int, m_nHJustified)
KW_TEXT_REFRESH_SETTER(SetDir, int, m_nDir)
KW_TEXT_REFRESH_SETTER(SetEscapement, int, m_nEscapement)
KW_TEXT_REFRESH_SETTER(SetDecorateRubyOff, int, m_nDecorateRubyOff)
KW_TEXT_REFRESH_SETTER(SetDecorateOn, int, m_nDecorateOn)
KW_TEXT_REFRESH_SETTER(SetFillOn, int, m_nFillOn)
KW_TEXT_REFRESH_SETTER(SetTabWidth, int, m_nTabWidth)
KW_TEXT_REFRESH_SETTER(SetCompositeType, int, m_nCompositeType)
KW_TEXT_REFRESH_SETTER(SetCompositeCompare, int, m_nCompositeCompare)
KW_TEXT_REFRESH_SETTER(SetLineSpace, int, m_nLineSpace)
KW_TEXT_REFRESH_SETTER(SetBoardClip, int, m_nBoardClip)
KW_TEXT_REFRESH_SETTER(SetMirror, int, m_nMirror)
KW_TEXT_REFRESH_SETTER(SetReflect, int, m_nReflect)
KW_TEXT_REFRESH_SETTER(SetDistortX, double, m_dDistortX)
KW_TEXT_REFRESH_SETTER(SetDistortY, double, m_dDistortY)
#undef KW_TEXT_REFRESH_SETTER

#define KW_TEXT_MARK_SETTER(Name, field) \
    void CDrawText2::Name(int v)         \
    {                                    \
        if (field == v) return;          \
        field = v;                       \
        MarkBlock();                     \
    }

KW_TEXT_MARK_SETTER(SetLastSpaceMode, m_nLastSpaceMode)
KW_TEXT_MARK_SETTER(SetFittingMode, m_aFitting[0])
KW_TEXT_MARK_SETTER(SetFittingLineMode, m_aFitting[1])
KW_TEXT_MARK_SETTER(SetFittingWidth, m_aFitting[2])
KW_TEXT_MARK_SETTER(SetFittingHeight, m_aFitting[3])
KW_TEXT_MARK_SETTER(SetFittingMaxCharWidth, m_aFitting[4])
KW_TEXT_MARK_SETTER(SetFittingMinCharWidth, m_aFitting[5])
KW_TEXT_MARK_SETTER(SetFittingMaxSpace, m_aFitting[6])
KW_TEXT_MARK_SETTER(SetFittingMinSpace, m_aFitting[7])
KW_TEXT_MARK_SETTER(SetFittingMaxCharSize, m_aFitting[8])
KW_TEXT_MARK_SETTER(SetFittingMinCharSize, m_aFitting[9])
KW_TEXT_MARK_SETTER(SetFittingMaxLineSpace, m_aFitting[10])
KW_TEXT_MARK_SETTER(SetFittingMinLineSpace, m_aFitting[11])
#undef KW_TEXT_MARK_SETTER

void CDrawText2::SetMatrix(int nMirror, int nReflect, double dDistortX, double dDistortY)
{
    // Comparing all four first lets a combined change cost a single RefreshAll, where the separate
    // setters could cost four.
    if (m_nMirror == nMirror && m_nReflect == nReflect && m_dDistortX == dDistortX && m_dDistortY == dDistortY)
        return;
    m_nMirror = nMirror;
    m_nReflect = nReflect;
    m_dDistortX = dDistortX;
    m_dDistortY = dDistortY;
    RefreshAll();
}

void CDrawText2::GetMatix(int& nMirror, int& nReflect, double& dDistortX, double& dDistortY) const
{
    nMirror = m_nMirror;
    nReflect = m_nReflect;
    dDistortX = m_dDistortX;
    dDistortY = m_dDistortY;
}

void CDrawText2::SetAspectMode(int n)
{
    // The template is updated before the early return because InsertAtCaret overwrites it with
    // whatever character was inserted, so it can differ from the block even when the block's own
    // mode is unchanged.
    m_CaretChar.SetAspcetMode(n);
    if (m_nAspectMode == n) return;
    m_nAspectMode = n;
    RefreshAll();
}

void CDrawText2::SetAntiScale(LONG nScale)
{
    // Any request snaps to 1, 4, 8 or 16, the only scales RasteriseKind accepts: 0 gives 1, 3
    // gives 4, 6 gives 8 and 9 gives 16.
    const LONG n = nScale >= 9 ? 16 : nScale >= 5 ? 8 : nScale >= 2 ? 4 : 1;
    m_CaretChar.SetAntiScale(n);
    if (n == m_nAntiScale) return;
    m_nAntiScale = n;
    RefreshAll();
}

void CDrawText2::SetGradDrawMode(LONG nMode)
{
    m_CaretChar.SetGradDrawMode(nMode);
    if (nMode == m_nGradDrawMode) return;
    m_nGradDrawMode = nMode;
    RefreshAll();
}

void CDrawText2::SetFitting(int nMode, int nLineMode, int nWidth, int nHeight, int nMaxCharWidth, int nMinCharWidth,
                            int nMaxSpace, int nMinSpace, int nMaxCharSize, int nMinCharSize, int nMaxLineSpace,
                            int nMinLineSpace)
{
    // The order here is the storage order of m_aFitting. GetFitting and the single setters rely on
    // the same indices, for instance 2 for the width, so a change must be made in all of them.
    const int a[12] = {nMode,      nLineMode,     nWidth,        nHeight,        nMaxCharWidth,  nMinCharWidth,
                       nMaxSpace,  nMinSpace,     nMaxCharSize,  nMinCharSize,   nMaxLineSpace,  nMinLineSpace};
    if (std::equal(std::begin(a), std::end(a), std::begin(m_aFitting))) return;
    std::copy(std::begin(a), std::end(a), std::begin(m_aFitting));
    MarkBlock();
}

void CDrawText2::GetFitting(int& nMode, int& nLineMode, int& nWidth, int& nHeight, int& nMaxCharWidth,
                            int& nMinCharWidth, int& nMaxSpace, int& nMinSpace, int& nMaxCharSize, int& nMinCharSize,
                            int& nMaxLineSpace, int& nMinLineSpace) const
{
    int* out[12] = {&nMode,     &nLineMode,    &nWidth,       &nHeight,       &nMaxCharWidth, &nMinCharWidth,
                    &nMaxSpace, &nMinSpace,    &nMaxCharSize, &nMinCharSize,  &nMaxLineSpace, &nMinLineSpace};
    for (int i = 0; i < 12; ++i) *out[i] = m_aFitting[i];
}

int CDrawText2::GetFirstLineStartX() const { return RoundHalfAway(m_FirstLineStart.x); }
int CDrawText2::GetFirstLineStartY() const { return RoundHalfAway(m_FirstLineStart.y); }
int CDrawText2::GetFirstLineEndX() const { return RoundHalfAway(m_FirstLineEnd.x); }
int CDrawText2::GetFirstLineEndY() const { return RoundHalfAway(m_FirstLineEnd.y); }

// ---- character access -----------------------------------------------------

CDrawChar* CDrawText2::At(int i) const
{
    // The editing code uses this checked access, so a bad index raises an exception; GetDrawChar
    // answers null for the same index.
    if (i < 0 || i >= GetLength()) AfxThrowInvalidArgException();
    return m_aChar[size_t(i)];
}

CDrawChar* CDrawText2::GetDrawChar(int i) const
{
    return (i >= 0 && i < GetLength()) ? m_aChar[size_t(i)] : nullptr;
}

CDrawRuby* CDrawText2::GetDrawRuby(int i) const
{
    return (i >= 0 && i < int(m_aRuby.size())) ? m_aRuby[size_t(i)] : nullptr;
}

// ---- editing --------------------------------------------------------------

CDrawChar* CDrawText2::NewChar(const CDrawChar& tmpl, UINT nCode) const
{
    auto* p = new CDrawChar(tmpl);
    // The template copy brings its own text along, so the code must be set after copying. The
    // caller owns the result until InsertAtCaret puts it in the array.
    p->SetChar(nCode);
    p->SetWnd(m_hWnd);
    p->SetWholeGrayMode(2);
    return p;
}

void CDrawText2::InsertAtCaret(CDrawChar* pChar)
{
    // The caret is a gap between characters, so the length itself is valid and means appending.
    if (m_nCaretChar < 0 || m_nCaretChar > GetLength()) AfxThrowInvalidArgException();
    m_aChar.insert(m_aChar.begin() + m_nCaretChar, pChar);
    // LinkRuby gets the index where the character went in, with 0 for an insertion and 1 for a
    // removal; it therefore runs before the caret advances.
    LinkRuby(m_nCaretChar, 0);
    // The inserted character becomes the template, so text typed next continues with its
    // attributes.
    m_CaretChar = *pChar;
    ++m_nCaretChar;
    SetSelToCaret();
}

void CDrawText2::RemoveAt(int i)
{
    // At checks the index before anything is freed. The ruby runs are not adjusted here: each
    // caller follows up with LinkRuby for the removed index.
    delete At(i);
    m_aChar.erase(m_aChar.begin() + i);
}

// The count is net and ignores a deleted selection: with nothing selected, A, 10, B, 8 gives 1 + 1
// + 1 - 1 = 2. The result turns 0 once a high surrogate has been stored as a character, and stays
// 0 even if its low half follows.
int CDrawText2::AddText(const char16_t* psz, long* pCount)
{
    long nNet = 0;
    int nResult = 1;
    // Null or empty text still deletes the selection; the loop is then skipped and the refresh
    // below runs.
    if (psz == nullptr || *psz == 0) SelCharDelete(0);
    for (const char16_t* p = psz; p != nullptr && *p != 0; ++p) {
        const char16_t u = *p;
        if (IsCtrlCode(u)) {
            nNet += AddCtrlChar(u, 0);
            continue;
        }
        if (IsCombining(u) && m_nCaretChar > 0 && m_nCaretChar <= GetLength()) {
            CDrawChar* pPrev = At(m_nCaretChar - 1);
            // A copy of the text, because RemoveAt below destroys the character it came from while
            // prev[0] is still needed.
            const CString prev = pPrev->GetChar();
            // Example: a base character at 0 and the high half at 1, with the caret at 2. Index 1
            // is removed, the caret drops to 1 and the base at 0 receives both units. The high
            // half had counted 1, so the decrement leaves the selector adding nothing.
            if (IsLow(u) && m_nCaretChar >= 2 && !IsBlank(*At(m_nCaretChar - 2)) && prev.GetLength() == 1 &&
                IsVariationPair(prev[0], u)) {
                // The selector's high half was typed as a character of its
                // own; it now joins the character before it. The runs were
                // moved up when it was inserted and move back here.
                RemoveAt(m_nCaretChar - 1);
                --m_nCaretChar;
                LinkRuby(m_nCaretChar, 1);
                CDrawChar* pBase = At(m_nCaretChar - 1);
                pBase->Delete();
                pBase->AddChar(UINT(prev[0]));
                pBase->AddChar(UINT(u));
                SetSelToCaret();
                m_CaretChar = *pBase;
                --nNet;
                continue;
            }
            // An ordinary pair finishes here: D83D is stored as a character, then DE00 joins it,
            // and the net count stays at 1.
            if (CanTakeMark(*pPrev)) {
                pPrev->Delete();
                pPrev->AddChar(UINT(u));
                continue;
            }
        }
        // Only the first stored character replaces a selection, since InsertAtCaret collapses it
        // and later rounds find none.
        SelCharDelete(0);
        InsertAtCaret(NewChar(m_CaretChar, u));
        ++nNet;
        if (IsHigh(u)) nResult = 0;
    }
    // Run once after the loop, so a long string does not pay for it per character.
    RefreshDir();
    BackCharMove();
    MarkBlock();
    if (pCount) *pCount = nNet;
    return nResult;
}

// Returns the change in character count that AddText sums up: 1 for a break, -1 for a single
// character removed, and 0 otherwise, including when a whole selection goes.
int CDrawText2::AddCtrlChar(UINT nCode, int nCopy)
{
    switch (nCode) {
    case 8:
        if (HasSel()) {
            SelCharDelete(nCopy);
            BackCharMove();
            MarkBlock();
            return 0;
        }
        if (m_nCaretChar == 0) return 0;
        // The caret steps back first because the character before gap 3 has index 2; removal and
        // LinkRuby then both use the new value.
        --m_nCaretChar;
        SetSelToCaret();
        RemoveAt(m_nCaretChar);
        LinkRuby(m_nCaretChar, 1);
        SetCaretInfo(nCopy);
        BackCharMove();
        MarkBlock();
        return -1;
    case 10:
    case 12: {
        SelCharDelete(nCopy);
        CDrawChar* p = NewChar(m_CaretChar, nCode);
        InsertAtCaret(p);
        if (nCode == 12) {
            // This must follow InsertAtCaret, which has just overwritten the template with the
            // break. The break keeps the old direction, while the characters typed after it get
            // the other one: 0 becomes 1, anything else becomes 0.
            m_CaretChar.SetDir(p->GetDir() != 0 ? 0 : 1);
            m_CaretChar.SetDirBase(m_nDir);
        }
        MarkBlock();
        return 1;
    }
    default:
        MarkBlock();
        return 0;
    }
}

int CDrawText2::AddText(CDrawChar* pChar)
{
    // Null leaves even the selection untouched. Otherwise the block takes ownership and will
    // delete the character, so it must come from new and belong to no other block.
    if (pChar == nullptr) return 0;
    SelCharDelete(1);
    InsertAtCaret(pChar);
    MarkBlock();
    return 1;
}

int CDrawText2::AddText(CDrawText2* pSrc)
{
    if (pSrc == nullptr) return 0;
    // The selection goes before the source list is taken, so that a block pasted into itself never
    // lists characters already freed.
    SelCharDelete(1);
    // A block may be pasted into itself: copy from what it held before.
    const std::vector<CDrawChar*> src = pSrc->m_aChar;
    // All copies are finished before the first insertion, which may change the very array being
    // pasted. Only characters are copied; the source's ruby runs stay behind.
    std::vector<CDrawChar> copies;
    copies.reserve(src.size());
    for (const CDrawChar* p : src) copies.emplace_back(*p);
    for (const CDrawChar& c : copies) {
        auto* p = new CDrawChar(c);
        p->SetWnd(m_hWnd);
        p->SetWholeGrayMode(2);
        p->SetBasePos(m_CaretChar.GetBasePosX(), m_CaretChar.GetBasePosY());
        p->SetLineBase(m_CaretChar.GetLineBaseX(), m_CaretChar.GetLineBaseY());
        p->SetBlockBase(m_CaretChar.GetBlockBaseX(), m_CaretChar.GetBlockBaseY());
        InsertAtCaret(p);
    }
    BackCharMove();
    MarkBlock();
    return 0;
}

int CDrawText2::DeleteChar()
{
    if (HasSel()) {
        SelCharDelete(1);
    } else {
        // With the caret at the end nothing follows it, so the block is left as it is and 0 is
        // returned.
        if (m_nCaretChar >= GetLength()) return 0;
        RemoveAt(m_nCaretChar);
        LinkRuby(m_nCaretChar, 1);
    }
    BackCharMove();
    MarkBlock();
    return 1;
}

int CDrawText2::SelCharDelete(int nCopy)
{
    if (!HasSel()) return 0;
    // The pair 0 and -1 means everything is selected, so all runs are dropped outright instead of
    // being relinked character by character.
    if (m_nSelStart == 0 && m_nSelEnd == -1) {
        for (CDrawChar* p : m_aChar) delete p;
        m_aChar.clear();
        for (CDrawRuby* p : m_aRuby) delete p;
        m_aRuby.clear();
        m_nCaretChar = 0;
        SetSelToCaret();
    } else {
        const int nStart = m_nSelStart;
        const int nEnd = SelEndOrLength();
        if (nStart < nEnd) {
            // Both ends are checked before the first delete, so a range outside the text throws
            // while the block is still whole.
            At(nStart);
            At(nEnd - 1);
            for (int i = nStart; i < nEnd; ++i) delete m_aChar[size_t(i)];
            m_aChar.erase(m_aChar.begin() + nStart, m_aChar.begin() + nEnd);
            // Each call passes nStart because later characters slide down into it: deleting 2 to 5
            // reports index 2 three times.
            for (int i = nStart; i < nEnd; ++i) LinkRuby(nStart, 1);
        }
        m_nCaretChar = nStart;
        SetSelToCaret();
    }
    // Neither branch marks the block as changed; that is left to the callers.
    SetCaretInfo(nCopy);
    return 1;
}

void CDrawText2::SetCaretChar(long nIndex)
{
    // No range check is made here; InsertAtCaret throws if the caret lies outside 0 to the length.
    m_nCaretChar = int(nIndex);
    SetCaretInfo(1);
}

void CDrawText2::SetSel(long nStart, long nEnd)
{
    // Selecting everything puts the caret at the end. Otherwise a caret already on either edge
    // stays, which keeps the moving end of a selection: caret 5 survives a selection of 2 to 5,
    // while caret 9 jumps to 2.
    if (nStart == 0 && nEnd == -1)
        m_nCaretChar = GetLength();
    else if (m_nCaretChar != nStart && m_nCaretChar != nEnd)
        m_nCaretChar = int(nStart);
    m_nSelStart = int(nStart);
    m_nSelEnd = int(nEnd);
    SetCaretInfo(1);
}

int CDrawText2::MoveCaret(UINT nKey, UINT nFlags)
{
    enum { None, PrevChar, NextChar, PrevLine, NextLine, Home, End };
    // In vertical text the arrows change roles: up and down step through characters, left goes to
    // the next line and right to the previous one.
    const bool bVert = m_CaretChar.GetDir() == 1;
    int nMove = None;
    switch (nKey) {
    case 0x25: nMove = bVert ? NextLine : PrevChar; break;
    case 0x26: nMove = bVert ? PrevChar : PrevLine; break;
    case 0x27: nMove = bVert ? PrevLine : NextChar; break;
    case 0x28: nMove = bVert ? NextChar : NextLine; break;
    case 0x24: nMove = Home; break;
    case 0x23: nMove = End; break;
    default: return 0;
    }
    const int nLen = GetLength();
    const int nCaret = m_nCaretChar;
    const auto isBreak = [this](int i) { return IsBreak(*At(i)); };
    // The character whose direction decides whether a line move lands.
    const auto dirAt = [this, nLen](int i) { return At(i < nLen ? i : nLen - 1)->GetDir(); };
    int nTarget = -1;
    switch (nMove) {
    case PrevChar:
        // At caret 0 this gives -1, which is below every position and so reports no move.
        nTarget = nCaret - 1;
        break;
    case NextChar:
        nTarget = std::min(nCaret + 1, nLen);
        break;
    case End:
        nTarget = nLen;
        // Bit 2 of nFlags sends End and Home to the limits of the block. Without it they stop at
        // code 10 only, whereas the line moves also stop at code 12.
        if (!(nFlags & 2))
            for (int i = nCaret; i < nLen; ++i)
                if (At(i)->GetSpecialCode() == 10) { nTarget = i; break; }
        break;
    case Home:
        nTarget = 0;
        if (!(nFlags & 2))
            for (int i = nCaret - 1; i >= 0; --i)
                if (At(i)->GetSpecialCode() == 10) { nTarget = i + 1; break; }
        break;
    case PrevLine: {
        if (nCaret == 0) break;
        int nBreak = -1;
        for (int i = nCaret - 1; i >= 1; --i)
            if (isBreak(i)) { nBreak = i; break; }
        if (nBreak < 0) { nTarget = 0; break; }
        // In "abc", break, "def" with the caret at 6, the break is at 3, so the column is 6 - 3 -
        // 1 = 2 and the target is 2.
        const int nColumn = nCaret - nBreak - 1;
        int nStart = 0;
        for (int i = nBreak - 1; i >= 0; --i)
            if (isBreak(i)) { nStart = i + 1; break; }
        nTarget = nStart + nColumn;
        // A shorter line above stops the caret at its own break: in "a", break, "def" the caret at
        // 4 has column 2 but lands on 1.
        for (int i = nStart; i < nStart + nColumn; ++i)
            if (isBreak(i)) { nTarget = i; break; }
        // A target whose character runs in another direction is replaced by the end of the
        // previous line, where its break stands.
        if (nLen > 0 && dirAt(nTarget) != m_CaretChar.GetDir()) nTarget = nBreak;
        break;
    }
    case NextLine: {
        int nStart = 0;
        for (int i = nCaret - 1; i >= 0; --i)
            if (isBreak(i)) { nStart = i + 1; break; }
        const int nColumn = nCaret - nStart;
        int nBreak = -1;
        for (int i = nCaret; i < nLen; ++i)
            if (isBreak(i)) { nBreak = i; break; }
        if (nBreak < 0) {
            nTarget = nLen;
        } else {
            // Capped at the length for a short last line: in "abc", break, "d" the caret at 2
            // would reach 3 + 1 + 2 = 6 but stops at 5.
            nTarget = std::min(nBreak + 1 + nColumn, nLen);
            for (int i = nBreak + 1; i < nTarget; ++i)
                if (isBreak(i)) { nTarget = i; break; }
        }
        if (nLen > 0 && dirAt(nTarget) != m_CaretChar.GetDir()) {
            nTarget = nLen;
            for (int i = nCaret + 1; i < nLen; ++i)
                if (isBreak(i)) { nTarget = i + 1; break; }
        }
        break;
    }
    }
    if (nTarget < 0) return 0;
    if (nFlags & 1) {
        // The anchor is the edge away from the caret, so it must be read before the caret moves.
        // With 2 to 5 selected and the caret at 5 the anchor is 2: a target of 6 selects 2 to 6, a
        // target of 1 selects 1 to 2.
        int nAnchor = (m_nCaretChar == m_nSelStart) ? m_nSelEnd : m_nSelStart;
        if (nAnchor == -1) nAnchor = nLen;
        m_nSelStart = std::min(nAnchor, nTarget);
        m_nSelEnd = std::max(nAnchor, nTarget);
    } else {
        m_nSelStart = m_nSelEnd = nTarget;
    }
    m_nCaretChar = nTarget;
    SetCaretInfo(1);
    return 1;
}

// ---- text export ----------------------------------------------------------

CString CDrawText2::GetText() const
{
    CString s;
    for (const CDrawChar* p : m_aChar) s += p->GetCharStr();
    return s;
}

CString CDrawText2::GetDispText() const
{
    CString s;
    // Characters whose visible flag is 0 are left out here, while GetText includes them.
    for (const CDrawChar* p : m_aChar)
        if (p->GetVisibleFlag()) s += p->GetCharStr();
    return s;
}

CString CDrawText2::GetSelectText() const { return GetSelectText(m_nSelStart, SelEndOrLength()); }

CString CDrawText2::GetSelectText(int64_t nStart, int64_t nEnd) const
{
    // A negative end means up to the last character. A start at or past the end gives an empty
    // string, and an index outside the text throws from At.
    if (nEnd < 0) nEnd = GetLength();
    CString s;
    for (int64_t i = nStart; i < nEnd; ++i) s += At(int(i))->GetCharStr();
    return s;
}

// ---- copy -----------------------------------------------------------------

void CDrawText2::SetDrawTextInfo(const CDrawText2& src)
{
    // Without this test SetDefault would free the text and reset the settings before they could be
    // read back.
    if (&src == this) return;
    SetDefault();
    CDrawGraph2::operator=(src);
    m_hWnd = src.m_hWnd;
    m_nTextDrawMode = src.m_nTextDrawMode;
    m_nLastSpaceMode = src.m_nLastSpaceMode;
    m_nAspectMode = src.m_nAspectMode;
    m_nJustified = src.m_nJustified;
    m_nHJustified = src.m_nHJustified;
    m_nDir = src.m_nDir;
    m_nEscapement = src.m_nEscapement;
    m_nDecorateOn = src.m_nDecorateOn;
    m_nDecorateRubyOff = src.m_nDecorateRubyOff;
    m_nFillOn = src.m_nFillOn;
    m_nTabWidth = src.m_nTabWidth;
    m_nCompositeType = src.m_nCompositeType;
    m_nCompositeCompare = src.m_nCompositeCompare;
    m_nLineSpace = src.m_nLineSpace;
    m_nBoardClip = src.m_nBoardClip;
    m_nMirror = src.m_nMirror;
    m_nReflect = src.m_nReflect;
    m_dDistortX = src.m_dDistortX;
    m_dDistortY = src.m_dDistortY;
    std::copy(std::begin(src.m_aFitting), std::end(src.m_aFitting), std::begin(m_aFitting));
    m_BasePos = src.m_BasePos;
    // These are indices into the source's text, while SetDefault has left this block empty; they
    // fit again once operator= has added the characters.
    m_nCaretChar = src.m_nCaretChar;
    m_nSelStart = src.m_nSelStart;
    m_nSelEnd = src.m_nSelEnd;
    m_CaretChar = src.m_CaretChar;
}

CDrawText2& CDrawText2::operator=(const CDrawText2& src)
{
    if (&src == this) return *this;
    SetDrawTextInfo(src);
    // Appending gives a true copy only because SetDrawTextInfo has emptied both arrays. Characters
    // keep their order, so the start and end copied with each ruby run still name the same ones.
    for (const CDrawChar* p : src.m_aChar) m_aChar.push_back(new CDrawChar(*p));
    for (const CDrawRuby* p : src.m_aRuby) m_aRuby.push_back(new CDrawRuby(*p));
    return *this;
}
