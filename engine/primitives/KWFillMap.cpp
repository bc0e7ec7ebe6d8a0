/*
 * Paints a grey coverage bitmap onto a frame buffer in a chosen style: solid colour, gradient,
 * keyed gradient, image file or another frame buffer. The setters store a type with its
 * parameters, and the list methods hold the gradient entries. Fill goes through GrayToFb, which
 * picks a MakeFb_ method to build m_fbRender and may lay a second style over it; then m_Filter
 * runs and the result is composited on the target. While m_nReleaseFb is 0 the finished render
 * stays in m_fbRender, and CreatedFill can draw it again without rebuilding it.
 */
#include "engine/primitives/KWFillMap.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/primitives/KWFillter.h"
#include "engine/primitives/KWRotate.h"
#include "platform/Clock.h"
#include "platform/InvalidArgException.h"
#include "platform/WinPath.h"
#include "raster/ImgFileLT.h"
#include "raster/KWGrayBitmap.h"
#include "raster/KWPixelKernels.h"

// MFC creates the object through the default constructor when an archive is read, so loading
// starts from the SetDefault values. Serialize does not look at the schema number; the field order
// there is the whole format.
IMPLEMENT_SERIAL(CKWFillMap, CObject, VERSIONABLE_SCHEMA | 0)

namespace {

// The entry lists: two parallel arrays kept the same length.
template <typename A, typename B>
int ListSize(const std::vector<A>& a, const std::vector<B>& b)
{
    // -1 tells the caller that the two arrays have come apart, which is distinct from 0 for an
    // empty list.
    return a.size() == b.size() ? int(a.size()) : -1;
}
template <typename A, typename B>
int ListAdd(std::vector<A>& a, std::vector<B>& b, A va, B vb)
{
    // Compared before the pushes, because both arrays grow by one either way. With 3 entries in
    // each the new index 3 is returned; with unequal lengths the values are still added but the
    // answer is -1.
    const bool bSame = a.size() == b.size();
    a.push_back(va);
    b.push_back(vb);
    return bSame ? int(a.size()) - 1 : -1;
}
template <typename A, typename B>
void ListGet(const std::vector<A>& a, const std::vector<B>& b, int i, A& va, B& vb)
{
    // The index must be valid in both arrays, so a pair is never read half from one list. The test
    // for a negative index comes first because the cast to size_t would turn it into a huge
    // number.
    if (i < 0 || size_t(i) >= a.size() || size_t(i) >= b.size()) AfxThrowInvalidArgException();
    va = a[size_t(i)];
    vb = b[size_t(i)];
}
template <typename A, typename B>
void ListSet(std::vector<A>& a, std::vector<B>& b, int i, A va, B vb)
{
    // Both bounds are checked before the first write, so a bad index throws with neither array
    // changed.
    if (i < 0 || size_t(i) >= a.size() || size_t(i) >= b.size()) AfxThrowInvalidArgException();
    a[size_t(i)] = va;
    b[size_t(i)] = vb;
}
template <typename T>
void InsertOne(std::vector<T>& v, int i, T value)
{
    // An index equal to the size is allowed and appends; one beyond it throws.
    if (i < 0 || size_t(i) > v.size()) AfxThrowInvalidArgException();
    v.insert(v.begin() + i, value);
}
template <typename T>
void RemoveSome(std::vector<T>& v, int i, int n)
{
    // The range must lie wholly inside the array: with 5 entries, i = 3 and n = 2 is accepted, n =
    // 3 throws. A count of 0 passes and removes nothing.
    if (i < 0 || n < 0 || size_t(i) + size_t(n) > v.size()) AfxThrowInvalidArgException();
    v.erase(v.begin() + i, v.begin() + i + n);
}

// A return of 0 from IsBuffer() is the answer taken here as "has a buffer". Callers rely on this
// test before they touch pixels or divide by the width or height.
bool HasPixels(const CKWFrameBuffer* p) { return p && !p->IsBuffer() && p->GetWidth() > 0 && p->GetHeight() > 0; }

// Extension of a stored path, with its dot, compared without regard to
// case by the caller.
bool IsMovie(const CString& strPath)
{
    // The last dot counts, so "a.b.avi" gives ".avi". A path without a dot is not a movie.
    const int nDot = strPath.ReverseFind(u'.');
    if (nDot < 0) return false;
    const CString strExt = strPath.Right(strPath.GetLength() - nDot);
    return strExt.CompareNoCase(u".MOV") == 0 || strExt.CompareNoCase(u".avi") == 0;
}

} // namespace

CKWFillMap::CKWFillMap() { SetDefault(); }

CKWFillMap::CKWFillMap(DWORD dwColor)
{
    SetDefault();
    SetSolidMap(dwColor);
}

CKWFillMap::CKWFillMap(const CKWFillMap& src) : CObject()
{
    SetDefault();
    CopySettings(src);
    // A copy starts with release switched on, whatever the source had, so its first Fill does not
    // keep a render. Assignment differs: it takes over the source's m_nReleaseFb.
    m_nReleaseFb = 1;
}

CKWFillMap& CKWFillMap::operator=(const CKWFillMap& src)
{
    if (this != &src) CopySettings(src);
    return *this;
}

