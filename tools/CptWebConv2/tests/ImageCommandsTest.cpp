/*
 * Runs the commands that create objects and change their images, lists, movies, rectangles and
 * transitions, and checks the effect on one prepared caption. The fixture builds the objects and
 * image files, then clears the redraw flags so that a test sees what its own command did. Small
 * helpers pack the values at fixed byte offsets of a record and pass it to Run. Results are read
 * from the return value, the engine's objects, the journal lines and the channel's mark. Lines()
 * hands out what was written since its last call, so a bare call discards earlier lines, and the
 * mark outlives a command, so loops over cases reset it.
 */
#include "tools/CptWebConv2/ImageCommands.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/objects/CptDrawAnime.h"
#include "engine/objects/CptDrawBox.h"
#include "engine/objects/CptDrawContImage.h"
#include "engine/objects/CptDrawGroup.h"
#include "engine/objects/CptDrawMovie.h"
#include "engine/objects/CptDrawPicture.h"
#include "engine/objects/CptDrawText.h"
#include "engine/scenestore/CashCollection.h"
#include "engine/scenestore/GVHQCtrl.h"
#include "engine/scenestore/MovieFrames.h"
#include "platform/Clock.h"
#include "raster/ImgFile.h"
#include "raster/KWFrameBuffer.h"
#include "tools/CptWebConv2/tests/ObjectTestSupport.h"

