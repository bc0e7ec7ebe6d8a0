// The tracking input of render library 1: the settings in "Render.ini",
// records reassembled from real datagrams over loopback, the history's
// answers on a fixed clock, and the tracking parameters handed to the
// scene draw contexts.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <latch>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "scene3d/Lumora3DCommon/Log.h"
#include "scene3d/Lumora3DRender/Lumora3DRenderExports.h"
#include "scene3d/Lumora3DRender/RenderModule.h"
#include "scene3d/Lumora3DRender/TrackingReceiver.h"
#include "scene3d/Lumora3DRender/Vyr3DRender.h"

namespace fs = std::filesystem;

namespace {

// The upper bound for one wait, in milliseconds; a wait that runs out fails its ASSERT.
constexpr int kWaitMs = 5000;

// Time stands where the test puts it; only the tick count is read here.
class CTickClock : public IKwClock {
public:
    // The clock is installed for the whole process and taken out by the destructor. Declare it
    // before the receiver or records that use it, so that it goes away after them.
    CTickClock() { KwSetClock(this); }
    ~CTickClock() override { KwSetClock(nullptr); }
    void Set(DWORD n) { m_nTick = n; }
    void Add(DWORD n) { m_nTick += n; }
    void GetLocalTime(SYSTEMTIME* p) override { *p = SYSTEMTIME {2026, 1, 1, 5, 9, 0, 0, 0}; }
    DWORD GetTickCount() override { return m_nTick.load(); }
    // 1000 counts a tick at a frequency of 1000000 keep this counter in step with the millisecond
    // tick count.
    int64_t QueryPerformanceCounter() override { return int64_t(m_nTick.load()) * 1000; }
    int64_t QueryPerformanceFrequency() override { return 1000000; }
    // Returns at once and does not move the time; only Set and Add do.
    void Sleep(DWORD) override {}

private:
    std::atomic<DWORD> m_nTick {0};
};

// A record whose header values and valid entries all carry v.
TrackingRecord MakeRecord(float v, uint32_t nLength = sizeof(TrackingRecord))
{
    TrackingRecord r;
    // Clears padding as well, since SameBytes compares the whole record byte by byte.
    std::memset(&r, 0, sizeof(r));
    r.abSignature[0] = 'A';
    r.abSignature[1] = 'R';
    r.nLength = nLength;
    for (float& f : r.afHeader) f = v;
    r.nHeaderNumber = int32_t(v);
    for (int n = 0; n < kTrackingEntries; ++n) {
        // Marker IDs start at 1 while the index starts at 0, so entry 4 carries ID 5. The last
        // matrix value marks the entry as valid; tests set it to 0 for an absent one.
        TrackingEntry& e = r.aEntries[n];
        e.nMarkerID = n + 1;
        for (float& f : e.afMatrix) f = v;
        e.afMatrix[15] = 1.0f;
        e.nValue16 = int16_t(n);
    }
    return r;
}

std::vector<uint8_t> Bytes(const TrackingRecord& r)
{
    const auto* p = reinterpret_cast<const uint8_t*>(&r);
    return std::vector<uint8_t>(p, p + sizeof(r));
}

std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A UDP socket bound to a loopback address of its own choosing.
class CSender {
public:
    explicit CSender(const char* pszFrom = "127.0.0.1")
    {
        m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in a {};
        a.sin_family = AF_INET;
        ::inet_pton(AF_INET, pszFrom, &a.sin_addr);
        // A constructor cannot return a failure, so it is kept here and makes each Send return
        // false.
        m_bBound = m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0;
    }
    ~CSender()
    {
        if (m_fd >= 0) ::close(m_fd);
    }
    bool Send(int nPort, const std::vector<uint8_t>& bytes)
    {
        sockaddr_in to {};
        to.sin_family = AF_INET;
        to.sin_port = htons(uint16_t(nPort));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // True only if the whole datagram went out.
        return m_bBound
            && ::sendto(m_fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to))
            == ssize_t(bytes.size());
    }

private:
    int m_fd = -1;
    bool m_bBound = false;
};

TRACKING_SETTINGS Loopback()
{
    TRACKING_SETTINGS s;
    // Port 0 lets the system choose a free one, so tests cannot collide with a port in use;
    // GetBoundPort tells which it became.
    s.nPort = 0;
    s.strBindAddress = "127.0.0.1";
    return s;
}

TrackingRecord Newest(TrackingReceiver& r)
{
    TrackingRecord h[TrackingReceiver::kHistory];
    r.CopyHistory(h);
    // The history runs from oldest to newest, so the last place holds the latest record.
    return h[TrackingReceiver::kHistory - 1];
}

// Bytes are compared, not values, so a NaN equals the same NaN and a difference in any field
// shows.
bool SameBytes(const TrackingRecord& a, const TrackingRecord& b) { return std::memcmp(&a, &b, sizeof(a)) == 0; }

