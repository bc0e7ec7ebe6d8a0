// The ITEM_FILL, ITEM_LAYERED_FACE, ITEM_EDGE, ITEM_SHDW, ITEM_BOARD and
// ITEM_FILTER lines. Readers take any line: counts above the record's 16
// entries read the first 16 and pass over the rest, texts are cut to their
// fields, and a line that ends early leaves the remaining values 0.
//
// A colour or key count says how many entries follow, but only the entries
// the line holds are read, and the count becomes the number read: a count
// above them would otherwise take the gradient fields and zeros for
// entries, and a face of transparent stops draws nothing. The writer marks
// every colour and key "0x" and writes every other field as a decimal
// number, so the entries present are those whose first field carries the
// mark; a line whose field count matches its counts exactly is taken as it
// stands, marks or not.

#include "engine/drawfile/QvoFile.h"
#include "engine/drawfile/QvoFileLines.h"
#include "engine/primitives/EngineLimits.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "engine/objects/DrawInfo.h"
#include "engine/scenestore/Csv.h"
#include "platform/CrtNumbers.h"
#include "platform/File.h"
#include "platform/Format.h"
#include "platform/WinPath.h"

namespace {

constexpr int kStops = 16;

CString Deeper(const char16_t* pszIndent)
{
    CString str(pszIndent);
    str += u'\t';
    return str;
}

CString Hex(const char16_t* pszFormat, uint32_t n) { return CString(KwFormat(pszFormat, n)); }

uint32_t ColorValue(BYTE a, BYTE r, BYTE g, BYTE b)
{
    return uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | b;
}

void ColorBytes(uint32_t n, BYTE* pa, BYTE* pr, BYTE* pg, BYTE* pb)
{
    *pa = BYTE(n >> 24);
    *pr = BYTE(n >> 16);
    *pg = BYTE(n >> 8);
    *pb = BYTE(n);
}

int StopsInRecord(int32_t n) { return n < 0 ? 0 : (n > kStops ? kStops : n); }

CString FieldText(const char16_t* pField, size_t nField)
{
    size_t n = 0;
    while (n < nField && pField[n]) ++n;
    return CString(pField, int(n));
}

int32_t Int(CCsv& csv) { return CQvoFile::CnvInt(csv.GetWord(), 0); }

// The fields of a line after the tag, in order; past the end every field
// reads empty.
class CFields {
public:
    explicit CFields(const CString& strLine)
    {
        CCsv csv(strLine);
        csv.GetWord();
        while (csv.GetLength() > 0) m_fields.push_back(csv.GetWord());
    }
    size_t Size() const { return m_fields.size(); }
    const CString& operator[](size_t n) const { return n < m_fields.size() ? m_fields[n] : m_empty; }
    int32_t Int(size_t n) const { return CQvoFile::CnvInt((*this)[n], 0); }

private:
    std::vector<CString> m_fields;
    CString m_empty;
};

bool HasHexMark(const CString& str)
{
    const CString strTrimmed = CString(str).TrimLeft();
    return strTrimmed.GetLength() >= 2 && strTrimmed[0] == u'0' && (strTrimmed[1] == u'x' || strTrimmed[1] == u'X');
}

// The number of entries present from field nAt on, for a count of
// nCount: an entry's first field must be there and carry the colour mark
// unless bExact says the line matches its counts. A line that ends after a
// colour keeps it with position 0: the converter's short fill line
// (kind, count 1, colour) is written that way.
int32_t EntriesPresent(const CFields& f, size_t nAt, int32_t nCount, bool bExact)
{
    int32_t n = 0;
    while (n < nCount && nAt + 2 * size_t(n) < f.Size() && (bExact || HasHexMark(f[nAt + 2 * size_t(n)]))) ++n;
    return n;
}

// Reads the entries present from field nAt on into the record's 16 (the
// rest are passed over); answers the count to keep, at most 16.
template <class TPut>
int32_t ReadEntries(const CFields& f, size_t nAt, int32_t nPresent, TPut put)
{
    for (int32_t i = 0; i < nPresent && i < kStops; ++i) put(int(i), f[nAt + 2 * size_t(i)], f[nAt + 2 * size_t(i) + 1]);
    return nPresent > kStops ? kStops : nPresent;
}

// Sums of values read from a file wrap in 32 bits, as they do where the
// files are written.
int32_t WrapAdd(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }

bool IsMovieFile(const CString& strPath)
{
    CString strExt;
    kw::SplitPath(strPath, nullptr, nullptr, nullptr, &strExt);
    return strExt.CompareNoCase(u".mov") == 0 || strExt.CompareNoCase(u".avi") == 0;
}

bool HasTag(const CString& strLine, const char16_t* pszTag)
{
    CString strTop;
    return CQvoFile::CSV_Read_Top(strLine, strTop) == pszTag;
}

} // namespace

