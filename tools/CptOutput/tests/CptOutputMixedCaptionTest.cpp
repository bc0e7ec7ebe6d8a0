// Captions saved by the scene writer as the editor saves them for a movie
// export, put through the real output program as the editor starts it: a
// caption of a 2D layer and a 3D layer plays every frame into the movie
// (counted by ffprobe), its frames read back by ffmpeg showing the 2D
// layer's fade and the 3D object's wipe under way; a text timer on a 3D
// caption, or on the 3D layer of a two-layer caption, draws its digits and
// counts on in the movie. The movie maker makes the band-and-box caption
// through the render library beside the output program.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "editor/tests/EditorCaptions.h"
#include "platform/CodePage.h"
#include "platform/tests/BuiltBeside.h"
#include "platform/tests/FilesTestSupport.h"
#include "platform/tests/RunProgramSupport.h"
#include "raster/KWFrameBuffer.h"
#include "system/base/VyrFiles.h"
#include "system/base/VyrRecords.h"

namespace {

using namespace editorcaptions;

// The movie is read back at a tenth of its size: 192 x 108.
constexpr int kW = 192, kH = 108;

struct CFrame {
    std::vector<unsigned char> rgba;
    // The mean of one channel over a rectangle of caption pixels.
    double Mean(int nChannel, int nLeft, int nTop, int nRight, int nBottom) const
    {
        double d = 0;
        int n = 0;
        for (int y = nTop * kH / 1080; y < nBottom * kH / 1080; ++y)
            for (int x = nLeft * kW / 1920; x < nRight * kW / 1920; ++x, ++n)
                d += rgba[(size_t(y) * kW + size_t(x)) * 4 + size_t(nChannel)];
        return n ? d / n : 0;
    }
    // The part of a rectangle whose channel is well lit where the key
    // holds it.
    double Lit(int nChannel, int nLeft, int nTop, int nRight, int nBottom) const
    {
        int nLit = 0, n = 0;
        for (int y = nTop * kH / 1080; y < nBottom * kH / 1080; ++y)
            for (int x = nLeft * kW / 1920; x < nRight * kW / 1920; ++x, ++n)
                if (const unsigned char* p = &rgba[(size_t(y) * kW + size_t(x)) * 4]; p[nChannel] > 160 && p[3] > 160)
                    ++nLit;
        return n ? double(nLit) / n : 0;
    }
};

class CptOutputMixedCaption : public CTempRootTest {
protected:
    void SetUp() override
    {
        CTempRootTest::SetUp();
        SaveEnv("QT_QPA_PLATFORM", "offscreen");
        m_pDocument = std::make_unique<CDocument>();
    }
    void TearDown() override
    {
        m_pDocument.reset();
        CTempRootTest::TearDown();
    }
    // The movie's frames at a tenth of their size, as ffmpeg decodes them.
    std::vector<CFrame> Frames(const std::string& strMovie)
    {
        const std::string strRaw = m_strRoot + "/frames.rgba";
        const kwtest::CRunResult r = kwtest::RunProgram(
            "/usr/bin/ffmpeg",
            {"ffmpeg", "-v", "error", "-y", "-i", strMovie, "-vf", "scale=192:108", "-f", "rawvideo", "-pix_fmt",
             "rgba", strRaw},
            m_strRoot + "/ffmpeg.txt");
        EXPECT_TRUE(r.bEnded && r.dwExit == 0);
        std::ifstream in(strRaw, std::ios::binary);
        const std::vector<unsigned char> all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<CFrame> frames;
        const size_t nFrame = size_t(kW) * kH * 4;
        for (size_t i = 0; i + nFrame <= all.size(); i += nFrame)
            frames.push_back({std::vector<unsigned char>(all.begin() + long(i), all.begin() + long(i + nFrame))});
        return frames;
    }
    // The editor's line for a movie of the caption saved in strFolder.
    kwtest::CRunResult Export(const char16_t* pszSource, const char16_t* pszMovie)
    {
        CString strLine;
        strLine.Format(u",%d,%d,%s,%s,%d,0x%08X,%d,%d,%d,%d,%d,%d,%d,%d,%s,", 3, 0, pszSource, pszMovie, 0,
                       0xFF000000u, 1, 1, 1920, 1080, 0, 0, 0, 0, u"00:00:00.00");
        return kwtest::RunProgram(kwtest::BuiltBeside("CptOutput"), {"CptOutput", strLine.ToUtf8()},
                                  m_strRoot + "/run.txt");
    }
    int CountedFrames(const std::string& strMovie)
    {
        const kwtest::CRunResult r = kwtest::RunProgram(
            "/usr/bin/ffprobe",
            {"ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
             "stream=nb_read_frames", "-of", "default=nokey=1:noprint_wrappers=1", strMovie},
            m_strRoot + "/probe.txt");
        EXPECT_TRUE(r.bEnded);
        return std::atoi(r.out.c_str());
    }

