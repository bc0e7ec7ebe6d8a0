/*
 * Saves small documents with CQvsFile::SaveImage into temporary folders, loads the files back and
 * checks their names, sizes and chosen pixels. Canvas size decides the set of pictures, and a roll
 * adds either one long picture or numbered tiles. A file that fails turns the answer to 0 without
 * stopping the rest. The last part runs the flicker, key and NTSC filters directly on tiny frame
 * buffers, with no document behind them.
 */
#include "engine/scenestore/QvsFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/primitives/KWFillter.h"
#include "engine/tests/LayerDocFixture.h"
#include "engine/tests/QvsTestSupport.h"
#include "raster/ImgFile.h"
#include "raster/ImgFileLT.h"
#include "raster/KWFrameBuffer.h"

namespace {

// A kind the draw file writes with the common lines only, so the test block
// is never read as a figure of its own kind.
constexpr LONG kBlockType = 13;

// PNG and TIFF go through CImgFileLT, other extensions through CImgFile. The load result is not
// looked at, so a caller should assert the size before it reads pixels.
CKWFrameBuffer Load(const CQvsFolder& folder, const std::string& name)
{
    CKWFrameBuffer fb;
    const CString path(folder.Local(name).c_str());
    if (name.ends_with(".png") || name.ends_with(".tif"))
        CImgFileLT().LoadImg(path.GetString(), &fb);
    else
        CImgFile::LoadImg(path.GetString(), &fb, nullptr);
    return fb;
}

DWORD Pixel(const CKWFrameBuffer& fb, int x, int y) { return fb.GetBufferDWord()[size_t(y) * fb.GetWidth() + x]; }

class QvsFileImage : public ::testing::Test {
protected:
    void Open(double w, double h)
    {
        m_doc.Create(w, h, nullptr, 1);
        m_qvs.m_pLayerCtrl = &m_doc;
    }
    // The path has no extension: the save appends suffix and extension itself, such as -HD.tga or
    // .qvo.
    CString Base(const char* name = "A") const { return m_folder.Store() + CString(name); }
    CQvsFolder m_folder;
    CQvsLogLines m_log;
    CLayerCtrl m_doc;
    CQvsFile m_qvs;
};

// The canvas picture, its standard-definition copy and the previews, by
// canvas format.
TEST_F(QvsFileImage, CanvasFormatsGiveTheirPictureSet)
{
    // A.tga is 720 x 486 for each of these canvases. The larger formats also keep a full-size
    // copy, whose suffix tells HD from wide SD; on a 720 x 486 canvas A.tga is already that
    // picture, so no second one is written.
    const struct {
        const char* what;
        double w, h;
        const char* suffixed;   // empty: none
        DWORD tgaW, tgaH;
    } cases[] = {
        {"full HD", 1920, 1080, "A-HD.tga", 720, 486},
        {"HD 720", 1280, 720, "A-HD.tga", 720, 486},
        {"wide SD", 864, 486, "A-SD.tga", 720, 486},
        {"SD", 720, 486, "", 720, 486},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own folder and document, so a file left by the previous canvas cannot
        // satisfy an Exists check here.
        CQvsFolder folder;
        CLayerCtrl doc;
        doc.Create(c.w, c.h, nullptr, 1);
        // A half-transparent block in the top-left corner.
        doc.GetLayer(0)->AddObject(Block(kBlockType, 0, 0, 100, 100, 0x80FF0000));
        CQvsFile qvs;
        qvs.m_pLayerCtrl = &doc;
        EXPECT_EQ(qvs.SaveImage(folder.Store() + u"A", 0), 1);
        EXPECT_TRUE(qvs.m_arrErrorPath.empty());

        const CKWFrameBuffer tga = Load(folder, "A.tga");
        EXPECT_EQ(tga.GetWidth(), c.tgaW);
        EXPECT_EQ(tga.GetHeight(), c.tgaH);
        if (*c.suffixed) {
            const CKWFrameBuffer full = Load(folder, c.suffixed);
            EXPECT_EQ(full.GetWidth(), DWORD(c.w));
            EXPECT_EQ(full.GetHeight(), DWORD(c.h));
        } else {
            EXPECT_FALSE(folder.Exists("A-.tga"));
            EXPECT_FALSE(folder.Exists("A-SD.tga"));
        }
        const CKWFrameBuffer bmp = Load(folder, "A.bmp");
        ASSERT_EQ(bmp.GetWidth(), 128u);
        ASSERT_EQ(bmp.GetHeight(), 96u);
        bool bOpaque = true;
        // GetSize counts bytes, four to a pixel. Folding the 128 * 96 = 12288 pixels into one flag
        // gives a single failure message instead of thousands.
        for (DWORD i = 0; i < bmp.GetSize() / 4; ++i) bOpaque &= (bmp.GetBufferDWord()[i] >> 24) == 0xFF;
        EXPECT_TRUE(bOpaque);
        // The half-transparent red lies over black in the thumbnail.
        const DWORD corner = Pixel(bmp, 1, 1);
        // Red at alpha 0x80 over black comes out as about 0x80; the tolerance of 6 leaves room for
        // rounding in scaling and blending.
        EXPECT_NEAR(int((corner >> 16) & 0xFF), 0x80, 6);

        const CKWFrameBuffer jpg = Load(folder, "A.jpg");
        EXPECT_EQ(jpg.GetWidth(), 720u);
        EXPECT_EQ(jpg.GetHeight(), 486u);
        const CKWFrameBuffer png = Load(folder, "A.png");
        ASSERT_EQ(png.GetWidth(), 960u);
        ASSERT_EQ(png.GetHeight(), 540u);
        // The web picture is 960 x 540. A 4:3 picture 540 high is 720 wide, which leaves (960 -
        // 720) / 2 = 120 transparent columns on each side, so columns 60 and 900 lie in the bars
        // and 125 in the picture.
        if (c.w == 720) {
            // Bars left and right; the picture starts at column 120.
            EXPECT_EQ(Pixel(png, 60, 10) >> 24, 0u);
            EXPECT_EQ(Pixel(png, 900, 10) >> 24, 0u);
            EXPECT_GT(Pixel(png, 125, 2) >> 24, 0x40u);
        } else {
            EXPECT_GT(Pixel(png, 2, 2) >> 24, 0x40u);
        }
        EXPECT_TRUE(folder.Exists("A.qvo"));
        // The document has no anime, so no anime picture may appear.
        EXPECT_FALSE(folder.Exists("A-Anime.TGA"));
    }
}

// A file of the set that cannot be written (a folder stands in its place)
// makes the answer 0, so the caller never reports a save that lost it; the
// other files are still written.
TEST_F(QvsFileImage, AFileThatCannotBeWrittenFailsTheSave)
{
    const struct { const char* what; const char* blocked; const char* written; } cases[] = {
        {"thumbnail", "A.bmp", "A.qvo"},
        {"web picture", "A.png", "A.jpg"},
        {"draw file", "A.qvo", "A-HD.tga"},
    };
    // The blocked file's retries wait on this clock, which only counts.
    CQvsFixedClock clock;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CQvsFolder folder;
        CLayerCtrl doc;
        doc.Create(1920, 1080, nullptr, 1);
        doc.GetLayer(0)->AddObject(Block(kBlockType, 0, 0, 100, 100));
        // The inner folder keeps the blocking one from being empty, so an ordinary delete cannot
        // clear the way for the file.
        std::filesystem::create_directories(folder.Local(c.blocked) + "/x");
        CQvsFile qvs;
        qvs.m_pLayerCtrl = &doc;
        EXPECT_EQ(qvs.SaveImage(folder.Store() + u"A", 0), 0);
        EXPECT_TRUE(folder.Exists(c.written));
    }
}

