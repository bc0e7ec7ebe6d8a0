/*
 * Keeps two tables filled at run time, one of resource bytes and one of menu definitions, each
 * behind its own mutex. A resource lookup tries the table first and then Qt's embedded files,
 * while menus come from their table alone. Lookups hand out copies, so callers may change what
 * they get.
 */
#include "platform/qt/Resources.h"

#include "platform/qt/MenuText.h"

#include <QFile>
#include <QString>

#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace {

struct CAdded {
    std::mutex mutex;
    std::map<std::pair<std::u16string, UINT>, std::vector<BYTE>> table;
};

CAdded& Added()
{
    // Built on first use, so resources can be added from other static initialisers whatever their
    // order.
    static CAdded s_added;
    return s_added;
}

} // namespace

bool KwFindResource(UINT nID, const char16_t* pszType, std::vector<BYTE>& bytes)
{
    // Integer resource names are 16 bits wide.
    nID &= 0xFFFF;
    const std::u16string strType = pszType ? pszType : u"";
    {
        CAdded& added = Added();
        // The lock covers the table only and is released before the embedded file is read.
        std::lock_guard lock(added.mutex);
        auto it = added.table.find({strType, nID});
        if (it != added.table.end()) {
            bytes = it->second;
            return !bytes.empty();
        }
    }
    QFile file(QStringLiteral(":/%1/%2").arg(QString::fromStdU16String(strType)).arg(nID));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = file.readAll();
    if (data.isEmpty())
        return false;
    bytes.assign(data.begin(), data.end());
    return true;
}

void KwAddResource(UINT nID, const char16_t* pszType, std::vector<BYTE> bytes)
{
    CAdded& added = Added();
    std::lock_guard lock(added.mutex);
    // The id is cut to 16 bits as in the lookup; otherwise something added as 0x10005 would never
    // be found as 5.
    auto key = std::make_pair(std::u16string(pszType ? pszType : u""), nID & 0xFFFF);
    if (bytes.empty())
        added.table.erase(key);
    else
        added.table[key] = std::move(bytes);
}

namespace {

std::map<UINT, std::vector<CKwMenuItem>>& Menus()
{
    static std::map<UINT, std::vector<CKwMenuItem>> s_menus;
    return s_menus;
}

std::mutex s_menuMutex;

} // namespace

bool KwFindMenu(UINT nID, std::vector<CKwMenuItem>& items)
{
    std::lock_guard lock(s_menuMutex);
    const auto it = Menus().find(nID);
    if (it == Menus().end())
        return false;
    items = it->second;
    return true;
}

namespace {

// Searches depth first and returns the first non-empty text; an entry with sub-items is searched
// but never matched itself. "&Save\tCtrl+S" comes back as "Save".
CString MenuText(const std::vector<CKwMenuItem>& items, UINT nID)
{
    for (const CKwMenuItem& item : items) {
        if (!item.subItems.empty()) {
            if (CString str = MenuText(item.subItems, nID); !str.IsEmpty()) return str;
            continue;
        }
        if (item.nID != nID || item.strText.IsEmpty()) continue;
        CString str = item.strText;
        if (const int nTab = str.Find(u'\t'); nTab >= 0) str = str.Left(nTab);
        str.Replace(u"&", u"");
        return str;
    }
    return CString();
}

}  // namespace

CString KwMenuCommandText(UINT nMenu, UINT nID)
{
    // Held for the whole search, because it walks the stored menu in place rather than a copy.
    std::lock_guard lock(s_menuMutex);
    const auto it = Menus().find(nMenu);
    return it == Menus().end() ? CString() : MenuText(it->second, nID);
}

void KwAddMenu(UINT nID, std::vector<CKwMenuItem> items)
{
    std::lock_guard lock(s_menuMutex);
    if (items.empty())
        Menus().erase(nID);
    else
        Menus()[nID] = std::move(items);
}
