/*
 * Holds the colour palette table's records and moves them between memory and a store of sections,
 * keys and values. Each entry is one comma-separated line; FormatColorPaletteLine and
 * ParseColorPaletteLine are the two sides of that format and must change together. Loading and
 * saving work on the store interface alone, so the registry and a table file share one layout: a
 * page count, then a section for each page with its settings, its numbered lines and a line count.
 * Group borders are lines of their own. The page operations at the end change only the table in
 * memory, and nothing reaches a store until SaveColorPaletteTable runs.
 */
#include "editor/palettes/ColorPaletteData.h"

#include <QPixmap>

#include <algorithm>
#include <new>
#include <utility>

#include "editor/app/CptDrawApp.h"
#include "platform/CrtNumbers.h"
#include "platform/ProfileIni.h"
#include "platform/Registry.h"
#include "system/base/KwTextFile.h"
#include "system/base/VyrLog.h"

namespace {

// These are character counts without the closing zero, so an array filled under such a limit needs
// one place more.
constexpr int kNameChars = 259;
constexpr int kPageNameChars = 128;
constexpr int kPathChars = 260;
constexpr int kDefaultSwatch = 36;
// Longer than any line the writer makes (16 points, a full name and path).
constexpr size_t kLineChars = 4096;

// pszDest must have room for nMax + 1 characters. A name of 300 characters cut at 259 gets its
// zero at index 259; a shorter text ends right after its last character.
void CopyCut(char16_t* pszDest, const CString& str, int nMax)
{
    const int n = std::min(str.GetLength(), nMax);
    std::copy_n(str.GetString(), n, pszDest);
    pszDest[n] = u'\0';
}

// The reader honours double quotes, so text holding a comma or a quote is
// written as one quoted field; all other text as it is.
CString CsvField(const char16_t* psz)
{
    const CString str(psz);
    if (str.Find(u',') < 0 && str.Find(u'"') < 0) return str;
    return CKwTextFile::DecString(str);
}

// _wtoi gives 0 for text that does not begin with a number, so an empty field reads as 0 and not
// as an error.
int Field(const char16_t* pszLine, int n) { return _wtoi(CKwTextFile::GetCsvData(pszLine, n).GetString()); }
// Keeps the low eight bits instead of clamping: 300 becomes 44 and -1 becomes 255.
BYTE ByteField(const char16_t* pszLine, int n) { return static_cast<BYTE>(Field(pszLine, n)); }
// Both gradient kinds hold their count in field 6. The lower bound gives a loaded gradient at
// least one point, and the upper one keeps the parse loops inside the 16-point arrays.
int PointCount(const char16_t* pszLine) { return std::clamp(Field(pszLine, 6), 1, 16); }

// Loading and saving both build their section names here, from the page's index in the table: page
// 3 is cp_page03. The digits are a minimum width, so page 100 becomes cp_page100. Another format
// would no longer find tables already stored.
CString PageSection(size_t nPage)
{
    CString str;
    str.Format(u"cp_page%02d", static_cast<int>(nPage));
    return str;
}

CString DataKey(int nLine)
{
    CString str;
    str.Format(u"data%03d", nLine);
    return str;
}

CString ManageSection() { return u"cp_manage"; }

// The stored integer as the signed count it was written from.
uint32_t StoredCount(UINT nStored, uint32_t nLimit)
{
    // The stores return unsigned values, so a stored -1 arrives as 4294967295. Read as signed it
    // is negative again and counts as 0, where the unsigned value would have been cut to the full
    // limit.
    const int n = static_cast<int>(nStored);
    return n <= 0 ? 0 : std::min(static_cast<uint32_t>(n), nLimit);
}

} // namespace

// ---- records ----

_CPP_DATA::_CPP_DATA() = default;
_CPP_DATA::~_CPP_DATA() = default;
_CPP_DATA::_CPP_DATA(_CPP_DATA&&) noexcept = default;
_CPP_DATA& _CPP_DATA::operator=(_CPP_DATA&&) noexcept = default;

