/*
 * Gives every filing test a throwaway root folder and program folder, points the environment and
 * the image cash at them, and puts the old values back afterwards. A test fills a byte record with
 * PutText and PutInt, hands it to Run, which calls the handler directly, and reads the outcome
 * from the result and from Journal. The channels object is built on first use, so settings and
 * program files have to be ready before that. The log capture takes over the process-wide log hook
 * and, if asked, the process-wide clock, and releases them when it is destroyed.
 */
#include "tools/CptWebConv2/tests/FilingTestSupport.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "engine/objects/DrawInfo.h"
#include "engine/scenestore/CashCollection.h"
#include "platform/WinPath.h"
#include "system/base/VyrLog.h"
#include "tools/CptWebConv2/FilingHandlers.h"

namespace filingtest {

// The current clock is fetched before this object takes its place; fetched later, m_real would be
// this object and its forwarding calls would never end. The destructor clears hook and clock
// instead of restoring earlier ones, so captures must not be nested.
CLogAndPauses::CLogAndPauses(bool bNoSleep) : m_real(KwClock()), m_bNoSleep(bNoSleep)
{
    CVyrLog::SetHookFuncInfo(&Hook, this);
    if (m_bNoSleep) KwSetClock(this);
}

CLogAndPauses::~CLogAndPauses()
{
    if (m_bNoSleep) KwSetClock(nullptr);
    CVyrLog::SetHookFuncInfo(nullptr, nullptr);
}

// The owner is the thread that constructed the capture. Pauses go into the same list under the
// same lock as log lines, so a test can check their order against each other.
void CLogAndPauses::Sleep(DWORD dw)
{
    // Other threads (the notice sender's) keep their own pace.
    if (!m_bNoSleep || std::this_thread::get_id() != m_owner) return m_real.Sleep(dw);
    std::lock_guard lock(m_mutex);
    m_lines.push_back({0, 0, "TestClock", "Sleep(" + std::to_string(dw) + ")"});
}

// pValue is the object registered in the constructor. Log lines may come from other threads, hence
// the lock; the text is turned into UTF-8 so that tests can compare it with plain literals.
int64_t CLogAndPauses::Hook(void* pValue, SYSTEMTIME, int level, int type, const char16_t* pszSource,
                            const char16_t* pszMessage, int)
{
    auto* p = static_cast<CLogAndPauses*>(pValue);
    std::lock_guard lock(p->m_mutex);
    p->m_lines.push_back({level, type, CString(pszSource).ToUtf8(), CString(pszMessage).ToUtf8()});
    return 1;
}

// Returns a copy, so callers can walk it while logging goes on. Count and Starting rely on this
// and must not hold the mutex themselves, as it is not recursive.
std::vector<CLogLine> CLogAndPauses::Lines()
{
    std::lock_guard lock(m_mutex);
    return m_lines;
}

// Counts lines, not occurrences: a line that holds the part twice adds 1.
int CLogAndPauses::Count(const std::string& strPart)
{
    int n = 0;
    for (const auto& l : Lines()) n += l.text.find(strPart) != std::string::npos ? 1 : 0;
    return n;
}

std::vector<std::string> CLogAndPauses::Starting(const std::string& strPart)
{
    std::vector<std::string> out;
    for (const auto& l : Lines())
        if (l.text.compare(0, strPart.size(), strPart) == 0) out.push_back(l.text);
    return out;
}

CNoticeListener::CNoticeListener(const std::string& strFolder, CCptWebConv2Settings& settings)
{
    const auto ports = nettest::FreePorts(2);
    EXPECT_EQ(m_listener.TcpipInit(ports[0], 1031, m_target.m_hWnd), 1);
    CString strLock;
    // Port 5000 gives 7F000001_5000.LOC. The file stays open as a member, so it lasts as long as
    // the listener.
    strLock.Format(u"%08X_%04d.LOC", 0x7F000001, int(ports[0]));
    EXPECT_TRUE(m_lockFile.Open(CString(strFolder) + strLock, CFile::modeCreate | CFile::modeReadWrite));
    settings.nNoticeAddress = 0x7F000001;
    settings.nNoticePort = ports[1];
}

std::vector<TCPIP_MAIL> CNoticeListener::Receive(size_t n)
{
    // The wait ends after 5 s even if fewer than n have come, so callers should check the size of
    // the result.
    m_target.Pump(5000, n);
    std::vector<TCPIP_MAIL> out;
    for (const MSG& msg : m_target.m_msgs) {
        // m_RecvMail is a single member of the listener, so it is copied out before the next
        // message is handled.
        if (m_listener.TcpipDataRecv(msg.wParam, msg.lParam) == 1) out.push_back(m_listener.m_RecvMail);
    }
    m_target.m_msgs.clear();
    return out;
}

namespace {

// The old value is copied before setenv, which may invalidate the pointer from getenv. bHad keeps
// a variable that was unset apart from one that was empty.
void SetEnv(const char* pszName, const std::string& strValue, std::string& strOld, bool& bHad)
{
    const char* p = std::getenv(pszName);
    bHad = p != nullptr;
    if (p) strOld = p;
    ::setenv(pszName, strValue.c_str(), 1);
}

void RestoreEnv(const char* pszName, const std::string& strOld, bool bHad)
{
    if (bHad) ::setenv(pszName, strOld.c_str(), 1);
    else ::unsetenv(pszName);
}

class CLines : public IJournalList {
public:
    int GetCount() const override { return int(lines.size()); }
    void DeleteFirst() override { lines.erase(lines.begin()); }
    // Cuts the first 24 bytes, the time stamp. A line shorter than that would make substr throw.
    void Append(const CString& s) override { lines.push_back(s.ToUtf8().substr(24)); }
    std::vector<std::string> lines;
};

} // namespace

void CFilingTest::SetUp()
{
    std::string sz = ::testing::TempDir() + "kwfiling-test-XXXXXX";
    // mkdtemp replaces the six X characters in place, so the string must be writable and holds the
    // real path only after the call.
    ASSERT_NE(::mkdtemp(sz.data()), nullptr);
    m_strRoot = sz;
    m_strProgram = m_strRoot + "/program/";
    std::filesystem::create_directories(m_strProgram);
    std::filesystem::create_directories(m_strRoot + "/D/Store");
    SetEnv("KW_ROOT", m_strRoot, m_strOldRoot, m_bHadRoot);
    SetEnv("KW_PROGRAM_DIR", m_strProgram, m_strOldProgram, m_bHadProgram);
    CCashCollection* pCash = CDrawInfo::GetCashCollection();
    m_strOldCash = pCash->GetCashFolder();
    ASSERT_EQ(pCash->SetCashFolder(CString(m_strRoot + "/cash")), 1);
    m_settings.roots = {m_strRoot};
    m_journal.SetWindowReady(true);
}

void CFilingTest::TearDown()
{
    // The server goes first, while its folders and environment still exist.
    m_pServer.reset();
    if (!m_strOldCash.IsEmpty()) CDrawInfo::GetCashCollection()->SetCashFolder(m_strOldCash);
    RestoreEnv("KW_ROOT", m_strOldRoot, m_bHadRoot);
    RestoreEnv("KW_PROGRAM_DIR", m_strOldProgram, m_bHadProgram);
    std::error_code ec;
    std::filesystem::remove_all(m_strRoot, ec);
}

std::string CFilingTest::Local(const CString& strPath) { return kw::LocalPath(strPath); }

std::string CFilingTest::ReadAll(const std::string& strPath)
{
    std::ifstream in(strPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void CFilingTest::WriteAll(const std::string& strPath, const std::string& strBytes)
{
    std::filesystem::create_directories(std::filesystem::path(strPath).parent_path());
    std::ofstream(strPath, std::ios::binary) << strBytes;
}

void CFilingTest::WriteProgramFile(const char* pszName, const std::string& strText)
{
    WriteAll(m_strProgram + pszName, strText);
}

CCptWebConv2Channels& CFilingTest::Server()
{
    if (!m_pServer) {
        m_pServer = std::make_unique<CCptWebConv2Channels>(m_journal, m_settings);
        RegisterFilingHandlers(*m_pServer);
    }
    return *m_pServer;
}

// The record goes to the handler as given: nothing here compares nCount with the size of the
// structure, so a test must pass a count that fits its record.
int CFilingTest::Run(int nChannel, int nCommand, const std::vector<uint8_t>& structure, int64_t nCount)
{
    CCheckedPacket packet;
    packet.nChannel = nChannel;
    packet.nCommand = nCommand;
    packet.structure = structure;
    packet.nCount = nCount;
    return Server().RunHandler(nChannel, nChannel, nCommand, packet);
}

std::vector<std::string> CFilingTest::Journal()
{
    CLines lines;
    m_journal.Drain(lines, 1 << 30);
    return lines.lines;
}

// The whole field is cleared first, then at most nUnits - 1 units are written, low byte first, so
// a zero always ends the text. The default of 261 units makes a field of 522 bytes with room for
// 260 units. The record must already reach nAt + 2 * nUnits.
void CFilingTest::PutText(std::vector<uint8_t>& st, size_t nAt, const CString& strText, size_t nUnits)
{
    const std::u16string& s = strText.str();
    std::fill(st.begin() + std::ptrdiff_t(nAt), st.begin() + std::ptrdiff_t(nAt + 2 * nUnits), uint8_t(0));
    for (size_t i = 0; i < s.size() && i + 1 < nUnits; ++i) {
        st[nAt + 2 * i] = uint8_t(s[i]);
        st[nAt + 2 * i + 1] = uint8_t(s[i] >> 8);
    }
}

void CFilingTest::PutInt(std::vector<uint8_t>& st, size_t nAt, int32_t v)
{
    // The value is shifted as unsigned, low byte first: -2 becomes FE FF FF FF.
    for (int i = 0; i < 4; ++i) st[nAt + size_t(i)] = uint8_t(uint32_t(v) >> (8 * i));
}

std::vector<uint8_t> CFilingTest::SaveRecord(const CString& strQvo, const CString& strFolder, int nArea, int nAddr,
                                             int nAutoTitle, const CString& strTitle)
{
    // Two texts of 522 bytes, three integers from 1044 to 1055 and a third text at 1056 add up to
    // 1578.
    std::vector<uint8_t> st(1578);
    PutText(st, 0, strQvo);
    PutText(st, 522, strFolder);
    PutInt(st, 1044, nArea);
    PutInt(st, 1048, nAddr);
    PutInt(st, 1052, nAutoTitle);
    PutText(st, 1056, strTitle);
    return st;
}

} // namespace filingtest
