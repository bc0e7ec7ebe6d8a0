/*
 * Checks CKWFillMap by filling small frame buffers and comparing their pixels with hand-worked
 * ARGB values. Cover and MakeFB turn literal lists into a coverage bitmap and a target, and Pixels
 * reads the result back. The plain tests deal with compositing, filter margins, buffers owned by
 * the caller, entry lists, copying and the archive round trip. The texture tests run in a fixture
 * that gives each test its own temporary directory and a clock whose time moves only when
 * something sleeps, so load retries can be counted.
 */
#include "engine/primitives/KWFillMap.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/File.h"
#include "platform/InvalidArgException.h"
#include "raster/ImgFileLT.h"
#include "raster/KWGrayBitmap.h"

namespace {

// Rows in c are packed w bytes apart while the bitmap's rows lie m_dwLineByte apart, so each byte
// is placed by row and column. c must hold w × h entries. The creation check is an EXPECT because
// an ASSERT can't be used in a function that returns a value.
CKWGrayBitmap Cover(int w, int h, const std::vector<BYTE>& c)
{
    CKWGrayBitmap g;
    EXPECT_EQ(g.Create(w, h), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) g.m_pData[g.m_dwLineByte * y + x] = c[size_t(y) * w + x];
    return g;
}

std::vector<DWORD> Pixels(const CKWFrameBuffer& fb)
{
    return std::vector<DWORD>(fb.GetBufferDWord(), fb.GetBufferDWord() + fb.GetWidth() * fb.GetHeight());
}

// Drops the old buffer first, so one target can serve several checks in a test. px must hold
// exactly w × h pixels, since its size alone sets how much is copied. A failed ASSERT leaves only
// this helper, not the test that called it.
void MakeFB(CKWFrameBuffer& fb, int w, int h, const std::vector<DWORD>& px)
{
    fb.DeleteFrameBuffer();
    ASSERT_EQ(fb.CreateFrameBuffer(w, h, 1), 0);
    std::memcpy(fb.GetBufferDWord(), px.data(), px.size() * 4);
}

// Sleeping only counts, so the texture retries cost no time.
class CCountingClock final : public IKwClock {
public:
    CCountingClock() { KwSetClock(this); }
    ~CCountingClock() override { KwSetClock(nullptr); }
    // SYSTEMTIME puts the day of the week third and the day of the month fourth.
    void GetLocalTime(SYSTEMTIME* p) override { *p = SYSTEMTIME{2024, 1, 3, 31, 12, 0, 0, 0}; }
    DWORD GetTickCount() override { return m_dwSlept; }
    int64_t QueryPerformanceCounter() override { return m_dwSlept; }
    // At 1000 counts a second the performance counter runs in milliseconds and agrees with
    // GetTickCount.
    int64_t QueryPerformanceFrequency() override { return 1000; }
    void Sleep(DWORD ms) override
    {
        ++m_nSleeps;
        m_dwSlept += ms;
    }
    int m_nSleeps = 0;
    DWORD m_dwSlept = 0;
};

// The clock is a member, so it is installed before SetUp runs and removed after TearDown, once for
// each test.
class KWFillMapFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string tmpl = ::testing::TempDir() + "kwfillmap.XXXXXX";
        // mkdtemp overwrites the X's in place, which is why it gets the string's own writable
        // buffer and why the name is stored only afterwards.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        m_strDir = tmpl;
    }
    void TearDown() override { std::filesystem::remove_all(m_strDir); }
    std::string Path(const char* name) const { return m_strDir + "/" + name; }

    std::string m_strDir;
    CCountingClock m_clock;
};

} // namespace