    // Two frames a second apart show other digits of the timer drawn in
    // rc; a bar of one colour, or a picture that never changes, does not.
    static void ExpectTheTimerCounts(const CFrame& a, const CFrame& b, const RECT& rc)
    {
        const int nLeft = int(rc.left), nTop = int(rc.top), nRight = int(rc.right), nBottom = int(rc.bottom);
        const auto region = [&](const CFrame& f) {
            std::vector<unsigned char> v;
            for (int y = nTop * kH / 1080; y < nBottom * kH / 1080; ++y)
                for (int x = nLeft * kW / 1920; x < nRight * kW / 1920; ++x)
                    for (int c = 0; c < 4; ++c) v.push_back(f.rgba[(size_t(y) * kW + size_t(x)) * 4 + size_t(c)]);
            return v;
        };
        EXPECT_NE(region(a), region(b)) << "the digits a second apart";
        for (const CFrame* f : {&a, &b}) {
            const double dKey = f->Mean(3, nLeft, nTop, nRight, nBottom);
            EXPECT_GT(dKey, 5) << "digits are drawn";
            EXPECT_LT(dKey, 200) << "between the digits the key is clear";
        }
    }

    std::unique_ptr<CDocument> m_pDocument;
};

} // namespace

TEST_F(CptOutputMixedCaption, SavedAsLayersComingInTogetherAndTheDocumentKeptAsItIs)
{
    m_pDocument->MakeBandAndBox(30, 30);
    CLayerCtrl& doc = m_pDocument->Doc();
    ASSERT_EQ(m_pDocument->Save(u"C:\\tmp\\"), 1);
    VYR_EVENT_INFO_W e;
    ASSERT_EQ(CVyrFiles::LoadEventInfo(u"C:\\tmp\\temp.dat", &e), 1);
    EXPECT_EQ(VyrFieldText(e.FileName, 40), u"CptEvLay.lay");
    EXPECT_EQ(int(e.InEffect.Type), 12);
    for (const char16_t* pszFile : {u"C:\\tmp\\Lay00.dat", u"C:\\tmp\\Lay01.dat", u"C:\\tmp\\Lay01.lm3d",
                                     u"C:\\tmp\\CptEvlay.lay"})
        EXPECT_TRUE(std::filesystem::exists(kw::MapPath(pszFile))) << CString(pszFile).ToUtf8();
    VYR_EVENT_INFO_W band;
    ASSERT_EQ(CVyrFiles::LoadEventInfo(u"C:\\tmp\\Lay00.dat", &band), 1);
    EXPECT_EQ(int(band.InEffect.Type), kFadeIn);
    // The operator's document is not turned into a layer-step one.
    EXPECT_EQ(doc.GetLayerMode(), 0);
    EXPECT_EQ(doc.GetLayerStepSize(), 0);
    EXPECT_NE(doc.GetGlobalInEffectType(), 12);

    // A 3D layer beside an empty 2D layer is its 3D scene, not a still.
    m_pDocument->EmptyLayer(0);
    ASSERT_EQ(m_pDocument->Save(u"C:\\tmp2\\"), 1);
    ASSERT_EQ(CVyrFiles::LoadEventInfo(u"C:\\tmp2\\temp.dat", &e), 1);
    EXPECT_EQ(VyrFieldText(e.FileName, 40), u"CptEvLay.lay");
    EXPECT_TRUE(std::filesystem::exists(kw::MapPath(CString(u"C:\\tmp2\\Lay01.lm3d"))));
}

