// Typing, editing keys, attribute steps, insertion and removal, the
// selection by indices and by the mouse, and search-and-replace. Every
// change goes to the main block, to the draft block while drafting, and to
// the character records, which stay one per character.
#include "engine/objects/CptDrawText.h"

#include <algorithm>
#include <cstdlib>

#include "engine/primitives/KWRound.h"
#include "platform/KeyState.h"

namespace {

bool Held(UINT nKey) { return KwGetKeyState(nKey) < 0; }

} // namespace

// Result 0 comes back when editing had not begun, or when nothing is left after control characters
// are removed; a typed character returns the main block's own result. The records follow the count
// that block reports.
int CCptDrawText::OnChar(UINT nChar, int bStart)
{
    if (m_nEdit == 0 && m_nNameFitMode == 0) {
        if (nChar == KW_VK_RETURN && m_nLock == 0) {
            if (m_bEnterSelAll) SelectAllText();
            m_nEdit = 1;
            return 1;
        }
        if (!bStart) return 0;
        m_nEdit = 1;
    }
    // m_nLineFeedType decides which of 13 and 10 ends editing and which breaks the line. At 0, 13
    // ends editing and 10 goes on to be inserted; otherwise 13 is turned into 10 and an incoming
    // 10 ends editing.
    if (nChar == 13) {
        if (m_nLineFeedType == 0) {
            m_nEdit = 0;
            return 1;
        }
        nChar = 10;
    } else if (nChar == 10 && m_nLineFeedType != 0) {
        m_nEdit = 0;
        return 1;
    }
    if (nChar == 8) {
        // The blocks delete by their own selection or caret first; the steps below then take the
        // same characters out of the records.
        BothBlocks([](CDrawText2& b) { b.AddCtrlChar(8, 1); });
        if (m_nStartChar != m_nEndChar) {
            SelCharDelete(1);
            Create();
            return 1;
        }
        if (m_nCaretChar == 0) return 1;
        // With the caret at 5 the indices become 4, and record 4, the character just before the
        // old caret, is removed.
        m_nCaretChar = m_nStartChar = m_nEndChar = m_nCaretChar - 1;
        RemoveRecord(int(m_nCaretChar));
        LinkRuby();
        Create();
        return 1;
    }
    const char16_t unit[2] = {char16_t(nChar), 0};
    const CString str = DeleteControlCharacter(CString(unit));
    if (str.IsEmpty()) return 0;
    SelCharDelete(1);
    CaretCharTemplate();
    long nCount = 0;
    const int nResult = m_DrawText.AddText(str.GetString(), &nCount);
    if (Drafting()) m_DrawTextDraft.AddText(str.GetString());
    // The count is positive when the block gained a character and negative when it lost one; at 0
    // the records stay as they are. The new record is a heap copy handed over to InsertRecord and
    // is not deleted here.
    if (nCount > 0) {
        InsertRecord(int(m_nCaretChar), new CDrawInfo(m_CaretDrawInfo));
        LinkRuby();
        m_nCaretChar = m_nStartChar = m_nEndChar = m_nCaretChar + 1;
    } else if (nCount < 0 && m_nCaretChar > 0) {
        --m_nCaretChar;
        RemoveRecord(int(m_nCaretChar));
        LinkRuby();
        m_nStartChar = m_nEndChar = m_nCaretChar;
    }
    Create();
    return nResult;
}

// New characters copy the block's caret character: dress it from the caret
// record first.
void CCptDrawText::CaretCharTemplate()
{
    m_CaretDrawInfo.SetProperty(this);
    DressChar(&m_CaretDrawInfo, m_DrawText.GetCaretDrawChar(), 0);
    // The draft block has its own caret character, dressed for the reduced scale, or typed
    // characters would be full size in a small draft.
    if (Drafting()) DressChar(&m_CaretDrawInfo, m_DrawTextDraft.GetCaretDrawChar(), m_nDraftMode);
}