// pSwatch is left out, so a copy starts without a picture. The name is an array and is copied in
// the body.
_CPP_DATA::_CPP_DATA(const _CPP_DATA& src)
    : nKind(src.nKind), crColor(src.crColor), nKey(src.nKey), gradient(src.gradient), keyGradient(src.keyGradient),
      texture(src.texture)
{
    std::copy(std::begin(src.szName), std::end(src.szName), szName);
}

_CPP_DATA& _CPP_DATA::operator=(const _CPP_DATA& src)
{
    // The copy is made first and then moved in, which also replaces this entry's swatch with the
    // copy's empty one; no picture of the old contents stays behind. Assigning an entry to itself
    // keeps its swatch.
    if (this != &src) {
        _CPP_DATA copy(src);
        *this = std::move(copy);
    }
    return *this;
}

void _CPP_DATA::SetName(const CString& strName) { CopyCut(szName, strName, kNameChars); }
// Drops the cached picture only; the data of the entry stays.
void _CPP_DATA::FreeSwatch() { pSwatch.reset(); }

_CPP_DATA _CPP_DATA::NewColor(const char16_t* pszName, DWORD crColor)
{
    _CPP_DATA e;
    e.SetName(pszName);
    e.nKind = KindColor;
    e.crColor = crColor;
    return e;
}

_CPP_DATA _CPP_DATA::NewKey(const char16_t* pszName, BYTE nKey)
{
    _CPP_DATA e;
    e.SetName(pszName);
    e.nKind = KindKey;
    e.nKey = nKey;
    return e;
}

_CPP_DATA _CPP_DATA::NewGradient(const char16_t* pszName)
{
    _CPP_DATA e;
    e.SetName(pszName);
    e.nKind = KindGradient;
    // Starts with a single white point at position 0 and the centre at 50, 50. One point is also
    // the least that PointCount accepts on reading, so a new gradient comes back with the same
    // count.
    e.gradient.nCount = 1;
    e.gradient.point[0] = {255, 255, 255, 255, 0};
    e.gradient.nCenterX = e.gradient.nCenterY = 50;
    return e;
}

_CPP_DATA _CPP_DATA::NewKeyGradient(const char16_t* pszName)
{
    _CPP_DATA e;
    e.SetName(pszName);
    e.nKind = KindKeyGradient;
    // The single point is level 255 at position 0, in the order level, position.
    e.keyGradient.nCount = 1;
    e.keyGradient.point[0] = {255, 0};
    e.keyGradient.nCenterX = e.keyGradient.nCenterY = 50;
    return e;
}

_CPP_DATA _CPP_DATA::NewTexture(const char16_t* pszName)
{
    _CPP_DATA e;
    e.SetName(pszName);
    e.nKind = KindTexture;
    return e;
}

void _CPP_PAGE::SetName(const CString& strName) { CopyCut(szName, strName, kPageNameChars); }

// ---- data lines ----

CString FormatColorPaletteLine(const _CPP_DATA& e)
{
    // The name is made into a field first, so a comma inside it cannot shift the fields behind it.
    const CString strName = CsvField(e.szName);
    CString str;
    // The leading number of each line is what the parser stores into nKind, so these literals must
    // match the Kind constants. A kind without a case gives an empty string, which
    // SaveColorPaletteTable takes as "no line".
    switch (e.nKind) {
    case _CPP_DATA::KindColor:
        str.Format(u"0,%s,%d,%d,%d,", strName.GetString(), int(GetRValue(e.crColor)), int(GetGValue(e.crColor)),
                   int(GetBValue(e.crColor)));
        break;
    case _CPP_DATA::KindKey:
        str.Format(u"1,%s,%d,", strName.GetString(), int(e.nKey));
        break;
    case _CPP_DATA::KindGradient: {
        const _CPP_GRADIENT& g = e.gradient;
        str.Format(u"2,%s,%d,%d,%d,%d,%d,", strName.GetString(), g.nCenterMode, int(g.nCenterX), int(g.nCenterY),
                   g.nGradationKind, g.nCount);
        // The points start at field 7, position first: position 50 with colour (255, 128, 0) is
        // written as "50,255,128,0,". The point's a is not stored.
        for (int i = 0; i < std::clamp(g.nCount, 0, 16); ++i) {
            CString strPoint;
            strPoint.Format(u"%d,%d,%d,%d,", int(g.point[i].nPos), int(g.point[i].r), int(g.point[i].g),
                            int(g.point[i].b));
            str += strPoint;
        }
        break;
    }
    case _CPP_DATA::KindKeyGradient: {
        const _CPP_KEY_GRADIENT& g = e.keyGradient;
        str.Format(u"3,%s,%d,%d,%d,%d,%d,", strName.GetString(), g.nCenterMode, int(g.nCenterX), int(g.nCenterY),
                   g.nGradationKind, g.nCount);
        for (int i = 0; i < std::clamp(g.nCount, 0, 16); ++i) {
            CString strPoint;
            strPoint.Format(u"%d,%d,", int(g.point[i].nPos), int(g.point[i].nLevel));
            str += strPoint;
        }
        break;
    }
    case _CPP_DATA::KindTexture: {
        const _CPP_TEXTURE& t = e.texture;
        // The path goes through CsvField like the name, since a file name may hold a comma.
        str.Format(u"8,%s,%d,%s,%d,%d,%d,%d", strName.GetString(), t.nPlacement, CsvField(t.szPath).GetString(),
                   t.nHue, t.nSaturation, t.nBrightness, t.nTransparency);
        break;
    }
    case _CPP_DATA::KindGroupEnd:
        str = u"99";
        break;
    default:
        break;
    }
    return str;
}