// A library folder of the test's own with the log folder made, so that the
// module logs write and "Render.ini" is looked for there.
class CTrackingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string tmpl = ::testing::TempDir() + "kwtrackingtest.XXXXXX";
        // mkdtemp replaces the six X in place, so tmpl holds the real folder name afterwards.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        m_root = tmpl;
        fs::create_directories(m_root / "Log" / "Render");
        RenSetModuleFolderForTest(kw::Utf8ToUtf16(m_root.string()).c_str());
    }
    void TearDown() override
    {
        // The renders go first, while the module folder and its log still exist.
        for (CLumora3DRender* p : m_made) ReleaseLumora3DRender(p);
        RenSetModuleFolderForTest(nullptr);
        fs::remove_all(m_root);
    }
    // The render is noted for TearDown to release. A test that releases one itself must take it
    // out of m_made.
    CVyr3DRender* Make()
    {
        RenderCreateInfo info {};
        CLumora3DRender* p = CreateLumora3DRender(&info);
        m_made.push_back(p);
        return static_cast<CVyr3DRender*>(p);
    }
    void WriteIni(const std::string& text)
    {
        std::ofstream(m_root / "Render.ini", std::ios::binary) << text;
    }
    size_t CountInDbgLog(const std::string& strText)
    {
        // Written lines may still be waiting in the log, so they are flushed before the files are
        // read.
        RenDbgLog().Flush();
        std::string s;
        for (const auto& e : fs::directory_iterator(m_root / "Log" / "Render"))
            if (e.path().filename().string().rfind("Dbg", 0) == 0) {
                std::ifstream in(e.path(), std::ios::binary);
                std::ostringstream o;
                o << in.rdbuf();
                s += o.str();
            }
        size_t n = 0;
        for (size_t i = s.find(strText); i != std::string::npos; i = s.find(strText, i + 1)) ++n;
        return n;
    }

    fs::path m_root;
    std::vector<CLumora3DRender*> m_made;
};

} // namespace

TEST_F(CTrackingTest, LoadRenderIniTakesThePortFromTheLibraryFolderOnce)
{
    // The number is read from its leading digits: 40123abc gives 40123, and x5 gives 0 rather than
    // the default. A missing file, section, key or value gives 39599. Section and key match in
    // either case.
    const struct { const char* what; const char* ini; int port; } cases[] = {
        {"no file", nullptr, 39599},
        {"no key", "[AR]\r\nOTHER=1\r\n", 39599},
        {"empty value", "[AR]\r\nPORT_NO=\r\n", 39599},
        {"leading digits", "[ar]\r\nport_no=40123abc\r\n", 40123},
        {"no digits", "[AR]\r\nPORT_NO=x5\r\n", 0},
        {"another section", "[BR]\r\nPORT_NO=1234\r\n", 39599},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous round ended by writing an ini of its own, which would spoil the "no file"
        // case.
        fs::remove(m_root / "Render.ini");
        if (c.ini) WriteIni(c.ini);
        CVyr3DRender* p = Make();
        EXPECT_EQ(p->GetTrackingReceiver(), nullptr);
        EXPECT_EQ(p->LoadRenderIni(3), 1);
        ASSERT_NE(p->GetTrackingReceiver(), nullptr);
        EXPECT_EQ(p->GetTrackingReceiver()->GetPort(), c.port);
        // Nothing is bound before the render thread starts it.
        EXPECT_EQ(p->GetTrackingReceiver()->GetBoundPort(), 0);
        TrackingReceiver* pFirst = p->GetTrackingReceiver();
        WriteIni("[AR]\r\nPORT_NO=1\r\n");
        // A second load reports success but changes nothing: the same receiver, the first hold
        // count 3 instead of 7, and the old port although the file now says 1.
        EXPECT_EQ(p->LoadRenderIni(7), 1);
        EXPECT_EQ(p->GetTrackingReceiver(), pFirst);
        EXPECT_EQ(p->GetHoldFrames(), 3);
        EXPECT_EQ(pFirst->GetPort(), c.port);
    }
}

