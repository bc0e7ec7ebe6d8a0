/*
 * Composes a list of owned member objects into one picture and edits them as a unit. Create scales
 * the members to a changed handle rectangle, builds those not yet built, settles their relative
 * places and alignment, then merges their pixels and coverage and passes the result through the
 * group's own primitive. m_PointRect is the wanted rectangle and m_PrevPointRect the one last
 * drawn; with m_bResize set, their difference is what the next Create applies to the members.
 * While members are active, moves, handle drags and fits go to them instead of the group.
 */
#include "engine/objects/CptDrawGroup.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/objects/CptDrawBox.h"
#include "engine/objects/CptDrawText.h"
#include "engine/primitives/EngineLimits.h"
#include "engine/primitives/KWFillMap.h"
#include "engine/primitives/KWFillter.h"
#include "engine/primitives/KWRound.h"

// Open state given to groups built from now on; groups that exist keep theirs.
int CCptDrawGroup::m_bInitOpen = 1;

namespace {

RECT FbRect(CCptDrawObject* p)
{
    return {p->GetX(), p->GetY(), p->GetX() + p->GetWidth(), p->GetY() + p->GetHeight()};
}

// The shift that brings cur's centre onto prev's: prev 0..100 and cur 30..50 give 0 + 50 - 30 - 10
// = 10. Halves drop their fraction, so recording and replaying an offset must both go through this
// function to agree.
LONG CentreDiffX(const RECT& prev, const RECT& cur)
{
    return prev.left + (prev.right - prev.left) / 2 - cur.left - (cur.right - cur.left) / 2;
}

LONG CentreDiffY(const RECT& prev, const RECT& cur)
{
    return prev.top + (prev.bottom - prev.top) / 2 - cur.top - (cur.bottom - cur.top) / 2;
}

bool HasPixels(const CKWGrayBitmap* p) { return p && p->m_pData && p->m_nWidth > 0 && p->m_nHeight > 0; }

// v * m / 255 in integers, exact for every product of two bytes.
inline BYTE MulDiv255(unsigned v, unsigned m)
{
    // Adding 1 and p >> 8 corrects the shift by 8 into a division by 255. For 200 * 255 = 51000 it
    // gives (51000 + 1 + 199) >> 8 = 200, where a plain shift would give 199, so a full mask
    // leaves values unchanged.
    const unsigned p = v * m;
    return BYTE((p + 1 + (p >> 8)) >> 8);
}

} // namespace

CCptDrawGroup::CCptDrawGroup() : m_bOpen(m_bInitOpen) { m_nType = 10; }

CCptDrawGroup::CCptDrawGroup(CDrawInfo*) : CCptDrawGroup() {}

CCptDrawGroup::~CCptDrawGroup()
{
    // The group owns its members: an object handed to AddGroup or InsertGroup must not be deleted
    // elsewhere while it is listed.
    for (CCptDrawObject* p : m_aObjects) delete p;
}

void CCptDrawGroup::SetOpen(int n)
{
    m_bOpen = n;
    // The active list is dropped because the moves, resizes and handle calls turn to the active
    // members whenever there are any.
    RemoveAllActiveObject();
}

void CCptDrawGroup::ChangeAlignType(int n)
{
    m_nAlignType = n;
    if (n < 1 || n > 9) return;
    // The present anchor becomes the fixed point that Create_Align keeps when the members later
    // change size. A type outside 1 to 9 is stored but leaves the old anchor coordinates.
    const RECT r = {m_BodyBox.x, m_BodyBox.y, m_BodyBox.x + m_BodyBox.width, m_BodyBox.y + m_BodyBox.height};
    const POINT pt = AnchorOf(n, r);
    m_nAlignX = pt.x;
    m_nAlignY = pt.y;
}

POINT CCptDrawGroup::AnchorOf(int nType, const RECT& r)
{
    if (nType < 1 || nType > 9) return {0, 0};
    // Types run row by row through a 3 by 3 field: 6 gives col 2 and row 1, the middle of the
    // right edge.
    const int col = (nType - 1) % 3, row = (nType - 1) / 3;
    const LONG x = col == 0 ? r.left : col == 1 ? r.left + (r.right - r.left) / 2 : r.right;
    const LONG y = row == 0 ? r.top : row == 1 ? r.top + (r.bottom - r.top) / 2 : r.bottom;
    return {x, y};
}

CCptDrawObject* CCptDrawGroup::GetObjectW(int i) const
{
    return i >= 0 && i < int(m_aObjects.size()) ? m_aObjects[size_t(i)] : nullptr;
}

int CCptDrawGroup::AddGroup(CCptDrawObject* pObject)
{
    // The end of the list is drawn last, and with m_nClippingMask set the last member is the mask,
    // so appending one changes which object clips.
    m_aObjects.push_back(pObject);
    return 1;
}

void CCptDrawGroup::InsertGroup(int nIndex, CCptDrawObject* pObject)
{
    const size_t n = size_t(std::clamp(nIndex, 0, int(m_aObjects.size())));
    m_aObjects.insert(m_aObjects.begin() + std::ptrdiff_t(n), pObject);
}

int CCptDrawGroup::IndexOf(const CCptDrawObject* p) const
{
    const auto it = std::find(m_aObjects.begin(), m_aObjects.end(), p);
    return it == m_aObjects.end() ? -1 : int(it - m_aObjects.begin());
}

std::vector<CCptDrawObject*> CCptDrawGroup::ActiveOrAll() const
{
    if (!HasActive()) return m_aObjects;
    std::vector<CCptDrawObject*> list;
    // Entries without an object are passed over, so the list can come back empty; callers that
    // read its first element check for that.
    for (size_t i = 0; i < m_aActiveObject.size(); ++i)
        if (CCptDrawObject* o = GetActiveObject(int(i))) list.push_back(o);
    return list;
}

