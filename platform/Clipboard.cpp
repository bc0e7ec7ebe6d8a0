#include "platform/Clipboard.h"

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

std::mutex g_memoryLock;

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

bool CKwMemoryClipboard::SetItems(const std::vector<KwClipboardItem>& items)
{
    std::lock_guard<std::mutex> guard(g_memoryLock);
    if (m_bLocked) return false;
    m_items = items;
    return true;
}

bool CKwMemoryClipboard::GetItems(std::vector<KwClipboardItem>& items)
{
    std::lock_guard<std::mutex> guard(g_memoryLock);
    if (m_bLocked) return false;
    items = m_items;
    return true;
}

void CKwMemoryClipboard::SetLocked(bool bLocked)
{
    std::lock_guard<std::mutex> guard(g_memoryLock);
    m_bLocked = bLocked;
}
