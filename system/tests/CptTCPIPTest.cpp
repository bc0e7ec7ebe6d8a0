/*
 * Sends notifications between CCptTCPIP objects over real loopback sockets and checks what
 * arrives, what is logged and which lock files survive. A lock folder holds one file per port, and
 * the folder sends take their targets from those files. A listener announces each block as a
 * window message, so the tests pump the window first and only then call the receive method, which
 * fills m_RecvMail. Send results come later from other threads, which is why they are read from
 * the log. The machine list test runs in a child process with a network of its own.
 */
#include "system/net/CptTCPIP.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "platform/File.h"
#include "platform/tests/FilesTestSupport.h"
#include "system/base/CptSystemEnv.h"
#include "system/net/KwkSock2.h"
#include "system/tests/NetTestSupport.h"
#include "system/tests/VyrTestClock.h"

namespace {

constexpr DWORD kLocal = 0x7F000001;

// A lock folder of its own, removed with what is left in it.
struct CLockFolder {
    // mkdtemp replaces the X's in place and returns a pointer into szTemplate, so the path is
    // copied into the member before that local string goes away.
    CLockFolder()
    {
        std::string szTemplate = ::testing::TempDir() + "cpttcpip_XXXXXX";
        m_strPath = ::mkdtemp(szTemplate.data());
    }
    ~CLockFolder()
    {
        // Releases the locks before the folder is removed, so no CFile outlives the file it holds.
        m_held.clear();
        std::filesystem::remove_all(m_strPath);
    }
    // The slash at the end is part of the value: callers append a file name directly, and the
    // expected log lines contain it.
    CString Folder() const { return CString(m_strPath + "/"); }
    CString Name(int nPort) const
    {
        CString s;
        // Port 3001 gives 7F000001_3001.LOC. The width 4 is a minimum, so a five-digit port is
        // written in full.
        s.Format(u"%08X_%04d.LOC", kLocal, nPort);
        return s;
    }
    // Creates the lock file; held open without sharing while bHeld.
    void Add(int nPort, bool bHeld)
    {
        // Unless it is moved into m_held, the object ends with this call: the file stays on disk
        // but its lock is free. A failed assertion leaves only Add, not the calling test.
        auto p = std::make_unique<CFile>();
        ASSERT_TRUE(p->Open(Folder() + Name(nPort), CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive));
        if (bHeld) m_held.push_back(std::move(p));
    }
    bool Exists(int nPort) const { return std::filesystem::exists(m_strPath + "/" + Name(nPort).ToUtf8()); }

    std::string m_strPath;
    std::vector<std::unique_ptr<CFile>> m_held;
};

} // namespace

TEST(CptTCPIP, NotificationFansOutToLockOwnersButNotTheSender)
{
    nettest::CLogCapture log;
    CVyrTestClock clock;
    nettest::CTarget target;
    CCptTCPIP listenerA, listenerB, sender;
    const auto ports = nettest::FreePorts(3);
    const WORD wA = ports[0], wB = ports[1], wOwn = ports[2];
    // Each listener gets its own message number, 1027 or 1028, because both post to the same
    // window and the loop below has to tell them apart.
    ASSERT_EQ(listenerA.TcpipInit(wA, 1027, target.m_hWnd), 1);
    ASSERT_EQ(listenerB.TcpipInit(wB, 1028, target.m_hWnd), 1);
    // 0 lets sends through; SendsThatHaveNoTarget shows that -1 makes them return 0.
    sender.m_nSendDisabled = 0;

    CLockFolder folder;
    folder.Add(wA, true);
    folder.Add(wB, true);
    // The sender's port has a held file like the others, so it must be left out by comparing ports
    // and not because its file is absent.
    folder.Add(wOwn, true);
    // Longer than the record's text can hold: 300 characters are sent and 251 arrive.
    const std::u16string text(300, u'x');
    // The result 1 does not prove delivery. The next test also gets 1 although neither of its
    // targets can be reached.
    ASSERT_EQ(sender.TcpipQvsCommSend(folder.Folder(), kLocal, wOwn, 6021, 1, 2, 3, 4, 5, -6, text.c_str()), 1);

    ASSERT_TRUE(target.Pump(5000, 2));
    for (const MSG& msg : target.m_msgs) {
        CCptTCPIP& rx = msg.message == 1027 ? listenerA : listenerB;
        EXPECT_EQ(rx.TcpipDataRecv(msg.wParam, msg.lParam), 1);
        const TCPIP_MAIL& m = rx.m_RecvMail;
        EXPECT_EQ(m.nSenderIP, kLocal);
        EXPECT_EQ(m.nSenderPort, wOwn);
        EXPECT_EQ(m.nYear, 2024);
        EXPECT_EQ(m.nSecond, 56);
        EXPECT_EQ(m.nKind, 6021);
        EXPECT_EQ(m.nParam[5], -6);
        EXPECT_EQ(std::string(m.szText), std::string(251, 'x'));
    }
    // Two messages could both have come from one listener; different numbers show that each
    // listener got one.
    EXPECT_NE(target.m_msgs[0].message, target.m_msgs[1].message);
    target.m_msgs.clear();

    CString strSent;
    strSent.Format(u"更新通知送信[%s][127.0.0.1][%d][6021][1][2][3][4][5][-6][%s]", folder.Folder().GetString(),
                   int(wOwn), text.c_str());
    EXPECT_EQ(log.Count(strSent), 1);
    CString strRecv;
    strRecv.Format(u"更新通知受信[127.0.0.1][%d][6021][1][2][3][4][5][-6][%s]", int(wOwn),
                   CString(std::u16string(251, u'x')).GetString());
    EXPECT_EQ(log.Count(strRecv), 2);
    // The sender's own file was skipped: nothing reported a failed send.
    EXPECT_FALSE(target.Pump(50));
    // Find gives -1 when the text is absent, so no line may mention a send result.
    for (const auto& l : log.Lines()) EXPECT_EQ(l.message.Find(u"更新通知送信結果"), -1) << l.message.ToUtf8();
}

