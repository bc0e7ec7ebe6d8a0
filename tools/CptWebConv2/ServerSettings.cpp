/*
 * Turns the ini file into a settings record and answers the two admission questions asked of it:
 * which packet paths and which peers are served. The loader brings each root into local form
 * without a trailing slash, and the path check relies on that form for its prefix comparison.
 * Nothing is cached here, so both checks depend only on their arguments.
 */
#include "tools/CptWebConv2/ServerSettings.h"

#include <arpa/inet.h>

#include <algorithm>

#include "platform/ProfileIni.h"
#include "platform/WinPath.h"

namespace {

// Read as unsigned, as the server always read these: a negative value is
// huge and so out of range.
int UnsignedInRange(const kw::CProfileText& ini, const char16_t* pszSection, const char16_t* pszKey, int nDefault,
                    UINT nMax)
{
    // A value out of range gives 0, not the default: RetryCount 101 reads as 0 rather than 3, and
    // -1 becomes 4294967295 and so 0 as well.
    const UINT n = ini.GetInt(pszSection, pszKey, nDefault);
    return n <= nMax ? int(n) : 0;
}

std::vector<CString> SplitList(const CString& strList)
{
    std::vector<CString> out;
    std::u16string item;
    // The added comma ends the last item like any other. Empty items are dropped, so "a, b;;c"
    // gives a, b and c.
    for (char16_t c : strList.str() + u",") {
        if (c == u',' || c == u' ' || c == u'\t' || c == u';') {
            if (!item.empty()) out.emplace_back(item);
            item.clear();
        } else {
            item += c;
        }
    }
    return out;
}

// Looks at whole components between slashes of either kind, the last one included: "a\..\b" is
// caught at index 4, while "a..b" and "..." are not.
bool HasDotDotComponent(const std::u16string& s)
{
    size_t nStart = 0;
    for (size_t i = 0; i <= s.size(); ++i) {
        if (i == s.size() || s[i] == u'\\' || s[i] == u'/') {
            if (s.compare(nStart, i - nStart, u"..") == 0) return true;
            nStart = i + 1;
        }
    }
    return false;
}

std::string WithoutTrailingSlash(std::string s)
{
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

} // namespace

CCptWebConv2Settings LoadCptWebConv2Settings(const CString& strIniPath)
{
    const kw::CProfileText ini(strIniPath);
    CCptWebConv2Settings s;
    s.nTimeout = UnsignedInRange(ini, u"Initial", u"Timeout", 0, 9999);
    s.nRetryCount = UnsignedInRange(ini, u"ImageSave", u"RetryCount", 3, 100);
    s.nRetryWait = UnsignedInRange(ini, u"ImageSave", u"RetryWait", 300, 9999);
    s.nBandLimit = std::max(0, int(ini.GetInt(u"Copy", u"BandLimit", 0)));

    const UINT nPort = ini.GetInt(u"ZIV", u"Port", 0);
    s.nPort = nPort <= 65535 ? int(nPort) : 0;
    s.strAddress = ini.GetString(u"ZIV", u"Address", u"127.0.0.1", 260);
    s.allow = SplitList(ini.GetString(u"ZIV", u"Allow", u"", 4096));
    const int nMax = int(ini.GetInt(u"ZIV", u"MaxPacket", int(s.cbMaxPacket)));
    // Below a header nothing could pass; such a value is a slip, not a wish.
    if (nMax >= 12) s.cbMaxPacket = size_t(nMax);

    const CString strNotice = ini.GetString(u"Notice", u"Address", u"0", 260);
    in_addr addr{};
    // The default "0" is no dotted address, so inet_pton rejects it and the notice address stays
    // 0.
    if (inet_pton(AF_INET, strNotice.ToUtf8().c_str(), &addr) == 1) s.nNoticeAddress = ntohl(addr.s_addr);
    const UINT nNoticePort = ini.GetInt(u"Notice", u"Port", 0);
    s.nNoticePort = nNoticePort <= 65535 ? int(nNoticePort) : 0;
    s.strRenderQueueFolder = ini.GetString(u"Render", u"QueueFolder", u"", 260);

    for (int i = 1;; ++i) {
        CString strKey;
        strKey.Format(u"Root%d", i);
        const CString strRoot = ini.GetString(u"Paths", strKey, u"", 1024);
        // The first missing number ends the list: with Root1 and Root3 alone, Root3 is not read.
        if (strRoot.IsEmpty()) break;
        const std::string strLocal = kw::LocalPath(strRoot);
        if (!strLocal.empty()) s.roots.push_back(WithoutTrailingSlash(strLocal));
    }
    if (s.roots.empty()) s.roots.push_back(WithoutTrailingSlash(kw::KwRootFolder()));
    return s;
}

bool IsPacketPathAllowed(const CString& strPath, const std::vector<std::string>& roots)
{
    if (strPath.IsEmpty() || HasDotDotComponent(strPath.str())) return false;
    const std::string strLocal = kw::LocalPath(strPath);
    if (strLocal.empty()) return false;
    for (const std::string& root : roots) {
        if (root.empty()) continue;
        // "/" needs its own case, as the test below would look for a second slash right after it.
        if (root == "/") return strLocal[0] == '/';
        // The character after the prefix must end a component: root "/srv/a" takes "/srv/a" and
        // "/srv/a/x" but not "/srv/ab".
        if (strLocal.compare(0, root.size(), root) == 0 &&
            (strLocal.size() == root.size() || strLocal[root.size()] == '/'))
            return true;
    }
    return false;
}

bool IsPeerAllowed(const CString& strPeer, const CCptWebConv2Settings& settings)
{
    const std::string strText = strPeer.ToUtf8();
    in_addr v4{};
    if (inet_pton(AF_INET, strText.c_str(), &v4) == 1 && (ntohl(v4.s_addr) >> 24) == 127) return true;
    in6_addr v6{};
    if (inet_pton(AF_INET6, strText.c_str(), &v6) == 1) {
        if (IN6_IS_ADDR_LOOPBACK(&v6)) return true;
        if (IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127) return true;
    }
    // Entries are compared as text, not as addresses, so an entry must be spelled the way the peer
    // text is.
    for (const CString& strAllowed : settings.allow)
        if (strAllowed.CompareNoCase(strPeer) == 0) return true;
    return false;
}
