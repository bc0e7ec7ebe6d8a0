#include "engine/primitives/CharDevice.h"

#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "raster/KWFont.h"
#include "system/base/VyrLog.h"

CKWGdiCharDevice::~CKWGdiCharDevice()
{
    m_dc.SelectObject(nullptr);
    for (const CFontSlot& slot : m_fonts)
        if (slot.hFont && !slot.bKept) DeleteObject(slot.hFont);
}

namespace {

// Face lookups by name: the font set is fixed for the life of the process
// (the text layer caches its faces the same way), and a caption asks for
// the same few names for every character it draws.
struct CFaceAnswer {
    int nResult;
    LOGFONTW lf;
};
std::mutex s_faceMutex;
std::map<std::pair<HWND, std::u16string>, CFaceAnswer> s_faces;
constexpr size_t kMaxFaces = 1024;

// Font objects by their whole LOGFONTW. Making one matches the face in
// the font set, which costs more than drawing a cached glyph, and every
// rasterisation makes four. Kept fonts live as long as the process and are
// only read, so devices on any thread may select them; past the limit new
// fonts are made and deleted per use as before.
struct CFontCache : std::map<std::string, HFONT> {
    CFontCache() = default;
    CFontCache(const CFontCache&) = delete;
    CFontCache& operator=(const CFontCache&) = delete;
    ~CFontCache()
    {
        for (auto& [key, hFont] : *this) DeleteObject(hFont);
    }
};
std::mutex s_fontMutex;
CFontCache s_fontCache;
constexpr size_t kMaxFonts = 4096;

std::string FontKey(const LOGFONTW& lf) { return std::string(reinterpret_cast<const char*>(&lf), sizeof(lf)); }

} // namespace

int CKWGdiCharDevice::LookupFace(HWND hWnd, const char16_t* pszFace, LOGFONTW* plf)
{
    return FindFace(hWnd, pszFace, plf);
}

int CKWGdiCharDevice::FindFace(HWND hWnd, const char16_t* pszFace, LOGFONTW* plf)
{
    std::pair<HWND, std::u16string> key(hWnd, pszFace ? pszFace : u"");
    {
        std::lock_guard lock(s_faceMutex);
        const auto it = s_faces.find(key);
        if (it != s_faces.end()) {
            if (it->second.nResult == 0) *plf = it->second.lf;
            return it->second.nResult;
        }
    }
    LOGFONTW lf = *plf;
    const int nResult = CKWFont().GetFontLogfont(hWnd, pszFace, &lf);
    if (nResult == 0) *plf = lf;
    // A failure to get work memory may pass; it is not remembered.
    if (nResult == 0 || nResult == 254) {
        std::lock_guard lock(s_faceMutex);
        if (s_faces.size() >= kMaxFaces) s_faces.clear();
        s_faces.emplace(std::move(key), CFaceAnswer{nResult, lf});
    }
    return nResult;
}

int CKWGdiCharDevice::CreateFont(const LOGFONTW& lf)
{
    // The face name past its terminator does not change the font.
    LOGFONTW lfKey = lf;
    bool bEnd = false;
    for (WCHAR& ch : lfKey.lfFaceName) {
        if (bEnd) ch = 0;
        else if (ch == 0) bEnd = true;
    }
    const std::string key = FontKey(lfKey);
    HFONT hFont = nullptr;
    bool bKept = false;
    {
        std::lock_guard lock(s_fontMutex);
        const auto it = s_fontCache.find(key);
        if (it != s_fontCache.end()) {
            hFont = it->second;
            bKept = true;
        }
    }
    if (!hFont) {
        // A font the engine refuses stays null; the DC then measures
        // nothing with it and glyph calls fail.
        hFont = CreateFontIndirectW(&lf);
        if (hFont) {
            std::lock_guard lock(s_fontMutex);
            if (s_fontCache.size() < kMaxFonts) {
                const auto [it, bNew] = s_fontCache.emplace(key, hFont);
                if (!bNew) {
                    DeleteObject(hFont);
                    hFont = it->second;
                }
                bKept = true;
            }
        }
    }
    m_fonts.push_back(CFontSlot{hFont, bKept});
    return int(m_fonts.size()) - 1;
}

void CKWGdiCharDevice::DeleteFont(int nFont)
{
    if (nFont < 0 || nFont >= int(m_fonts.size()) || !m_fonts[nFont].hFont) return;
    if (nFont == m_nSelected) {
        m_dc.SelectObject(nullptr);
        m_nSelected = -1;
    }
    if (!m_fonts[nFont].bKept) DeleteObject(m_fonts[nFont].hFont);
    m_fonts[nFont].hFont = nullptr;
}

int CKWGdiCharDevice::SelectFont(int nFont)
{
    const int nPrev = m_nSelected;
    if (nFont >= 0 && nFont < int(m_fonts.size())) {
        m_dc.SelectObject(m_fonts[nFont].hFont);
        m_nSelected = nFont;
    } else {
        m_dc.SelectObject(nullptr);
        m_nSelected = -1;
    }
    return nPrev;
}

WORD CKWGdiCharDevice::GetGlyphIndex(const CString& str)
{
    SCRIPT_CACHE cache = nullptr;
    const WORD nIndex = GetGlyphIndicesFromWChar(str, &m_dc, cache);
    ScriptFreeCache(&cache);
    return nIndex;
}

WORD GetGlyphIndicesFromWChar(const CString& str, HDC hdc, SCRIPT_CACHE& cache)
{
    (void)cache;
    // The shaper itemises and shapes in one pass and fails only at the
    // shaping; that failure is reported with the generic failure code.
    constexpr uint32_t E_FAIL_CODE = 0x80004005u;
    const WORD nIndex = hdc ? hdc->GetFirstGlyphIndex(str.GetString(), str.GetLength()) : WORD(0xFFFF);
    if (nIndex == 0xFFFF) {
        CString strMsg;
        strMsg.Format(u"ScriptShape failed: 0x%08X", E_FAIL_CODE);
        CVyrLog::AddGlobalLog(0, 0, u"GetGlyphIndicesFromWChar", strMsg, 1);
    }
    return nIndex;
}
