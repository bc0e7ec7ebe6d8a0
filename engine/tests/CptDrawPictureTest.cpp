/*
 * Runs CCptDrawPicture through loading, caching, trimming, fitting, pixel processing and drawing,
 * mostly on small image files the tests write themselves. The file-based tests share a fixture
 * that puts a fake backend into the cash collection, so a test can seed ids, count appended
 * entries or switch the cash off. A picture usually goes through Load or SetFilePath, then
 * setters, then Create, and the checks after that compare sizes, exact pixels or frame buffer
 * pointers. Pointer equality matters here: it shows whether a picture shares an image or holds
 * pixels of its own. The tests without files set the original size by hand or work on bare frame
 * buffers.
 */
#include "engine/objects/CptDrawPicture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/scenestore/CashCollection.h"
#include "engine/tests/FakeCash.h"
#include "engine/tests/MediaTestFiles.h"
#include "raster/tests/PsdTestFile.h"
#include "system/base/VyrLog.h"

namespace {

class CptDrawPictureFiles : public CMediaFilesTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so the backend is installed and
        // removed while the media files fixture is active.
        CMediaFilesTest::SetUp();
        auto p = std::make_unique<CFakeCash>();
        // The raw pointer has to be taken before the move, because p is handed over to the
        // collection and no longer gives access to the fake.
        m_pCash = p.get();
        CDrawInfo::GetCashCollection()->SetBackend(std::move(p));
    }
    void TearDown() override
    {
        // The collection is reached through a static call and is not part of the fixture, so the
        // backend is taken out here to keep it from reaching into the next test. m_pCash must not
        // be used after this.
        CDrawInfo::GetCashCollection()->SetBackend(nullptr);
        CMediaFilesTest::TearDown();
    }
    // Writes arbitrary bytes, for files that are damaged or not plain images. The folder is made
    // first because an ofstream does not create one, and binary mode keeps the bytes from being
    // translated.
    void WriteBytes(const CString& strPath, const std::vector<BYTE>& bytes)
    {
        MakeFolder(u"C:\\p");
        std::ofstream out(kw::MapPath(strPath), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // Not owned by the fixture; it points at the fake handed over in SetUp.
    CFakeCash* m_pCash = nullptr;
    // Counts the waits and adds up their length, which lets the tests prove how often a load was
    // retried.
    CSleepCounter m_clock;
};

// Aspect mode 0 (widened by 1.125) is not the record's default; the load
// flag lets it be set on a picture that has no width yet.
void SetAspectZero(CCptDrawPicture& pic)
{
    pic.SetLoadFlag();
    pic.SetAspectMode(0);
}

// Copies width x height pixels from the start of the buffer, row after row, so that whole images
// can be compared with one EXPECT_EQ and the copy no longer depends on the frame buffer.
std::vector<DWORD> Pixels(CKWFrameBuffer* pFb)
{
    return std::vector<DWORD>(pFb->GetBufferDWord(), pFb->GetBufferDWord() + pFb->GetWidth() * pFb->GetHeight());
}

TEST_F(CptDrawPictureFiles, AspectModeScalesTheWidth)
{
    WriteImage(u"C:\\p\\sd.tga", 720, 486);
    CCptDrawPicture pic;
    EXPECT_EQ(pic.GetType(), 9);
    EXPECT_EQ(pic.GetEdgeOption(), 1);
    EXPECT_EQ(pic.GetAspectMode(), 1);
    SetAspectZero(pic);
    ASSERT_EQ(pic.Load(u"C:\\p\\sd.tga", 0), 1);
    // 720 * 1.125 = 810. Only the picture rectangle is widened; the height, the raw width and the
    // original width keep the file's numbers.
    EXPECT_DOUBLE_EQ(pic.GetPicWidth(), 810);
    EXPECT_DOUBLE_EQ(pic.GetPicHeight(), 486);
    EXPECT_EQ(pic.GetRawWidth(), 720);
    EXPECT_DOUBLE_EQ(pic.GetOrgWidth(), 720);
    EXPECT_EQ(pic.GetFilePathID(), CString(u"ID0"));
    pic.SetAspectMode(1);
    EXPECT_EQ(pic.GetAspectMode(), 1);
    // Without the load flag a change of mode rescales the current width: 810 / 1.125 = 720, and
    // back to 810 below.
    EXPECT_DOUBLE_EQ(pic.GetPicWidth(), 720);
    pic.SetAspectMode(0);
    EXPECT_DOUBLE_EQ(pic.GetPicWidth(), 810);

    // The load flag lets the next change store the mode alone.
    pic.SetLoadFlag();
    pic.SetAspectMode(1);
    EXPECT_EQ(pic.GetAspectMode(), 1);
    // The mode is now 1 but the width is still the one of mode 0, because the flagged change
    // skipped the rescaling.
    EXPECT_DOUBLE_EQ(pic.GetPicWidth(), 810);

    // Width 0: the mode is not changed.
    CCptDrawPicture empty;
    empty.SetAspectMode(0);
    EXPECT_EQ(empty.GetAspectMode(), 1);
}

TEST_F(CptDrawPictureFiles, LoadOfTheStoredPath)
{
    WriteImage(u"C:\\p\\a.tga", 40, 30);
    CCptDrawPicture pic;
    ASSERT_EQ(pic.Load(u"C:\\p\\a.tga", 0), 1);
    // The same path (in any case) with its image held: nothing is reloaded.
    WriteImage(u"C:\\p\\a.tga", 8, 8);
    // A width set by the user is a second witness: it must survive the repeated Load.
    pic.SetPicWidth(100);
    EXPECT_EQ(pic.Load(u"c:\\P\\A.TGA", 0), 1);
    EXPECT_EQ(pic.GetRawWidth(), 40);
    EXPECT_DOUBLE_EQ(pic.GetPicWidth(), 100);
    // One entry means that the repeated Load did not append the path to the cash again.
    EXPECT_EQ(m_pCash->m_files.size(), 1u);

    // A path whose load failed is loaded again once the file is there.
    EXPECT_EQ(pic.Load(u"C:\\p\\late.tga", 0), 0);
    // A failed load also drops the size of the previous image, so the 40 x 30 of a.tga does not
    // linger.
    EXPECT_DOUBLE_EQ(pic.GetOrgWidth(), 0);
    EXPECT_EQ(m_clock.m_nSleeps, 0); // a missing file is not retried
    WriteImage(u"C:\\p\\late.tga", 12, 10);
    EXPECT_EQ(pic.Load(u"C:\\p\\late.tga", 0), 1);
    EXPECT_EQ(pic.GetRawWidth(), 12);
    EXPECT_DOUBLE_EQ(pic.GetPicHeight(), 10);
}

TEST_F(CptDrawPictureFiles, UnreadableFilesAreRetriedAndMissingOnesLogged)
{
    // The file exists but does not decode as an image, which is the case that leads to retries.
    WriteBytes(u"C:\\p\\bad.tga", std::vector<BYTE>(40, 0xEE));
    CCptDrawPicture pic;
    EXPECT_EQ(pic.Load(u"C:\\p\\bad.tga", 0), 0);
    EXPECT_EQ(m_clock.m_nSleeps, 2); // three tries, waits between them
    EXPECT_EQ(m_clock.m_dwSlept, 1000u);

    // The counters run on for the life of the fixture, so they are cleared to measure the next
    // call by itself.
    m_clock.m_nSleeps = 0, m_clock.m_dwSlept = 0;
    m_pCash->m_bOn = false;
    pic.SetFilePath(u"C:\\p\\bad.tga", CString(), 1);
    // With the cash off, the same unreadable file costs 500 in waits, half of the 1000 above.
    EXPECT_EQ(m_clock.m_dwSlept, 500u);

    std::vector<std::u16string> lines;
    CVyrLog::SetHookFuncInfo(
        [](void* p, SYSTEMTIME, int nLevel, int, const char16_t* pszSource, const char16_t* m, int) -> int64_t {
            // Keeps only level 0 lines from this class, so that messages logged by other code
            // cannot upset the count of two.
            if (nLevel == 0 && std::u16string(pszSource) == u"CCptDrawPicture")
                static_cast<std::vector<std::u16string>*>(p)->push_back(m);
            return 1;
        },
        &lines);
    pic.SetFilePath(u"C:\\p\\gone.png", CString(), 0);
    // A folder that carries an image's name exists on disk, yet it has to be reported as not found
    // just like a missing file.
    MakeFolder(u"C:\\p\\dir.png");
    pic.SetFilePath(u"C:\\p\\dir.png", CString(), 0);
    // The hook holds the address of the local lines vector, so it is removed before the ASSERT
    // below can leave the test early.
    CVyrLog::SetHookFuncInfo(nullptr, nullptr);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], u"File Not Found !! C:\\p\\gone.png");
    EXPECT_EQ(lines[1], u"File Not Found !! C:\\p\\dir.png");

    // No image: Create gives an empty object and still succeeds.
    pic.SetPicX(3.6), pic.SetPicWidth(50), pic.SetPicHeight(50);
    ASSERT_EQ(pic.Create(), 1);
    // The position is rounded to the nearest whole pixel, 3.6 to 4, even though nothing is drawn.
    EXPECT_EQ(pic.GetX(), 4);
    EXPECT_EQ(pic.GetWidth(), 0);
    // IsBuffer is true for a frame buffer that holds no image; PlainPathSharesTheLoadersImage sees
    // it turn false once the file is loaded again.
    EXPECT_TRUE(pic.GetFrameBuffer()->IsBuffer());
}