// Returns 0 outside editing and for Shift or Ctrl alone, 2 after a change that was rendered, and 1
// for other keys, even those that do nothing here.
int CCptDrawText::OnKeyDown(UINT nChar, UINT, UINT)
{
    if (m_nEdit != 1) return 0;
    const bool bShift = Held(KW_VK_SHIFT);
    const bool bCtrl = Held(KW_VK_CONTROL);
    const bool bArrow = nChar >= UINT(KW_VK_LEFT) && nChar <= UINT(KW_VK_DOWN);
    // Ctrl with an arrow is tested first, so it steps the character spacing (kind 7) and does not
    // reach the caret movement. Left and Up step by -1, Right and Down by 1; Shift makes the step
    // 5.
    if (bCtrl && bArrow) {
        const LONG nStep = bShift ? 5 : 1;
        const LONG nValue = (nChar == UINT(KW_VK_LEFT) || nChar == UINT(KW_VK_UP)) ? -nStep : nStep;
        SetCaretFontData(7, &nValue, 1);
        Create();
        return 2;
    }
    if (nChar == KW_VK_SHIFT || nChar == KW_VK_CONTROL) return 0;
    if (bArrow || nChar == KW_VK_HOME || nChar == KW_VK_END) {
        UINT nFlags = bShift ? 1 : 0;
        bool bWhole = bCtrl;
        // Arrows with Ctrl have returned above, so flag 2 can only come with Home or End.
        // m_bSwapHomeKey exchanges the plain key and the Ctrl one.
        if ((nChar == KW_VK_HOME || nChar == KW_VK_END) && m_bSwapHomeKey) bWhole = !bCtrl;
        if (bWhole) nFlags |= 2;
        BothBlocks([&](CDrawText2& b) { b.MoveCaret(nChar, nFlags); });
        CopySelFromBlock();
        SetCaretInfo();
        return 1;
    }
    if (nChar == KW_VK_DELETE) {
        BothBlocks([](CDrawText2& b) { b.DeleteChar(); });
        if (m_nStartChar != m_nEndChar) {
            SelCharDelete(1);
            Create();
            return 2;
        }
        if (m_nCaretChar >= GetLength()) return 1;
        RemoveRecord(int(m_nCaretChar));
        LinkRuby();
        Create();
        return 2;
    }
    return 1;
}