void CCptDrawGroup::Retake(CCptDrawObject* p)
{
    // In relative mode the member's offset to its predecessor is recorded again after an edit;
    // otherwise Create_MoveRelative would put it back where it was. The next member keeps its
    // recorded offset and so follows along at the next Create.
    if (m_nTextGroup == 2) Create_CalcRelative(IndexOf(p));
}

void CCptDrawGroup::SetRotationAngle(double dAngle)
{
    if (m_dRotationAngle != dAngle) m_dRotationAngle = dAngle;
}

CKWGrayBitmap* CCptDrawGroup::GetWholeGray()
{
    if (!m_pWholeGray) Create_GrayBitmap();
    return m_pWholeGray;
}

void CCptDrawGroup::Draw(CKWFrameBuffer* pTarget, LONG nOffsetX, LONG nOffsetY)
{
    if (m_nVisible) CCptDrawObject::Draw(pTarget, nOffsetX, nOffsetY);
}

int CCptDrawGroup::Delete()
{
    m_DrawGraph2.Delete();
    m_FrameBuffer.DeleteFrameBuffer();
    m_GrayBitmap.Delete();
    // m_pWholeGray can point into the primitive or at m_GrayBitmap, both just emptied, so it must
    // not outlive their contents.
    m_pWholeGray = nullptr;
    m_nCreated = 0;
    for (CCptDrawObject* p : m_aObjects) p->Delete();
    return 1;
}

// ---- rendering ----

bool CCptDrawGroup::TakesPart(int i) const
{
    if (!m_nApplyHideObject) return true;
    // The mask counts even while hidden, since its shape is still needed for clipping and for the
    // body rectangle.
    if (m_nClippingMask && i == int(m_aObjects.size()) - 1) return true;
    return m_aObjects[size_t(i)]->GetVisible() == 1;
}

bool CCptDrawGroup::IsLeftOut(int i) const
{
    return m_nApplyHideObject && m_aObjects[size_t(i)]->GetVisible() == 0;
}

CCptDrawObject* CCptDrawGroup::ClipMember(int nCount) const
{
    // A mask needs something to cut: when a single member takes part, there is no clipping and the
    // last one is treated as an ordinary member.
    if (!m_nClippingMask || nCount == 1 || m_aObjects.empty()) return nullptr;
    return m_aObjects.back();
}

int CCptDrawGroup::Create()
{
    if (GetEcoMode() && !m_nEnableCreate) {
        m_nCreated = 0;
        return 1;
    }
    m_nCreated = 1;
    // The order matters: scaling clears the created flags of the members, the forced build renews
    // their frames, and the relative and alignment steps measure those frames. Hidden members are
    // built as well, because they take part when m_nApplyHideObject is off.
    Create_Resize();
    Create_AllCreate(1);
    switch (m_nTextGroup) {
    case 0: Create_ResetRelative(); break;
    case 1:
        // Mode 1 is a request: the offsets are recorded once from the present layout, and from
        // then on mode 2 replays them.
        m_nTextGroup = 2;
        Create_CalcRelative(-1);
        break;
    case 2: Create_MoveRelative(); break;
    default: break;
    }
    const int nCount = Create_GetObjectCnt();
    if (nCount == 0) {
        Create_Empty();
        return 1;
    }
    if (m_nAlignType != 0 && nCount > 1) Create_Align();
    const CRect body = Create_CalcBodyRect();
    // Widened to 64 bits before the product, which can exceed a 32-bit integer while both sides
    // fit. A body over the limits is emptied before any buffer of that size is requested.
    const int64_t nBodyW = body.Width(), nBodyH = body.Height();
    if (nBodyW > kw::limits::kGroupFrameSideMax || nBodyH > kw::limits::kGroupFrameSideMax ||
        nBodyW * nBodyH > kw::limits::kGroupFrameAreaMax) {
        Create_Empty();
        return 1;
    }
    m_BodyBox.SetBox(body.left, body.top, body.Width(), body.Height());
    // Both steps size their buffers by m_BodyBox, so it has to be set first.
    Create_FrameBuffer(&m_Composite);
    Create_GrayBitmap();

    const int d = m_nDraftMode;
    CDrawGraph2* pDG2 = &m_DrawGraph2;
    pDG2->SetDefault();
    SetDG2Base(pDG2, d);
    // With m_nFillOn the group's own body settings paint the merged shape; otherwise the composed
    // picture of the members is the fill, so their own colours show.
    if (m_nFillOn) {
        SetDG2Body(pDG2, d);
    } else {
        CKWFrameBuffer* pPicture = &m_Composite;
        if (d > 1) {
            m_DraftComposite.DeleteFrameBuffer();
            CKWFillter::DownScaleFrameBuffer(&m_Composite, &m_DraftComposite, d);
            pPicture = &m_DraftComposite;
        }
        CKWFillMap fill;
        fill.SetFBuffMap(pPicture, m_dRotationAngle);
        pDG2->SetBodyFillMap(fill);
    }
    SetDG2Decorate(pDG2, 0, d);

    m_pFrameBuffer = &m_FrameBuffer;
    CBox disp, bodyEria;
    if (d <= 1) {
        CBox box = m_BodyBox;
        pDG2->SetGrayBmp(&m_GrayBitmap, &box);
        pDG2->DrawFrameEria(m_pFrameBuffer, disp, bodyEria);
        m_nX = disp.x, m_nY = disp.y, m_nWidth = disp.width, m_nHeight = disp.height;
        m_PointRect = {bodyEria.x, bodyEria.y, bodyEria.x + bodyEria.width, bodyEria.y + bodyEria.height};
    } else {
        m_DraftGray.Delete();
        CKWFillter::DownScaleGrayBitmap(&m_GrayBitmap, &m_DraftGray, d);
        // The size comes from the shrunk bitmap and not from another division, so box and bitmap
        // agree however the scaler rounds.
        CBox box(m_BodyBox.x / d, m_BodyBox.y / d, m_DraftGray.m_nWidth, m_DraftGray.m_nHeight);
        pDG2->SetGrayBmp(&m_DraftGray, &box);
        CKWFrameBuffer small;
        pDG2->DrawFrameEria(&small, disp, bodyEria);
        m_FrameBuffer.DeleteFrameBuffer();
        CKWFillter::UpScaleFrameBuffer(&small, m_pFrameBuffer, d);
        if (CKWGrayBitmap* pWhole = pDG2->GetWholeGray()) {
            CKWGrayBitmap copy;
            // Copied out first because pWhole is both the source and the target of the
            // enlargement.
            CDrawGraph2::CopyGrayBitmap(&copy, pWhole);
            pWhole->Delete();
            CKWFillter::UpScaleGrayBitmap(&copy, pWhole, d);
        }
        m_nX = d * disp.x, m_nY = d * disp.y, m_nWidth = d * disp.width, m_nHeight = d * disp.height;
        m_PointRect = {m_nX, m_nY, m_nX + m_nWidth, m_nY + m_nHeight};
    }
    // Equal rectangles mean no pending scaling; a later MovePoint changes m_PointRect alone.
    m_PrevPointRect = m_PointRect;
    m_pWholeGray = pDG2->GetWholeGray();
    return 1;
}