TEST(CptTCPIP, UnreachableOwnerLosesItsLockFileOnlyWhenTheLockIsFree)
{
    nettest::CLogCapture log;
    CCptTCPIP sender;
    sender.m_nSendDisabled = 0;
    CLockFolder folder;
    const auto ports = nettest::FreePorts(2);
    const WORD wGone = ports[0], wHung = ports[1];
    folder.Add(wGone, false);
    folder.Add(wHung, true);
    // The sender's port 1 matches neither file, so both count as targets. Nobody listens on either
    // port and both connections fail.
    ASSERT_EQ(sender.TcpipQvsCommSend(folder.Folder(), kLocal, 1, 3020, 0, 0, 0, 0, 0, 0, nullptr), 1);
    ASSERT_TRUE(log.WaitFor(u"ファイル削除"));
    // The deletion line tells only that one target is finished. Joining makes the other target's
    // result final before the files and the log are checked.
    delete sender.m_pSock; // joins the send threads
    // A new object replaces the deleted one, so sender holds no dangling pointer when it is
    // destroyed.
    sender.m_pSock = new CKwkSock2;

    EXPECT_FALSE(folder.Exists(wGone));
    EXPECT_TRUE(folder.Exists(wHung));
    CString strDeleted;
    strDeleted.Format(u"ファイル削除[%s%s]", folder.Folder().GetString(), folder.Name(wGone).GetString());
    EXPECT_EQ(log.Count(strDeleted), 1);
    CString strFailed;
    // A held lock means the owner still exists, so a failed connection is only reported and the
    // file stays.
    strFailed.Format(u"更新通知送信結果[127.0.0.1][%d][%s%s] = 4:接続失敗", int(wHung), folder.Folder().GetString(),
                     folder.Name(wHung).GetString());
    EXPECT_EQ(log.Count(strFailed), 1);
}

TEST(CptTCPIP, SendsThatHaveNoTarget)
{
    nettest::CLogCapture log;
    CCptTCPIP sender;
    sender.m_nSendDisabled = 0;
    CLockFolder folder;
    EXPECT_EQ(sender.TcpipQvsSystemSend(folder.Folder(), kLocal, 3001), 0); // empty folder
    EXPECT_EQ(sender.TcpipQvsSystemSend(CString(), kLocal, 3001), 0);
    EXPECT_EQ(sender.TcpipCptCommSend(u"/tmp/", u"", u"x", kLocal, 3001, 6000, 0, 0), 0);
    folder.Add(3001, true);
    // 1 again without any delivery, whereas a folder with no lock file gave 0 above.
    EXPECT_EQ(sender.TcpipQvsSystemSend(folder.Folder(), kLocal, 3001), 1); // only its own file
    EXPECT_EQ(sender.TcpipCptCustumSend(kLocal, 3001, kLocal, 3001), 0);
    sender.m_nSendDisabled = -1;
    EXPECT_EQ(sender.TcpipDataSend(u"127.0.0.1", 3001, 4, "abcd"), 0);
    EXPECT_EQ(sender.TcpipBroadcastSend(1, 2, nullptr), 0);
    EXPECT_EQ(CCptTCPIP::GetKindName(7130), u"Mail_EventEx2_Update");
    EXPECT_EQ(CCptTCPIP::GetKindName(7170), u"7170");
    // Characters that are not hex digits count as 0 but keep their place, giving 7F000001. The
    // mask names the byte concerned, which is 00 anyway.
    EXPECT_EQ(CCptTCPIP::StrHexToLong(u"7F00zz01", 8), 0x7F000001 & ~0xFF00);
}

