// The text block's chain of character positions and the caret geometry.
#include "engine/primitives/DrawText2.h"

#include <cstdlib>

#include "engine/primitives/KWRound.h"

namespace {

tagDBLPOINT NextOf(const CDrawChar& c) { return tagDBLPOINT{c.GetNextBaseX(), c.GetNextBaseY()}; }

}  // namespace

// Reads the next position from c itself, so c must be placed before this runs. Code 10 (line feed)
// starts a new line and a new block there, code 12 (form feed) a new line only; an ordinary
// character moves just the base.
void CDrawText2::Advance(Origins& o, const CDrawChar& c)
{
    const tagDBLPOINT next = NextOf(c);
    if (c.GetSpecialCode() == 10) o.line = o.block = next;
    if (c.GetSpecialCode() == 12) o.line = next;
    o.base = next;
}

// Rebuilds from the preceding character alone the origins the chain has at the selection start. If
// that character is a form feed, base and line are its next position, while the block stays the
// one it belongs to.
CDrawText2::Origins CDrawText2::SelStartOrigins() const
{
    if (m_nSelStart == 0) return Origins{m_BasePos, m_BasePos, m_BasePos};
    const CDrawChar& p = *At(m_nSelStart - 1);
    const tagDBLPOINT next = NextOf(p);
    if (p.GetSpecialCode() == 10) return Origins{next, next, next};
    const tagDBLPOINT line =
        p.GetSpecialCode() == 12 ? next : tagDBLPOINT{p.GetLineBaseX(), p.GetLineBaseY()};
    return Origins{next, line, tagDBLPOINT{p.GetBlockBaseX(), p.GetBlockBaseY()}};
}

// The settings every character and the caret character share.
void CDrawText2::PushSettings(CDrawChar& c, bool /*bCaret*/)
{
    c.SetTextDrawMode(m_nTextDrawMode);
    c.SetNextBaseNsFlag(m_nLastSpaceMode == 1 ? 1 : 0);
    c.SetAntiScale(m_nAntiScale);
    c.SetGradDrawMode(m_nGradDrawMode);
    c.SetAspcetMode(m_nAspectMode);
    c.SetWnd(m_hWnd);
    c.SetWholeGrayMode(2);
    c.SetHJustfied(m_nHJustified);
    c.SetEscapement(m_nEscapement);
}

// Each pass of the first loop places a character and then advances from it, so the order of push
// and Advance matters: the next character's origins come from the one just placed.
int CDrawText2::RefreshAll()
{
    Origins o{m_BasePos, m_BasePos, m_BasePos};
    // A direction other than 0 and 1 stays as it is behind a switch.
    const int nFlipped = m_nDir == 0 ? 1 : m_nDir == 1 ? 0 : m_nDir;
    const auto push = [this](CDrawChar& c, const Origins& o, int nDir) {
        PushSettings(c, false);
        c.SetBasePos(o.base.x, o.base.y);
        c.SetLineBase(o.line.x, o.line.y);
        c.SetBlockBase(o.block.x, o.block.y);
        c.SetDirBase(m_nDir);
        c.SetDir(nDir);
        c.SetTabWidth(m_nTabWidth);
        c.SetLineSpace(m_nLineSpace);
        c.SetDistortX(m_dDistortX);
        c.SetDistortY(m_dDistortY);
        c.SetMirror(m_nMirror);
        c.SetReflect(m_nReflect);
        c.SetBoardClip(m_nBoardClip);
    };
    bool bFlip = false;
    for (CDrawChar* p : m_aChar) {
        // The form feed itself keeps the old direction; the switch applies to what follows. With
        // m_nDir 0, "A\fB\fC" gives A 0, B 1 and C 0.
        push(*p, o, bFlip ? nFlipped : m_nDir);
        Advance(o, *p);
        if (p->GetSpecialCode() == 12) bFlip = !bFlip;
    }
    // Runs after the loop because the caret character copies its look and place from the
    // characters just refreshed.
    SetCaretInfo(1);
    // Ruby characters do not advance the chain, and they take the block's own direction whatever
    // form feeds came before.
    for (CDrawRuby* pRuby : m_aRuby)
        for (CDrawChar* p : pRuby->GetDrawCharArray()) push(*p, o, m_nDir);
    MarkBlock();
    return 1;
}