int CCptDrawGroup::Create_Resize()
{
    if (!m_bResize) return 0;
    const RECT& p = m_PointRect;
    const RECT& q = m_PrevPointRect;
    const bool bSame = p.left == q.left && p.top == q.top && p.right == q.right && p.bottom == q.bottom;
    // An unchanged rectangle needs no work, and an empty target would flatten the members, from
    // which no later scaling could bring them back.
    if (bSame || p.right == p.left || p.bottom == p.top) return 0;
    const tagDBLRECT before = {double(q.left), double(q.top), double(q.right), double(q.bottom)};
    const tagDBLRECT after = {double(p.left), double(p.top), double(p.right), double(p.bottom)};
    for (CCptDrawObject* o : m_aObjects) {
        o->Resize(before, after, m_nResizeMode);
        o->SetCreated(0);
    }
    m_bResize = 0;
    return 1;
}

int CCptDrawGroup::Create_AllCreate(int bForce)
{
    for (CCptDrawObject* o : m_aObjects) {
        if (o->IsCreated()) continue;
        if (!bForce && o->GetVisible() == 0) continue;
        o->CreateForced();
    }
    return 1;
}

int CCptDrawGroup::Create_ResetRelative()
{
    for (CCptDrawObject* o : m_aObjects) {
        o->SetRelativePos(0);
        o->SetRelativeX(0);
        o->SetRelativeY(0);
    }
    return 1;
}

int CCptDrawGroup::Create_CalcRelative(int k)
{
    for (int i = 0; i < int(m_aObjects.size()); ++i) {
        if (k >= 0 && i != k) continue;
        CCptDrawObject* o = m_aObjects[size_t(i)];
        if (i == 0) {
            o->SetRelativePos(0), o->SetRelativeX(0), o->SetRelativeY(0);
            continue;
        }
        const RECT prev = FbRect(m_aObjects[size_t(i - 1)]), cur = FbRect(o);
        int code;
        // The code tells where the member lies from its predecessor: 1 to 4 diagonally (right
        // below, right above, left below, left above), 5 right, 6 below, 7 left, 8 above, 0
        // overlapping. Touching edges count as apart.
        if (cur.left >= prev.right && cur.top >= prev.bottom) code = 1;
        else if (cur.left >= prev.right && prev.top >= cur.bottom) code = 2;
        else if (prev.left >= cur.right && cur.top >= prev.bottom) code = 3;
        else if (prev.left >= cur.right && prev.top >= cur.bottom) code = 4;
        else if (cur.left < prev.right) {
            if (cur.top >= prev.bottom) code = 6;
            else if (prev.left < cur.right) code = prev.top < cur.bottom ? 0 : 8;
            else code = 7;
        } else {
            code = 5;
        }
        // Along an axis where the two lie apart the gap between facing edges is recorded, along an
        // axis where they overlap the distance of the centres. Prev 0..100 and cur 110..150 at the
        // same height give code 5 with rx = 100 - 110 = -10.
        LONG rx = CentreDiffX(prev, cur), ry = CentreDiffY(prev, cur);
        if (code == 1 || code == 2 || code == 5) rx = prev.right - cur.left;
        if (code == 3 || code == 4 || code == 7) rx = prev.left - cur.right;
        if (code == 1 || code == 3 || code == 6) ry = prev.bottom - cur.top;
        if (code == 2 || code == 4 || code == 8) ry = prev.top - cur.bottom;
        o->SetRelativePos(code), o->SetRelativeX(rx), o->SetRelativeY(ry);
    }
    return 1;
}

int CCptDrawGroup::Create_MoveRelative()
{
    // Front to back, so that a member measures against a predecessor that has already been moved
    // into place.
    for (int i = 0; i < int(m_aObjects.size()); ++i) {
        CCptDrawObject* o = m_aObjects[size_t(i)];
        if (i == 0) {
            o->SetRelativePos(0), o->SetRelativeX(0), o->SetRelativeY(0);
            continue;
        }
        const RECT prev = FbRect(m_aObjects[size_t(i - 1)]), cur = FbRect(o);
        const LONG code = o->GetRelativePos();
        LONG wx = 0, wy = 0;
        if (code >= 0 && code <= 8) {
            if (code == 1 || code == 2 || code == 5) wx = prev.right - cur.left;
            else if (code == 3 || code == 4 || code == 7) wx = prev.left - cur.right;
            else wx = CentreDiffX(prev, cur);
            if (code == 1 || code == 3 || code == 6) wy = prev.bottom - cur.top;
            else if (code == 2 || code == 4 || code == 8) wy = prev.top - cur.bottom;
            else wy = CentreDiffY(prev, cur);
        }
        // The present offset is measured in the same way as the recorded one, and the member moves
        // by the difference. With -10 recorded and prev grown to 130 while cur still starts at
        // 110, wx is 20 and the move is 30, which restores the gap of 10.
        if (wx != o->GetRelativeX() || wy != o->GetRelativeY())
            o->Move(wx - o->GetRelativeX(), wy - o->GetRelativeY(), 1, 1);
    }
    return 1;
}

