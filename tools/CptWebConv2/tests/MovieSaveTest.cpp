// The movie save (command 8) on a fake of the dialog's playout engine:
// what the file device is handed (name, option bits, step, sizes, the
// output option), the order of the stages, the connect and disconnect
// around every run, the one movie at a time, and the caption it saves.
#include "tools/CptWebConv2/MovieSave.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/command/CptDrawCommand.h"
#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawBox.h"
#include "engine/objects/CptDrawContImage.h"
#include "platform/CodePage.h"
#include "platform/WinPath.h"
#include "system/base/VyrRecords.h"
#include "tools/CptWebConv2/CaptionFileCommands.h"
#include "tools/CptWebConv2/MovieHost.h"
#include "tools/CptWebConv2/tests/FilingTestSupport.h"

namespace {

using V = CKwVideoBase;
namespace fs = std::filesystem;

std::string U8(const char16_t* psz) { return CString(psz).ToUtf8(); }

// Answers each stage as a short successful pass does; fnFail may turn one
// call into a failure by its name. Overlapping runs are counted.
class CFakeMovieHost : public ICptWebConv2MovieHost {
public:
    // One entry for each recorded call, with the arguments that matter in its text. Add appends
    // under m_mutex, but Only and the tests read without it, so read only once the runs on other
    // threads have ended.
    std::vector<std::string> calls;
    // Gets the text exactly as recorded, for example "OAPlay(1)", so match on the beginning and
    // not the whole. The status checks pass their bare method name. An empty function means that
    // nothing fails.
    std::function<bool(const std::string&)> fnFail;
    std::function<void()> fnOnConnect;
    std::atomic<int> nOverlaps{0};
    // How many times NextCheckStatus answers loading after each NextLoad before it gives the final
    // status. A larger number makes a run last longer.
    int nLoadingAnswers = 1;

