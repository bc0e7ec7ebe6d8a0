// Rendering of the text object and its geometry: handles, moves, resizes,
// the draft block, and the queries that report positions in canvas pixels.
// Values read from the draft block are multiplied by the draft mode, so
// callers always see full-size coordinates.
#include "engine/objects/CptDrawText.h"

#include <algorithm>
#include <cmath>

#include "engine/objects/CptDrawBox.h"
#include "engine/primitives/KWFillter.h"
#include "engine/primitives/KWRound.h"
#include "raster/KWGrayBitmap.h"

namespace {

constexpr double kPi = 3.14159;

CBox Scaled(const CBox& b, int s) { return CBox(b.x * s, b.y * s, b.width * s, b.height * s); }

CRect RectOf(const CBox& b) { return CRect(b.x, b.y, b.x + b.width, b.y + b.height); }

// Puts the edges in order; dragging a handle past the opposite side can leave them reversed.
void Normalise(tagDBLRECT& r)
{
    if (r.right < r.left) std::swap(r.left, r.right);
    if (r.bottom < r.top) std::swap(r.top, r.bottom);
}

} // namespace

// ---- queries ----------------------------------------------------------------------

int CCptDrawText::GetCaretInfo(int& x, int& y, int& dx, int& dy)
{
    const int nResult = Shown().GetCaretInfo(x, y, dx, dy);
    const int s = Scale();
    x *= s;
    y *= s;
    dx *= s;
    dy *= s;
    return nResult;
}

CRect CCptDrawText::GetCharRect(int i)
{
    // A negative index throws, and so does 0 on an empty text. Other indices at or past the end
    // give an empty rectangle.
    if (i < 0 || (i == 0 && Shown().GetLength() == 0)) throw std::invalid_argument("text character out of range");
    if (i >= Shown().GetLength()) return CRect();
    return AreaOf(i);
}

CRect CCptDrawText::GetEditRect() { return RectOf(Scaled(Shown().GetEditEria(), Scale())); }

CRect CCptDrawText::GetBaseBodyRect() { return RectOf(Scaled(Shown().GetBodyEria(), Scale())); }

RECT CCptDrawText::GetBodyFBRect()
{
    CDrawText2& b = Shown();
    const int s = Scale();
    const CBox disp = Scaled(b.GetDispEria(), s);
    // Block coordinates become canvas coordinates by the distance between the display area's
    // corner and the object's position. With the area at 30 and m_nX at 50, a body at 35 lands at
    // 55.
    const LONG ox = m_nX - disp.x, oy = m_nY - disp.y;
    if (m_nTextBodyRectMode != 1) {
        const CBox body = Scaled(b.GetBodyEria(), s);
        return RECT{ox + body.x, oy + body.y, ox + body.x + body.width, oy + body.y + body.height};
    }
    const int n = b.GetLength();
    if (n == 0) return RECT{ox, oy, ox, oy};
    RECT u{};
    for (int i = 0; i < n; ++i) {
        CRect r = AreaOf(i);
        // Mirrored or reflected areas may come reversed, and the union below needs ordered edges.
        if (r.right < r.left) std::swap(r.left, r.right);
        if (r.bottom < r.top) std::swap(r.top, r.bottom);
        if (i == 0) {
            u = r;
        } else {
            u.left = std::min(u.left, r.left);
            u.top = std::min(u.top, r.top);
            u.right = std::max(u.right, r.right);
            u.bottom = std::max(u.bottom, r.bottom);
        }
    }
    return RECT{u.left + ox, u.top + oy, u.right + ox, u.bottom + oy};
}

tagDBLPOINT CCptDrawText::GetNextBase()
{
    CDrawText2& b = Shown();
    const double s = Scale();
    const int n = b.GetLength();
    if (n == 0) return tagDBLPOINT{b.GetBasePosX() * s, b.GetBasePosY() * s};
    const CDrawChar* c = b.GetDrawChar(n - 1);
    return tagDBLPOINT{c->GetNextBaseX() * s, c->GetNextBaseY() * s};
}

// Reports the longest line as two points. A text of fewer than two characters gives the stored
// first line start twice. Lines end at a character with code 10, except between a pair of code 12
// characters, where it does not break the line.
void CCptDrawText::GetMaxLineSize(LONG& sx, LONG& sy, LONG& ex, LONG& ey)
{
    sx = ex = m_nFirstLineStartX;
    sy = ey = m_nFirstLineStartY;
    if (m_DrawText.GetLength() < 2) return;
    CDrawText2& b = Shown();
    const double s = Scale();
    const tagDBLPOINT base{b.GetBasePosX() * s, b.GetBasePosY() * s};
    struct Line { tagDBLPOINT start, end, lineBase; };
    bool bHaveBest = false;
    Line best{}, cur{};
    bool bOpen = false, bInBracket = false;
    const auto length = [](const Line& l) { return std::hypot(l.end.x - l.start.x, l.end.y - l.start.y); };
    const auto offer = [&](const Line& l) {
        if (!bHaveBest) {
            best = l;
            bHaveBest = true;
            return;
        }
        // On equal lengths the earlier line stays. A longer later line is shifted by the distance
        // from its own base to the text base, so that it is reported as if it stood there; the
        // first line is taken unshifted.
        if (length(l) <= length(best)) return;
        const double vx = base.x - l.lineBase.x, vy = base.y - l.lineBase.y;
        best = Line{{l.start.x + vx, l.start.y + vy}, {l.end.x + vx, l.end.y + vy}, l.lineBase};
    };
    for (int i = 0; i < b.GetLength(); ++i) {
        const CDrawChar* c = b.GetDrawChar(i);
        if (!bOpen) {
            cur.start = {c->GetBasePosX() * s, c->GetBasePosY() * s};
            cur.lineBase = {c->GetLineBaseX() * s, c->GetLineBaseY() * s};
            cur.end = cur.start;
            bOpen = true;
        }
        const UINT code = c->GetSpecialCode();
        const tagDBLPOINT ns{c->GetNextBaseNsX() * s, c->GetNextBaseNsY() * s};
        if (code == 12) {
            // Code 12 opens and closes a bracket in turn; the opening one leaves the line end
            // where it was.
            bInBracket = !bInBracket;
            if (!bInBracket) cur.end = ns;
        } else if (code == 10 && !bInBracket) {
            cur.end = {c->GetBasePosX() * s, c->GetBasePosY() * s};
            offer(cur);
            bOpen = false;
        } else {
            cur.end = ns;
        }
    }
    if (bOpen) offer(cur);
    sx = RoundHalfAway(best.start.x);
    sy = RoundHalfAway(best.start.y);
    ex = RoundHalfAway(best.end.x);
    ey = RoundHalfAway(best.end.y);
    if (m_nJustified == 1) {
        std::swap(sx, ex);
        std::swap(sy, ey);
    }
}