TEST_F(CptDrawPictureFiles, Trims)
{
    // 4 x 3, each pixel its own value.
    std::vector<DWORD> px;
    for (DWORD i = 0; i < 12; ++i) px.push_back(0xFF000000 | i);
    WritePixels(u"C:\\p\\t.tga", 4, 3, px);
    CCptDrawPicture pic;
    // The trims are set before SetFilePath, since that call works out the trimmed original size.
    pic.SetTrimLeft(1), pic.SetTrimTop(1), pic.SetTrimRight(1);
    pic.SetFilePath(u"C:\\p\\t.tga", CString(), 1);
    // 4 columns less 1 left and 1 right give 2; 3 rows less 1 at the top give 2.
    EXPECT_DOUBLE_EQ(pic.GetOrgWidth(), 2);
    EXPECT_DOUBLE_EQ(pic.GetOrgHeight(), 2);
    EXPECT_DOUBLE_EQ(pic.GetPicWidth(), 0); // the rectangle is not touched
    CKWFrameBuffer* pTrim = pic.CalcOrgImage(false);
    // The pixels count up row by row, 0 to 3, 4 to 7 and 8 to 11. Columns 1 and 2 of rows 1 and 2
    // are therefore 5, 6, 9 and 10.
    EXPECT_EQ(Pixels(pTrim), (std::vector<DWORD>{0xFF000005, 0xFF000006, 0xFF000009, 0xFF00000A}));
    EXPECT_EQ(pic.GetOrgImage(), pTrim);

    // The rectangle gets the trimmed size, so Create has nothing to scale and the pixels can be
    // compared exactly.
    pic.SetPicWidth(2), pic.SetPicHeight(2);
    ASSERT_EQ(pic.Create(), 1);
    EXPECT_EQ(Pixels(pic.GetFrameBuffer()), Pixels(pTrim));

    // Trims larger than the image: nothing usable, an empty object.
    pic.SetTrimRight(10);
    pic.SetFilePath(u"C:\\p\\t.tga", CString(), 1);
    EXPECT_DOUBLE_EQ(pic.GetOrgWidth(), 0);
    ASSERT_EQ(pic.Create(), 1);
    EXPECT_EQ(pic.GetWidth(), 0);
    EXPECT_TRUE(pic.GetFrameBuffer()->IsBuffer());
}

