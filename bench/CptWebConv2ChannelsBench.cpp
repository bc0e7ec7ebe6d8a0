// The command server's channels over loopback. Each client owns one
// channel whose engine holds an HD caption of 200 tagged rectangles, and
// sends batches of 20 visibility commands (12, no reply) closed by a
// draw-file information request (22), whose reply ends the batch. Items
// are commands.
// BM_CptWebConv2Channels/threads:1 and /threads:10: one and ten channels
// at once; with four or more hardware threads (the counter hw_threads)
// ten channels should carry at least three times one channel's commands.
// BM_CptWebConv2InProcess: the same commands' handlers called on the
// calling thread, without socket, queue or channel thread; one channel
// should keep at least 0.7 of it. Command 12 is the object-edit
// commands' own handler, registered as the program registers it.
// BM_CptWebConv2TenChannelSaves/threads:1 and /threads:10: each channel
// saves its caption to a global address (command 4) of a page of its own
// in a scene store under a private root; the counters are the save's
// median and 99th percentile in ms (averaged over the channels). Ten
// channels at once should keep their p99 within twice one channel's.
// Beside them cpu_ms: the process's processor time per save (the
// clients only wait), so that ten at once show what they cost each other.
// BM_CptWebConv2SaveBurst/1 and /10: one and ten channels each sending
// one save at the same moment, round after round (below).
// BM_CptWebConv2OneSave: the same save's handler called on the calling
// thread, without socket, queue or channel thread: cpu_ms is the save's
// processor time (its own thread and the row workers it hands pictures
// to), faults its page faults; a save should stay within 30 ms.

#include <stdlib.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <atomic>
#include <filesystem>
#include <latch>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/objects/DrawInfo.h"
#include "engine/scenestore/CashCollection.h"
#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawBox.h"
#include "system/net/BlSock.h"
#include "tools/CptWebConv2/CommandHandlers.h"
#include "tools/CptWebConv2/ServerChannels.h"
#include "tools/CptWebConv2/ServerIntake.h"
#include "tools/CptWebConv2/TagAddress.h"