namespace {

using namespace cptwebconv2test;

// Virtual time: each sleep moves it on, and a file may appear at a set
// moment of it.
class CVirtualClock final : public IKwClock {
public:
    // Installs itself for the whole process and hands the clock back on destruction, so it is made
    // inside the scope of one case and its time starts at 0 for each.
    CVirtualClock() { KwSetClock(this); }
    ~CVirtualClock() override { KwSetClock(nullptr); }
    void GetLocalTime(SYSTEMTIME* pTime) override { *pTime = {}; }
    DWORD GetTickCount() override { return m_nNow; }
    int64_t QueryPerformanceCounter() override { return m_nNow; }
    // 1000 counts a second puts the counter in milliseconds, the same unit as the tick count.
    int64_t QueryPerformanceFrequency() override { return 1000; }
    void Sleep(DWORD dw) override
    {
        m_nNow += dw;
        ++m_nSleeps;
        // The action runs during the first sleep that reaches the set time and is then dropped, so
        // it happens once. With the time at 300, a sleep from 0 to 500 runs it while the caller is
        // still waiting.
        if (m_onTime && m_nNow >= m_nAppearAt) m_onTime(), m_onTime = nullptr;
    }
    DWORD m_nNow = 0;
    int m_nSleeps = 0;
    DWORD m_nAppearAt = 0;
    std::function<void()> m_onTime;
};

// Serves a movie of no frames for any file, as a source that cannot count
// them would.
class CFramelessMovies final : public CMovieFrameSource {
public:
    // Replaces the movie source for the whole process until it is destroyed, so movies read while
    // it lives no longer come from their files.
    CFramelessMovies() { SetMovieFrameSource(this); }
    ~CFramelessMovies() override { SetMovieFrameSource(nullptr); }
    int ReadFrame(const CString&, CKWFrameBuffer*, int) override { return 3; }
    int LoadPreview(const CString&, CKWFrameBuffer* pFb, uint32_t* pCount) override
    {
        // A real 16 x 16 buffer and result 0 make the movie count as readable, which leaves the
        // frame count of 0 as the one unusual thing about it.
        pFb->DeleteFrameBuffer();
        pFb->CreateFrameBuffer(16, 16, 0);
        *pCount = 0;
        return 0;
    }
};

// Channel 1's caption, read back from the engine's objects:
//   pic     a picture that fits to the image's own size
//   anime   an anime 200.5 x 100.7
//   cont    a continuous image with delays 10, 20, 30
//   movie   a movie
//   outer   a group [ inner (a group [ deep (a continuous image), p2 (a picture) ]) ]
// Image files and a movie are written under the roots by the test.
class ImageCommands : public CObjectCommandTest {
protected:
    void SetUp() override
    {
        // The base comes first because the root folder and the layer used below are its members.
        CObjectCommandTest::SetUp();
        m_pCash = CDrawInfo::GetCashCollection();
        m_strOldCash = m_pCash->GetCashFolder();
        // A cash folder under the test's own root lets the tests expect exact numbers of cash
        // entries.
        ASSERT_EQ(m_pCash->SetCashFolder(CString((m_root / "cash").string())), 1);

        m_pPicture = Add(new CCptDrawPicture, u"pic");
        m_pPicture->SetDefFitMode(5);
        m_pAnime = Add(new CCptDrawAnime, u"anime");
        // The fractions are there to show that setting an image cuts the size to whole numbers.
        m_pAnime->SetAnimeWidth(200.5), m_pAnime->SetAnimeHeight(100.7);
        m_pCont = Add(new CCptDrawContImage, u"cont");
        // Three different delays show which of them a list command kept and which it replaced.
        m_pCont->SetStartDelay(10), m_pCont->SetDispDelay(20), m_pCont->SetChangeDelay(30);
        m_pMovie = Add(new CCptDrawMovie2, u"movie");
        // The nesting gives the paths outer.inner.deep and outer.inner.p2. Neither object is in
        // the layer's own array, so finding them needs a search through the groups.
        m_pOuter = new CCptDrawGroup;
        m_pOuter->SetTagName(u"outer");
        m_pInner = new CCptDrawGroup;
        m_pInner->SetTagName(u"inner");
        m_pDeep = new CCptDrawContImage;
        m_pDeep->SetTagName(u"deep");
        m_pInner->AddGroup(m_pDeep);
        m_pP2 = new CCptDrawPicture;
        m_pP2->SetTagName(u"p2");
        m_pInner->AddGroup(m_pP2);
        m_pOuter->AddGroup(m_pInner);
        m_pLayer->AddObject(m_pOuter);

        m_strImage = WriteImage("a.png", 8, 4);
        m_strFrame = WriteImage("frame0001.png", 30, 20);
        m_strNotImage = Path("note.png");
        std::ofstream(m_strNotImage) << "not a picture";
        // Comes last, so that nothing done while building the caption is taken for the work of a
        // command.
        ClearMarks();
    }
    void TearDown() override
    {
        // The cash is emptied while it still points at the test's folder; after the switch the
        // call would act on the earlier one.
        m_pCash->ClearCash();
        if (!m_strOldCash.IsEmpty()) m_pCash->SetCashFolder(m_strOldCash);
        CObjectCommandTest::TearDown();
    }
    // Returns the pointer in its own type, so that setters of the derived class can be used on the
    // result.
    template <typename T>
    T* Add(T* p, const char16_t* pszTag)
    {
        p->SetTagName(pszTag);
        m_pLayer->AddObject(p);
        return p;
    }
    std::string Path(const char* pszName) const { return (m_root / pszName).string(); }
    // Writes a picture of one colour. Its size is what the tests recognise it by: height 4 stands
    // for a.png, width 30 for frame0001.png.
    std::string WriteImage(const char* pszName, int w, int h) const
    {
        CKWFrameBuffer fb;
        EXPECT_EQ(fb.CreateFrameBuffer(w, h, 0), 0);
        fb.ClearCol(0xFF204080);
        CImgFile file;
        EXPECT_EQ(file.SaveImage(&fb, CString(Path(pszName)).GetString()), 0);
        return Path(pszName);
    }
    // An HQX movie of nFrames frames, through the engine's own writer.
    std::string WriteMovie(const char* pszName, int nFrames) const
    {
        // The number of frames is announced when the file is opened and must equal the number
        // added in the loop. The path is handed out after closing, when the movie is complete.
        const std::string path = Path(pszName);
        CGVHQCtrl writer;
        EXPECT_TRUE(writer.GetGVHQInit());
        EXPECT_EQ(writer.OpenWriteVideoFile(CString(path), CSize(32, 16), DWORD(nFrames), GVC_CODEC_HQX, -1, -1,
                                            30000, 1001, 2, 1000000000),
                  1);
        CKWFrameBuffer fb(32, 16, 1);
        fb.ClearCol(0xFF336699);
        for (int i = 0; i < nFrames; ++i) EXPECT_EQ(writer.AddWriteVideoFile(&fb), 1);
        EXPECT_EQ(writer.CloseWriteVideoFile(), 1);
        return path;
    }
    void ClearMarks()
    {
        m_pLayer->SetObjectInvalid(0), m_pLayer->SetAnimeInvalid(0), m_pLayer->SetSlideInvalid(0);
        Ctrl()->SetInvalidate(0);
    }
    // The record is 522 bytes of tag, 522 of path and 4 of flag, which makes 1048.
    int ImagePath(const char16_t* tag, const std::string& path, int flag)
    {
        return Run(18, CFields(1048, tag).Text(522, CString(path).str()).Int(1044, flag));
    }
    // The record grows with the list: five parts before the paths take 538 bytes and each path
    // 522, so two paths give 1582 bytes with the second at 1060. An empty list gives a bare head
    // with count 0.
    int List(const char16_t* tag, const std::vector<std::string>& paths, int start, int disp, int change)
    {
        CFields f(538 + 522 * paths.size(), tag);
        f.Int(522, start).Int(526, disp).Int(530, change).Int(534, int(paths.size()));
        for (size_t i = 0; i < paths.size(); ++i) f.Text(538 + 522 * i, CString(paths[i]).str());
        return Run(24, f);
    }
    // Position, size, delay and loop count are fixed and all different, so a value stored in the
    // wrong property shows. The two loop frames are what the tests vary.
    int Movie(const char16_t* tag, const std::string& path, int nReturn, int nRestart)
    {
        return Run(40, CFields(1076, tag)
                           .Text(522, CString(path).str())
                           .Int(1044, 5)
                           .Int(1048, 6)
                           .Int(1052, 320)
                           .Int(1056, 180)
                           .Int(1060, 7)
                           .Int(1064, 3)
                           .Int(1068, nReturn)
                           .Int(1072, nRestart));
    }