// Reads one line back by field number. A kind without a case keeps its number and name, and the
// rest of the entry stays at its defaults.
_CPP_DATA ParseColorPaletteLine(const char16_t* pszLine)
{
    _CPP_DATA e;
    e.nKind = Field(pszLine, 0);
    // A group end has nothing but its number, so it returns before the name is read.
    if (e.nKind == _CPP_DATA::KindGroupEnd) return e;
    CString strName = CKwTextFile::GetCsvData(pszLine, 1);
    // Blanks around the name are removed, so a name saved with them comes back without them.
    e.SetName(strName.Trim());
    switch (e.nKind) {
    case _CPP_DATA::KindColor:
        e.crColor = RGB(ByteField(pszLine, 2), ByteField(pszLine, 3), ByteField(pszLine, 4));
        break;
    case _CPP_DATA::KindKey:
        e.nKey = ByteField(pszLine, 2);
        break;
    case _CPP_DATA::KindGradient: {
        _CPP_GRADIENT& g = e.gradient;
        g.nCenterMode = Field(pszLine, 2);
        g.nCenterX = ByteField(pszLine, 3);
        g.nCenterY = ByteField(pszLine, 4);
        g.nGradationKind = Field(pszLine, 5);
        g.nCount = PointCount(pszLine);
        // Each point takes four fields from 7 on: point 2 has its position in field 15 and its
        // colour in 16 to 18. The record wants the position last, and its first member is set to 0
        // because the line holds no value for it.
        for (int i = 0; i < g.nCount; ++i)
            g.point[i] = {0, ByteField(pszLine, 8 + 4 * i), ByteField(pszLine, 9 + 4 * i),
                          ByteField(pszLine, 10 + 4 * i), ByteField(pszLine, 7 + 4 * i)};
        break;
    }
    case _CPP_DATA::KindKeyGradient: {
        _CPP_KEY_GRADIENT& g = e.keyGradient;
        g.nCenterMode = Field(pszLine, 2);
        g.nCenterX = ByteField(pszLine, 3);
        g.nCenterY = ByteField(pszLine, 4);
        g.nGradationKind = Field(pszLine, 5);
        g.nCount = PointCount(pszLine);
        // Two fields a point, position before level in the line but level first in the record:
        // point 3 reads its position from field 13 and its level from 14.
        for (int i = 0; i < g.nCount; ++i) g.point[i] = {ByteField(pszLine, 8 + 2 * i), ByteField(pszLine, 7 + 2 * i)};
        break;
    }
    case _CPP_DATA::KindTexture: {
        _CPP_TEXTURE& t = e.texture;
        t.nPlacement = Field(pszLine, 2);
        CopyCut(t.szPath, CKwTextFile::GetCsvData(pszLine, 3), kPathChars);
        t.nHue = Field(pszLine, 4);
        t.nSaturation = Field(pszLine, 5);
        t.nBrightness = Field(pszLine, 6);
        t.nTransparency = Field(pszLine, 7);
        break;
    }
    default:
        break;
    }
    return e;
}