CKWFillMap::~CKWFillMap() = default;

// A new setting has to be added here, in SetDefault and, if it is to be saved, in Serialize.
// m_fbRender is left out since it holds rendered pixels and not a setting. m_pOutFb is copied as a
// pointer, so both objects then refer to the same frame buffer.
void CKWFillMap::CopySettings(const CKWFillMap& s)
{
    m_nType = s.m_nType;
    m_dwSolidColor = s.m_dwSolidColor;
    m_nGradPattern = s.m_nGradPattern;
    m_nGradMode = s.m_nGradMode;
    m_aGradColor = s.m_aGradColor;
    m_aGradPos = s.m_aGradPos;
    m_nGradXper = s.m_nGradXper;
    m_nGradYper = s.m_nGradYper;
    m_nTextType = s.m_nTextType;
    m_strTextFile = s.m_strTextFile;
    m_nTextHsbH = s.m_nTextHsbH;
    m_nTextHsbS = s.m_nTextHsbS;
    m_nTextHsbB = s.m_nTextHsbB;
    m_nTextKey = s.m_nTextKey;
    m_nKeyPattern = s.m_nKeyPattern;
    m_nKeyMode = s.m_nKeyMode;
    m_nKeyXper = s.m_nKeyXper;
    m_nKeyYper = s.m_nKeyYper;
    m_aKeyValue = s.m_aKeyValue;
    m_aKeyPos = s.m_aKeyPos;
    m_nEmbossHeight = s.m_nEmbossHeight;
    m_nEmbossDepth = s.m_nEmbossDepth;
    m_nEmbossCut = s.m_nEmbossCut;
    m_pOutFb = s.m_pOutFb;
    m_dOutAngle = s.m_dOutAngle;
    m_nReleaseFb = s.m_nReleaseFb;
    m_nGradDrawMode = s.m_nGradDrawMode;
    m_Filter = s.m_Filter;
    m_nLayered = s.m_nLayered;
    m_nLType = s.m_nLType;
    m_dwLSolidColor = s.m_dwLSolidColor;
    m_nLGradPattern = s.m_nLGradPattern;
    m_nLGradMode = s.m_nLGradMode;
    m_aLGradColor = s.m_aLGradColor;
    m_aLGradPos = s.m_aLGradPos;
    m_nLGradXper = s.m_nLGradXper;
    m_nLGradYper = s.m_nLGradYper;
    m_nLTextType = s.m_nLTextType;
    m_strLTextFile = s.m_strLTextFile;
    m_nLTextHsbH = s.m_nLTextHsbH;
    m_nLTextHsbS = s.m_nLTextHsbS;
    m_nLTextHsbB = s.m_nLTextHsbB;
    m_nLTextKey = s.m_nLTextKey;
    m_nLKeyPattern = s.m_nLKeyPattern;
    m_nLKeyMode = s.m_nLKeyMode;
    m_nLKeyXper = s.m_nLKeyXper;
    m_nLKeyYper = s.m_nLKeyYper;
    m_aLKeyValue = s.m_aLKeyValue;
    m_aLKeyPos = s.m_aLKeyPos;
}

void CKWFillMap::SetDefault()
{
    m_nType = TypeSolid;
    m_dwSolidColor = 0xFF000000;
    m_nGradPattern = m_nGradMode = 0;
    m_aGradColor.clear();
    m_aGradPos.clear();
    m_nGradXper = m_nGradYper = 50;
    m_nTextType = 0;
    m_strTextFile = CString();
    m_nTextHsbH = m_nTextHsbS = m_nTextHsbB = m_nTextKey = 0;
    m_nKeyPattern = m_nKeyMode = 0;
    m_nKeyXper = m_nKeyYper = 50;
    m_aKeyValue.clear();
    m_aKeyPos.clear();
    m_nEmbossHeight = 2;
    m_nEmbossDepth = 255;
    m_nEmbossCut = 0;
    m_pOutFb = nullptr;
    m_dOutAngle = 0.0;
    m_nReleaseFb = 1;
    // Dropping the render makes the next CreatedFill go through Fill and build a new one.
    m_fbRender.DeleteFrameBuffer();
    m_nGradDrawMode = 0;
    m_Filter = CKWDrawFilter();
    m_nLayered = 0;
    m_nLType = 0;
    m_dwLSolidColor = 0xFF000000;
    m_nLGradPattern = m_nLGradMode = 0;
    m_aLGradColor.clear();
    m_aLGradPos.clear();
    m_nLGradXper = m_nLGradYper = 50;
    m_nLTextType = 0;
    m_strLTextFile = CString();
    m_nLTextHsbH = m_nLTextHsbS = m_nLTextHsbB = m_nLTextKey = 0;
    m_nLKeyPattern = m_nLKeyMode = 0;
    m_nLKeyXper = m_nLKeyYper = 50;
    m_aLKeyValue.clear();
    m_aLKeyPos.clear();
}

// Like the other setters, this changes the type and the fields of that type only. Parameters of
// the other types stay stored, and a render kept in m_fbRender stays until the next Fill.
void CKWFillMap::SetSolidMap(DWORD dwColor)
{
    m_nType = TypeSolid;
    m_dwSolidColor = dwColor;
}