    // Shortcuts to the objects that SetUp puts into the caption; TearDown does not delete them.
    CCashCollection* m_pCash = nullptr;
    CString m_strOldCash;
    CCptDrawPicture* m_pPicture = nullptr;
    CCptDrawAnime* m_pAnime = nullptr;
    CCptDrawContImage* m_pCont = nullptr;
    CCptDrawMovie2* m_pMovie = nullptr;
    CCptDrawGroup* m_pOuter = nullptr;
    CCptDrawGroup* m_pInner = nullptr;
    CCptDrawContImage* m_pDeep = nullptr;
    CCptDrawPicture* m_pP2 = nullptr;
    std::string m_strImage, m_strFrame, m_strNotImage;
};

TEST_F(ImageCommands, CreationByTag)
{
    // Here the type comes first and pushes the tag to byte 4, so exist lies at 4 + 522 = 526 and
    // the record ends at 530.
    auto create = [&](int type, const char16_t* tag, int exist) {
        return Run(35, CFields(530, tag, 4).Int(0, type).Int(526, exist));
    };
    // Looks at the layer's own array and not inside groups.
    auto count = [&](const char16_t* tag) {
        int n = 0;
        for (CCptDrawObject* p : m_pLayer->GetObjectsArray()) n += p->GetTagName() == CString(tag);
        return n;
    };
    const size_t nBefore = m_pLayer->GetObjectsArray().size();
    EXPECT_EQ(create(9, u"pic", 1), 2);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"オブジェクトの生成[ch=1][type=9][tag=pic][exist=1]",
                                                 "失敗(既に存在する)"}));
    EXPECT_EQ(create(4, u"deep", 1), 2);   // found at any depth
    EXPECT_EQ(m_pLayer->GetObjectsArray().size(), nBefore);
    EXPECT_EQ(Ctrl()->GetInvalidate(), 0);

    // exist 0 makes a second object of a tag; nothing is rendered.
    EXPECT_EQ(create(1, u"title", 1), 0);
    EXPECT_EQ(create(1, u"title", 0), 0);
    EXPECT_EQ(count(u"title"), 2);
    for (CCptDrawObject* p : m_pLayer->GetObjectsArray())
        if (p->GetTagName() == CString(u"title")) {
            EXPECT_NE(dynamic_cast<CCptDrawText*>(p), nullptr);
            EXPECT_EQ(p->IsCreated(), 0);
        }
    EXPECT_EQ(Ctrl()->GetInvalidate(), 1);
    EXPECT_EQ(Lines().back(), "成功");

    // With exist 0 the tag cannot be the reason for the refusal, so result 1 comes from the
    // unknown type.
    EXPECT_EQ(create(99, u"odd", 0), 1);
    EXPECT_EQ(count(u"odd"), 0);
    EXPECT_EQ(Lines().back(), "失敗(内部エラー)");
}

