#include "system/net/OnlineClient.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/Clock.h"
#include "platform/CodePage.h"

namespace {

constexpr char kEsc = '\x1B';
constexpr char kFs = '\x1C';
constexpr int kDefaultWaitMs = 30000;
constexpr int kSendSeconds = 10;

std::atomic<HWND> s_hMainWnd {nullptr};

bool IsSeparator(char c) { return c == ' ' || c == '\n' || c == '\t'; }

// The next token from nPos on; false at the end. An ESC or FS token runs
// to the next of its kind, separators included, and loses the closer.
bool NextToken(const std::string& s, size_t& nPos, std::string& token)
{
    while (nPos < s.size() && IsSeparator(s[nPos])) ++nPos;
    if (nPos >= s.size()) return false;
    const char c = s[nPos];
    if (c == kEsc || c == kFs) {
        size_t nEnd = s.find(c, nPos + 1);
        if (nEnd == std::string::npos) nEnd = s.size();
        token = s.substr(nPos, nEnd - nPos);
        nPos = nEnd < s.size() ? nEnd + 1 : nEnd;
        return true;
    }
    size_t nEnd = nPos;
    while (nEnd < s.size() && !IsSeparator(s[nEnd])) ++nEnd;
    token = s.substr(nPos, nEnd - nPos);
    nPos = nEnd;
    return true;
}

int32_t ToLong(const std::string& s) { return static_cast<int32_t>(std::strtol(s.c_str(), nullptr, 10)); }

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 0;
}

} // namespace

COnlineParams::COnlineParams(std::initializer_list<int32_t> longs, const char16_t* pszString, bool bString)
{
    for (int32_t n : longs) AddLong(n);
    if (bString) AddString(pszString);
}

void COnlineParams::Separate()
{
    if (!m_strText.empty()) m_strText += ' ';
}

void COnlineParams::AddLong(int32_t n)
{
    Separate();
    m_strText += 'L' + std::to_string(n);
}

void COnlineParams::AddString(const char16_t* psz)
{
    std::u16string_view s(psz ? psz : u"");
    if (s.find_first_of(u"\x1B\x1C") != std::u16string_view::npos) m_bValid = false;
    Separate();
    m_strText += kEsc;
    m_strText += kw::Utf16ToUtf8(s);
    m_strText += kEsc;
}

void COnlineParams::AddBlock(const void* pData, int nLength)
{
    if (!pData && nLength > 0) m_bValid = false;
    Separate();
    m_strText += kFs;
    const BYTE* p = static_cast<const BYTE*>(pData);
    char sz[3];
    for (int i = 0; p && i < nLength; ++i) {
        std::snprintf(sz, sizeof(sz), "%02X", p[i]);
        m_strText += sz;
    }
    m_strText += kFs;
}

COnlineClient::COnlineClient() = default;

COnlineClient::~COnlineClient() { Disconnect(); }

void COnlineClient::SetMainWnd(HWND hWnd) { s_hMainWnd = hWnd; }

int COnlineClient::Connect(const char16_t* pszHost, int nPort)
{
    {
        std::lock_guard lock(m_cs);
        if (m_pConnection) return 0;
    }
    auto* pConnection = new CSockCl2;
    pConnection->SetReceiver(this);
    {
        std::lock_guard lock(m_cs);
        m_nConnected = 1; // before the receive thread can report a drop
    }
    if (!pConnection->Connect(pszHost, nPort)) {
        {
            std::lock_guard lock(m_cs);
            m_nConnected = 0;
        }
        delete pConnection;
        return 0;
    }
    std::lock_guard lock(m_cs);
    m_pConnection = pConnection;
    return 1;
}

int COnlineClient::IsConnected()
{
    CSockCl2* pGone = nullptr;
    {
        std::lock_guard lock(m_cs);
        if (m_nConnected) return m_pConnection ? 1 : 0;
        pGone = std::exchange(m_pConnection, nullptr);
    }
    // Taken under the lock, so one caller alone deletes it; deleted outside
    // it, as its receive thread, joined by the delete, may be waiting for
    // the lock in OnReceive or OnDisconnect.
    delete pGone;
    return 0;
}

void COnlineClient::Disconnect()
{
    CSockCl2* pGone = nullptr;
    {
        std::lock_guard lock(m_cs);
        m_nConnected = 0;
        pGone = std::exchange(m_pConnection, nullptr);
    }
    delete pGone;
}

void COnlineClient::OnDisconnect(const char16_t*, CSockCl2*, int)
{
    std::lock_guard lock(m_cs);
    if (m_nConnected) {
        HWND hMain = s_hMainWnd;
        if (hMain) PostMessage(hMain, RegisterWindowMessage(u"OVRIN FARROW Message Online Client Disconnect"), 0, 0);
    }
    m_nConnected = 0;
}