    int64_t ConnectVideo(int64_t nOption) override
    {
        // fetch_add returns the count before this connect, so anything but 0 means that another
        // run has connected and not yet disconnected.
        if (m_nActive.fetch_add(1) != 0) ++nOverlaps;
        Add("Connect(" + std::to_string(nOption) + ")");
        if (fnOnConnect) fnOnConnect();
        // The result of Add is dropped, so a name given to fnFail can't make the connect itself
        // fail.
        return 0;
    }
    void DisconnectVideo() override
    {
        // Recorded before the count drops, so a connect that comes in meanwhile still counts as an
        // overlap.
        Add("Disconnect");
        m_nActive.fetch_sub(1);
    }
    void SetLog(int nLevel, int bFlush) override { Add("SetLog(" + std::to_string(nLevel) + "," + std::to_string(bFlush) + ")"); }
    void SetOutputFile(const char16_t* pszPath, int64_t nOption, int64_t nStart, int64_t a, int64_t b, int64_t c,
                       int64_t d, DWORD w, DWORD h) override
    {
        // The four values are recorded as one sum, which reads 0 when none of them is set.
        Add("SetOutputFile(" + U8(pszPath) + "," + std::to_string(nOption) + "," + std::to_string(nStart) + "," +
            std::to_string(a + b + c + d) + "," + std::to_string(w) + "x" + std::to_string(h) + ")");
    }
    void SetOutputFile2(int64_t q, int64_t t, int64_t x, int64_t y, int64_t w, int64_t h, int64_t fw, int64_t fh) override
    {
        Add("SetOutputFile2(" + std::to_string(q) + "," + std::to_string(t) + "," + std::to_string(x) + "," +
            std::to_string(y) + "," + std::to_string(w) + "," + std::to_string(h) + "," + std::to_string(fw) + "x" +
            std::to_string(fh) + ")");
    }
    int64_t SetOutputFileTimeCode(int64_t, int64_t, int64_t, int64_t) override { return Add("TimeCode"); }
    void SetNextLoadLoopCnt(int n) override { Add("LoopCnt(" + std::to_string(n) + ")"); }
    int64_t CommandDebug(int64_t nCode, int* p) override
    {
        // The value behind the pointer is read during the call, so the text shows what was handed
        // over even if the caller changes it afterwards.
        return Add("Debug(" + std::to_string(nCode) + "," + std::to_string(*p) + ")");
    }
    int64_t StartOutputFile(int b) override { return Add("StartOutputFile(" + std::to_string(b) + ")"); }
    int64_t EndOutputFile() override { return Add("EndOutputFile"); }
    int64_t NextCancel() override { return Add("NextCancel"); }
    int64_t NextClear() override { return Add("NextClear"); }
    int64_t NextLoad(const VYR_EVENT_INFO_W*, const char16_t* pszPath) override
    {
        // The path is kept apart and the recorded text stays a bare "NextLoad", so the sequence of
        // calls can be compared without knowing the folder of the temporary scene.
        strLoaded = U8(pszPath);
        m_nLoading = nLoadingAnswers;
        return Add("NextLoad");
    }
    V::NextStatus NextCheckStatus() override
    {
        // Room for another thread's run to come in, were there no lock.
        std::this_thread::yield();
        // With nLoadingAnswers at 1 the first check answers loading and the second gives the
        // outcome. The polls are not added to calls, because their number is no part of the order
        // under test.
        if (m_nLoading > 0) return --m_nLoading, V::statusLoading;
        return Fails("NextCheckStatus") ? V::statusLoadError : V::statusLoaded;
    }
    int64_t OASet() override { return Add("OASet"); }
    int64_t OAImageClear() override { return Add("OAImageClear"); }
    int64_t OAEffectSet() override { m_nOA = 0; return Add("OAEffectSet"); }
    V::OAStatus OACheckStatus() override
    {
        // Effect setting, set; after play: a take, then waiting.
        static constexpr V::OAStatus kAfterSet[] = {V::statusOAEffSetting, V::statusOAEffSet};
        static constexpr V::OAStatus kAfterPlay[] = {V::statusOAPlay, V::statusOATake, V::statusOAWait};
        if (Fails("OACheckStatus")) return V::statusOAError;
        // The index stops at the last entry: setting, set, set and so on. The other table runs
        // play, take, wait, wait. m_bPlayed chooses between them, and OAEffectSet and OAPlay each
        // start the count again.
        if (!m_bPlayed) return kAfterSet[std::min(m_nOA++, 1)];
        return kAfterPlay[std::min(m_nOA++, 2)];
    }
    int64_t OAPlay(int n) override { m_bPlayed = true; m_nOA = 0; return Add("OAPlay(" + std::to_string(n) + ")"); }
    int64_t OATake(V::TakeMode n) override { return Add("OATake(" + std::to_string(int(n)) + ")"); }
    int64_t OAClear() override { return Add("OAClear"); }
    // Clearing m_bPlayed readies the fake for the next pass. Without it the check after the second
    // OAEffectSet would answer from the after-play table, beginning with statusOAPlay.
    int64_t OAOutSet() override { m_bPlayed = false; m_nOut = 0; return Add("OAOutSet"); }
    int64_t OutPlay() override { return Add("OutPlay"); }
    V::OutStatus OutCheckStatus() override
    {
        static constexpr V::OutStatus kOut[] = {V::statusOutPlay, V::statusOutTake, V::statusOutEnd};
        return kOut[std::min(m_nOut++, 2)];
    }
    int64_t OutClear() override { return Add("OutClear"); }

    std::string strLoaded;
    // The calls whose name begins with one of the given texts.
    std::vector<std::string> Only(std::initializer_list<const char*> names) const
    {
        std::vector<std::string> out;
        // Walks the calls on the outside, so the result keeps the order in which they came,
        // whatever the order of the names. Only the start of a text counts: "Connect" does not
        // find "Disconnect", and "SetOutputFile(" with its bracket leaves out SetOutputFile2.
        for (const std::string& s : calls)
            for (const char* n : names)
                if (s.rfind(n, 0) == 0) out.push_back(s);
        return out;
    }

private:
    int64_t Add(const std::string& s)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        calls.push_back(s);
        // 1 is the failure answer, 0 success. fnFail runs with m_mutex held, so it must not call a
        // recording method of the same host, which would lock the mutex a second time.
        return fnFail && fnFail(s) ? 1 : 0;
    }
    bool Fails(const std::string& s) { return fnFail && fnFail(s); }

