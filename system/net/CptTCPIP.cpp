#include "system/net/CptTCPIP.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/Process.h"
#include "system/base/CptSystemEnv.h"
#include "system/base/QvsFileLock.h"
#include "system/base/VyrLog.h"
#include "system/net/KwkSock2.h"

namespace {

constexpr const char16_t* kSource = u"CptTCPIP";
constexpr int kTypeInternal = 0;
constexpr int kTypeSocket = 2;

constexpr struct { int nKind; const char16_t* pszName; } s_kindNames[] = {
    {0, u"Mail_Null"}, {1010, u"Mail_Cont_Test"}, {1020, u"Mail_Cont_Time"}, {1030, u"Mail_Cont_Condi"},
    {1040, u"Mail_Cont_Live"}, {2000, u"Mail_Aram_Cpu"}, {2010, u"Mail_Aram_Data"}, {3000, u"Mail_Data_Create"},
    {3010, u"Mail_Data_Delete"}, {3020, u"Mail_Data_Update"}, {3030, u"Mail_Data_Copy"}, {3040, u"Mail_Data_Move"},
    {3050, u"Mail_Data_Erase"}, {3060, u"Mail_Data_Dupli"}, {4000, u"Mail_Remo_Qtake"}, {4010, u"Mail_Remo_Q1"},
    {4020, u"Mail_Remo_Q2"}, {4030, u"Mail_Remo_Q3"}, {4040, u"Mail_Remo_Q4"}, {4050, u"Mail_Remo_Q5"},
    {4100, u"Mail_Remo_Top"}, {4110, u"Mail_Remo_Back"}, {4120, u"Mail_Remo_Skip"}, {4130, u"Mail_Remo_Take"},
    {4200, u"Mail_Remo_Change"}, {4210, u"Mail_Remo_Stanby"}, {4220, u"Mail_Remo_Cancel"}, {4230, u"Mail_Remo_Mode"},
    {5000, u"Mail_Info_Start"}, {5010, u"Mail_Info_End"}, {5100, u"Mail_UXL_Open"}, {5101, u"Mail_UXL_Close"},
    {5102, u"Mail_UXL_Move"}, {5103, u"Mail_UXL_Change"}, {5104, u"Mail_UXL_Nextskip"}, {5105, u"Mail_UXL_Move2"},
    {5106, u"Mail_UXL_Move3"}, {5107, u"Mail_UXL_Info"}, {5108, u"Mail_UXL_NextMove"}, {6000, u"Mail_Qvs_Create"},
    {6010, u"Mail_Qvs_Delete"}, {6020, u"Mail_Qvs_Update"}, {6030, u"Mail_Qvs_Copy"}, {6040, u"Mail_Qvs_Move"},
    {6050, u"Mail_Qvs_Erase"}, {6060, u"Mail_Qvs_Dupli"}, {6070, u"Mail_Qvs_Resend"}, {6080, u"Mail_Qvs_PageUpdate"},
    {6100, u"MAIL_QVS_TAKE"}, {6101, u"MAIL_QVS_ADDR"}, {6102, u"MAIL_QVS_SKIP"}, {6103, u"MAIL_QVS_BACK"},
    {6104, u"MAIL_QVS_CLEAR"}, {6105, u"MAIL_QVS_TOP"}, {6106, u"MAIL_QVS_START"}, {6107, u"MAIL_QVS_CLEARBACK"},
    {6200, u"MAIL_Qvs_Redraw"}, {6201, u"MAIL_Sche_Redraw"}, {7000, u"Mail_Sche_Create"}, {7010, u"Mail_Sche_Delete"},
    {7020, u"Mail_Sche_Update"}, {7030, u"Mail_Sche_Copy"}, {7040, u"Mail_Sche_Move"}, {7050, u"Mail_Sche_Erase"},
    {7060, u"Mail_Sche_Dupli"}, {7070, u"Mail_Sche_Update2"}, {7080, u"Mail_Sche_RUpdate"},
    {7090, u"Mail_Sche_RUpdate2"}, {7100, u"Mail_Sche_LstUpdate"}, {7110, u"Mail_Sche_MstUpdate"},
    {7120, u"Mail_Sche_Bin_Update"}, {7130, u"Mail_EventEx2_Update"},
};
static_assert(std::size(s_kindNames) == 72);

CString IpText(DWORD dwIP)
{
    CString str;
    str.Format(u"%u.%u.%u.%u", dwIP >> 24, (dwIP >> 16) & 0xFF, (dwIP >> 8) & 0xFF, dwIP & 0xFF);
    return str;
}

// Received text goes into a log line: control characters could forge
// lines, so they are shown as spaces.
CString Printable(const char* pszText, size_t cbField)
{
    CString str(kw::Cp932FieldToUtf16(pszText, cbField));
    for (int i = 0; i < str.GetLength(); ++i)
        if (str[i] < u' ' || str[i] == u'\x7F') str.SetAt(i, u' ');
    return str;
}

void SendCallback(int nResult, const char16_t* pszAddress, WORD wPort, const char16_t* pszPath)
{
    if (nResult == KWKSOCK2_SEND_OK) return;
    const char16_t* pszText = u"不明なエラー";
    switch (nResult) {
    case 1: pszText = u"ソケット生成失敗"; break;
    case 2: pszText = u"無効なソケット"; break;
    case 3: pszText = u"ソケット使用中"; break;
    case 4: pszText = u"接続失敗"; break;
    case 5: pszText = u"送信失敗"; break;
    default: break;
    }
    CString strMsg;
    strMsg.Format(u"更新通知送信結果[%s][%d][%s] = %d:%s", pszAddress, static_cast<int>(wPort), pszPath, nResult, pszText);
    CVyrLog::AddGlobalLog(1, kTypeSocket, kSource, strMsg, 1);
    // An unreachable machine whose lock is free has gone: its file goes,
    // while the file of a running owner stays.
    if (nResult == KWKSOCK2_SEND_CONNECT && pszPath && *pszPath && CQvsFileLock::DeleteStaleLockFile(pszPath)) {
        strMsg.Format(u"ファイル削除[%s]", pszPath);
        CVyrLog::AddGlobalLog(0, kTypeSocket, kSource, strMsg, 1);
    }
}

} // namespace