TEST_F(ImageCommands, ImagePathOnPicturesAndAnimes)
{
    // Flag 1 also puts the file into the cash and gives the picture the entry's ID. The later call
    // with flag 0 sets the path and leaves the ID empty.
    EXPECT_EQ(ImagePath(u"pic", m_strImage, 1), 0);
    EXPECT_EQ(m_pPicture->GetFilePath().ToUtf8(), m_strImage);
    ASSERT_EQ(m_pCash->CashArrayGetSize(), 1);
    EXPECT_EQ(m_pPicture->GetFilePathID(), m_pCash->CashArrayGetAtID(0));
    EXPECT_DOUBLE_EQ(m_pPicture->GetPicHeight(), 4);   // fitted to the image
    EXPECT_EQ(Lines(), (std::vector<std::string>{"オブジェクト画像ファイルパス変更[ch=1][tag=pic][path=" + m_strImage +
                                                     "][flag=1]",
                                                 "成功"}));
    EXPECT_EQ(ImagePath(u"pic", m_strImage, 0), 0);
    EXPECT_TRUE(m_pPicture->GetFilePathID().IsEmpty());

    EXPECT_EQ(ImagePath(u"anime", m_strFrame, 0), 0);
    // The fraction is dropped, not rounded: 100.7 becomes 100, where rounding would give 101.
    EXPECT_DOUBLE_EQ(m_pAnime->GetAnimeWidth(), 200);
    EXPECT_DOUBLE_EQ(m_pAnime->GetAnimeHeight(), 100);
    EXPECT_EQ(m_pAnime->GetAnimeBaseWidth(), 30);
    EXPECT_EQ(m_pAnime->GetSceneCnt(), 1);
    EXPECT_EQ(m_server->Mark(1).load(), 0);

    // An anime whose file gives no picture keeps its sequence.
    Lines();
    // This file exists inside the roots, so the refusal comes from reading it and adds a line of
    // its own between the request and the result.
    EXPECT_EQ(ImagePath(u"anime", m_strNotImage, 0), 3);
    EXPECT_EQ(m_pAnime->GetAnimeBaseWidth(), 30);
    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "ファイルを読み込めない[" + m_strNotImage + "]");
    EXPECT_EQ(lines[2], "失敗(画像ファイルパス不正) ファイル名[ " + m_strNotImage + " ]");
}