// The colour entries are not touched: they are kept through the Grad list methods and survive a
// change of pattern.
void CKWFillMap::SetGradMap(int nPattern, int nMode, int nXper, int nYper)
{
    m_nType = TypeGrad;
    m_nGradPattern = nPattern;
    m_nGradMode = nMode;
    m_nGradXper = nXper;
    m_nGradYper = nYper;
}

void CKWFillMap::SetTextMap(int nType, const char16_t* pszFile, int nHsbH, int nHsbS, int nHsbB, int nKey)
{
    m_nType = TypeTexture;
    m_nTextType = nType;
    m_strTextFile = CString(pszFile ? pszFile : u"");
    m_nTextHsbH = nHsbH;
    m_nTextHsbS = nHsbS;
    m_nTextHsbB = nHsbB;
    m_nTextKey = nKey;
}

void CKWFillMap::SetKeyGradMap(int nPattern, int nMode, int nXper, int nYper, int nKeyPattern, int nKeyMode,
                               int nKeyXper, int nKeyYper)
{
    // SetGradMap also sets the type to TypeGrad, so the type must be assigned after this call.
    SetGradMap(nPattern, nMode, nXper, nYper);
    m_nType = TypeKeyGrad;
    // A key pattern of -1 makes the key gradient follow the colour gradient; the other three key
    // arguments are then ignored. With pattern 2, mode 1 and 30, 70, the key fields become 2, 1,
    // 30, 70 as well.
    if (nKeyPattern == -1) {
        nKeyPattern = nPattern;
        nKeyMode = nMode;
        nKeyXper = nXper;
        nKeyYper = nYper;
    }
    m_nKeyPattern = nKeyPattern;
    m_nKeyMode = nKeyMode;
    m_nKeyXper = nKeyXper;
    m_nKeyYper = nKeyYper;
}

// The colour goes into m_dwSolidColor, the same field the solid type uses, so setting one replaces
// the other.
void CKWFillMap::SetEmbossMap(int nHeight, int nDepth, int nCut, DWORD dwColor)
{
    m_nType = TypeEmboss;
    m_nEmbossHeight = nHeight;
    m_nEmbossDepth = nDepth;
    m_nEmbossCut = nCut;
    m_dwSolidColor = dwColor;
}

// Only the pointer is stored and the object does not free it. The frame buffer must therefore
// outlive each Fill made with this type.
void CKWFillMap::SetFBuffMap(CKWFrameBuffer* pFb, double dAngle)
{
    m_nType = TypeFBuff;
    m_pOutFb = pFb;
    m_dOutAngle = dAngle;
}

// The layered setters describe the second style but do not switch it on: GrayToFb looks at it only
// while m_nLayered is nonzero.
void CKWFillMap::SetLayeredSolidMap(DWORD dwColor)
{
    m_nLType = TypeSolid;
    m_dwLSolidColor = dwColor;
}

void CKWFillMap::SetLayeredGradMap(int nPattern, int nMode, int nXper, int nYper)
{
    m_nLType = TypeGrad;
    m_nLGradPattern = nPattern;
    m_nLGradMode = nMode;
    m_nLGradXper = nXper;
    m_nLGradYper = nYper;
}

void CKWFillMap::SetLayeredTextMap(int nType, const char16_t* pszFile, int nHsbH, int nHsbS, int nHsbB, int nKey)
{
    m_nLType = TypeTexture;
    m_nLTextType = nType;
    m_strLTextFile = CString(pszFile ? pszFile : u"");
    m_nLTextHsbH = nHsbH;
    m_nLTextHsbS = nHsbS;
    m_nLTextHsbB = nHsbB;
    m_nLTextKey = nKey;
}

void CKWFillMap::SetLayeredKeyGradMap(int nPattern, int nMode, int nXper, int nYper, int nKeyPattern, int nKeyMode,
                                      int nKeyXper, int nKeyYper)
{
    // The same order as in SetKeyGradMap: the call sets m_nLType to TypeGrad, which the next line
    // replaces.
    SetLayeredGradMap(nPattern, nMode, nXper, nYper);
    m_nLType = TypeKeyGrad;
    if (nKeyPattern == -1) {
        nKeyPattern = nPattern;
        nKeyMode = nMode;
        nKeyXper = nXper;
        nKeyYper = nYper;
    }
    m_nLKeyPattern = nKeyPattern;
    m_nLKeyMode = nKeyMode;
    m_nLKeyXper = nKeyXper;
    m_nLKeyYper = nKeyYper;
}

void CKWFillMap::GetGradMap(int& nPattern, int& nMode, int& nXper, int& nYper, int& nCount) const
{
    nPattern = m_nGradPattern;
    nMode = m_nGradMode;
    nXper = m_nGradXper;
    nYper = m_nGradYper;
    // Counts the colours alone, whereas GradGetSize compares both arrays and may answer -1.
    nCount = int(m_aGradColor.size());
}

const char16_t* CKWFillMap::GetTextMap(int& nType, int& nHsbH, int& nHsbS, int& nHsbB, int& nKey) const
{
    nType = m_nTextType;
    nHsbH = m_nTextHsbH;
    nHsbS = m_nTextHsbS;
    nHsbB = m_nTextHsbB;
    nKey = m_nTextKey;
    // The pointer leads into m_strTextFile, so it holds only until that string is changed or the
    // object goes away.
    return m_strTextFile.GetString();
}

