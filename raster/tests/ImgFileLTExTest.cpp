/*
 * Tests reading single layers out of Photoshop files, along with the merged picture stored in the
 * same files. The fixture writes two small documents into a temporary folder before each test, and
 * the tests load them by path and compare individual pixels. Later tests cut files short or
 * overwrite size fields in their bytes, to check that a false size is refused before memory is set
 * aside for it.
 */
#include "raster/ImgFileLTEx.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "raster/tests/ImageFileFixture.h"
#include "raster/tests/PsdTestFile.h"

namespace {

using psdtest::CTestLayer;
using psdtest::MakePsd;

// Indexes the buffer as rows of exactly GetWidth() DWORDs; x and y are not checked against the
// size.
DWORD Pixel(const CKWFrameBuffer& fb, int x, int y) { return fb.GetBufferDWord()[static_cast<size_t>(y) * fb.GetWidth() + x]; }

class ImgFileLTEx : public CImageFileFixture {
protected:
    void SetUp() override
    {
        // The base class has to run first, since it creates the folder WriteBytes writes into.
        CImageFileFixture::SetUp();
        WriteBytes("three.psd", MakePsd(100, 100, {
            {0, 0, 100, 100, "bg", u"背景", 0xFF00C000u, false},
            {-10, 20, 30, 30, "Left", u"", 0x80FF0000u, true},
            {50, 60, 20, 10, "Box", u"箱", 0xFF0000FFu, true},
        }));
        WriteBytes("one.psd", MakePsd(10, 10, {{0, 0, 10, 10, "Only", u"", 0xFFFFFFFFu, false}}));
    }
};

} // namespace