TEST(KWFillMap, FillThroughCoverage)
{
    // Solid red over a half-transparent blue target: with the mask flag the
    // coverage replaces the target's key, without it the rendered picture
    // (already faded by the coverage) goes over it.
    const struct { int mask; std::vector<DWORD> out; } cases[] = {
        {0, {0x800000FF, 0xFFFF0000, 0xC0AA0055, 0x800000FF}},
        {1, {0x800000FF, 0xFFFF0000, 0xBFAA0054, 0x800000FF}},
    };
    // Drawn at x = 1, the coverage misses target pixel 0 and is 0 at pixel 3, so both keep their
    // value. At pixel 2 without the flag, alpha is 128 + 128 - 64 = 192 (C0), red 255 × 128 / 192
    // = 170 (AA) and blue 255 × 64 / 192 = 85 (55). With the flag, alpha is 128 + 128 × 127 / 255
    // = 191 (BF) and blue 255 × 63 / 191 = 84 (54).
    CKWGrayBitmap cov = Cover(3, 1, {255, 128, 0});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        CKWFrameBuffer target;
        MakeFB(target, 4, 1, std::vector<DWORD>(4, 0x800000FF));
        CKWFillMap map(0xFFFF0000);
        EXPECT_EQ(map.Fill(&target, &cov, 1, 0, c.mask), 1);
        EXPECT_EQ(Pixels(target), c.out);
    }

    CKWFillMap emboss;
    emboss.SetEmbossMap(2, 255, 0, 0xFFFFFFFF);
    CKWFrameBuffer target;
    MakeFB(target, 3, 1, std::vector<DWORD>(3, 0));
    EXPECT_EQ(emboss.Fill(&target, &cov, 0, 0, 0), 0);
    // The missing coverage isn't a refusal in itself: OutsideFrameBuffer fills without one and
    // gets 1.
    EXPECT_EQ(CKWFillMap().Fill(&target, nullptr, 0, 0, 0), 0);
}

TEST(KWFillMap, FilterMarginsGrowTheResultOnce)
{
    // A blur of 1 across: the rendered picture and its coverage grow by one
    // column each side and land with their grown corner at (x, y).
    CKWFillMap map(0xFFFFFFFF);
    CKWDrawFilter f;
    f.m_nKind[0] = CKWDrawFilter::KindBlur;
    f.m_nParam[0][0] = 1;
    map.SetFilter(f);
    // With the flag at 0 the render outlives Fill, which the CreatedFill calls below depend on.
    map.SetReleasezFbFlag(0);
    CKWGrayBitmap cov = Cover(1, 1, {255});
    CKWFrameBuffer target;
    MakeFB(target, 4, 1, std::vector<DWORD>(4, 0));
    EXPECT_EQ(map.Fill(&target, &cov, 0, 0, 0), 1);
    // Weights 1, 3, 1 over a single opaque white pixel.
    EXPECT_EQ(Pixels(target), (std::vector<DWORD>{0x33FFFFFF, 0x99FFFFFF, 0x33FFFFFF, 0}));

    // The kept render composites again without rendering.
    MakeFB(target, 4, 1, std::vector<DWORD>(4, 0));
    // Turning the map black shows that nothing is rendered again: a new render would come out
    // black, the kept one is still white.
    map.SetSolidMap(0xFF000000);
    EXPECT_EQ(map.CreatedFill(&target, &cov, 1, 0, 0), 1);
    EXPECT_EQ(Pixels(target), (std::vector<DWORD>{0, 0x33FFFFFF, 0x99FFFFFF, 0x33FFFFFF}));
    // Through the coverage, grown with the render: outside the shape an
    // opaque target keeps its pixels.
    MakeFB(target, 4, 1, std::vector<DWORD>(4, 0xFF000000));
    EXPECT_EQ(map.CreatedFill(&target, &cov, 1, 0, 1), 1);
    // At index 2 the coverage is 255, so the opaque target takes over the render's key 0x99. At 1
    // and 3, the grown columns, the target stays as it was.
    EXPECT_EQ(Pixels(target), (std::vector<DWORD>{0xFF000000, 0xFF000000, 0x99FFFFFF, 0xFF000000}));
}