int CDrawText2::RefreshSelect()
{
    if (!HasSel()) return 1;
    const Origins o = SelStartOrigins();
    const int nEnd = SelEndOrLength();
    for (int i = m_nSelStart; i < nEnd; ++i) {
        CDrawChar& c = *At(i);
        PushSettings(c, false);
        c.SetBasePos(o.base.x, o.base.y);
        c.SetLineBase(o.line.x, o.line.y);
        c.SetBlockBase(o.block.x, o.block.y);
        c.SetDir(m_nDir);
        c.SetDistortX(m_dDistortX);
        c.SetDistortY(m_dDistortY);
    }
    // Starts from the caret character as it stood before this refresh. SetCaretInfo has to follow,
    // since it reads the characters moved here.
    BackCharMove();
    SetCaretInfo(1);
    MarkBlock();
    return 1;
}

void CDrawText2::RefreshDir()
{
    // Unlike in RefreshAll, every nonzero direction switches to 0 here. Only directions are
    // written; positions are left to the other passes.
    const int nFlipped = m_nDir == 0 ? 1 : 0;
    bool bFlip = false;
    for (CDrawChar* p : m_aChar) {
        p->SetDir(bFlip ? nFlipped : m_nDir);
        if (p->IsCharOf(u'\f')) bFlip = !bFlip;
    }
}

// Chains the positions again from the block's base without touching settings or directions. The
// caret character and the ruby runs are not updated here.
void CDrawText2::RefreshPos()
{
    Origins o{m_BasePos, m_BasePos, m_BasePos};
    for (CDrawChar* p : m_aChar) {
        p->ChangeBasePos(o.base.x, o.base.y, o.line.x, o.line.y, o.block.x, o.block.y);
        Advance(o, *p);
    }
}

// Chains only the characters from the caret on, so those before it keep their places. The caret
// character must already hold the insertion point's next, line and block positions. With 10
// characters and the caret at 4, characters 4 to 9 move; with the caret at the end nothing does.
void CDrawText2::BackCharMove()
{
    Origins o{NextOf(m_CaretChar), tagDBLPOINT{m_CaretChar.GetLineBaseX(), m_CaretChar.GetLineBaseY()},
              tagDBLPOINT{m_CaretChar.GetBlockBaseX(), m_CaretChar.GetBlockBaseY()}};
    for (int i = m_nCaretChar; i < GetLength(); ++i) {
        CDrawChar* p = At(i);
        p->ChangeBasePos(o.base.x, o.base.y, o.line.x, o.line.y, o.block.x, o.block.y);
        Advance(o, *p);
    }
}

// Shifts everything by the same distance instead of chaining again, so the spacing between
// characters is kept. An unchanged position returns at once and leaves the areas unrounded.
void CDrawText2::SetBasePos(double x, double y)
{
    if (x == m_BasePos.x && y == m_BasePos.y) return;
    const tagDBLPOINT old = m_BasePos;
    const double dx = x - old.x;
    const double dy = y - old.y;
    m_BasePos = tagDBLPOINT{x, y};
    for (CDrawChar* p : m_aChar)
        p->ChangeBasePos(p->GetBasePosX() + dx, p->GetBasePosY() + dy, p->GetLineBaseX() + dx,
                         p->GetLineBaseY() + dy, p->GetBlockBaseX() + dx, p->GetBlockBaseY() + dy);
    for (CDrawRuby* p : m_aRuby) p->Move(dx, dy);

    // Whole-pixel areas keep their offset from the rounded base position.
    const double fx = old.x - RoundHalfAway(old.x);
    const double fy = old.y - RoundHalfAway(old.y);
    // Adding the old base's fraction makes a box step when the rounded base does. Moving from 10.4
    // to 10.7 takes a box at 20 to 20 + 0.4 + 0.3 = 20.7, so 21, just as the base goes from 10 to
    // 11.
    const auto moveBox = [&](CBox& box) {
        box.x = RoundHalfAway(box.x + fx + dx);
        box.y = RoundHalfAway(box.y + fy + dy);
    };
    moveBox(m_GrayBmpEria);
    moveBox(m_BodyEria);
    moveBox(m_DispEria);
    moveBox(m_EditEria);
    for (auto& p : m_aDecorate) moveBox(p->GetBox());

    // Mode 1 keeps the fraction of the shift for the first-line points; the other modes move them
    // by whole pixels. A dx of 0.4 adds 0.4 in mode 1 and 0 otherwise.
    const double gx = m_nTextDrawMode == 1 ? dx : RoundHalfAway(dx);
    const double gy = m_nTextDrawMode == 1 ? dy : RoundHalfAway(dy);
    for (tagDBLPOINT* pt : {&m_FirstLineStart, &m_FirstLineEnd, &m_FirstLineStart2, &m_FirstLineEnd2}) {
        pt->x += gx;
        pt->y += gy;
    }
    SetCaretInfo(1);
}