void CKWFillMap::GetKeyGradMap(int& nPattern, int& nMode, int& nXper, int& nYper, int& nCount, int& nKeyCount) const
{
    GetGradMap(nPattern, nMode, nXper, nYper, nCount);
    nKeyCount = int(m_aKeyValue.size());
}

void CKWFillMap::GetEmbossMap(int& nHeight, int& nDepth, int& nCut, DWORD& dwColor) const
{
    nHeight = m_nEmbossHeight;
    nDepth = m_nEmbossDepth;
    nCut = m_nEmbossCut;
    dwColor = m_dwSolidColor;
}

// Generates the same seven list methods for one pair of member arrays; aA holds the values and aB
// their BYTE positions. Each method works on both arrays with the same index, which is what keeps
// entry i of one matched to entry i of the other.
#define KW_FILLMAP_LIST(Prefix, A, aA, aB)                                                                    \
    int CKWFillMap::Prefix##GetSize() const { return ListSize(aA, aB); }                                      \
    int CKWFillMap::Prefix##Add(A va, BYTE nPos) { return ListAdd<A, BYTE>(aA, aB, va, nPos); }               \
    void CKWFillMap::Prefix##RemoveAll()                                                                      \
    {                                                                                                         \
        aA.clear();                                                                                           \
        aB.clear();                                                                                           \
    }                                                                                                         \
    void CKWFillMap::Prefix##GetAt(int i, A& va, BYTE& nPos) const { ListGet<A, BYTE>(aA, aB, i, va, nPos); } \
    void CKWFillMap::Prefix##SetAt(int i, A va, BYTE nPos) { ListSet<A, BYTE>(aA, aB, i, va, nPos); }         \
    void CKWFillMap::Prefix##InsertAt(int i, A va, BYTE nPos)                                                 \
    {                                                                                                         \
        InsertOne(aA, i, va);                                                                                 \
        InsertOne(aB, i, nPos);                                                                               \
    }                                                                                                         \
    void CKWFillMap::Prefix##RemoveAt(int i, int n)                                                           \
    {                                                                                                         \
        RemoveSome(aA, i, n);                                                                                 \
        RemoveSome(aB, i, n);                                                                                 \
    }

// The gradient lists hold DWORD colours and the key lists BYTE values; each has a separate copy
// for the layered style.
KW_FILLMAP_LIST(Grad, DWORD, m_aGradColor, m_aGradPos)
KW_FILLMAP_LIST(Key, BYTE, m_aKeyValue, m_aKeyPos)
KW_FILLMAP_LIST(LayeredGrad, DWORD, m_aLGradColor, m_aLGradPos)
KW_FILLMAP_LIST(LayeredKey, BYTE, m_aLKeyValue, m_aLKeyPos)
#undef KW_FILLMAP_LIST

void CKWFillMap::Serialize(CArchive& ar)
{
    // One list of calls serves the archive, so the order below is the stored format: moving,
    // adding or removing an item shifts everything after it for data already saved. m_pOutFb is
    // not part of it, since a pointer means nothing in another run.
    auto item = [&ar](auto& v) { kw::SerializeItem(ar, v); };
    item(m_nType);
    item(m_dwSolidColor);
    item(m_nGradPattern);
    item(m_nGradMode);
    item(m_nGradXper);
    item(m_nGradYper);
    item(m_nTextType);
    item(m_strTextFile);
    item(m_nTextHsbH);
    item(m_nTextHsbS);
    item(m_nTextHsbB);
    item(m_nTextKey);
    item(m_nEmbossHeight);
    item(m_nEmbossDepth);
    item(m_nEmbossCut);
    item(m_dOutAngle);
    item(m_nReleaseFb);
    item(m_nGradDrawMode);
    item(m_nLayered);
    item(m_nLType);
    item(m_dwLSolidColor);
    item(m_nLGradPattern);
    item(m_nLGradMode);
    item(m_nLGradXper);
    item(m_nLGradYper);
    item(m_nLTextType);
    item(m_strLTextFile);
    item(m_nLTextHsbH);
    item(m_nLTextHsbS);
    item(m_nLTextHsbB);
    item(m_nLTextKey);
    item(m_nLKeyPattern);
    item(m_nLKeyMode);
    item(m_nLKeyXper);
    item(m_nLKeyYper);
    // The two halves of a list are stored as separate arrays. If they arrive with different
    // lengths, the GetSize method of that list reports -1.
    kw::SerializeArray(ar, m_aGradColor);
    kw::SerializeArray(ar, m_aGradPos);
    kw::SerializeArray(ar, m_aKeyValue);
    kw::SerializeArray(ar, m_aKeyPos);
    kw::SerializeArray(ar, m_aLGradColor);
    kw::SerializeArray(ar, m_aLGradPos);
    kw::SerializeArray(ar, m_aLKeyValue);
    kw::SerializeArray(ar, m_aLKeyPos);
}