// Builds the fitting box from the base position, the justification and the text direction. With
// base x 100, width 40 and m_nJustified 2, horizontal text gets 80 to 120. Directions other than 0
// and 1 leave the outputs as passed, so callers must give them a value first.
void CCptDrawText::CalcFittingBox(const CBox& box, LONG& x1, LONG& y1, LONG& x2, LONG& y2)
{
    const double bx = m_DrawText.GetBasePosX(), by = m_DrawText.GetBasePosY();
    const LONG fw = m_aFitting[2], fh = m_aFitting[3];
    const LONG w = fw ? fw : box.width, h = fh ? fh : box.height;
    if (m_nDir == 0) {
        if (m_nJustified == 0) x1 = LONG(bx);
        else if (m_nJustified == 1) x1 = LONG(bx - fw);
        else if (m_nJustified == 2) x1 = LONG(bx - fw / 2);
        y1 = box.y;
        x2 = x1 + w;
        y2 = y1 + h;
    } else if (m_nDir == 1) {
        if (m_nJustified == 0) y1 = LONG(by);
        else if (m_nJustified == 1) y1 = LONG(by - fh);
        else if (m_nJustified == 2) y1 = LONG(by - fh / 2);
        x1 = box.x + box.width;
        // Vertical lines follow each other to the left, so x1 is the right edge and x2 the smaller
        // value.
        x2 = x1 - w;
        y2 = y1 + h;
    }
}

// Types 1 to 9 form a grid of three by three, and the column tells what stays fixed: the left edge
// for 1, 4 and 7, the centre for 2, 5 and 8, the right edge for 3, 6 and 9. Type 0 holds the left
// edge. A box from 100 to 200 widened to 140 under type 5 runs from 80 to 220.
void CCptDrawText::SetTextBoxWidth(double w)
{
    switch (m_nTextBoxType) {
    case 2: case 5: case 8:
        m_TextBox.left -= (w - GetTextBoxWidth()) / 2;
        m_TextBox.right = m_TextBox.left + w;
        break;
    case 3: case 6: case 9: m_TextBox.left = m_TextBox.right - w; break;
    case 0: case 1: case 4: case 7: m_TextBox.right = m_TextBox.left + w; break;
    default: break;
    }
}

// The row of the same grid decides here: the top stays for 1 to 3, the middle for 4 to 6 and the
// bottom for 7 to 9, with 0 again like 1.
void CCptDrawText::SetTextBoxHeight(double h)
{
    switch (m_nTextBoxType) {
    case 0: case 1: case 2: case 3: m_TextBox.bottom = m_TextBox.top + h; break;
    case 4: case 5: case 6:
        m_TextBox.top -= (h - GetTextBoxHeight()) / 2;
        m_TextBox.bottom = m_TextBox.top + h;
        break;
    case 7: case 8: case 9: m_TextBox.top = m_TextBox.bottom - h; break;
    default: break;
    }
}

// ---- rendering ---------------------------------------------------------------------

void CCptDrawText::ReadFirstLine(CDrawText2& block, int nScale, const CBox& body)
{
    m_nFirstLineStartX = RoundHalfAway(block.m_FirstLineStart.x * nScale);
    m_nFirstLineStartY = RoundHalfAway(block.m_FirstLineStart.y * nScale);
    m_nFirstLineEndX = RoundHalfAway(block.m_FirstLineEnd.x * nScale);
    m_nFirstLineEndY = RoundHalfAway(block.m_FirstLineEnd.y * nScale);
    // In fitting modes above 3 the two points are opposite corners of the fitting box instead of
    // the ends of the line, so handles 9 and 10 then drag corners.
    if (m_nTextBoxType == 0 && m_aFitting[0] > 3)
        CalcFittingBox(body, m_nFirstLineStartX, m_nFirstLineStartY, m_nFirstLineEndX, m_nFirstLineEndY);
}