using kw::qvo::PutField;

void CQvoFile::SaveFill(CFile* pFile, const _KWK_BRUSH* p, const char16_t* pszIndent)
{
    CCsv csv(u"ITEM_FILL");
    if (p->nKind == 3) {
        csv.SetWordNum(0);
        csv.SetWordNum(1);
        csv.SetWordCsv(Hex(u"0x%08X", ColorValue(p->solid[0], p->solid[1], p->solid[2], p->solid[3])));
        for (int32_t n : {0, 0, 50, 50, 0}) csv.SetWordNum(n);
    } else if (p->nKind == 0 || p->nKind == 2) {
        csv.SetWordNum(p->nKind);
        const int nColors = StopsInRecord(p->nColorCnt);
        csv.SetWordNum(nColors);
        for (int i = 0; i < nColors; ++i) {
            const _KWK_COLOR_STOP& c = p->color[i];
            csv.SetWordCsv(Hex(u"0x%08X", ColorValue(c.a, c.r, c.g, c.b)));
            csv.SetWordNum(int32_t(c.nPos));
        }
        for (int32_t n : {p->nGradMode, int32_t(p->nGradXper), int32_t(p->nGradYper), p->nGradPattern}) csv.SetWordNum(n);
        if (p->nKind == 2) {
            const int nKeys = StopsInRecord(p->nKeyCnt);
            csv.SetWordNum(nKeys);
            for (int i = 0; i < nKeys; ++i) {
                csv.SetWordCsv(Hex(u"0x%02X", p->key[i].nKey));
                csv.SetWordNum(int32_t(p->key[i].nPos));
            }
            for (int32_t n : {p->nKeyMode, int32_t(p->nKeyXper), int32_t(p->nKeyYper), p->nKeyPattern}) csv.SetWordNum(n);
        }
    } else if (p->nKind == 1) {
        csv.SetWordNum(1);
        csv.SetWordStr(AbsoluteToRelativePath(FieldText(p->szTextureFile, std::size(p->szTextureFile))));
        csv.SetWordNum(p->nTextureType);
        csv.SetWordStr(FieldText(p->szCashName, std::size(p->szCashName)));
        for (int32_t n : {p->nTextureHsbH, p->nTextureHsbS, p->nTextureHsbB, p->nTextureKey}) csv.SetWordNum(n);
    } else {
        csv.SetWordNum(p->nKind);
    }
    csv.SetWordNum(0);
    csv.SetWordNum(0);
    WriteLine(Deeper(pszIndent) + static_cast<CString&>(csv), pFile);
}

void CQvoFile::SaveLayerdFace(CFile* pFile, CDrawInfo* pInfo, const char16_t* pszIndent)
{
    // A file saved by path carries a layered face only when it is on; the
    // clipboard and object copies always carry it, so that a paste gives
    // back the face the copy had.
    if (m_nSaveToPath == 1 && pInfo->GetEnableLayered() == 0) return;
    const CString strIndent = Deeper(pszIndent);
    WriteLine(strIndent + CString(KwFormat(u"ITEM_LAYERED_FACE,%d,", pInfo->GetEnableLayered())), pFile);
    const _KWK_BRUSH brush = pInfo->GetLayerdFace();
    SaveFill(pFile, &brush, strIndent);
}