TEST_F(CptOutputMixedCaption, TheMoviePlaysTheFadeAndTheWipe)
{
    m_pDocument->MakeBandAndBox(16, 16);
    ASSERT_EQ(m_pDocument->Save(u"C:\\tmp\\"), 1);
    const kwtest::CRunResult run = Export(u"C:\\tmp\\temp.dat", u"D:\\out\\mix.MOV");
    ASSERT_TRUE(run.bEnded);
    ASSERT_EQ(run.dwExit, 99u) << run.out;
    const std::string strMovie = kw::MapPath(CString(u"D:\\out\\mix.mov"));
    ASSERT_TRUE(std::filesystem::exists(strMovie));
    const int nCounted = CountedFrames(strMovie);
    const std::vector<CFrame> frames = Frames(strMovie);
    ASSERT_EQ(int(frames.size()), nCounted);
    ASSERT_GT(nCounted, 10) << "the layers' effects take frames";
    bool bFading = false, bWiping = false;
    std::string strSeen;
    for (const CFrame& f : frames) {
        // The movie carries the key: the fade shows in it.
        const double dBlue = f.Mean(3, 0, kBandTop + 20, 1920, kBandBottom - 20);
        if (dBlue > 40 && dBlue < 215) bFading = true;
        const double dLit = f.Lit(0, kBoxLeft + 20, kBoxTop + 20, kBoxRight - 20, kBoxBottom - 20);
        if (dLit > 0.1 && dLit < 0.9) bWiping = true;
        strSeen += " " + std::to_string(int(dBlue)) + "/" + std::to_string(int(dLit * 100));
    }
    SCOPED_TRACE("band key / box lit % by frame:" + strSeen);
    EXPECT_TRUE(bFading) << "a frame shows the band half faded in";
    EXPECT_TRUE(bWiping) << "a frame shows the box partly wiped in";
    const CFrame& last = frames.back();
    EXPECT_GT(last.Mean(3, 0, kBandTop + 20, 1920, kBandBottom - 20), 215);
    EXPECT_GT(last.Mean(2, 0, kBandTop + 20, 1920, kBandBottom - 20), 215);
    EXPECT_GT(last.Lit(0, kBoxLeft + 20, kBoxTop + 20, kBoxRight - 20, kBoxBottom - 20), 0.9);
}