TEST(CptDrawPicture, FitModesAndAnchors)
{
    // A 100 x 50 original in a 300 x 300 rectangle at (0, 0), aspect mode 1.
    const struct { int mode, base; double x, y, w, h; } cases[] = {
        {3, 0, 0, 75, 300, 150},
        {4, 0, -150, 0, 600, 300},
        {1, 2, 0, 150, 300, 150},
        {2, 7, -300, 0, 600, 300},
        {5, 4, 200, 250, 100, 50},
        {5, 9, 0, 0, 100, 50},
        {0, 0, 0, 0, 300, 300},
        {6, 0, 0, 0, 300, 300},
    };
    // Modes 1 to 4 scale and keep the proportions. Mode 1 matches the width (300 x 150) and mode 2
    // the height (600 x 300). Mode 3 takes the smaller factor, 3, and centres: (300 - 150) / 2 =
    // 75. Mode 4 takes the larger, 6, and centres: (300 - 600) / 2 = -150. Mode 5 keeps the
    // original size, and base 4 puts it bottom right at 300 - 100 = 200 and 300 - 50 = 250. Modes
    // 0 and 6 leave the rectangle alone.
    for (const auto& c : cases) {
        // Mode and base in one number: 59 is mode 5 with base 9.
        SCOPED_TRACE(c.mode * 10 + c.base);
        CCptDrawPicture pic;
        pic.SetOrgWidth(100), pic.SetOrgHeight(50);
        pic.SetPicWidth(300), pic.SetPicHeight(300);
        // Fit returns 0 in the cases that change the rectangle too, so the result does not tell
        // whether anything happened.
        EXPECT_EQ(pic.Fit(c.mode, c.base), 0);
        EXPECT_DOUBLE_EQ(pic.GetPicX(), c.x);
        EXPECT_DOUBLE_EQ(pic.GetPicY(), c.y);
        EXPECT_DOUBLE_EQ(pic.GetPicWidth(), c.w);
        EXPECT_DOUBLE_EQ(pic.GetPicHeight(), c.h);
    }
    // Aspect mode 0 widens the original by 1.125; no original: refused.
    CCptDrawPicture wide;
    SetAspectZero(wide);
    wide.SetOrgWidth(80), wide.SetOrgHeight(90);
    wide.Fit(5, 1);
    // 80 * 1.125 = 90, the widened original at its own size.
    EXPECT_DOUBLE_EQ(wide.GetPicWidth(), 90);
    CCptDrawPicture none;
    none.SetPicWidth(7);
    none.Fit(5, 1);
    EXPECT_DOUBLE_EQ(none.GetPicWidth(), 7);
}