TEST_F(ImageCommands, ImagePathRefusals)
{
    const std::string strMissing = Path("missing.png");
    const std::string strOutside = "/nonexistent-cptwebconv2-outside/a.png";
    // The first case has both a missing file and an unknown tag and returns 3, which shows that
    // the path is checked before the tag. The last one finds its tag, but on an object of the
    // wrong kind, and is the one case that leaves a mark.
    const struct {
        const char* what;
        const char16_t* tag;
        std::string path;
        int result;
        std::vector<std::string> after;   // the lines after the request line
        int64_t mark;
    } cases[] = {
        {"missing file, looked up nowhere", u"nothing", strMissing, 3,
         {"失敗(画像ファイルパス不正) ファイル名[ " + strMissing + " ]"}, 0},
        {"outside the roots", u"pic", strOutside, 3,
         {"パスが許可されたフォルダの外[" + strOutside + "]", "失敗(画像ファイルパス不正) ファイル名[ " + strOutside + " ]"},
         0},
        {"no such tag", u"nothing", m_strImage, 2, {"失敗(該当オブジェクトなし) タグ[ nothing ]が見つかりません。"}, 0},
        {"only a continuous image", u"cont", m_strImage, 2, {"失敗(該当オブジェクトなし) "}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without the reset, a mark left by one case would be read as the result of the next.
        m_server->Mark(1) = 0;
        Lines();
        EXPECT_EQ(ImagePath(c.tag, c.path, 1), c.result);
        std::vector<std::string> lines = Lines();
        ASSERT_FALSE(lines.empty());
        lines.erase(lines.begin());
        EXPECT_EQ(lines, c.after);
        EXPECT_EQ(m_server->Mark(1).load(), c.mark);
        // The picture has no path and the cash no entry after any of the cases, so a refusal
        // leaves no half-done change.
        EXPECT_TRUE(m_pPicture->GetFilePath().IsEmpty());
        EXPECT_EQ(m_pCash->CashArrayGetSize(), 0);
    }
    // The mark refuses the next save of the channel's caption.
    EXPECT_EQ(Run(2, std::vector<uint8_t>(1578)), 4);
    EXPECT_EQ(m_server->Mark(1).load(), 0);
    // An earlier failure keeps its own mark.
    m_server->Mark(1) = 5;
    EXPECT_EQ(ImagePath(u"cont", m_strImage, 0), 2);
    EXPECT_EQ(m_server->Mark(1).load(), 5);
}

TEST_F(ImageCommands, ContinuousImageListWaitsForItsFirstFile)
{
    const std::string strLate = Path("late.png");
    // appearAt 1 is a sign for the loop to write the file before the command runs, not a moment of
    // the clock. A file due at 300 is written during the sleep that passes 300 and is found at
    // 500, which is also when the command gives up on a file that never comes.
    const struct {
        const char* what;
        DWORD appearAt;   // 0: never
        int result;
        DWORD slept;
    } cases[] = {
        {"there at once", 1, 0, 0},   // written before the first try
        {"appears at 300 ms", 300, 0, 500},
        {"never", 0, 3, 500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the file of the case before, which would otherwise be found at once.
        std::filesystem::remove(strLate);
        m_server->Mark(1) = 0;
        CVirtualClock clock;
        if (c.appearAt == 1) WriteImage("late.png", 6, 3);
        if (c.appearAt > 1) clock.m_nAppearAt = c.appearAt, clock.m_onTime = [&] { WriteImage("late.png", 6, 3); };
        Lines();
        // A delay of -1 means keep: the object's 10, 20, 30 become 1, 20, 3.
        EXPECT_EQ(List(u"cont", {strLate, m_strImage}, 1, -1, 3), c.result);
        EXPECT_EQ(clock.m_nNow, c.slept);
        const std::vector<std::string> lines = Lines();
        EXPECT_EQ(lines.front(), "連続静止画パス変更[ch=1][tag=cont][start_delay=1][disp_delay=-1][change_delay=3]"
                                 "[count=2][path=" +
                                     strLate + "]");
        if (c.result == 0) {
            EXPECT_EQ(m_pCont->GetFileListSize(), 2);
            EXPECT_EQ(m_pCont->GetFileListData(1).ToUtf8(), m_strImage);
            EXPECT_EQ((std::vector<int>{m_pCont->GetStartDelay(), m_pCont->GetDispDelay(), m_pCont->GetChangeDelay()}),
                      (std::vector<int>{1, 20, 3}));
            EXPECT_EQ(m_server->Mark(1).load(), 0);
        } else {
            EXPECT_EQ(lines.back(), "失敗(画像ファイルパス不正) ファイル名[ " + strLate + " ]");
            // Giving up on a missing first file leaves a mark, unlike a first file that is there
            // but is no picture, which leaves none in the test below.
            EXPECT_EQ(m_server->Mark(1).load(), 3);
        }
    }
}

TEST_F(ImageCommands, ContinuousImageListRefusals)
{
    const std::string strOutside = "/nonexistent-cptwebconv2-outside/b.png";
    // Puts in a known list of one file with delay 0. The cases then ask for 9, so a size other
    // than 1 or a start delay of 9 would reveal a refused command that changed the object.
    ASSERT_EQ(List(u"cont", {m_strImage}, 0, 0, 0), 0);
    // All four are refused, but only the empty list and the path outside the roots set the mark.
    // In the second case the first file is good, so the later paths must be checked before
    // anything is stored.
    const struct {
        const char* what;
        const char16_t* tag;
        std::vector<std::string> paths;
        int result;
        std::string last;
        int64_t mark;
    } cases[] = {
        {"empty list", u"cont", {}, 3, "失敗(画像ファイルパス不正) ファイル名[  ]", 3},
        {"a later file outside the roots", u"cont", {m_strImage, strOutside}, 3,
         "失敗(画像ファイルパス不正) ファイル名[ " + strOutside + " ]", 3},
        {"first file no picture", u"cont", {m_strNotImage}, 3,
         "失敗(画像ファイルパス不正) ファイル名[ " + m_strNotImage + " ]", 0},
        {"no continuous image", u"pic", {m_strImage}, 2, "失敗(該当オブジェクトなし)", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Lets any waiting pass without real time.
        CVirtualClock clock;
        m_server->Mark(1) = 0;
        Lines();
        EXPECT_EQ(List(c.tag, c.paths, 9, 9, 9), c.result);
        EXPECT_EQ(Lines().back(), c.last);
        EXPECT_EQ(m_server->Mark(1).load(), c.mark);
        EXPECT_EQ(m_pCont->GetFileListSize(), 1);
        EXPECT_EQ(m_pCont->GetStartDelay(), 0);
    }
    // A path lookup's continuous image inside nested groups.
    EXPECT_EQ(List(u"outer.inner.deep", {m_strImage, m_strImage, m_strImage}, -1, -1, -1), 0);
    EXPECT_EQ(m_pDeep->GetFileListSize(), 3);
}

TEST_F(ImageCommands, PictureRectangle)
{
    // A negative x is stored as it comes, without being cut to 0.
    EXPECT_EQ(Run(38, CFields(538, u"outer.inner.p2").Int(522, -4).Int(526, 5).Int(530, 60).Int(534, 70)), 0);
    EXPECT_EQ((std::vector<double>{m_pP2->GetPicX(), m_pP2->GetPicY(), m_pP2->GetPicWidth(), m_pP2->GetPicHeight()}),
              (std::vector<double>{-4, 5, 60, 70}));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"静止画オブジェクトの座標変更[ch=1][tag=outer.inner.p2][x=-4][y=5][w=60][h=70]",
                                                 "成功"}));
    EXPECT_EQ(Run(38, CFields(538, u"cont").Int(530, 1)), 0);   // any entry
    EXPECT_EQ(Run(38, CFields(538, u"nothing")), 2);
}

