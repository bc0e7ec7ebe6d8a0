/*
 * Keeps a run's small characters as owned raw pointers, from AddChar or the copy constructor until
 * the destructor. Text, bounds, moving and hit testing each walk that one array afresh, so no box
 * or string is cached that could go stale. The link and position settings are only stored and
 * copied here.
 */
#include "engine/primitives/DrawRuby.h"

#include <algorithm>

#include "platform/InvalidArgException.h"

IMPLEMENT_SERIAL(CDrawRuby, CObject, VERSIONABLE_SCHEMA | 0)

CDrawRuby::CDrawRuby()
    : m_nStart(0), m_nEnd(0), m_nPosition(0), m_nJustfied(1), m_nFitting(0), m_dAutoFontSize(0.5), m_nOffsetX(0),
      m_nOffsetY(0), m_nLinkProperty(1), m_nLinkStyle(1)
{
}

// The copy is deep, since two runs holding the same pointers would both delete them.
CDrawRuby::CDrawRuby(const CDrawRuby& src)
    : CObject(), m_nStart(src.m_nStart), m_nEnd(src.m_nEnd), m_nPosition(src.m_nPosition),
      m_nJustfied(src.m_nJustfied), m_nFitting(src.m_nFitting), m_dAutoFontSize(src.m_dAutoFontSize),
      m_nOffsetX(src.m_nOffsetX), m_nOffsetY(src.m_nOffsetY), m_nLinkProperty(src.m_nLinkProperty),
      m_nLinkStyle(src.m_nLinkStyle)
{
    m_aChar.reserve(src.m_aChar.size());
    for (const CDrawChar* p : src.m_aChar) m_aChar.push_back(new CDrawChar(*p));
}

CDrawRuby::~CDrawRuby()
{
    for (CDrawChar* p : m_aChar) delete p;
}

// For example, -2 and 0 give 1.0, 0.3 stays 0.3 and 4 becomes 1.0.
void CDrawRuby::SetAutoFontSize(double d) { m_dAutoFontSize = d <= 0 ? 1.0 : std::min(d, 1.0); }

CDrawChar* CDrawRuby::GetDrawChar(int64_t i) const
{
    if (i < 0 || i >= int64_t(m_aChar.size())) AfxThrowInvalidArgException();
    return m_aChar[size_t(i)];
}

int CDrawRuby::AddChar(CDrawChar* pChar)
{
    m_aChar.push_back(pChar);
    return 1;
}

CString CDrawRuby::GetText() const
{
    CString s;
    for (const CDrawChar* p : m_aChar) s += p->GetCharStr();
    return s;
}

tagDBLRECT CDrawRuby::GetRect() const
{
    if (m_aChar.empty()) return tagDBLRECT{0, 0, 0, 0};
    // Starting from the first box, not from zeros, keeps the origin out of the union.
    tagDBLRECT r = m_aChar[0]->GetInkBox();
    for (const CDrawChar* p : m_aChar) {
        const tagDBLRECT b = p->GetInkBox();
        r.left = std::min(r.left, b.left);
        r.top = std::min(r.top, b.top);
        r.right = std::max(r.right, b.right);
        r.bottom = std::max(r.bottom, b.bottom);
    }
    return r;
}

void CDrawRuby::Move(double dx, double dy)
{
    // Base, line and block positions shift together, so their distances from one another stay the
    // same.
    for (CDrawChar* p : m_aChar)
        p->ChangeBasePos(p->GetBasePosX() + dx, p->GetBasePosY() + dy, p->GetLineBaseX() + dx,
                         p->GetLineBaseY() + dy, p->GetBlockBaseX() + dx, p->GetBlockBaseY() + dy);
}

int CDrawRuby::HitTest(POINT pt) const
{
    for (const CDrawChar* p : m_aChar) {
        const tagDBLRECT b = p->GetInkBox();
        if (pt.x >= b.left && pt.x < b.right && pt.y >= b.top && pt.y < b.bottom) return 1;
    }
    return 0;
}