void COnlineClient::OnReceive(const char16_t*, CSockCl2*, int, BYTE* pFrame, int nLength)
{
    if (nLength <= 4) {
        delete[] pFrame;
        return;
    }
    std::string strText(reinterpret_cast<const char*>(pFrame) + 4, static_cast<size_t>(nLength - 4));
    delete[] pFrame;
    strText.resize(std::strlen(strText.c_str())); // the text ends at a NUL

    std::lock_guard lock(m_cs);
    size_t nPos = 0;
    std::string token;
    if (!NextToken(strText, nPos, token)) return;
    const int nCode = ToLong(token);
    if (nCode >= 9000 && nCode <= 9999) {
        if (nCode >= 9001 && nCode <= 9010 && NextToken(strText, nPos, token)) {
            const int nValue = ToLong(token);
            m_nStatus[nCode - 9001] = nCode <= 9005 ? nValue + 1 : nValue;
        }
        return;
    }
    if (!m_nWaiting || nCode != m_nExpected) return;
    m_nResult = NextToken(strText, nPos, token) ? ToLong(token) : -1;
    // Every answered command starts from empty values, so a reply without
    // values is never read with those of an earlier one.
    ParseValues(strText, nPos);
    m_nWaiting = 0;
    m_nExpected = 0;
    m_bReplySignalled = true;
    m_cvReply.notify_all();
}

void COnlineClient::ParseValues(const std::string& strText, size_t nPos)
{
    m_arDword.clear();
    m_arLong.clear();
    m_arDouble.clear();
    m_arString.clear();
    m_arBlock.clear();
    std::string token;
    while (NextToken(strText, nPos, token)) {
        const std::string rest = token.substr(1);
        switch (token[0]) {
        case 'L': m_arLong.push_back(ToLong(rest)); continue;
        case 'X': m_arDword.push_back(static_cast<DWORD>(std::strtoul(rest.c_str(), nullptr, 16))); continue;
        case 'F': {
            double d = 0;
            std::from_chars(rest.data(), rest.data() + rest.size(), d);
            m_arDouble.push_back(d);
            continue;
        }
        case kEsc: m_arString.push_back(CString(kw::Utf8ToUtf16(rest))); continue;
        case kFs: {
            std::vector<BYTE> block((rest.size() + 1) / 2);
            for (size_t i = 0; i < rest.size(); ++i)
                block[i / 2] |= static_cast<BYTE>(HexDigit(rest[i]) << (i % 2 ? 0 : 4));
            m_arBlock.push_back(std::move(block));
            continue;
        }
        default: return;
        }
    }
}

int COnlineClient::WaitReply(int nMode, int nMilliseconds)
{
    const DWORD dwLimit = nMilliseconds == 0 ? kDefaultWaitMs : static_cast<DWORD>(nMilliseconds);
    // Time goes through the platform clock; the wait wakes on the reply at
    // once and looks at the clock between slices.
    const DWORD dwStart = GetTickCount();
    std::unique_lock lock(m_cs);
    while (!m_bReplySignalled) {
        if (nMode != 2 && GetTickCount() - dwStart >= dwLimit) return -2;
        m_cvReply.wait_for(lock, std::chrono::milliseconds(50));
    }
    return m_nResult == -1 ? -4 : m_nResult;
}

int COnlineClient::WaitReplyDefault() { return WaitReply(1, 0); }

int COnlineClient::SendCommand(int nCommand, int nFlag, const COnlineParams& params, bool bWait)
{
    if (!params.IsValid()) return -2;
    char szHead[32];
    std::snprintf(szHead, sizeof(szHead), "%d %d ", nCommand, nFlag);
    return SendText(nCommand, szHead + params.Text(), bWait);
}

int COnlineClient::SendText(int nCommand, const std::string& strText, bool bWait)
{
    if (!IsConnected()) return -1;
    {
        std::lock_guard lock(m_cs);
        m_nWaiting = 1;
        m_nExpected = nCommand;
        m_bReplySignalled = false;
        // Another thread may have let a dropped connection go meanwhile.
        if (!m_pConnection) {
            m_nWaiting = 0;
            m_nExpected = 0;
            return -1;
        }
        if (m_pConnection->Send(strText.data(), static_cast<int>(strText.size()), kSendSeconds) <= 0) {
            m_nWaiting = 0;
            m_nExpected = 0;
            return -2;
        }
    }
    return bWait ? WaitReply(0, 0) : 0;
}

void COnlineClient::ExpectReplyForTest(int nCommand)
{
    std::lock_guard lock(m_cs);
    m_nWaiting = 1;
    m_nExpected = nCommand;
    m_bReplySignalled = false;
}