// A caption whose 3D scene the output first meets on the software road,
// which moves to the render library for it: the scene loads there, and the
// log says no error of a load that was only handed on. Both roads of a
// scene file: a 3D caption of one layer and the 3D layer of two.
TEST_F(CptOutputMixedCaption, AScenesLoadHandedToTheRenderLibraryLogsNoError)
{
    const auto logged = [](const std::u16string& strText) {
        // The program's log in its folder, as the system writes it (UTF-16).
        std::string strAll;
        const std::filesystem::path folder = std::filesystem::path(kwtest::BuiltBeside("CptOutput")).parent_path();
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.path().filename().string().rfind("CptOutput_", 0) == 0 && entry.path().extension() == ".log") {
                std::ifstream in(entry.path(), std::ios::binary);
                strAll.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            }
        const std::string strWanted(reinterpret_cast<const char*>(strText.data()), strText.size() * 2);
        return strAll.find(strWanted) != std::string::npos;
    };
    // The log keeps the lines of runs before: this run's folders are its own.
    const std::u16string strRun = kw::Utf8ToUtf16(std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    const struct {
        const char* what;
        std::u16string folder;
        const char16_t* scene;
        bool bTwoLayers;
    } cases[] = {
        {"two layers", u"C:\\pre2_" + strRun + u"\\", u"Lay01.lm3d", true},
        {"one 3D layer", u"C:\\pre1_" + strRun + u"\\", u"temp.lm3d", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::u16string strScene = c.folder + c.scene;
        m_pDocument = std::make_unique<CDocument>();
        RECT rc {};
        if (c.bTwoLayers) m_pDocument->MakeBandAndBox(16, 16);
        else m_pDocument->MakeBoxAndTimer(16, &rc);
        ASSERT_EQ(m_pDocument->Save(c.folder.c_str()), 1);
        ASSERT_TRUE(std::filesystem::exists(kw::MapPath(CString(strScene.c_str()))));
        const std::u16string strSource = std::u16string(c.folder) + u"temp.dat";
        const kwtest::CRunResult run = Export(strSource.c_str(), (std::u16string(u"D:\\out\\") + (c.bTwoLayers ? u"p2" : u"p1") + u".MOV").c_str());
        ASSERT_TRUE(run.bEnded);
        ASSERT_EQ(run.dwExit, 99u) << run.out;
        EXPECT_TRUE(logged(u"イベント情報ファイル読み込み( " + strSource + u" )")) << "the run's lines are in the log";
        EXPECT_FALSE(logged(u"CLumora3DRender::Preload3DScene(" + strScene + u") Error!"));
    }
}

// A text timer on the 3D layer of the two-layer caption is filed with that
// layer, beside its scene, its parts in the layer's own folder; the 3D
// caption of one layer keeps its timer file and parts where they were.
TEST_F(CptOutputMixedCaption, ALayersTimerIsFiledWithItsLayer)
{
    m_pDocument->MakeBandAndBox(30, 30);
    RECT rc {};
    CDocument::AddTimer(m_pDocument->Doc().GetLayer(1), &rc);
    ASSERT_EQ(m_pDocument->Save(u"C:\\lay\\"), 1);
    const auto exists = [](const char16_t* pszPath) { return std::filesystem::exists(kw::MapPath(CString(pszPath))); };
    EXPECT_TRUE(exists(u"C:\\lay\\Lay01.TMR"));
    EXPECT_TRUE(exists(u"C:\\lay\\TimerParts\\Lay01\\0_0.tga"));
    EXPECT_FALSE(exists(u"C:\\lay\\Lay00.TMR")) << "the 2D layer has no timer";
    EXPECT_FALSE(exists(u"C:\\lay\\TimerParts\\0_0.tga"));

    CDocument one;
    one.MakeBoxAndTimer(30, &rc);
    ASSERT_EQ(one.Save(u"C:\\one\\"), 1);
    EXPECT_TRUE(exists(u"C:\\one\\temp.TMR"));
    EXPECT_TRUE(exists(u"C:\\one\\TimerParts\\0_0.tga"));
}

// A text timer on a 3D caption: its digits are drawn from the caption's
// own text parts and count on while the caption is on air, while a box
// beside it wipes in slowly.
TEST_F(CptOutputMixedCaption, ATextTimerDrawsItsDigitsAndCountsOn)
{
    RECT rc {};
    // The box's wipe of 60 fields keeps the caption on air for some 60
    // frames: room for the two frames compared below, and no more to draw.
    m_pDocument->MakeBoxAndTimer(60, &rc);
    ASSERT_GT(rc.right - rc.left, 200);

    ASSERT_EQ(m_pDocument->Save(u"C:\\tim\\"), 1);
    EXPECT_TRUE(std::filesystem::exists(kw::MapPath(CString(u"C:\\tim\\temp.TMR"))));
    const kwtest::CRunResult run = Export(u"C:\\tim\\temp.dat", u"D:\\out\\timer.MOV");
    ASSERT_TRUE(run.bEnded);
    ASSERT_EQ(run.dwExit, 99u) << run.out;
    const std::vector<CFrame> frames = Frames(kw::MapPath(CString(u"D:\\out\\timer.mov")));
    ASSERT_GT(frames.size(), 40u);
    ExpectTheTimerCounts(frames[5], frames[35], rc);
}

// A text timer on the 3D layer of a two-layer caption counts on in the
// movie while that layer's box wipes in slowly: the layer's timers are
// read with its scene and drawn from the caption's text parts.
TEST_F(CptOutputMixedCaption, ALayersTextTimerCountsOnWhileTheLayerPlays)
{
    m_pDocument->MakeBandAndBox(30, 90);
    RECT rc {};
    CDocument::AddTimer(m_pDocument->Doc().GetLayer(1), &rc);
    ASSERT_EQ(m_pDocument->Save(u"C:\\lt\\"), 1);
    const kwtest::CRunResult run = Export(u"C:\\lt\\temp.dat", u"D:\\out\\laytimer.MOV");
    ASSERT_TRUE(run.bEnded);
    ASSERT_EQ(run.dwExit, 99u) << run.out;
    const std::vector<CFrame> frames = Frames(kw::MapPath(CString(u"D:\\out\\laytimer.mov")));
    // The 3D layer comes on some frames in.
    size_t nOn = 0;
    while (nOn < frames.size() && frames[nOn].Mean(3, rc.left, rc.top, rc.right, rc.bottom) < 1) ++nOn;
    ASSERT_LT(nOn + 60, frames.size());
    ExpectTheTimerCounts(frames[nOn + 30], frames[nOn + 60], rc);
}

namespace {

// The roads that make a movie of a caption the editor saved: the output
// program's movie of the filed caption, and the movie maker (through the
// render library) on the filed caption's draw file and on that draw file
// alone.
enum { kOutputRoad, kMakerFiledRoad, kMakerPlainRoad };
constexpr struct {
    const char* what;
    int nRoad;
} s_roads[] = {
    {"the output program's movie of the filed caption", kOutputRoad},
    {"the movie maker on the filed caption's draw file", kMakerFiledRoad},
    {"the movie maker on the draw file alone", kMakerPlainRoad},
};

class CptOutputCaptionRoads : public CptOutputMixedCaption {
protected:
    void SetUp() override
    {
        CptOutputMixedCaption::SetUp();
        // The file manager the movie maker opens at its end is a stand-in.
        const std::string strTools = m_strRoot + "/tools";
        std::filesystem::create_directories(strTools);
        {
            std::ofstream script(strTools + "/xdg-open");
            script << "#!/bin/sh\nexit 0\n";
        }
        std::filesystem::permissions(strTools + "/xdg-open", std::filesystem::perms::owner_all);
        SaveEnv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + m_strRoot + "/no-bus");
        SaveEnv("PATH", strTools + ":/usr/bin:/bin");
    }
    // The document saved as the editor saves it into C:\<strName>\, and
    // its draw file alone in a folder of its own.
    void SaveCaption(const std::string& strName)
    {
        ASSERT_EQ(m_pDocument->Save(CString(kw::Utf8ToUtf16("C:\\" + strName + "\\").c_str())), 1);
        m_strName = strName;
        const std::string strFiled = Filed();
        std::filesystem::create_directories(Plain());
        for (const char* pszExt : {".qvo", ".qvd"})
            if (std::filesystem::exists(strFiled + "temp" + pszExt))
                std::filesystem::copy_file(strFiled + "temp" + pszExt, Plain() + "temp" + pszExt);
    }
    // The saved caption's movie on the road, frame by frame.
    std::vector<CFrame> Film(int nRoad)
    {
        const std::string strMovie = m_strRoot + "/" + m_strName + std::to_string(nRoad) + ".mov";
        if (nRoad == kOutputRoad) {
            const CString strSource(kw::Utf8ToUtf16("C:\\" + m_strName + "\\temp.dat").c_str());
            const kwtest::CRunResult run = Export(strSource.GetString(), u"D:\\out\\road.MOV");
            EXPECT_TRUE(run.bEnded);
            EXPECT_EQ(run.dwExit, 99u) << run.out;
            std::filesystem::rename(kw::MapPath(CString(u"D:\\out\\road.mov")), strMovie);
        } else {
            // As the render library starts it: 30 frames a second, the
            // first take at 0 and the others empty, progressive.
            const std::string strCaption = (nRoad == kMakerFiledRoad ? Filed() : Plain()) + "temp.qvo";
            std::vector<std::string> args{"VyrMovieMaker64", strCaption, strMovie, "60", "0"};
            for (int i = 1; i < 10; ++i) args.emplace_back("-1");
            args.emplace_back("0");
            const kwtest::CRunResult run =
                kwtest::RunProgram(kwtest::BuiltBeside("VyrMovieMaker64"), args, m_strRoot + "/maker.txt");
            EXPECT_TRUE(run.bEnded) << run.out;
            EXPECT_EQ(run.dwExit, 0u) << run.out;
        }
        if (!std::filesystem::exists(strMovie)) return {};
        const kwtest::CRunResult probe = kwtest::RunProgram(
            "/usr/bin/ffprobe",
            {"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries", "stream=r_frame_rate", "-of",
             "default=nokey=1:noprint_wrappers=1", strMovie},
            m_strRoot + "/rate.txt");
        int nNum = 0, nDen = 0;
        EXPECT_EQ(std::sscanf(probe.out.c_str(), "%d/%d", &nNum, &nDen), 2) << probe.out;
        m_dFrameSeconds = nNum > 0 && nDen > 0 ? double(nDen) / nNum : 0;
        return Frames(strMovie);
    }
    std::string Filed() const { return kw::MapPath(CString(kw::Utf8ToUtf16("C:\\" + m_strName).c_str())) + "/"; }
    std::string Plain() const { return m_strRoot + "/plain-" + m_strName + "/"; }
    std::string m_strName;
    // The seconds of one frame of the last movie filmed.
    double m_dFrameSeconds = 0;
};

} // namespace