TEST(KWFillMap, OutsideFrameBuffer)
{
    // Angles 0 and 360 draw the caller's buffer as it is, and the filter
    // works on the caller's buffer itself; 90 draws a rotated copy.
    const struct { double angle; bool changesSource; } cases[] = {{0, true}, {360, true}, {90, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        CKWFrameBuffer source;
        MakeFB(source, 2, 1, {0xFF00FF00, 0});
        CKWFillMap map;
        map.SetFBuffMap(&source, c.angle);
        CKWDrawFilter f;
        f.m_nKind[0] = CKWDrawFilter::KindBlur;
        f.m_nParam[0][0] = 1;
        map.SetFilter(f);
        CKWFrameBuffer target;
        MakeFB(target, 4, 4, std::vector<DWORD>(16, 0));
        EXPECT_EQ(map.Fill(&target, nullptr, 0, 0, 0), 1);
        // Pixel 1 starts at 0, so it can only become non-zero if the blur spread the green pixel
        // inside the caller's own buffer.
        EXPECT_EQ(Pixels(source)[1] != 0, c.changesSource);
        const std::vector<DWORD> out = Pixels(target);
        EXPECT_NE(std::count(out.begin(), out.end(), 0u), 16);
        // A map on an outside buffer reports a difference even when compared with itself.
        EXPECT_EQ(map.IsSame(&map), 0);
    }
}

TEST(KWFillMap, EntryListsAndCopies)
{
    CKWFillMap map;
    // The add calls return the index of the new entry.
    EXPECT_EQ(map.GradAdd(0xFF000000, 0), 0);
    EXPECT_EQ(map.GradAdd(0xFFFFFFFF, 100), 1);
    map.GradInsertAt(1, 0xFF808080, 50);
    EXPECT_EQ(map.GradGetSize(), 3);
    DWORD c;
    BYTE pos;
    map.GradGetAt(1, c, pos);
    EXPECT_EQ(c, 0xFF808080u);
    EXPECT_EQ(pos, 50);
    // The arguments are a start index and a count: entries 0 and 1 go, and the one at position 100
    // remains.
    map.GradRemoveAt(0, 2);
    EXPECT_EQ(map.GradGetSize(), 1);
    // The exception is thrown as a pointer, MFC style, so the handler has to release it with
    // Delete.
    try {
        map.GradGetAt(1, c, pos);
        ADD_FAILURE() << "no exception";
    } catch (CInvalidArgException* e) {
        e->Delete();
    }
    try {
        // The key list is still empty here, so even index 0 is out of range.
        map.KeySetAt(0, 1, 2);
        ADD_FAILURE() << "no exception";
    } catch (CInvalidArgException* e) {
        e->Delete();
    }
    // Parallel arrays of different lengths report -1.
    map.GetLayeredGradPos()->push_back(3);
    EXPECT_EQ(map.LayeredGradGetSize(), -1);
    EXPECT_EQ(map.LayeredGradAdd(1, 2), -1);

    // The copy constructor starts with the release flag set; assignment
    // copies it.
    map.SetReleasezFbFlag(0);
    CKWFillMap copy(map);
    EXPECT_EQ(copy.GetReleasezFbFlag(), 1);
    CKWFillMap assigned;
    assigned = map;
    EXPECT_EQ(assigned.GetReleasezFbFlag(), 0);
    EXPECT_EQ(assigned.GradGetSize(), 1);

    // A key pattern of -1 takes the colour gradient's values.
    CKWFillMap a, b, other;
    a.SetKeyGradMap(4, 1, 30, 70, -1, 0, 0, 0);
    b.SetKeyGradMap(4, 1, 30, 70, 4, 1, 30, 70);
    other.SetKeyGradMap(4, 1, 30, 70, 0, 0, 50, 50);
    EXPECT_EQ(a.IsSame(&b), 1);
    EXPECT_EQ(a.IsSame(&other), 0);
    // The getter gives 4 and not -1, so the substitution shows in the map's values as well as in
    // the comparison.
    EXPECT_EQ(a.GetKeyGradMap_Pattern(), 4);
}

TEST(KWFillMap, ArchiveRoundTripKeepsTheLoadersKeyPart)
{
    CKWFillMap map;
    map.SetKeyGradMap(4, 1, 30, 70, 6, 1, 10, 20);
    map.GradAdd(0xFF112233, 0);
    map.GradAdd(0xFF445566, 100);
    map.KeyAdd(9, 0);
    map.KeyAdd(200, 100);
    map.SetLayeredTextMap(1, u"D:\\素材\\tex.png", 10, -20, 30, 40);
    map.SetEnableLayered(1);
    map.LayeredGradAdd(0x80FFFFFF, 7);
    map.SetGradDrawMode(1);
    map.SetEmbossMap(3, 4, 5, 0xFF0000FF);
    // Repeated as the last setter so that the map is a key gradient when it is stored, which
    // GetType checks after loading.
    map.SetKeyGradMap(4, 1, 30, 70, 6, 1, 10, 20);

    std::string path = ::testing::TempDir();
    if (!path.empty() && path.back() != '/') path += '/';
    // The process id keeps test processes running at the same time from sharing a file.
    path += "KWFillMapTest_" + std::to_string(::getpid()) + ".bin";
    {
        CFile file(CString(path), CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&file, CArchive::store);
        map.Serialize(ar);
        // Close flushes the archive's buffer while the file is still open. The end of the block
        // then closes the file before it is opened for reading.
        ar.Close();
    }
    CKWFillMap read;
    {
        CFile file(CString(path), CFile::modeRead);
        CArchive ar(&file, CArchive::load);
        read.Serialize(ar);
    }
    // Removed before the checks, so a failing assertion can't leave the file behind.
    std::remove(path.c_str());

    EXPECT_EQ(read.GetType(), CKWFillMap::TypeKeyGrad);
    EXPECT_EQ(read.GetGradMap_Xper(), 30);
    EXPECT_EQ(read.GetEmbossMap_Cut(), 5);
    EXPECT_EQ(read.GetGradDrawMode(), 1);
    EXPECT_EQ(read.GetLayeredTextureFile(), CString(u"D:\\素材\\tex.png"));
    EXPECT_EQ(read.GetLayeredTextureHsbS(), -20);
    EXPECT_EQ(read.KeyGetSize(), 2);
    EXPECT_EQ(read.LayeredGradGetSize(), 1);
    // The key part's own values are not stored: the loader's stay.
    EXPECT_EQ(read.IsSame(&map), 0);
    CKWFillMap expected(map);
    // These are the key values of a newly constructed map, which read still has after loading.
    // With them put in, all that IsSame compares must match.
    expected.SetKeyGradMap(4, 1, 30, 70, 0, 0, 50, 50);
    EXPECT_EQ(read.IsSame(&expected), 1);

    const CRuntimeClass* pClass = CRuntimeClass::FromName("CKWFillMap");
    ASSERT_NE(pClass, nullptr);
    // Equality with the bare flag means schema number 0, marked as versionable.
    EXPECT_EQ(pClass->m_wSchema, VERSIONABLE_SCHEMA);
}

TEST_F(KWFillMapFiles, TexturePlacement)
{
    // A 2 x 2 picture: red, green / blue, white.
    CKWFrameBuffer img;
    MakeFB(img, 2, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF});
    ASSERT_EQ(CImgFileLT().SaveImage(&img, CString(Path("tex.png")).GetString(), 0), 0);
    const DWORD R = 0xFFFF0000, G = 0xFF00FF00, B = 0xFF0000FF, W = 0xFFFFFFFF;

    const struct { const char* what; int type; std::vector<DWORD> out; } cases[] = {
        {"tiled", 1, {R, G, R, G, R, B, W, B, W, B, R, G, R, G, R}},
        {"centred", 0, {0, R, G, 0, 0, 0, B, W, 0, 0, 0, 0, 0, 0, 0}},
    };
    // Tiling repeats the picture from the top left corner, so the pixel at (x, y) is (x mod 2, y
    // mod 2) of the picture. Centring puts it at ((5 - 2) / 2, (3 - 2) / 2) = (1, 0), rounded
    // down, and leaves the rest at 0.
    CKWGrayBitmap cov = Cover(5, 3, std::vector<BYTE>(15, 255));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CKWFillMap map;
        // Names are found without regard to case.
        map.SetTextMap(c.type, CString(Path("TEX.PNG")).GetString(), 0, 0, 0, 0);
        CKWFrameBuffer target;
        MakeFB(target, 5, 3, std::vector<DWORD>(15, 0));
        EXPECT_EQ(map.Fill(&target, &cov, 0, 0, 0), 1);
        EXPECT_EQ(Pixels(target), c.out);
    }

    // Stretched: a one-colour picture stays that colour at any size.
    CKWFrameBuffer flat;
    // A single colour keeps the expected result independent of how the stretch interpolates.
    MakeFB(flat, 2, 2, std::vector<DWORD>(4, 0xFF336699));
    ASSERT_EQ(CImgFileLT().SaveImage(&flat, CString(Path("flat.png")).GetString(), 0), 0);
    CKWFillMap stretched;
    stretched.SetTextMap(2, CString(Path("flat.png")).GetString(), 0, 0, 0, 0);
    CKWFrameBuffer fb;
    ASSERT_EQ(fb.CreateFrameBuffer(7, 5, 1), 0);
    EXPECT_EQ(stretched.CreateFrameBuffer(&fb), 1);
    EXPECT_EQ(Pixels(fb), std::vector<DWORD>(35, 0xFF336699));
    EXPECT_EQ(m_clock.m_nSleeps, 0);
}