    std::mutex m_mutex;
    // Atomic because overlapping connects are just what it has to detect. The plain members below
    // rely on one run at a time.
    std::atomic<int> m_nActive{0};
    int m_nLoading = 0, m_nOA = 0, m_nOut = 0;
    bool m_bPlayed = false;
};

VYR_EVENT_INFO_W Info(int nSizeCode)
{
    VYR_EVENT_INFO_W info{};
    info.SizeCode = nSizeCode;
    return info;
}

TEST(MovieSave, HandsTheFileDeviceItsNameRateAndSizes)
{
    filingtest::CLogAndPauses pauses(true);
    // The number at the end of a sequence's name gives both the pattern and the start: clip_0001
    // becomes clip_%04d from 1, g12 with option 1 becomes g%02d from 12. The rate code gives the
    // step: 14 gives 60, 21 gives 600, and 1, 2, 3 and 22 give 1. The size code gives the frame,
    // from 0 for 720x486 to 5 for 7680x4320, and codes 4 and 5 also change the connect option, to
    // 775 and 776.
    const struct {
        const char16_t* path;
        // With nSize alone, 640x360 replaces the frame of SetOutputFile. With nTrim alone the
        // frame stays 1920x1080 and SetOutputFile2 gets the trim's own 3x4. With both, the frame
        // stays full and 640x360 goes to SetOutputFile2.
        int nOpt, nRate, nSizeCode, nTrim, nSize;
        const char* pszConnect;
        const char* pszFile;   // SetOutputFile's path, bits, start, lead-ins, frame
        const char* pszFile2;
        const char* pszDebug;  // step, GIF flag
    } cases[] = {
        {u"D:\\out\\clip_0001.tga", 0, 1, 2, 0, 0, "Connect(770)", "SetOutputFile(D:\\out\\clip_%04d.tga,256,1,0,1920x1080)",
         "SetOutputFile2(80,0,1,2,3,4,640x360)", "Debug(9994,1) Debug(9993,0)"},
        {u"D:\\out\\a.mxf", 0, 1, 2, 0, 0, "Connect(770)", "SetOutputFile(D:\\out\\a_Fill.mxf,256,0,0,1920x1080)",
         "SetOutputFile2(80,0,1,2,3,4,640x360)", "Debug(9994,1) Debug(9993,0)"},
        {u"D:\\out\\x.avi", 0, 14, 2, 0, 0, "Connect(770)", "SetOutputFile(D:\\out\\x.avi,272,0,0,1920x1080)",
         "SetOutputFile2(80,0,1,2,3,4,640x360)", "Debug(9994,60) Debug(9993,0)"},
        {u"D:\\out\\x.MOV", 0, 14, 5, 0, 0, "Connect(776)", "SetOutputFile(D:\\out\\x.MOV,256,0,0,7680x4320)",
         "SetOutputFile2(80,0,1,2,3,4,640x360)", "Debug(9994,60) Debug(9993,0)"},
        {u"D:\\out\\x.gvhq", 0, 2, 4, 0, 0, "Connect(775)", "SetOutputFile(D:\\out\\x.gvhq,512,0,0,3840x2160)",
         "SetOutputFile2(80,0,1,2,3,4,640x360)", "Debug(9994,1) Debug(9993,0)"},
        {u"D:\\out\\g12.gif", 1, 3, 0, 0, 0, "Connect(770)", "SetOutputFile(D:\\out\\g%02d.gifs,1040,12,0,720x486)",
         "SetOutputFile2(80,0,1,2,3,4,640x360)", "Debug(9994,1) Debug(9993,0)"},
        {u"D:\\out\\g.GIF", 2, 21, 1, 0, 0, "Connect(770)", "SetOutputFile(D:\\out\\g.GIF,272,0,0,864x486)",
         "SetOutputFile2(80,0,1,2,3,4,640x360)", "Debug(9994,600) Debug(9993,1)"},
        {u"D:\\out\\x.qth264", 0, 22, 3, 0, 0, "Connect(770)", "SetOutputFile(D:\\out\\x.qth264,0,0,0,1280x720)",
         "SetOutputFile2(80,0,1,2,3,4,640x360)", "Debug(9994,1) Debug(9993,0)"},
        // The three output-size cases.
        {u"D:\\out\\s.mov", 0, 1, 2, 0, 1, "Connect(770)", "SetOutputFile(D:\\out\\s.mov,256,0,0,640x360)",
         "SetOutputFile2(80,0,1,2,3,4,640x360)", "Debug(9994,1) Debug(9993,0)"},
        {u"D:\\out\\t.mov", 0, 1, 2, 1, 0, "Connect(770)", "SetOutputFile(D:\\out\\t.mov,256,0,0,1920x1080)",
         "SetOutputFile2(80,1,1,2,3,4,3x4)", "Debug(9994,1) Debug(9993,0)"},
        {u"D:\\out\\b.mov", 0, 1, 2, 1, 1, "Connect(770)", "SetOutputFile(D:\\out\\b.mov,256,0,0,1920x1080)",
         "SetOutputFile2(80,1,1,2,3,4,640x360)", "Debug(9994,1) Debug(9993,0)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(U8(c.path));
        // A new host for each case, since the checks below compare against a list of exactly one
        // call.
        CFakeMovieHost host;
        EXPECT_EQ(WriteMovieFile(host, Info(c.nSizeCode), u"C:\\t\\temp.dat", c.path, c.nRate, 80, c.nOpt, c.nTrim, 1, 2, 3,
                                 4, c.nSize, 640, 360, false),
                  0);
        EXPECT_EQ(host.Only({"Connect"}), std::vector<std::string>{c.pszConnect});
        EXPECT_EQ(host.Only({"SetOutputFile("}), std::vector<std::string>{c.pszFile});
        EXPECT_EQ(host.Only({"SetOutputFile2"}), std::vector<std::string>{c.pszFile2});
        const auto debug = host.Only({"Debug(9994", "Debug(9993"});
        // Stops the test here if a call is absent, as the next line indexes both entries.
        ASSERT_EQ(debug.size(), 2u);
        EXPECT_EQ(debug[0] + " " + debug[1], c.pszDebug);
        EXPECT_EQ(host.strLoaded, "C:\\t\\temp.dat");
    }
}

TEST(MovieSave, RunsBothPassesAndAlwaysEndsAndDisconnects)
{
    filingtest::CLogAndPauses pauses(true);
    CFakeMovieHost host;
    ASSERT_EQ(WriteMovieFile(host, Info(2), u"C:\\t\\temp.dat", u"D:\\m.mov", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, true), 0);
    // The calls of one pass, the same in both. OATake(1) comes twice: once for the take that
    // OACheckStatus reports after play, once for the one OutCheckStatus reports after OutPlay.
    const std::vector<std::string> pass = {"OAImageClear", "OAEffectSet", "OAPlay(1)", "OATake(1)", "OAOutSet",
                                           "OutPlay", "OATake(1)"};
    std::vector<std::string> expected = {"SetLog(2,1)", "Connect(770)", "SetOutputFile(D:\\m.mov,256,0,0,1920x1080)",
                                         "SetOutputFile2(0,0,0,0,0,0,0x0)", "TimeCode", "LoopCnt(1)", "Debug(9995,1)",
                                         "Debug(9994,1)", "Debug(9993,0)", "NextCancel", "NextClear", "NextLoad",
                                         "OASet", "StartOutputFile(0)"};
    expected.insert(expected.end(), pass.begin(), pass.end());
    expected.push_back("StartOutputFile(1)");
    expected.insert(expected.end(), pass.begin(), pass.end());
    expected.insert(expected.end(), {"EndOutputFile", "Disconnect"});
    // The whole list is compared, so an added, lost or swapped call fails the test.
    EXPECT_EQ(host.calls, expected);
    // The waits of the stages are 10 ms each, through the clock.
    EXPECT_GT(pauses.Count("Sleep(10)"), 0);
    // Equal counts mean that no pause of any other length was asked for.
    EXPECT_EQ(pauses.Count("Sleep("), pauses.Count("Sleep(10)"));

    // Failures at each stage: 1, and the file ended and the device
    // disconnected after the connect in every case.
    const struct {
        const char* pszFail;
        // The call right before the first EndOutputFile. A failed NextCheckStatus shows NextLoad
        // here because polls are not recorded. Once the pass has got as far as OAPlay, an OAClear
        // comes before the end.
        const char* pszLastBeforeEnd;
    } failures[] = {{"NextLoad", "NextLoad"},
                    {"NextCheckStatus", "NextLoad"},
                    {"OAEffectSet", "OAEffectSet"},
                    {"OAPlay", "OAClear"},
                    {"OutPlay", "OAClear"}};
    for (const auto& f : failures) {
        SCOPED_TRACE(f.pszFail);
        CFakeMovieHost failing;
        failing.fnFail = [&](const std::string& s) { return s.rfind(f.pszFail, 0) == 0; };
        EXPECT_EQ(WriteMovieFile(failing, Info(2), u"C:\\t\\temp.dat", u"D:\\m.mov", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                 false),
                  1);
        // A failed pass ends the file itself; the road ends it once more.
        const auto end = std::find(failing.calls.begin(), failing.calls.end(), "EndOutputFile");
        // Both checks guard the step back to end - 1 below, which needs a call in front and a
        // found position.
        ASSERT_NE(end, failing.calls.begin());
        ASSERT_NE(end, failing.calls.end());
        EXPECT_EQ(*(end - 1), f.pszLastBeforeEnd);
        EXPECT_EQ(failing.calls[failing.calls.size() - 2], "EndOutputFile");
        EXPECT_EQ(failing.calls.back(), "Disconnect");
        // StartOutputFile(1) opens the second pass, so a failure in the first must keep it from
        // starting.
        EXPECT_TRUE(failing.Only({"StartOutputFile(1)"}).empty());
    }
}

TEST(MovieSave, OneMovieAtATimeInTheProcess)
{
    // Two channels on the one engine: every connect finds the previous run
    // disconnected. Without the movie lock the runs interleave here.
    CFakeMovieHost host;
    // More loading answers mean more yields inside a run, which gives the other thread more
    // chances to break in.
    host.nLoadingAnswers = 3;
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t)
        threads.emplace_back([&host] {
            for (int i = 0; i < 5; ++i)
                EXPECT_EQ(WriteMovieFile(host, Info(2), u"C:\\t\\temp.dat", u"D:\\m.mov", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                         0, false),
                          0);
        });
    // Joined before the results are read, because Only looks at calls without the mutex. Two
    // threads of five runs make the ten connects expected below.
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(host.nOverlaps.load(), 0);
    EXPECT_EQ(host.Only({"Connect"}).size(), 10u);
}