void CQvoFile::SaveDecorate(CFile* pFile, _KWK_DECORATE* p, const char16_t* pszIndent)
{
    CCsv csv;
    switch (p->nKind) {
    case 1:
        csv = u"ITEM_EDGE";
        for (int32_t n : {p->nKind, p->nType, p->nSizeX, p->nSizeY, p->nSort, p->nSrc, p->nSizeOption}) csv.SetWordNum(n);
        csv.SetWordCsv(CString());
        csv.SetWordNum(0);
        csv.SetWordNum(0);
        break;
    case 2: {
        int32_t nAngle = p->nSizeOption;
        if (nAngle < 0) nAngle = nAngle % 360 + 360;
        p->nSizeOption = nAngle % 360;
        csv = u"ITEM_SHDW";
        for (int32_t n : {p->nKind, p->nType, p->nSizeOption + 1000, p->nSizeX, p->nSizeY, p->nSort, p->nSrc, 0, 0})
            csv.SetWordNum(n);
        break;
    }
    case 3:
        csv = u"ITEM_BOARD";
        for (int32_t n : {3, p->nType, p->nSizeX, p->nSizeY, p->nSort, p->nSrc, p->nRound, p->nOffsetX, p->nOffsetY})
            csv.SetWordNum(n);
        csv.SetWordCsv(CString());
        csv.SetWordNum(0);
        csv.SetWordNum(0);
        break;
    default:
        // An empty slot has no line of its own.
        return;
    }
    csv.SetWordCsv(CString());
    const CString strIndent = Deeper(pszIndent);
    WriteLine(strIndent + static_cast<CString&>(csv), pFile);
    SaveFill(pFile, &p->brush, strIndent);
}

int32_t CQvoFile::LoadFill(CString& strLine, CFile* pFile, _KWK_BRUSH* p)
{
    CCsv csv(strLine);
    csv.GetWord();
    p->nKind = Int(csv);
    if (p->nKind == 0 || p->nKind == 2) {
        // The fields: kind, colour count n, n entries, the gradient's four;
        // for kind 2 the key count m, m entries and the key gradient's four;
        // then the two reserved ones, which older lines may lack.
        const CFields f(strLine);
        const int32_t nColors = f.Int(1);
        const size_t nColorFields = nColors > 0 ? 2 * size_t(nColors) : 0;
        const int32_t nKeys = p->nKind == 2 ? f.Int(6 + nColorFields) : 0;
        const size_t nBody = 6 + nColorFields + (p->nKind == 2 ? 5 + (nKeys > 0 ? 2 * size_t(nKeys) : 0) : 0);
        const bool bExact = f.Size() == nBody || f.Size() == nBody + 2;
        size_t nAt = 2;
        const int32_t nColorsPresent = EntriesPresent(f, nAt, nColors, bExact);
        p->nColorCnt = ReadEntries(f, nAt, nColorsPresent, [&](int i, const CString& strColor, const CString& strPos) {
            _KWK_COLOR_STOP& c = p->color[i];
            ColorBytes(CQvoFile::CnvHex(strColor, 0), &c.a, &c.r, &c.g, &c.b);
            c.nPos = BYTE(CQvoFile::CnvInt(strPos, 0));
        });
        nAt += 2 * size_t(nColorsPresent);
        p->nGradMode = f.Int(nAt);
        p->nGradXper = BYTE(f.Int(nAt + 1));
        p->nGradYper = BYTE(f.Int(nAt + 2));
        p->nGradPattern = f.Int(nAt + 3);
        nAt += 4;
        if (p->nKind == 2) {
            const int32_t nKeyCount = f.Int(nAt++);
            const int32_t nKeysPresent = EntriesPresent(f, nAt, nKeyCount, bExact);
            p->nKeyCnt = ReadEntries(f, nAt, nKeysPresent, [&](int i, const CString& strKey, const CString& strPos) {
                p->key[i].nKey = BYTE(CQvoFile::CnvHex(strKey, 0));
                p->key[i].nPos = BYTE(CQvoFile::CnvInt(strPos, 0));
            });
            nAt += 2 * size_t(nKeysPresent);
            p->nKeyMode = f.Int(nAt);
            p->nKeyXper = BYTE(f.Int(nAt + 1));
            p->nKeyYper = BYTE(f.Int(nAt + 2));
            p->nKeyPattern = f.Int(nAt + 3);
        }
    } else if (p->nKind == 1) {
        CString strPath = RelativeToAbsolutePath(csv.GetWord());
        p->nTextureType = Int(csv);
        PutField(p->szCashName, std::size(p->szCashName), csv.GetWord());
        p->nTextureHsbH = Int(csv);
        p->nTextureHsbS = Int(csv);
        p->nTextureHsbB = Int(csv);
        p->nTextureKey = Int(csv);
        if (m_nIsEnable3DSupport == 0 && p->nTextureType > 2) p->nTextureType = 0;
        if (m_nIsEnableMovieSupport == 0 && IsMovieFile(strPath)) strPath.Empty();
        PutField(p->szTextureFile, std::size(p->szTextureFile), strPath);
    }
    if (p->nKind == 0 && p->nColorCnt == 1) {
        p->nKind = 3;
        p->solid[0] = p->color[0].a;
        p->solid[1] = p->color[0].r;
        p->solid[2] = p->color[0].g;
        p->solid[3] = p->color[0].b;
    }
    return ReadLine(strLine, pFile);
}