int CCptDrawGroup::Create_GetObjectCnt()
{
    int n = 0;
    for (int i = 0; i < int(m_aObjects.size()); ++i)
        if (TakesPart(i)) ++n;
    return n;
}

int CCptDrawGroup::Create_Empty()
{
    m_nX = m_nY = m_nWidth = m_nHeight = 0;
    m_BodyBox.SetBox(0, 0, 0, 0);
    m_PointRect = m_PrevPointRect = {0, 0, 0, 0};
    m_GrayBitmap.Delete();
    // Points at the emptied bitmap instead of null, so GetWholeGray does not start a build for a
    // group without a body.
    m_pWholeGray = &m_GrayBitmap;
    m_FrameBuffer.DeleteFrameBuffer();
    return 1;
}

int CCptDrawGroup::Create_Align()
{
    // For type 5 with the anchor at x = 100, a body grown from 80..120 to 80..160 has its centre
    // at 120, so the members are moved by -20 and the body ends up at 60..140, centred on the
    // anchor again.
    const POINT pt = AnchorOf(m_nAlignType, Create_CalcBodyRect());
    if (pt.x == m_nAlignX && pt.y == m_nAlignY) return 1;
    for (CCptDrawObject* o : m_aObjects) o->Move(m_nAlignX - pt.x, m_nAlignY - pt.y, 1, 1);
    return 1;
}

CRect CCptDrawGroup::Create_CalcBodyRect()
{
    constexpr LONG kMax = std::numeric_limits<LONG>::max(), kMin = std::numeric_limits<LONG>::min();
    // Starts inside out, so the first rectangle taken in replaces all four edges and an untouched
    // one is recognised below by left > right.
    CRect r(kMax, kMax, kMin, kMin);
    auto widen = [&r](LONG l, LONG t, LONG rr, LONG b) {
        r.left = std::min(r.left, l), r.top = std::min(r.top, t);
        r.right = std::max(r.right, rr), r.bottom = std::max(r.bottom, b);
    };
    for (int i = 0; i < int(m_aObjects.size()); ++i) {
        if (!TakesPart(i)) continue;
        CCptDrawObject* o = m_aObjects[size_t(i)];
        const RECT fb = FbRect(o);
        widen(fb.left, fb.top, fb.right, fb.bottom);
        const tagDBLRECT b = o->GetBodyRect();
        widen(RoundHalfAway(b.left), RoundHalfAway(b.top), RoundHalfAway(b.right), RoundHalfAway(b.bottom));
        const RECT bf = o->GetBodyFBRect();
        widen(bf.left, bf.top, bf.right, bf.bottom);
        CKWFrameBuffer* pFb = o->GetFrameBuffer();
        // The stored frame size can be one short of the buffer, so the pixels count too: x = 10
        // with width 99 and a buffer 100 wide reaches 110, not 109. Without this the last column
        // and row would be cut off.
        if (pFb && !pFb->IsBuffer())
            r.right = std::max(r.right, LONG(fb.left + LONG(pFb->GetWidth()))),
            r.bottom = std::max(r.bottom, LONG(fb.top + LONG(pFb->GetHeight())));
        CKWGrayBitmap* pGray = o->GetWholeGray();
        if (HasPixels(pGray))
            r.right = std::max(r.right, fb.left + pGray->m_nWidth),
            r.bottom = std::max(r.bottom, fb.top + pGray->m_nHeight);
    }
    // No member took part, or members of damaged places lie further apart
    // than a rectangle's size holds: the group has no body.
    if (r.left > r.right || r.top > r.bottom || int64_t(r.right) - r.left > kMax || int64_t(r.bottom) - r.top > kMax)
        return CRect();
    return r;
}

int CCptDrawGroup::Create_Single()
{
    for (CCptDrawObject* o : m_aObjects) {
        if (o->GetVisible() != 1) continue;
        m_GrayBitmap.Delete();
        m_pFrameBuffer = o->GetFrameBuffer();
        m_pWholeGray = o->GetWholeGray();
        m_nX = o->GetX(), m_nY = o->GetY(), m_nWidth = o->GetWidth(), m_nHeight = o->GetHeight();
        m_BodyBox.SetBox(m_nX, m_nY, m_nWidth, m_nHeight);
        m_PointRect = m_PrevPointRect = FbRect(o);
    }
    return 0;
}