// Compares only the fields the current type uses, so two solid maps with different leftover
// gradients are still the same. A null pointer, another type or another filter gives 0.
int CKWFillMap::IsSame(const CKWFillMap* p) const
{
    if (!p || p->m_nType != m_nType || !m_Filter.IsSame(p->m_Filter)) return 0;
    const bool bGrad = m_nGradPattern == p->m_nGradPattern && m_nGradMode == p->m_nGradMode &&
                       m_nGradXper == p->m_nGradXper && m_nGradYper == p->m_nGradYper &&
                       m_aGradColor == p->m_aGradColor && m_aGradPos == p->m_aGradPos;
    switch (m_nType) {
    case TypeSolid: return m_dwSolidColor == p->m_dwSolidColor;
    case TypeGrad: return bGrad;
    case TypeTexture:
        return m_nTextType == p->m_nTextType && m_strTextFile == p->m_strTextFile && m_nTextHsbH == p->m_nTextHsbH &&
               m_nTextHsbS == p->m_nTextHsbS && m_nTextHsbB == p->m_nTextHsbB && m_nTextKey == p->m_nTextKey;
    case TypeKeyGrad:
        return bGrad && m_nKeyPattern == p->m_nKeyPattern && m_nKeyMode == p->m_nKeyMode &&
               m_nKeyXper == p->m_nKeyXper && m_nKeyYper == p->m_nKeyYper && m_aKeyValue == p->m_aKeyValue &&
               m_aKeyPos == p->m_aKeyPos;
    case TypeEmboss:
        return m_dwSolidColor == p->m_dwSolidColor && m_nEmbossHeight == p->m_nEmbossHeight &&
               m_nEmbossDepth == p->m_nEmbossDepth && m_nEmbossCut == p->m_nEmbossCut;
    // Equal pointers would say nothing about the pixels behind them, so this type never counts as
    // the same, not even against itself.
    case TypeFBuff: return 0;
    default: return 1;
    }
}

// Returns 0 only when there is no coverage or GrayToFb fails, which includes the emboss type. A
// null target is allowed: the render is still built and filtered, and stays for CreatedFill if
// m_nReleaseFb is 0. x and y place the top left corner of the render after any growth by the
// filter; no offset for the margins is added here.
int CKWFillMap::Fill(CKWFrameBuffer* pTarget, CKWGrayBitmap* pGray, int x, int y, int nMaskFlag)
{
    auto composite = [&](CKWFrameBuffer* pSrc, CKWGrayBitmap* pCov) {
        if (!pTarget || !pSrc) return;
        const LONG w = LONG(pSrc->GetWidth()), h = LONG(pSrc->GetHeight());
        if (nMaskFlag) pTarget->FbCopyMask(pSrc, pCov, 0, 0, w, h, x, y, nullptr);
        else pTarget->FbCopy(pSrc, 0, 0, w, h, x, y, 1, nullptr);
    };
    if (m_nType == TypeFBuff) {
        CKWFrameBuffer* pSrc = m_pOutFb;
        CBox rect;
        // If rotation does not return 1, the source buffer is used as it stands, and the filter
        // below is then handed the caller's own buffer instead of a copy.
        if (pSrc && RotateFrameBuffer(pSrc, &m_fbRender, m_dOutAngle, &rect) == 1) pSrc = &m_fbRender;
        if (pSrc) {
            m_Filter.Do(pGray, pSrc);
            composite(pSrc, pGray);
        }
        return 1;
    }
    // Done before the early return, so a failed Fill cannot leave an older render behind for
    // CreatedFill to draw.
    m_fbRender.DeleteFrameBuffer();
    if (!pGray || GrayToFb(pGray, &m_fbRender) != 0) return 0;

    // The margins of the filter are applied once.
    CKWGrayBitmap grown;
    CKWGrayBitmap* pCov = GrowCoverage(pGray, grown);
    // A different pointer means the coverage was enlarged, and the render has to get the same
    // margins before the filter and the masked copy use the two together. "grown" must live until
    // the composite is done, since pCov may point to it.
    if (pCov != pGray) m_Filter.ResizeBuffer(&m_fbRender);
    m_Filter.Do(pCov, &m_fbRender);
    composite(&m_fbRender, pCov);
    if (m_nReleaseFb) m_fbRender.DeleteFrameBuffer();
    return 1;
}

int CKWFillMap::CreatedFill(CKWFrameBuffer* pTarget, CKWGrayBitmap* pGray, int x, int y, int nMaskFlag)
{
    // Without a kept render there is nothing to reuse. The frame buffer type also goes back to
    // Fill, because its source may have changed since. The result of Fill is not passed on; this
    // method returns 1 on every path.
    if (!HasPixels(&m_fbRender) || m_nType == TypeFBuff) {
        Fill(pTarget, pGray, x, y, nMaskFlag);
        return 1;
    }
    // The kept pixels are not compared with the current settings or with pGray. They match only if
    // the last Fill used the same ones.
    if (!pTarget) return 1;
    // The kept render carries the filter's margins; so must its coverage.
    CKWGrayBitmap grown;
    CKWGrayBitmap* pCov = pGray ? GrowCoverage(pGray, grown) : nullptr;
    const LONG w = LONG(m_fbRender.GetWidth()), h = LONG(m_fbRender.GetHeight());
    if (nMaskFlag) pTarget->FbCopyMask(&m_fbRender, pCov, 0, 0, w, h, x, y, nullptr);
    else pTarget->FbCopy(&m_fbRender, 0, 0, w, h, x, y, 1, nullptr);
    return 1;
}