// The band coming in (a fade, or a wipe from the left) over the box wiping
// in, on each road: each movie shows the band's In and the box's own wipe
// under way and ends with both whole. The output program plays the filed
// step: the band's In while the 3D layer waits, then the 3D layer's scene
// with the box's wipe; the render library has no steps and plays every
// layer's In from the clip's start, so there the wipe runs while the band
// comes in.
TEST_F(CptOutputCaptionRoads, EachRoadsMoviePlaysTheBandsInAndTheBoxsOwnWipe)
{
    constexpr int kLayerWipe = 2;
    const struct {
        const char* what;
        int nBandIn;
    } captions[] = {{"the band fades in", kFadeIn}, {"the band wipes in", kLayerWipe}};
    for (const auto& caption : captions) {
        SCOPED_TRACE(caption.what);
        m_pDocument = std::make_unique<CDocument>();
        m_pDocument->MakeBandAndBox(30, 30);
        m_pDocument->Doc().GetLayer(0)->SetInEffectType(caption.nBandIn);
        SaveCaption(caption.nBandIn == kFadeIn ? "fade" : "wipe");
        for (const auto& road : s_roads) {
            SCOPED_TRACE(road.what);
            const std::vector<CFrame> frames = Film(road.nRoad);
            ASSERT_GT(frames.size(), 10u);
            int nComing = -1, nWiping = -1, nBandIn = -1;
            std::string strSeen;
            for (size_t i = 0; i < frames.size(); ++i) {
                const CFrame& f = frames[i];
                // Half the band's key, faded or wiped.
                const double dBand = f.Mean(3, 0, kBandTop + 20, 1920, kBandBottom - 20);
                const double dLit = f.Lit(0, kBoxLeft + 20, kBoxTop + 20, kBoxRight - 20, kBoxBottom - 20);
                if (dBand > 40 && dBand < 215 && nComing < 0) nComing = int(i);
                if (dBand >= 215 && nBandIn < 0) nBandIn = int(i);
                if (dLit > 0.1 && dLit < 0.9 && nWiping < 0) nWiping = int(i);
                strSeen += " " + std::to_string(int(dBand)) + "/" + std::to_string(int(dLit * 100));
            }
            SCOPED_TRACE("band key / box lit % by frame:" + strSeen);
            EXPECT_GE(nComing, 0) << "a frame shows the band half in";
            EXPECT_GE(nWiping, 0) << "a frame shows the box partly wiped in";
            if (nWiping >= 0) {
                // The box's own wipe runs down from its top, where the
                // band's from the left would light both halves alike.
                const int nMiddle = (kBoxTop + kBoxBottom) / 2;
                const CFrame& f = frames[size_t(nWiping) + 1 < frames.size() ? size_t(nWiping) + 1 : size_t(nWiping)];
                EXPECT_GT(f.Lit(0, kBoxLeft + 20, kBoxTop + 20, kBoxRight - 20, nMiddle),
                          f.Lit(0, kBoxLeft + 20, nMiddle, kBoxRight - 20, kBoxBottom - 20) + 0.2)
                    << "the box wipes downwards";
            }
            const CFrame& last = frames.back();
            EXPECT_GT(last.Mean(3, 0, kBandTop + 20, 1920, kBandBottom - 20), 215);
            EXPECT_GT(last.Lit(0, kBoxLeft + 20, kBoxTop + 20, kBoxRight - 20, kBoxBottom - 20), 0.9);
            ASSERT_GE(nWiping, 0);
            ASSERT_GE(nBandIn, 0);
            // The band's 30 fields are half a second on every road, whatever
            // its frame rate.
            EXPECT_NEAR(nBandIn * m_dFrameSeconds, 0.5, 0.1) << nBandIn << " frames of " << m_dFrameSeconds << " s";
            if (road.nRoad == kOutputRoad) EXPECT_GE(nWiping, nBandIn) << "the box wipes once the band is in";
            else EXPECT_LT(nWiping, nBandIn) << "the box wipes while the band comes in";
        }
    }
}