// Directions are 1 left, 2 up, 3 right and 4 down. nKind chooses what they change: 0 turning and
// distortion, 1 character width and size, 2 spacing, 3 the base offset. A lock returns 0; a kind
// that does not apply in the current edit state still returns 1.
int CCptDrawText::ArrowMove(int nKind, int nDir, LONG nAmount)
{
    if (m_nLock) return 0;
    const bool bLeft = nDir == 1, bUp = nDir == 2, bRight = nDir == 3, bDown = nDir == 4;
    const bool bVert = m_nDir == 1;
    const auto spacing = [&](LONG nSigned) { SetCaretFontData(7, &nSigned, 1); };
    switch (nKind) {
    case 0:
        // While editing, the step goes to the character orientation (kind 12). Otherwise it works
        // on the whole text, and vertical text exchanges the arrows for distortion and rotation.
        // Distortion takes a tenth of the amount: 5 gives 0.5.
        if (m_nEdit == 1 || m_nEdit == 2) {
            const double d = (bLeft || bUp) ? double(nAmount) : -double(nAmount);
            SetCaretFontData(12, &d, 1);
        } else if (!bVert) {
            if (bLeft) SetDistortX(GetDistortX() - nAmount / 10.0);
            if (bUp) SetRotationAngle(GetRotationAngle() + nAmount);
            if (bRight) SetDistortX(GetDistortX() + nAmount / 10.0);
            if (bDown) SetRotationAngle(GetRotationAngle() - nAmount);
        } else {
            if (bLeft) SetRotationAngle(GetRotationAngle() + nAmount);
            if (bUp) SetDistortY(GetDistortY() - nAmount / 10.0);
            if (bRight) SetRotationAngle(GetRotationAngle() - nAmount);
            if (bDown) SetDistortY(GetDistortY() + nAmount / 10.0);
        }
        break;
    case 1:
        if (nAmount == 0) break;
        if (bLeft) SetCaretFontWidthPer(-double(nAmount), 1);
        if (bUp) SetCaretFontSize(double(nAmount), 1);
        if (bRight) SetCaretFontWidthPer(double(nAmount), 1);
        if (bDown) SetCaretFontSize(-double(nAmount), 1);
        break;
    case 2: {
        if (m_nEdit == 2) break;
        const auto charSpacing = [&] {
            if (!bVert) {
                if (nAmount == 0 || !(bLeft || bRight)) return;
                LONG n = bLeft ? -nAmount : nAmount;
                if (GetMirror()) n = -n;
                spacing(n);
            } else if (bUp || bDown) {
                spacing(bUp ? -nAmount : nAmount);
            }
        };
        // Outside editing, the arrows across the line change the line spacing. The whole text is
        // then selected so that the character spacing step below reaches all of it.
        if (m_nEdit == 0) {
            if (!bVert && bUp) SetLineSpace(m_nLineSpace - nAmount);
            if (!bVert && bDown) SetLineSpace(m_nLineSpace + nAmount);
            if (bVert && bLeft) SetLineSpace(m_nLineSpace - nAmount);
            if (bVert && bRight) SetLineSpace(m_nLineSpace + nAmount);
            SelectAllText();
        }
        charSpacing();
        break;
    }
    case 3:
        if (m_nEdit != 1) break;
        if (bLeft || bRight) SetCaretFontBaseAddX(bLeft ? -nAmount : nAmount, 1);
        if (bUp || bDown) SetCaretFontBaseAddY(bUp ? -nAmount : nAmount, 1);
        break;
    default: break;
    }
    return 1;
}

// Inserts a string in place of the selection. Null counts as empty, and 0 is returned before any
// change when nothing remains after cleaning. Rendering is left to the caller; ReplaceTextW calls
// Create afterwards.
int CCptDrawText::AddText(const char16_t* psz)
{
    const CString str = DeleteControlCharacter(CString(psz ? psz : u""));
    if (str.IsEmpty()) return 0;
    m_CaretDrawInfo.SetProperty(this);
    DressChar(&m_CaretDrawInfo, m_DrawText.GetCaretDrawChar(), 0);
    long nCount = 0;
    // The main block alone reports the count that drives the records; the draft block receives the
    // same string without being asked.
    m_DrawText.AddText(str.GetString(), &nCount);
    if (Drafting()) {
        DressChar(&m_CaretDrawInfo, m_DrawTextDraft.GetCaretDrawChar(), m_nDraftMode);
        m_DrawTextDraft.AddText(str.GetString());
    }
    SelCharDelete(0);
    for (long i = 0; i < nCount; ++i) {
        InsertRecord(int(m_nCaretChar), new CDrawInfo(m_CaretDrawInfo));
        LinkRuby();
        ++m_nCaretChar;
        m_nStartChar = m_nEndChar = m_nCaretChar;
    }
    // A negative count means the block lost characters: at -2 with the caret at 5, records 4 and 3
    // are removed in two rounds. For a positive count the loop does not run.
    for (long i = nCount; i < 0; ++i) {
        if (m_nCaretChar > 0) --m_nCaretChar;
        if (m_nCaretChar < GetLength()) RemoveRecord(int(m_nCaretChar));
    }
    if (nCount < 0) {
        LinkRuby();
        m_nStartChar = m_nEndChar = m_nCaretChar;
    }
    return 1;
}

int CCptDrawText::DeleteAll(int bRender)
{
    BothBlocks([](CDrawText2& b) {
        b.SetSel(0, -1);
        b.DeleteChar();
    });
    ClearRecords();
    LinkRuby();
    m_nCaretChar = m_nStartChar = m_nEndChar = 0;
    if (bRender) Create();
    return 1;
}