int COnlineClient::SendRequest(int nCommand, int nMode, const COnlineParams& params)
{
    return SendCommand(nCommand, nMode, params, nMode != 0);
}

int COnlineClient::SendPosted(int nCommand, int nMode, const COnlineParams& params)
{
    return SendCommand(nCommand, nMode == 0 ? 0 : 1, params, nMode == 1);
}

int COnlineClient::ChannelConnect(int nChannel, int nMode)
{
    {
        std::lock_guard lock(m_cs);
        for (int i = 0; i < 5; ++i) m_nStatus[i] = 0;
    }
    COnlineParams p;
    p.AddLong(nChannel);
    p.AddLong(nMode);
    return SendCommand(1001, 1, p, true);
}

int COnlineClient::GetStatusSlot(int nSlot)
{
    std::lock_guard lock(m_cs);
    return nSlot >= 1 && nSlot <= 10 ? m_nStatus[nSlot - 1] : 0;
}
int COnlineClient::GetNextStatus() { return GetStatusSlot(6); }
int COnlineClient::GetOAStatus() { return GetStatusSlot(7); }
int COnlineClient::GetOutStatus() { return GetStatusSlot(8); }

std::vector<int32_t> COnlineClient::GetLongValues() { std::lock_guard l(m_cs); return m_arLong; }
std::vector<DWORD> COnlineClient::GetDwordValues() { std::lock_guard l(m_cs); return m_arDword; }
std::vector<double> COnlineClient::GetDoubleValues() { std::lock_guard l(m_cs); return m_arDouble; }
std::vector<CString> COnlineClient::GetStringValues() { std::lock_guard l(m_cs); return m_arString; }
std::vector<std::vector<BYTE>> COnlineClient::GetBlockValues() { std::lock_guard l(m_cs); return m_arBlock; }

int COnlineClient::FirstLong(int nResult, int& nValue)
{
    if (nResult == 0) {
        std::lock_guard l(m_cs);
        if (!m_arLong.empty()) nValue = m_arLong[0];
    }
    return nResult;
}

int COnlineClient::FirstString(int nResult, CString& strValue)
{
    if (nResult == 0) {
        std::lock_guard l(m_cs);
        if (!m_arString.empty()) strValue = m_arString[0];
    }
    return nResult;
}

namespace {
COnlineParams Longs(std::initializer_list<int32_t> values) { return COnlineParams(values); }
COnlineParams EventParams(std::initializer_list<int32_t> before, const void* pEventInfo,
                          std::initializer_list<const char16_t*> strings)
{
    COnlineParams p = Longs(before);
    p.AddBlock(pEventInfo, VYR_EVENT_INFO_SIZE);
    for (const char16_t* psz : strings) p.AddString(psz);
    return p;
}
COnlineParams OneString(std::initializer_list<int32_t> before, const char16_t* psz)
{
    return COnlineParams(before, psz, true);
}
} // namespace

int COnlineClient::SendCommand5002(int m, int n) { return SendRequest(5002, m, Longs({n})); }
int COnlineClient::OutputTestPattern(int m, int n) { return SendRequest(5010, m, Longs({n})); }
int COnlineClient::EnableOutput(int m, int n) { return SendRequest(5011, m, Longs({n})); }
int COnlineClient::SetEnableMovieAudio(int m, int n1, int n2) { return SendRequest(5012, m, Longs({n1, n2})); }
int COnlineClient::GetEnableMovieAudio(int, int& v) { return FirstLong(SendRequest(5013, 1, Longs({})), v); }
int COnlineClient::SendCommand5014(int m, int n) { return SendRequest(5014, m, Longs({n})); }
int COnlineClient::SendCommand6201(int m, int n) { return SendRequest(6201, m, Longs({n})); }
int COnlineClient::CaptureStart(int m, int n1, int n2) { return SendRequest(6202, m, Longs({n1, n2})); }
int COnlineClient::CaptureEnd(int m) { return SendRequest(6203, m, Longs({})); }
int COnlineClient::CaptureLine(int m, int n) { return SendRequest(6204, m, Longs({n})); }
int COnlineClient::CaptureFreeze(int m, int n) { return SendRequest(6205, m, Longs({n})); }
int COnlineClient::CaptureUnFreeze(int m) { return SendRequest(6206, m, Longs({})); }
int COnlineClient::CaptureImage(int m, const char16_t* psz, CString& s)
{
    int r = SendRequest(6207, m, OneString({}, psz));
    return m != 0 ? FirstString(r, s) : r;
}
int COnlineClient::OutCheckPlay(int m, int& v) { return FirstLong(SendRequest(6221, m, Longs({})), v); }
int COnlineClient::CaptureInputImage(int m, int n1, int n2, const char16_t* psz, CString& s)
{
    int r = SendRequest(7111, m, OneString({n1, n2}, psz));
    return m != 0 ? FirstString(r, s) : r;
}
int COnlineClient::IsVideoOutputEnable(int m, int& v) { return FirstLong(SendRequest(7113, m, Longs({})), v); }
int COnlineClient::IsAudioOutputEnable(int m, int& v) { return FirstLong(SendRequest(7114, m, Longs({})), v); }
int COnlineClient::ChangeScrollSpeed(int m, int n) { return SendRequest(7115, m, Longs({n})); }