TEST_F(QvsFileImage, AnUnknownCanvasIsWrittenAtItsOwnSize)
{
    // The size matches none of the known formats, so there is no suffix and no scaling to 720 x
    // 486. No TIFF appears although m_bSaveTif is set, while the web picture keeps its fixed width
    // of 960.
    Open(1000, 500);
    m_doc.GetLayer(0)->AddObject(Block(kBlockType, 0, 0, 10, 10));
    m_qvs.m_bSaveTif = 1;
    EXPECT_EQ(m_qvs.SaveImage(Base(), 0), 1);
    const CKWFrameBuffer tga = Load(m_folder, "A.tga");
    EXPECT_EQ(tga.GetWidth(), 1000u);
    EXPECT_EQ(tga.GetHeight(), 500u);
    EXPECT_FALSE(m_folder.Exists("A.tif"));
    EXPECT_EQ(Load(m_folder, "A.png").GetWidth(), 960u);
}

class QvsFileRoll : public QvsFileImage {
protected:
    void SetUp() override
    {
        Open(1920, 1080);
        CLayer* pLayer = m_doc.GetLayer(0);
        pLayer->SetRollType(2);
        pLayer->SetHeight(2000);
        // Reaches past the roll's end, so the clearing of the last tile shows.
        pLayer->AddObject(Block(kBlockType, 0, 0, 1920, 2100, 0xFF00FF00));
    }
};