int32_t CQvoFile::LoadLayerdFace(CString& strLine, CFile* pFile, CDrawInfo* pInfo)
{
    if (!HasTag(strLine, u"ITEM_LAYERED_FACE")) return 1;
    pInfo->SetEnableLayered(CnvInt(CSV_Read(strLine, 1), 0));
    const int32_t nRead = ReadLine(strLine, pFile);
    if (nRead == 0 || !HasTag(strLine, u"ITEM_FILL")) return nRead;
    _KWK_BRUSH brush = pInfo->GetLayerdFace();
    const int32_t nResult = LoadFill(strLine, pFile, &brush);
    pInfo->SetLayerdFace(&brush);
    return nResult;
}

int32_t CQvoFile::LoadDecorate(CString& strLine, CFile* pFile, _KWK_DECORATE* p)
{
    CCsv csv(strLine);
    csv.GetWord();
    p->nKind = Int(csv);
    p->nType = Int(csv);
    switch (p->nKind) {
    case 1:
        p->nSizeX = Int(csv);
        p->nSizeY = Int(csv);
        p->nSort = Int(csv);
        p->nSrc = Int(csv);
        p->nSizeOption = Int(csv);
        break;
    case 2: {
        const int32_t nAngle = Int(csv);
        p->nSizeX = Int(csv);
        p->nSizeY = Int(csv);
        p->nSort = Int(csv);
        p->nSrc = Int(csv);
        if (nAngle >= 1000) {
            p->nSizeOption = nAngle % 1000;
            break;
        }
        // Older files store one of eight directions; the diagonal ones
        // measured their distance per axis.
        static constexpr struct { int32_t nAngle; bool bDiagonal; } s_directions[] = {
            {135, true}, {45, true}, {225, true}, {315, true}, {90, false}, {270, false}, {180, false}, {0, false},
        };
        if (p->nType == 2) p->nSizeX = WrapAdd(p->nSizeX, p->nSizeY);
        const auto& dir = (nAngle >= 0 && nAngle <= 7) ? s_directions[nAngle] : s_directions[0];
        p->nSizeOption = dir.nAngle;
        if (dir.bDiagonal) p->nSizeX = RoundHalfAway(p->nSizeX * 1.41421356237);
        break;
    }
    case 3:
        p->nSizeX = Int(csv);
        p->nSizeY = Int(csv);
        p->nSort = Int(csv);
        p->nSrc = Int(csv);
        p->nRound = Int(csv);
        p->nOffsetX = Int(csv);
        p->nOffsetY = Int(csv);
        break;
    default:
        break;
    }
    p->nSizeX = ChangeSize(p->nSizeX);
    p->nSizeY = ChangeSize(p->nSizeY);
    for (const int32_t nSize : {p->nSizeX, p->nSizeY})
        if (nSize > kw::limits::kDecorateSizeMax || nSize < -kw::limits::kDecorateSizeMax)
            RefuseObject(u"decoration size", nSize);
    const int32_t nRead = ReadLine(strLine, pFile);
    if (nRead == 0 || !HasTag(strLine, u"ITEM_FILL")) return nRead;
    return LoadFill(strLine, pFile, &p->brush);
}

