#include "raster/BwDrawInfo.h"

#include <cstring>
#include <string_view>

namespace {

void SetGrad(tagGRADINFO& grad, LONG mode, LONG patern, LONG x, LONG y, DWORD col1, DWORD col2)
{
    grad = tagGRADINFO{mode, patern, x, y, col1, col2};
}

void GetGrad(const tagGRADINFO& grad, LONG* pMode, LONG* pPatern, LONG* pX, LONG* pY, DWORD* pCol1, DWORD* pCol2)
{
    *pMode = grad.lMode;
    *pPatern = grad.lPatern;
    *pX = grad.x;
    *pY = grad.y;
    *pCol1 = grad.dwCol1;
    *pCol2 = grad.dwCol2;
}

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
    std::memset(&m_Info, 0, sizeof m_Info);
    m_Info.lAntiScale = 16;
}

CBwDrawInfo::CBwDrawInfo(const CBwDrawInfo& src) { CopyFrom(src); }

CBwDrawInfo& CBwDrawInfo::operator=(const CBwDrawInfo& src)
{
    if (this != &src) {
        FreeNames();
        CopyFrom(src);
    }
    return *this;
}

CBwDrawInfo::~CBwDrawInfo() { FreeNames(); }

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
    m_Info.lAntiScale = s >= 9 ? 16 : s >= 5 ? 8 : s >= 2 ? 4 : 1;
}

void CBwDrawInfo::SetBodyGrad(LONG mode, LONG patern, LONG x, LONG y, DWORD col1, DWORD col2)
{
    m_Info.lBodyMode = 1;
    SetGrad(m_Info.BodyGrad, mode, patern, x, y, col1, col2);
}

void CBwDrawInfo::SetEdgeGrad(LONG mode, LONG patern, LONG x, LONG y, DWORD col1, DWORD col2)
{
    m_Info.lEdgeMode = 1;
    SetGrad(m_Info.EdgeGrad, mode, patern, x, y, col1, col2);
}

void CBwDrawInfo::SetShadGrad(LONG mode, LONG patern, LONG x, LONG y, DWORD col1, DWORD col2)
{
    m_Info.lShadMode = 1;
    SetGrad(m_Info.ShadGrad, mode, patern, x, y, col1, col2);
}

void CBwDrawInfo::SetEdgeType(LONG type, LONG size, LONG softPen)
{
    m_Info.lEdgeType = type;
    m_Info.lEdgeSize = size;
    m_Info.lEdgeSoftPen = softPen;
}

void CBwDrawInfo::SetShadType(LONG type, LONG size, LONG softSize, LONG softPen)
{
    m_Info.lShadType = type;
    m_Info.lShadSize = size;
    m_Info.lShadSoftSize = softSize;
    m_Info.lShadSoftPen = softPen;
}

void CBwDrawInfo::GetEdgeType(LONG* pType, LONG* pSize, LONG* pSoftPen) const
{
    *pType = m_Info.lEdgeType;
    *pSize = m_Info.lEdgeSize;
    *pSoftPen = m_Info.lEdgeSoftPen;
}

void CBwDrawInfo::GetShadType(LONG* pType, LONG* pSize, LONG* pSoftSize, LONG* pSoftPen) const
{
    *pType = m_Info.lShadType;
    *pSize = m_Info.lShadSize;
    *pSoftSize = m_Info.lShadSoftSize;
    *pSoftPen = m_Info.lShadSoftPen;
}

void CBwDrawInfo::GetBodyGrad(LONG* pMode, LONG* pPatern, LONG* pX, LONG* pY, DWORD* pCol1, DWORD* pCol2) const
{
    GetGrad(m_Info.BodyGrad, pMode, pPatern, pX, pY, pCol1, pCol2);
}

void CBwDrawInfo::GetEdgeGrad(LONG* pMode, LONG* pPatern, LONG* pX, LONG* pY, DWORD* pCol1, DWORD* pCol2) const
{
    GetGrad(m_Info.EdgeGrad, pMode, pPatern, pX, pY, pCol1, pCol2);
}

void CBwDrawInfo::GetShadGrad(LONG* pMode, LONG* pPatern, LONG* pX, LONG* pY, DWORD* pCol1, DWORD* pCol2) const
{
    GetGrad(m_Info.ShadGrad, pMode, pPatern, pX, pY, pCol1, pCol2);
}

void CBwDrawInfo::GetBodyText(LONG* pMode, CString& strFile) const { GetText(m_Info.BodyText, pMode, strFile); }
void CBwDrawInfo::GetEdgeText(LONG* pMode, CString& strFile) const { GetText(m_Info.EdgeText, pMode, strFile); }
void CBwDrawInfo::GetShadText(LONG* pMode, CString& strFile) const { GetText(m_Info.ShadText, pMode, strFile); }
char16_t* CBwDrawInfo::GetBodyText(LONG* pMode) const { return GetText(m_Info.BodyText, pMode); }
char16_t* CBwDrawInfo::GetEdgeText(LONG* pMode) const { return GetText(m_Info.EdgeText, pMode); }
char16_t* CBwDrawInfo::GetShadText(LONG* pMode) const { return GetText(m_Info.ShadText, pMode); }