CCptTCPIP::CCptTCPIP() : m_pSock(new CKwkSock2), m_nSendDisabled(-1), m_RecvMail {}, m_SendMail {}
{
    m_pSock->SetPeerFilter([this](DWORD dwPeer) { return IsMachineOfTheSystem(dwPeer); });
}

CCptTCPIP::~CCptTCPIP() { delete m_pSock; }

void CCptTCPIP::SetMachineList(const CCptSystemEnv& env)
{
    std::vector<DWORD> machines;
    for (int i = 0; i < env.GetMachinCount(); ++i) {
        for (DWORD dwIP : {env.GetMachinIP(i), env.GetMachinIP2(i)}) {
            // A machine without a second address reads it as 0.
            if (dwIP != 0 && std::find(machines.begin(), machines.end(), dwIP) == machines.end())
                machines.push_back(dwIP);
        }
    }
    std::lock_guard lock(m_mutexMachines);
    m_machines = std::move(machines);
}

bool CCptTCPIP::IsMachineOfTheSystem(DWORD dwPeer)
{
    // Anything from 127.0.0.0/8 comes from this machine. The listener is
    // IPv4 only, so ::1 never reaches it.
    if ((dwPeer >> 24) == 127) return true;
    std::lock_guard lock(m_mutexMachines);
    return std::find(m_machines.begin(), m_machines.end(), dwPeer) != m_machines.end();
}

CString CCptTCPIP::GetKindName(int nKind)
{
    for (const auto& k : s_kindNames)
        if (k.nKind == nKind) return CString(k.pszName);
    CString str;
    str.Format(u"%d", nKind);
    return str;
}

int CCptTCPIP::TcpipInit(int nPort, UINT uMessage, HWND hWnd, const char16_t* pszEnvFolder)
{
    if (nPort == 0) return 0;
    CString strFolder;
    if (pszEnvFolder) {
        strFolder = pszEnvFolder;
    } else {
        strFolder = KwGetModuleFolder();
    }
    CCptSystemEnv env;
    CString strMsg;
    if (!strFolder.IsEmpty() && env.Initial(strFolder)) {
        SetMachineList(env);
        size_t nCount;
        {
            std::lock_guard lock(m_mutexMachines);
            nCount = m_machines.size();
        }
        strMsg.Format(u"machine list: %d addresses from %s", static_cast<int>(nCount),
                      CptSystemEnvPath(strFolder).GetString());
        CVyrLog::AddGlobalLog(0, kTypeSocket, kSource, strMsg, 1);
    } else {
        strMsg.Format(u"machine list: no %s, blocks are taken from this machine only",
                      CptSystemEnvPath(strFolder).GetString());
        CVyrLog::AddGlobalLog(1, kTypeSocket, kSource, strMsg, 1);
    }
    int nResult = m_pSock->Init(nPort, uMessage, hWnd);
    if (nResult == 1) m_nSendDisabled = 0;
    return nResult;
}