// ---- load and save ----

namespace {

// Answers whether some page named more lines than the budget left it.
bool ReadColorPalettePages(CColorPalettePages& pages, const IColorPaletteStore& store, uint32_t nPages,
                           uint32_t nLimit)
{
    // One budget is shared by all pages. With a limit of 10 and two pages naming 6 and 7 lines,
    // the first gets 6, the second gets 4, and the cut is reported.
    uint32_t nLeft = nLimit;
    bool bCut = false;
    for (uint32_t p = 0; p < nPages; ++p) {
        const CString strSection = PageSection(p);
        _CPP_PAGE page;
        page.SetName(store.GetString(strSection, u"name"));
        page.nDisp = static_cast<int>(store.GetInt(strSection, u"disp", 0));
        page.cx = static_cast<int>(store.GetInt(strSection, u"cx", kDefaultSwatch));
        page.cy = static_cast<int>(store.GetInt(strSection, u"cy", kDefaultSwatch));
        // Each page begins with one group, so groups.back() below is valid even when the page has
        // no lines.
        page.groups.emplace_back();
        const uint32_t nStored = StoredCount(store.GetInt(strSection, u"data", 0), nLimit);
        const uint32_t nLines = std::min(nStored, nLeft);
        bCut |= nLines < nStored;
        nLeft -= nLines;
        for (uint32_t n = 0; n < nLines; ++n) {
            const CString strLine = store.GetString(strSection, DataKey(static_cast<int>(n)));
            _CPP_DATA e = ParseColorPaletteLine(strLine.GetString());
            if (e.nKind == _CPP_DATA::KindGroupEnd) {
                // A new group is opened only when the current one has entries, so end lines in a
                // row count as one. The end line after the last filled group leaves an empty group
                // at the page's end; saving that writes one more end line, which is skipped here,
                // so repeated saving and loading does not add groups.
                if (!page.groups.back().entries.empty()) page.groups.emplace_back();
                continue;
            }
            page.groups.back().entries.push_back(std::move(e));
        }
        pages.push_back(std::move(page));
    }
    return bCut;
}

} // namespace

// The counts come from outside. An honest entry costs the store at least
// its own line, so the store's limit bounds the pages and the lines of the
// whole table together, not of each page alone: the pages take the lines
// in order while the limit lasts, and the lines past it are never read. A
// table the memory cannot hold reads as empty.
void LoadColorPaletteTable(CColorPalettePages& pages, const IColorPaletteStore& store)
{
    // The old table is dropped before anything is read, so the caller does not get it back when
    // the load fails.
    pages.clear();
    const uint32_t nLimit = store.GetCountLimit();
    const uint32_t nPages = StoredCount(store.GetInt(ManageSection(), u"page", 0), nLimit);
    try {
        if (ReadColorPalettePages(pages, store, nPages, nLimit)) {
            CString strLog;
            strLog.Format(u"LoadColorPaletteTable: the pages name more than %u lines; the lines past them are not read",
                          nLimit);
            CVyrLog::AddGlobalLog(1, 0, u"ColorPalette", strLog.GetString(), 1);
        }
    } catch (const std::bad_alloc&) {
        // Swapping with an empty table gives the memory of the partly read pages back at once;
        // clear() alone would keep the vector's storage.
        CColorPalettePages().swap(pages);
        CVyrLog::AddGlobalLog(2, 0, u"ColorPalette", u"LoadColorPaletteTable: out of memory; nothing read", 1);
    }
}