TEST(CptDrawPicture, CopyPictureAttributeLeavesKeyMaskAndNearest)
{
    CCptDrawPicture src;
    // The edge option goes to 0 because a new picture has 1 there; without the copy dst would
    // still read 1.
    src.SetDefFitMode(3), src.SetLumiCut(10), src.SetPaintModeGrad(0), src.SetEdgeOption(0);
    src.SetFirstRotate(1), src.SetFlipV(1), src.SetConvertHsbB(-4), src.SetOrgSizeTexture(1);
    src.Set3DKeyMask(1), src.SetNearest(1);
    CCptDrawPicture dst;
    dst.CopyPictureAttribute(&src);
    EXPECT_EQ(dst.GetDefFitMode(), 3);
    EXPECT_EQ(dst.GetLumiCut(), 10);
    EXPECT_EQ(dst.GetPaintModeGrad(), 0);
    EXPECT_EQ(dst.GetEdgeOption(), 0);
    EXPECT_EQ(dst.GetFirstRotate(), 1);
    EXPECT_EQ(dst.GetFlipV(), 1);
    EXPECT_EQ(dst.GetConvertHsbB(), -4);
    EXPECT_EQ(dst.GetOrgSizeTexture(), 1);
    // Both flags are 1 in the source, so a 0 here shows that they were left out of the copy.
    EXPECT_EQ(dst.Get3DKeyMask(), 0);
    EXPECT_EQ(dst.GetNearest(), 0);
}

TEST(CptDrawPicture, ResizeNearest)
{
    CKWFrameBuffer src(3, 2, 1);
    // Each pixel holds its own index, so the output names the source pixel that was picked.
    for (DWORD i = 0; i < 6; ++i) src.GetBufferDWord()[i] = i;
    // The source position is rounded down: x * 3 / w across and y * 2 / h down. For 2 x 1 the
    // second pixel is 1 * 3 / 2 = 1; for 1 x 3 the rows are 0, 2 / 3 = 0 and 4 / 3 = 1, giving
    // pixels 0, 0 and 3.
    const struct { int w, h; std::vector<DWORD> px; } cases[] = {
        {3, 2, {0, 1, 2, 3, 4, 5}},
        {2, 1, {0, 1}},
        {6, 2, {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5}},
        {1, 3, {0, 0, 3}},
    };
    for (const auto& c : cases) {
        // The destination starts at an unrelated size, so the call has to resize it as well.
        CKWFrameBuffer dst(9, 9, 1);
        CCptDrawPicture::ResizeNearest(&src, &dst, c.w, c.h);
        EXPECT_EQ(dst.GetWidth(), DWORD(c.w));
        EXPECT_EQ(Pixels(&dst), c.px) << c.w << "x" << c.h;
    }
}