class MovieSaveCommand : public filingtest::CFilingTest {
protected:
    CCptWebConv2Channels& S()
    {
        // Built on first use from m_settings as they stand then. The handlers and the fake host
        // are in place before any command can reach the server.
        if (!m_pServer) {
            m_pServer = std::make_unique<CCptWebConv2Channels>(m_journal, m_settings);
            RegisterCaptionFileHandlers(*m_pServer);
            m_pServer->SetMovieHost(&m_host);
        }
        return *m_pServer;
    }
    std::vector<uint8_t> Record(const CString& strQvo, const CString& strPath, int nRate)
    {
        // The caption's path lies at 0, the movie's at 522 and the rate at 1044. All other bytes
        // stay 0, which is why the journal shows quality, option, trim and size as 0.
        std::vector<uint8_t> st(1088);
        PutText(st, 0, strQvo);
        PutText(st, 522, strPath);
        PutInt(st, 1044, nRate);
        return st;
    }
    int Run8(const std::vector<uint8_t>& st)
    {
        // Makes sure that the server exists with its handlers and the fake host before the base
        // class runs command 8 on channel 1.
        S();
        return CFilingTest::Run(1, 8, st);
    }
    CString Stored(const char* pszLocal) { return CString(m_strRoot + "/" + pszLocal); }
    CFakeMovieHost m_host;
};