TEST_F(KWFillMapFiles, TexturesThatCannotBeShown)
{
    // Each temporary stream closes at the end of its statement, so the files are complete before a
    // map opens them. The movie is stored as .MOV and asked for as .mov.
    std::ofstream(Path("clip.MOV")) << "not a picture";
    std::ofstream(Path("broken.png")) << "not a picture";
    // Only the file that exists but can't be decoded is tried again: three tries with two waits
    // between them. A missing file or a movie gives its result at once.
    const struct { const char* what; std::string file; int key; DWORD out; int sleeps; } cases[] = {
        {"missing", Path("none.png"), 0, 0, 0},
        {"movie", Path("clip.mov"), 0, 0xFF000000, 0},
        {"undecodable, three tries", Path("broken.png"), 0, 0, 2},
        // The key still applies to the cleared picture: 100 makes it opaque.
        {"missing with key", Path("none.png"), 100, 0xFF000000, 0},
        // Keys beyond the range (a client's or a file's int) hold at its ends.
        {"missing with the largest key", Path("none.png"), INT_MAX, 0xFF000000, 0},
        {"missing with the smallest key", Path("none.png"), INT_MIN, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_clock.m_nSleeps = 0;
        CKWFillMap map;
        map.SetTextMap(0, CString(c.file).GetString(), 0, 0, 0, c.key);
        CKWFrameBuffer fb;
        ASSERT_EQ(fb.CreateFrameBuffer(2, 2, 1), 0);
        // A recognisable fill, so that a picture left untouched can't pass for a cleared one.
        fb.ClearCol(0x12345678);
        EXPECT_EQ(map.CreateFrameBuffer(&fb), 1);
        EXPECT_EQ(Pixels(fb), std::vector<DWORD>(4, c.out));
        EXPECT_EQ(m_clock.m_nSleeps, c.sleeps);
    }
    // The sleep count starts over in each case but the slept time adds up, so the two waits of the
    // undecodable file make up the whole 1000 ms.
    EXPECT_EQ(m_clock.m_dwSlept, 1000u);
}