TEST(CptTCPIP, ReceiveTakesNoMoreThanTheRecordWhateverTheLengthSays)
{
    nettest::CLogCapture log;
    // One length below the record's size and one far above it.
    for (uint32_t nLength : {100u, 9999u}) {
        SCOPED_TRACE(nLength);
        // Handed over through the LPARAM and not freed here.
        auto* pBlock = new KWKSOCK2_RECV_BLOCK {};
        pBlock->nLength = nLength;
        std::memset(pBlock->byData, 0x11, sizeof(pBlock->byData));
        CCptTCPIP rx;
        EXPECT_EQ(rx.TcpipDataRecvNoLog(0, reinterpret_cast<LPARAM>(pBlock)), 1);
        const BYTE* p = reinterpret_cast<const BYTE*>(&rx.m_RecvMail);
        // The text's last byte is always its end, however full the peer sent it.
        const uint32_t nCopied = nLength < 507 ? nLength : 507;
        // With 100, bytes 0 to 99 are 0x11 and the rest 0. With 9999, bytes 0 to 506 are 0x11 and
        // byte 507 stays 0 as the terminator.
        for (uint32_t i = 0; i < 508; ++i) ASSERT_EQ(p[i], i < nCopied ? 0x11 : 0) << i;
        // The text starts at byte 256. A length of 100 never reaches it, while a full record
        // leaves 507 - 256 = 251 characters.
        EXPECT_EQ(std::strlen(rx.m_RecvMail.szText), nLength < 256 ? 0u : 251u);
    }
    EXPECT_TRUE(log.Lines().empty());
}

namespace {

// Runs fn in a child process inside a network namespace of its own, whose
// loopback device also carries the given addresses, so that blocks can come
// from addresses other than 127.x without leaving this machine. 1000 when
// no namespace can be made here.
int RunInOwnNetwork(const std::vector<const char*>& addresses, const std::function<int()>& fn)
{
    // The lambda's value comes back as the result, so fn must not use 1000 for a failure of its
    // own.
    return RunInChild([&] {
        // A network namespace alone needs privileges; together with a new user namespace an
        // ordinary user may make one. The latter is refused to a process with several threads,
        // hence the child.
        if (::unshare(CLONE_NEWNET) != 0 && ::unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) return 1000;
        const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        ifreq ifr {};
        std::strcpy(ifr.ifr_name, "lo");
        if (::ioctl(s, SIOCGIFFLAGS, &ifr) != 0) return 1000;
        // Loopback starts switched off in a new namespace. The flags are read first so that
        // setting this bit keeps the others.
        ifr.ifr_flags |= IFF_UP;
        if (::ioctl(s, SIOCSIFFLAGS, &ifr) != 0) return 1000;
        for (size_t i = 0; i < addresses.size(); ++i) {
            ifreq alias {};
            std::snprintf(alias.ifr_name, sizeof(alias.ifr_name), "lo:%d", int(i + 1));
            auto* pAddr = reinterpret_cast<sockaddr_in*>(&alias.ifr_addr);
            pAddr->sin_family = AF_INET;
            ::inet_pton(AF_INET, addresses[i], &pAddr->sin_addr);
            if (::ioctl(s, SIOCSIFADDR, &alias) != 0) return 1000;
        }
        ::close(s);
        return fn();
    });
}

} // namespace