TEST_F(MovieSaveCommand, SavesTheCaptionAsATemporarySceneAndPlaysIt)
{
    filingtest::CLogAndPauses pauses(true);
    CCptDrawCommand& engine = S().Engine(1);
    engine.OpenNew();
    auto* pBox = new CCptDrawRect;
    pBox->SetRight(60);
    pBox->SetBottom(60);
    engine.GetLayerCtrl()->GetLayer(0)->AddObject(pBox);

    // An empty caption path takes the caption open on the channel, here the one with the rectangle
    // added above.
    EXPECT_EQ(Run8(Record(u"", Stored("D/out/m.mov"), 14)), 0);
    EXPECT_EQ(m_host.Only({"Debug(9995"}), std::vector<std::string>{"Debug(9995,0)"});
    // The scene "temp" of the channel's own folder under the roaming folder.
    const std::string strSuffix = "\\OVRIN\\CptWebConv2\\Ch1\\temp.dat";
    // Without this a shorter path would make the subtraction below wrap round and substr throw.
    ASSERT_GT(m_host.strLoaded.size(), strSuffix.size());
    EXPECT_EQ(m_host.strLoaded.substr(m_host.strLoaded.size() - strSuffix.size()), strSuffix);
    EXPECT_TRUE(fs::exists(kw::LocalPath(CString(m_host.strLoaded))));
    EXPECT_TRUE(fs::is_directory(m_strRoot + "/D/out"));
    const auto lines = Journal();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "動画保存[ch=1][qvo=][path=" + m_strRoot +
                                           "/D/out/m.mov][frate=14][qual=0][opt=0][trim=0(0,0,0,0)][size=0(0,0)]");
    EXPECT_EQ(lines.back(), "成功");
}

