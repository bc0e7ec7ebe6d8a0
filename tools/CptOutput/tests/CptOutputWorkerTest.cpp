// The output worker with the real engine on the file device: the paths it
// hands the engine, the files and movies it writes (read back as TGA and
// by ffprobe), the totals, the counting shortcut, the frame count that
// writes nothing, the sizes and format codes, cancelling, and the
// progress record another program reads.
#include "tools/CptOutput/CptOutputWorker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <thread>

#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/File.h"
#include "platform/WinPath.h"
#include "platform/tests/FilesTestSupport.h"
#include "platform/tests/RunProgramSupport.h"
#include "raster/ImgFile.h"
#include "raster/KWTargaImage.h"
#include "system/base/VyrFiles.h"
#include "system/output/soft/KwSoftRender.h"
#include "system/output/KwOutputSaveImage.h"
#include "system/tests/OutputInterfaceTestSupport.h"
#include "tools/CptOutput/tests/LayeredCaption.h"

namespace {

using W = CCptOutputWorker;
constexpr DWORD kCaption = 0xFFC02040;

HWND Owner() { return reinterpret_cast<HWND>(intptr_t(1)); }

// A stored still whose left half is clear and right half the caption's
// colour, faded in over eight frames and cut out.
class CptOutputWorker : public CTempRootTest {
protected:
    void SetUp() override
    {
        CTempRootTest::SetUp();
        CVyrFiles::SetRetry(0, 0);
        KwSetLumora3DRenderLibrary(nullptr, nullptr);
        CKwSoftRender::Register();
        WriteCaption(u"C:\\cap\\X001", 2);
    }
    void TearDown() override
    {
        KwSetSoftOutputRenderer(nullptr);
        CVyrFiles::SetRetry(3, 200);
        CTempRootTest::TearDown();
    }
    static void WriteCaption(const CString& strBase, int nSizeCode)
    {
        std::filesystem::create_directories(std::filesystem::path(kw::MapPath(strBase)).parent_path());
        CKWFrameBuffer fb(1920, 1080, 1);
        DWORD* p = fb.GetBufferDWord();
        for (int y = 0; y < 1080; ++y)
            for (int x = 960; x < 1920; ++x) p[y * 1920 + x] = kCaption;
        ASSERT_EQ(CKWTargaImage().SaveImage((strBase + u"-HD.TGA").GetString(), &fb, 0), 0);
        VYR_EVENT_INFO_W event;
        std::memset(&event, 0, sizeof event);
        const std::u16string name = u"A001.TGA";
        std::copy(name.begin(), name.end(), event.FileName);
        event.Use = 1;
        event.SizeCode = nSizeCode;
        event.InEffect.Type = 8;       // 2D effect
        event.InEffect.Pattern = 70;   // fade
        event.InEffect.Speed = 8;
        ASSERT_EQ(CVyrFiles::SaveEventInfo((strBase + u".dat").GetString(), &event), 1);
    }
    static CCptOutputSettings Settings(const char16_t* pszExt)
    {
        CCptOutputSettings s;
        s.window = 3;
        s.src = u"C:\\cap\\X001.dat";
        s.outputFolder = u"D:\\out";
        s.outputFName = u"cap";
        s.outputDigit = 5;
        s.outputStart = 10;
        s.outputExt = pszExt;
        s.formatMode = 1;
        s.sizeMode = 1;
        s.widthScale = 1920;
        s.heightScale = 1080;
        return s;
    }
    struct CRun {
        int nResult = -1;
        int nTotal = 0;
        int nMaxCurrent = 0;
        int nMaxTotal = 0;
        std::vector<std::pair<int, int>> writing;   // current, total while writing
        bool bConnectedAfter = true;
    };
    // The worker from preparation to its end, ticked as the dialog's timer
    // ticks it; fnTick may act on each tick.
    static CRun RunWorker(const CCptOutputSettings& s, const std::function<void(W&, const W::TICK&)>& fnTick = {})
    {
        CRun run;
        W worker(s);
        if (const int n = worker.Prepare(Owner(), nullptr, nullptr); n != 0) return run.nResult = n, run;
        EXPECT_EQ(worker.Start(), 0);
        for (;;) {
            const W::TICK tick = worker.Tick();
            if (fnTick) fnTick(worker, tick);
            run.nMaxCurrent = std::max(run.nMaxCurrent, worker.GetCurrent());
            run.nMaxTotal = std::max(run.nMaxTotal, worker.GetTotal());
            if (worker.GetState() == W::stateWrite) run.writing.emplace_back(worker.GetCurrent(), worker.GetTotal());
            if (tick.bEnded) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        run.nResult = worker.GetResult();
        run.nTotal = worker.GetTotal();
        run.bConnectedAfter = worker.GetVideo().IsConnected() != 0;
        return run;
    }
    std::string Local(const char16_t* psz) const { return kw::MapPath(psz); }
    outputtest::CLogLines m_log;
    // The numbered still of the folder (a "%" in it is text) and name pattern.
    static std::string Still(const std::string& strFolder, const char* pszPattern, int n)
    {
        char sz[256];
        std::snprintf(sz, sizeof sz, pszPattern, n);
        return strFolder + "/" + sz;
    }
    // Numbered stills from nFirst on, without a gap.
    static int CountFiles(const std::string& strFolder, const char* pszPattern, int nFirst)
    {
        int n = 0;
        while (std::filesystem::exists(Still(strFolder, pszPattern, nFirst + n))) ++n;
        return n;
    }
    static std::string Probe(const std::string& strPath, const std::string& strOut)
    {
        const kwtest::CRunResult r =
            kwtest::RunProgram("/usr/bin/ffprobe", {"ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0",
                                                    "-show_streams", "-of", "flat", strPath},
                               strOut);
        EXPECT_TRUE(r.bEnded);
        return r.out;
    }
};

} // namespace

TEST(CptOutputPaths, PatternsAndMovieNamesByExtensionAndRule)
{
    const struct { const char16_t* folder; const char16_t* ext; int rule; const char16_t* file; const char16_t* key; } cases[] = {
        {u"D:\\out", u".tga", 0, u"D:\\out\\cap%05d.tga", u""},
        {u"D:\\out", u".tga", 1, u"D:\\out\\%05dcap.tga", u""},
        {u"D:\\out", u".MOV", 0, u"D:\\out\\cap.MOV", u""},
        {u"D:\\out", u".gvhq", 1, u"D:\\out\\cap.gvhq", u""},
        {u"D:\\out", u".mxf", 0, u"D:\\out\\cap_Fill.mxf", u"D:\\out\\cap_Key.mxf"},
        {u"D:\\out", u".MXF", 1, u"D:\\out\\cap.MXF", u"D:\\out\\cap_Key.MXF"},
        // A folder from another program's line is text, never a format.
        {u"D:\\50%s", u".jpg", 0, u"D:\\50%s\\cap%05d.jpg", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CString(c.file).ToUtf8());
        const CCptOutputPaths paths = MakeOutputPaths(c.folder, u"cap", 5, c.ext, c.rule);
        EXPECT_EQ(paths.strFile, CString(c.file));
        EXPECT_EQ(paths.strKey, CString(c.key));
    }
}

TEST(CptOutputPaths, OptionWords)
{
    const struct { int fileMode, formatMode, aspect; int64_t option; } cases[] = {
        {0, 1, 0, 0x0}, {1, 0, 0, 0x102}, {2, 2, 0, 0x201}, {3, 3, 0, 0x410}, {4, 1, 1, 0x1010},
    };
    for (const auto& c : cases) EXPECT_EQ(OutputOptionWord(c.fileMode, c.formatMode, c.aspect), c.option);
}

// Percent sizes of the caption's base size, pixels as given, and the format
// code by the size; a format without a size of its own takes full HD.
TEST_F(CptOutputWorker, SizesAndFormatCodes)
{
    WriteCaption(u"C:\\cap\\K001", 4);
    WriteCaption(u"C:\\cap\\Q001", 9);
    const struct { const char16_t* src; int pixel, w, h; int outW, outH, code; } cases[] = {
        {u"C:\\cap\\K001.dat", 0, 50, 50, 1920, 1080, 2},
        {u"C:\\cap\\K001.dat", 0, 100, 100, 3840, 2160, 7},
        {u"C:\\cap\\X001.dat", 1, 3840, 2160, 3840, 2160, 7},
        {u"C:\\cap\\X001.dat", 1, 7680, 100, 7680, 100, 8},
        {u"C:\\cap\\X001.dat", 1, 0, 0, 1920, 1080, 2},
        {u"C:\\cap\\Q001.dat", 0, 50, 100, 960, 1080, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.w);
        CCptOutputSettings s = Settings(u".tga");
        s.src = c.src;
        s.sizeMode = c.pixel;
        s.widthScale = c.w;
        s.heightScale = c.h;
        W worker(s);
        ASSERT_EQ(worker.Prepare(Owner(), nullptr, nullptr), 0);
        EXPECT_EQ(worker.GetWidth(), c.outW);
        EXPECT_EQ(worker.GetHeight(), c.outH);
        EXPECT_EQ(worker.GetFormatCode(), c.code);
        EXPECT_EQ(worker.GetVideo().GetOutputOption(), DWORD(c.code) | 0x300u);
        worker.GetVideo().Disconnect();
    }
    W missing(Settings(u".tga"));
    CCptOutputSettings s = Settings(u".tga");
    s.src = u"C:\\cap\\none.dat";
    W unread(s);
    EXPECT_EQ(unread.Prepare(Owner(), nullptr, nullptr), 2);
    EXPECT_EQ(unread.GetVideo().IsConnected(), 0);
}

// Numbered stills from the first number on, read back; the total counted
// first, shown while writing and the files on disk agree. A folder whose
// name holds a format is written as it is named.
TEST_F(CptOutputWorker, NumberedStillsAreWrittenAndReadBack)
{
    for (const char16_t* pszFolder : {u"D:\\out", u"D:\\50%s"}) {
        SCOPED_TRACE(CString(pszFolder).ToUtf8());
        CCptOutputSettings s = Settings(u".tga");
        s.outputFolder = pszFolder;
        const CRun run = RunWorker(s);
        ASSERT_EQ(run.nResult, 0);
        ASSERT_GT(run.nTotal, 2);
        EXPECT_FALSE(run.bConnectedAfter);
        const std::string strFolder = kw::MapPath(pszFolder);
        EXPECT_EQ(CountFiles(strFolder, "cap%05d.tga", 10), run.nTotal);
        EXPECT_EQ(run.nMaxCurrent, run.nTotal);
        CKWFrameBuffer fb;
        ASSERT_GE(CImgFile::LoadImg(CString(Still(strFolder, "cap%05d.tga", 10 + run.nTotal - 1)).GetString(), &fb, nullptr), 0);
        ASSERT_EQ(fb.GetWidth(), 1920);
        EXPECT_EQ(fb.GetBufferDWord()[540 * 1920 + 1500], kCaption);
        EXPECT_EQ(fb.GetBufferDWord()[540 * 1920 + 100] >> 24, 0u) << "the clear half keeps its key";
    }
}

// Movies: QuickTime at full HD, an AVI of the "RGB(Key)" setting written
// as black composite, the HQ movie as AVI, each read by FFmpeg with the
// counted frames.
TEST_F(CptOutputWorker, MoviesAreReadByFfmpeg)
{
    m_log.Clear();
    const struct { const char16_t* ext; const char* file; int64_t option; } cases[] = {
        {u".mov", "cap.mov", 0},
        {u".avi", "cap.avi", 0x10},
        {u".gvhq", "cap.avi", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::filesystem::remove_all(Local(u"D:\\out"));
        CCptOutputSettings s = Settings(c.ext);
        const CRun run = RunWorker(s);
        ASSERT_EQ(run.nResult, 0);
        const std::string strMovie = Local(u"D:\\out") + "/" + c.file;
        ASSERT_TRUE(std::filesystem::exists(strMovie));
        const std::string probe = Probe(strMovie, m_strRoot + "/probe.txt");
        for (const std::string& want : {"nb_read_frames=\"" + std::to_string(run.nTotal) + "\"",
                                        std::string("width=1920"), std::string("height=1080")})
            EXPECT_NE(probe.find(want), std::string::npos) << want << "\n" << probe;
        // The engine was given the black background for the plain AVI.
        const std::string strOption = CKwVideo::GetTextOutputFileOption(c.option).ToUtf8();
        const auto lines = m_log.Lines();
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const auto& l) {
            return l.message.rfind("SetOutputFile(", 0) == 0 && l.message.find("," + strOption + ",") != std::string::npos;
        })) << strOption;
        m_log.Clear();
    }
}