// Layer 0 is the front: where a 2D layer's blue patch and the 3D layer's
// red box overlap, every road, the editor's canvas and its save picture
// show the front one's colour, the 3D layer drawn through its scene in its
// place.
TEST_F(CptOutputCaptionRoads, EachRoadDrawsTheFrontLayerOverTheOneBehind)
{
    // The overlap, in caption pixels, inside the box.
    constexpr int kLeft = 620, kTop = 320, kRight = 980, kBottom = 480;
    const struct {
        const char* what;
        bool b3DFront;
    } cases[] = {{"the 2D layer in front", false}, {"the 3D layer in front", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_pDocument = std::make_unique<CDocument>();
        m_pDocument->MakeBandAndBox(8, 8);
        CLayerCtrl& doc = m_pDocument->Doc();
        doc.GetLayer(0)->AddObject(Rect(600, 300, 1400, 700, 0xFF0000FF));
        if (c.b3DFront) ASSERT_EQ(doc.LayerUp(1), 0);
        ASSERT_EQ(doc.GetLayer(c.b3DFront ? 0 : 1)->GetLayerMode(), 2);
        // Red, green, blue and key of the front layer's colour.
        const int nFront = c.b3DFront ? 0 : 2, nBehind = c.b3DFront ? 2 : 0;

        // The editor's canvas, each layer active in turn, and its save
        // picture. Blue, green, red, key in memory: red is bits 16 to 23.
        const DWORD dwFront = c.b3DFront ? 0x00FF0000u : 0x000000FFu;
        for (int nActive = 0; nActive < 2; ++nActive) {
            doc.SetActiveLayer(nActive);
            const CKWFrameBuffer* pCanvas = doc.GetComposite2(0, 0, 0);
            ASSERT_NE(pCanvas, nullptr);
            const DWORD dwPixel = pCanvas->GetBufferDWord()[size_t(400) * 1920 + 800];
            EXPECT_EQ(dwPixel & 0x00FFFFFFu, dwFront) << "canvas, layer " << nActive << " active " << std::hex << dwPixel;
        }
        CKWFrameBuffer save;
        ASSERT_EQ(doc.MakeCompositeSaveFBuffer2(&save, 1, 0, 0), 1);
        const DWORD dwPixel = save.GetBufferDWord()[size_t(400) * 1920 + 800];
        EXPECT_EQ(dwPixel & 0x00FFFFFFu, dwFront) << "save picture " << std::hex << dwPixel;

        SaveCaption(c.b3DFront ? "front3d" : "front2d");
        for (const auto& road : s_roads) {
            SCOPED_TRACE(road.what);
            const std::vector<CFrame> frames = Film(road.nRoad);
            ASSERT_FALSE(frames.empty());
            const CFrame& last = frames.back();
            EXPECT_GT(last.Mean(nFront, kLeft, kTop, kRight, kBottom), 200);
            EXPECT_LT(last.Mean(nBehind, kLeft, kTop, kRight, kBottom), 50);
        }
    }
}