// Places the caret character from its neighbours, then lays the block's settings over it. With
// nCopy 1 it first becomes a full copy of a neighbour and so takes over its look; the position
// setters must come after that copy or they would be overwritten.
void CDrawText2::SetCaretInfo(int nCopy)
{
    CDrawChar& c = m_CaretChar;
    const int nLen = GetLength();
    const auto takePositions = [&c](const CDrawChar& s) {
        c.SetBasePos(s.GetBasePosX(), s.GetBasePosY());
        c.SetLineBase(s.GetLineBaseX(), s.GetLineBaseY());
        c.SetBlockBase(s.GetBlockBaseX(), s.GetBlockBaseY());
        c.SetNextBase(s.GetNextBaseX(), s.GetNextBaseY());
    };
    if (nLen == 0) {
        c.SetBasePos(m_BasePos.x, m_BasePos.y);
        c.SetLineBase(m_BasePos.x, m_BasePos.y);
        c.SetBlockBase(m_BasePos.x, m_BasePos.y);
        c.SetNextBase(m_BasePos.x, m_BasePos.y);
    } else if (!HasSel()) {
        if (m_nCaretChar > 0) {
            const CDrawChar& p = *At(m_nCaretChar - 1);
            if (nCopy == 1) c = p;
            const tagDBLPOINT next = NextOf(p);
            // The caret stands where the preceding character ends and has no width of its own, so
            // its base and next base coincide.
            c.SetBasePos(next.x, next.y);
            c.SetNextBase(next.x, next.y);
            if (p.GetSpecialCode() == 10) {
                c.SetLineBase(next.x, next.y);
                c.SetBlockBase(next.x, next.y);
            } else if (p.GetSpecialCode() == 12) {
                c.SetLineBase(next.x, next.y);
                // The caret behind a form feed already belongs to the switched line, so it takes
                // the opposite of the form feed's direction.
                c.SetDir(p.GetDir() != 0 ? 0 : 1);
            }
        } else {
            const CDrawChar& f = *At(0);
            if (nCopy == 1)
                c = f;
            else
                takePositions(f);
            // GetCaretInfo draws at the next base. Pulling it back to the first character's base
            // puts the caret before that character, not behind it.
            c.SetNextBase(f.GetBasePosX(), f.GetBasePosY());
        }
    } else {
        // With a selection the look comes from the first selected character, while the place comes
        // from the character before the caret.
        const CDrawChar& s = *At(m_nSelStart);
        if (nCopy == 1)
            c = s;
        else
            takePositions(s);
        if (m_nCaretChar == 0) {
            c.SetNextBase(c.GetBasePosX(), c.GetBasePosY());
            return;
        }
        const CDrawChar& p = *At(m_nCaretChar - 1);
        const tagDBLPOINT next = NextOf(p);
        c.SetBasePos(next.x, next.y);
        c.SetNextBase(next.x, next.y);
        // With a selection the caret character's own code says whether the
        // caret starts a new line.
        if (c.GetSpecialCode() == 10) {
            c.SetLineBase(next.x, next.y);
            c.SetBlockBase(next.x, next.y);
        } else if (c.GetSpecialCode() == 12) {
            c.SetLineBase(next.x, next.y);
        }
        c.SetDir(p.GetSpecialCode() == 12 ? (p.GetDir() != 0 ? 0 : 1) : p.GetDir());
    }

    PushSettings(c, true);
    c.SetDirBase(m_nDir);
    c.SetTabWidth(m_nTabWidth);
    c.SetLineSpace(m_nLineSpace);
    c.SetMirror(m_nMirror);
    c.SetReflect(m_nReflect);
    c.SetDistortX(m_dDistortX);
    c.SetDistortY(m_dDistortY);
    c.SetBoardClip(m_nBoardClip);
    // The fitting follows the first character. An empty text has none to ask, so everything is
    // zero except a fitting size of 1.
    if (nLen > 0) {
        const CDrawChar& f = *At(0);
        c.SetFitting(f.GetFittingMode(), f.GetFittingWidthPer(), f.GetFittingHeightPer(), f.GetFittingSpaceX(),
                     f.GetFittingSpaceY());
        c.SetFitting2(f.GetFittingMode2(), f.GetFittingSize(), f.GetFittingLineSpace());
    } else {
        c.SetFitting(0, 0, 0, 0, 0);
        c.SetFitting2(0, 1, 0);
    }
}