// MXF: the fill file, then the key file with the key channel alone; the
// shown total is both files' frames and the current count runs on into
// the key pass.
TEST_F(CptOutputWorker, MxfWritesFillThenKey)
{
    CCptOutputSettings s = Settings(u".mxf");
    s.formatMode = 2;   // the MXF writer takes interlaced top first
    s.outputFName = u"clip";
    const CRun run = RunWorker(s);
    ASSERT_EQ(run.nResult, 0);
    ASSERT_EQ(run.nTotal % 2, 0);
    const int nFrames = run.nTotal / 2;
    ASSERT_GT(nFrames, 2);
    EXPECT_EQ(run.nMaxCurrent, run.nTotal);
    EXPECT_TRUE(std::any_of(run.writing.begin(), run.writing.end(),
                            [&](const auto& p) { return p.first > nFrames && p.second == run.nTotal; }));
    for (const char* pszName : {"clip_Fill.mxf", "clip_Key.mxf"}) {
        const std::string strPath = Local(u"D:\\out") + "/" + pszName;
        ASSERT_TRUE(std::filesystem::exists(strPath)) << pszName;
        const std::string probe = Probe(strPath, m_strRoot + "/probe.txt");
        EXPECT_NE(probe.find("nb_read_frames=\"" + std::to_string(nFrames) + "\""), std::string::npos)
            << pszName << "\n" << probe;
    }
}