TEST_F(ImageCommands, MovieFramesHeldByTheNewMovie)
{
    const std::string strMovie = WriteMovie("clip.avi", 300);
    // The return frame becomes the start and the restart frame the end. With 300 frames the last
    // index is 299, so -1 gives 299, and 300 and 5000 are both cut to 299, while 0 and 100 stay.
    const struct { int nReturn, nRestart, start, end; } cases[] = {{-1, 100, 299, 100}, {100, 300, 100, 299},
                                                                  {0, 5000, 0, 299}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nReturn);
        EXPECT_EQ(Movie(u"movie", strMovie, c.nReturn, c.nRestart), 0);
        EXPECT_EQ(m_pMovie->GetMovieOrgFrame(), 300u);
        EXPECT_EQ(m_pMovie->GetMovieStartFrame(), c.start);
        EXPECT_EQ(m_pMovie->GetMovieEndFrame(), c.end);
    }
    EXPECT_EQ(m_pMovie->GetMoviePath().ToUtf8(), strMovie);
    EXPECT_EQ((std::vector<double>{m_pMovie->GetMovieX(), m_pMovie->GetMovieY(), m_pMovie->GetMovieWidth(),
                                   m_pMovie->GetMovieHeight()}),
              (std::vector<double>{5, 6, 320, 180}));
    EXPECT_EQ(m_pMovie->GetMovieLoop(), 3);
    EXPECT_EQ(m_pMovie->GetMovieDelay(), 7);
    // Nothing was discarded since the first case, so the front line is that case's request. It
    // shows the frames as sent, -1 and 100, not the 299 that was stored.
    EXPECT_EQ(Lines().front(), "動画オブジェクトのプロパティ変更[ch=1][tag=movie][path=" + strMovie +
                                   "][x=5][y=6][width=320][height=180][delay=7][loopCount=3][loopReturnFrame=-1]"
                                   "[loopRestartFrame=100]");

    // A movie that cannot be read leaves the object as it was.
    for (const std::string& path : {m_strNotImage, Path("none.avi")}) {
        SCOPED_TRACE(path);
        Lines();
        EXPECT_EQ(Movie(u"movie", path, 1, 2), 3);
        EXPECT_EQ(m_pMovie->GetMoviePath().ToUtf8(), strMovie);
        EXPECT_EQ(m_pMovie->GetMovieOrgFrame(), 300u);
        // 0 is the start left by the last good case; the failed request asked for 1.
        EXPECT_EQ(m_pMovie->GetMovieStartFrame(), 0);
        EXPECT_EQ(Lines().back(), "失敗");
    }
    EXPECT_EQ(Movie(u"movie", "/nonexistent-cptwebconv2-outside/c.avi", 1, 2), 3);
    EXPECT_EQ(Movie(u"pic", strMovie, 1, 2), 0);   // any entry
    EXPECT_EQ(Movie(u"nothing", strMovie, 1, 2), 2);

    // A movie whose frames are not counted stores the frames as given.
    CFramelessMovies frameless;
    EXPECT_EQ(Movie(u"movie", strMovie, -1, 5000), 0);
    EXPECT_EQ(m_pMovie->GetMovieOrgFrame(), 0u);
    EXPECT_EQ(m_pMovie->GetMovieStartFrame(), -1);
    EXPECT_EQ(m_pMovie->GetMovieEndFrame(), 5000);
}

