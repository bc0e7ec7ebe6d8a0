#include "platform/MessageTarget.h"

#include "platform/tests/IpcTestSupport.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <latch>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

HWND HandleFrom(const std::string& strReady)
{
    if (strReady.rfind("ready ", 0) != 0)
        return nullptr;
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(std::stoull(strReady.substr(6))));
}

// Owns a target of the calling thread and drops it at the end.
struct CTargetGuard {
    HWND h;
    explicit CTargetGuard(HWND hIn) : h(hIn) {}
    ~CTargetGuard() { DestroyWindow(h); }
};

std::atomic<int> s_nFreed {0};
void CountFree(WPARAM, LPARAM lParam)
{
    delete reinterpret_cast<int*>(lParam);
    ++s_nFreed;
}

} // namespace

TEST(MessageTarget, RegisteredIdsAreStableCaseFreeAndDistinct)
{
    kwtest::UseTestRuntimeFolder();
    const char16_t* names[] = {u"Lumora Message Image Output", u"OVRIN FARROW Message Online Client Disconnect",
                               u"Lumora Monitior Memory File Name", u"CptMonitor"};
    for (const char16_t* psz : names) {
        const UINT id = RegisterWindowMessage(psz);
        EXPECT_GE(id, 0xC000u);
        EXPECT_LE(id, 0xFFFFu);
        CString upper(psz);
        upper.MakeLower();
        EXPECT_EQ(RegisterWindowMessage(upper), id);
    }
    for (size_t i = 0; i < std::size(names); ++i)
        for (size_t j = i + 1; j < std::size(names); ++j)
            EXPECT_NE(RegisterWindowMessage(names[i]), RegisterWindowMessage(names[j]));
    EXPECT_EQ(RegisterWindowMessage(u""), 0u);

    kwtest::CPeerProcess peer({"register", "lumora message image output"});
    ASSERT_TRUE(peer.Started());
    EXPECT_EQ(peer.ReadLine(), "id " + std::to_string(RegisterWindowMessage(names[0])));
}

// Three processes register the same new names at once, in different
// orders: each name gets one id in all of them, and no two names share one.
// The names are scattered as real ones are (a 14-bit hash of them gives
// ten pairs the same id).
TEST(MessageTarget, RegisteredNamesAgreeAcrossProcessesAndNeverCollide)
{
    kwtest::UseTestRuntimeFolder();
    std::vector<std::string> names;
    for (uint32_t i = 0; i < 400; ++i) {
        char sz[32];
        std::snprintf(sz, sizeof sz, "KwTest Name %08X", i * 2654435761u);
        names.push_back(sz);
    }
    std::vector<std::string> args {"names", "forward"};
    args.insert(args.end(), names.begin(), names.end());
    kwtest::CPeerProcess forward(args);
    args[1] = "reverse";
    kwtest::CPeerProcess reverse(args);
    ASSERT_TRUE(forward.Started());
    ASSERT_TRUE(reverse.Started());
    ASSERT_EQ(forward.ReadLine(), "ready");
    ASSERT_EQ(reverse.ReadLine(), "ready");
    forward.WriteLine("go");
    reverse.WriteLine("go");
    std::set<UINT> distinct;
    for (size_t i = 0; i < names.size(); i += 2)  // every other name first, then all in order
        distinct.insert(RegisterWindowMessage(kwtest::Wide(names[i])));
    std::string strMine = "ids";
    for (const std::string& strName : names) {
        const UINT id = RegisterWindowMessage(kwtest::Wide(strName));
        EXPECT_GE(id, 0xC000u);
        EXPECT_LE(id, 0xFFFFu);
        strMine += " " + std::to_string(id);
        distinct.insert(id);
    }
    EXPECT_EQ(distinct.size(), names.size());
    EXPECT_EQ(forward.ReadLine(), strMine);
    EXPECT_EQ(reverse.ReadLine(), strMine);
}

TEST(MessageTarget, PostsFromOtherThreadsArriveInOrderAndQuitEndsTheLoop)
{
    std::vector<std::pair<UINT, WPARAM>> seen;
    DWORD dwSender = 0;
    CTargetGuard t(KwCreateMessageTarget(u"Local", u"", [&](HWND, UINT m, WPARAM w, LPARAM) -> LRESULT {
        seen.emplace_back(m, w);
        KwGetMessageSender(&dwSender, nullptr);
        if (w == 3)
            PostQuitMessage(9);
        return 0;
    }));
    ASSERT_TRUE(t.h);
    EXPECT_TRUE(IsWindow(t.h));
    std::thread poster([h = t.h] {
        pthread_setname_np(pthread_self(), "test-poster");
        for (WPARAM w = 1; w <= 3; ++w)
            PostMessage(h, WM_APP, w, 0);
    });
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0))
        DispatchMessage(&msg);
    poster.join();
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 9u);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[2], (std::pair<UINT, WPARAM>(WM_APP, 3)));
    EXPECT_EQ(dwSender, static_cast<DWORD>(getpid()));
}

