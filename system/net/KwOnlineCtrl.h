#pragma once
// The exported face of the online client for programs that manage a
// remote output server: channel and environment commands 1001 to 1111.

#include <cstdint>
#include <vector>

#include "platform/CString.h"
#include "system/net/OnlineClient.h"

using CUIntArray = std::vector<UINT>;

class CKwOnlineCtrl {
public:
    CKwOnlineCtrl();
    ~CKwOnlineCtrl();
    CKwOnlineCtrl(const CKwOnlineCtrl&) = delete;
    CKwOnlineCtrl& operator=(const CKwOnlineCtrl&) = delete;

    int Connect(const char16_t* pszHost, int nPort = ONLINE_CLIENT_PORT);
    int IsConnected();
    void Disconnect();

    int64_t CommonChannelConnect(int nChannel, int nMode);
    int64_t CommonChannelDisconnect();
    int64_t CommonChannelIsConnected(int& nConnected);
    int64_t CommonChannelGetParam(int n1, int n2, CString& strValue);
    int64_t CommonChannelSetParam(int n1, int n2, const char16_t* pszValue);
    int64_t CommonEnvSelectOutput(int n1, int n2, int n3);
    int64_t CommonEnvReleaseOutput(int n);
    int64_t CommonEnvGetOutputInfo(int& nCount, CUIntArray& a, CUIntArray& b, CUIntArray& c);
    int64_t CommonEnvExeShutdown(int n);
    int64_t CommonEnvExeReboot(int n1, int n2);
    int64_t CommonEnvOsShutdown(int n);
    int64_t CommonEnvOsReboot(int n);
    int64_t CommonEnvGetParam(int n, CString& strValue);
    int64_t CommonEnvSetParam(int n, const char16_t* pszValue);
    int64_t CommonEnvGetOutputList(CStringArray& names, CUIntArray& a, CUIntArray& b, CUIntArray& c);
    int64_t CommonEnvSetOutputTarget(int n);

private:
    COnlineClient* m_pClient;
};
