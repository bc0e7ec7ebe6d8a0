#include "system/net/CptTCPIP.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "platform/File.h"
#include "system/net/KwkSock2.h"
#include "system/tests/NetTestSupport.h"
#include "system/tests/VyrTestClock.h"

namespace {

constexpr DWORD kLocal = 0x7F000001;

// A lock folder of its own, removed with what is left in it.
struct CLockFolder {
    CLockFolder()
    {
        char szTemplate[] = "/tmp/cpttcpip_XXXXXX";
        m_strPath = ::mkdtemp(szTemplate);
    }
    ~CLockFolder()
    {
        m_held.clear();
        std::filesystem::remove_all(m_strPath);
    }
    CString Folder() const { return CString(m_strPath + "/"); }
    CString Name(int nPort) const
    {
        CString s;
        s.Format(u"%08X_%04d.LOC", kLocal, nPort);
        return s;
    }
    // Creates the lock file; held open without sharing while bHeld.
    void Add(int nPort, bool bHeld)
    {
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
    ASSERT_EQ(listenerA.TcpipInit(wA, 1027, target.m_hWnd), 1);
    ASSERT_EQ(listenerB.TcpipInit(wB, 1028, target.m_hWnd), 1);
    sender.m_nSendDisabled = 0;

    CLockFolder folder;
    folder.Add(wA, true);
    folder.Add(wB, true);
    folder.Add(wOwn, true);
    const std::u16string text(300, u'x');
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
    ASSERT_EQ(sender.TcpipQvsCommSend(folder.Folder(), kLocal, 1, 3020, 0, 0, 0, 0, 0, 0, nullptr), 1);
    ASSERT_TRUE(log.WaitFor(u"ファイル削除"));
    delete sender.m_pSock; // joins the send threads
    sender.m_pSock = new CKwkSock2;

    EXPECT_FALSE(folder.Exists(wGone));
    EXPECT_TRUE(folder.Exists(wHung));
    CString strDeleted;
    strDeleted.Format(u"ファイル削除[%s%s]", folder.Folder().GetString(), folder.Name(wGone).GetString());
    EXPECT_EQ(log.Count(strDeleted), 1);
    CString strFailed;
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
    EXPECT_EQ(sender.TcpipQvsSystemSend(folder.Folder(), kLocal, 3001), 1); // only its own file
    EXPECT_EQ(sender.TcpipCptCustumSend(kLocal, 3001, kLocal, 3001), 0);
    sender.m_nSendDisabled = -1;
    EXPECT_EQ(sender.TcpipDataSend(u"127.0.0.1", 3001, 4, "abcd"), 0);
    EXPECT_EQ(sender.TcpipBroadcastSend(1, 2, nullptr), 0);
    EXPECT_EQ(CCptTCPIP::GetKindName(7130), u"Mail_EventEx2_Update");
    EXPECT_EQ(CCptTCPIP::GetKindName(7170), u"7170");
    EXPECT_EQ(CCptTCPIP::StrHexToLong(u"7F00zz01", 8), 0x7F000001 & ~0xFF00);
}

TEST(CptTCPIP, ReceiveTakesNoMoreThanTheRecordWhateverTheLengthSays)
{
    nettest::CLogCapture log;
    for (uint32_t nLength : {100u, 9999u}) {
        SCOPED_TRACE(nLength);
        auto* pBlock = new KWKSOCK2_RECV_BLOCK {};
        pBlock->nLength = nLength;
        std::memset(pBlock->byData, 0x11, sizeof(pBlock->byData));
        CCptTCPIP rx;
        EXPECT_EQ(rx.TcpipDataRecvNoLog(0, reinterpret_cast<LPARAM>(pBlock)), 1);
        const BYTE* p = reinterpret_cast<const BYTE*>(&rx.m_RecvMail);
        // The text's last byte is always its end, however full the peer sent it.
        const uint32_t nCopied = nLength < 507 ? nLength : 507;
        for (uint32_t i = 0; i < 508; ++i) ASSERT_EQ(p[i], i < nCopied ? 0x11 : 0) << i;
        EXPECT_EQ(std::strlen(rx.m_RecvMail.szText), nLength < 256 ? 0u : 251u);
    }
    EXPECT_TRUE(log.Lines().empty());
}

TEST(CptTCPIP, ListenerHearsOnlyTheMachinesOfTheSystem)
{
    nettest::CLogCapture log;
    nettest::CTarget target;
    const WORD wPort = nettest::FreePort();
    auto sendFrom = [&](DWORD dwFrom) {
        CBlSock sock;
        CSockAddr local(dwFrom, 0), dest(kLocal, wPort);
        ASSERT_TRUE(sock.Create(KW_SOCK_STREAM) && sock.Bind(&local) && sock.Connect(&dest));
        KWKSOCK_BLOCK block;
        KwkSockBlockSet(block, "take", 4);
        ASSERT_EQ(sock.SendAll(&block, 512, 5), 512);
    };
    {
        CCptTCPIP rx;
        ASSERT_EQ(rx.TcpipInit(wPort, 1027, target.m_hWnd), 1);
        sendFrom(0x7F000002);
        ASSERT_TRUE(log.WaitFor(u"[127.0.0.2]"));
        EXPECT_FALSE(target.Pump(50));
    }
    CCptTCPIP rx;
    rx.SetMachineList({0x7F000002});
    ASSERT_EQ(rx.TcpipInit(wPort, 1027, target.m_hWnd), 1);
    sendFrom(0x7F000002);
    ASSERT_TRUE(target.Pump());
    EXPECT_EQ(rx.TcpipDataRecvNoLog(target.m_msgs[0].wParam, target.m_msgs[0].lParam), 1);
}