TEST_F(CTrackingTest, SendersAndBindAddressAreRead)
{
    WriteIni("[AR]\r\nBIND_ADDR=127.0.0.1\r\nSENDERS= 127.0.0.2 ,10.1.2.3,not-an-address,,\r\n");
    // Blanks round an item are dropped, empty items add nothing, and an item that is no address is
    // logged and left out, so two of the five stay.
    const TRACKING_SETTINGS s = ReadTrackingSettings(CString(kw::Utf8ToUtf16((m_root / "Render.ini").string())));
    EXPECT_EQ(s.strBindAddress, "127.0.0.1");
    EXPECT_TRUE(s.bSendersGiven);
    ASSERT_EQ(s.senders.size(), 2u);
    in_addr a {};
    ::inet_pton(AF_INET, "10.1.2.3", &a);
    // Addresses are kept in network byte order, as inet_pton gives them.
    EXPECT_EQ(s.senders[1], a.s_addr);
    EXPECT_EQ(CountInDbgLog("SENDERS item \"not-an-address\" is no IPv4 address"), 1u);

    WriteIni("[AR]\r\nPORT_NO=39600\r\n");
    const TRACKING_SETTINGS d = ReadTrackingSettings(CString(kw::Utf8ToUtf16((m_root / "Render.ini").string())));
    // The flag tells a missing SENDERS key, which lets everyone in, from a list that was given.
    EXPECT_FALSE(d.bSendersGiven);
    EXPECT_TRUE(d.strBindAddress.empty());
}