// The wanted total against the caption's counted length: stills padded up
// to it, refused before anything is written when the caption is longer;
// unattended mode 4 takes the total as given without a counting play; a
// frame count writes nothing and makes no folder.
TEST_F(CptOutputWorker, TotalsAndTheFrameCount)
{
    CCptOutputSettings probe = Settings(u".tga");
    probe.mode = 2;
    const CRun counted = RunWorker(probe);
    ASSERT_EQ(counted.nResult, 0);
    const int n = counted.nTotal;
    ASSERT_GT(n, 2);
    EXPECT_FALSE(std::filesystem::exists(Local(u"D:\\out")));

    CCptOutputSettings padded = Settings(u".tga");
    padded.optTotal = n + 20;
    const CRun run = RunWorker(padded);
    EXPECT_EQ(run.nResult, 0);
    EXPECT_EQ(run.nTotal, n + 20);
    EXPECT_EQ(CountFiles(Local(u"D:\\out"), "cap%05d.tga", 10), n + 20);

    std::filesystem::remove_all(Local(u"D:\\out"));
    CCptOutputSettings over = Settings(u".tga");
    over.optTotal = n - 1;
    EXPECT_EQ(RunWorker(over).nResult, 5);
    EXPECT_EQ(CountFiles(Local(u"D:\\out"), "cap%05d.tga", 10), 0);

    m_log.Clear();
    CCptOutputSettings given = Settings(u".tga");
    given.window = 4;
    given.mode = 2;
    given.optTotal = 50;
    given.optTopBlank = 5;
    given.optBottomBlank = 5;
    const CRun shortcut = RunWorker(given);
    EXPECT_EQ(shortcut.nResult, 0);
    EXPECT_EQ(shortcut.nTotal, 60);
    for (const std::string& line : m_log.Of("CKwVideo"))
        EXPECT_EQ(line.find("OAPlay"), std::string::npos) << "no counting play: " << line;

    std::filesystem::remove_all(Local(u"D:\\out"));
    CCptOutputSettings mxf = Settings(u".mxf");
    mxf.mode = 2;
    mxf.formatMode = 2;
    const CRun countedMxf = RunWorker(mxf);
    EXPECT_EQ(countedMxf.nResult, 0);
    EXPECT_EQ(countedMxf.nTotal, 2 * n);
    EXPECT_FALSE(std::filesystem::exists(Local(u"D:\\out")));
}

