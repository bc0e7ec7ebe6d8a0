/*
 * Checks the image output of CVyrMessage from both ends: a frame travels through a named shared
 * memory section, and a window message announces its width and height. StartPostImageOutput fixes
 * the frame size, PostImageOutput sends, and EndPostImageOutput lets the section go. Some tests
 * call ReceiveImageOutput in this process; others start a receiver program, wait for its "ready"
 * and compare the hash it prints with that of the frame sent.
 */
#include "system/base/VyrMessage.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>

#include "platform/MessageTarget.h"
#include "platform/Process.h"
#include "platform/SharedMemory.h"
#include "platform/tests/IpcTestSupport.h"
#include "raster/KWFrameBuffer.h"
#include "system/tests/VyrMessageTestSupport.h"

namespace {

constexpr const char16_t* s_pszSection = u"Lumora Message Image Output";

// The section and mutex names are fixed, and shared memory names are per
// user, not per runtime folder: test processes that run at the same time
// take turns through this lock so that they never see each other's frames.
class CVyrMessageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kwtest::UseTestRuntimeFolder();
        const std::string strLock = "/tmp/kwcaption-" + std::to_string(getuid()) + "-vyrmessage-tests.lock";
        // O_CLOEXEC keeps the descriptor out of the receiver programs; one that inherited it would
        // keep the lock after this process closed its own.
        m_fdLock = open(strLock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(m_fdLock, 0);
        ASSERT_EQ(flock(m_fdLock, LOCK_EX), 0);
    }
    void TearDown() override
    {
        CVyrMessage::EndPostImageOutput();
        // Every path releases the mutex: another thread can take it at once.
        DWORD dwWait = WAIT_FAILED;
        // The owner of a Windows mutex can take it again, so a check on the test's own thread
        // could pass with the mutex still held.
        std::thread([&dwWait] {
            CKwNamedMutex m;
            m.OpenMutex(u"Lumora Message Image Output Mutex");
            dwWait = m.WaitForSingleObject(0);
            if (dwWait == WAIT_OBJECT_0) m.ReleaseMutex();
        }).join();
        EXPECT_EQ(dwWait, WAIT_OBJECT_0);
        // Closing gives up the lock. It comes last, so the next process starts after the section
        // and mutex are done with.
        if (m_fdLock >= 0) close(m_fdLock);
    }

    static void Fill(CKWFrameBuffer& fb, DWORD dwSeed)
    {
        DWORD* p = fb.GetBufferDWord();
        // Unsigned arithmetic wraps around. Two seeds such as 1 and 2 differ in every pixel, so a
        // frame left over from before cannot pass for the new one.
        for (DWORD i = 0; i < fb.GetWidth() * fb.GetHeight(); ++i) p[i] = dwSeed * 2654435761u + i * 40503u;
    }

    int m_fdLock = -1;
};

// The receiving program, with pipes to its standard streams.
class CReceiver : public kwtest::CPeerProcess {
public:
    CReceiver(int nWidth, int nHeight)
        : CPeerProcess({std::to_string(nWidth), std::to_string(nHeight)}, "system_message_peer")
    {
    }
};

std::string Got(int nResult, DWORD dwWidth, DWORD dwHeight, uint64_t nHash)
{
    // Has to match, field by field, what the receiver prints for a message.
    return "got " + std::to_string(nResult) + " " + std::to_string(dwWidth) + " " + std::to_string(dwHeight) + " "
           + std::to_string(nHash);
}

} // namespace

TEST_F(CVyrMessageTest, SenderRefusesFramesOutsideItsStart)
{
    CKWFrameBuffer hd(1920, 1080, 1), small(1280, 720, 1);
    EXPECT_EQ(CVyrMessage::PostImageOutput(&hd), 0) << "before any start";

    CVyrMessage::StartPostImageOutput(1920, 1080);
    ASSERT_NE(CVyrMessage::m_hMessageImageOutput, nullptr);
    // 1920 x 1080 pixels at 4 bytes each. The 1280 x 720 frame would fit in that, but is refused
    // because its size is not the one started with.
    EXPECT_EQ(CVyrMessage::m_dMessageImageOutputSize, 8294400u);
    EXPECT_EQ(CVyrMessage::m_hMessageImageOutput->GetSize(), 8294400u);
    EXPECT_EQ(CVyrMessage::PostImageOutput(&small), 0) << "another size than the start";
    EXPECT_EQ(CVyrMessage::PostImageOutput(&hd), 1);

    CVyrMessage::EndPostImageOutput();
    EXPECT_EQ(CVyrMessage::m_hMessageImageOutput, nullptr);
    EXPECT_EQ(CVyrMessage::PostImageOutput(&hd), 0) << "after the end";
}