// Writes over what the store already holds and deletes nothing. Sections and lines left from a
// larger table stay there, but the page count and each page's line count keep the loader from
// reading them.
void SaveColorPaletteTable(const CColorPalettePages& pages, IColorPaletteStore& store)
{
    store.MarkSaved();
    store.WriteInt(ManageSection(), u"page", static_cast<int>(pages.size()));
    for (size_t p = 0; p < pages.size(); ++p) {
        const _CPP_PAGE& page = pages[p];
        const CString strSection = PageSection(p);
        store.WriteString(strSection, u"name", page.szName);
        store.WriteInt(strSection, u"disp", static_cast<int>(page.nDisp));
        store.WriteInt(strSection, u"cx", static_cast<int>(page.cx));
        store.WriteInt(strSection, u"cy", static_cast<int>(page.cy));
        int nLine = 0;
        auto write = [&](const CString& strLine) {
            // An unknown kind has no line of its own but keeps its number.
            if (!strLine.IsEmpty()) store.WriteString(strSection, DataKey(nLine), strLine);
            ++nLine;
        };
        for (const _CPP_GROUP_DATA& group : page.groups) {
            // An entry of the group-end kind is not written as a line, since it would split the
            // group on the next load. It still uses up a number.
            for (const _CPP_DATA& e : group.entries) write(e.nKind == _CPP_DATA::KindGroupEnd ? CString() : FormatColorPaletteLine(e));
            write(u"99");
        }
        // The count covers the end lines too. A group of two entries followed by a group of one
        // uses data000 to data004, so data is 5.
        store.WriteInt(strSection, u"data", nLine);
    }
}

void LoadColorPaletteTable(CColorPalettePages& pages, const char16_t* pszPath)
{
    // A null or empty path stands for the registry, here and in the saving counterpart. A file
    // store reads its text when it is constructed.
    if (pszPath == nullptr || *pszPath == u'\0') {
        LoadColorPaletteTable(pages, CColorPaletteRegistryStore());
    } else {
        LoadColorPaletteTable(pages, CColorPaletteFileStore(pszPath));
    }
}

void SaveColorPaletteTable(const CColorPalettePages& pages, const char16_t* pszPath)
{
    if (pszPath == nullptr || *pszPath == u'\0') {
        CColorPaletteRegistryStore store;
        SaveColorPaletteTable(pages, store);
    } else {
        CColorPaletteFileStore store(pszPath);
        SaveColorPaletteTable(pages, store);
    }
}

// ---- the registry ----

namespace {
// Puts the table's sections one level below ColorPalette, so cp_page00 is kept under
// ColorPalette\cp_page00.
CString RegistrySection(const CString& strSection) { return CString(u"ColorPalette\\") + strSection; }
} // namespace

// The key is settled once, at construction. Without an application object it is built from the
// fixed prefix and the application's name, so the store also works before the application exists.
CColorPaletteRegistryStore::CColorPaletteRegistryStore()
    : m_strKey(GetCptDrawApp() ? GetCptDrawApp()->GetAppRegistryKey()
                               : CString(u"Software\\Korrin\\") + CCptDrawApp::m_pszAppName)
{
}

UINT CColorPaletteRegistryStore::GetInt(const CString& strSection, const char16_t* pszKey, int nDefault) const
{
    return CKwAppProfile(m_strKey).GetProfileInt(RegistrySection(strSection), pszKey, nDefault);
}

CString CColorPaletteRegistryStore::GetString(const CString& strSection, const char16_t* pszKey) const
{
    return CKwAppProfile(m_strKey).GetProfileString(RegistrySection(strSection), pszKey, u"");
}

void CColorPaletteRegistryStore::WriteInt(const CString& strSection, const char16_t* pszKey, int nValue)
{
    CKwAppProfile(m_strKey).WriteProfileInt(RegistrySection(strSection), pszKey, nValue);
}

void CColorPaletteRegistryStore::WriteString(const CString& strSection, const char16_t* pszKey, const CString& strValue)
{
    CKwAppProfile(m_strKey).WriteProfileString(RegistrySection(strSection), pszKey, strValue);
}

// The flag lies directly under ColorPalette, beside the page sections. IsSaved reads it with a
// default of 0, which tells a registry never saved to from one holding an empty table.
void CColorPaletteRegistryStore::MarkSaved() { CKwAppProfile(m_strKey).WriteProfileInt(u"ColorPalette", u"flag", 1); }

int CColorPaletteRegistryStore::IsSaved() const
{
    return static_cast<int>(CKwAppProfile(m_strKey).GetProfileInt(u"ColorPalette", u"flag", 0));
}

// ---- the table file ----

CColorPaletteFileStore::CColorPaletteFileStore(const CString& strPath)
    : m_strPath(strPath), m_pText(std::make_unique<kw::CProfileText>(strPath))
{
}