// Gives the caret's start point and its length, vertical for direction 0 and horizontal for
// direction 1. A return of 0 means missing metrics or another direction; in the latter case x and
// y have already been written, but the lengths have not.
int CDrawText2::GetCaretInfo(int& x, int& y, int& nVertical, int& nHorizontal)
{
    CDrawChar& c = m_CaretChar;
    // An ascent of 0 is taken to mean that the metrics have not been fetched yet.
    if (c.GetTextMetric().tmAscent == 0 && !c.RenewTextMetric()) return 0;
    const TEXTMETRICW tm = c.GetTextMetric();
    const int h = tm.tmHeight;
    const int a = tm.tmAscent;
    const int d = tm.tmDescent;
    const int l = tm.tmInternalLeading;

    x = RoundHalfAway(c.GetNextBaseX()) + c.GetBaseAddX();
    int y0 = RoundHalfAway(c.GetNextBaseY()) + c.GetBaseAddY();
    // After a break the caret belongs at the start of the following character, so that character's
    // own base replaces the caret's, without the base offsets.
    if (m_nCaretChar > 0 && m_nCaretChar < GetLength() && IsBreakAt(m_nCaretChar - 1)) {
        x = RoundHalfAway(At(m_nCaretChar)->GetBasePosX());
        y0 = RoundHalfAway(At(m_nCaretChar)->GetBasePosY());
    }
    y = y0;
    const LONG nDir = c.GetDir();
    if (nDir != 0 && nDir != 1) return 0;
    if (m_nTextDrawMode != 0) {
        int m = RoundHalfAway(c.GetHeightPer());
        if (m == 0) m = 100;
        // The font height scaled by a percentage, where 0 counts as 100. A height of 40 at 150
        // percent gives 60.
        const int o = m * h / 100;
        if (nDir == 1) {
            nVertical = 0;
            nHorizontal = o;
            if (m_nHJustified == 1) x -= o / 2;
            else if (m_nHJustified == 2) x -= o;
            else if (m_nHJustified == 3) x -= m * d / 100;
        } else {
            // Starts at the top of the scaled cell and moves down by the justification. With y0
            // 200, ascent 30, descent 10 and 100 percent, y is 160; justification 1 makes it 180,
            // 2 makes it 200 and 3 makes it 170.
            y = y0 - m * (a + d) / 100;
            nVertical = o;
            nHorizontal = 0;
            if (m_nHJustified == 1) y += o / 2;
            else if (m_nHJustified == 2) y += o;
            else if (m_nHJustified == 3) y += m * d / 100;
        }
    } else if (nDir == 1) {
        x -= d;
        nVertical = 0;
        // In mode 0 the length leaves out the internal leading and ignores the height percentage:
        // height 40 with leading 6 gives 34.
        nHorizontal = h - l;
    } else {
        y = y0 - a;
        nVertical = h - l;
        nHorizontal = 0;
    }
    // Mirrors the caret about the base line y0. A stroke from 160 to 200 with y0 200 becomes 200
    // to 240, so y is 40 + 200 - 40 = 200.
    if (m_nReflect == 1) y = std::abs(y0 - y) + y0 - nVertical;
    return 1;
}

CRect CDrawText2::GetCharRect(int i) const
{
    const CDrawChar* p = GetDrawChar(i);
    return p ? p->GetSelArea() : CRect();
}