// The machine list comes from "CptSystem.Env" (both addresses of every
// machine) when listening starts; the whole loopback range is this machine.
TEST(CptTCPIP, ListenerHearsOnlyTheMachinesOfTheSystem)
{
    const int nResult = RunInOwnNetwork({"198.51.100.7", "192.0.2.1", "192.0.2.2"}, [] {
        nettest::CLogCapture log;
        nettest::CTarget target;
        std::string szFolder = ::testing::TempDir() + "cpttcpip_env_XXXXXX";
        if (!::mkdtemp(szFolder.data())) return 1;
        // Removes the folder on every early return below.
        struct CRemove {
            const char* pszFolder;
            ~CRemove() { std::filesystem::remove_all(pszFolder); }
        } removeFolder {szFolder.c_str()};
        std::ofstream(std::string(szFolder) + "/CptSystem.Env", std::ios::binary)
            << "\xEF\xBB\xBF" "SETHARDINFORMATION=C6.33.64.07,C0.00.02.01,OTHER,,0\r\n"
               "SETHARDINFORMATION=0A.00.00.09,,THIRD,,0\r\n";
        CCptTCPIP rx;
        const WORD wPort = nettest::FreePort();
        const int nInit = rx.TcpipInit(wPort, 1027, target.m_hWnd, CString(szFolder));
        if (nInit != 1) return 2;
        CString strList;
        strList.Format(u"machine list: 3 addresses from %s/CptSystem.Env", CString(szFolder).GetString());
        if (log.Count(strList) != 1) return 3;

        // Each block goes to the listener at an address of the sender's own
        // network, so it arrives from the sender's address.
        const struct { const char* pszFrom; const char* pszTo; bool bTaken; } cases[] = {
            {"198.51.100.7", "198.51.100.7", true}, // listed first address
            {"192.0.2.1", "192.0.2.1", true},       // listed second address
            {"127.0.0.3", "127.0.0.1", true},       // this machine
            {"192.0.2.2", "192.0.2.2", false},      // not a machine of the system
        };
        size_t nTaken = 0;
        // Return codes carry a failure out of the child. Rows count from 11, and an offset names
        // the step: 32 means that the second row's message never came, 74 that the fourth row's
        // block was not logged as dropped.
        int nRow = 10;
        for (const auto& c : cases) {
            ++nRow;
            CBlSock sock;
            // Binding fixes the source address which the listener will judge; port 0 lets the
            // system choose a free port.
            CSockAddr local(CString(c.pszFrom), 0), dest(CString(c.pszTo), wPort);
            if (!sock.Create(KW_SOCK_STREAM) || !sock.Bind(&local) || !sock.Connect(&dest)) return nRow;
            KWKSOCK_BLOCK block;
            KwkSockBlockSet(block, "take", 4);
            if (sock.SendAll(&block, 512, 5) != 512) return nRow;
            if (c.bTaken) {
                // Messages are never cleared in this test, so the expected number grows with each
                // accepted block.
                if (!target.Pump(5000, ++nTaken)) return nRow + 20;
                const MSG& msg = target.m_msgs.back();
                if (rx.TcpipDataRecvNoLog(msg.wParam, msg.lParam) != 1) return nRow + 40;
            } else {
                CString strDropped;
                strDropped.Format(u"block from [%s] dropped: not a machine of the system", CString(c.pszFrom).GetString());
                if (!log.WaitFor(strDropped) || log.Count(strDropped) != 1) return nRow + 60;
            }
        }
        // Nothing of the dropped block arrived after all.
        if (target.Pump(50, nTaken + 1)) return 99;

        // A refreshed list takes the address it now names.
        std::ofstream(std::string(szFolder) + "/CptSystem.Env", std::ios::binary)
            << "\xEF\xBB\xBF" "SETHARDINFORMATION=C0.00.02.02,,OTHER,,0\r\n";
        CCptSystemEnv env;
        if (env.Initial(CString(szFolder)) != 1) return 100;
        rx.SetMachineList(env);
        CBlSock sock;
        CSockAddr local(CString(u"192.0.2.2"), 0), dest(CString(u"192.0.2.2"), wPort);
        KWKSOCK_BLOCK block;
        KwkSockBlockSet(block, "take", 4);
        if (!sock.Create(KW_SOCK_STREAM) || !sock.Bind(&local) || !sock.Connect(&dest) ||
            sock.SendAll(&block, 512, 5) != 512)
            return 101;
        if (!target.Pump(5000, nTaken + 1)) return 102;
        const MSG& msg = target.m_msgs.back();
        rx.TcpipDataRecvNoLog(msg.wParam, msg.lParam);
        return 0;
    });
    if (nResult == 1000) GTEST_SKIP() << "no network namespace can be made here";
    EXPECT_EQ(nResult, 0);
}
