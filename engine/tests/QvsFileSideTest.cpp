/*
 * Pins down, byte by byte, the small files CQvsFile writes beside a caption: anime, slide, movie
 * link, layer, roll, zoom, 3D key and 3D scene files. A test sets values on the shared document's
 * layer or on loose drawing objects, saves through m_qvs into the private folder, and compares the
 * raw bytes with a CBytes string or with values at fixed offsets. Several then load the file again
 * to see which values survive. The rest cover the filters that drop unusable anime and slides, the
 * error lists, and the retries of a scene save.
 */
#include "engine/scenestore/QvsFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawAnime.h"
#include "engine/objects/CptDrawGroup.h"
#include "engine/objects/CptDrawSlide.h"
#include "engine/scenestore/QvsFileSide.h"
#include "engine/tests/FakeLumora3DCommon.h"
#include "engine/tests/QvsTestSupport.h"
#include "platform/CodePage.h"
#include "system/base/VyrFiles.h"
#include "system/tests/VyrTestClock.h"

namespace {

// Little-endian pieces of an expected file.
struct CBytes {
    std::string s;
    CBytes& i32(int32_t v)
    {
        // The shift works on the unsigned value, so negative numbers come out in two's complement:
        // -3 becomes FD FF FF FF.
        for (int k = 0; k < 4; ++k) s += char((uint32_t(v) >> (8 * k)) & 0xFF);
        return *this;
    }
    // Gives a field of exactly n bytes: longer text is cut without a terminator, shorter text is
    // filled with zeros, and an empty string makes a run of n zeros.
    CBytes& raw(const std::string& t, size_t n)
    {
        std::string f = t.substr(0, n);
        f.resize(n, '\0');
        s += f;
        return *this;
    }
};

// Copies the bytes because an offset in a file need not be aligned. There is no bounds check, so
// the string must hold at least off + 4 bytes.
int32_t I32At(const std::string& s, size_t off)
{
    int32_t v;
    std::memcpy(&v, s.data() + off, 4);
    return v;
}

class QvsFileSide : public ::testing::Test {
protected:
    void SetUp() override
    {
        // No layer is added afterwards, so Layer() depends on this call having made layer 0. The
        // 1920 x 1080 size is also the canvas that the filter and roll tests measure against.
        m_doc.Create(1920, 1080, nullptr, 1);
        m_qvs.m_pLayerCtrl = &m_doc;
    }
    CLayer& Layer() { return *m_doc.GetLayer(0); }
    CString Path(const char* pszName) const { return m_folder.Store() + CString(pszName); }

    // The caller owns the new object and puts it into m_owned; the lists given to m_qvs hold plain
    // pointers only.
    static CCptDrawAnime* Anime(double x, double y, double w, double h, int nLoop = 1)
    {
        auto* p = new CCptDrawAnime;
        p->SetAnimeX(x), p->SetAnimeY(y), p->SetAnimeWidth(w), p->SetAnimeHeight(h);
        p->SetLoopCnt(nLoop);
        return p;
    }
    static CCptDrawSlide* Slide(double dx, double dy, double sx, double sy, double w, double h)
    {
        auto* p = new CCptDrawSlide;
        p->SetDstX(dx), p->SetDstY(dy), p->SetSrcX(sx), p->SetSrcY(sy), p->SetSrcWidth(w), p->SetSrcHeight(h);
        return p;
    }