TEST_F(MovieSaveCommand, AThreeDCaptionGetsItsPreRenderFlagBack)
{
    // Without a 3D renderer here the temporary save of a 3D caption fails:
    // 1, nothing played, and layer 0's flag as it was.
    filingtest::CLogAndPauses pauses(true);
    CCptDrawCommand& engine = S().Engine(1);
    engine.OpenNew();
    CLayer* pLayer = engine.GetLayerCtrl()->GetLayer(0);
    pLayer->AddAnime(new CCptDrawContImage);
    pLayer->SetLayerMode(2);   // one 3D layer: mode 3 once normalised
    // Set to 1 beforehand, so that a flag left changed by the failed save would show.
    pLayer->Set3DPreRender(1);
    EXPECT_EQ(Run8(Record(u"", Stored("D/out/m.mov"), 1)), 1);
    EXPECT_EQ(engine.GetLayerCtrl()->GetLayerMode(), 3);
    EXPECT_EQ(pLayer->Get3DPreRender(), 1);
    // Not even a connect: the save fails before the playout engine is touched.
    EXPECT_TRUE(m_host.calls.empty());
    EXPECT_EQ(Journal().back(), "失敗(内部エラー)");
}

TEST_F(MovieSaveCommand, ACaptionThatDoesNotOpenWritesNoMovie)
{
    filingtest::CLogAndPauses pauses(true);
    // In turn a caption missing inside the root, a caption outside it, and a movie path outside
    // it. The last has an empty caption path, so only the movie path can cause the refusal.
    const struct {
        CString strQvo, strPath;
    } cases[] = {{Stored("D/none.qvo"), Stored("D/out/m.mov")},
                 {CString(u"/etc/x.qvo"), Stored("D/out/m.mov")},
                 {CString(u""), CString(u"/tmp/elsewhere.mov")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.strQvo.ToUtf8() + " " + c.strPath.ToUtf8());
        EXPECT_EQ(Run8(Record(c.strQvo, c.strPath, 1)), 1);
        EXPECT_TRUE(m_host.calls.empty());
        EXPECT_EQ(Journal().back(), "失敗(内部エラー)");
    }
}

} // namespace