TEST_F(CVyrMessageTest, SenderRefusesASectionTooSmallForItsFrames)
{
    // Someone else still holds a section of the name with a smaller size.
    CKwSharedMemory other;
    // 16 bytes, where a 4 x 4 frame needs 64. The holder must stay alive across the start, which
    // then leaves no section behind.
    ASSERT_TRUE(other.CreateFileMapping(s_pszSection, 16));
    CVyrMessage::StartPostImageOutput(4, 4);
    EXPECT_EQ(CVyrMessage::m_hMessageImageOutput, nullptr);
    CKWFrameBuffer fb(4, 4, 1);
    EXPECT_EQ(CVyrMessage::PostImageOutput(&fb), 0);
}

TEST_F(CVyrMessageTest, ReceiverRefusesEmptyAndNegativeSizes)
{
    // The negative cases are positive in a 64-bit parameter and turn negative when read as a
    // 32-bit int: 0xFFFFFFFF becomes -1.
    const struct { const char* what; WPARAM w; LPARAM l; } cases[] = {
        {"zero width", 0, 4},
        {"zero height", 4, 0},
        {"negative width", 0xFFFFFFFFu, 4},
        {"negative height", 4, static_cast<LPARAM>(0x80000000u)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CKWFrameBuffer fb(2, 2, 1);
        EXPECT_EQ(CVyrMessage::ReceiveImageOutput(c.w, c.l, &fb), 0);
    }
}

TEST_F(CVyrMessageTest, ReceiverAfterTheSenderEndedGetsBlack)
{
    CKWFrameBuffer sent(3, 2, 1);
    Fill(sent, 7);
    CVyrMessage::StartPostImageOutput(3, 2);
    ASSERT_EQ(CVyrMessage::PostImageOutput(&sent), 1);
    CVyrMessage::EndPostImageOutput();

    CKWFrameBuffer got(3, 2, 0);
    // Filled with other pixels first, so that the black can only come from the receiving call.
    Fill(got, 9);
    EXPECT_EQ(CVyrMessage::ReceiveImageOutput(3, 2, &got), 1);
    EXPECT_EQ(kwtest::FrameHash(got), kwtest::FrameHash(CKWFrameBuffer(3, 2, 1)));
}

TEST_F(CVyrMessageTest, FrameArrivesIntactInAReceiverWithAnotherSize)
{
    CReceiver receiver(2, 2);
    ASSERT_TRUE(receiver.Started());
    // The receiver prints this after creating its window; a frame posted earlier could find no
    // window to go to.
    ASSERT_EQ(receiver.ReadLine(), "ready");

    CKWFrameBuffer frame(5, 3, 1);
    CVyrMessage::StartPostImageOutput(5, 3);
    for (DWORD dwSeed : {1u, 2u}) {
        SCOPED_TRACE(dwSeed);
        Fill(frame, dwSeed);
        ASSERT_EQ(CVyrMessage::PostImageOutput(&frame), 1);
        EXPECT_EQ(receiver.ReadLine(), Got(1, 5, 3, kwtest::FrameHash(frame)));
    }
}

TEST_F(CVyrMessageTest, ReceiverRefusesAnAnnouncedSizeTheSectionDoesNotHold)
{
    CReceiver receiver(4, 4);
    ASSERT_TRUE(receiver.Started());
    ASSERT_EQ(receiver.ReadLine(), "ready");

    CKWFrameBuffer frame(4, 4, 1);
    Fill(frame, 3);
    CVyrMessage::StartPostImageOutput(4, 4);
    ASSERT_EQ(CVyrMessage::PostImageOutput(&frame), 1);
    ASSERT_EQ(receiver.ReadLine(), Got(1, 4, 4, kwtest::FrameHash(frame)));

    // A stale or foreign announcement of a larger frame than the section.
    HWND hPeer = FindWindow(u"VyrMessagePeer", nullptr);
    ASSERT_NE(hPeer, nullptr);
    // Posted directly, past the sender's own size check. 8 x 8 needs 256 bytes and the section was
    // started for 64.
    ASSERT_TRUE(PostMessage(hPeer, CVyrMessage::GetMessageImageOutput(), 8, 8));
    const std::string strLine = receiver.ReadLine();
    // Just the result is compared, since the size and hash that follow it are not what this test
    // settles.
    EXPECT_EQ(strLine.rfind("got 0 ", 0), 0u) << strLine;
}