TEST(MessageTarget, OwnedBlocksAreFreedWhenTheTargetDiesUndelivered)
{
    s_nFreed = 0;
    HWND h = KwCreateMessageTarget(u"Local", u"", [](HWND, UINT, WPARAM, LPARAM l) -> LRESULT {
        delete reinterpret_cast<int*>(l);      // the receiver frees what it handled
        return 0;
    });
    ASSERT_TRUE(KwPostMessageOwned(h, WM_USER, 0, reinterpret_cast<LPARAM>(new int(1)), CountFree));
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    DispatchMessage(&msg);
    ASSERT_TRUE(KwPostMessageOwned(h, WM_USER, 0, reinterpret_cast<LPARAM>(new int(2)), CountFree));
    ASSERT_TRUE(KwPostMessageOwned(h, WM_USER, 0, reinterpret_cast<LPARAM>(new int(3)), CountFree));
    EXPECT_TRUE(DestroyWindow(h));
    EXPECT_EQ(s_nFreed, 2);
    EXPECT_FALSE(IsWindow(h));
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    // A failed post leaves the block with the caller.
    int n = 4;
    EXPECT_FALSE(KwPostMessageOwned(h, WM_USER, 0, reinterpret_cast<LPARAM>(&n), CountFree));
    EXPECT_FALSE(PostMessage(h, WM_COPYDATA, 0, 0));
    EXPECT_EQ(s_nFreed, 2);
}

TEST(MessageTarget, SendAcrossThreadsGivesTheResultOrTimesOut)
{
    std::latch ready(1);
    std::atomic<bool> bPump {true};
    HWND hWorker = nullptr;
    std::thread worker([&] {
        pthread_setname_np(pthread_self(), "test-receiver");
        hWorker = KwCreateMessageTarget(u"Worker", u"", [](HWND, UINT m, WPARAM w, LPARAM l) -> LRESULT {
            if (m == WM_COPYDATA) {
                const auto* p = reinterpret_cast<const COPYDATASTRUCT*>(l);
                return static_cast<LRESULT>(p->dwData * 1000 + p->cbData);
            }
            return static_cast<LRESULT>(w * 2);
        });
        ready.count_down();
        MSG msg;
        while (bPump && GetMessage(&msg, nullptr, 0, 0))
            DispatchMessage(&msg);
        DestroyWindow(hWorker);
    });
    ready.wait();
    EXPECT_EQ(SendMessage(hWorker, WM_USER, 21, 0), 42);
    char data[] = "abcde";
    COPYDATASTRUCT cds {7, 5, data};
    DWORD_PTR dwResult = 0;
    EXPECT_EQ(SendMessageTimeout(hWorker, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds), SMTO_NORMAL, 5000, &dwResult), 1);
    EXPECT_EQ(dwResult, 7005u);
    // The worker stops pumping: a send now times out, and the one left
    // queued fails when the target goes.
    bPump = false;
    PostMessage(hWorker, WM_NULL, 0, 0);
    worker.join();
    EXPECT_EQ(SendMessageTimeout(hWorker, WM_USER, 1, 0, SMTO_NORMAL, 200, &dwResult), 0);
}