// The indices are half open and clamped for each block: in a block of 3 characters, 2 to 10
// becomes 2 to 3, and 5 to 9 becomes an empty selection at 3. The object then reads back what the
// block accepted.
void CCptDrawText::SetSel(LONG nStart, LONG nEnd)
{
    BothBlocks([&](CDrawText2& b) {
        // A selection read from a file may name characters a block does not
        // hold (the draft block before it is built, a damaged record): the
        // block selects what it holds, and a start at or past its end
        // selects nothing there.
        const LONG nLen = b.GetLength();
        if (nStart == 0 && nEnd == -1)
            b.SetSel(0, -1);
        else if (nStart >= nLen)
            b.SetSel(nLen, nLen);
        else
            b.SetSel(std::max<LONG>(nStart, 0), std::min<LONG>(nEnd, nLen));
    });
    CopySelFromBlock();
    SetCaretInfo();
}

void CCptDrawText::SetCaretChar(LONG n)
{
    m_nCaretChar = n;
    SetCaretInfo();
}

int CCptDrawText::IsEndNewLine()
{
    const int n = m_DrawText.GetLength();
    if (n == 0) return 0;
    return m_DrawText.GetDrawChar(n - 1)->GetCharStr() == CString(u"\r\n") ? 1 : 0;
}

// Replaces one match per call and returns 1 when it did. pCounter holds a running position:
// characters are counted until it equals nStart, and the search begins there. With a null pCounter
// or nStart -1 it begins at the first character; if the count does not reach nStart, nothing is
// searched.
int CCptDrawText::ReplaceTextW(const char16_t* pszSearch, const char16_t* pszReplace, int nStart, int* pCounter)
{
    const int n = m_DrawText.GetLength();
    if (pszSearch == nullptr || *pszSearch == 0 || n == 0) return 0;
    // A line break counts as 1 although its string has two units, a character with code 12 counts
    // as nothing, and others count the length of their string.
    const auto advance = [this, pCounter](int k) {
        const CDrawChar* c = m_DrawText.GetDrawChar(k);
        const CString s = c->GetChar();
        *pCounter += c->IsCharOf(10) ? 1 : c->IsCharOf(12) ? 0 : s.GetLength();
    };
    // A locked text is not changed, but its characters still count, so that
    // a position in a later text names the same character as before.
    if (m_nLock == 2) {
        if (pCounter != nullptr && nStart != -1)
            for (int k = 0; k < n; ++k) advance(k);
        return 0;
    }
    int i = 0;
    if (pCounter != nullptr && nStart != -1)
        for (; i < n && *pCounter != nStart; ++i) advance(i);
    // Line breaks compare as 13, so the search text must carry 13 for them. The 0 given for code
    // 12 cannot match, as the end of the search text is caught before it is compared.
    const auto unitOf = [this](int k) -> char16_t {
        const CDrawChar* c = m_DrawText.GetDrawChar(k);
        if (c->IsCharOf(10)) return 13;
        if (c->IsCharOf(12)) return 0;
        const CString s = c->GetChar();
        return s.IsEmpty() ? char16_t(0) : s[0];
    };
    int nMatched = 0, nFirst = -1, nLast = -1;
    for (int j = i; j < n;) {
        if (unitOf(j) == pszSearch[nMatched]) {
            if (nMatched == 0) nFirst = j;
            ++nMatched;
            if (pszSearch[nMatched] == 0) {
                nLast = j;
                break;
            }
            ++j;
        } else if (nMatched > 0) {
            // A broken partial match may hide one that starts inside it.
            j = nFirst + 1;
            // Searching ab in aab: the second a breaks the match begun at 0, the search resumes at
            // 1 and finds characters 1 and 2.
            nMatched = 0;
        } else {
            ++j;
        }
    }
    if (nLast < 0) return 0;
    SetSel(nFirst, nLast + 1);
    if (pszReplace == nullptr || *pszReplace == 0) {
        BothBlocks([](CDrawText2& b) { b.DeleteChar(); });
        SelCharDelete(1);
    } else if (AddText(pszReplace) == 0) {
        // A replacement that is empty after cleaning leaves the match selected and the text as it
        // was.
        return 0;
    }
    Create();
    return 1;
}