// Returns pGray itself when no stage spreads pixels, or "grown" when margins were added; Fill
// tells the two apart by the pointer. pGray must not be null.
CKWGrayBitmap* CKWFillMap::GrowCoverage(CKWGrayBitmap* pGray, CKWGrayBitmap& grown) const
{
    // At the first stage that spreads pixels, the coverage grows by the
    // margins of all of them.
    for (int i = 0; i < CKWDrawFilter::StageCount; ++i) {
        const int k = m_Filter.m_nKind[i];
        if ((k != CKWDrawFilter::KindBlur && k != CKWDrawFilter::KindNoise) ||
            (CKWDrawFilter::SpreadAmount(m_Filter.m_nParam[i][0]) <= 0 &&
             CKWDrawFilter::SpreadAmount(m_Filter.m_nParam[i][1]) <= 0))
            continue;
        // CalcRect widens the rectangle past the shape on its sides. If 0, 0, 100, 40 became -5,
        // -5, 105, 45, the new coverage would be 110 by 50 with an offset of 5, 5 for the old one.
        RECT rc{0, 0, pGray->m_nWidth, pGray->m_nHeight};
        m_Filter.CalcRect(&rc);
        CKWDrawFilter::CopyBufferBig(pGray, &grown, -rc.left, -rc.top, rc.right - rc.left, rc.bottom - rc.top);
        // If no enlarged bitmap came about, the original is used, and Fill then leaves the render
        // at its size too.
        return grown.m_pData ? &grown : pGray;
    }
    return pGray;
}

// Paints the style over a whole buffer that the caller has already created; coverage, filter and
// layered style play no part. Emboss and frame buffer types give 0, while an unknown type gives 1
// with the buffer unchanged.
int CKWFillMap::CreateFrameBuffer(CKWFrameBuffer* pFb)
{
    if (!HasPixels(pFb)) return 0;
    switch (m_nType) {
    case TypeSolid: pFb->ClearCol(m_dwSolidColor); return 1;
    case TypeGrad:
        MakeFb_Sub_SetGrad(pFb, m_nGradPattern, m_nGradMode, m_aGradColor, m_aGradPos, m_nGradXper, m_nGradYper);
        return 1;
    case TypeTexture:
        MakeFb_Sub_SetText(pFb, m_nTextType, m_strTextFile, m_nTextHsbH, m_nTextHsbS, m_nTextHsbB, m_nTextKey, 1);
        return 1;
    case TypeKeyGrad:
        MakeFb_Sub_SetKeyGrad(pFb, m_nGradPattern, m_nGradMode, m_aGradColor, m_aGradPos, m_nGradXper, m_nGradYper,
                              m_nKeyPattern, m_nKeyMode, m_nKeyXper, m_nKeyYper, m_aKeyValue, m_aKeyPos);
        return 1;
    case TypeEmboss:
    case TypeFBuff: return 0;
    default: return 1;
    }
}

// Returns 0 on success, unlike Fill, which returns 1. Emboss and frame buffer types have no case
// here and give -1.
int CKWFillMap::GrayToFb(CKWGrayBitmap* pGray, CKWFrameBuffer* pFb)
{
    int nResult;
    switch (m_nType) {
    case TypeSolid: nResult = MakeFb_Color(pGray, pFb, m_dwSolidColor); break;
    case TypeGrad:
        nResult = MakeFb_Grad(pGray, pFb, m_nGradPattern, m_nGradMode, m_aGradColor, m_aGradPos, m_nGradXper,
                              m_nGradYper);
        break;
    case TypeTexture:
        nResult = MakeFb_Text(pGray, pFb, m_nTextType, m_strTextFile, m_nTextHsbH, m_nTextHsbS, m_nTextHsbB,
                              m_nTextKey);
        break;
    case TypeKeyGrad:
        nResult = MakeFb_KeyGrad(pGray, pFb, m_nGradPattern, m_nGradMode, m_aGradColor, m_aGradPos, m_nGradXper,
                                 m_nGradYper, m_nKeyPattern, m_nKeyMode, m_nKeyXper, m_nKeyYper, m_aKeyValue,
                                 m_aKeyPos);
        break;
    default: return -1;
    }
    if (nResult != 0 || !m_nLayered) return nResult;

    if (!pGray || !pFb) return -1;
    // The layer is rendered from the same coverage into its own buffer, so it has the size and
    // shape of the base and can be copied over it at 0, 0. Rendering straight into pFb would wipe
    // the base, as the MakeFb_ methods delete the buffer they are given.
    CKWFrameBuffer layer;
    int nLayer;
    switch (m_nLType) {
    case TypeSolid: nLayer = MakeFb_Color(pGray, &layer, m_dwLSolidColor); break;
    case TypeGrad:
        nLayer = MakeFb_Grad(pGray, &layer, m_nLGradPattern, m_nLGradMode, m_aLGradColor, m_aLGradPos, m_nLGradXper,
                             m_nLGradYper);
        break;
    case TypeTexture:
        nLayer = MakeFb_Text(pGray, &layer, m_nLTextType, m_strLTextFile, m_nLTextHsbH, m_nLTextHsbS, m_nLTextHsbB,
                             m_nLTextKey);
        break;
    case TypeKeyGrad:
        nLayer = MakeFb_KeyGrad(pGray, &layer, m_nLGradPattern, m_nLGradMode, m_aLGradColor, m_aLGradPos,
                                m_nLGradXper, m_nLGradYper, m_nLKeyPattern, m_nLKeyMode, m_nLKeyXper, m_nLKeyYper,
                                m_aLKeyValue, m_aLKeyPos);
        break;
    default: return -1;
    }
    if (HasPixels(&layer))
        pFb->FbCopy(&layer, 0, 0, LONG(pFb->GetWidth()), LONG(pFb->GetHeight()), 0, 0, 1, nullptr);
    return nLayer;
}