TEST_F(CTrackingTest, DatagramsAreReassembledIntoRecords)
{
    const TrackingRecord good = MakeRecord(2.0f);
    const std::vector<uint8_t> bytes = Bytes(good);
    const std::vector<uint8_t> head(bytes.begin(), bytes.begin() + 700);
    const std::vector<uint8_t> tail(bytes.begin() + 700, bytes.end());
    // A length word at the most a record may have: it waits for its data
    // until more than 20000 bytes pile up.
    const std::vector<uint8_t> longer = Bytes(MakeRecord(3.0f, 20000));
    const std::vector<uint8_t> filler(7000, 0x41);
    // In the first case a lone 'A' stands right before the record's own "AR", so the search must
    // not skip the second 'A' along with the first. In the dropping case the three fillers alone
    // make 21000 bytes, past the 20000 limit; after two of them the buffer is still waiting. Where
    // a bad length and a good record share one datagram, the search must go on behind the false
    // start and find the good one.
    const struct {
        const char* what;
        std::vector<std::vector<uint8_t>> datagrams;
        uint64_t storedAfterFirst, stored;
        size_t pending;
    } cases[] = {
        {"garbage before a record", {Concat({'x', 'y', 'A'}, bytes)}, 1, 1, 0},
        {"split over two datagrams", {head, tail}, 0, 1, 0},
        {"two records in one datagram", {Concat(bytes, Bytes(MakeRecord(5.0f)))}, 2, 2, 0},
        {"a length above the data waits", {longer}, 0, 0, longer.size()},
        {"more than 20000 pending are dropped", {longer, filler, filler, filler}, 0, 0, 0},
        {"length 0 is no record", {Bytes(MakeRecord(9.0f, 0)), bytes}, 0, 1, 0},
        {"length 1523 is no record", {Concat(Bytes(MakeRecord(9.0f, 1523)), bytes)}, 1, 1, 0},
        {"a length past 20000 is no record", {Concat(Bytes(MakeRecord(9.0f, 20001)), bytes)}, 1, 1, 0},
        {"an empty datagram", {{}}, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has a receiver of its own, so no pending bytes or counts carry over.
        TrackingReceiver r(Loopback());
        ASSERT_EQ(r.Start(), 1);
        ASSERT_NE(r.GetBoundPort(), 0);
        CSender s;
        for (size_t i = 0; i < c.datagrams.size(); ++i) {
            ASSERT_TRUE(s.Send(r.GetBoundPort(), c.datagrams[i]));
            // The receive thread works on its own, so the counters mean something only once it has
            // handled this datagram.
            ASSERT_TRUE(r.WaitForDatagrams(i + 1, kWaitMs));
            if (i == 0) { EXPECT_EQ(r.GetStoredRecords(), c.storedAfterFirst); }
        }
        EXPECT_EQ(r.GetStoredRecords(), c.stored);
        EXPECT_EQ(r.GetRefusedDatagrams(), 0u);
        EXPECT_EQ(r.Stop(), 1);
        // Stopping does not throw the pending bytes away: the waiting case still finds all of them
        // here.
        EXPECT_EQ(r.GetPending(), c.pending);
        // Whatever came before, the last record taken is the good one.
        if (c.stored == 1) { EXPECT_TRUE(SameBytes(Newest(r), good)); }
        // The history starts zeroed, so a length of 0 shows that nothing was stored.
        if (c.stored == 0) { EXPECT_EQ(Newest(r).nLength, 0u); }
    }
}

// One sender floods with false starts: a header whose length claims far
// more than it sends, and a datagram full of "AR" pairs with impossible
// lengths. A second sender's records between them are every one kept,
// whole: a record is never made of two senders' bytes.
TEST_F(CTrackingTest, AFloodFromOneSenderLeavesAnothersRecordsAllKept)
{
    TrackingReceiver r(Loopback());
    ASSERT_EQ(r.Start(), 1);
    CSender flood, good;
    std::vector<uint8_t> claim = Bytes(MakeRecord(7.0f, 20000));
    // One round of the flood is 600 + 1402 = 2002 bytes. After nine rounds and one more claim
    // 18618 bytes wait; the next pairs make 20020, over the limit, and the buffer is dropped
    // before a record of 20000 can form. Changing either size can let the flood produce a record
    // and break the count below.
    claim.resize(600);
    // The flood's bytes never add up to the 20000 its header claims, which
    // would make them a record of its own.
    std::vector<uint8_t> pairs;
    while (pairs.size() < 1402) pairs.insert(pairs.end(), {'A', 'R'});
    uint64_t nSent = 0;
    for (int k = 0; k < 59; ++k) {
        SCOPED_TRACE(k);
        for (const std::vector<uint8_t>* p : {&claim, &pairs}) {
            ASSERT_TRUE(flood.Send(r.GetBoundPort(), *p));
            // WaitForDatagrams counts everything received since the receiver was made, so the
            // flood's datagrams go into nSent too.
            ASSERT_TRUE(r.WaitForDatagrams(++nSent, kWaitMs));
        }
        ASSERT_TRUE(good.Send(r.GetBoundPort(), Bytes(MakeRecord(float(k)))));
        ASSERT_TRUE(r.WaitForDatagrams(++nSent, kWaitMs));
        // Exactly one more record each round: the flood added none and the good sender lost none.
        ASSERT_EQ(r.GetStoredRecords(), uint64_t(k + 1));
        ASSERT_TRUE(SameBytes(Newest(r), MakeRecord(float(k))));
    }
    EXPECT_EQ(r.Stop(), 1);
}

// Two sources split their records over two datagrams, their halves
// taking turns, and a third floods the port with false starts (a header
// claiming far more than it sends, "AR" pairs of impossible lengths)
// between every two datagrams: every record of each source is kept, whole,
// each only from its own sender's bytes.
TEST_F(CTrackingTest, SplitRecordsOfTwoSourcesBesideAFloodAreEveryOneKept)
{
    TrackingReceiver r(Loopback());
    ASSERT_EQ(r.Start(), 1);
    CSender a, b, flood;
    std::vector<uint8_t> claim = Bytes(MakeRecord(7.0f, 20000));
    claim.resize(600);
    // The flood's bytes never add up to the 20000 its header claims, which
    // would make them a record of its own.
    std::vector<uint8_t> pairs;
    while (pairs.size() < 1402) pairs.insert(pairs.end(), {'A', 'R'});
    uint64_t nSent = 0, nStored = 0;
    // nSent is shared by reference because all three senders feed the same running count.
    auto Send = [&](CSender& s, const std::vector<uint8_t>& bytes) {
        ASSERT_TRUE(s.Send(r.GetBoundPort(), bytes));
        ASSERT_TRUE(r.WaitForDatagrams(++nSent, kWaitMs));
    };
    auto Flood = [&] {
        Send(flood, claim);
        Send(flood, pairs);
    };
    for (int k = 0; k < 60; ++k) {
        SCOPED_TRACE(k);
        // Source a carries k and source b carries 1000 + k, so a record joined from both would
        // differ from either expected one.
        const std::vector<uint8_t> ra = Bytes(MakeRecord(float(k))), rb = Bytes(MakeRecord(float(1000 + k)));
        // Cut where the other's bytes could pass for a record's rest.
        const size_t nCutA = 700 + size_t(k % 5) * 100, nCutB = 1000 - size_t(k % 3) * 200;
        // The cuts change from round to round: a's runs from 700 to 1100 bytes, b's takes 1000,
        // 800 and 600. Both halves are open at once, and a's is finished first, so b's must
        // survive that.
        Send(a, {ra.begin(), ra.begin() + long(nCutA)});
        Flood();
        Send(b, {rb.begin(), rb.begin() + long(nCutB)});
        Flood();
        Send(a, {ra.begin() + long(nCutA), ra.end()});
        ASSERT_EQ(r.GetStoredRecords(), ++nStored);
        ASSERT_TRUE(SameBytes(Newest(r), MakeRecord(float(k))));
        Flood();
        Send(b, {rb.begin() + long(nCutB), rb.end()});
        // The second record of the round; together the two sources store 120 in 60 rounds.
        ASSERT_EQ(r.GetStoredRecords(), ++nStored);
        ASSERT_TRUE(SameBytes(Newest(r), MakeRecord(float(1000 + k))));
    }
    EXPECT_EQ(r.Stop(), 1);
}

// Fed without a socket, as the fuzz target feeds it: a sender's bytes
// finish only its own half record, and the table of pending buffers stays
// bounded, giving up the half record heard from longest ago.
TEST(TrackingRecords, HalfRecordsWaitBySenderInABoundedTable)
{
    const std::vector<uint8_t> bytes = Bytes(MakeRecord(2.0f));
    const uint8_t* p = bytes.data();
    // The first 700 bytes hold the signature and length but not the whole record, so either part
    // alone stores nothing.
    const size_t nRest = bytes.size() - 700;
    const size_t kPlaces = TrackingReceiver::kPendingSenders;
    {
        SCOPED_TRACE("another sender's rest finishes nothing");
        TrackingReceiver r;
        r.Feed(p, 700, 1);
        // The third argument names the sender. These bytes would complete the record if the two
        // buffers were one, but sender 2 has no start to join them to.
        r.Feed(p + 700, nRest, 2);
        EXPECT_EQ(r.GetStoredRecords(), 0u);
        EXPECT_EQ(r.GetPending(1), 700u);
        r.Feed(p + 700, nRest, 1);
        EXPECT_EQ(r.GetStoredRecords(), 1u);
        EXPECT_EQ(r.GetPending(1), 0u);
    }
    {
        SCOPED_TRACE("one sender more than the places");
        TrackingReceiver r;
        // Sender 1 was heard first, so its half is the one given up when the last sender needs a
        // place.
        for (uint64_t s = 1; s <= kPlaces + 1; ++s) r.Feed(p, 700, s);
        EXPECT_EQ(r.GetPendingSenders(), kPlaces);
        EXPECT_EQ(r.GetPending(1), 0u);
        // Sender 1's rest comes first and finds no half to finish. It must not push out another
        // sender's half either, as all the other senders still complete theirs: one record for
        // each place.
        for (uint64_t s = 1; s <= kPlaces + 1; ++s) r.Feed(p + 700, nRest, s);
        EXPECT_EQ(r.GetStoredRecords(), kPlaces);
    }
    {
        SCOPED_TRACE("a sender of whole records takes no place");
        TrackingReceiver r;
        // Sender 2 sends its record whole and leaves nothing waiting, so one place stays free.
        for (uint64_t s = 1; s <= kPlaces; ++s) r.Feed(p, s == 2 ? bytes.size() : 700, s);
        EXPECT_EQ(r.GetStoredRecords(), 1u);
        EXPECT_EQ(r.GetPendingSenders(), kPlaces - 1);
        // Sender 100 takes the free place, so no half is given up: 1, 3 and 100 finish theirs,
        // which with sender 2's record makes four.
        r.Feed(p, 700, 100);
        EXPECT_EQ(r.GetPendingSenders(), kPlaces);
        for (uint64_t s : {uint64_t(1), uint64_t(3), uint64_t(100)}) r.Feed(p + 700, nRest, s);
        EXPECT_EQ(r.GetStoredRecords(), 4u);
        EXPECT_EQ(r.GetPending(4), 700u);
    }
}

TEST_F(CTrackingTest, OnlyListedSendersAreHeard)
{
    TRACKING_SETTINGS settings = Loopback();
    settings.bSendersGiven = true;
    in_addr a {};
    ::inet_pton(AF_INET, "127.0.0.2", &a);
    settings.senders.push_back(a.s_addr);
    TrackingReceiver r(settings);
    ASSERT_EQ(r.Start(), 1);
    CSender stranger("127.0.0.1"), listed("127.0.0.2");
    // Refused datagrams count for the wait as well, which is why the listed sender's first one is
    // number 4.
    for (uint64_t i = 1; i <= 3; ++i) {
        ASSERT_TRUE(stranger.Send(r.GetBoundPort(), Bytes(MakeRecord(1.0f))));
        ASSERT_TRUE(r.WaitForDatagrams(i, kWaitMs));
    }
    EXPECT_EQ(r.GetRefusedDatagrams(), 3u);
    EXPECT_EQ(r.GetStoredRecords(), 0u);
    ASSERT_TRUE(listed.Send(r.GetBoundPort(), Bytes(MakeRecord(4.0f))));
    ASSERT_TRUE(r.WaitForDatagrams(4, kWaitMs));
    EXPECT_EQ(r.GetStoredRecords(), 1u);
    EXPECT_EQ(r.Stop(), 1);
    // Three datagrams were refused but the log has one line for the address, so a stranger cannot
    // fill the log.
    EXPECT_EQ(CountInDbgLog("datagrams from 127.0.0.1 are not in SENDERS; dropped"), 1u);
    EXPECT_EQ(CountInDbgLog("are taken from any sender"), 0u);

    TrackingReceiver open(Loopback());
    ASSERT_EQ(open.Start(), 1);
    // Without a list the receiver says in its log that it is open to everyone; with a list, as
    // above, that line must not appear.
    EXPECT_EQ(CountInDbgLog("records on 127.0.0.1:" + std::to_string(open.GetBoundPort())
                            + " are taken from any sender"), 1u);
}

TEST_F(CTrackingTest, StopAndStartKeepTheHistory)
{
    TrackingReceiver r(Loopback());
    // Stop gives 0 when nothing was ever started. Once a Start has succeeded, a repeated Start or
    // Stop gives 1 again.
    EXPECT_EQ(r.Stop(), 0);
    ASSERT_EQ(r.Start(), 1);
    EXPECT_EQ(r.Start(), 1);
    CSender s;
    ASSERT_TRUE(s.Send(r.GetBoundPort(), Bytes(MakeRecord(6.0f))));
    ASSERT_TRUE(r.WaitForDatagrams(1, kWaitMs));
    EXPECT_EQ(r.Stop(), 1);
    EXPECT_EQ(r.Stop(), 1);
    EXPECT_EQ(r.GetBoundPort(), 0);
    // The system may choose another port this time, so the next Send asks for the bound port anew.
    ASSERT_EQ(r.Start(), 1);
    EXPECT_TRUE(SameBytes(Newest(r), MakeRecord(6.0f)));
    ASSERT_TRUE(s.Send(r.GetBoundPort(), Bytes(MakeRecord(7.0f))));
    // The datagram and record counts go on across the restart, hence 2 and not 1.
    ASSERT_TRUE(r.WaitForDatagrams(2, kWaitMs));
    EXPECT_EQ(r.GetStoredRecords(), 2u);

    // A port in use binds nothing: no thread, and Stop has no socket.
    TRACKING_SETTINGS taken = Loopback();
    // The first receiver is still running and holds this port.
    taken.nPort = r.GetBoundPort();
    TrackingReceiver second(taken);
    EXPECT_EQ(second.Start(), 0);
    EXPECT_EQ(second.Stop(), 0);
    TRACKING_SETTINGS bad = Loopback();
    bad.strBindAddress = "127.0.0.x";
    EXPECT_EQ(TrackingReceiver(bad).Start(), 0);
    bad = Loopback();
    // One above the largest port. Cut to 16 bits it would become 0 and bind any free port, so it
    // has to be refused.
    bad.nPort = 65536;
    EXPECT_EQ(TrackingReceiver(bad).Start(), 0);
}

TEST_F(CTrackingTest, TheRenderThreadStartsAndStopsTheReceiver)
{
    WriteIni("[AR]\r\nPORT_NO=0\r\nBIND_ADDR=127.0.0.1\r\n");
    CVyr3DRender* p = Make();
    ASSERT_EQ(p->LoadRenderIni(2), 1);
    TrackingReceiver* pReceiver = p->GetTrackingReceiver();
    ASSERT_EQ(p->Init(), 1);
    // The port is read directly after Init, so the receiver must be bound by the time Init
    // returns.
    const int nPort = pReceiver->GetBoundPort();
    ASSERT_NE(nPort, 0);
    CSender s;
    ASSERT_TRUE(s.Send(nPort, Bytes(MakeRecord(8.0f))));
    ASSERT_TRUE(pReceiver->WaitForDatagrams(1, kWaitMs));
    EXPECT_EQ(pReceiver->GetStoredRecords(), 1u);
    ReleaseLumora3DRender(p);
    // Already released, so TearDown must not release it a second time.
    m_made.clear();
}

TEST(TrackingRecords, TwoRecordsInQuickSuccessionGiveTheirMidpoint)
{
    CTickClock clock;
    TrackingReceiver r;
    TrackingRecord older = MakeRecord(2.0f), newer = MakeRecord(4.0f);
    // Value 15 is the valid mark. With one of the two entries absent there is nothing to average.
    older.aEntries[1].afMatrix[15] = 0.0f;  // absent in one: the newer's values
    newer.nHeaderNumber = 77;
    clock.Set(100000);
    r.Feed(reinterpret_cast<const uint8_t*>(&older), sizeof(older));
    // Only 10 ms lie between the records, close enough for an answer halfway between them.
    clock.Add(10);
    r.Feed(reinterpret_cast<const uint8_t*>(&newer), sizeof(newer));
    TrackingRecord out;
    r.GetRecord(&out);
    // A computed answer has its first signature byte cleared and the second left, which tells it
    // from a received record.
    EXPECT_EQ(out.abSignature[0], 0);
    EXPECT_EQ(out.abSignature[1], 'R');
    // (2 + 4) / 2 = 3 for header and matrix values, while the header number is not averaged and
    // comes from the newer record.
    EXPECT_EQ(out.afHeader[0], 3.0f);
    EXPECT_EQ(out.afHeader[15], 3.0f);
    EXPECT_EQ(out.nHeaderNumber, 77);
    EXPECT_EQ(out.aEntries[0].afMatrix[3], 3.0f);
    EXPECT_EQ(out.aEntries[0].afMatrix[15], 1.0f);
    EXPECT_EQ(out.aEntries[1].afMatrix[3], 4.0f);
    TrackingRecord h[TrackingReceiver::kHistory];
    r.CopyHistory(h);
    EXPECT_TRUE(SameBytes(h[7], newer));
    // Asking changes the history: the midpoint is put in between the two records, so the older one
    // moves down to place 5.
    EXPECT_TRUE(SameBytes(h[6], out));
    EXPECT_TRUE(SameBytes(h[5], older));
}

TEST(TrackingRecords, WithoutNewRecordsTheAnswersExtrapolateThenFreeze)
{
    CTickClock clock;
    TrackingReceiver r;
    // Column 0 doubles its step, column 1 stands still, column 2 starts
    // from a zero step, column 3 is NaN in the first record.
    const float cols[3][4] = {{1, 5, 3, NAN}, {2, 5, 3, 1}, {4, 5, 4, 1}};
    clock.Set(200000);
    for (int k = 0; k < 3; ++k) {
        TrackingRecord rec = MakeRecord(1.0f);
        for (int i = 0; i < 4; ++i) rec.afHeader[i] = cols[k][i];
        for (int i = 0; i < 4; ++i) rec.aEntries[0].afMatrix[i] = cols[k][i];
        rec.aEntries[1].afMatrix[0] = float(10 + k);
        if (k == 1) rec.aEntries[1].afMatrix[15] = 0.0f;  // not valid in all three: kept
        r.Feed(reinterpret_cast<const uint8_t*>(&rec), sizeof(rec));
        clock.Add(30);
    }
    // The first answer is the newest record itself. Column 0 had steps 1 and 2, so each next step
    // doubles: 4 + 4 = 8, then 16, then 32. Column 2 had steps 0 and 1, which give no ratio, so
    // the step 1 is repeated: 5, 6, 7. Each answer builds on the one before, though the clock
    // stands still.
    const struct { float x0, x1, x2; } steps[] = {{4, 5, 4}, {8, 5, 5}, {16, 5, 6}, {32, 5, 7}};
    TrackingRecord out;
    for (const auto& s : steps) {
        r.GetRecord(&out);
        EXPECT_EQ(out.afHeader[0], s.x0);
        EXPECT_EQ(out.afHeader[1], s.x1);
        EXPECT_EQ(out.afHeader[2], s.x2);
        EXPECT_EQ(out.aEntries[0].afMatrix[0], s.x0);
        EXPECT_EQ(out.aEntries[0].afMatrix[2], s.x2);
        // The entry was absent in the middle record, so it stays at the newest value, 10 + 2 = 12.
        EXPECT_EQ(out.aEntries[1].afMatrix[0], 12.0f);
    }
    // A NaN in one of the records used carries on into the later answers.
    EXPECT_TRUE(std::isnan(out.afHeader[3]));
    // Past 120 ms the last answer stays, and the older places are empty.
    clock.Add(121);
    TrackingRecord frozen;
    r.GetRecord(&frozen);
    for (int i = 0; i < 3; ++i) {
        TrackingRecord again;
        r.GetRecord(&again);
        // Compared by bytes, since the NaN in the header would not equal itself as a number.
        EXPECT_TRUE(SameBytes(again, frozen));
    }
    TrackingRecord h[TrackingReceiver::kHistory];
    r.CopyHistory(h);
    const TrackingRecord zero {};
    for (int i = 0; i < 7; ++i) EXPECT_TRUE(SameBytes(h[i], zero)) << i;
    EXPECT_TRUE(SameBytes(h[7], frozen));
}

// The history is written by the receive thread and read by the render
// thread: an answer mixed from two records shows a missing exclusion.
TEST(TrackingRecords, AnswersAreNeverMixedFromTwoRecords)
{
    TrackingReceiver r;
    std::atomic<bool> bStop {false};
    // Both threads pass the latch together, so the reading loop does not run through before the
    // feeder has begun.
    std::latch go(2);
    std::thread feeder([&] {
        go.arrive_and_wait();
        // k stays within 1 to 100000, which a float holds exactly, so each record has one exact
        // value throughout.
        for (int k = 1; !bStop.load(); k = k % 100000 + 1) {
            const TrackingRecord rec = MakeRecord(float(k));
            r.Feed(reinterpret_cast<const uint8_t*>(&rec), sizeof(rec));
        }
    });
    go.arrive_and_wait();
    int nMixed = 0;
    const int nAnswers = 50000;
    for (int n = 0; n < nAnswers; ++n) {
        TrackingRecord out;
        r.GetRecord(&out);
        // Each record fed has one value in all the places compared, and averaging or extrapolating
        // treats those places alike. A clean answer is therefore uniform, and so is the zero
        // record before the first feed. Index 15 is left out because it is the valid mark.
        bool bSame = true;
        for (float f : out.afHeader)
            bSame = bSame && std::memcmp(&f, &out.afHeader[0], sizeof(float)) == 0;
        for (const TrackingEntry& e : out.aEntries)
            for (int i = 0; i < 15; ++i)
                bSame = bSame && std::memcmp(&e.afMatrix[i], &out.aEntries[0].afMatrix[i], sizeof(float)) == 0
                     && std::memcmp(&e.afMatrix[i], &e.afMatrix[0], sizeof(float)) == 0;
        if (!bSame) ++nMixed;
    }
    // The feeder runs until this is set, so it must come before the join.
    bStop = true;
    feeder.join();
    EXPECT_EQ(nMixed, 0) << "of " << nAnswers;
}

TEST_F(CTrackingTest, ApplyTrackingDataHoldsInvalidEntriesForTheHoldFrames)
{
    CTickClock clock;
    clock.Set(300000);
    CVyr3DRender* p = Make();
    DrawContext none;
    // Before LoadRenderIni there is no receiver: the context gets no entries, but its projection
    // still starts with 1.
    p->ApplyTrackingData(0, &none);
    EXPECT_EQ(none.tracking.nCount, 0);
    EXPECT_EQ(none.tracking.pEntries, nullptr);
    EXPECT_EQ(none.afArProjection[0], 1.0f);

    ASSERT_EQ(p->LoadRenderIni(3), 1);
    TrackingReceiver& r = *p->GetTrackingReceiver();
    // Each pass gets the packet fed just before it: 121 ms apart, no
    // midpoint and no extrapolation stand in.
    auto pass = [&](const TrackingRecord& rec, int nChannel, DrawContext* pContext) {
        r.Feed(reinterpret_cast<const uint8_t*>(&rec), sizeof(rec));
        clock.Add(121);
        p->ApplyTrackingData(nChannel, pContext);
    };
    const struct {
        const char* what;
        float header;
        bool bEntryValid;
        int nChannel;
        float entry, entry15, shownHeader;
        int nCount;
    } passes[] = {
        {"valid", 1, true, 0, 101, 1, 1, 20},
        {"invalid 1: held", 2, false, 0, 101, 1, 2, 20},
        {"channel 0 off: nothing moves", 3, false, 1, 101, 1, 2, 20},
        {"channel 0 off again", 4, false, 2, 101, 1, 2, 20},
        {"invalid 2: held", 5, false, 0, 101, 1, 5, 20},
        {"invalid 3, header 0: held, not valid", 0, false, 0, 101, 1, 0, 0},
        {"invalid 4: its own data", 7, false, 0, 107, 0, 7, 20},
        {"invalid 5: its own data", 8, false, 0, 108, 0, 8, 20},
        {"valid again", 9, true, 0, 109, 1, 9, 20},
    };
    // Hold frames are 3: three invalid passes on channel 0 keep the 101 of the first pass, and the
    // fourth shows its own 107. Passes on other channels neither take new data nor use up the
    // hold, or the held values would run out two passes early. A header of 0 sets the count to 0,
    // yet the entries are still handed over and the hold goes on.
    for (const auto& c : passes) {
        SCOPED_TRACE(c.what);
        TrackingRecord rec = MakeRecord(c.header);
        // Entry 4 gets the header value plus 100, so the number seen later tells which pass it
        // came from.
        for (float& f : rec.aEntries[4].afMatrix) f = c.header + 100.0f;
        rec.aEntries[4].afMatrix[15] = c.bEntryValid ? 1.0f : 0.0f;
        // A new context for each pass, so a held entry can come only from what the render kept.
        DrawContext ctx;
        pass(rec, c.nChannel, &ctx);
        EXPECT_EQ(ctx.tracking.nCount, c.nCount);
        EXPECT_EQ(ctx.tracking.bResetLost, 0);
        ASSERT_NE(ctx.tracking.pEntries, nullptr);
        EXPECT_EQ(ctx.tracking.pEntries[4].afMatrix[0], c.entry);
        // A held entry keeps its valid mark of 1; once the hold has run out the entry's own 0
        // comes through.
        EXPECT_EQ(ctx.tracking.pEntries[4].afMatrix[15], c.entry15);
        // The other entries came valid: always the pass's own.
        EXPECT_EQ(ctx.tracking.pEntries[0].nMarkerID, 1);
        EXPECT_EQ(ctx.tracking.pEntries[19].nMarkerID, 20);
        EXPECT_EQ(ctx.tracking.pEntries[0].afMatrix[0], c.shownHeader);
        EXPECT_EQ(ctx.afArProjection[5], c.shownHeader);
    }
}