int CCptDrawGroup::Create_FrameBuffer(CKWFrameBuffer* pTarget)
{
    pTarget->DeleteFrameBuffer();
    pTarget->CreateFrameBuffer(m_BodyBox.width, m_BodyBox.height, 1);
    CCptDrawObject* pClip = ClipMember(Create_GetObjectCnt());
    for (int i = 0; i < int(m_aObjects.size()); ++i) {
        CCptDrawObject* o = m_aObjects[size_t(i)];
        if (IsLeftOut(i) || o == pClip) continue;
        // A member left in while hidden is drawn all the same.
        const int nVisible = o->GetVisible();
        // Shown for the length of the call, because Draw of a nested group passes over a hidden
        // object, and hidden again afterwards.
        if (nVisible == 0) o->SetVisible(1);
        o->Draw(pTarget, -m_BodyBox.x, -m_BodyBox.y);
        if (nVisible == 0) o->SetVisible(0);
    }
    CKWFrameBuffer* pMask = pClip ? pClip->GetFrameBuffer() : nullptr;
    // IsBuffer is true for a buffer without pixels, as its uses here show: where it holds, the
    // pixels are left unread.
    if (!pMask || pTarget->IsBuffer()) return 1;
    const LONG W = LONG(pTarget->GetWidth()), H = LONG(pTarget->GetHeight());
    const LONG dx = pClip->GetX() - m_BodyBox.x, dy = pClip->GetY() - m_BodyBox.y;
    const LONG mw = LONG(pMask->GetWidth()), mh = LONG(pMask->GetHeight());
    auto clear = [&](LONG x, LONG y, LONG w, LONG h) {
        // Clamped as signed values before the cast to UINT, where a negative edge would become a
        // huge one; a band without area is skipped.
        const LONG l = std::clamp<LONG>(x, 0, W), t = std::clamp<LONG>(y, 0, H);
        const LONG r = std::clamp<LONG>(x + w, 0, W), b = std::clamp<LONG>(y + h, 0, H);
        if (r > l && b > t) ClearKeyBox(pTarget, UINT(l), UINT(t), UINT(r - l), UINT(b - t));
    };
    // Outside the mask the picture becomes transparent: the bands above, below, left and right of
    // it are cleared, and inside it the alpha values are multiplied. A body 100 wide with a mask
    // at dx = 20 and mw = 50 loses columns 0 to 19 and 70 to 99.
    clear(0, 0, W, dy);
    clear(0, dy + mh, W, H - (dy + mh));
    clear(0, dy, dx, mh);
    clear(dx + mw, dy, W - (dx + mw), mh);
    if (!pMask->IsBuffer() && dx >= 0 && dy >= 0) MixKeyBox(pTarget, UINT(dx), UINT(dy), pMask);
    return 1;
}

int CCptDrawGroup::Create_GrayBitmap()
{
    m_GrayBitmap.Delete();
    m_GrayBitmap.Create(m_BodyBox.width, m_BodyBox.height);
    CCptDrawObject* pClip = ClipMember(Create_GetObjectCnt());
    for (int i = 0; i < int(m_aObjects.size()); ++i) {
        CCptDrawObject* o = m_aObjects[size_t(i)];
        if (IsLeftOut(i) || o == pClip) continue;
        CKWGrayBitmap* pGray = o->GetWholeGray();
        if (!HasPixels(pGray) || !HasPixels(&m_GrayBitmap)) continue;
        const int x = o->GetX() - m_BodyBox.x, y = o->GetY() - m_BodyBox.y;
        if (o->GetCopyMode() == 2 && m_nHollowOut)
            CDrawGraph2::ApendGrayBitmapMaskFb(&m_GrayBitmap, pGray, o->GetFrameBuffer(), x, y);
        else
            CDrawGraph2::ApendGrayBitmap(&m_GrayBitmap, pGray, x, y, 0);
    }
    CKWGrayBitmap* pClipGray = pClip ? pClip->GetWholeGray() : nullptr;
    // The coverage is clipped band by band like the picture in Create_FrameBuffer, though here
    // just while m_nApplyHideObject is set.
    if (pClip && m_nApplyHideObject && HasPixels(pClipGray) && HasPixels(&m_GrayBitmap)) {
        const LONG W = m_GrayBitmap.m_nWidth, H = m_GrayBitmap.m_nHeight;
        const LONG dx = pClip->GetX() - m_BodyBox.x, dy = pClip->GetY() - m_BodyBox.y;
        const LONG mw = pClipGray->m_nWidth, mh = pClipGray->m_nHeight;
        auto clear = [&](LONG x, LONG y, LONG w, LONG h) {
            const LONG l = std::clamp<LONG>(x, 0, W), t = std::clamp<LONG>(y, 0, H);
            const LONG r = std::clamp<LONG>(x + w, 0, W), b = std::clamp<LONG>(y + h, 0, H);
            if (r > l && b > t) ClearGrayBox(&m_GrayBitmap, UINT(l), UINT(t), UINT(r - l), UINT(b - t));
        };
        clear(0, 0, W, dy);
        clear(0, dy + mh, W, H - (dy + mh));
        clear(0, dy, dx, mh);
        clear(dx + mw, dy, W - (dx + mw), mh);
        if (dx >= 0 && dy >= 0) MixGrayBox(&m_GrayBitmap, UINT(dx), UINT(dy), pClipGray);
    }
    m_pWholeGray = &m_GrayBitmap;
    return 1;
}

// ---- pixel operations ----

void CCptDrawGroup::ClearKeyBox(CKWFrameBuffer* pFb, UINT x, UINT y, UINT w, UINT h)
{
    if (!pFb || pFb->IsBuffer()) return;
    const UINT W = pFb->GetWidth(), H = pFb->GetHeight();
    if (x >= W || y >= H) return;
    w = std::min(w, W - x), h = std::min(h, H - y);
    DWORD* p = pFb->GetBufferDWord();
    // The constant keeps the low three bytes and clears the top one, so the colour stays while the
    // pixel turns transparent.
    for (UINT r = y; r < y + h; ++r)
        for (UINT c = x; c < x + w; ++c) p[size_t(r) * W + c] &= 0x00FFFFFF;
}