TEST_F(ImageCommands, TransitionsOnEntriesAndTheirGroups)
{
    // The six values follow the type from byte 526 in steps of 4: number, direction, take, speed,
    // delay and fade. The last starts at 546, which makes the record 550 bytes.
    auto transition = [&](const char16_t* tag, int type, std::array<int, 6> v) {
        CFields f(550, tag);
        f.Int(522, type);
        for (size_t i = 0; i < 6; ++i) f.Int(526 + 4 * i, v[i]);
        return Run(28, f);
    };
    // Reads the values in the order in which the command takes them, so results can be compared
    // with the list that was sent.
    auto in = [](const CDrawInfo& d) {
        return std::vector<LONGLONG>{d.Get3DTrangition_In_Type(),  d.Get3DTrangition_In_Dir(),
                                     d.Get3DTrangition_In_Take(),  d.Get3DTrangition_In_Speed(),
                                     d.Get3DTrangition_In_Delay(), d.Get3DTrangition_In_Fade()};
    };
    auto out = [](const CDrawInfo& d) {
        return std::vector<LONGLONG>{d.Get3DTrangition_Out_Type(),  d.Get3DTrangition_Out_Dir(),
                                     d.Get3DTrangition_Out_Take(),  d.Get3DTrangition_Out_Speed(),
                                     d.Get3DTrangition_Out_Delay(), d.Get3DTrangition_Out_Fade()};
    };
    // The picture and both enclosing groups start from the same six values, so one expected list
    // serves all three. The common base type lets them share the loop.
    for (CDrawInfo* p : std::vector<CDrawInfo*>{m_pP2, m_pInner, m_pOuter}) {
        p->Set3DTrangition_In_Type(1), p->Set3DTrangition_In_Dir(2), p->Set3DTrangition_In_Take(3);
        p->Set3DTrangition_In_Speed(4), p->Set3DTrangition_In_Delay(5), p->Set3DTrangition_In_Fade(6);
    }
    const std::vector<LONGLONG> before = in(*m_pP2), outBefore = out(*m_pP2);
    // Raised beforehand so that the check below can see the command take it back to 0.
    m_pP2->SetEnableCreate(1);
    ClearMarks();

    // Type 0 addresses the entry transition. Only the speed is given, so 4 becomes 20 while the
    // other values stay, and since the tag is a full path, both groups on it change as well.
    EXPECT_EQ(transition(u"outer.inner.p2", 0, {-1, -1, -1, 20, -1, -1}), 0);
    for (CDrawInfo* p : std::vector<CDrawInfo*>{m_pP2, m_pInner, m_pOuter}) {
        EXPECT_EQ(in(*p), (std::vector<LONGLONG>{1, 2, 3, 20, 5, 6}));
        EXPECT_EQ(out(*p), outBefore);
    }
    EXPECT_EQ(m_pP2->IsCreated(), 0);
    EXPECT_FALSE(m_pLayer->GetObjectInvalid() || m_pLayer->GetAnimeInvalid() || m_pLayer->GetSlideInvalid());
    EXPECT_EQ(Lines(), (std::vector<std::string>{"オブジェクト3Dエフェクト変更[ch=1][tag=outer.inner.p2][type=0][no=-1]"
                                                 "[dir=-1][take=-1][speed=20][delay=-1][fade=-1]",
                                                 "成功"}));

    // Type 1 addresses the exit transition. Only -1 means keep, so the fade of -2 is stored as it
    // is. The leading dot finds p2 by its single name inside the groups.
    EXPECT_EQ(transition(u".p2", 1, {7, 8, 9, 10, 11, -2}), 0);
    EXPECT_EQ(out(*m_pP2), (std::vector<LONGLONG>{7, 8, 9, 10, 11, -2}));
    EXPECT_EQ(out(*m_pInner), outBefore);   // one name: enclosing groups are no entries
    // Type 2 is accepted with result 0 but does not touch the entry values.
    EXPECT_EQ(transition(u".p2", 2, {0, 0, 0, 0, 0, 0}), 0);
    EXPECT_EQ(in(*m_pP2), (std::vector<LONGLONG>{1, 2, 3, 20, 5, 6}));
    // Confirms that the values differ from the starting ones, so the comparisons above did not
    // pass on an object that never changed.
    EXPECT_NE(in(*m_pP2), before);
    EXPECT_EQ(transition(u"nothing", 0, {0, 0, 0, 0, 0, 0}), 2);
    EXPECT_EQ(Lines().back(), "失敗(該当オブジェクトなし)タグ[ nothing ]が見つかりません。");
}

// The search accepts a null or an empty group and answers false. A rectangle and an empty inner
// group do not count either. Once the image is added to the inner group, the outer one answers
// true too, because it holds that same group and the search goes down into it.
TEST(ContImageSearch, NestedGroups)
{
    CCptDrawGroup empty;
    EXPECT_FALSE(HasContImage(&empty));
    EXPECT_FALSE(HasContImage(nullptr));

    CCptDrawGroup outer;
    auto* pInner = new CCptDrawGroup;
    auto* pRect = new CCptDrawRect;
    outer.AddGroup(pRect);
    outer.AddGroup(pInner);
    EXPECT_FALSE(HasContImage(&outer));
    pInner->AddGroup(new CCptDrawContImage);
    EXPECT_TRUE(HasContImage(&outer));
    EXPECT_TRUE(HasContImage(pInner));
}

} // namespace
