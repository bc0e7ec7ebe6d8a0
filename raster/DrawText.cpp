/*
 * Implements a text object that keeps its settings in one flat record, m_FontInfo, and its strings
 * in CString members. The decoration part of that record holds raw pointers to the texture file
 * names, and those must point into the object's own strings. So construction, copying, resetting
 * and reading all end in AimAll, and each texture setter aims its own slot again. Drawing hands
 * the record and the text to the font code, while Write and Read turn the same record and the four
 * strings into bytes and back.
 */
#include "raster/DrawText.h"

#include <cstring>
#include <vector>

#include "platform/File.h"

IMPLEMENT_SERIAL(CDrawText, CObject, VERSIONABLE_SCHEMA | 0)

namespace {

constexpr BYTE kTag[4] = {'D', 'T', 'O', '0'};
// Write and Read split the settings at DrawInfo: the bytes before it are copied raw, and the rest
// goes through KWBwDrawInfoStore and KWBwDrawInfoLoad because it contains pointers. The split
// counts on DrawInfo being the last member of tagKWFONTINFO.
constexpr size_t kSettingsSize = sizeof(tagKWFONTINFO);
constexpr size_t kTextSettingsSize = offsetof(tagKWFONTINFO, DrawInfo);

// Appends a 4-byte unit count in the machine's own byte order, then two bytes per UTF-16 unit, low
// byte first, with no terminator. On a little-endian machine "A" becomes 01 00 00 00 41 00, and an
// empty string is just four zero bytes.
void AppendString(std::vector<BYTE>& out, const CString& s)
{
    const uint32_t nUnits = static_cast<uint32_t>(s.GetLength());
    const BYTE* p = reinterpret_cast<const BYTE*>(&nUnits);
    out.insert(out.end(), p, p + 4);
    for (char16_t ch : s.str()) {
        out.push_back(static_cast<BYTE>(ch & 0xFF));
        out.push_back(static_cast<BYTE>(ch >> 8));
    }
}

} // namespace

CDrawText::CDrawText()
{
    // SetDefault reads the old DrawInfo.x and y before clearing, so the record must be zeroed
    // first or it would carry over indeterminate values.
    std::memset(&m_FontInfo, 0, sizeof m_FontInfo);
    SetDefault();
}

CDrawText::CDrawText(const CDrawText& src) : CKWFont(src), CObject() { CopyFrom(src); }

CDrawText& CDrawText::operator=(const CDrawText& src)
{
    if (this != &src) CopyFrom(src);
    return *this;
}

void CDrawText::CopyFrom(const CDrawText& src)
{
    // The struct copy also brings over the source's file name pointers, which would dangle once
    // the source dies or changes its strings. AimAll replaces them at the end, after the strings
    // have been assigned.
    m_FontInfo = src.m_FontInfo;
    m_strText = src.m_strText;
    m_strBodyText = src.m_strBodyText;
    m_strEdgeText = src.m_strEdgeText;
    m_strShadText = src.m_strShadText;
    m_DispEria = src.m_DispEria;
    AimAll();
}

// Aims all three slots whatever the part modes are, so even a part drawn in a plain colour has a
// pointer to a live string, possibly an empty one.
void CDrawText::AimAll()
{
    Info().BodyText.lpFile = m_strBodyText.str().data();
    Info().EdgeText.lpFile = m_strEdgeText.str().data();
    Info().ShadText.lpFile = m_strShadText.str().data();
}

void CDrawText::SetDefault()
{
    // The position inside DrawInfo survives a reset, unlike nPosX and nPosY, which go back to
    // their defaults. m_DispEria is not touched either.
    const LONG x = Info().x, y = Info().y;
    std::memset(&m_FontInfo, 0, sizeof m_FontInfo);
    SetFontName(kKWDefaultFaceName);
    m_FontInfo.nPosX = 72;
    m_FontInfo.nPosY = 438;
    m_FontInfo.nHeight = 32;
    m_FontInfo.nWidthPer = 100;
    m_FontInfo.nAntiScale = 16;
    tagKWBWDRAWINFO& di = Info();
    di.lAntiScale = 16;
    di.x = x;
    di.y = y;
    di.dwBodyCol = 0xFFFFFFFF;
    di.dwEdgeCol = 0xFF000000;
    di.dwShadCol = 0xFF000000;
    di.BodyGrad = tagGRADINFO{0, 0, -1, -1, 0xFFFFFFFF, 0xFFFFFFFF};
    di.EdgeGrad = di.ShadGrad = tagGRADINFO{0, 0, -1, -1, 0xFF000000, 0xFF000000};
    m_strBodyText.Empty();
    m_strEdgeText.Empty();
    m_strShadText.Empty();
    m_strText.Empty();
    // No name slot is left pointing at memory the object does not own.
    AimAll();
}