// ---- Filter lines ----

void CQvoFile::SaveFilterAll(CFile* pFile, const _KWK_FILTER* pFilter, const char16_t* pszIndent)
{
    const CString strIndent = Deeper(pszIndent);
    WriteLine(strIndent + u"ITEM_FILTER_ALL", pFile);
    SaveFilter(pFile, pFilter, strIndent);
}

void CQvoFile::SaveFilter(CFile* pFile, const _KWK_FILTER* pFilter, const char16_t* pszIndent)
{
    for (const _KWK_FILTER_DATA& data : pFilter->data)
        if (data.nKind != 0) SaveFilterData(pFile, &data, pszIndent);
}

void CQvoFile::SaveFilterData(CFile* pFile, const _KWK_FILTER_DATA* p, const char16_t* pszIndent)
{
    CCsv csv(u"ITEM_FILTER_DATA");
    csv.SetWordNum(p->nKind);
    for (int32_t n : p->nParam) csv.SetWordNum(n);
    for (double d : p->dParam) csv.SetWordCsv(CString(KwFormat(u"%0.4f", d)));
    csv.SetWordCsv(Hex(u"%08X", ColorValue(p->color1[0], p->color1[1], p->color1[2], p->color1[3])));
    csv.SetWordCsv(Hex(u"%08X", ColorValue(p->color2[0], p->color2[1], p->color2[2], p->color2[3])));
    csv.SetWordCsv(CString());
    WriteLine(Deeper(pszIndent) + static_cast<CString&>(csv), pFile);
}

int32_t CQvoFile::LoadFilterData(CString& strLine, CFile*, _KWK_FILTER_DATA* p)
{
    CCsv csv(strLine);
    csv.GetWord();
    p->nKind = static_cast<uint32_t>(Int(csv));
    for (int32_t& n : p->nParam) n = Int(csv);
    for (double& d : p->dParam) d = CnvDbl(csv.GetWord(), 0);
    ColorBytes(wcstoul(csv.GetWord(), nullptr, 16), &p->color1[0], &p->color1[1], &p->color1[2], &p->color1[3]);
    ColorBytes(wcstoul(csv.GetWord(), nullptr, 16), &p->color2[0], &p->color2[1], &p->color2[2], &p->color2[3]);
    p->nParam[0] = ChangeSizeX(p->nParam[0]);
    p->nParam[1] = ChangeSizeY(p->nParam[1]);
    return 1;
}

int32_t CQvoFile::LoadFilter(CString& strLine, CFile* pFile, _KWK_FILTER* pFilter)
{
    if (!HasTag(strLine, u"ITEM_FILTER_DATA")) return 1;
    for (;;) {
        // A stage is free while its kind is 0; a sixth stage line is dropped.
        for (_KWK_FILTER_DATA& data : pFilter->data) {
            if (data.nKind != 0) continue;
            LoadFilterData(strLine, pFile, &data);
            break;
        }
        if (!ReadLine(strLine, pFile)) return 0;
        if (!HasTag(strLine, u"ITEM_FILTER_DATA")) return 1;
    }
}

int32_t CQvoFile::LoadFilterAll(CString& strLine, CFile* pFile, _KWK_FILTER* pFilter)
{
    if (!ReadLine(strLine, pFile)) return 0;
    return LoadFilter(strLine, pFile, pFilter);
}