    CQvsFolder m_folder;
    CLayerCtrl m_doc;
    CQvsFile m_qvs;
    // Deletes the test objects at the end of the test. The objects stay where they are when this
    // vector grows, so pointers taken with get() remain valid.
    std::vector<std::unique_ptr<CCptDrawObject>> m_owned;
};

TEST_F(QvsFileSide, AnimeListBytesAndReadBack)
{
    auto* p = Anime(10.5, -2.5, 99.5, 50.4, 0);
    m_owned.emplace_back(p);
    p->SetTagName(u"ABCDEFGHIJあいうえおかき");   // 10 + 2 x 7 = 24 bytes: cut at 22 without terminator
    p->SetFilePath(u"D:\\anime\\a%04d.tga");
    p->SetStartNo(1), p->SetSceneCnt(30), p->SetReadMode(2), p->SetReadBank(3), p->SetStartWait(4);
    p->SetAnimeWait(5), p->SetEndMode(6), p->SetStartTiming(7), p->SetCompsMode(8);
    p->SetAnimeBaseWidth(100), p->SetAnimeBaseHeight(50);

    ASSERT_EQ(m_qvs.SaveAnime(Path("A001.and"), u"A001-HD.tga", {p}), 1);

    CBytes want;
    // The header is 4 + 260 + 4 = 268 bytes. A record is 22 + 260 + 2 bytes of text and filler,
    // then 16 numbers of 4 bytes, 348 in all; the 2 filler bytes bring the numbers to a multiple
    // of 4.
    want.i32(-1).raw("A001-HD.tga", 260).i32(1);
    want.raw(kw::Utf16ToCp932(u"ABCDEFGHIJあいうえおか"), 22).raw("D:\\anime\\a%04d.tga", 260).raw("", 2);
    // Width 99.5 rounds to 100 (the base), height 50.4 to 50: not resized.
    for (int32_t v : {1, 30, 100, 50, 2, 3, 11, -3, 0, 4, 5, 6, 7, 0, 8, 0}) want.i32(v);
    const std::string got = m_folder.Read("A001.and");
    EXPECT_EQ(got.size(), 268u + 348u);
    EXPECT_EQ(got, want.s);

    VYR_ANIME_INFO back[4];
    // Goes in as the room in the array and comes back as the number of records read.
    int n = 4;
    ASSERT_EQ(CVyrFiles::LoadAnimeInfo(Path("A001.and").GetString(), back, n), 1);
    ASSERT_EQ(n, 1);
    // Halves round away from zero: 10.5 becomes 11 and -2.5 becomes -3.
    EXPECT_EQ(back[0].AnimeX, 11);
    EXPECT_EQ(back[0].AnimeY, -3);
    EXPECT_EQ(back[0].Resized, 0);

    // The resize flag compares rounded sizes. 50.4 counted as 50 and matched the base, while 50.5
    // becomes 51 and does not.
    p->SetAnimeHeight(50.5);   // 51 now differs from the base
    int nOne = 1;
    VYR_ANIME_INFO rec;
    m_qvs.StructureAnime({p}, &rec, nOne);
    EXPECT_EQ(rec.Resized, 1);
}

TEST_F(QvsFileSide, ListsHoldAtMost128Entries)
{
    std::vector<CCptDrawObject*> frames, pieces;
    for (int i = 0; i < 200; ++i) {
        m_owned.emplace_back(Anime(0, 0, 10, 10));
        frames.push_back(m_owned.back().get());
        m_owned.emplace_back(Slide(0, 0, 0, 0, 10, 10));
        pieces.push_back(m_owned.back().get());
    }
    // The 72 entries beyond the limit are dropped without an error: the save still returns 1, and
    // the count stored in the file is the lowered one.
    ASSERT_EQ(m_qvs.SaveAnime(Path("A001.and"), u"", frames), 1);
    ASSERT_EQ(m_qvs.SaveSlide(Path("CptEvIn.SLD"), pieces), 1);
    EXPECT_EQ(m_folder.Read("A001.and").size(), 268u + 348u * 128);
    EXPECT_EQ(I32At(m_folder.Read("A001.and"), 264), 128);
    EXPECT_EQ(m_folder.Read("CptEvIn.SLD").size(), 4u + 64u * 128);

    // A shorter array lowers the count asked for.
    VYR_SLIDE_INFO recs[8];
    int n = 8;
    m_qvs.StructureSlide({pieces[0], pieces[1]}, recs, n);
    EXPECT_EQ(n, 2);
}

TEST_F(QvsFileSide, SlideListBytesAndReadBack)
{
    auto* p = Slide(10.5, 20, 30, 40.5, 50, 60);
    m_owned.emplace_back(p);
    p->SetSlideMode(1), p->SetDir(2), p->SetSpeedDelay(3), p->SetSpeedMode(4), p->SetStartDelay(5);
    p->SetDstBank(6), p->SetSrcBank(7), p->SetExternalCtrl(1), p->SetSize(2.5);
    p->SetClearColorK(0x80), p->SetClearColorR(0x11), p->SetClearColorG(0x22), p->SetClearColorB(0x33);
    ASSERT_EQ(m_qvs.SaveSlide(Path("CptEvOut.SLD"), {p}), 1);

    CBytes want;
    want.i32(1);
    // Sixteen numbers make the 64-byte record. Positions 10.5 and 40.5 round to 11 and 41, and the
    // size 2.5 to 3. The clear colour packs K, R, G, B from the top byte down, so its bytes stand
    // in the file as 33 22 11 80.
    for (int32_t v : {1, 2, 3, 4, 5, 6, 11, 20, 50, 60, 7, 30, 41, int32_t(0x80112233), 3, 1}) want.i32(v);
    EXPECT_EQ(m_folder.Read("CptEvOut.SLD"), want.s);

    VYR_SLIDE_INFO back[2];
    int n = 2;
    ASSERT_EQ(CVyrFiles::LoadSlideInfo(Path("CptEvOut.SLD").GetString(), back, n), 1);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(uint32_t(back[0].ClearColor), 0x80112233u);
}

TEST_F(QvsFileSide, MovieLinkAndLayerRecordBytes)
{
    ASSERT_EQ(m_qvs.SaveLink(Path("A001.lik"), u"D:\\動画\\a.avi", 0, 2), 1);
    // The link is plain text in code page 932: path, loop count and end mode with a line break
    // between them and none at the end.
    EXPECT_EQ(m_folder.Read("A001.lik"), kw::Utf16ToCp932(u"D:\\動画\\a.avi") + "\r\n0\r\n2");
    VYR_MOVIE_INFO_W movie{};
    ASSERT_EQ(m_qvs.LoadMovie(Path("A001.lik"), &movie), 1);
    EXPECT_EQ(VyrFieldText(movie.MoviePath, 261), CString(u"D:\\動画\\a.avi"));
    EXPECT_EQ(movie.MovieLoopCnt, 0);
    EXPECT_EQ(movie.MovieEndMode, 2);

    VYR_LAYER_INFO info;
    // The tag starts as EE bytes, so the comparison after the save shows that all 12 are
    // overwritten, the two closing zeros included.
    std::memset(&info, 0xEE, 12);
    std::memset(reinterpret_cast<char*>(&info) + 12, 0, sizeof(info) - 12);
    info.LayerStepSize = 2;
    info.LayerCount = 3;
    info.Step[1].Plane2LayerNo = 3;
    ASSERT_EQ(m_qvs.SaveLay(Path("CptEvlay.lay"), &info), 1);
    EXPECT_EQ(std::memcmp(info.Tag, "Lumora Lay\0\0", 12), 0);   // the caller's record is stamped
    const std::string got = m_folder.Read("CptEvlay.lay");
    ASSERT_EQ(got.size(), 2848u);
    EXPECT_EQ(got, std::string(reinterpret_cast<const char*>(&info), sizeof(info)));
    VYR_LAYER_INFO back{};
    ASSERT_EQ(CVyrFiles::LoadLayerInfo(Path("CptEvlay.lay").GetString(), &back), 1);
    EXPECT_EQ(back.LayerCount, 3);
    EXPECT_EQ(back.Step[1].Plane2LayerNo, 3);
}

TEST_F(QvsFileSide, RollTilesCountOnlyWithRollDivision)
{
    Layer().SetRollType(2);
    Layer().SetHeight(2000);
    Layer().SetRollLimitAreaW(640);
    // The tile count is the height divided by the canvas height, rounded up: 2000 / 1080 gives 2,
    // and 2160 / 1080 is exactly 2 with no empty third tile. It stays 0 without the division flag
    // or without a roll.
    const struct {
        const char* what;
        int nRollType;
        double dHeight;
        int bDivide;
        int16_t nTiles;
    } cases[] = {
        {"vertical with division", 2, 2000, 1, 2},
        {"vertical without division", 2, 2000, 0, 0},
        {"an exact multiple", 2, 2160, 1, 2},
        {"no roll", 0, 2000, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Layer().SetRollType(c.nRollType);
        Layer().SetHeight(c.dHeight);
        m_qvs.m_bRollDivide = c.bDivide;
        ASSERT_EQ(m_qvs.SaveScroll(Path("A001.scd"), u"", &Layer()), 1);
        const std::string got = m_folder.Read("A001.scd");
        // The record has no padding at its end: the 16-bit tile count at offset 308 closes it at
        // 310 bytes.
        ASSERT_EQ(got.size(), 310u);
        int16_t nTiles, nAreaW;
        std::memcpy(&nTiles, got.data() + 308, 2);
        std::memcpy(&nAreaW, got.data() + 296, 2);
        EXPECT_EQ(nTiles, c.nTiles);
        EXPECT_EQ(nAreaW, 640);
        EXPECT_EQ(I32At(got, 300), 1920);
        // Only the vertical roll stores the layer's own height; the case without a roll stores the
        // canvas height, although the layer is 2000 high.
        EXPECT_EQ(I32At(got, 304), c.nRollType == 2 ? int32_t(c.dHeight) : 1080);
    }

    // Read back: the roll values into the layer, the limit and its area cleared.
    Layer().SetRollStep(7);
    Layer().SetRollLimit(3);
    ASSERT_EQ(m_qvs.SaveScroll(Path("A001.scd"), u"", &Layer()), 1);
    CLayer other;
    // Starting from 9 shows that loading sets both values to 0 and does not merely leave them
    // alone. The file was saved from a layer with limit 3 and area width 640, so neither is taken
    // from it.
    other.SetRollLimit(9), other.SetRollLimitAreaW(9);
    ASSERT_EQ(m_qvs.LoadScroll(Path("A001.scd"), &other), 1);
    EXPECT_EQ(other.GetRollStep(), 7);
    EXPECT_EQ(other.GetRollLimit(), 0);
    EXPECT_EQ(other.GetRollLimitAreaW(), 0);

    CQvsLogLines log;
    EXPECT_EQ(m_qvs.LoadScroll(Path("missing.scd"), &other), 0);
    bool bLogged = false;
    for (const auto& l : log.m_lines)
        bLogged |= l.nLevel == 2 && l.strSource == u"FILE" &&
                   l.strMessage == u"ドロウファイル（スクロール）の読み込みに失敗しました";
    EXPECT_TRUE(bLogged);
}

TEST_F(QvsFileSide, ZoomRecordFields)
{
    Layer().SetZoomSpeed(11), Layer().SetZoomStartH(20);
    ASSERT_EQ(m_qvs.SaveZoom(Path("A001.zoom"), u"", &Layer()), 1);
    const std::string got = m_folder.Read("A001.zoom");
    ASSERT_EQ(got.size(), 384u);
    EXPECT_EQ(I32At(got, 260), 11);
    EXPECT_EQ(I32At(got, 296), 20);
    // The last 84 bytes, from offset 300 to the end at 384, hold nothing and must be zero.
    EXPECT_EQ(got.substr(300), std::string(84, '\0'));
}

TEST_F(QvsFileSide, SafeAnimeArrayKeepsWhatTouchesTheCanvas)
{
    std::vector<CCptDrawObject*> frames;
    // Touching the canvas is enough: a right edge at 0 or a left edge at 1920 still counts as
    // inside, 1921 does not. Only the missing width gets a message, numbered from 1 by its place
    // in the list.
    for (auto* p : {Anime(-10, 0, 10, 10),      // right edge 0: kept
                    Anime(0, 0, 0, 10),         // no width
                    Anime(1920, 1080, 5, 5),    // left edge on the canvas edge: kept
                    Anime(1921, 0, 5, 5),       // outside, dropped silently
                    Anime(0, 0, 5, 5)}) {       // hidden
        m_owned.emplace_back(p);
        frames.push_back(p);
    }
    m_owned.back()->SetVisible(0);
    std::vector<CCptDrawObject*> safe;
    CString strMsg;
    EXPECT_EQ(m_qvs.CreateSafeAnimeArray(safe, frames, strMsg), 1);
    EXPECT_EQ(safe, (std::vector<CCptDrawObject*>{frames[0], frames[2]}));
    EXPECT_EQ(strMsg, CString(u"2番目のアニメはサイズが０です。"));

    safe.clear();
    strMsg.Empty();
    // The same object twice gives two messages, since the number is the place in the list. With
    // nothing left the closing sentence is added and the result is 0.
    EXPECT_EQ(m_qvs.CreateSafeAnimeArray(safe, {frames[1], frames[1]}, strMsg), 0);
    EXPECT_EQ(strMsg,
              CString(u"1番目のアニメはサイズが０です。2番目のアニメはサイズが０です。\nすべてのアニメが無効です。"));
}

TEST_F(QvsFileSide, SafeSlideArrayMessages)
{
    std::vector<CCptDrawObject*> pieces;
    // Slides are held to a stricter rule than anime: they must lie wholly on the canvas, and one
    // that does not is reported. The last piece ends at 1910 + 10 = 1920 and 1070 + 10 = 1080,
    // which still fits.
    for (auto* p : {Slide(1920, 0, 0, 0, 10, 10),     // destination X at the canvas width
                    Slide(0, 0, 0, 0, 0, 10),         // no width
                    Slide(1910, 1070, 0, 0, 10, 10)}) // fits exactly
    {
        m_owned.emplace_back(p);
        pieces.push_back(p);
    }
    std::vector<CCptDrawObject*> safe;
    CString strMsg;
    EXPECT_EQ(m_qvs.CreateSafeSlideArray(safe, pieces, strMsg), 1);
    EXPECT_EQ(safe, (std::vector<CCptDrawObject*>{pieces[2]}));
    EXPECT_EQ(strMsg, CString(u"1番目のスライドはエリアからはみ出しています。\n2番目のスライドはサイズが０です。"));

    safe.clear();
    strMsg.Empty();
    EXPECT_EQ(m_qvs.CreateSafeSlideArray(safe, {pieces[0]}, strMsg), 0);
    // The message about the area is already followed by a line break, so the closing sentence
    // comes without a second one.
    EXPECT_EQ(strMsg, CString(u"1番目のスライドはエリアからはみ出しています。\nすべてのスライドが無効です。"));
}

class QvsFileEx3d : public QvsFileSide {
protected:
    // Key 0 alone has a name and the width 0, which asks for the group's width; key 1 alone has
    // the skip flag. Position and x follow the index, so a key can be recognised wherever it lands
    // in the file.
    void AddKeys(int n)
    {
        auto& keys = Layer().GetEx3D_Frame();
        for (int i = 0; i < n; ++i) {
            CLayer::EX3D_FRAME key;
            key.tag = i == 0 ? CString(u"最初のキー") : CString();
            key.pos = i, key.x = 10 + i, key.y = 20, key.w = i == 0 ? 0 : 300, key.h = 400;
            key.rotate = 1.5f, key.take = 1, key.skip = i == 1 ? 1 : 0;
            keys.push_back(key);
        }
    }
    CCptDrawGroup* AddCutoutGroup()
    {
        auto* pGroup = new CCptDrawGroup;
        pGroup->SetWidth(640), pGroup->SetHeight(360);
        pGroup->SetCutoutTarget(1);
        // The group goes into the layer's own object array and not into m_owned, because the 3D
        // record looks for its cutout target among the layer's objects.
        Layer().GetObjectsArray().push_back(pGroup);
        return pGroup;
    }
};

TEST_F(QvsFileEx3d, RecordBytesWithTheCutoutGroup)
{
    AddCutoutGroup();
    Layer().SetEx3D_SpeedMode(1), Layer().SetEx3D_Speed(90), Layer().SetEx3D_StartWait(5);
    Layer().SetEx3D_StopWait(7), Layer().SetEx3D_IsSmooth(1), Layer().SetEx3D_IsLock(1);
    AddKeys(650);
    ASSERT_EQ(m_qvs.SaveEx3d(Path("A001.ex3d"), &Layer(), 100), 1);
    const std::string got = m_folder.Read("A001.ex3d");
    // 256 bytes of header and 6 tracks of 32000. A track is 100 entries of 64 bytes followed by
    // 100 names of 256 bytes, so 600 of the 650 keys fit.
    ASSERT_EQ(got.size(), 192256u);

    CBytes head;
    // 112 is the length of 100 passed to the save plus the start wait 5 and the stop wait 7.
    head.i32(1).i32(90).i32(112).i32(100).i32(5).i32(7).i32(1);
    head.raw(kw::Utf16UnitsToLeBytes(u"グループ[切り出し対象]"), 200).raw("", 2);
    head.i32(640).i32(360).i32(1).raw("", 14);
    EXPECT_EQ(got.substr(0, 256), head.s);

    // Finds key j: j / 100 is the track and j % 100 the slot. Key 599 lies at 256 + 32000 x 5 + 64
    // x 99 = 166592.
    auto entry = [&](int j) { return got.substr(256 + 32000 * (j / 100) + 64 * (j % 100), 64); };
    float f = 1.5f;
    int32_t nBits;
    std::memcpy(&nBits, &f, 4);
    CBytes e0;
    e0.i32(1).i32(0).i32(10).i32(20).i32(640).i32(400).i32(1).i32(nBits).i32(0).raw("", 28);
    EXPECT_EQ(entry(0), e0.s);                       // width 0: the group's
    EXPECT_EQ(I32At(entry(1), 32), 1);               // skip flag
    EXPECT_EQ(I32At(entry(599), 4), 599);            // key 599: track 5, slot 99
    EXPECT_EQ(got.substr(256 + 6400, 10), kw::Utf16UnitsToLeBytes(u"最初のキー"));
    EXPECT_EQ(got.substr(256 + 6400 + 10, 246), std::string(246, '\0'));

    // Read back: the first 600 keys, values as stored.
    CLayer back;
    ASSERT_EQ(m_qvs.LoadEx3D(Path("A001.ex3d"), &back), 1);
    ASSERT_EQ(back.GetEx3D_Frame_Size(), 600);
    EXPECT_EQ(back.GetEx3D_Frame_Data(0).tag, CString(u"最初のキー"));
    // The width comes back as the group's 640, not as the 0 the key had: the replaced value is
    // what the file holds.
    EXPECT_EQ(back.GetEx3D_Frame_Data(0).w, 640);
    EXPECT_EQ(back.GetEx3D_Frame_Data(599).x, 609);
    EXPECT_EQ(back.GetEx3D_Frame_Data(1).skip, 1);
    EXPECT_FLOAT_EQ(back.GetEx3D_Frame_Data(2).rotate, 1.5f);
    EXPECT_EQ(back.GetEx3D_Speed(), 90);
    EXPECT_EQ(back.GetEx3D_IsLock(), 1);
}

TEST_F(QvsFileEx3d, WithoutAGroupSizesStayZeroAndNamesAreCut)
{
    AddKeys(1);
    Layer().GetEx3D_Frame()[0].tag = CString(std::u16string(60, u'名'));
    // The record takes 192256 bytes, so it is kept on the heap. It is cleared first because the
    // checks below expect zeros where nothing is copied.
    auto pInfo = std::make_unique<VYR_EX3D_INFO>();
    std::memset(pInfo.get(), 0, sizeof(VYR_EX3D_INFO));
    CQvsFile::CopyEx3DtoInfo(&Layer(), 10, pInfo.get());
    EXPECT_EQ(pInfo->TargetName[0], u'\0');
    EXPECT_EQ(int32_t(pInfo->TargetWidth), 0);   // unaligned: copied out
    EXPECT_EQ(pInfo->Track[0].Entry[0].Width, 0);
    // The name is cut at 50 characters although its field has room for 128.
    EXPECT_EQ(VyrFieldText(pInfo->Track[0].Name[0], 128), CString(std::u16string(50, u'名')));
}

TEST_F(QvsFileEx3d, ShortFilesDoNotLoad)
{
    CQvsLogLines log;
    // 256 bytes is the whole header with no byte of an entry after it, and that is still too short
    // to load.
    for (size_t n : {0u, 100u, 256u}) {
        m_folder.Write("short.ex3d", std::string(n, '\0'));
        EXPECT_EQ(m_qvs.LoadEx3D(Path("short.ex3d"), &Layer()), 0) << n;
    }
    EXPECT_EQ(m_qvs.LoadEx3D(Path("none.ex3d"), &Layer()), 0);
    ASSERT_FALSE(log.m_lines.empty());
    EXPECT_EQ(log.m_lines.back().strMessage, u"拡張３Ｄ情報ファイルの読み込みに失敗しました");
    EXPECT_EQ(log.m_lines.back().nLevel, 2);

    // 257 bytes: the header and one byte of the first entry; the rest zero,
    // so no key is used.
    CBytes head;
    head.i32(0).i32(33).raw("", 248).raw("\x01", 1);
    AddKeys(3);
    m_folder.Write("short.ex3d", head.s);
    ASSERT_EQ(m_qvs.LoadEx3D(Path("short.ex3d"), &Layer()), 1);
    EXPECT_EQ(Layer().GetEx3D_Speed(), 33);
    // The byte at offset 256 is the low byte of key 0's used flag, so exactly one key is loaded.
    // It replaces the three keys added before, which is why x is 0 and not 10.
    EXPECT_EQ(Layer().GetEx3D_Frame_Size(), 1);   // used flag 1 in its first byte, all else zero
    EXPECT_EQ(Layer().GetEx3D_Frame_Data(0).x, 0);
}

TEST_F(QvsFileSide, FailedWritesGoToTheErrorLists)
{
    CVyrTestClock clock;
    const CString strBad = m_folder.Store("no/such/folder") + u"A001.and";
    EXPECT_EQ(m_qvs.SaveAnime(strBad, u"", {}), 0);
    EXPECT_EQ(m_qvs.SaveLink(m_folder.Store("no/such") + u"A001.lik", u"a.avi", 1, 0), 0);
    ASSERT_EQ(m_qvs.m_arrErrorMsg.size(), 2u);
    // Paths and messages are kept in step, one of each per failed file. The path is stored in
    // full, while the message names only the file.
    EXPECT_EQ(m_qvs.m_arrErrorPath[0], strBad);
    EXPECT_EQ(m_qvs.m_arrErrorMsg[0], CString(u"アニメ情報ファイル(A001.and)の保存に失敗しました。"));
    EXPECT_EQ(m_qvs.m_arrErrorMsg[1], CString(u"動画情報ファイル(A001.lik)の保存に失敗しました。"));
}

TEST_F(QvsFileSide, NtscSwitchFollowsTheFilterSetting)
{
    m_qvs.Set3DLayerNtscFilter(&Layer());
    EXPECT_EQ(Layer().Get3DTex_NtscFlag(), 0);
    m_qvs.m_bNtscFilter = 1;
    m_qvs.Set3DLayerNtscFilter(&Layer());
    EXPECT_EQ(Layer().Get3DTex_NtscFlag(), 1);
    // The reset clears the flag even though the filter setting is still on.
    m_qvs.Reset3DLayerNtscFilter(&Layer());
    EXPECT_EQ(Layer().Get3DTex_NtscFlag(), 0);
}

TEST_F(QvsFileSide, SceneFilesTryFiveTimesHalfASecondApart)
{
    CNiceFakeLumora3DCommon scene;
    struct SAVED {
        std::u16string strPath;
        int nNtsc;
    };
    std::vector<SAVED> saved;
    // Counts down with each call, so 99 makes every try of the first save fail; the cases below
    // set 2, so that the third try succeeds.
    int nFailures = 99;
    ON_CALL(scene, Save3DScene(::testing::_)).WillByDefault(::testing::Invoke([&](const char16_t* psz) {
        // Records the path and the layer's flag at the moment of the call. The flag has to be
        // caught here, as it is off again once the save returns.
        saved.push_back({psz, Layer().Get3DTex_NtscFlag()});
        return nFailures-- > 0 ? 0 : 1;
    }));
    const CString strTarget = Path("A001.lm3d");
    {
        // A cut scene: always by way of a temporary file, the NTSC limit on
        // while it is written and off afterwards, also when it fails.
        CVyrTestClock clock;
        m_qvs.m_bNtscFilter = 1;
        EXPECT_EQ(m_qvs.SaveCutInfo(strTarget, &Layer(), &scene), 0);
        ASSERT_EQ(saved.size(), 5u);
        // Five tries have four waits of 500 ms between them, 2000 ms in all, with no wait after
        // the last. The five failures add a single error message.
        EXPECT_EQ(clock.m_nSleeps, 4);
        EXPECT_EQ(clock.m_dwSlept, 2000u);
        EXPECT_NE(saved[0].strPath, strTarget.str());
        EXPECT_EQ(saved[0].nNtsc, 1);
        EXPECT_EQ(Layer().Get3DTex_NtscFlag(), 0);
        ASSERT_EQ(m_qvs.m_arrErrorMsg.size(), 1u);
        EXPECT_EQ(m_qvs.m_arrErrorMsg[0], CString(u"3Dシーンファイル(A001.lm3d)の保存に失敗しました。"));
    }
    const struct {
        const char* what;
        const char16_t* pszTempFolder;
        bool bDirect;
    } cases[] = {
        {"into the store: by way of a temporary file", u"", false},
        {"into a temporary folder: directly", u"/tmp/kwqvs-temp", true},
    };
    // The target path is the same in both cases; only m_strTempFolder decides whether the scene is
    // written straight to it. Each case has its own clock, so its sleeps count from zero.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CVyrTestClock clock;
        saved.clear();
        nFailures = 2;
        m_qvs.m_strTempFolder = c.pszTempFolder;
        EXPECT_EQ(m_qvs.SaveLm3d(strTarget, &Layer(), &scene), 1);
        ASSERT_EQ(saved.size(), 3u);
        EXPECT_EQ(clock.m_nSleeps, 2);
        EXPECT_EQ(saved[2].strPath == strTarget.str(), c.bDirect);
    }
    EXPECT_EQ(m_qvs.SaveLm3d(strTarget, &Layer(), nullptr), 0);   // no scene: nothing to write
}

} // namespace