// Passes the object's settings to the shown block, renders it and gives back body and frame in
// full size. The settings must go in before DrawFrameEria, which draws from the block.
void CCptDrawText::CreateBody(CBox& body, CBox& frame)
{
    const int d = m_nDraftMode;
    CDrawText2& b = Shown();
    // 0 and 1 both mean full size.
    const int nDiv = d;
    SetDG2Base(&b, nDiv);
    SetDG2Body(&b, nDiv);
    SetDG2Decorate(&b, int(m_nBoardClip), nDiv);
    b.SetTextDrawMode(int(m_nTextDrawMode));
    b.SetDecorateOn(m_nDecorateOn);
    b.SetDecorateRubyOff(m_nDecorateRubyOff);
    b.SetFillOn(m_nFillOn);
    b.SetBoardClip(int(m_nBoardClip));
    b.SetLastSpaceMode(int(m_nLastSpaceMode));
    if (!Drafting()) {
        b.DrawFrameEria(m_pFrameBuffer, frame, body);
        return;
    }
    CKWFrameBuffer small;
    b.DrawFrameEria(&small, frame, body);
    CKWFillter::UpScaleFrameBuffer(&small, m_pFrameBuffer, d);
    if (CKWGrayBitmap* pGray = b.GetWholeGray()) {
        // Source and target of the enlargement are the same bitmap, so it reads from a copy.
        CKWGrayBitmap copy(*pGray);
        CKWFillter::UpScaleGrayBitmap(&copy, pGray, d);
    }
    frame = Scaled(frame, d);
    body = Scaled(body, d);
}