int CKWFillMap::MakeFb_Sub_CreateFb(CKWGrayBitmap* pGray, CKWFrameBuffer* pFb)
{
    pFb->DeleteFrameBuffer();
    // The last argument asks for a cleared buffer, where MakeFb_Color passes 0 because it writes
    // each pixel itself.
    return pFb->CreateFrameBuffer(pGray->m_nWidth, pGray->m_nHeight, 1);
}

int CKWFillMap::MakeFb_Color(CKWGrayBitmap* pGray, CKWFrameBuffer* pFb, DWORD dwColor)
{
    if (!pGray || !pFb) return -1;
    // Coverage without data gives an empty buffer of the same size and counts as success.
    if (!pGray->m_pData) {
        MakeFb_Sub_CreateFb(pGray, pFb);
        return 0;
    }
    // Every pixel is written below, so the buffer is not cleared first:
    // uncovered pixels become 0, the rest the colour with its alpha scaled
    // by the coverage.
    pFb->DeleteFrameBuffer();
    pFb->CreateFrameBuffer(pGray->m_nWidth, pGray->m_nHeight, 0);
    if (!HasPixels(pFb)) return 0;
    // Coverage rows are m_dwLineByte apart and may be padded, while buffer rows are W pixels
    // apart. With W = 10 and 12 bytes per line, row 2 starts at coverage byte 24 and at pixel 20.
    const int W = pGray->m_nWidth;
    for (int y = 0; y < pGray->m_nHeight; ++y)
        KwCoverageColourRow(pFb->GetBufferDWord() + size_t(y) * W, pGray->m_pData + size_t(pGray->m_dwLineByte) * y,
                            size_t(W), dwColor);
    return 0;
}

int CKWFillMap::MakeFb_Grad(CKWGrayBitmap* pGray, CKWFrameBuffer* pFb, int nPattern, int nMode,
                            std::vector<DWORD>& aColor, std::vector<BYTE>& aPos, int nXper, int nYper)
{
    if (!pGray || !pFb) return -1;
    MakeFb_Sub_CreateFb(pGray, pFb);
    if (!HasPixels(pFb)) return 0;
    // The gradient is painted over the full rectangle first and cut to the shape afterwards. The
    // reverse order would let the painting overwrite the scaled alpha. The texture and key
    // gradient versions work the same way.
    MakeFb_Sub_SetGrad(pFb, nPattern, nMode, aColor, aPos, nXper, nYper);
    MakeFb_Sub_BlendGray(pGray, pFb);
    return 0;
}

int CKWFillMap::MakeFb_Text(CKWGrayBitmap* pGray, CKWFrameBuffer* pFb, int nType, const CString& strFile, int nHsbH,
                            int nHsbS, int nHsbB, int nKey)
{
    if (!pGray || !pFb) return -1;
    MakeFb_Sub_CreateFb(pGray, pFb);
    if (!HasPixels(pFb)) return 0;
    MakeFb_Sub_SetText(pFb, nType, strFile, nHsbH, nHsbS, nHsbB, nKey, 1);
    MakeFb_Sub_BlendGray(pGray, pFb);
    return 0;
}

int CKWFillMap::MakeFb_KeyGrad(CKWGrayBitmap* pGray, CKWFrameBuffer* pFb, int nPattern, int nMode,
                               std::vector<DWORD>& aColor, std::vector<BYTE>& aPos, int nXper, int nYper,
                               int nKeyPattern, int nKeyMode, int nKeyXper, int nKeyYper, std::vector<BYTE>& aKey,
                               std::vector<BYTE>& aKeyPos)
{
    if (!pGray || !pFb) return -1;
    MakeFb_Sub_CreateFb(pGray, pFb);
    if (!HasPixels(pFb)) return 0;
    MakeFb_Sub_SetKeyGrad(pFb, nPattern, nMode, aColor, aPos, nXper, nYper, nKeyPattern, nKeyMode, nKeyXper,
                          nKeyYper, aKey, aKeyPos);
    MakeFb_Sub_BlendGray(pGray, pFb);
    return 0;
}

