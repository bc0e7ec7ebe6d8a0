#include "platform/Clipboard.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>

#include "platform/CodePage.h"

namespace {

// Registered formats live as long as the process, as the window system's do.
struct CFormatTable {
    std::mutex lock;
    std::map<std::u16string, UINT> ids;
    std::vector<std::u16string> names;  // index = id - 0xC000
};

CFormatTable& Formats()
{
    static CFormatTable table;
    return table;
}

constexpr UINT kFirstRegistered = 0xC000;
// Ids stay 16-bit, as the draw file and the window system keep them.
constexpr UINT kLastRegistered = 0xFFFF;

constexpr struct { UINT nFormat; const char16_t* pszName; } s_predefined[] = {
    {CF_TEXT, u"TEXT"}, {CF_BITMAP, u"BITMAP"}, {CF_METAFILEPICT, u"METAFILEPICT"}, {CF_SYLK, u"SYLK"},
    {CF_DIF, u"DIF"}, {CF_TIFF, u"TIFF"}, {CF_OEMTEXT, u"OEMTEXT"}, {CF_DIB, u"DIB"}, {CF_PALETTE, u"PALETTE"},
    {CF_PENDATA, u"PENDATA"}, {CF_RIFF, u"RIFF"}, {CF_WAVE, u"WAVE"}, {CF_UNICODETEXT, u"UNICODETEXT"},
    {CF_ENHMETAFILE, u"ENHMETAFILE"}, {CF_HDROP, u"HDROP"}, {CF_LOCALE, u"LOCALE"}, {CF_DIBV5, u"DIBV5"},
    {CF_MAX, u"MAX"}, {CF_OWNERDISPLAY, u"OWNERDISPLAY"}, {CF_DSPTEXT, u"DSPTEXT"},
    {CF_DSPBITMAP, u"DSPBITMAP"}, {CF_DSPMETAFILEPICT, u"DSPMETAFILEPICT"},
    {CF_DSPENHMETAFILE, u"DSPENHMETAFILE"},
};

uint32_t Le32(const BYTE* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

void PutLe32(BYTE* p, uint32_t n)
{
    for (int i = 0; i < 4; ++i) p[i] = BYTE(n >> (8 * i));
}

CKwMemoryClipboard& MemoryClipboard()
{
    static CKwMemoryClipboard clipboard;
    return clipboard;
}

std::atomic<IKwClipboard*> g_installed{nullptr};

} // namespace

void KwSetClipboard(IKwClipboard* pClipboard) { g_installed.store(pClipboard); }

IKwClipboard* KwGetClipboard()
{
    IKwClipboard* p = g_installed.load();
    return p ? p : &MemoryClipboard();
}

UINT KwRegisterClipboardFormat(const CString& strName)
{
    if (strName.str().empty()) return 0;
    CFormatTable& table = Formats();
    std::lock_guard<std::mutex> guard(table.lock);
    auto it = table.ids.find(strName.str());
    if (it != table.ids.end()) return it->second;
    const UINT nId = kFirstRegistered + static_cast<UINT>(table.names.size());
    if (nId > kLastRegistered) return 0;
    table.names.push_back(strName.str());
    table.ids.emplace(strName.str(), nId);
    return nId;
}

CString KwGetClipboardFormatName(UINT nFormat)
{
    CFormatTable& table = Formats();
    std::lock_guard<std::mutex> guard(table.lock);
    if (nFormat < kFirstRegistered || nFormat - kFirstRegistered >= table.names.size()) return CString();
    return CString(table.names[nFormat - kFirstRegistered]);
}

KwClipboardItem KwMakeUnicodeTextItem(const CString& str)
{
    std::u16string units = str.str();
    units.push_back(u'\0');
    return KwClipboardItem{CF_UNICODETEXT, kw::Utf16UnitsToLeBytes(units)};
}

KwClipboardItem KwMakeAnsiTextItem(const CString& str)
{
    std::string bytes = kw::Utf16ToCp932(str.str());
    bytes.push_back('\0');
    return KwClipboardItem{CF_TEXT, std::move(bytes)};
}

CString KwReadUnicodeText(const std::string& bytes)
{
    std::u16string units = kw::Utf16LeBytesToUnits(bytes);
    const size_t nZero = units.find(u'\0');
    if (nZero != std::u16string::npos) units.resize(nZero);
    return CString(std::move(units));
}

CString KwReadAnsiText(const std::string& bytes)
{
    const size_t nZero = bytes.find('\0');
    return CString(kw::Cp932ToUtf16(std::string_view(bytes).substr(0, nZero)));
}

CString KwPredefinedClipboardFormatName(UINT nFormat)
{
    for (const auto& f : s_predefined)
        if (f.nFormat == nFormat) return CString(f.pszName);
    return CString();
}

UINT KwPredefinedClipboardFormat(const CString& strName)
{
    for (const auto& f : s_predefined)
        if (strName == f.pszName) return f.nFormat;
    return 0;
}

// The pixel offset follows the DIB's own layout, so V4 and V5 headers, a
// short colour table (biClrUsed) and BI_BITFIELDS masks all land on the
// pixels; for a plain 40-byte BI_RGB DIB it is 62, 118, 1078 or 54.
DWORD KwBmpPixelOffset(const BYTE* pDib, size_t cbDib)
{
    if (!pDib || cbDib < 16) return 54;
    const uint32_t nHeader = Le32(pDib);
    const uint32_t nBitCount = uint32_t(pDib[14]) | uint32_t(pDib[15]) << 8;
    if (nHeader < 40 || cbDib < 40) {
        switch (nBitCount) {
        case 1: return 62;
        case 4: return 118;
        case 8: return 1078;
        default: return 54;
        }
    }
    const uint32_t nCompression = Le32(pDib + 16);
    const uint32_t nClrUsed = Le32(pDib + 32);
    uint64_t nEntries = nClrUsed;
    if (nEntries == 0 && nBitCount <= 8) nEntries = uint64_t(1) << nBitCount;
    uint64_t nOffset = 14 + uint64_t(nHeader) + nEntries * 4;
    if (nCompression == 3 && nHeader == 40) nOffset += 12;  // BI_BITFIELDS masks
    return static_cast<DWORD>(std::min<uint64_t>(nOffset, 0xFFFFFFFFu));
}

void KwMakeBmpFileHeader(BYTE (&header)[14], const BYTE* pDib, size_t cbDib)
{
    header[0] = 'B';
    header[1] = 'M';
    PutLe32(header + 2, static_cast<uint32_t>(std::min<uint64_t>(uint64_t(cbDib) + 14, 0xFFFFFFFFu)));
    PutLe32(header + 6, 0);
    PutLe32(header + 10, KwBmpPixelOffset(pDib, cbDib));
}

// ------------------------------------------------------------ transactions

bool IKwClipboard::SetItems(const std::vector<KwClipboardItem>& items)
{
    if (!Open()) return false;
    bool bDone = Empty();
    for (const KwClipboardItem& item : items)
        if (bDone) bDone = SetData(item);
    return Close() && bDone;
}

bool IKwClipboard::GetItems(std::vector<KwClipboardItem>& items)
{
    if (!Open()) return false;
    items.clear();
    for (UINT n = EnumFormats(0); n != 0; n = EnumFormats(n)) {
        KwClipboardItem item;
        if (GetData(n, item)) items.push_back(std::move(item));
    }
    return Close();
}

bool CKwListClipboard::HeldByCaller() const { return m_owner == std::this_thread::get_id(); }

bool CKwListClipboard::Open()
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (HeldByCaller()) return true;
    if (m_owner != std::thread::id()) return false;
    std::vector<KwClipboardItem> items;
    if (!Load(items)) return false;
    m_items = std::move(items);
    m_bChanged = false;
    m_owner = std::this_thread::get_id();
    return true;
}