void CCptDrawGroup::MixKeyBox(CKWFrameBuffer* pFb, UINT x, UINT y, CKWFrameBuffer* pMask)
{
    if (!pFb || pFb->IsBuffer() || !pMask || pMask->IsBuffer()) return;
    const UINT W = pFb->GetWidth(), H = pFb->GetHeight();
    if (x >= W || y >= H) return;
    const UINT w = std::min<UINT>(pMask->GetWidth(), W - x), h = std::min<UINT>(pMask->GetHeight(), H - y);
    DWORD* p = pFb->GetBufferDWord();
    const DWORD* m = pMask->GetBufferDWord();
    for (UINT r = 0; r < h; ++r) {
        DWORD* row = p + size_t(y + r) * W + x;
        const DWORD* mrow = m + size_t(r) * pMask->GetWidth();
        for (UINT c = 0; c < w; ++c) {
            // Alpha times alpha over 255: 200 under a mask of 128 gives 25600 / 255 = 100, the
            // fraction dropped. A mask of 255 changes nothing.
            const unsigned k = (row[c] >> 24) * (mrow[c] >> 24) / 255;
            row[c] = (row[c] & 0x00FFFFFF) | (DWORD(k) << 24);
        }
    }
}

void CCptDrawGroup::CopyKeyBox(CKWGrayBitmap* pGray, UINT x, UINT y, CKWFrameBuffer* pFb)
{
    if (!HasPixels(pGray) || !pFb || pFb->IsBuffer()) return;
    const UINT W = UINT(pGray->m_nWidth), H = UINT(pGray->m_nHeight);
    if (x >= W || y >= H) return;
    const UINT w = std::min<UINT>(pFb->GetWidth(), W - x), h = std::min<UINT>(pFb->GetHeight(), H - y);
    for (UINT r = 0; r < h; ++r) {
        BYTE* row = pGray->m_pData + size_t(y + r) * pGray->m_dwLineByte + x;
        const DWORD* src = pFb->GetBufferDWord() + size_t(r) * pFb->GetWidth();
        for (UINT c = 0; c < w; ++c) row[c] = BYTE(src[c] >> 24);
    }
}

void CCptDrawGroup::ClearGrayBox(CKWGrayBitmap* pGray, UINT x, UINT y, UINT w, UINT h)
{
    if (!HasPixels(pGray)) return;
    const UINT W = UINT(pGray->m_nWidth), H = UINT(pGray->m_nHeight);
    if (x >= W || y >= H) return;
    w = std::min(w, W - x), h = std::min(h, H - y);
    // Rows lie m_dwLineByte apart, which need not equal the width, so the fill goes row by row.
    for (UINT r = y; r < y + h; ++r) std::fill_n(pGray->m_pData + size_t(r) * pGray->m_dwLineByte + x, w, BYTE(0));
}

void CCptDrawGroup::MixGrayBox(CKWGrayBitmap* pGray, UINT x, UINT y, CKWGrayBitmap* pMask)
{
    if (!HasPixels(pGray) || !HasPixels(pMask)) return;
    const UINT W = UINT(pGray->m_nWidth), H = UINT(pGray->m_nHeight);
    if (x >= W || y >= H) return;
    const UINT w = std::min<UINT>(UINT(pMask->m_nWidth), W - x), h = std::min<UINT>(UINT(pMask->m_nHeight), H - y);
    for (UINT r = 0; r < h; ++r) {
        BYTE* row = pGray->m_pData + size_t(y + r) * pGray->m_dwLineByte + x;
        const BYTE* mrow = pMask->m_pData + size_t(r) * pMask->m_dwLineByte;
        UINT c = 0;
        // Eight at a time in a form the compiler vectorises; the division
        // by 255 is exact for every product of two bytes.
        for (; c + 8 <= w; c += 8)
            for (UINT k = 0; k < 8; ++k) row[c + k] = MulDiv255(row[c + k], mrow[c + k]);
        for (; c < w; ++c) row[c] = MulDiv255(row[c], mrow[c]);
    }
}

// ---- handles ----

int CCptDrawGroup::GetPointCnt()
{
    // With a single active member the handles are its own, so it answers here, in GetPoint and in
    // GetPointCursor; otherwise they belong to the group's rectangle.
    if (m_aActiveObject.size() == 1 && GetActiveObject(0)) return GetActiveObject(0)->GetPointCnt();
    return m_nLock ? 0 : 8;
}

tagDBLPOINT CCptDrawGroup::GetPoint(int n)
{
    if (m_aActiveObject.size() == 1 && GetActiveObject(0)) return GetActiveObject(0)->GetPoint(n);
    const RECT& r = m_PointRect;
    const LONG cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    switch (n) {
    case 1: return {double(r.left), double(r.top)};
    case 2: return {double(r.left), double(r.bottom)};
    case 3: return {double(r.right), double(r.top)};
    case 4: return {double(r.right), double(r.bottom)};
    case 5: return {double(r.left), double(cy)};
    case 6: return {double(cx), double(r.top)};
    case 7: return {double(r.right), double(cy)};
    case 8: return {double(cx), double(r.bottom)};
    default: return {-1, -1};
    }
}

KwCursor CCptDrawGroup::GetPointCursor(int n)
{
    if (m_aActiveObject.size() == 1 && GetActiveObject(0)) return GetActiveObject(0)->GetPointCursor(n);
    return CCptDrawBox::FrameHandleCursor(n);
}

// ---- moves ----

void CCptDrawGroup::MoveWhole(LONG x, LONG y, int bRelative, bool bAll)
{
    // An absolute target becomes an offset from the present frame, so the members can be moved by
    // the same amount wherever they lie.
    const LONG dx = bRelative ? x : x - m_nX, dy = bRelative ? y : y - m_nY;
    const LONG nX = m_nX, nY = m_nY;
    if (!m_nLock) m_nX += dx, m_nY += dy;
    const LONG cx = m_nX - nX, cy = m_nY - nY;
    m_PointRect = {m_PointRect.left + cx, m_PointRect.top + cy, m_PointRect.right + cx, m_PointRect.bottom + cy};
    // Kept equal, so the next Create_Resize finds nothing to scale after a plain move.
    m_PrevPointRect = m_PointRect;
    // The anchor travels too; otherwise Create_Align would draw the members back to the old place.
    if (m_nAlignType != 0) m_nAlignX += cx, m_nAlignY += cy;
    m_BodyBox.x += cx, m_BodyBox.y += cy;
    for (CCptDrawObject* o : m_aObjects) {
        // MoveAll carries nested groups along whole, whereas Move would shift just their active
        // members if they have any.
        if (bAll)
            o->MoveAll(dx, dy, 1, 0);
        else
            o->Move(dx, dy, 1, 0);
    }
}