// ---- selection by points ---------------------------------------------------------

CRect CCptDrawText::AreaOf(int i)
{
    // Areas come from the shown block and are scaled to full size. Under mirroring or reflection,
    // left and right or top and bottom may come reversed, so callers must not assume ordered
    // edges.
    const CDrawChar* c = Shown().GetDrawChar(i);
    if (c == nullptr) return CRect();
    const CRect r = c->GetSelArea();
    const int s = Scale();
    return CRect(r.left * s, r.top * s, r.right * s, r.bottom * s);
}

// Tells whether one character belongs to a drag from pt1 to pt2, judged by the middle of its area
// along the line. Three cases follow from where pt2 lies against the anchor character's line: an
// earlier line, a later one or the same one.
int CCptDrawText::CheckSelText(tagDBLRECT rc, tagDBLRECT rcAnchor, tagDBLPOINT pt1, tagDBLPOINT pt2, int nDir)
{
    if (nDir != 0 && nDir != 1) return 0;
    // A vertical character is tested in exchanged axes: "along the line" is y,
    // and lines follow each other from right to left.
    double m, lo, hi, a1, a2, c1, c2, aLo, aHi;
    bool bAbove, bBelow, bReverse;
    if (nDir == 0) {
        m = (rc.left + rc.right) / 2;
        lo = rc.top;
        hi = rc.bottom;
        if (GetReflect()) {
            if (rc.top < rc.bottom) {
                lo = rc.bottom;
                hi = rc.bottom + (rc.bottom - rc.top);
            } else {
                lo = rc.bottom;
                hi = rc.top;
            }
        }
        a1 = pt1.x; a2 = pt2.x; c1 = pt1.y; c2 = pt2.y;
        aLo = std::min(rcAnchor.top, rcAnchor.bottom);
        aHi = std::max(rcAnchor.top, rcAnchor.bottom);
        bAbove = c2 < aLo;
        bBelow = c2 > aHi;
        bReverse = GetMirror() != 0;
    } else {
        m = (rc.top + rc.bottom) / 2;
        lo = rc.left;
        hi = rc.right;
        a1 = pt1.y; a2 = pt2.y; c1 = pt1.x; c2 = pt2.x;
        bAbove = c2 > rcAnchor.right;
        bBelow = c2 < rcAnchor.left;
        bReverse = GetReflect() != 0;
    }
    const auto on = [&](double c) { return lo <= c && c < hi; };
    // Dragging back: on the pt2 line the characters after a2 count, lines wholly between count
    // entirely, and on the pt1 line those before a1 count. bReverse exchanges before and after.
    if (bAbove) {
        if (on(c2) && (bReverse ? m < a2 : a2 < m)) return 1;
        if ((hi <= c1 && c2 < lo) || (hi <= c2 && c1 < lo)) return 1;
        if (on(c1)) return (bReverse ? a1 <= m : m <= a1) ? 1 : 0;
        return 0;
    }
    if (bBelow) {
        if (lo < c1 && c1 < hi && (bReverse ? m < a1 : a1 < m)) return 1;
        if ((c1 < lo && hi < c2) || (c2 < lo && hi < c1)) return 1;
        if (on(c2)) return (bReverse ? a2 < m : m < a2) ? 1 : 0;
        return 0;
    }
    if (!on(c2)) return 0;
    // Within one line the middle must lie between the two points: for 10 and 50, middles at 20 and
    // 50 count and one at 10 does not.
    if (a1 < a2) return (a1 < m && m <= a2) ? 1 : 0;
    if (a1 > a2) return (a2 < m && m <= a1) ? 1 : 0;
    return 0;
}