bool CKwListClipboard::Empty()
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!HeldByCaller()) return false;
    m_items.clear();
    m_bChanged = true;
    return true;
}

bool CKwListClipboard::Close()
{
    std::vector<KwClipboardItem> items;
    bool bChanged = false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!HeldByCaller()) return false;
        bChanged = m_bChanged;
        if (bChanged) items = m_items;
        m_bChanged = false;
    }
    // Offering the content can call back into this clipboard on the same
    // thread (a toolkit's change notice), so it runs without the lock,
    // while the transaction is still held.
    const bool bDone = !bChanged || Commit(items);
    std::lock_guard<std::mutex> guard(m_lock);
    if (HeldByCaller()) {
        m_items.clear();
        m_owner = std::thread::id();
    }
    return bDone;
}

UINT CKwListClipboard::EnumFormats(UINT nFormat)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!HeldByCaller() || m_items.empty()) return 0;
    if (nFormat == 0) return m_items.front().nFormat;
    for (size_t i = 0; i + 1 < m_items.size(); ++i)
        if (m_items[i].nFormat == nFormat) return m_items[i + 1].nFormat;
    return 0;
}

bool CKwListClipboard::GetData(UINT nFormat, KwClipboardItem& item)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!HeldByCaller()) return false;
    for (const KwClipboardItem& offered : m_items) {
        if (offered.nFormat == nFormat) {
            item = offered;
            return true;
        }
    }
    return false;
}

bool CKwListClipboard::SetData(const KwClipboardItem& item)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!HeldByCaller() || item.nFormat == 0) return false;
    m_bChanged = true;
    for (KwClipboardItem& offered : m_items) {
        if (offered.nFormat == item.nFormat) {
            offered = item;
            return true;
        }
    }
    m_items.push_back(item);
    return true;
}

bool CKwMemoryClipboard::Load(std::vector<KwClipboardItem>& items)
{
    std::lock_guard<std::mutex> guard(m_storeLock);
    if (m_bLocked) return false;
    items = m_stored;
    return true;
}

bool CKwMemoryClipboard::Commit(const std::vector<KwClipboardItem>& items)
{
    std::lock_guard<std::mutex> guard(m_storeLock);
    m_stored = items;
    return true;
}

void CKwMemoryClipboard::SetLocked(bool bLocked)
{
    std::lock_guard<std::mutex> guard(m_storeLock);
    m_bLocked = bLocked;
}