// Brings the object up to date and renders it. Pending changes are worked in first, a body resize
// and then a dragged line end; the block is rendered from the object's base, and the result is
// shifted into place. Position, body, fitting rectangle, line ends and caret are derived last, so
// they can be out of date between a change of settings and the next call.
int CCptDrawText::Create()
{
    // In eco mode nothing is rendered until m_nEnableCreate is set, and pending changes stay
    // pending.
    if (GetEcoMode() && m_nEnableCreate == 0) {
        m_nCreated = 0;
        return 1;
    }
    m_nCreated = 1;
    const int d = m_nDraftMode;
    const int s = Scale();

    if (m_nResized) {
        // The block still holds the old body while m_BodyRect already holds the wanted one; the
        // two together give the scales.
        const CBox ob = Scaled(Shown().GetBodyEria(), s);
        const double L = ob.x, T = ob.y, W = ob.width, H = ob.height;
        Normalise(m_BodyRect);
        const double bw = m_BodyRect.right - m_BodyRect.left, bh = m_BodyRect.bottom - m_BodyRect.top;
        // An empty old body, or a body squashed to nothing, gives no scale
        // to apply: the rescale is left out rather than divided by zero.
        const double m = H != 0 ? bh / H : 0;
        if (H != 0 && W * m != 0) {
            // m scales the height and the character size, and o is the width scale left over after
            // m. From 100 by 50 to 300 by 100, m is 2 and o is 1.5: sizes double and a width of
            // 100 per cent becomes 150.
            const double o = bw / (W * m);
            m_aFitting[2] = LONG(m_aFitting[2] * m * o);
            m_aFitting[3] = LONG(m_aFitting[3] * m);
            m_DrawText.SetFittingWidth(m_aFitting[2]);
            m_DrawText.SetFittingHeight(m_aFitting[3]);
            SetBasePos(RoundHalfAway((m_dBasePosX - L) * bw / W + m_BodyRect.left),
                       RoundHalfAway((m_dBasePosY - T) * bh / H + m_BodyRect.top));
            // A stored width of 0 stands for 100 per cent and must be replaced before it is
            // scaled.
            const auto per = [](double w) { return w == 0 ? 100.0 : w; };
            for (int i = 0; i < m_DrawText.GetLength(); ++i) {
                CDrawChar* c = m_DrawText.GetDrawChar(i);
                if (c->GetSize() * m != c->GetSize()) c->SetSize(c->GetSize() * m);
                const bool bWidth = m_nResizeMode == 0 && !m_nResizeKeep;
                if (m_nResizeMode == 0) {
                    double w = per(c->GetWidthPer());
                    if (!m_nResizeKeep) w *= o;
                    if (w == 0) w = 100;
                    if (w != c->GetWidthPer()) c->SetWidthPer(w);
                }
                if (Drafting())
                    if (CDrawChar* t = m_DrawTextDraft.GetDrawChar(i)) {
                        // The draft size is derived from the full size just set, while the draft's
                        // width percentage is scaled on its own.
                        t->SetSize(c->GetSize() / d);
                        if (bWidth) {
                            double w = per(t->GetWidthPer()) * o;
                            if (w == 0) w = 100;
                            t->SetWidthPer(w);
                        }
                    }
            }
            for (CDrawRuby* r : m_DrawText.GetDrawRubyArray()) {
                const CDrawChar* f = r->GetDrawChar(0);
                if (f == nullptr) continue;
                // A ruby takes one size and one width from its first character, so its characters
                // come out uniform. The size is cut to a whole number before scaling: 10.7 at 1.5
                // gives 15.
                const double size = RoundHalfAway(double(long(f->GetSize())) * m);
                double w = double(long(double(long(per(f->GetWidthPer()))) * o));
                if (w == 0) w = 100;
                for (CDrawChar* c : r->GetDrawCharArray()) {
                    c->SetSize(size);
                    if (!m_nResizeKeep) c->SetWidthPer(w);
                }
                UpdateDraftRuby(r);
            }
            m_DrawText.RefreshAll();
            if (Drafting()) m_DrawTextDraft.RefreshAll();
        }
        // The flags are cleared even when the rescale was left out, or a later call would take up
        // the old request again.
        m_nResized = 0;
        m_nResizeKeep = 0;
    }

    if (m_nPendingHandle == 1 || m_nPendingHandle == 2) {
        if (m_aFitting[0] == 0) SetFittingMode(3);
        // Local copies are needed because Move runs AfterMove, which clears the pending handle and
        // reads the line ends again.
        const LONG sx = m_nFirstLineStartX, sy = m_nFirstLineStartY, ex = m_nFirstLineEndX, ey = m_nFirstLineEndY;
        if (m_aFitting[0] >= 4) {
            LONG x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            // The old fitting box must be worked out before the new sizes are set, since it is
            // computed from them.
            CalcFittingBox(Scaled(Shown().GetBodyEria(), s), x1, y1, x2, y2);
            SetFittingWidth(std::abs(ex - sx));
            SetFittingHeight(std::abs(ey - sy));
            // The base keeps its share of the box: a box from 0 to 100 with the base at 50,
            // dragged to 0 to 200, puts the base at 100, a move of 50.
            const double fx = std::max(x1, x2) - std::min(x1, x2), fy = std::max(y1, y2) - std::min(y1, y2);
            // A fitting box without extent on an axis leaves that axis alone.
            const LONG dx = fx != 0 ? LONG((std::max(sx, ex) - std::min(sx, ex)) * (m_dBasePosX - std::min(x1, x2)) /
                                               fx + std::min(sx, ex) - m_dBasePosX)
                                    : 0;
            const LONG dy = fy != 0 ? LONG((std::max(sy, ey) - std::min(sy, ey)) * (m_dBasePosY - std::min(y1, y2)) /
                                               fy + std::min(sy, ey) - m_dBasePosY)
                                    : 0;
            Move(dx, dy, 1, 1);
        } else {
            if (m_nDir == 0) SetFittingWidth(std::abs(ex - sx));
            else SetFittingHeight(std::abs(ey - sy));
            // Dragging the start moves the text as well, while dragging the end changes the size
            // alone.
            if (m_nPendingHandle == 1) {
                CDrawText2& b = Shown();
                Move(sx - RoundHalfAway(b.m_FirstLineStart.x), sy - RoundHalfAway(b.m_FirstLineStart.y), 1, 1);
            }
        }
    }

    if (m_nTextBoxType != 0) {
        // With a text box, the fitting size is taken from the box on each render, whatever was set
        // before.
        SetFittingWidth(RoundHalfAway(m_TextBox.right) - RoundHalfAway(m_TextBox.left));
        SetFittingHeight(RoundHalfAway(m_TextBox.bottom) - RoundHalfAway(m_TextBox.top));
    }

    // The line feed shift further down goes into the block and not into m_dBasePosX and
    // m_dBasePosY, so the block is put back on the object's own base before rendering.
    m_DrawText.SetBasePos(m_dBasePosX, m_dBasePosY);

    CBox body, frame;
    CreateBody(body, frame);

    // Where the rendered text sits against the base position.
    bool bRebase = false;
    tagDBLPOINT newBase{m_DrawText.GetBasePosX(), m_DrawText.GetBasePosY()};
    if (m_nTextBoxType != 0) {
        const LONG L = RoundHalfAway(m_TextBox.left), T = RoundHalfAway(m_TextBox.top);
        const LONG R = RoundHalfAway(m_TextBox.right), B = RoundHalfAway(m_TextBox.bottom);
        const LONG cx = body.x + body.width / 2, cy = body.y + body.height / 2;
        LONG vx = 0, vy = 0;
        // The remainder of the type gives the column and the quotient the row. Type 5 with a box
        // from 100 to 300 and a body from 50 to 150 gives vx 100, which centres the body at 200.
        if (m_nTextBoxType >= 1 && m_nTextBoxType <= 9) {
            switch ((m_nTextBoxType - 1) % 3) {
            case 0: vx = L - body.x; break;
            case 1: vx = L + (R - L) / 2 - cx; break;
            default: vx = R - body.x - body.width; break;
            }
            switch ((m_nTextBoxType - 1) / 3) {
            case 0: vy = T - body.y; break;
            case 1: vy = T + (B - T) / 2 - cy; break;
            default: vy = B - body.y - body.height; break;
            }
        }
        const tagDBLPOINT nb{m_dBasePosX + vx, m_dBasePosY + vy};
        if (nb.x != m_DrawText.GetBasePosX() || nb.y != m_DrawText.GetBasePosY()) {
            // For a text box the aligned base is stored in the object, so the next render of the
            // same text starts in place.
            m_dBasePosX = nb.x;
            m_dBasePosY = nb.y;
            newBase = nb;
            bRebase = true;
        }
    } else if (m_DrawText.GetLength() > 0 && m_nLineFeed != 0 && m_nLineFeedRest == 0) {
        CDrawText2& b = Shown();
        const CDrawChar* c = b.GetDrawChar(b.GetLength() - 1);
        // After a trailing line break, the position of the empty line that follows is used as the
        // last line.
        const double lx = (c->GetSpecialCode() == 10 ? c->GetNextBaseX() : c->GetLineBaseX()) * s;
        const double ly = (c->GetSpecialCode() == 10 ? c->GetNextBaseY() : c->GetLineBaseY()) * s;
        const double ox = b.GetBasePosX() * s - lx, oy = b.GetBasePosY() * s - ly;
        double shx = 0, shy = 0;
        // Mode 1 shifts by half the distance from the last line to the base, mode 2 by all of it.
        // With the base at 100 and the last line at 160, the shifts are -30 and -60.
        if (m_nLineFeed == 1) {
            shx = RoundHalfAway(ox / 2);
            shy = RoundHalfAway(oy / 2);
        } else if (m_nLineFeed == 2) {
            shx = RoundHalfAway(ox);
            shy = RoundHalfAway(oy);
        }
        newBase = tagDBLPOINT{m_dBasePosX + shx, m_dBasePosY + shy};
        bRebase = newBase.x != m_DrawText.GetBasePosX() || newBase.y != m_DrawText.GetBasePosY();
    }
    if (bRebase) {
        // The image needs no second rendering: moving the block's base and the two boxes by the
        // shift is enough.
        const double dx = newBase.x - m_DrawText.GetBasePosX(), dy = newBase.y - m_DrawText.GetBasePosY();
        m_DrawText.SetBasePos(newBase.x, newBase.y);
        // The draft block follows the block base, shift included, so that
        // its caret and characters stay under the image.
        if (Drafting()) m_DrawTextDraft.SetBasePos(newBase.x / d, newBase.y / d);
        const LONG ix = RoundHalfAway(dx), iy = RoundHalfAway(dy);
        body.x += ix;
        body.y += iy;
        frame.x += ix;
        frame.y += iy;
    }

    m_nX = frame.x;
    m_nY = frame.y;
    m_nWidth = frame.width;
    m_nHeight = frame.height;
    m_BodyRect = tagDBLRECT{double(body.x), double(body.y), double(body.x + body.width), double(body.y + body.height)};
    m_FittingRect = CRect();
    if (m_aFitting[0] != 0) {
        // Both halves of a centred width are rounded, so a width of 15 at base 100 spans 92 to
        // 108.
        const auto span = [this](LONG base, LONG w, LONG& lo, LONG& hi) {
            if (m_nJustified == 0) { lo = base; hi = base + w; }
            else if (m_nJustified == 1) { lo = base - w; hi = base; }
            else if (m_nJustified == 2) { lo = base - RoundHalfAway(w / 2.0); hi = base + RoundHalfAway(w / 2.0); }
        };
        if (m_nDir == 0 && m_aFitting[2] != 0) {
            m_FittingRect.top = body.y;
            m_FittingRect.bottom = body.y + body.height;
            span(LONG(m_dBasePosX), m_aFitting[2], m_FittingRect.left, m_FittingRect.right);
        } else if (m_nDir == 1 && m_aFitting[3] != 0) {
            m_FittingRect.left = body.x;
            m_FittingRect.right = body.x + body.width;
            span(LONG(m_dBasePosY), m_aFitting[3], m_FittingRect.top, m_FittingRect.bottom);
        }
    }
    m_nPendingHandle = 0;
    ReadFirstLine(Shown(), s, body);
    SetCaretInfo();
    return 1;
}