TEST_F(CptDrawPictureFiles, PlainPathSharesTheLoadersImage)
{
    WriteImage(u"C:\\p\\plain.png", 20, 10, 0xFF102030);
    CCptDrawPicture pic;
    ASSERT_EQ(pic.Load(u"C:\\p\\plain.png", 0), 1);
    pic.SetPicX(5), pic.SetPicY(6);
    // Moving the picture needs no pixel work, so a position alone keeps it on the shared path.
    EXPECT_EQ(pic.IsPixOnly(), 1);
    ASSERT_EQ(pic.Create(), 1);
    // The same pointer, not an equal image: writing into the picture's frame buffer would change
    // the original too.
    EXPECT_EQ(pic.GetFrameBuffer(), pic.GetOrgFrameBuffer());
    EXPECT_EQ(pic.GetX(), 5);
    EXPECT_EQ(pic.GetWidth(), 20);

    // Another size: the loader's resized image, still not a copy.
    pic.SetPicWidth(40), pic.SetPicHeight(20);
    ASSERT_EQ(pic.Create(), 1);
    CKWFrameBuffer* pShown = pic.GetFrameBuffer();
    EXPECT_NE(pShown, pic.GetOrgFrameBuffer());
    EXPECT_EQ(pShown->GetWidth(), 40u);
    EXPECT_EQ(pic.GetWidth(), 40);
    EXPECT_EQ(pShown->GetBufferDWord()[0], 0xFF102030u);

    // The 3D texture of a picture that needs only scaling may be the
    // unscaled image.
    EXPECT_EQ(pic.GetTextureFrameBuffer(), pShown);
    pic.SetOrgSizeTexture(1);
    // The texture is now the 20 x 10 original although the picture is shown at 40 x 20.
    EXPECT_EQ(pic.GetTextureFrameBuffer(), pic.GetOrgFrameBuffer());

    // A flip needs pixels of the picture's own.
    pic.SetFlipH(1);
    EXPECT_EQ(pic.IsPixOnly(), 0);
    ASSERT_EQ(pic.Create(), 1);
    EXPECT_NE(pic.GetFrameBuffer(), pShown);
    // The original size option is still on, but the unscaled image lacks the flip, so the texture
    // has to be the picture's own buffer.
    EXPECT_EQ(pic.GetTextureFrameBuffer(), pic.GetFrameBuffer());

    // Delete lets the next Create load again from the stored path.
    pic.Delete();
    EXPECT_TRUE(pic.GetOrgFrameBuffer()->IsBuffer());
    ASSERT_EQ(pic.Create(), 1);
    // Delete drops the images but keeps the path and the rectangle, so the new image comes out at
    // the width set earlier.
    EXPECT_EQ(pic.GetWidth(), 40);
    EXPECT_FALSE(pic.GetOrgFrameBuffer()->IsBuffer());
}

TEST_F(CptDrawPictureFiles, PixelChainRunsInItsOrder)
{
    // Two pixels with different colours and alphas: the first shows flips, the second whether a
    // half transparent alpha is kept.
    WritePixels(u"C:\\p\\two.tga", 2, 1, {0xFF102030, 0x80405060});
    // The RGB steps leave alpha alone: 0x102030 inverts to 0xEFDFCF (0xFF - 0x10 = 0xEF) while
    // 0xFF and 0x80 stay. In the last case both pixels take the brush colour 0x112233, and the
    // second keeps its own alpha of 0x80 despite the brush's 0xFF.
    const struct {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*set)(CCptDrawPicture&);
        std::vector<DWORD> px;
    } cases[] = {
        {"invert", [](CCptDrawPicture& p) { p.SetInvertRGB(1); }, {0xFFEFDFCF, 0x80BFAF9F}},
        {"invert then clear", [](CCptDrawPicture& p) { p.SetInvertRGB(1), p.SetClearRGB(1); },
         {0xFFFFFFFF, 0x80FFFFFF}},
        {"invert then flip", [](CCptDrawPicture& p) { p.SetInvertRGB(1), p.SetFlipH(1); }, {0x80BFAF9F, 0xFFEFDFCF}},
        {"clear alpha", [](CCptDrawPicture& p) { p.SetClearAlpha(1); }, {0x00102030, 0x00405060}},
        {"clear then paint one colour", [](CCptDrawPicture& p) {
             // This is a copy, so the changed colour only reaches the picture through SetFace.
             _KWK_BRUSH face = p.GetFace();
             face.color[0] = {0xFF, 0x11, 0x22, 0x33, 0};
             p.SetFace(&face);
             p.SetClearRGB(1), p.SetPaintMode(1), p.SetPaintModeGrad(0);
         }, {0xFF112233, 0x80112233}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The setters persist, so each case starts from a new picture.
        CCptDrawPicture pic;
        ASSERT_EQ(pic.Load(u"C:\\p\\two.tga", 0), 1);
        c.set(pic);
        ASSERT_EQ(pic.Create(), 1);
        EXPECT_EQ(Pixels(pic.GetFrameBuffer()), c.px);
    }
}