int CCptTCPIP::Receive(LPARAM lParam, bool bLog)
{
    std::memset(&m_RecvMail, 0, sizeof(m_RecvMail));
    auto* pBlock = reinterpret_cast<KWKSOCK2_RECV_BLOCK*>(lParam);
    if (pBlock) {
        uint32_t n = pBlock->nLength;
        if (n > sizeof(m_RecvMail)) n = sizeof(m_RecvMail);
        std::memcpy(&m_RecvMail, pBlock->byData, n);
        KwkSock2FreeRecvBlock(lParam);
    }
    // A peer may fill the whole text; readers of the record expect it ended.
    m_RecvMail.szText[sizeof(m_RecvMail.szText) - 1] = 0;
    if (bLog) {
        const TCPIP_MAIL& m = m_RecvMail;
        CString strMsg;
        strMsg.Format(u"更新通知受信[%s][%d][%s][%d][%d][%d][%d][%d][%d][%s]", IpText(m.nSenderIP).GetString(),
                      m.nSenderPort, GetKindName(m.nKind).GetString(), m.nParam[0], m.nParam[1], m.nParam[2],
                      m.nParam[3], m.nParam[4], m.nParam[5], Printable(m.szText, sizeof(m.szText)).GetString());
        CVyrLog::AddGlobalLog(0, kTypeSocket, kSource, strMsg, 1);
    }
    return 1;
}

int CCptTCPIP::TcpipDataRecv(WPARAM, LPARAM lParam) { return Receive(lParam, true); }

int CCptTCPIP::TcpipDataRecvNoLog(WPARAM, LPARAM lParam) { return Receive(lParam, false); }

void CCptTCPIP::StampSender(DWORD dwOwnIP, int nOwnPort)
{
    SYSTEMTIME t {};
    GetLocalTime(&t);
    m_SendMail.nSenderIP = dwOwnIP;
    m_SendMail.nSenderPort = nOwnPort;
    m_SendMail.nYear = t.wYear;
    m_SendMail.nMonth = t.wMonth;
    m_SendMail.nDay = t.wDay;
    m_SendMail.nHour = t.wHour;
    m_SendMail.nMinute = t.wMinute;
    m_SendMail.nSecond = t.wSecond;
}

int CCptTCPIP::TcpipQvsCommSend(CString strLockFolder, DWORD dwOwnIP, int nOwnPort, int nKind, int nParam1,
                                int nParam2, int nParam3, int nParam4, int nParam5, int nParam6,
                                const char16_t* pszText)
{
    std::memset(&m_SendMail, 0, sizeof(m_SendMail));
    StampSender(dwOwnIP, nOwnPort);
    m_SendMail.nKind = nKind;
    const int params[6] = {nParam1, nParam2, nParam3, nParam4, nParam5, nParam6};
    std::memcpy(m_SendMail.nParam, params, sizeof(params));
    if (pszText) kw::Utf16ToCp932Field(pszText, m_SendMail.szText, sizeof(m_SendMail.szText));

    CString strMsg;
    strMsg.Format(u"更新通知送信[%s][%s][%d][%s][%d][%d][%d][%d][%d][%d][%s]", strLockFolder.GetString(),
                  IpText(dwOwnIP).GetString(), nOwnPort, GetKindName(nKind).GetString(), nParam1, nParam2, nParam3,
                  nParam4, nParam5, nParam6, pszText ? pszText : u"");
    CVyrLog::AddGlobalLog(0, kTypeInternal, kSource, strMsg, 1);
    return SendToLockFolder(strLockFolder, dwOwnIP, nOwnPort, true);
}

int CCptTCPIP::TcpipQvsDataSend(CString strLockFolder, DWORD dwOwnIP, int nOwnPort)
{
    StampSender(dwOwnIP, nOwnPort);
    return SendToLockFolder(strLockFolder, dwOwnIP, nOwnPort, true);
}