int CCptDrawGroup::Move(LONG x, LONG y, int bRelative, int bCheckLock)
{
    if (bCheckLock && m_nLock) return 0;
    if (HasActive()) {
        for (size_t i = 0; i < m_aActiveObject.size(); ++i) {
            CCptDrawObject* o = GetActiveObject(int(i));
            if (!o) continue;
            o->Move(x, y, bRelative, 1);
            Retake(o);
        }
    } else {
        MoveWhole(x, y, bRelative, false);
    }
    Create();
    return 1;
}

int CCptDrawGroup::MoveAll(LONG x, LONG y, int bRelative, int bCheckLock)
{
    if (bCheckLock && m_nLock) return 0;
    MoveWhole(x, y, bRelative, true);
    Create();
    return 1;
}

int CCptDrawGroup::MovePoint(int n, tagDBLPOINT pt, int bFromCenter)
{
    if (m_nLock) return 0;
    if (HasActive()) {
        CCptDrawObject* o = GetActiveObject(0);
        if (!o) return 0;
        const int nResult = o->MovePoint(n, pt, bFromCenter);
        if (!nResult) return 0;
        // The member is rendered before Retake, which measures its new frame.
        o->CreateForced();
        Retake(o);
        return nResult;
    }
    tagDBLRECT r = {double(m_PointRect.left), double(m_PointRect.top), double(m_PointRect.right),
                    double(m_PointRect.bottom)};
    MovePointRect(r, n, pt, bFromCenter);
    m_PointRect = {RoundHalfAway(r.left), RoundHalfAway(r.top), RoundHalfAway(r.right), RoundHalfAway(r.bottom)};
    // The members are not touched yet; Create_Resize scales them from m_PrevPointRect to this
    // rectangle when Create next runs, so several steps between two builds merge into one scaling.
    m_bResize = 1;
    return 1;
}

int CCptDrawGroup::MovePointAdd(int nKey, int nStep)
{
    if (HasActive()) {
        CCptDrawObject* o = GetActiveObject(0);
        if (!o) return 0;
        const int nResult = o->MovePointAdd(nKey, nStep);
        if (nResult) {
            o->CreateForced();
            Retake(o);
        }
        return nResult;
    }
    if (m_nLock) return 0;
    // Here 2 selects the bottom edge and other values the top; the left and right keys work on the
    // right edge.
    const bool bBottom = m_nKeyMovePointDir == 2;
    switch (nKey) {
    case KW_VK_LEFT: m_PointRect.right -= nStep; break;
    case KW_VK_RIGHT: m_PointRect.right += nStep; break;
    case KW_VK_UP: (bBottom ? m_PointRect.bottom : m_PointRect.top) -= nStep; break;
    case KW_VK_DOWN: (bBottom ? m_PointRect.bottom : m_PointRect.top) += nStep; break;
    default: break;
    }
    m_bResize = 1;
    return 1;
}

int CCptDrawGroup::OnMouseMovePoint(UINT nFlags, int nHandle, double& x, double& y, int bPixelAspect, int bFromCenter)
{
    if (HasActive()) {
        if (m_aActiveObject.size() != 1) return 0;
        CCptDrawObject* o = GetActiveObject(0);
        if (!o) return 0;
        const int nResult = o->OnMouseMovePoint(nFlags, nHandle, x, y, bPixelAspect, bFromCenter);
        if (nResult) Retake(o);
        return nResult;
    }
    if (!(nFlags & (KW_MK_SHIFT | KW_MK_CONTROL))) return 1;
    const double l = m_PointRect.left, t = m_PointRect.top, r = m_PointRect.right, b = m_PointRect.bottom;
    // d is the width over height to be held, c its inverse: the group's present shape with Shift,
    // a square with Control, or 9 to 8 when bPixelAspect is set.
    double d = 1, c = 1;
    if (nFlags & KW_MK_SHIFT) {
        d = (r - l) / (b - t);
        c = (b - t) / (r - l);
    } else if (bPixelAspect) {
        d = 1.125;
        c = 8.0 / 9.0;
    }
    auto mag = [](double v) { return std::abs(RoundHalfAway(v)); };
    switch (nHandle) {
    case 1: {
        const double u = r - x, v = b - y;
        if (mag(u) > mag(v) * d) y = b - u * c; else x = r - v * d;
        break;
    }
    case 2: {
        const double u = r - x, v = y - t;
        if (mag(u) > mag(v) * d) y = t + u * c; else x = r - v * d;
        break;
    }
    case 3: {
        const double u = x - l, v = b - y;
        if (mag(u) > mag(v) * d) y = b - u * c; else x = l + v * d;
        break;
    }
    case 4: {
        const double u = y - t, v = x - l;
        // The axis pulled further leads and the other follows. With Shift, a rectangle from (0, 0)
        // to (200, 100) and the pointer at (260, 110), u * d = 220 is below v = 260, so y becomes
        // 260 * 0.5 = 130. The other corners do the same, measured from their own opposite corner.
        if (mag(u) * d < mag(v)) y = t + v * c; else x = l + u * d;
        break;
    }
    default: break;
    }
    return 1;
}

// ---- resizing ----