int CCptDrawText::Delete()
{
    m_DrawGraph2.Delete();
    m_FrameBuffer.DeleteFrameBuffer();
    m_nCreated = 0;
    m_DrawText.Delete();
    return 1;
}

// Builds the draft block as a copy reduced by nFactor, or empties it for a factor of 1 or less.
// Each reduction starts from the main block again, so going from 2 to 4 does not compound. The
// object's own Create is not called here.
void CCptDrawText::ChangeDraftMode(int nFactor)
{
    if (nFactor <= 1) {
        m_nDraftMode = 0;
        m_DrawTextDraft.SetDefault();
        m_DrawTextDraft.Delete();
        return;
    }
    const int d = nFactor;
    m_nDraftMode = d;
    m_DrawTextDraft = m_DrawText;
    const auto reduce = [d](CDrawChar& c) {
        c.SetSize(c.GetSize() / d);
        c.SetSpace(c.GetSpace() / d);
        c.SetBaseAddX(c.GetBaseAddX() / d);
        c.SetBaseAddY(c.GetBaseAddY() / d);
    };
    // Both bounds are needed, since each step uses a block character and its record under one
    // index.
    for (int i = 0; i < m_DrawTextDraft.GetLength() && i < GetLength(); ++i) {
        CDrawChar* c = m_DrawTextDraft.GetDrawChar(i);
        reduce(*c);
        DressChar(m_aDrawInfo[size_t(i)], c, d);
        c->Create();
    }
    // The caret character is the pattern for typed text, so it is reduced too.
    reduce(*m_DrawTextDraft.GetCaretDrawChar());
    m_DrawTextDraft.GetCaretDrawChar()->RenewTextMetric();
    for (CDrawRuby* r : m_DrawText.GetDrawRubyArray()) UpdateDraftRuby(r);
    m_DrawTextDraft.SetBasePos(m_dBasePosX / d, m_dBasePosY / d);
    // Lengths are divided like the characters: a line space of 20 becomes 5 at factor 4.
    m_DrawTextDraft.SetLineSpace(m_DrawText.GetLineSpace() / d);
    m_DrawTextDraft.SetTabWidth(m_DrawText.GetTabWidth() / d);
    m_DrawTextDraft.SetFittingWidth(m_DrawText.GetFittingWidth() / d);
    m_DrawTextDraft.SetFittingHeight(m_DrawText.GetFittingHeight() / d);
    m_DrawTextDraft.SetFittingMaxSpace(m_DrawText.GetFittingMaxSpace() / d);
    m_DrawTextDraft.SetFittingMinSpace(m_DrawText.GetFittingMinSpace() / d);
}

// ---- handles ---------------------------------------------------------------------------