TEST(MessageTarget, PostAndCopyDataReachAnotherProcessWithTheSendersPid)
{
    kwtest::CPeerProcess peer({"target", "KwPeerClass", "Peer Title"});
    ASSERT_TRUE(peer.Started());
    HWND h = HandleFrom(peer.ReadLine());
    ASSERT_TRUE(h);
    const std::string strMe = std::to_string(getpid());

    EXPECT_EQ(FindWindow(u"kwpeerclass", u"Peer Title"), h);
    EXPECT_EQ(FindWindow(nullptr, u"No Such Title"), nullptr);
    DWORD dwPid = 0;
    GetWindowThreadProcessId(h, &dwPid);
    EXPECT_EQ(dwPid, peer.Process().GetProcessId());
    EXPECT_EQ(GetProp(h, u"CptMonitor"), 5u);

    ASSERT_TRUE(PostMessage(h, WM_USER + 1, 11, -12));
    EXPECT_EQ(peer.ReadLine(), "msg " + strMe + " 1025 11 -12");

    const char payload[] = "data 日本";
    COPYDATASTRUCT cds {3, static_cast<DWORD>(sizeof payload - 1), const_cast<char*>(payload)};
    DWORD_PTR dwResult = 0;
    ASSERT_EQ(SendMessageTimeout(h, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds), SMTO_NORMAL, 5000, &dwResult), 1);
    EXPECT_EQ(dwResult, 77u);
    EXPECT_EQ(peer.ReadLine(), "copy " + strMe + " 3 data 日本");

    // A broadcast reaches this process's top-level targets and the peer's.
    int nLocal = 0;
    CTargetGuard local(KwCreateMessageTarget(u"Local", u"", [&](HWND, UINT, WPARAM, LPARAM) -> LRESULT {
        ++nLocal;
        return 0;
    }, KWMT_TOPLEVEL));
    const UINT idImage = RegisterWindowMessage(u"Lumora Message Image Output");
    EXPECT_TRUE(PostMessage(HWND_BROADCAST, idImage, 1920, 1080));
    EXPECT_EQ(peer.ReadLine(), "msg " + strMe + " " + std::to_string(idImage) + " 1920 1080");
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessage(&msg);
    EXPECT_EQ(nLocal, 1);

    EXPECT_TRUE(PostMessage(h, WM_CLOSE, 0, 0));
    EXPECT_EQ(peer.Process().WaitForSingleObject(5000), WAIT_OBJECT_0);
    DWORD dwExit = 0;
    peer.Process().GetExitCodeProcess(&dwExit);
    EXPECT_EQ(dwExit, 3u);
    EXPECT_FALSE(IsWindow(h));
    EXPECT_FALSE(PostMessage(h, WM_USER, 0, 0));
}

// A program killed with its targets leaves its socket file; the next
// program's listener removes it, and keeps those live programs listen on.
TEST(MessageTarget, AKilledProgramsSocketIsRemovedByTheNextListener)
{
    kwtest::UseTestRuntimeFolder();
    const auto socketOf = [](kwtest::CPeerProcess& peer) {
        return kw::IpcFolder() + "/" + std::to_string(peer.Process().GetProcessId()) + ".sock";
    };
    kwtest::CPeerProcess killed({"hang", "KwKilled", "Killed"});
    ASSERT_TRUE(HandleFrom(killed.ReadLine()));
    const std::string strKilled = socketOf(killed);
    ASSERT_TRUE(killed.Process().TerminateProcess(9));
    ASSERT_EQ(killed.Process().WaitForSingleObject(5000), WAIT_OBJECT_0);
    ASSERT_TRUE(std::filesystem::exists(strKilled));

    kwtest::CPeerProcess live({"hang", "KwLive", "Live"});
    ASSERT_TRUE(HandleFrom(live.ReadLine()));
    EXPECT_FALSE(std::filesystem::exists(strKilled));
    kwtest::CPeerProcess next({"hang", "KwNext", "Next"});
    ASSERT_TRUE(HandleFrom(next.ReadLine()));
    EXPECT_TRUE(std::filesystem::exists(socketOf(live)));
    EXPECT_TRUE(std::filesystem::exists(socketOf(next)));
}

TEST(MessageTarget, SendToAHungOrDeadProcessFailsWithinItsTimeout)
{
    kwtest::CPeerProcess peer({"hang", "KwHung", "Hung"});
    ASSERT_TRUE(peer.Started());
    HWND h = HandleFrom(peer.ReadLine());
    ASSERT_TRUE(h);
    DWORD_PTR dwResult = 5;
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(SendMessageTimeout(h, WM_USER, 1, 0, SMTO_ABORTIFHUNG, 200, &dwResult), 0);
    auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_GE(elapsed, std::chrono::milliseconds(190));
    EXPECT_LT(elapsed, std::chrono::seconds(5));
    EXPECT_EQ(dwResult, 0u);

    ASSERT_TRUE(peer.Process().TerminateProcess(9));
    ASSERT_EQ(peer.Process().WaitForSingleObject(5000), WAIT_OBJECT_0);
    start = std::chrono::steady_clock::now();
    EXPECT_EQ(SendMessageTimeout(h, WM_USER, 1, 0, SMTO_NORMAL, 200, &dwResult), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_FALSE(IsWindow(h));
}