void CDrawText::SetFontName(const char16_t* pszFace)
{
    // Clearing the whole field first removes the tail of a longer earlier name, and a null pszFace
    // leaves the name empty. At most 32 units are copied. The source must not lie inside
    // szFaceName, since it would be wiped before the copy.
    std::memset(m_FontInfo.szFaceName, 0, sizeof m_FontInfo.szFaceName);
    for (int i = 0; pszFace && i < 32 && pszFace[i]; ++i) m_FontInfo.szFaceName[i] = pszFace[i];
}

CString CDrawText::GetFontName() const
{
    // A record read from a file may fill the field without a terminator.
    const char16_t* p = m_FontInfo.szFaceName;
    constexpr int nField = static_cast<int>(sizeof m_FontInfo.szFaceName / sizeof *p);
    int n = 0;
    while (n < nField && p[n]) ++n;
    return CString(p, n);
}

void CDrawText::SetAntiScale(LONG n)
{
    // Rounds up to the next of 1, 4, 8 and 16, with 16 as the ceiling: 3 gives 4, 5 gives 8, 9 and
    // 100 give 16, and zero or a negative gives 1. The value is held both in the text settings and
    // in DrawInfo, and the two must stay equal.
    const LONG s = n > 8 ? 16 : n > 4 ? 8 : n > 1 ? 4 : 1;
    m_FontInfo.nAntiScale = s;
    Info().lAntiScale = s;
}

void CDrawText::SetEdgeType(LONG nType, LONG nSize, LONG nSoftPen) { KWBwDrawInfoSetEdgeType(Info(), nType, nSize, nSoftPen); }

void CDrawText::SetShadType(LONG nType, LONG nSize, LONG nSoftSize, LONG nSoftPen)
{
    KWBwDrawInfoSetShadType(Info(), nType, nSize, nSoftSize, nSoftPen);
}

void CDrawText::SetBodyGrad(LONG nMode, LONG nPatern, LONG x, LONG y, DWORD dwCol1, DWORD dwCol2)
{
    KWBwDrawInfoSetGrad(Info().lBodyMode, Info().BodyGrad, nMode, nPatern, x, y, dwCol1, dwCol2);
}

void CDrawText::SetEdgeGrad(LONG nMode, LONG nPatern, LONG x, LONG y, DWORD dwCol1, DWORD dwCol2)
{
    KWBwDrawInfoSetGrad(Info().lEdgeMode, Info().EdgeGrad, nMode, nPatern, x, y, dwCol1, dwCol2);
}

void CDrawText::SetShadGrad(LONG nMode, LONG nPatern, LONG x, LONG y, DWORD dwCol1, DWORD dwCol2)
{
    KWBwDrawInfoSetGrad(Info().lShadMode, Info().ShadGrad, nMode, nPatern, x, y, dwCol1, dwCol2);
}

void CDrawText::SetBodyText(LONG nMode, const char16_t* pszFile)
{
    Info().lBodyMode = 2;
    Info().BodyText.lMode = nMode;
    m_strBodyText = pszFile;
    // Assigning the string may move its buffer, so the slot is aimed only after the assignment.
    // The edge and shadow setters keep the same order.
    Info().BodyText.lpFile = m_strBodyText.str().data();
}

void CDrawText::SetEdgeText(LONG nMode, const char16_t* pszFile)
{
    Info().lEdgeMode = 2;
    Info().EdgeText.lMode = nMode;
    m_strEdgeText = pszFile;
    Info().EdgeText.lpFile = m_strEdgeText.str().data();
}

void CDrawText::SetShadText(LONG nMode, const char16_t* pszFile)
{
    Info().lShadMode = 2;
    Info().ShadText.lMode = nMode;
    m_strShadText = pszFile;
    Info().ShadText.lpFile = m_strShadText.str().data();
}

void CDrawText::GetEdgeType(LONG* pType, LONG* pSize, LONG* pSoftPen) const
{
    KWBwDrawInfoGetEdgeType(m_FontInfo.DrawInfo, pType, pSize, pSoftPen);
}

void CDrawText::GetShadType(LONG* pType, LONG* pSize, LONG* pSoftSize, LONG* pSoftPen) const
{
    KWBwDrawInfoGetShadType(m_FontInfo.DrawInfo, pType, pSize, pSoftSize, pSoftPen);
}

int CDrawText::CheckFontName(HWND hWnd, const char16_t* pszFace)
{
    LOGFONTW lf{};
    return GetFontLogfont(hWnd, pszFace, &lf) != 0 ? 1 : 0;
}

int CDrawText::DrawFrame(HWND hWnd, CKWFrameBuffer* pFb)
{
    return FontFbDisp(hWnd, &m_FontInfo, m_strText.GetString(), pFb, &m_DispEria);
}