namespace {

constexpr int kObjects = 200;
constexpr int kBatch = 20;

std::vector<uint8_t> Packet(int nChannel, int nCommand, const std::vector<uint8_t>& st)
{
    std::vector<uint8_t> p(12);
    const int32_t h[3] = {int32_t(st.size() + 8), nChannel, nCommand};
    std::memcpy(p.data(), h, 12);
    p.insert(p.end(), st.begin(), st.end());
    return p;
}

// Batch b of channel n: the visibility of 20 objects by name.
std::vector<uint8_t> VisibilityBatch(int nChannel, int nBatch)
{
    std::vector<uint8_t> stream;
    for (int i = 0; i < kBatch; ++i) {
        std::vector<uint8_t> st(526);
        char16_t szTag[16];
        CString strTag;
        strTag.Format(u".obj%03d", (nBatch * kBatch + i * 7) % kObjects);
        std::memcpy(szTag, strTag.GetString(), size_t(strTag.GetLength() + 1) * 2);
        std::memcpy(st.data(), szTag, size_t(strTag.GetLength()) * 2);
        const int32_t nValue = (nBatch + i) & 1;
        std::memcpy(st.data() + 522, &nValue, 4);
        const std::vector<uint8_t> p = Packet(nChannel, 12, st);
        stream.insert(stream.end(), p.begin(), p.end());
    }
    const std::vector<uint8_t> info = Packet(nChannel, 22, std::vector<uint8_t>(1044));
    stream.insert(stream.end(), info.begin(), info.end());
    return stream;
}

void MakeCaption(CCptDrawCommand& engine)
{
    engine.OpenNew();
    engine.ChangeCaptoFormat(2, 0);
    CLayer* pLayer = engine.GetLayerCtrl()->GetLayer(0);
    if (!pLayer) return;
    for (int i = 0; i < kObjects; ++i) {
        auto* p = new CCptDrawRect;
        CString strTag;
        strTag.Format(u"obj%03d", i);
        p->SetTagName(strTag);
        p->SetBoxX(40.0 + (i % 20) * 90);
        p->SetBoxY(40.0 + (i / 20) * 100);
        p->SetBoxWidth(80);
        p->SetBoxHeight(60);
        pLayer->AddObject(p);
    }
}

// One server for the whole run, listening on a free loopback port, its
// paths under a private root whose drive D: holds a scene store.
struct CBenchServer {
    CBenchServer()
    {
        char sz[] = "/tmp/kwwebconv2-bench-XXXXXX";
        if (::mkdtemp(sz)) strRoot = sz;
        std::filesystem::create_directories(strRoot + "/D/Store");
        std::filesystem::create_directories(strRoot + "/program");
        ::setenv("KW_ROOT", strRoot.c_str(), 1);
        ::setenv("KW_PROGRAM_DIR", (strRoot + "/program/").c_str(), 1);
        CDrawInfo::GetCashCollection()->SetCashFolder(CString(strRoot + "/cash"));
        settings.roots = {strRoot};
        CBlSock probe;
        const CSockAddr any(0x7F000001u, 0);
        probe.Create(KW_SOCK_STREAM);
        probe.Bind(&any);
        settings.nPort = probe.GetSockName().GetPort();
        probe.Close();
        channels = std::make_unique<CCptWebConv2Channels>(journal, settings);
        RegisterCommandHandlers(*channels);
        for (int ch = 1; ch <= CPTWEBCONV2_CHANNELS; ++ch) MakeCaption(channels->Engine(ch));
        channels->Start();
        intake = std::make_unique<CCptWebConv2Intake>(*channels);
        intake->Listen();
    }
    ~CBenchServer()
    {
        intake->Stop();
        channels->Stop();
        std::error_code ec;
        std::filesystem::remove_all(strRoot, ec);
    }
    std::string strRoot;
    CCptWebConv2Journal journal;   // not shown: no window drains it
    CCptWebConv2Settings settings;
    std::unique_ptr<CCptWebConv2Channels> channels;
    std::unique_ptr<CCptWebConv2Intake> intake;
};

CBenchServer& Server()
{
    static CBenchServer s_server;
    return s_server;
}

bool ReadReply(CBlSock& sock, int32_t& nResult)
{
    uint8_t frame[8];
    int nGot = 0;
    while (nGot < 8) {
        const int n = sock.RecvWait(frame + nGot, 8 - nGot, 20);
        if (n <= 0) return false;
        nGot += n;
    }
    std::memcpy(&nResult, frame + 4, 4);
    return true;
}

CBenchServer& SharedServer()
{
    static std::mutex s_setup;
    std::lock_guard lock(s_setup);
    return Server();
}

// This thread's channel, owned by the client's connection; false when it
// could not be had.
bool ConnectChannel(benchmark::State& state, CBlSock& client, int nChannel)
{
    const CSockAddr addr(0x7F000001u, WORD(SharedServer().settings.nPort));
    if (!client.Create(KW_SOCK_STREAM) || !client.Connect(&addr)) {
        state.SkipWithError("no connection");
        return false;
    }
    // Forced and keeping the caption: the channel may still name the last
    // run's connection.
    const int32_t connect[5] = {16, nChannel, 0, 1, 1};
    int32_t nResult = -1;
    if (client.SendAll(reinterpret_cast<const BYTE*>(connect), 20, 5) != 20 || !ReadReply(client, nResult) ||
        nResult != 0) {
        state.SkipWithError("no channel");
        return false;
    }
    return true;
}

void BM_CptWebConv2Channels(benchmark::State& state)
{
    const int nChannel = state.thread_index() + 1;
    CBlSock client;
    if (!ConnectChannel(state, client, nChannel)) return;
    int32_t nResult = -1;
    std::vector<std::vector<uint8_t>> batches;
    for (int b = 0; b < 8; ++b) batches.push_back(VisibilityBatch(nChannel, b));
    size_t nBatch = 0;
    for (auto _ : state) {
        const std::vector<uint8_t>& stream = batches[nBatch++ % batches.size()];
        if (client.SendAll(stream.data(), int(stream.size()), 20) != int(stream.size()) || !ReadReply(client, nResult)) {
            state.SkipWithError("batch lost");
            break;
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * (kBatch + 1));
    state.counters["hw_threads"] = benchmark::Counter(std::thread::hardware_concurrency(), benchmark::Counter::kAvgThreads);
}
BENCHMARK(BM_CptWebConv2Channels)->Threads(1)->Threads(10)->UseRealTime();

void PutText(std::vector<uint8_t>& st, size_t nAt, const char16_t* psz)
{
    for (size_t i = 0; psz[i]; ++i) std::memcpy(st.data() + nAt + i * 2, &psz[i], 2);
}

double ProcessCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

long MinorFaults()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_minflt;
}

// Command 4 of channel n: its caption to global address (n - 1) * 100 + 1
// of area A.
std::vector<uint8_t> SaveStructure(int nChannel)
{
    std::vector<uint8_t> st(1578);
    PutText(st, 522, u"D:\\Store");
    const int32_t nAddress = (nChannel - 1) * 100 + 1, nTitle = 1;
    std::memcpy(st.data() + 1048, &nAddress, 4);
    std::memcpy(st.data() + 1052, &nTitle, 4);
    return st;
}

void BM_CptWebConv2TenChannelSaves(benchmark::State& state)
{
    const int nChannel = state.thread_index() + 1;
    CBlSock client;
    if (!ConnectChannel(state, client, nChannel)) return;
    const std::vector<uint8_t> packet = Packet(nChannel, 4, SaveStructure(nChannel));
    std::vector<double> ms;
    const double dCpu0 = ProcessCpuMs();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        int32_t nResult = -1;
        if (client.SendAll(packet.data(), int(packet.size()), 20) != int(packet.size()) || !ReadReply(client, nResult)) {
            state.SkipWithError("save lost");
            break;
        }
        if (nResult != 0) {
            state.SkipWithError("save failed");
            break;
        }
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    if (ms.empty()) return;
    // Each thread's share of the whole process's time over its own saves.
    state.counters["cpu_ms"] = benchmark::Counter((ProcessCpuMs() - dCpu0) / double(ms.size()) / double(state.threads()),
                                                  benchmark::Counter::kAvgThreads);
    std::sort(ms.begin(), ms.end());
    auto at = [&](double q) { return ms[std::min(ms.size() - 1, size_t(q * double(ms.size())))]; };
    state.counters["p50_ms"] = benchmark::Counter(at(0.5), benchmark::Counter::kAvgThreads);
    state.counters["p99_ms"] = benchmark::Counter(at(0.99), benchmark::Counter::kAvgThreads);
}
BENCHMARK(BM_CptWebConv2TenChannelSaves)->Threads(1)->Threads(10)->Iterations(10)->UseRealTime();

// A newsroom's burst: n channels send one save each at the same moment
// and wait for it; a round ends when all of them are answered. Counters as
// above over every save of every round, with mean_ms and max_ms beside
// p50_ms. Unlike the channels' own loops above, where each one sends its
// next save the moment it is answered (ten saves in flight at all times,
// so on c cores each takes about 10 / c saves' time whatever the order),
// here the order in which the server works through a burst shows.
void BM_CptWebConv2SaveBurst(benchmark::State& state)
{
    const int nChannels = int(state.range(0));
    std::vector<CBlSock> clients(static_cast<size_t>(nChannels));
    std::vector<std::vector<uint8_t>> packets;
    for (int ch = 1; ch <= nChannels; ++ch) {
        if (!ConnectChannel(state, clients[size_t(ch - 1)], ch)) return;
        packets.push_back(Packet(ch, 4, SaveStructure(ch)));
    }
    std::vector<double> ms;
    std::mutex msMutex;
    std::atomic<bool> bLost{false};
    const double dCpu0 = ProcessCpuMs();
    for (auto _ : state) {
        std::latch start(nChannels + 1);
        std::vector<std::thread> senders;
        for (int i = 0; i < nChannels; ++i) {
            senders.emplace_back([&, i] {
                CBlSock& client = clients[size_t(i)];
                const std::vector<uint8_t>& packet = packets[size_t(i)];
                start.arrive_and_wait();
                const auto t0 = std::chrono::steady_clock::now();
                int32_t nResult = -1;
                if (client.SendAll(packet.data(), int(packet.size()), 20) != int(packet.size()) ||
                    !ReadReply(client, nResult) || nResult != 0) {
                    bLost = true;
                    return;
                }
                const double d = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
                std::lock_guard lock(msMutex);
                ms.push_back(d);
            });
        }
        start.arrive_and_wait();
        for (std::thread& t : senders) t.join();
        if (bLost) {
            state.SkipWithError("save lost or failed");
            break;
        }
    }
    if (ms.empty()) return;
    state.counters["cpu_ms"] = (ProcessCpuMs() - dCpu0) / double(ms.size());
    std::sort(ms.begin(), ms.end());
    double dSum = 0;
    for (double d : ms) dSum += d;
    state.counters["p50_ms"] = ms[ms.size() / 2];
    state.counters["mean_ms"] = dSum / double(ms.size());
    state.counters["max_ms"] = ms.back();
}
BENCHMARK(BM_CptWebConv2SaveBurst)->Arg(1)->Arg(10)->Iterations(10)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_CptWebConv2OneSave(benchmark::State& state)
{
    CBenchServer& server = SharedServer();
    const std::vector<uint8_t> packet = Packet(1, 4, SaveStructure(1));
    CCheckedPacket checked;
    CheckCommandPacket(packet.data(), packet.size(), checked);
    // The first save finds nothing kept yet; it is not the one measured.
    if (server.channels->RunHandler(1, 1, checked.nCommand, checked) != 0) {
        state.SkipWithError("save failed");
        return;
    }
    const double dCpu0 = ProcessCpuMs();
    const long nFaults0 = MinorFaults();
    for (auto _ : state) {
        if (server.channels->RunHandler(1, 1, checked.nCommand, checked) != 0) {
            state.SkipWithError("save failed");
            break;
        }
    }
    const double n = double(std::max<int64_t>(1, int64_t(state.iterations())));
    state.counters["cpu_ms"] = (ProcessCpuMs() - dCpu0) / n;
    state.counters["faults"] = double(MinorFaults() - nFaults0) / n;
}
BENCHMARK(BM_CptWebConv2OneSave)->Iterations(20)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_CptWebConv2InProcess(benchmark::State& state)
{
    CBenchServer& server = SharedServer();
    std::vector<std::vector<CCheckedPacket>> batches;
    for (int b = 0; b < 8; ++b) {
        const std::vector<uint8_t> stream = VisibilityBatch(1, b);
        std::vector<CCheckedPacket> batch;
        for (size_t at = 0; at < stream.size();) {
            int32_t nLength;
            std::memcpy(&nLength, stream.data() + at, 4);
            CCheckedPacket checked;
            CheckCommandPacket(stream.data() + at, size_t(nLength) + 4, checked);
            batch.push_back(std::move(checked));
            at += size_t(nLength) + 4;
        }
        batches.push_back(std::move(batch));
    }
    size_t nBatch = 0;
    for (auto _ : state) {
        for (const CCheckedPacket& p : batches[nBatch++ % batches.size()])
            benchmark::DoNotOptimize(server.channels->RunHandler(1, 1, p.nCommand, p));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * (kBatch + 1));
}
BENCHMARK(BM_CptWebConv2InProcess)->UseRealTime();

} // namespace