int CCptDrawGroup::Resize(tagDBLRECT before, tagDBLRECT after, int nFlag)
{
    m_nResizeMode = nFlag;
    if (HasActive()) {
        int nResult = 0;
        for (CCptDrawObject* o : m_aObjects) {
            nResult |= o->Resize(before, after, m_nResizeMode);
            o->CreateForced();
            Retake(o);
        }
        return nResult;
    }
    if (!CheckResize(this, before, after, 0, 0, 0)) return 0;
    const double sx = (after.right - after.left) / (before.right - before.left);
    const double sy = (after.bottom - after.top) / (before.bottom - before.top);
    auto mx = [&](LONG v) { return LONG((v - before.left) * sx + after.left); };
    auto my = [&](LONG v) { return LONG((v - before.top) * sy + after.top); };
    m_PointRect = {mx(m_PointRect.left), my(m_PointRect.top), mx(m_PointRect.right), my(m_PointRect.bottom)};
    m_bResize = 1;
    return 1;
}

int CCptDrawGroup::FitResize(int nAxes, double dLeft, double dTop, double dRight, double dBottom, int bUseBody,
                             int bUseFrame)
{
    if (!HasActive()) return CCptDrawObject::FitResize(nAxes, dLeft, dTop, dRight, dBottom, bUseBody, bUseFrame);
    int nResult = 0;
    for (size_t i = 0; i < m_aActiveObject.size(); ++i) {
        CCptDrawObject* o = GetActiveObject(int(i));
        if (!o || o->GetLock()) continue;
        // Text in draw mode 1 gets 1 in place of the caller's bUseFrame, other members get 0.
        const auto* pText = dynamic_cast<CCptDrawText*>(o);
        const int bText = pText && pText->GetTextDrawMode() == 1 ? 1 : 0;
        nResult |= o->FitResize(nAxes, dLeft, dTop, dRight, dBottom, bUseBody, bText);
        o->CreateForced();
        Retake(o);
    }
    return nResult;
}

int CCptDrawGroup::MovePosition(int nCode, double dLeft, double dTop, double dRight, double dBottom)
{
    if (HasActive()) {
        for (size_t i = 0; i < m_aActiveObject.size(); ++i) {
            CCptDrawObject* o = GetActiveObject(int(i));
            if (!o || o->GetLock()) continue;
            o->MovePosition(nCode, dLeft, dTop, dRight, dBottom);
            o->CreateForced();
            Retake(o);
        }
        return 1;
    }
    if (m_nLock) return 0;
    const LONG nX = m_nX, nY = m_nY;
    CCptDrawObject::MovePosition(nCode, dLeft, dTop, dRight, dBottom);
    const LONG cx = m_nX - nX, cy = m_nY - nY;
    // With no resize pending, shifting m_PointRect alone leaves it the size of m_PrevPointRect, so
    // Create_Resize maps the members with scale 1 and the result is a pure move.
    m_PointRect = {m_PointRect.left + cx, m_PointRect.top + cy, m_PointRect.right + cx, m_PointRect.bottom + cy};
    m_bResize = 1;
    return 1;
}

int CCptDrawGroup::FitRect(int nAxes, double dLeft, double dTop, double dRight, double dBottom, int)
{
    if (!HasActive()) {
        if (nAxes == 1 || nAxes == 3) m_PointRect.left = RoundHalfAway(dLeft), m_PointRect.right = RoundHalfAway(dRight);
        if (nAxes == 2 || nAxes == 3) m_PointRect.top = RoundHalfAway(dTop), m_PointRect.bottom = RoundHalfAway(dBottom);
        m_bResize = 1;
        return 1;
    }
    for (size_t i = 0; i < m_aActiveObject.size(); ++i) {
        CCptDrawObject* o = GetActiveObject(int(i));
        if (!o || o->GetLock()) continue;
        o->FitRect(nAxes, dLeft, dTop, dRight, dBottom, 0);
        o->CreateForced();
        Retake(o);
    }
    Create();
    return 1;
}

tagDBLPOINT CCptDrawGroup::GetGridMoveAdd(double dx, double dy, double dGridX, double dGridY)
{
    // The members' proposals are reduced to the smallest signed value on each axis, so -3 wins
    // over 2; 99999 stays when there is no member to ask.
    tagDBLPOINT result = {99999, 99999};
    auto take = [&](CCptDrawObject* o) {
        const tagDBLPOINT p = o->GetGridMoveAdd(dx, dy, dGridX, dGridY);
        result.x = std::min(result.x, p.x);
        result.y = std::min(result.y, p.y);
    };
    for (CCptDrawObject* o : ActiveOrAll()) take(o);
    return result;
}

tagDBLRECT CCptDrawGroup::GetBodyRect()
{
    const std::vector<CCptDrawObject*> list = ActiveOrAll();
    if (list.empty()) return {0, 0, 0, 0};
    tagDBLRECT r = list[0]->GetBodyRect();
    for (size_t i = 1; i < list.size(); ++i) {
        const tagDBLRECT b = list[i]->GetBodyRect();
        r.left = std::min(r.left, b.left), r.top = std::min(r.top, b.top);
        r.right = std::max(r.right, b.right), r.bottom = std::max(r.bottom, b.bottom);
    }
    return r;
}

RECT CCptDrawGroup::GetBodyFBRect()
{
    const std::vector<CCptDrawObject*> list = ActiveOrAll();
    if (list.empty()) return {0, 0, 0, 0};
    RECT r = list[0]->GetBodyFBRect();
    for (size_t i = 1; i < list.size(); ++i) {
        const RECT b = list[i]->GetBodyFBRect();
        r.left = std::min(r.left, b.left), r.top = std::min(r.top, b.top);
        r.right = std::max(r.right, b.right), r.bottom = std::max(r.bottom, b.bottom);
    }
    return r;
}