int CDrawText::DrawFrameEria(HWND hWnd, CKWFrameBuffer* pFb, CBox& boxArea, CBox& boxBody, CBox& boxEdge,
                             CBox& boxShad)
{
    // The area box is collected in m_DispEria, so GetDispEria agrees with boxArea afterwards. The
    // copy to boxArea is made whatever the result is.
    const int nResult = FontFbSet(hWnd, &m_FontInfo, m_strText.GetString(), pFb, m_DispEria, boxBody, boxEdge, boxShad);
    boxArea = m_DispEria;
    return nResult;
}

void CDrawText::ResetConnect()
{
    // Mode 2 is the one the texture setters select. Slots of parts in another mode are left as
    // they are, in contrast to AimAll.
    if (Info().lBodyMode == 2) Info().BodyText.lpFile = m_strBodyText.str().data();
    if (Info().lEdgeMode == 2) Info().EdgeText.lpFile = m_strEdgeText.str().data();
    if (Info().lShadMode == 2) Info().ShadText.lpFile = m_strShadText.str().data();
}

int CDrawText::Write(CFile* pFile)
{
    if (!pFile) return 0;
    // The whole record is built in memory and sent with one call: tag, settings, then text, body,
    // edge and shadow strings. Read depends on exactly this order.
    std::vector<BYTE> out(kTag, kTag + 4);
    BYTE settings[kSettingsSize];
    std::memcpy(settings, &m_FontInfo, kTextSettingsSize);
    KWBwDrawInfoStore(m_FontInfo.DrawInfo, reinterpret_cast<BYTE(&)[sizeof(tagKWBWDRAWINFO)]>(settings[kTextSettingsSize]));
    out.insert(out.end(), settings, settings + kSettingsSize);
    AppendString(out, m_strText);
    AppendString(out, m_strBodyText);
    AppendString(out, m_strEdgeText);
    AppendString(out, m_strShadText);
    try {
        pFile->Write(out.data(), static_cast<UINT>(out.size()));
    } catch (CFileException* e) {
        e->Delete();
        return 0;
    }
    return 1;
}

// Reads the record as Write makes it. The tag is not checked. Each string
// length is checked against the bytes the file still holds before anything
// is allocated for it; the first short piece ends the read with 0, keeping
// what came before. The name slots are always aimed at the object's own
// strings afterwards, so no stored or stale address survives a read.
int CDrawText::Read(CFile* pFile)
{
    if (!pFile) return 0;
    int nResult = 0;
    try {
        BYTE tag[4];
        BYTE settings[kSettingsSize];
        // Nothing in the object changes until both the tag and the full settings block have
        // arrived, so a file too short for them leaves the old settings and strings in place.
        if (pFile->Read(tag, 4) == 4 && pFile->Read(settings, kSettingsSize) == kSettingsSize) {
            std::memcpy(&m_FontInfo, settings, kTextSettingsSize);
            KWBwDrawInfoLoad(settings + kTextSettingsSize, m_FontInfo.DrawInfo);
            // Success is assumed from here and withdrawn by whichever string fails. Strings after
            // the failing one keep their earlier values, though the settings are already the new
            // ones.
            nResult = 1;
            for (CString* pStr : {&m_strText, &m_strBodyText, &m_strEdgeText, &m_strShadText}) {
                uint32_t nUnits = 0;
                if (pFile->Read(&nUnits, 4) != 4) { nResult = 0; break; }
                const ULONGLONG nLeft = pFile->GetLength() - pFile->GetPosition();
                // Comparing with half the remaining bytes avoids the overflow that doubling a
                // large 32-bit count could cause. With 11 bytes left, 5 units pass and 6 are
                // refused.
                if (nUnits > nLeft / 2) { pStr->Empty(); nResult = 0; break; }
                std::vector<BYTE> bytes(static_cast<size_t>(nUnits) * 2);
                if (pFile->Read(bytes.data(), static_cast<UINT>(bytes.size())) != bytes.size()) {
                    pStr->Empty();
                    nResult = 0;
                    break;
                }
                std::u16string s(nUnits, u'\0');
                // Joins the pairs low byte first, the reverse of AppendString: bytes 42 30 become
                // the unit 0x3042.
                for (uint32_t i = 0; i < nUnits; ++i) s[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
                *pStr = CString(std::move(s));
            }
        }
    } catch (CFileException* e) {
        e->Delete();
        nResult = 0;
    }
    // Runs after failures too, because by then the settings may have been replaced or some strings
    // reassigned.
    AimAll();
    return nResult;
}

void CDrawText::Serialize(CArchive& ar)
{
    // The record goes straight to the archive's file; what the archive has
    // buffered for writing goes out first so the bytes stay in order.
    if (ar.IsLoading()) {
        Read(ar.GetFile());
    } else {
        ar.Flush();
        Write(ar.GetFile());
    }
}