int COnlineClient::NextLoad(int m, const void* e, const char16_t* s) { return SendPosted(6208, m, EventParams({}, e, {s})); }
int COnlineClient::NextCancel(int m) { return SendPosted(6209, m, Longs({})); }
int COnlineClient::NextClear(int m) { return SendPosted(6210, m, Longs({})); }
int COnlineClient::NextChangeEffect(int m, int n1, int n2, int n3, int n4, int n5, int n6)
{
    return SendPosted(6211, m, Longs({n1, n2, n3, n4, n5, n6}));
}
int COnlineClient::OASet(int m) { return SendPosted(6212, m, Longs({})); }
int COnlineClient::OAEffectSet(int m) { return SendPosted(6213, m, Longs({})); }
int COnlineClient::OAPlay(int m, int n) { return SendPosted(6214, m, Longs({n})); }
int COnlineClient::OATake(int m, int n) { return SendPosted(6215, m, Longs({n})); }
int COnlineClient::OACancelReset(int m) { return SendPosted(6216, m, Longs({})); }
int COnlineClient::OAClear(int m) { return SendPosted(6217, m, Longs({})); }
int COnlineClient::OAOutSet(int m) { return SendPosted(6218, m, Longs({})); }
int COnlineClient::OutPlay(int m) { return SendPosted(6219, m, Longs({})); }
int COnlineClient::OutClear(int m) { return SendPosted(6220, m, Longs({})); }
int COnlineClient::OAImageClear(int m) { return SendPosted(6222, m, Longs({})); }
int COnlineClient::OAScrollChangeSpeed(int m, int n) { return SendPosted(6223, m, Longs({n})); }
int COnlineClient::OAStandbyChangePosPrv(int m, int x, int y) { return SendPosted(6224, m, Longs({x, y})); }
int COnlineClient::OAStandbyChangePos(int m, int x, int y) { return SendPosted(6225, m, Longs({x, y})); }
int COnlineClient::AddItemDownload(int m, const char16_t* s) { return SendPosted(7007, m, OneString({}, s)); }
int COnlineClient::CheckItemDownload(int m, const char16_t* s) { return SendPosted(7008, m, OneString({}, s)); }
int COnlineClient::EnableVideoOutput(int m, int n) { return SendPosted(7101, m, Longs({n})); }
int COnlineClient::EnableAudioOutput(int m, int n) { return SendPosted(7102, m, Longs({n})); }
int COnlineClient::Standby(int m, const void* e, const char16_t* s) { return SendPosted(7103, m, EventParams({}, e, {s})); }
int COnlineClient::StandbyClear(int m, int n) { return SendPosted(7104, m, Longs({n})); }
int COnlineClient::Play(int m, int n) { return SendPosted(7105, m, Longs({n})); }
int COnlineClient::DirectPlay(int m, int n, const void* e, const char16_t* s)
{
    return SendPosted(7106, m, EventParams({n}, e, {s}));
}
int COnlineClient::Take(int m, int n) { return SendPosted(7107, m, Longs({n})); }
int COnlineClient::Clear(int m) { return SendPosted(7108, m, Longs({})); }
int COnlineClient::Pause(int m) { return SendPosted(7109, m, Longs({})); }
int COnlineClient::Resume(int m) { return SendPosted(7110, m, Longs({})); }
int COnlineClient::ChangeBackground(int m, int n) { return SendPosted(7112, m, Longs({n})); }
int COnlineClient::Command(int m, int n1, int n2, int n3, const void* pData, int nLength)
{
    COnlineParams p = Longs({n1, n2, n3});
    if (pData) p.AddBlock(pData, nLength);
    return SendPosted(7116, m, p);
}
int COnlineClient::RealtimeStandby(int m, const void* e, const char16_t* s1, const char16_t* s2)
{
    return SendPosted(7117, m, EventParams({}, e, {s1, s2}));
}
int COnlineClient::RealtimeDirectPlay(int m, int n, const void* e, const char16_t* s1, const char16_t* s2)
{
    return SendPosted(7118, m, EventParams({n}, e, {s1, s2}));
}
