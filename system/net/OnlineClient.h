#pragma once
// Client of a remote output server's text command protocol (ZIV port
// 3250). Commands and replies travel as length-prefixed frames of text:
// "number replyflag parameters", the parameters being "L<long>",
// ESC utf-8 ESC for strings and FS hex FS for byte blocks. Replies carry
// the command number, a result and typed values; notices 9001 to 9010
// carry one status value.

#include <condition_variable>
#include <initializer_list>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/CString.h"
#include "platform/MessageTarget.h"
#include "platform/WinTypes.h"
#include "system/net/SockCl2.h"

constexpr int ONLINE_CLIENT_PORT = 3250;
constexpr int VYR_EVENT_INFO_SIZE = 512;

// The parameter text of one command.
class COnlineParams {
public:
    COnlineParams() = default;
    // Long values in order, then optionally one string.
    COnlineParams(std::initializer_list<int32_t> longs, const char16_t* pszString = nullptr, bool bString = false);
    void AddLong(int32_t n);
    // A string that holds ESC or FS would end its token early and smuggle
    // in parameters of its own: it makes the whole command refused.
    void AddString(const char16_t* psz);
    void AddBlock(const void* pData, int nLength);

    bool IsValid() const { return m_bValid; }
    const std::string& Text() const { return m_strText; }

private:
    void Separate();
    std::string m_strText;
    bool m_bValid = true;
};

class COnlineClient : public CSockClRcvSub {
public:
    COnlineClient();
    ~COnlineClient() override;
    COnlineClient(const COnlineClient&) = delete;
    COnlineClient& operator=(const COnlineClient&) = delete;

    void OnDisconnect(const char16_t* pszHost, CSockCl2* pConnection, int nPort) override;
    void OnReceive(const char16_t* pszHost, CSockCl2* pConnection, int nPort, BYTE* pFrame, int nLength) override;

    int Connect(const char16_t* pszHost, int nPort = ONLINE_CLIENT_PORT);
    int IsConnected();
    void Disconnect();
    int WaitReply(int nMode, int nMilliseconds);
    int WaitReplyDefault();
    int ChannelConnect(int nChannel, int nMode);
    int GetNextStatus();
    int GetOAStatus();
    int GetOutStatus();
    // Slot 1 to 10 of the notices 9001 to 9010.
    int GetStatusSlot(int nSlot);

    // Requests.
    int SendCommand5002(int nMode, int n);
    int OutputTestPattern(int nMode, int nPattern);
    int EnableOutput(int nMode, int n);
    int SetEnableMovieAudio(int nMode, int n1, int n2);
    int GetEnableMovieAudio(int nMode, int& nValue); // always sent in mode 1
    int SendCommand5014(int nMode, int n);
    int SendCommand6201(int nMode, int n);
    int CaptureStart(int nMode, int n1, int n2);
    int CaptureEnd(int nMode);
    int CaptureLine(int nMode, int n);
    int CaptureFreeze(int nMode, int n);
    int CaptureUnFreeze(int nMode);
    int CaptureImage(int nMode, const char16_t* pszPath, CString& strResult);
    int OutCheckPlay(int nMode, int& nValue);
    int CaptureInputImage(int nMode, int n1, int n2, const char16_t* pszPath, CString& strResult);
    int IsVideoOutputEnable(int nMode, int& nValue);
    int IsAudioOutputEnable(int nMode, int& nValue);
    int ChangeScrollSpeed(int nMode, int n);

    // Posted commands. pEventInfo is the 512-byte VYR_EVENT_INFO record.
    int NextLoad(int nMode, const void* pEventInfo, const char16_t* psz);
    int NextCancel(int nMode);
    int NextClear(int nMode);
    int NextChangeEffect(int nMode, int n1, int n2, int n3, int n4, int n5, int n6);
    int OASet(int nMode);
    int OAEffectSet(int nMode);
    int OAPlay(int nMode, int n);
    int OATake(int nMode, int n);
    int OACancelReset(int nMode);
    int OAClear(int nMode);
    int OAOutSet(int nMode);
    int OutPlay(int nMode);
    int OutClear(int nMode);
    int OAImageClear(int nMode);
    int OAScrollChangeSpeed(int nMode, int n);
    int OAStandbyChangePosPrv(int nMode, int x, int y);
    int OAStandbyChangePos(int nMode, int x, int y);
    int AddItemDownload(int nMode, const char16_t* psz);
    int CheckItemDownload(int nMode, const char16_t* psz);
    int EnableVideoOutput(int nMode, int n);
    int EnableAudioOutput(int nMode, int n);
    int Standby(int nMode, const void* pEventInfo, const char16_t* psz);
    int StandbyClear(int nMode, int n);
    int Play(int nMode, int n);
    int DirectPlay(int nMode, int n, const void* pEventInfo, const char16_t* psz);
    int Take(int nMode, int n);
    int Clear(int nMode);
    int Pause(int nMode);
    int Resume(int nMode);
    int ChangeBackground(int nMode, int n);
    int Command(int nMode, int n1, int n2, int n3, const void* pData, int nLength);
    int RealtimeStandby(int nMode, const void* pEventInfo, const char16_t* psz1, const char16_t* psz2);
    int RealtimeDirectPlay(int nMode, int n, const void* pEventInfo, const char16_t* psz1, const char16_t* psz2);

    // The two families: a request's reply flag is its mode and it waits in
    // every mode but 0; a posted command's flag is 1 in modes 1 and 2 and
    // it waits in mode 1 only. Refused parameters give -2 (nothing sent).
    int SendRequest(int nCommand, int nMode, const COnlineParams& params);
    int SendPosted(int nCommand, int nMode, const COnlineParams& params);
    // The whole command text as given.
    int SendText(int nCommand, const std::string& strText, bool bWait);

    // Values of the last reply that carried any.
    std::vector<int32_t> GetLongValues();
    std::vector<DWORD> GetDwordValues();
    std::vector<double> GetDoubleValues();
    std::vector<CString> GetStringValues();
    std::vector<std::vector<BYTE>> GetBlockValues();

    // The application's main window, which hears of a dropped connection.
    static void SetMainWnd(HWND hWnd);

    // nResult unchanged; when it is 0 and the reply carried a value of the
    // type, the first one goes to the out value.
    int FirstLong(int nResult, int& nValue);
    int FirstString(int nResult, CString& strValue);

    // The state of a command sent and awaiting its reply, without a
    // connection: the reply fuzz target feeds replies straight in.
    void ExpectReplyForTest(int nCommand);

private:
    int SendCommand(int nCommand, int nFlag, const COnlineParams& params, bool bWait);
    void ParseValues(const std::string& strText, size_t nPos);

    CSockCl2* m_pConnection = nullptr;    // guarded by m_cs; deleted outside it
    int m_nConnected = 0;                 // guarded by m_cs
    std::mutex m_cs;
    std::condition_variable m_cvReply;
    bool m_bReplySignalled = false;       // the manual-reset reply event
    int m_nWaiting = 0;
    int m_nExpected = 0;
    int m_nResult = -1;
    std::vector<DWORD> m_arDword;
    std::vector<int32_t> m_arLong;
    std::vector<double> m_arDouble;
    std::vector<CString> m_arString;
    std::vector<std::vector<BYTE>> m_arBlock;
    int m_nStatus[10] = {0, 0, 0, 0, 0, -1, -1, -1, -1, -1};
};
