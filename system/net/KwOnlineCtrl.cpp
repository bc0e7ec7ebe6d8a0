#include "system/net/KwOnlineCtrl.h"

namespace {

COnlineParams Longs(std::initializer_list<int32_t> values) { return COnlineParams(values); }
COnlineParams LongsAndString(std::initializer_list<int32_t> values, const char16_t* psz)
{
    return COnlineParams(values, psz, true);
}

} // namespace

CKwOnlineCtrl::CKwOnlineCtrl() : m_pClient(new COnlineClient) {}

CKwOnlineCtrl::~CKwOnlineCtrl() { delete m_pClient; }

int CKwOnlineCtrl::Connect(const char16_t* pszHost, int nPort) { return m_pClient->Connect(pszHost, nPort); }
int CKwOnlineCtrl::IsConnected() { return m_pClient->IsConnected(); }
void CKwOnlineCtrl::Disconnect() { m_pClient->Disconnect(); }

int64_t CKwOnlineCtrl::CommonChannelConnect(int nChannel, int nMode) { return m_pClient->ChannelConnect(nChannel, nMode); }

int64_t CKwOnlineCtrl::CommonChannelDisconnect() { return m_pClient->SendText(1002, "1002 1", true); }

int64_t CKwOnlineCtrl::CommonChannelIsConnected(int& nConnected)
{
    return m_pClient->FirstLong(m_pClient->SendRequest(1004, 1, Longs({})), nConnected);
}


int64_t CKwOnlineCtrl::CommonChannelGetParam(int n1, int n2, CString& strValue)
{
    return m_pClient->FirstString(m_pClient->SendRequest(1005, 1, Longs({n1, n2})), strValue);
}

int64_t CKwOnlineCtrl::CommonChannelSetParam(int n1, int n2, const char16_t* pszValue)
{
    return m_pClient->SendRequest(1006, 1, LongsAndString({n1, n2}, pszValue));
}

int64_t CKwOnlineCtrl::CommonEnvSelectOutput(int n1, int n2, int n3)
{
    return m_pClient->SendRequest(1101, 1, Longs({n1, n2, n3}));
}

int64_t CKwOnlineCtrl::CommonEnvReleaseOutput(int n) { return m_pClient->SendRequest(1102, 0, Longs({n})); }

int64_t CKwOnlineCtrl::CommonEnvGetOutputInfo(int& nCount, CUIntArray& a, CUIntArray& b, CUIntArray& c)
{
    int nResult = m_pClient->SendRequest(1103, 1, Longs({}));
    if (nResult != 0) return nResult;
    nCount = 0;
    a.clear();
    b.clear();
    c.clear();
    auto longs = m_pClient->GetLongValues();
    if (longs.empty()) return -3;
    nCount = longs[0];
    if (nCount == 0) return 0;
    for (int i = 0; i < nCount && size_t(3) * i + 3 < longs.size(); ++i) {
        a.push_back(static_cast<UINT>(longs[3 * i + 1]));
        b.push_back(static_cast<UINT>(longs[3 * i + 2]));
        c.push_back(static_cast<UINT>(longs[3 * i + 3]));
    }
    return longs.size() == size_t(3) * static_cast<size_t>(nCount < 0 ? 0 : nCount) + 1 && nCount > 0 ? 0 : -3;
}

int64_t CKwOnlineCtrl::CommonEnvExeShutdown(int n) { return m_pClient->SendRequest(1104, 0, Longs({n})); }
int64_t CKwOnlineCtrl::CommonEnvExeReboot(int n1, int n2) { return m_pClient->SendRequest(1105, 1, Longs({n1, n2})); }
int64_t CKwOnlineCtrl::CommonEnvOsShutdown(int n) { return m_pClient->SendRequest(1106, 1, Longs({n})); }
int64_t CKwOnlineCtrl::CommonEnvOsReboot(int n) { return m_pClient->SendRequest(1107, 1, Longs({n})); }

int64_t CKwOnlineCtrl::CommonEnvGetParam(int n, CString& strValue)
{
    return m_pClient->FirstString(m_pClient->SendRequest(1108, 1, Longs({n})), strValue);
}

int64_t CKwOnlineCtrl::CommonEnvSetParam(int n, const char16_t* pszValue)
{
    return m_pClient->SendRequest(1109, 1, LongsAndString({n}, pszValue));
}

// The announced count is checked against the values that came: a short
// reply keeps the whole entries it has and answers -3, as the output
// information does.
int64_t CKwOnlineCtrl::CommonEnvGetOutputList(CStringArray& names, CUIntArray& a, CUIntArray& b, CUIntArray& c)
{
    int nResult = m_pClient->SendRequest(1110, 1, Longs({}));
    if (nResult != 0) return nResult;
    names.clear();
    a.clear();
    b.clear();
    c.clear();
    auto longs = m_pClient->GetLongValues();
    auto strings = m_pClient->GetStringValues();
    if (longs.empty()) return -3;
    const int nCount = longs[0];
    for (int i = 0; i < nCount && size_t(i) < strings.size() && size_t(3) * i + 3 < longs.size(); ++i) {
        names.push_back(strings[i]);
        a.push_back(static_cast<UINT>(longs[3 * i + 1]));
        b.push_back(static_cast<UINT>(longs[3 * i + 2]));
        c.push_back(static_cast<UINT>(longs[3 * i + 3]));
    }
    return nCount >= 0 && names.size() == static_cast<size_t>(nCount) ? 0 : -3;
}

int64_t CKwOnlineCtrl::CommonEnvSetOutputTarget(int n) { return m_pClient->SendRequest(1111, 1, Longs({n})); }