TEST_F(CptDrawPictureFiles, FirstRotate)
{
    WriteImage(u"C:\\p\\r.tga", 30, 10);
    // A quarter turn swaps 30 x 10 to 10 x 30; whole turns, also negative ones, have to leave the
    // size as it was.
    const struct { double angle; double orgW, orgH; } cases[] = {
        {90, 10, 30}, {360, 30, 10}, {-720, 30, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        CCptDrawPicture pic;
        ASSERT_EQ(pic.Load(u"C:\\p\\r.tga", 0), 1);
        pic.SetFirstRotate(1);
        pic.SetRotationAngle(c.angle);
        pic.SetPicWidth(c.orgW), pic.SetPicHeight(c.orgH);
        ASSERT_EQ(pic.Create(), 1);
        // The turned bounds carry a pixel of margin on each side.
        EXPECT_NEAR(pic.GetOrgWidth(), c.orgW, 2);
        EXPECT_NEAR(pic.GetOrgHeight(), c.orgH, 2);
        EXPECT_GT(pic.GetWidth(), 0);
        // Compared exactly, so -720 must come back as it was set and not reduced to 0.
        EXPECT_EQ(pic.GetRotationAngle(), c.angle); // held at 0 only while set up
        ASSERT_NE(pic.GetWholeGray(), nullptr);
        EXPECT_NE(pic.GetWholeGray()->m_pBuffer, nullptr);
    }
}

TEST_F(CptDrawPictureFiles, DecoratedPathDrawsThroughTheFigure)
{
    WriteImage(u"C:\\p\\d.tga", 20, 20, 0xFFFF0000);
    CCptDrawPicture pic;
    ASSERT_EQ(pic.Load(u"C:\\p\\d.tga", 0), 1);
    // With a 20 x 20 image this puts the centre at 100 + 20 / 2 = 110 across, the value checked
    // after the turn.
    pic.SetPicX(100), pic.SetPicY(50);
    pic.SetRotationAngle(45);
    ASSERT_EQ(pic.Create(), 1);
    // The turned square needs a larger box around the same centre.
    EXPECT_GT(pic.GetWidth(), 20);
    EXPECT_NEAR(pic.GetX() + pic.GetWidth() / 2.0, 110, 2);
    EXPECT_NE(pic.GetWholeGray(), nullptr);
    // The picture passes on the gray buffer of its figure rather than a second one.
    EXPECT_EQ(pic.GetWholeGray(), pic.GetDrawGraph2()->GetWholeGray());

    // Draft mode 2: drawn at half size and enlarged back.
    pic.SetRotationAngle(0);
    pic.ChangeDraftMode(2);
    ASSERT_EQ(pic.Create(), 1);
    EXPECT_EQ(pic.GetX(), 100);
    EXPECT_EQ(pic.GetWidth(), 20);
    EXPECT_EQ(pic.GetFrameBuffer()->GetWidth(), 20u);
}

TEST_F(CptDrawPictureFiles, CacheIdsAndNames)
{
    WriteImage(u"C:\\p\\cached.tga", 16, 8);
    // Seeds the backend directly, so the id is known without any picture having appended the file.
    m_pCash->m_files.emplace_back(CString(u"KNOWN"), CString(u"C:\\p\\cached.tga"));
    CCptDrawPicture pic;
    SetAspectZero(pic);
    EXPECT_EQ(pic.LoadID(u"KNOWN"), 1);
    // 16 * 1.125 = 18.
    EXPECT_DOUBLE_EQ(pic.GetPicWidth(), 18); // aspect mode 0
    EXPECT_DOUBLE_EQ(pic.GetPicHeight(), 8);
    // Loading by id leaves the stored path empty, although the image came from a file.
    EXPECT_EQ(pic.GetFilePath(), CString());
    EXPECT_EQ(pic.GetSampleText(), CString(u"comment"));
    // An id the cash knows wins over the path passed in; for an unknown id the passed path comes
    // back unchanged.
    EXPECT_EQ(CCptDrawPicture::GetLoadedImageFilePath(u"C:\\x.tga", u"KNOWN"), CString(u"C:\\p\\cached.tga"));
    EXPECT_EQ(CCptDrawPicture::GetLoadedImageFilePath(u"C:\\x.tga", u"OTHER"), CString(u"C:\\x.tga"));

    // An id the cache lost: the path is appended again under a new id.
    CCptDrawPicture other;
    other.SetFilePath(u"C:\\p\\cached.tga", u"LOST", 0);
    // KNOWN already takes one entry, so the number is 1 and not 0 as in an empty cash.
    EXPECT_EQ(other.GetFilePathID(), CString(u"ID1"));
    EXPECT_EQ(other.GetRawWidth(), 16);
    // The prefix appears in this name only; GetFileName gives the bare name. With the cash off,
    // PsdLayers expects no prefix.
    EXPECT_EQ(other.GetPsdFileName(), CString(u"埋込 cached.tga"));
    EXPECT_EQ(other.GetFileName(), CString(u"cached.tga"));

    // Deferred: the first Create loads and fits.
    CCptDrawPicture deferred;
    // Stores the path without loading, so the fit settings below can still be made before an image
    // exists.
    deferred.SetFilePathOnly(u"C:\\p\\cached.tga");
    deferred.SetDefFitMode(5), deferred.SetDefFitBase(1);
    deferred.SetLoadFitFlag();
    ASSERT_EQ(deferred.Create(), 1);
    EXPECT_DOUBLE_EQ(deferred.GetPicWidth(), 16);
    EXPECT_EQ(deferred.GetWidth(), 16);
}

TEST_F(CptDrawPictureFiles, PsdLayers)
{
    using psdtest::MakePsd;
    // The numbers of a layer are x, y, width and height. Layers count from 1 in this order, and 0
    // stands for the whole document.
    WriteBytes(u"C:\\p\\doc.psd", MakePsd(20, 10, {
        {0, 0, 20, 10, "bg", u"背景", 0xFF00C000u, false},
        {5, 2, 4, 4, "Box", u"箱", 0xFF0000FFu, true},
    }));
    WriteImage(u"C:\\p\\flat.png", 4, 4);
    m_pCash->m_bOn = false;

    CCptDrawPicture flat;
    ASSERT_EQ(flat.Load(u"C:\\p\\flat.png", 0), 1);
    // The old entry must be gone afterwards, which shows that ReadLayerName replaces the list
    // instead of adding to it.
    CStringArray names = {CString(u"stale")};
    // The result is 0 for a file without layers, yet the list still gets the entry for all layers.
    EXPECT_EQ(flat.ReadLayerName(names), 0);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0], CString(u"全レイヤー"));

    CCptDrawPicture pic;
    ASSERT_EQ(pic.Load(u"C:\\p\\doc.psd", 2), 1);
    EXPECT_EQ(pic.GetRawWidth(), 20);
    EXPECT_EQ(pic.GetLayerNo(), 2);
    EXPECT_EQ(pic.GetPsdFileName(), CString(u"doc.psd (2)"));
    // Layer 2 is the blue box on a transparent canvas.
    EXPECT_EQ(pic.GetOrgFrameBuffer()->GetBufferDWord()[0] >> 24, 0u);
    // Row 2, column 5 of a canvas 20 wide: the top left pixel of the box.
    EXPECT_EQ(pic.GetOrgFrameBuffer()->GetBufferDWord()[2 * 20 + 5], 0xFF0000FFu);
    EXPECT_EQ(pic.IsEnableLayer(), 1);
    EXPECT_EQ(pic.ReadLayerName(names), 1);
    // The entry for all layers comes first, so an index into the list equals the layer number. The
    // names are the Unicode ones, not "bg" and "Box".
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[1], CString(u"背景"));
    EXPECT_EQ(names[2], CString(u"箱"));

    // Changing the layer number swaps the original image by itself; no Load or Create follows.
    pic.SetLayerNo(1);
    EXPECT_EQ(pic.GetOrgFrameBuffer()->GetBufferDWord()[0], 0xFF00C000u);
    pic.SetLayerNo(0);
    EXPECT_EQ(pic.GetPsdFileName(), CString(u"doc.psd"));
}

} // namespace
