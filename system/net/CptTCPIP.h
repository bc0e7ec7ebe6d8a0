#pragma once
// Update notifications between the machines of the system: one TCPIP_MAIL
// record per 512-byte block, sent to every owner of a lock file in a lock
// folder and received as a posted message that the program hands to
// TcpipDataRecv.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/CString.h"
#include "platform/MessageTarget.h"
#include "platform/WinTypes.h"

class CCptSystemEnv;
class CKwkSock2;

// Little-endian, as the x86-64 machines hold it; travels unchanged as the
// block payload.
struct TCPIP_MAIL {
    DWORD nSenderIP;      // first octet in the most significant byte
    int32_t nSenderPort;
    int32_t nReserved1[2];
    int32_t nYear;
    int32_t nMonth;
    int32_t nDay;
    int32_t nHour;
    int32_t nMinute;
    int32_t nSecond;
    int32_t nReserved2[6];
    int32_t nKind;
    int32_t nParam[6];
    int32_t nReserved3[41];
    char szText[252];     // ANSI, NUL-terminated
};
static_assert(sizeof(TCPIP_MAIL) == 508);
static_assert(offsetof(TCPIP_MAIL, nYear) == 16);
static_assert(offsetof(TCPIP_MAIL, nKind) == 64);
static_assert(offsetof(TCPIP_MAIL, nParam) == 68);
static_assert(offsetof(TCPIP_MAIL, szText) == 256);

class CCptTCPIP {
public:
    CCptTCPIP();
    virtual ~CCptTCPIP();
    CCptTCPIP(const CCptTCPIP&) = delete;
    CCptTCPIP& operator=(const CCptTCPIP&) = delete;

    // Also reads the machines of the system from "CptSystem.Env" in
    // pszEnvFolder (null: the program's own folder) and logs how many
    // addresses the listener will hear.
    int TcpipInit(int nPort, UINT uMessage, HWND hWnd, const char16_t* pszEnvFolder = nullptr);
    int TcpipDataRecv(WPARAM wParam, LPARAM lParam);
    int TcpipDataRecvNoLog(WPARAM wParam, LPARAM lParam);

    int TcpipQvsCommSend(CString strLockFolder, DWORD dwOwnIP, int nOwnPort, int nKind, int nParam1, int nParam2,
                         int nParam3, int nParam4, int nParam5, int nParam6, const char16_t* pszText);
    int TcpipQvsDataSend(CString strLockFolder, DWORD dwOwnIP, int nOwnPort);
    int TcpipQvsSystemSend(CString strLockFolder, DWORD dwOwnIP, int nOwnPort);
    int TcpipCptCommSend(CString strRoot, CString strName1, CString strName2, DWORD dwOwnIP, int nOwnPort, int nKind,
                         int nParam1, int nParam2);
    int TcpipCptDataSend(CString strRoot, CString strName1, CString strName2, DWORD dwOwnIP, int nOwnPort);
    int TcpipCptSystemSend(CString strRoot, CString strName1, CString strName2, DWORD dwOwnIP, int nOwnPort);
    int TcpipCptCustumSend(DWORD dwTargetIP, int nTargetPort, DWORD dwOwnIP, int nOwnPort);
    int TcpipDataSend(const char16_t* pszAddress, int nPort, int nLength, const void* pData);
    int TcpipBroadcastSend(int nParam1, int nParam2, const void* pData);

    static int GetLockList(CString strFolder, CString strPattern, CStringArray& list);
    static int CptMakeFileList(CString strRoot, CString strSubPath, CString strPattern, CStringArray& list, int nMode);
    static int32_t StrHexToLong(const char16_t* pszText, int nCount);

    // The log name of a kind code, or its decimal number.
    static CString GetKindName(int nKind);

    // The machines of the system (both addresses of every
    // "SETHARDINFORMATION" line): the listener takes blocks only from these
    // and from this machine's loopback range, because the kinds include
    // remote take and clear commands. TcpipInit sets it; calling it again
    // later replaces the list, also while blocks arrive.
    void SetMachineList(const CCptSystemEnv& env);

    CKwkSock2* m_pSock;
    int m_nSendDisabled;
    TCPIP_MAIL m_RecvMail;
    TCPIP_MAIL m_SendMail;

private:
    void StampSender(DWORD dwOwnIP, int nOwnPort);
    int SendToLockFolder(const CString& strFolder, DWORD dwOwnIP, int nOwnPort, bool bPathInCallback);
    int Receive(LPARAM lParam, bool bLog);
    bool IsMachineOfTheSystem(DWORD dwPeer);

    std::mutex m_mutexMachines;
    std::vector<DWORD> m_machines;  // guarded by m_mutexMachines
};