TEST_F(ImgFileLTEx, CountsAndNamesLayers)
{
    EXPECT_TRUE(CImgFileLTEx::IsPsdLayerFile(Path("three.psd")));
    CStringArray names = {CString(u"a"), CString(u"b")};
    ASSERT_TRUE(CImgFileLTEx::LoadLayerNames(Path("three.psd"), names));
    // Names are appended: the two already in the array stay in front and the three layers follow.
    // Layers 0 and 2 come back under their wide names, not as "bg" and "Box".
    ASSERT_EQ(names.size(), 5u);
    EXPECT_EQ(names[2].str(), u"背景");
    EXPECT_EQ(names[3].str(), u"Left");
    EXPECT_EQ(names[4].str(), u"箱");

    CKWFrameBuffer png;
    ASSERT_EQ(png.CreateFrameBuffer(4, 4, 1), 0);
    ASSERT_EQ(CImgFileLT().SaveImage(&png, Path("x.png"), 0), 0);
    for (const char* name : {"one.psd", "x.png", "missing.psd"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(CImgFileLTEx::IsPsdLayerFile(Path(name)));
        CStringArray kept = {CString(u"a")};
        EXPECT_FALSE(CImgFileLTEx::LoadLayerNames(Path(name), kept));
        // A refused file leaves the caller's array as it was. A document with a single layer is
        // refused just like a PNG or a missing file.
        EXPECT_EQ(kept.size(), 1u);
    }
}

TEST_F(ImgFileLTEx, LoadsEachLayerAtItsPositionOnTheCanvas)
{
    CImgFileLTEx file;
    ASSERT_EQ(file.LoadLayer(Path("three.psd"), 0), 0);
    EXPECT_EQ(file.GetImg()->GetWH(), CSize(100, 100));
    EXPECT_EQ(Pixel(*file.GetImg(), 99, 99), 0xFF00C000u);
    // Loading a layer fills the picture but does not set the loaded state that a successful
    // LoadImg sets.
    EXPECT_EQ(file.IsLoaded(), 0);

    // Placed at x = -10: its left ten columns are cut off.
    ASSERT_EQ(file.LoadLayer(Path("three.psd"), 1), 0);
    const CKWFrameBuffer& left = *file.GetImg();
    EXPECT_EQ(Pixel(left, 0, 20), 0x80FF0000u);
    EXPECT_EQ(Pixel(left, 19, 49), 0x80FF0000u);
    // The layer covers columns -10 to 19 and rows 20 to 49. Canvas outside it is white with zero
    // alpha, not black.
    EXPECT_EQ(Pixel(left, 20, 20), 0x00FFFFFFu);
    EXPECT_EQ(Pixel(left, 0, 19), 0x00FFFFFFu);
    EXPECT_EQ(Pixel(left, 0, 50), 0x00FFFFFFu);

    ASSERT_EQ(file.LoadLayer(Path("three.psd"), 2), 0);
    const CKWFrameBuffer& box = *file.GetImg();
    EXPECT_EQ(Pixel(box, 50, 60), 0xFF0000FFu);
    EXPECT_EQ(Pixel(box, 69, 69), 0xFF0000FFu);
    EXPECT_EQ(Pixel(box, 70, 60), 0x00FFFFFFu);
    EXPECT_EQ(file.GetResizeImg(50, 50)->GetWH(), CSize(50, 50));

    // A negative index changes nothing; an index past the last releases.
    EXPECT_EQ(file.LoadLayer(Path("three.psd"), -1), -1);
    // IsBuffer() reads the other way round from its name: FALSE means a picture is held, TRUE that
    // there is none. After index 3 the picture is gone, yet the width still reports 100.
    EXPECT_EQ(file.GetImg()->IsBuffer(), FALSE);
    EXPECT_EQ(file.LoadLayer(Path("three.psd"), 3), -1);
    EXPECT_EQ(file.GetWidth(), 100);
    EXPECT_EQ(file.GetImg()->IsBuffer(), TRUE);
}

TEST_F(ImgFileLTEx, MergedPictureLoadsAndDamagedFilesFail)
{
    CImgFileLT file;
    ASSERT_EQ(file.LoadImg(Path("three.psd")), 0);
    // This grey is none of the layers' colours, so it can only come from the merged picture and
    // not from stacking the layers.
    EXPECT_EQ(Pixel(*file.GetImg(), 5, 5), 0xFF808080u);
    _LT_FILEINFO info;
    ASSERT_EQ(CImgFileLT::GetInfo(Path("three.psd"), &info), 1);
    EXPECT_EQ(info.Format, 76);
    EXPECT_EQ(info.Layers, 3u);

    const std::vector<BYTE> good = ReadBytes("three.psd");
    // A cut at 30 leaves the 26-byte file header and four bytes more; the last cut removes only
    // the final 10 bytes, which belong to the merged picture.
    for (size_t nCut : {size_t{30}, size_t{60}, good.size() / 2, good.size() - 10}) {
        WriteBytes("cut.psd", std::vector<BYTE>(good.begin(), good.begin() + nCut));
        CImgFileLTEx ex;
        EXPECT_EQ(ex.LoadImg(Path("cut.psd")), -1) << nCut;
        // Cutting into the merged picture leaves the layers readable.
        EXPECT_EQ(ex.LoadLayer(Path("cut.psd"), 2), nCut == good.size() - 10 ? 0 : -1) << nCut;
    }
}

TEST_F(ImgFileLTEx, HugeDocumentSizesFailCleanly)
{
    // Sizes no file this short can hold: the reader must refuse them before
    // it sets memory aside for the pixels.
    for (const uint32_t nSize : {300000u, 40000u}) {
        SCOPED_TRACE(nSize);
        std::vector<BYTE> psd = MakePsd(2, 2, {});
        // The header holds height at byte 14 and width at byte 18, both 32-bit big-endian. 40000
        // is 0x9C40, so each field becomes 00 00 9C 40.
        for (int k = 0; k < 2; ++k) {
            psd[14 + 4 * k] = static_cast<BYTE>(nSize >> 24);
            psd[15 + 4 * k] = static_cast<BYTE>(nSize >> 16);
            psd[16 + 4 * k] = static_cast<BYTE>(nSize >> 8);
            psd[17 + 4 * k] = static_cast<BYTE>(nSize);
        }
        WriteBytes("huge.psd", psd);
        CImgFileLT file;
        EXPECT_EQ(file.LoadImg(Path("huge.psd")), -1);
        CKWFrameBuffer fb;
        EXPECT_EQ(file.LoadImg(Path("huge.psd"), &fb), -1);
        EXPECT_NE(fb.IsBuffer(), 0);
    }
}

TEST_F(ImgFileLTEx, LayerLargerThanItsChannelsIsRefusedBeforeAllocating)
{
    // A 4 x 4 layer whose record then claims 12000 x 12000 pixels (half a
    // gigabyte of bitmap and planes) for the same few channel bytes.
    std::vector<BYTE> psd = MakePsd(4, 4, {{0, 0, 4, 4, "L", u"", 0xFF102030u, true}});
    // Bytes 52 and 56 start the layer's bottom and right edges, big-endian. Only the low two bytes
    // need writing, since the old value 4 left the upper ones zero; 12000 becomes 2E E0. Top and
    // left stay 0, so the claimed size is 12000 each way.
    for (size_t at : {52, 56}) {
        psd[at + 2] = 12000 >> 8;
        psd[at + 3] = 12000 & 0xFF;
    }
    WriteBytes("wide.psd", psd);
    const long nBefore = MaxResidentKb();
    CImgFileLTEx file;
    EXPECT_EQ(file.LoadLayer(Path("wide.psd"), 0), -1);
    // The bitmap alone would take 12000 x 12000 x 4 = 576,000,000 bytes, far over this bound of
    // 128 MiB. The figure is a peak that never falls, so memory taken and given back during the
    // load would still show.
    EXPECT_LT(MaxResidentKb() - nBefore, 128 * 1024);
}