TEST_F(QvsFileRoll, DividedRollIsCutIntoCanvasTilesAndTheLastIsCleared)
{
    // A roll 2000 high needs two tiles of 1080. The second starts at row 1080, so the roll ends at
    // its row 2000 - 1080 = 920: row 919 is still green and row 920 is cleared, although the block
    // itself reaches on to row 1020.
    m_qvs.m_bRollDivide = 1;
    EXPECT_EQ(m_qvs.SaveImage(Base(), 0), 1);
    const CKWFrameBuffer t0 = Load(m_folder, "A-HDVR00.tga"), t1 = Load(m_folder, "A-HDVR01.tga");
    ASSERT_EQ(t0.GetWidth(), 1920u);
    ASSERT_EQ(t1.GetHeight(), 1080u);
    EXPECT_FALSE(m_folder.Exists("A-HDVR02.tga"));
    EXPECT_EQ(Pixel(t0, 10, 1070), 0xFF00FF00u);
    EXPECT_EQ(Pixel(t1, 10, 919), 0xFF00FF00u);
    EXPECT_EQ(Pixel(t1, 10, 920), 0u);
    EXPECT_EQ(Pixel(t1, 1900, 1079), 0u);
}

TEST_F(QvsFileRoll, UndividedRollIsOnePictureAndATiffOnRequest)
{
    m_qvs.m_bSaveTif = 1;
    EXPECT_EQ(m_qvs.SaveImage(Base(), 0), 1);
    const CKWFrameBuffer roll = Load(m_folder, "A-HDVR.tga");
    EXPECT_EQ(roll.GetWidth(), 1920u);
    EXPECT_EQ(roll.GetHeight(), 2000u);
    EXPECT_TRUE(m_folder.Exists("A-HDVR.tif"));
    // The canvas picture was cut from the roll, so no TIFF of it.
    EXPECT_EQ(Load(m_folder, "A-HD.tga").GetHeight(), 1080u);
    EXPECT_FALSE(m_folder.Exists("A-HD.tif"));
    // noRoll leaves the roll out.
    CQvsFolder other;
    // A new object, so the TIFF switch set above does not carry over; it borrows the same
    // document.
    CQvsFile qvs;
    qvs.m_pLayerCtrl = &m_doc;
    qvs.SaveImage(other.Store() + u"B", 1);
    EXPECT_FALSE(other.Exists("B-HDVR.tga"));
}

TEST_F(QvsFileRoll, APercentInTheBaseNameStaysSingleInTileNames)
{
    CString strName;
    // The %d of the base name must reach the file name as it is, while the tile number is still
    // formatted as 00 and 01. With a null picture the tiles are drawn from the layer, and strName
    // returns the full path of the first one.
    EXPECT_EQ(m_qvs.SaveRollTgaDiv(Base("A%d"), 2, m_doc.GetLayer(0), nullptr, strName), 1);
    EXPECT_TRUE(m_folder.Exists("A%d-HDVR00.tga"));
    EXPECT_TRUE(m_folder.Exists("A%d-HDVR01.tga"));
    EXPECT_EQ(strName, Base("A%d-HDVR00.tga"));
    // Drawn from the layer alone, the second tile shows the layer at -1080.
    EXPECT_EQ(Pixel(Load(m_folder, "A%d-HDVR01.tga"), 5, 5), 0xFF00FF00u);
}

// ---- Filters ----