int CCptTCPIP::TcpipQvsSystemSend(CString strLockFolder, DWORD dwOwnIP, int nOwnPort)
{
    return SendToLockFolder(strLockFolder, dwOwnIP, nOwnPort, true);
}

namespace {
CString CptFolder(const CString& strRoot, const CString& strName1, const CString& strName2)
{
    if (strRoot.IsEmpty() || strName1.IsEmpty() || strName2.IsEmpty()) return CString();
    return strRoot + strName1 + u"\\" + strName2 + u"\\";
}
} // namespace

int CCptTCPIP::TcpipCptCommSend(CString strRoot, CString strName1, CString strName2, DWORD dwOwnIP, int nOwnPort,
                                int nKind, int nParam1, int nParam2)
{
    std::memset(&m_SendMail, 0, sizeof(m_SendMail));
    StampSender(dwOwnIP, nOwnPort);
    m_SendMail.nKind = nKind;
    m_SendMail.nParam[0] = nParam1;
    m_SendMail.nParam[1] = nParam2;
    return SendToLockFolder(CptFolder(strRoot, strName1, strName2), dwOwnIP, nOwnPort, false);
}

int CCptTCPIP::TcpipCptDataSend(CString strRoot, CString strName1, CString strName2, DWORD dwOwnIP, int nOwnPort)
{
    StampSender(dwOwnIP, nOwnPort);
    return SendToLockFolder(CptFolder(strRoot, strName1, strName2), dwOwnIP, nOwnPort, false);
}

int CCptTCPIP::TcpipCptSystemSend(CString strRoot, CString strName1, CString strName2, DWORD dwOwnIP, int nOwnPort)
{
    return SendToLockFolder(CptFolder(strRoot, strName1, strName2), dwOwnIP, nOwnPort, false);
}

int CCptTCPIP::SendToLockFolder(const CString& strFolder, DWORD dwOwnIP, int nOwnPort, bool bPathInCallback)
{
    if (strFolder.IsEmpty()) return 0;
    CStringArray names;
    if (!GetLockList(strFolder, u"*.LOC", names)) return 0;
    for (const CString& strName : names) {
        DWORD dwIP = 0;
        int nPort = 0;
        CQvsFileLock::ReadLockName(strName, dwIP, nPort);
        if (dwIP == dwOwnIP && nPort == nOwnPort) continue;
        if (m_nSendDisabled != 0) continue;
        CString strPath = bPathInCallback ? strFolder + strName : CString();
        m_pSock->DataSend(IpText(dwIP), nPort, sizeof(m_SendMail), &m_SendMail, SendCallback, strPath);
    }
    return 1;
}

int CCptTCPIP::TcpipCptCustumSend(DWORD dwTargetIP, int nTargetPort, DWORD dwOwnIP, int nOwnPort)
{
    std::memset(&m_SendMail, 0, sizeof(m_SendMail));
    StampSender(dwOwnIP, nOwnPort);
    if (dwTargetIP == dwOwnIP && nTargetPort == nOwnPort) return 0;
    if (m_nSendDisabled == 0)
        m_pSock->DataSend(IpText(dwTargetIP), nTargetPort, sizeof(m_SendMail), &m_SendMail, SendCallback, u"");
    return 1;
}

int CCptTCPIP::TcpipDataSend(const char16_t* pszAddress, int nPort, int nLength, const void* pData)
{
    if (m_nSendDisabled != 0) return 0;
    return m_pSock->DataSend(pszAddress, nPort, nLength, pData, SendCallback, u"");
}

int CCptTCPIP::TcpipBroadcastSend(int, int, const void*) { return 0; }

int CCptTCPIP::GetLockList(CString strFolder, CString strPattern, CStringArray& list)
{
    CptMakeFileList(strFolder, CString(), strPattern, list, 1);
    return list.empty() ? 0 : 1;
}

int CCptTCPIP::CptMakeFileList(CString strRoot, CString strSubPath, CString strPattern, CStringArray& list,
                               int nMode)
{
    return CQvsFileLock::QvsMakeFileList(strRoot, strSubPath, strPattern, list, nMode);
}

int32_t CCptTCPIP::StrHexToLong(const char16_t* pszText, int nCount) { return CQvsFileLock::StrHexToLong(pszText, nCount); }