void CKWFillMap::MakeFb_Sub_BlendGray(CKWGrayBitmap* pGray, CKWFrameBuffer* pFb)
{
    if (!pGray || !pGray->m_pData || !HasPixels(pFb)) return;
    // Only the area common to both bitmaps is scaled, so neither is read or written past its edge.
    // Row starts still use the full width of the buffer, not the smaller W.
    const int W = std::min<int>(pGray->m_nWidth, int(pFb->GetWidth()));
    const int H = std::min<int>(pGray->m_nHeight, int(pFb->GetHeight()));
    for (int y = 0; y < H; ++y)
        KwScaleAlphaRow(pFb->GetBufferDWord() + size_t(y) * pFb->GetWidth(),
                        pGray->m_pData + size_t(pGray->m_dwLineByte) * y, size_t(W), true);
}

// Fills the buffer from an image file. Type 1 tiles it, type 2 stretches it, and other values
// centre it at its own size. A missing or unreadable file is no error: the background is cleared,
// the colour and key steps still run, and the result is 0.
int CKWFillMap::MakeFb_Sub_SetText(CKWFrameBuffer* pFb, int nType, const CString& strFile, int nHsbH, int nHsbS,
                                   int nHsbB, int nKey, int nClearTransparent)
{
    if (!HasPixels(pFb)) return 0;
    auto clear = [&] {
        if (nClearTransparent) pFb->Clear();
        else pFb->ClearCol(0xFF000000);
    };
    const LONG W = LONG(pFb->GetWidth()), H = LONG(pFb->GetHeight());
    // Stored paths are in Windows form; they are opened through the drive
    // map, finding names without regard to case.
    const std::string strLocal = strFile.IsEmpty() ? std::string() : kw::LocalPath(strFile);
    std::error_code ec;
    // This form reports failure through ec and does not throw. The one status answers both the
    // existence and the directory test below.
    const auto status = std::filesystem::status(strLocal, ec);
    if (strFile.IsEmpty() || ec || !std::filesystem::exists(status)) {
        clear();
    } else if (IsMovie(strFile)) {
        // A movie is not decoded; it shows as opaque black even when a transparent background was
        // asked for.
        pFb->ClearCol(0xFF000000);
    } else if (std::filesystem::is_directory(status)) {
        clear();
    } else {
        CImgFileLT img;
        const CString strPath(strLocal);
        bool bLoaded = false;
        // Three tries 500 ms apart: a file still being written by another
        // machine may be readable a moment later.
        for (int nTry = 0; nTry < 3 && !bLoaded; ++nTry) {
            // The calling thread waits here, so a file that never loads costs about one second in
            // each fill.
            if (nTry > 0) Sleep(500);
            img.ReleaseImage();
            bLoaded = img.LoadImg(strPath.GetString()) == 0;
        }
        CKWFrameBuffer* pImg = bLoaded ? img.GetImg() : nullptr;
        // Past this test the image sizes are above 0, which the divisions for tiling need.
        if (!HasPixels(pImg)) {
            clear();
        } else {
            const LONG iw = LONG(pImg->GetWidth()), ih = LONG(pImg->GetHeight());
            if (nType == 1) {
                // "<=" adds one tile to cover the remainder: a width of 100 with tiles of 30 gives
                // 100 / 30 = 3, so tiles start at 0, 30, 60 and 90. The last one can reach past
                // the edge, which leaves the clipping to FbCopy.
                for (LONG j = 0; j <= H / ih; ++j)
                    for (LONG i = 0; i <= W / iw; ++i) pFb->FbCopy(pImg, 0, 0, iw, ih, i * iw, j * ih, 0, nullptr);
            } else if (nType == 2) {
                CKWFrameBuffer sized;
                // The copy takes pFb->GetSize() bytes, so it depends on the resized image having
                // exactly W by H pixels in the same format.
                if (pImg->SizeChange(&sized, W, H) == 0 && HasPixels(&sized))
                    std::memcpy(pFb->GetBufferByte(), sized.GetBufferByte(), pFb->GetSize());
            } else {
                // The image may be smaller than the buffer, so the area around it has to be
                // cleared first. With W = 100 an image 30 wide starts at 50 - 15 = 35; one 200
                // wide starts at -50 and shows its middle.
                clear();
                pFb->FbCopy(pImg, 0, 0, iw, ih, W / 2 - iw / 2, H / 2 - ih / 2, 0, nullptr);
            }
        }
    }
    // Runs after the drawing, so it shifts the background colour along with the image.
    if (nHsbH || nHsbS || nHsbB) CKWFillter::ConvertHsbImage(pFb, nHsbH, nHsbS, nHsbB);
    if (nKey) {
        // A key from a draw file or a client may be any int: the scale is
        // taken in double and held to the alpha range before it is an int.
        const double dKey = (static_cast<double>(nKey) + 100) * 255 / 200.0 + 0.5;
        // The range -100 to 100 maps to 0 to 255: -50 gives 63.75 + 0.5, cut to 64, and 100 gives
        // 255.5, held to 255. A key of 0 would come out as 128 but never gets here, so it leaves
        // the alpha alone.
        const int k = static_cast<int>(std::clamp(dKey, 0.0, 255.0));
        CKWFillter::ChangeAlphaCoefficient(pFb->GetBufferDWord(), int(W * H), BYTE(k));
    }
    return 0;
}