// Leaves m_strPath empty, which makes the store read-only: WriteString returns at once and
// WriteInt goes through it.
CColorPaletteFileStore::CColorPaletteFileStore(const kw::CProfileText& text)
    : m_pText(std::make_unique<kw::CProfileText>(text))
{
}

CColorPaletteFileStore::~CColorPaletteFileStore() = default;

// Answers from the text held since construction. Values written through this store go to the file
// only, so they do not show up here; a new store is needed to read them.
UINT CColorPaletteFileStore::GetInt(const CString& strSection, const char16_t* pszKey, int nDefault) const
{
    return m_pText->GetInt(strSection, pszKey, nDefault);
}

CString CColorPaletteFileStore::GetString(const CString& strSection, const char16_t* pszKey) const
{
    return m_pText->GetString(strSection, pszKey, u"", kLineChars);
}

void CColorPaletteFileStore::WriteInt(const CString& strSection, const char16_t* pszKey, int nValue)
{
    CString str;
    str.Format(u"%d", nValue);
    WriteString(strSection, pszKey, str);
}

void CColorPaletteFileStore::WriteString(const CString& strSection, const char16_t* pszKey, const CString& strValue)
{
    // Covers the integers as well, since WriteInt formats its value and calls this.
    if (m_strPath.IsEmpty()) return;
    WritePrivateProfileString(strSection, pszKey, strValue, m_strPath);
}

uint32_t CColorPaletteFileStore::GetCountLimit() const
{
    // Every page or line a file names honestly costs it a line: a data
    // line at least its key "data%03d" and "=".
    constexpr size_t kLeastLineBytes = 8;
    // A file of 4000 bytes allows 500 pages or lines, whatever counts it claims. From 800000 bytes
    // on the fixed ceiling of 100000 holds, and a file under 8 bytes loads no page at all.
    return static_cast<uint32_t>(std::min<size_t>(m_pText->GetByteCount() / kLeastLineBytes, 100000));
}

// ---- page operations ----

int SetColorPalettePageView(CColorPalettePages& pages, int nPage, int bToggleTitle, int cx, int cy)
{
    // A page index out of range changes nothing and returns 0.
    if (nPage < 0 || static_cast<size_t>(nPage) >= pages.size()) return 0;
    _CPP_PAGE& page = pages[static_cast<size_t>(nPage)];
    if (bToggleTitle) page.nDisp = page.nDisp ? 0 : 1;
    // 0 for cx or cy means "keep the present size", so a caller can change one side or only the
    // title.
    if (cx) page.cx = cx;
    if (cy) page.cy = cy;
    // The cached pictures belong to the old view, so every entry of the page loses its swatch.
    // This happens on each successful call, even when no value changed.
    for (_CPP_GROUP_DATA& group : page.groups)
        for (_CPP_DATA& e : group.entries) e.FreeSwatch();
    return 1;
}

void SwapColorPalettePages(CColorPalettePages& pages, int a, int b)
{
    if (a < 0 || b < 0 || static_cast<size_t>(a) >= pages.size() || static_cast<size_t>(b) >= pages.size()) return;
    // Whole pages change places with their groups and entries. Since the section name follows the
    // index, each is saved under the other's number next time.
    std::swap(pages[static_cast<size_t>(a)], pages[static_cast<size_t>(b)]);
}

int AddColorPaletteGroup(_CPP_PAGE& page)
{
    // Growing the vector may move the groups, so references to a group of this page must not be
    // kept across the call. The returned index is that of the new, empty group.
    page.groups.emplace_back();
    return static_cast<int>(page.groups.size()) - 1;
}

void RemoveColorPaletteEntry(_CPP_GROUP_DATA& group, int nIndex)
{
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= group.entries.size()) return;
    // Later entries move down by one: after removing entry 2, the former entry 3 is entry 2. A
    // group that becomes empty stays in the page.
    group.entries.erase(group.entries.begin() + nIndex);
}

void RemoveColorPalettePage(CColorPalettePages& pages, int nPage)
{
    if (nPage < 0 || static_cast<size_t>(nPage) >= pages.size()) return;
    // Later pages move down too, and the next save puts the former page 3 into cp_page02 if a page
    // before it was removed.
    pages.erase(pages.begin() + nPage);
}