int CCptDrawText::GetPointCnt()
{
    // A locked or edited text offers no handles. The two extra ones for the line ends appear with
    // fitting on and no text box.
    if (m_nLock || m_nEdit == 1 || m_nEdit == 2) return 0;
    if (m_nTextBoxType != 0) return 8;
    return m_aFitting[0] != 0 ? 10 : 8;
}

tagDBLPOINT CCptDrawText::GetPoint(int nHandle)
{
    // Handles 9 and 10 are the base line's ends; 1 to 8 the frame's.
    if (nHandle == 9) return {double(m_nFirstLineStartX), double(m_nFirstLineStartY)};
    if (nHandle == 10) return {double(m_nFirstLineEndX), double(m_nFirstLineEndY)};
    return CCptDrawBox::FrameHandlePoint(m_nTextBoxType != 0 ? m_TextBox : m_BodyRect, nHandle);
}

KwCursor CCptDrawText::GetPointCursor(int nHandle)
{
    if (nHandle != 9 && nHandle != 10) return CCptDrawBox::FrameHandleCursor(nHandle);
    // From mode 4 on, the line ends are corners of the fitting box, so the cursor is diagonal.
    if (m_aFitting[0] >= 4) return m_nDir == 0 ? KwCursorSizeNWSE : KwCursorSizeNESW;
    return m_nDir == 0 ? KwCursorSizeWE : KwCursorSizeNS;
}

// Records a drag and leaves the text itself to Create: a text box is changed at once, a line end
// sets m_nPendingHandle, and a frame handle sets m_nResized. The state before the change is saved
// on each call, so MovePointRest takes back the latest one.
int CCptDrawText::MovePoint(int nHandle, tagDBLPOINT pt, int bFromCenter)
{
    if (m_nLock) return 0;
    if (m_nTextBoxType != 0) {
        m_RestRect = m_TextBox;
        MovePointRect(m_TextBox, nHandle, pt, bFromCenter);
        Normalise(m_TextBox);
        m_BodyRect = m_TextBox;
        return 1;
    }
    m_aSavedFirstLine[0] = m_nFirstLineStartX;
    m_aSavedFirstLine[1] = m_nFirstLineStartY;
    m_aSavedFirstLine[2] = m_nFirstLineEndX;
    m_aSavedFirstLine[3] = m_nFirstLineEndY;
    m_RestRect = m_BodyRect;
    const LONG px = RoundHalfAway(pt.x), py = RoundHalfAway(pt.y);
    const LONG sx = m_nFirstLineStartX, sy = m_nFirstLineStartY, ex = m_nFirstLineEndX, ey = m_nFirstLineEndY;
    const bool b2D = m_aFitting[0] >= 4, bCentre = m_nJustified == 2, bHorz = m_nDir == 0;
    if (nHandle == 9 || nHandle == 10) {
        // The dragged end and, for centred text, the mirrored other end.
        LONG& mx = nHandle == 9 ? m_nFirstLineStartX : m_nFirstLineEndX;
        LONG& my = nHandle == 9 ? m_nFirstLineStartY : m_nFirstLineEndY;
        LONG& ox = nHandle == 9 ? m_nFirstLineEndX : m_nFirstLineStartX;
        LONG& oy = nHandle == 9 ? m_nFirstLineEndY : m_nFirstLineStartY;
        if (b2D) {
            mx = px;
            my = py;
            if (bCentre) {
                // The centre is held by keeping the sum of the two ends: with ends at 100 and 200,
                // dragging the first to 80 puts the other at 220.
                ox = sx + ex - px;
                oy = sy + ey - py;
            }
        } else if (bHorz) {
            mx = px;
            if (bCentre) ox = sx + ex - px;
        } else {
            my = py;
            if (bCentre) oy = sy + ey - py;
        }
        m_nPendingHandle = nHandle == 9 ? 1 : 2;
        return 1;
    }
    if (nHandle >= 1 && nHandle <= 8) {
        MovePointRect(m_BodyRect, nHandle, pt, bFromCenter);
        m_BodyRect = tagDBLRECT{double(RoundHalfAway(m_BodyRect.left)), double(RoundHalfAway(m_BodyRect.top)),
                                double(RoundHalfAway(m_BodyRect.right)), double(RoundHalfAway(m_BodyRect.bottom))};
        m_nResized = 1;
    }
    return 1;
}

// Takes back the latest MovePoint by restoring the saved geometry. Clearing the two pending flags
// keeps the next Create from carrying out the abandoned drag.
int CCptDrawText::MovePointRest(int, tagDBLPOINT)
{
    if (m_nLock) return 0;
    if (m_nTextBoxType != 0) {
        m_TextBox = m_RestRect;
        m_BodyRect = m_RestRect;
        return 0;
    }
    m_nResized = 0;
    m_nPendingHandle = 0;
    m_nFirstLineStartX = m_aSavedFirstLine[0];
    m_nFirstLineStartY = m_aSavedFirstLine[1];
    m_nFirstLineEndX = m_aSavedFirstLine[2];
    m_nFirstLineEndY = m_aSavedFirstLine[3];
    m_BodyRect = tagDBLRECT{double(RoundHalfAway(m_RestRect.left)), double(RoundHalfAway(m_RestRect.top)),
                            double(RoundHalfAway(m_RestRect.right)), double(RoundHalfAway(m_RestRect.bottom))};
    return 0;
}

