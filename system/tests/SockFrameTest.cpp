#include "system/net/SockFrame.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

// The assembler allocates with the non-throwing new[]; this replacement
// records the largest request made while a test watches. It allocates as
// the library's own form does (through operator new), so delete[] pairs
// with it and the rest of the program is unaffected.
namespace {
std::atomic<bool> s_bWatch {false};
std::atomic<size_t> s_nLargest {0};
} // namespace

void* operator new[](std::size_t n, const std::nothrow_t& tag) noexcept
{
    if (s_bWatch.load()) {
        size_t nSeen = s_nLargest.load();
        while (n > nSeen && !s_nLargest.compare_exchange_weak(nSeen, n)) {
        }
    }
    return ::operator new(n, tag);
}

// The array forms all go to the single-object ones, so that every array
// in the program is made and freed by one matching pair (the sanitizer
// checks the pairs).
void* operator new[](std::size_t n) { return ::operator new(n); }
void operator delete[](void* p) noexcept { ::operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { ::operator delete(p); }

namespace {

struct CWatch {
    CWatch()
    {
        s_nLargest = 0;
        s_bWatch = true;
    }
    ~CWatch() { s_bWatch = false; }
    size_t Largest() const { return s_nLargest.load(); }
};

std::string Frame(const std::string& payload)
{
    const uint32_t n = static_cast<uint32_t>(payload.size());
    return std::string {char(n), char(n >> 8), char(n >> 16), char(n >> 24)} + payload;
}

} // namespace

TEST(SockFrame, AnnouncedLengthReservesNothingTheBytesDoNotJustify)
{
    CSockFrameAssembler frames;
    int nDelivered = 0;
    const auto fnDeliver = [&](BYTE* p, int) {
        ++nDelivered;
        delete[] p;
    };
    const BYTE header[] = {0xFF, 0xFF, 0xFF, 0x7F, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'}; // 2^31 - 1 announced
    {
        CWatch watch;
        frames.Feed(header, sizeof(header), fnDeliver);
        EXPECT_LE(watch.Largest(), 64u);
    }
    EXPECT_EQ(nDelivered, 0);
    frames.Reset();
}

TEST(SockFrame, FrameSentInSmallPiecesArrivesWhole)
{
    std::string payload;
    for (int i = 0; i < 70000; ++i) payload += char('A' + i % 26);
    const std::string stream = Frame(payload) + Frame("tail") + Frame("");
    // Several piece sizes, each splitting header and payload differently.
    for (size_t nPiece : {1u, 3u, 7u, 4096u, 100000u}) {
        SCOPED_TRACE(nPiece);
        CSockFrameAssembler frames;
        std::vector<std::string> got;
        CWatch watch;
        for (size_t i = 0; i < stream.size(); i += nPiece) {
            const size_t n = std::min(nPiece, stream.size() - i);
            frames.Feed(reinterpret_cast<const BYTE*>(stream.data() + i), int(n), [&](BYTE* p, int nLength) {
                got.emplace_back(reinterpret_cast<char*>(p), size_t(nLength));
                delete[] p;
            });
        }
        ASSERT_EQ(got.size(), 2u);
        EXPECT_EQ(got[0], Frame(payload));
        EXPECT_EQ(got[1], Frame("tail"));
        EXPECT_LE(watch.Largest(), payload.size() + 4);
    }
}

// The bound counts the header; frames up to it arrive, a longer announced
// one (or a negative length) stops the stream at its header, before any of
// its payload is held.
TEST(SockFrame, AFrameAboveTheBoundRefusesTheStream)
{
    const struct {
        const char* what;
        int nMax;
        std::string stream;
        std::vector<std::string> delivered;
        int64_t refused;
    } cases[] = {
        {"no bound", 0, Frame("abcd") + Frame(std::string(100, 'x')), {Frame("abcd"), Frame(std::string(100, 'x'))}, 0},
        {"exactly the bound", 8, Frame("abcd") + Frame("efgh"), {Frame("abcd"), Frame("efgh")}, 0},
        {"one byte above", 8, Frame("abcd") + Frame("efghi") + Frame("j"), {Frame("abcd")}, 9},
        {"announced only", 16, std::string("\x00\xFF\xFF\x7F", 4) + "abc", {}, int64_t(0x7FFFFF00) + 4},
        {"a negative length", 64, Frame("abcd") + std::string("\xF0\xFF\xFF\xFF", 4) + Frame("efgh"), {Frame("abcd")},
         -16 + 4},
        {"minus four", 64, std::string("\xFC\xFF\xFF\xFF", 4) + Frame("efgh"), {}, 0},
        {"a negative length without a bound is skipped", 0, std::string("\xF0\xFF\xFF\xFF", 4) + Frame("efgh"),
         {Frame("efgh")}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CSockFrameAssembler frames;
        frames.SetMaxFrame(c.nMax);
        std::vector<std::string> got;
        const auto fnDeliver = [&](BYTE* p, int n) {
            got.emplace_back(reinterpret_cast<char*>(p), size_t(n));
            delete[] p;
        };
        CWatch watch;
        const bool bTaken = frames.Feed(reinterpret_cast<const BYTE*>(c.stream.data()), int(c.stream.size()), fnDeliver);
        // A negative length of minus four announces a frame of 0 bytes.
        const bool bRefused = c.refused != 0 || c.stream.starts_with("\xFC\xFF\xFF\xFF");
        EXPECT_EQ(bTaken, !bRefused);
        EXPECT_EQ(frames.IsRefused(), bRefused);
        EXPECT_EQ(got, c.delivered);
        EXPECT_EQ(frames.GetRefusedFrame(), c.refused);
        if (bRefused) {
            EXPECT_LE(watch.Largest(), 16u);
            // Nothing more is taken from a refused stream.
            EXPECT_FALSE(frames.Feed(reinterpret_cast<const BYTE*>(c.stream.data()), int(c.stream.size()), fnDeliver));
            EXPECT_EQ(got, c.delivered);
        }
    }
}

// Streams sharing a budget: what each holds beyond its own part counts
// against the bound together; the stream whose bytes would pass it is
// refused as such, small frames still pass, and a stream that ends gives
// back what it held. A large frame still arrives whole.
TEST(SockFrame, StreamsSharingABudgetAreBoundTogether)
{
    CSockFrameBudget budget;
    budget.nMax = 3 << 20;
    std::vector<std::string> delivered;
    const auto fnDeliver = [&](BYTE* p, int n) {
        delivered.emplace_back(reinterpret_cast<const char*>(p) + 4, size_t(n) - 4);
        delete[] p;
    };
    const std::string big(size_t(2) << 20, 'b');
    const std::string strBig = Frame(big);
    CSockFrameAssembler a, b, c;
    for (CSockFrameAssembler* p : {&a, &b, &c}) p->SetBudget(&budget);
    // a holds all of its 2 MiB frame but the last byte.
    ASSERT_TRUE(a.Feed(reinterpret_cast<const BYTE*>(strBig.data()), int(strBig.size() - 1), fnDeliver));
    const int64_t nHeldByA = budget.nHeld.load();
    EXPECT_GE(nHeldByA, (int64_t(2) << 20) + 3 - CSockFrameBudget::kOwnBytes);
    EXPECT_LE(nHeldByA, (int64_t(2) << 20) + 4 - CSockFrameBudget::kOwnBytes);
    // b's frame of the same size would pass the bound: b is refused.
    EXPECT_FALSE(b.Feed(reinterpret_cast<const BYTE*>(strBig.data()), int(strBig.size() - 1), fnDeliver));
    EXPECT_TRUE(b.IsOverBudget());
    EXPECT_TRUE(b.IsRefused());
    EXPECT_EQ(budget.nHeld.load(), nHeldByA);
    // c's small frame needs none of the budget.
    const std::string strSmall = Frame(std::string(30000, 's'));
    EXPECT_TRUE(c.Feed(reinterpret_cast<const BYTE*>(strSmall.data()), int(strSmall.size()), fnDeliver));
    ASSERT_EQ(delivered.size(), 1u);
    // a's last byte: the frame arrives whole and the budget is free again.
    EXPECT_TRUE(a.Feed(reinterpret_cast<const BYTE*>(strBig.data()) + strBig.size() - 1, 1, fnDeliver));
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_TRUE(delivered[1] == big);
    EXPECT_EQ(budget.nHeld.load(), 0);
    // A stream that ends half-way gives its part back too.
    ASSERT_TRUE(c.Feed(reinterpret_cast<const BYTE*>(strBig.data()), int(strBig.size() / 2), fnDeliver));
    EXPECT_GT(budget.nHeld.load(), 0);
    c.Reset();
    EXPECT_EQ(budget.nHeld.load(), 0);
}