void CCptDrawText::StoreSelection(LONG nStart, LONG nEnd, LONG nCaret)
{
    m_nStartChar = nStart;
    m_nEndChar = nEnd;
    m_nCaretChar = nCaret;
    BothBlocks([&](CDrawText2& b) {
        b.SetSel(nStart, nEnd);
        // The caret is set after SetSel because it may stand at either end of the selection.
        b.m_nCaretChar = int(nCaret);
        b.SetCaretInfo(1);
    });
    SetCaretInfo();
}

int CCptDrawText::SetSel(tagDBLPOINT pt1, tagDBLPOINT pt2, int nFlags)
{
    return SetSelPoints(pt1, pt2, nFlags);
}

// Turns two points into a selection. A character under pt1 becomes the anchor of a text drag;
// failing that, the points are taken as a rubber band. Returns 1 when a new selection was stored.
// Flag 4 extends from the present caret, and flag 0x100 lets a click pick a whole character.
int CCptDrawText::SetSelPoints(tagDBLPOINT pt1, tagDBLPOINT pt2, int nFlags)
{
    CDrawText2& b = Shown();
    const int n = b.GetLength();
    if (n == 0 || GetLength() == 0) return 0;
    const int nReflect = GetReflect(), nMirror = GetMirror();
    const auto dirOf = [&b](int i) { return int(b.GetDrawChar(i)->GetDir()); };
    const auto toDbl = [](const CRect& r) { return tagDBLRECT{double(r.left), double(r.top), double(r.right), double(r.bottom)}; };

    int a = -1, nAnchor = -1;
    for (int i = 0; i < n; ++i) {
        const CRect r = AreaOf(i);
        // Reflected areas have top and bottom exchanged, and mirrored horizontal ones left and
        // right, so the hit test turns with them.
        const bool bInY = nReflect ? (r.bottom <= pt1.y && pt1.y < r.top) : (r.top <= pt1.y && pt1.y < r.bottom);
        const bool bInX = (nMirror && !nReflect && dirOf(i) == 0) ? (r.right <= pt1.x && pt1.x < r.left)
                                                                   : (r.left <= pt1.x && pt1.x < r.right);
        if (!bInX || !bInY) continue;
        const int d = dirOf(i);
        // a is a gap between characters: in unmirrored text, a hit in the right half of character
        // 4 gives 5, in the left half 4.
        if (d == 0) a = i + (pt1.x >= r.left + (r.right - r.left) / 2 ? 1 : 0);
        else if (d == 1) a = i + (pt1.y >= r.top + (r.bottom - r.top) / 2 ? 1 : 0);
        if (d == 0 || d == 1) nAnchor = i;
        break;
    }

    int e = -1;
    if (nAnchor >= 0) {
        if (pt2.x != pt1.x || pt2.y != pt1.y) {
            int f = -1, l = -1;
            const tagDBLRECT rcAnchor = toDbl(AreaOf(nAnchor));
            for (int j = 0; j < n; ++j) {
                if (!CheckSelText(toDbl(AreaOf(j)), rcAnchor, pt1, pt2, dirOf(j))) continue;
                if (f < 0) f = j;
                l = j;
            }
            // The end farther from a is taken as the moving one. With a at 5 and characters 2 to 4
            // picked, f is 2 and l + 1 is 5, so e becomes 2.
            if (f >= 0) e = std::abs(a - (l + 1)) < std::abs(f - a) ? f : l + 1;
        } else {
            e = a;
        }
        const bool bNear = pt1.x - 10 <= pt2.x && pt2.x < pt1.x + 10 && pt1.y - 10 <= pt2.y && pt2.y < pt1.y + 10;
        // A click without a real drag, inside the middle half of the character's body on both
        // axes, selects that character. For a body 100 wide at 0, that is from 25 up to 75.
        if ((nFlags & 0x100) && bNear && (e == a || e == -1)) {
            CBox body = b.GetDrawChar(nAnchor)->GetBodyEria();
            const int s = Scale();
            body = CBox(body.x * s, body.y * s, body.width * s, body.height * s);
            const LONG qx = body.width / 4, qy = body.height / 4;
            const LONG hx = 2 * body.width / 4, hy = 2 * body.height / 4;
            if (body.x + qx <= pt1.x && pt1.x < body.x + qx + hx && body.y + qy <= pt1.y && pt1.y < body.y + qy + hy) {
                a = nAnchor;
                e = nAnchor + 1;
            }
        }
    }

    if (nAnchor >= 0 && e != -1) {
        LONG s, t, c;
        // The present caret stays the fixed end here, so a is not used. Without flag 4 the caret
        // goes to the higher end.
        if (nFlags & 4) {
            s = std::min<LONG>(e, m_nCaretChar);
            t = std::max<LONG>(e, m_nCaretChar);
            c = m_nCaretChar;
        } else {
            s = std::min(a, e);
            t = std::max(a, e);
            c = t;
        }
        if (s == m_nStartChar && t == m_nEndChar && c == m_nCaretChar) return 0;
        StoreSelection(s, t, c);
        return 1;
    }
    if (nFlags & 4) return 0;

    // A rubber band.
    LONG x1 = RoundHalfAway(pt1.x), y1 = RoundHalfAway(pt1.y);
    LONG x2 = RoundHalfAway(pt2.x), y2 = RoundHalfAway(pt2.y);
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    const auto overlaps = [&](const CRect& r) {
        const bool bX = x2 >= r.left && x1 <= r.right;
        return bX && (nReflect ? (y2 >= r.bottom && y1 <= r.top) : (y2 >= r.top && y1 <= r.bottom));
    };
    const auto inside = [](const CRect& r, LONG x, LONG y) {
        return r.left <= x && x < r.right && r.top <= y && y < r.bottom;
    };
    const auto before = [](const CRect& r, int d, LONG x, LONG y) {
        return d == 0 ? (r.left + r.right) / 2 < x : (r.top + r.bottom) / 2 < y;
    };
    // The first (bFromEnd false) or last overlapping character, moved past
    // itself by the band's corners; -1 for none, -2 when a character of
    // another direction stops the search.
    const auto edge = [&](bool bFromEnd) {
        for (int k = 0; k < n; ++k) {
            const int i = bFromEnd ? n - 1 - k : k;
            const CRect r = AreaOf(i);
            if (!overlaps(r)) continue;
            const int d = dirOf(i);
            if (d != 0 && d != 1) return -2;
            // A band corner inside the character cuts on one side of its middle; else the
            // character is taken whole. A band crossing characters 2 to 4 from outside gives 2
            // from the front and 5 from the end.
            if (inside(r, x1, y1)) return before(r, d, x1, y1) ? i + 1 : i;
            if (inside(r, x2, y2)) return before(r, d, x2, y2) ? i + 1 : i;
            return bFromEnd ? i + 1 : i;
        }
        return -1;
    };
    const int w = edge(false);
    const int l = w >= 0 ? edge(true) : -1;
    const bool bStop = w == -2 || l == -2;
    if (!bStop && w >= 0 && l >= 0) {
        const LONG s = std::min(w, l), t = std::max(w, l);
        if (s == m_nStartChar && t == m_nEndChar) return 0;
        // The caret follows the end that changed, and the higher one if both did.
        LONG c = m_nCaretChar;
        if (t != m_nEndChar) c = t;
        else if (s != m_nStartChar) c = s;
        StoreSelection(s, t, c);
        return 1;
    }
    m_nStartChar = m_nEndChar = m_nCaretChar;
    BothBlocks([&](CDrawText2& blk) { blk.SetSel(m_nCaretChar, m_nCaretChar); });
    SetCaretInfo();
    return 0;
}