int CCptDrawText::MovePointAdd(int nKey, int nStep)
{
    if (m_nLock) return 0;
    if (nStep == 0) return 1;
    if (nKey == KW_VK_LEFT || nKey == KW_VK_RIGHT) {
        const double d = nKey == KW_VK_LEFT ? -nStep : nStep;
        SetCaretFontData(3, &d, 1);
    } else if (nKey == KW_VK_UP || nKey == KW_VK_DOWN) {
        const bool bUp = nKey == KW_VK_UP;
        if (m_nKeyMovePointDir == 2) {
            // In this mode Up makes the characters smaller and moves the base up by the same step,
            // and Down does the reverse; in the other mode the base stays.
            SetCaretFontSize(bUp ? -nStep : nStep, 1);
            SetBasePosY(m_dBasePosY + (bUp ? -nStep : nStep));
        } else {
            SetCaretFontSize(bUp ? nStep : -nStep, 1);
        }
    }
    return 1;
}

// Maps the body, and the text box if there is one, from one rectangle to another and leaves
// rescaling the characters to Create. With before 0 to 100 and after 50 to 250, a left edge at 10
// goes to 70.
int CCptDrawText::Resize(tagDBLRECT before, tagDBLRECT after, int nMode)
{
    m_nResizeMode = nMode;
    if (!CheckResize(this, before, after, 0, 0, 0)) return 0;
    const double sx = (after.right - after.left) / (before.right - before.left);
    const double sy = (after.bottom - after.top) / (before.bottom - before.top);
    const auto map = [&](tagDBLRECT& r) {
        r.left = (r.left - before.left) * sx + after.left;
        r.right = (r.right - before.left) * sx + after.left;
        r.top = (r.top - before.top) * sy + after.top;
        r.bottom = (r.bottom - before.top) * sy + after.top;
    };
    map(m_BodyRect);
    m_nResized = 1;
    if (m_nTextBoxType != 0) {
        map(m_TextBox);
        Normalise(m_TextBox);
    }
    if (m_nNameFitMode) m_nResizeKeep = 1;
    return 1;
}

// Carries the stored geometry along with a move by dx and dy, so that handles and caret follow
// without a new render. A pending drag of a line end is dropped.
void CCptDrawText::AfterMove(double dx, double dy)
{
    SetBasePos(m_dBasePosX + dx, m_dBasePosY + dy);
    SetCaretInfo();
    m_BodyRect.left += dx;
    m_BodyRect.right += dx;
    m_BodyRect.top += dy;
    m_BodyRect.bottom += dy;
    m_FittingRect.OffsetRect(RoundHalfAway(dx), RoundHalfAway(dy));
    m_nPendingHandle = 0;
    ReadFirstLine(m_DrawText, 1, m_DrawText.GetBodyEria());
    if (m_nTextBoxType != 0) {
        m_TextBox.left += dx;
        m_TextBox.right += dx;
        m_TextBox.top += dy;
        m_TextBox.bottom += dy;
    }
}

int CCptDrawText::Move(LONG x, LONG y, int bRelative, int bCheckLock)
{
    if (bCheckLock && m_nLock) return 0;
    // The shift is measured from the position before and after the base class call, so absolute
    // and relative moves are handled alike.
    const LONG nOldX = m_nX, nOldY = m_nY;
    CCptDrawObject::Move(x, y, bRelative, 0);
    AfterMove(m_nX - nOldX, m_nY - nOldY);
    return 1;
}

int CCptDrawText::MovePosition(int nCode, double dLeft, double dTop, double dRight, double dBottom)
{
    if (m_nLock) return 0;
    double dx = 0, dy = 0;
    if (m_nTextBoxType == 0) {
        const LONG nOldX = m_nX, nOldY = m_nY;
        CCptDrawObject::MovePosition(nCode, dLeft, dTop, dRight, dBottom);
        dx = m_nX - nOldX;
        dy = m_nY - nOldY;
    } else {
        const bool bBody = nCode >= 100;
        const double refW = bBody ? m_BodyRect.right - m_BodyRect.left : m_nWidth;
        const double refH = bBody ? m_BodyRect.bottom - m_BodyRect.top : m_nHeight;
        // The frame on one axis: the rounded text box where it is the wider,
        // else the reference extent.
        const auto frame = [bBody](double boxLo, double boxHi, double ref, double bodyLo, double bodyHi, LONG fbLo,
                                   LONG fbSize, double& lo, double& hi) {
            // The wider of the two is what gets aligned: a box 200 wide wins over an extent of
            // 150, but text that spills over a narrower box is aligned by itself.
            if (boxHi - boxLo > ref) {
                lo = RoundHalfAway(boxLo);
                hi = RoundHalfAway(boxHi);
            } else {
                lo = bBody ? bodyLo : fbLo;
                hi = bBody ? bodyHi : fbLo + fbSize;
            }
        };
        double fl, fr, ft, fb;
        frame(m_TextBox.left, m_TextBox.right, refW, m_BodyRect.left, m_BodyRect.right, m_nX, m_nWidth, fl, fr);
        frame(m_TextBox.top, m_TextBox.bottom, refH, m_BodyRect.top, m_BodyRect.bottom, m_nY, m_nHeight, ft, fb);
        // Codes 0 to 8 name nine places by row and column, 9 to 11 align horizontally alone and 12
        // to 14 vertically alone. Adding 100 measures by the body instead of the image, so 104
        // centres by the body on both axes.
        const int k = nCode % 100;
        switch (k) {
        case 1: case 4: case 7: case 10: dx = std::trunc((dLeft + dRight) / 2 - (fl + fr) / 2); break;
        case 2: case 5: case 8: case 11: dx = RoundHalfAway(dRight - fr); break;
        case 0: case 3: case 6: case 9: dx = RoundHalfAway(dLeft - fl); break;
        default: break;
        }
        switch (k) {
        case 0: case 1: case 2: case 12: dy = RoundHalfAway(dTop - ft); break;
        case 3: case 4: case 5: case 13: dy = std::trunc((dTop + dBottom) / 2 - (ft + fb) / 2); break;
        case 6: case 7: case 8: case 14: dy = RoundHalfAway(dBottom - fb); break;
        default: break;
        }
    }
    AfterMove(dx, dy);
    return 1;
}

