/*
 * Fills, copies and reads one decoration settings record while keeping its three texture names as
 * heap copies. Copy construction and assignment go through CopyFrom, assignment and destruction
 * through FreeNames. Gradient, edge and shadow settings are passed on to shared KWBwDrawInfo
 * functions together with the fields they concern.
 */
#include "raster/BwDrawInfo.h"

#include <cstring>
#include <string_view>

namespace {

// Null stays null. The length includes the closing zero, so a two-letter name takes three
// characters.
char16_t* DupName(const char16_t* psz)
{
    if (!psz) return nullptr;
    const size_t n = std::u16string_view(psz).size() + 1;
    char16_t* pCopy = new char16_t[n];
    std::memcpy(pCopy, psz, n * sizeof(char16_t));
    return pCopy;
}

char16_t* GetText(const tagTEXTUREINFO& text, LONG* pMode)
{
    *pMode = text.lMode;
    return text.lpFile;
}

void GetText(const tagTEXTUREINFO& text, LONG* pMode, CString& strFile)
{
    *pMode = text.lMode;
    strFile = CString(text.lpFile);
}

}  // namespace

CBwDrawInfo::CBwDrawInfo()
{
    // Zeroing makes the three names null, so FreeNames can run on a record that got no textures.
    std::memset(&m_Info, 0, sizeof m_Info);
    m_Info.lAntiScale = 16;
}

CBwDrawInfo::CBwDrawInfo(const CBwDrawInfo& src) { CopyFrom(src); }

CBwDrawInfo& CBwDrawInfo::operator=(const CBwDrawInfo& src)
{
    // Assigning an object to itself would otherwise lose its names: FreeNames nulls them before
    // CopyFrom reads them.
    if (this != &src) {
        FreeNames();
        CopyFrom(src);
    }
    return *this;
}

CBwDrawInfo::~CBwDrawInfo() { FreeNames(); }

// The byte copy brings over the name pointers of src, and the three lines after it replace them
// with copies. Without those lines two objects would free the same arrays. Names held before are
// overwritten, not freed, so an object in use needs FreeNames first.
void CBwDrawInfo::CopyFrom(const CBwDrawInfo& src)
{
    std::memcpy(&m_Info, &src.m_Info, sizeof m_Info);
    m_Info.BodyText.lpFile = DupName(src.m_Info.BodyText.lpFile);
    m_Info.EdgeText.lpFile = DupName(src.m_Info.EdgeText.lpFile);
    m_Info.ShadText.lpFile = DupName(src.m_Info.ShadText.lpFile);
}

void CBwDrawInfo::FreeNames()
{
    for (tagTEXTUREINFO* pText : {&m_Info.BodyText, &m_Info.EdgeText, &m_Info.ShadText}) {
        delete[] pText->lpFile;
        pText->lpFile = nullptr;
    }
}

void CBwDrawInfo::SetAntiScale(LONG s)
{
    // 9 and up give 16, 5 to 8 give 8, 2 to 4 give 4; the rest, also 0 and negative values, give
    // 1.
    m_Info.lAntiScale = s >= 9 ? 16 : s >= 5 ? 8 : s >= 2 ? 4 : 1;
}

void CBwDrawInfo::SetBodyGrad(LONG mode, LONG patern, LONG x, LONG y, DWORD col1, DWORD col2)
{
    KWBwDrawInfoSetGrad(m_Info.lBodyMode, m_Info.BodyGrad, mode, patern, x, y, col1, col2);
}

void CBwDrawInfo::SetEdgeGrad(LONG mode, LONG patern, LONG x, LONG y, DWORD col1, DWORD col2)
{
    KWBwDrawInfoSetGrad(m_Info.lEdgeMode, m_Info.EdgeGrad, mode, patern, x, y, col1, col2);
}

void CBwDrawInfo::SetShadGrad(LONG mode, LONG patern, LONG x, LONG y, DWORD col1, DWORD col2)
{
    KWBwDrawInfoSetGrad(m_Info.lShadMode, m_Info.ShadGrad, mode, patern, x, y, col1, col2);
}

void CBwDrawInfo::SetEdgeType(LONG type, LONG size, LONG softPen) { KWBwDrawInfoSetEdgeType(m_Info, type, size, softPen); }

void CBwDrawInfo::SetShadType(LONG type, LONG size, LONG softSize, LONG softPen)
{
    KWBwDrawInfoSetShadType(m_Info, type, size, softSize, softPen);
}

void CBwDrawInfo::GetEdgeType(LONG* pType, LONG* pSize, LONG* pSoftPen) const
{
    KWBwDrawInfoGetEdgeType(m_Info, pType, pSize, pSoftPen);
}

void CBwDrawInfo::GetShadType(LONG* pType, LONG* pSize, LONG* pSoftSize, LONG* pSoftPen) const
{
    KWBwDrawInfoGetShadType(m_Info, pType, pSize, pSoftSize, pSoftPen);
}

void CBwDrawInfo::GetBodyGrad(LONG* pMode, LONG* pPatern, LONG* pX, LONG* pY, DWORD* pCol1, DWORD* pCol2) const
{
    KWBwDrawInfoGetGrad(m_Info.BodyGrad, pMode, pPatern, pX, pY, pCol1, pCol2);
}

void CBwDrawInfo::GetEdgeGrad(LONG* pMode, LONG* pPatern, LONG* pX, LONG* pY, DWORD* pCol1, DWORD* pCol2) const
{
    KWBwDrawInfoGetGrad(m_Info.EdgeGrad, pMode, pPatern, pX, pY, pCol1, pCol2);
}

void CBwDrawInfo::GetShadGrad(LONG* pMode, LONG* pPatern, LONG* pX, LONG* pY, DWORD* pCol1, DWORD* pCol2) const
{
    KWBwDrawInfoGetGrad(m_Info.ShadGrad, pMode, pPatern, pX, pY, pCol1, pCol2);
}

void CBwDrawInfo::GetBodyText(LONG* pMode, CString& strFile) const { GetText(m_Info.BodyText, pMode, strFile); }
void CBwDrawInfo::GetEdgeText(LONG* pMode, CString& strFile) const { GetText(m_Info.EdgeText, pMode, strFile); }
void CBwDrawInfo::GetShadText(LONG* pMode, CString& strFile) const { GetText(m_Info.ShadText, pMode, strFile); }
char16_t* CBwDrawInfo::GetBodyText(LONG* pMode) const { return GetText(m_Info.BodyText, pMode); }
char16_t* CBwDrawInfo::GetEdgeText(LONG* pMode) const { return GetText(m_Info.EdgeText, pMode); }
char16_t* CBwDrawInfo::GetShadText(LONG* pMode) const { return GetText(m_Info.ShadText, pMode); }