class CCountingQvs : public CQvsFile {
public:
    void FlickerCopyBack(CKWFrameBuffer* pDst, CKWFrameBuffer* pSrc) override
    {
        ++m_nCopies;
        CQvsFile::FlickerCopyBack(pDst, pSrc);
    }
    int m_nCopies = 0;
};

// One-pixel black and white rows, the strongest input for a vertical filter; odd rows are white.
CKWFrameBuffer Stripes()
{
    CKWFrameBuffer fb(8, 8, 1);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) fb.GetBufferDWord()[y * 8 + x] = (y % 2) ? 0xFFFFFFFF : 0xFF000000;
    return fb;
}

TEST(QvsFileFilters, FlickerPassesAlternateAndCopyBackOnlyAfterAnOddCount)
{
    // Only the middle column has weights, so a pixel mixes with the rows above and below it and
    // not with its neighbours to the side.
    int kernel[3][3] = {{0, 1, 0}, {0, 5, 0}, {0, 1, 0}};
    for (int nCount : {1, 2, 3}) {
        SCOPED_TRACE(nCount);
        CKWFrameBuffer expected = Stripes(), scratch;
        for (int i = 0; i < nCount; ++i) {
            CKWFillter::ImageFilter(&expected, &scratch, kernel);
            expected = scratch;
        }
        CCountingQvs qvs;
        qvs.m_nFlickerCount = nCount;
        CKWFrameBuffer fb = Stripes();
        DWORD* const pPixels = fb.GetBufferDWord();
        EXPECT_EQ(qvs.FlickerFillter(&fb), 1);
        // The caller's pixel pointer must stay valid, so the result has to end up in the same
        // memory. Passes alternate between that buffer and a second one: after 2 the result is
        // already home, after 1 or 3 it lies in the other and is copied back once.
        EXPECT_EQ(fb.GetBufferDWord(), pPixels);
        EXPECT_EQ(qvs.m_nCopies, nCount % 2);
        for (int i = 0; i < 64; ++i) ASSERT_EQ(fb.GetBufferDWord()[i], expected.GetBufferDWord()[i]) << i;
    }
    CCountingQvs off;
    CKWFrameBuffer fb = Stripes();
    off.FlickerFillter(&fb);
    // Index 8 is the first pixel of row 1, a white one. With the count left at its default the row
    // stays white.
    EXPECT_EQ(fb.GetBufferDWord()[8], 0xFFFFFFFFu);
}

TEST(QvsFileFilters, KeyZeroClearingAndNtscLimiting)
{
    CKWFrameBuffer fb(2, 1, 1);
    // Fully transparent with colour left in it: the enabled filter clears the whole pixel. The
    // neighbour with alpha 1 is the smallest visible one and must keep its colour.
    fb.GetBufferDWord()[0] = 0x00FFFFFF;
    fb.GetBufferDWord()[1] = 0x01FFFFFF;
    CQvsFile qvs;
    qvs.Key0Filter(&fb);
    EXPECT_EQ(fb.GetBufferDWord()[0], 0x00FFFFFFu);   // off by default
    qvs.m_bKey0Filter = 1;
    EXPECT_EQ(qvs.Key0Filter(&fb), 1);
    EXPECT_EQ(fb.GetBufferDWord()[0], 0u);
    EXPECT_EQ(fb.GetBufferDWord()[1], 0x01FFFFFFu);

    CKWFrameBuffer white(1, 1, 1);
    white.GetBufferDWord()[0] = 0x80FFFFFF;
    // Both calls come before the switch is set, so they must answer 0 and leave the pixel alone.
    // The object is shared, and moving them below would test something else.
    EXPECT_EQ(qvs.NtscFilter(&white), 0);
    EXPECT_EQ(qvs.NtscFilter(&white, 0), 0);
    EXPECT_EQ(white.GetBufferDWord()[0], 0x80FFFFFFu);
    qvs.m_nNtscUpper = 50;
    qvs.m_bNtscFilter = 1;
    EXPECT_EQ(qvs.NtscFilter(&white), 1);
    // The limiter lowers the colour and leaves the alpha byte as it was.
    EXPECT_EQ(white.GetBufferDWord()[0] >> 24, 0x80u);
    EXPECT_LT(white.GetBufferDWord()[0] & 0xFF, 0xFFu);
}

} // namespace