// nAxes is 1 for horizontal, 2 for vertical and 3 for both. Without a text box the change is a
// resize request that Create carries out, and Create also puts the edges in order.
int CCptDrawText::FitRect(int nAxes, double dLeft, double dTop, double dRight, double dBottom, int)
{
    tagDBLRECT& r = m_nTextBoxType != 0 ? m_TextBox : m_BodyRect;
    if (nAxes == 1 || nAxes == 3) {
        r.left = dLeft;
        r.right = dRight;
    }
    if (nAxes == 2 || nAxes == 3) {
        r.top = dTop;
        r.bottom = dBottom;
    }
    if (m_nTextBoxType != 0) Normalise(m_TextBox);
    else m_nResized = 1;
    return 1;
}

int CCptDrawText::OnMouseMovePoint(UINT nFlags, int nHandle, double& x, double& y, int bPixelAspect, int bFromCenter)
{
    m_nResizeKeep = (nFlags & KW_MK_SHIFT) ? 1 : 0;
    // Name fitting acts as if Shift alone were held, so the width percentages survive the resize.
    if (m_nNameFitMode) {
        m_nResizeKeep = 1;
        nFlags = KW_MK_SHIFT;
    }
    const tagDBLRECT& r = m_nTextBoxType != 0 ? m_TextBox : m_BodyRect;
    return OnMouseMovePointRect(r, tagDBLPOINT{r.right - r.left, r.bottom - r.top}, nFlags, nHandle, x, y,
                                bPixelAspect, bFromCenter);
}

tagDBLPOINT CCptDrawText::GetGridMoveAdd(double dx, double dy, double dGridX, double dGridY)
{
    return CCptDrawBox::GridMoveAddRect(m_nTextBoxType != 0 ? m_TextBox : m_BodyRect, dx, dy, dGridX, dGridY);
}

// ---- rotation and base position ------------------------------------------------------------

void CCptDrawText::MoveMouseRotationAngle(double dDegrees)
{
    // Rendering at the new angle can shift the centre of the body, so it is noted first and the
    // text is moved back onto it after Create. That move passes 0 so that a lock does not stop it.
    const double cx = (m_BodyRect.left + m_BodyRect.right) / 2, cy = (m_BodyRect.top + m_BodyRect.bottom) / 2;
    SetRotationAngle(dDegrees);
    Create();
    const double nx = (m_BodyRect.left + m_BodyRect.right) / 2, ny = (m_BodyRect.top + m_BodyRect.bottom) / 2;
    Move(LONG(cx) - LONG(nx), LONG(cy) - LONG(ny), 1, 0);
}

tagDBLPOINT CCptDrawText::ConvertRotatePoint(tagDBLPOINT pt, double dAngle, int bAddRotation)
{
    return CCptDrawObject::ConvertRotatePoint(pt, -dAngle, bAddRotation);
}

double CCptDrawText::CalcRotateAngle(tagDBLPOINT pt)
{
    // Screen y grows downward, hence the reversed order for horizontal text, which reads 0 to the
    // right and 90 straight up. Vertical text reads 0 straight down and 90 to the right.
    const double a = m_nDir == 1 ? std::atan2(pt.x - m_dBasePosX, pt.y - m_dBasePosY)
                                 : std::atan2(m_dBasePosY - pt.y, pt.x - m_dBasePosX);
    return a * 180 / kPi;
}

// Puts the base on the text's lines: on the first one with bFirst, else halfway between first and
// last when m_nLineFeed is 1, else on the last. An empty text keeps its base.
void CCptDrawText::SwitchBasePos(int bFirst)
{
    const int n = m_DrawText.GetLength();
    if (n == 0) return;
    const CDrawChar* f = m_DrawText.GetDrawChar(0);
    const CDrawChar* l = m_DrawText.GetDrawChar(n - 1);
    if (bFirst) SetBasePos(f->GetLineBaseX(), f->GetLineBaseY());
    else if (m_nLineFeed == 1)
        SetBasePos((l->GetLineBaseX() + f->GetLineBaseX()) / 2, (l->GetLineBaseY() + f->GetLineBaseY()) / 2);
    else SetBasePos(l->GetLineBaseX(), l->GetLineBaseY());
}

// Returns 0 when the mode was already 1. The move comes before Create, so the text is rendered at
// its new place.
int CCptDrawText::SwitchToSubPixel()
{
    if (GetTextDrawMode() == 1) return 0;
    SetTextDrawMode(1);
    // The glyphs stay where they were: the base line moves by the first
    // character's descent.
    if (GetLength() > 0) {
        const LONG nDescent = GetTextDrawChar(0)->GetTextMetric().tmDescent;
        if (GetDir() == 0) Move(0, nDescent, 1, 1);
        else if (GetDir() == 1) Move(-nDescent, 0, 1, 1);
    }
    Create();
    return 1;
}