// The take-wait frames are the frames between a take and what it starts:
// a caption's out effect follows them, so they lengthen its output; a
// caption with no take point and no out effect (a still cut in, a timer
// standing) has no take to wait at, and keeps its length.
TEST_F(CptOutputWorker, TakeWaitFramesComeBeforeTheOutEffect)
{
    ASSERT_TRUE(layeredcaption::Write(u"C:\\lwait\\", 2, 6));
    const struct {
        const char* what;
        CCptOutputSettings s;
        int nAdded;
    } cases[] = {
        {"a fade out", layeredcaption::Settings(u"C:\\lwait\\", u".tga", 480, 270, 1), 90},
        {"no out effect", Settings(u".tga"), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CCptOutputSettings plain = c.s;
        plain.mode = 2;
        const CRun without = RunWorker(plain);
        ASSERT_EQ(without.nResult, 0);
        CCptOutputSettings waiting = plain;
        waiting.optWait = 90;
        const CRun with = RunWorker(waiting);
        ASSERT_EQ(with.nResult, 0);
        EXPECT_EQ(with.nTotal, without.nTotal + c.nAdded);
    }
}

// A confirmed cancel ends the run with 6 and the engine disconnected;
// nothing of the run is left playing.
TEST_F(CptOutputWorker, CancelEndsTheRunWithSix)
{
    CCptOutputSettings s = Settings(u".tga");
    bool bCancelled = false;
    const CRun run = RunWorker(s, [&](W& worker, const W::TICK&) {
        if (!bCancelled && worker.GetState() == W::stateWrite) {
            worker.Cancel();
            bCancelled = true;
        }
    });
    EXPECT_TRUE(bCancelled);
    EXPECT_EQ(run.nResult, 6);
    EXPECT_FALSE(run.bConnectedAfter);
}

namespace {

std::string ReadAll(const std::string& strPath)
{
    std::ifstream in(strPath, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Sleeps are counted and passed over; everything else is the real clock.
class CSleepCounter : public IKwClock {
public:
    void GetLocalTime(SYSTEMTIME* p) override { m_real.GetLocalTime(p); }
    DWORD GetTickCount() override { return m_real.GetTickCount(); }
    int64_t QueryPerformanceCounter() override { return m_real.QueryPerformanceCounter(); }
    int64_t QueryPerformanceFrequency() override { return m_real.QueryPerformanceFrequency(); }
    void Sleep(DWORD dw) override { m_sleeps.push_back(dw); }
    std::vector<DWORD> m_sleeps;

private:
    IKwClock& m_real = KwClock();
};

} // namespace

// The record's line: the percentage, the total, the current frame, the
// three numbers another program keeps, the half-scale figure; 256 bytes
// ending in CR LF, written over the old line without truncation.
TEST_F(CptOutputWorker, ProgressRecordLines)
{
    const std::string strDir = m_strRoot + "/rec";
    std::filesystem::create_directories(strDir);
    const CString strPath(strDir + "/cappph.dat");
    const std::string strKept = std::string("0250000000120000000003") + "0" + "007" + "0000000123" + "0000004567" + "012";
    const struct { const char* what; std::string before; int current, total, k1, k2, k3; } cases[] = {
        {"missing file", "\x01", 30, 120, 0, 0, 0},
        {"empty file", "", 30, 120, 0, 0, 0},
        {"kept numbers", strKept + std::string(300, 'x'), 60, 120, 7, 123, 4567},
        {"short line", "0250000000120000000030" "9\r\n", 1, 2, 0, 0, 0},
        {"blanks stop a number", std::string(23, '0') + " 7 " + "       42 " + "x", 0, 10, 7, 42, 0},
        {"no total", "", 5, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(strPath.ToUtf8());
        if (c.before != "\x01") std::ofstream(strPath.ToUtf8(), std::ios::binary) << c.before;
        ASSERT_TRUE(WriteProgressRecord(strPath, c.current, c.total));
        const std::string bytes = ReadAll(strPath.ToUtf8());
        ASSERT_GE(bytes.size(), 256u);
        char szWant[64];
        std::snprintf(szWant, sizeof szWant, "%03d%010d%010d%03d%010d%010d%03d", c.total ? c.current * 100 / c.total : 0,
                      c.total, c.current, c.k1, c.k2, c.k3, c.total ? c.current * 50 / c.total : 0);
        EXPECT_EQ(bytes.substr(0, 49), szWant);
        EXPECT_EQ(bytes.substr(49, 205), std::string(205, ' '));
        EXPECT_EQ(bytes.substr(254, 2), "\r\n");
        // Written over the old line, not truncated.
        EXPECT_EQ(bytes.size(), std::max<size_t>(256, c.before == "\x01" ? 0 : c.before.size()));
    }
    std::filesystem::remove(strPath.ToUtf8());
    ASSERT_TRUE(WriteProgressRecord(strPath, 30, 120));
    EXPECT_EQ(ReadAll(strPath.ToUtf8()).substr(0, 49), "025" "0000000120" "0000000030" "000" "0000000000" "0000000000" "012");

    // Held by a program that denies writes: three tries 300 ms apart, then
    // the tick goes without a record.
    CSleepCounter clock;
    KwSetClock(&clock);
    {
        CFile holder(strPath.GetString(), CFile::modeRead | CFile::shareDenyWrite);
        EXPECT_FALSE(WriteProgressRecord(strPath, 1, 2));
    }
    KwSetClock(nullptr);
    EXPECT_EQ(clock.m_sleeps, (std::vector<DWORD>{300, 300}));
    // A path that cannot be made is not retried.
    clock.m_sleeps.clear();
    KwSetClock(&clock);
    EXPECT_FALSE(WriteProgressRecord(CString(strDir + "/none/x.dat"), 1, 2));
    KwSetClock(nullptr);
    EXPECT_TRUE(clock.m_sleeps.empty());
}

// Written on the timer's ticks of an unattended run but for windows 3 and
// 4; the stage texts and counts follow the worker.
TEST_F(CptOutputWorker, ProgressRecordAndTexts)
{
    for (int nWindow : {1, 3, 4}) {
        SCOPED_TRACE(nWindow);
        std::filesystem::remove_all(Local(u"D:\\out"));
        std::filesystem::create_directories(Local(u"D:\\out"));
        CCptOutputSettings s = Settings(u".tga");
        s.window = nWindow;
        std::vector<CString> stages;
        CString strLastCount;
        const CRun run = RunWorker(s, [&](W&, const W::TICK& tick) {
            if (tick.bStageChanged) stages.push_back(tick.strStage);
            if (tick.bCount) strLastCount = tick.strCount;
        });
        ASSERT_EQ(run.nResult, 0);
        const std::string strRecord = Local(u"D:\\out") + "/cappph.dat";
        EXPECT_EQ(std::filesystem::exists(strRecord), nWindow == 1);
        if (nWindow == 1) {
            const std::string bytes = ReadAll(strRecord);
            ASSERT_EQ(bytes.size(), 256u);
            CStringA strWant;
            strWant.Format("100%010d%010d", run.nTotal, run.nTotal);
            EXPECT_EQ(bytes.substr(0, 23), strWant.GetString());
        }
        ASSERT_FALSE(stages.empty());
        EXPECT_EQ(stages.front(), CString(u"初期化中"));
        EXPECT_NE(std::find(stages.begin(), stages.end(), CString(u"出力中")), stages.end());
        CString strWant;
        strWant.Format(u"%d/%d", run.nTotal, run.nTotal);
        EXPECT_EQ(strLastCount, strWant);
    }
}

// A kind that cannot write the settings is refused by Prepare, with the
// extension and the rule, before the engine is connected or a folder made;
// what the kind writes passes.
TEST_F(CptOutputWorker, KindAndFormatAreCheckedBeforeTheFirstFrame)
{
    const struct { const char16_t* ext; int fileMode, formatMode, width; const char* rule; } cases[] = {
        {u".mxf", 0, 0, 1920, "30i top field first only"},
        {u".mxf", 1, 2, 1920, "the RGB or the K channels"},
        {u".mxf", 0, 2, 3840, "1920 x 1080"},
        {u".mxf", 0, 2, 1920, nullptr},
        {u".tga", 0, 0, 3840, nullptr},
        {u".mov", 0, 1, 1920, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CString(c.ext).ToUtf8() + " " + std::to_string(c.fileMode) + "/" + std::to_string(c.formatMode));
        std::filesystem::remove_all(Local(u"D:\\out"));
        CCptOutputSettings s = Settings(c.ext);
        s.fileMode = c.fileMode;
        s.formatMode = c.formatMode;
        s.sizeMode = 1;
        s.widthScale = c.width;
        s.heightScale = c.width * 9 / 16;
        W worker(s);
        const int n = worker.Prepare(Owner(), nullptr, nullptr);
        if (c.rule == nullptr) {
            EXPECT_EQ(n, 0);
            EXPECT_TRUE(worker.GetRefusal().IsEmpty());
            worker.GetVideo().Disconnect();
            continue;
        }
        EXPECT_EQ(n, 4);
        const std::string strRefusal = worker.GetRefusal().ToUtf8();
        EXPECT_EQ(strRefusal.rfind(CString(c.ext).ToUtf8() + ": ", 0), 0u) << strRefusal;
        EXPECT_NE(strRefusal.find(c.rule), std::string::npos) << strRefusal;
        EXPECT_EQ(worker.GetVideo().IsConnected(), 0);
        EXPECT_FALSE(std::filesystem::exists(Local(u"D:\\out")));
    }
}

// A run that succeeds logs no failure: the effect play's layer move over a
// scene without layer 0 and the image clear of the writing pass after the
// counting pass's Out end are normal states, not errors.
TEST_F(CptOutputWorker, AGoodRunLogsNoErrorLine)
{
    for (const char16_t* pszExt : {u".tga", u".mxf"}) {
        SCOPED_TRACE(CString(pszExt).ToUtf8());
        std::filesystem::remove_all(Local(u"D:\\out"));
        m_log.Clear();
        CCptOutputSettings s = Settings(pszExt);
        if (CString(pszExt) == u".mxf") s.formatMode = 2;
        ASSERT_EQ(RunWorker(s).nResult, 0);
        for (const auto& line : m_log.Lines())
            EXPECT_TRUE(line.level < 2 && line.message.find("Error") == std::string::npos &&
                        line.message.find("ERROR") == std::string::npos)
                << line.level << "|" << line.source << "|" << line.message;
    }
}

namespace {

// Every file of a folder and its bytes, by name.
std::map<std::string, std::string> FolderBytes(const std::string& strFolder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(strFolder))
        files[entry.path().filename().string()] = ReadAll(entry.path().string());
    return files;
}

} // namespace

// A layered caption exported as HQ movies of fill and key at 1080i (at a
// quarter of the size, to keep the test short): the kept encoders, one and
// several on threads, write the bytes of a fresh encoder for each frame,
// every frame and its key.
TEST_F(CptOutputWorker, HqMoviesOfKeptEncodersMatchAnEncoderPerFrame)
{
    ASSERT_TRUE(layeredcaption::Write(u"C:\\lay\\", 2, 6));
    CCptOutputSettings s = layeredcaption::Settings(u"C:\\lay\\", u".gvhq", 960, 540, 2);
    s.fileMode = 1;   // RGB(Key): a fill and a key movie
    std::map<std::string, std::string> reference;
    for (int nEncoders : {0, 1, 3}) {
        SCOPED_TRACE(nEncoders);
        std::filesystem::remove_all(Local(u"D:\\out"));
        CKwOutputSaveImage::SetHqEncoders(nEncoders);
        const CRun run = RunWorker(s);
        CKwOutputSaveImage::SetHqEncoders(-1);
        ASSERT_EQ(run.nResult, 0);
        const auto files = FolderBytes(Local(u"D:\\out"));
        if (nEncoders == 0) {
            ASSERT_EQ(files.size(), 2u);
            ASSERT_GT(run.nTotal, 20);
            reference = files;
            continue;
        }
        ASSERT_EQ(files.size(), reference.size());
        for (const auto& [name, bytes] : reference) {
            ASSERT_TRUE(files.count(name)) << name;
            EXPECT_TRUE(files.at(name) == bytes) << name << ": " << files.at(name).size() << " bytes against " << bytes.size();
        }
    }
}

// The start time code goes into every container with a field for it: the
// QuickTime movie gets its time code track, which readers start it at.
TEST_F(CptOutputWorker, QuickTimeCarriesTheStartTimeCode)
{
    CCptOutputSettings s = Settings(u".mov");
    s.nHour = 10;
    ASSERT_EQ(RunWorker(s).nResult, 0);
    const std::string strMovie = Local(u"D:\\out") + "/cap.mov";
    const kwtest::CRunResult r = kwtest::RunProgram(
        "/usr/bin/ffprobe", {"ffprobe", "-v", "error", "-show_streams", "-of", "flat", strMovie}, m_strRoot + "/probe.txt");
    ASSERT_TRUE(r.bEnded);
    EXPECT_NE(r.out.find("codec_tag_string=\"tmcd\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("tags.timecode=\"10:00:00:00\""), std::string::npos) << r.out;
}
