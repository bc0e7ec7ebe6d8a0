/*
 * Checks loading, saving, drawing and record writing of pictures through CImgFile, largely by
 * writing real files and reading them back. The file's extension decides whether a built-in format
 * or the installed imaging kit does the work. The fixture therefore takes the kit out before a
 * test, and a test that needs one installs a fake that notes the paths it receives. Load, save and
 * draw calls are expected to give 0 or -1, while Write and Read of the record give 1 on success
 * and Read gives 0 on failure. Key flags are often preset to 7, which no load here yields, so an
 * untouched flag shows.
 */
#include "raster/ImgFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/File.h"
#include "platform/FrameBlocks.h"
#include "raster/ImageFileIo.h"
#include "raster/ImgFileKit.h"
#include "raster/KWBwDraw.h"
#include "raster/KWTargaImage.h"
#include "raster/tests/ImageFileFixture.h"

namespace {

// Stands in for the imaging kit: remembers the paths it was given and
// delivers a 2 x 2 picture with the view value it is told.
class CFakeKit : public CImgFileKit {
public:
    // The view value is stored before the buffer is made, so the caller gets it even if making the
    // buffer fails.
    int64_t LoadImg(const char16_t* pszPath, CKWFrameBuffer* pFb, LONG* plView) override
    {
        // The tests take an empty m_strLoaded to mean that the load never reached the kit.
        m_strLoaded = pszPath;
        *plView = m_lView;
        return pFb->CreateFrameBuffer(2, 2, 1) == 0 ? 0 : -1;
    }
    int64_t SaveImage(CKWFrameBuffer*, const char16_t* pszPath, LONG lOption) override
    {
        m_strSaved = pszPath;
        m_lOption = lOption;
        return 0;
    }
    LONG m_lView = 0;
    // Starts at -1 so that a save which never reached the kit cannot pass for one with option 0.
    LONG m_lOption = -1;
    CString m_strLoaded, m_strSaved;
};

// Each test starts without a kit and gives back the one the library
// installed.
class ImgFile : public CImageFileFixture {
protected:
    void SetUp() override
    {
        CImageFileFixture::SetUp();
        // The installed kit must be read before it is cleared, or TearDown would have nothing to
        // put back.
        m_pInstalled = CImgFileKit::GetKit();
        CImgFileKit::SetKit(nullptr);
    }
    void TearDown() override
    {
        // A test's fake kit is a local that is gone by now, so the library must not keep pointing
        // at it. TearDown also runs after a failed ASSERT, which makes this the one place that has
        // to restore the kit.
        CImgFileKit::SetKit(m_pInstalled);
        CImageFileFixture::TearDown();
    }
    CImgFileKit* m_pInstalled = nullptr;
};

} // namespace

TEST_F(ImgFile, LoadDispatchesByExtensionWithKeyFlags)
{
    CFakeKit kit;
    CImgFileKit::SetKit(&kit);
    CKWFrameBuffer fb32(1, 1, 1);
    CKWTargaImage tga;
    ASSERT_EQ(tga.SaveImage(Path("k.tga"), &fb32, 1), 0);
    ASSERT_EQ(tga.SaveImage(Path("k32.bmp"), &fb32, 0), 0);   // not a BMP at all

    // The view column is what the fake kit reports, and key is the flag LoadImg must derive from
    // it: 99 gives 0, while 100 and 101 give 1. The .jpg row is the exception, with 0 in spite of
    // a view of 100. The refused file expects 7, meaning that the flag was not written.
    const struct { const char* what; std::string name; LONG view; int64_t result; LONG key; bool kit; } cases[] = {
        {"capital TGA", "K.TGA", 0, 0, 1, false},
        {".jpg in any case goes to the kit without key", "x.JpG", 100, 0, 0, true},
        {".jpeg follows the view value", "x.jpeg", 100, 0, 1, true},
        {"view below 100", "x.png", 99, 0, 0, true},
        {"no extension goes to the kit", "noext", 101, 0, 1, true},
        {"a 32-bit .bmp is refused", "k32.bmp", 0, -1, 7, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        kit.m_lView = c.view;
        // Emptied for each case, since a path left by the case before would count as a call to the
        // kit.
        kit.m_strLoaded.Empty();
        CKWFrameBuffer fb(5, 5, 1);
        LONG lKey = 7;
        EXPECT_EQ(CImgFile::LoadImg(Path(c.name), &fb, &lKey), c.result);
        EXPECT_EQ(lKey, c.key);
        EXPECT_EQ(!kit.m_strLoaded.IsEmpty(), c.kit);
        if (c.result == 0) {
            // The buffer starts 5 wide and the files are 1 or 2 wide, so a width still at 5 means
            // that nothing was loaded.
            EXPECT_NE(fb.GetWidth(), 5u);
        }
    }
    CKWFrameBuffer fb;
    // The key flag is optional: a null pointer is accepted.
    EXPECT_EQ(CImgFile::LoadImg(Path("k.tga"), &fb, nullptr), 0);
}

// A loader of many frames keeps one buffer: a Targa file of its size is
// decoded into the same pixels, every one of them written (the buffer is
// left dirty first), raw or run-length, 24 or 32 bits; another size makes
// it anew, a failure leaves it empty, and other formats load as LoadImg.
TEST_F(ImgFile, InPlaceLoadWritesEveryPixelOfABufferOfTheFilesSize)
{
    CFakeKit kit;
    CImgFileKit::SetKit(&kit);
    CKWFrameBuffer picture(37, 5, 1);
    // Every seventh pixel is wholly zero and the rest differ from one another (pixel 1 is
    // 0x80010203), so a pixel that is skipped or lands in the wrong place changes the comparison.
    for (DWORD i = 0; i < 37 * 5; ++i) picture.GetBufferDWord()[i] = i % 7 == 0 ? 0 : 0x80000000u | (i * 0x010203u);
    CKWTargaImage tga;
    ASSERT_EQ(tga.SaveImage(Path("raw.tga"), &picture, 0), 0);
    ASSERT_EQ(tga.SaveImage(Path("rle.tga"), &picture, 1), 0);
    CKWFrameBuffer other(4, 3, 1);
    ASSERT_EQ(tga.SaveImage(Path("small.tga"), &other, 1), 0);
    // Five bytes are less than the 18 of a Targa header, so the load has to fail before there is a
    // size to work with.
    WriteBytes("bad.tga", {0, 0, 2, 0, 0});

    for (const char* name : {"raw.tga", "rle.tga"}) {
        SCOPED_TRACE(name);
        // The ordinary load into a new buffer supplies the pixels that the in-place load has to
        // match.
        CKWFrameBuffer fresh;
        ASSERT_EQ(CImgFile::LoadImg(Path(name), &fresh, nullptr), 0);
        CKWFrameBuffer fb(37, 5, 1);
        fb.ClearCol(0x5A5A5A5Au);
        // Kept to show that the pixels stay in the same memory; equal contents alone would not
        // tell reuse from a new allocation.
        const DWORD* pBefore = fb.GetBufferDWord();
        LONG lKey = 7;
        ASSERT_EQ(CImgFile::LoadImgInPlace(Path(name), &fb, &lKey), 0);
        EXPECT_EQ(fb.GetBufferDWord(), pBefore);
        EXPECT_EQ(lKey, 1);
        EXPECT_EQ(std::memcmp(fb.GetBufferDWord(), fresh.GetBufferDWord(), fresh.GetSize()), 0);
    }
    CKWFrameBuffer fb(37, 5, 1);
    ASSERT_EQ(CImgFile::LoadImgInPlace(Path("small.tga"), &fb, nullptr), 0);
    EXPECT_EQ(fb.GetWidth(), 4u);
    EXPECT_EQ(fb.GetHeight(), 3u);
    EXPECT_EQ(CImgFile::LoadImgInPlace(Path("bad.tga"), &fb, nullptr), -1);
    EXPECT_TRUE(fb.IsBuffer());
    // The buffer already has the 2 x 2 size the fake delivers, yet a .png must still go through
    // the kit.
    CKWFrameBuffer kitFb(2, 2, 1);
    EXPECT_EQ(CImgFile::LoadImgInPlace(Path("x.png"), &kitFb, nullptr), 0);
    EXPECT_FALSE(kit.m_strLoaded.IsEmpty());
}

// A Targa frame is not cleared before it is decoded: every pixel is
// written, raw or run-length, even into a frame that takes over a freed
// frame's dirty block; a failure leaves the buffer empty.
TEST_F(ImgFile, TargaFramesAreWrittenWholeIntoUnclearedBlocks)
{
    constexpr LONG W = 600, H = 500;   // past the size of the blocks kept when freed
    KwFrameBlocksSetForTest(nullptr, 0);
    CKWFrameBuffer picture(W, H, 1);
    for (DWORD i = 0; i < DWORD(W * H); ++i)
        picture.GetBufferDWord()[i] = i % 7 == 0 || (i / W) % 50 < 20 ? 0 : 0x80000000u | (i * 0x010203u);
    CKWTargaImage tga;
    ASSERT_EQ(tga.SaveImage(Path("raw.tga"), &picture, 0), 0);
    ASSERT_EQ(tga.SaveImage(Path("rle.tga"), &picture, 1), 0);
    WriteBytes("bad.tga", {0, 0, 2, 0, 0});
    for (const char* name : {"raw.tga", "rle.tga"}) {
        SCOPED_TRACE(name);
        const DWORD* pDirty = nullptr;
        {
            // The inner scope frees this buffer before the load below asks for one of the same
            // size.
            CKWFrameBuffer dirty(W, H, 0);
            dirty.ClearCol(0x5A5A5A5Au);
            // The pointer outlives its block and is only compared as an address, never read
            // through.
            pDirty = dirty.GetBufferDWord();
        }
        CKWFrameBuffer fb;
        LONG lKey = 7;
        ASSERT_EQ(CImgFile::LoadImg(Path(name), &fb, &lKey), 0);
        // Without this check the comparison below could pass on a block that was never dirty: a
        // zero pixel the decoder skipped would go unnoticed in zeroed memory, but reads 0x5A5A5A5A
        // here.
        EXPECT_EQ(fb.GetBufferDWord(), pDirty) << "the freed block serves the next frame";
        EXPECT_EQ(lKey, 1);
        EXPECT_EQ(std::memcmp(fb.GetBufferDWord(), picture.GetBufferDWord(), picture.GetSize()), 0);
    }
    {
        // Leaves a dirty block behind once more, this time for the load that fails.
        CKWFrameBuffer dirty(W, H, 0);
        dirty.ClearCol(0x5A5A5A5Au);
    }
    CKWFrameBuffer fb;
    EXPECT_EQ(CImgFile::LoadImg(Path("bad.tga"), &fb, nullptr), -1);
    EXPECT_TRUE(fb.IsBuffer());
    KwFrameBlocksSetForTest(nullptr, 0);
}

TEST_F(ImgFile, KitFormatsFailWithoutAKit)
{
    CKWFrameBuffer fb(2, 2, 1);
    LONG lKey = 7;
    // SetUp has taken the kit out, so a .png has no loader; the call fails and leaves the key flag
    // as it was.
    EXPECT_EQ(CImgFile::LoadImg(Path("x.png"), &fb, &lKey), -1);
    EXPECT_EQ(lKey, 7);
    CImgFile img;
    EXPECT_EQ(img.SaveImage(&fb, Path("x.jpg")), -1);
    // A .tga needs no kit, so here it is the name of 304 characters that has to make the load
    // fail.
    const CString strLong = Path(std::string(300, 'a') + ".tga");
    EXPECT_EQ(CImgFile::LoadImg(strLong, &fb, &lKey), -1);
}

TEST_F(ImgFile, SaveDispatchesByExtension)
{
    CFakeKit kit;
    CImgFileKit::SetKit(&kit);
    CKWFrameBuffer fb;
    FillPattern(fb, 5, 3);
    CImgFile img;
    ASSERT_EQ(img.SaveImage(&fb, Path("a.bmp")), 0);
    // A row of 5 pixels takes 15 bytes, padded to 16; three rows make 48, and the 54 bytes of
    // headers bring the file to 102.
    EXPECT_EQ(ReadBytes("a.bmp").size(), 102u);
    ASSERT_EQ(img.SaveImage(&fb, Path("a.tga")), 0);
    EXPECT_EQ(ReadBytes("a.tga")[2], 10);          // run-length Targa
    ASSERT_EQ(img.SaveImage(&fb, Path("a.pct")), 0);
    ASSERT_EQ(img.SaveImage(&fb, Path("a.jpeg"), 80, 0), 0);
    // The number passed to SaveImage must reach the kit unchanged.
    EXPECT_EQ(kit.m_lOption, 80);
    EXPECT_EQ(kit.m_strSaved, Path("a.jpeg"));

    CKWFrameBuffer back;
    LONG lKey = 7;
    ASSERT_EQ(CImgFile::LoadImg(Path("a.bmp"), &back, &lKey), 0);
    EXPECT_EQ(lKey, 0);
    // The 24-bit BMP holds no alpha, so the 15 pixels come back opaque and the key flag is 0. The
    // .pct file below keeps the alpha and sets the flag.
    for (DWORD i = 0; i < 15; ++i) EXPECT_EQ(back.GetBufferDWord()[i], fb.GetBufferDWord()[i] | 0xFF000000);
    ASSERT_EQ(CImgFile::LoadImg(Path("a.pct"), &back, &lKey), 0);
    EXPECT_EQ(lKey, 1);
    EXPECT_TRUE(SamePixels(fb, back));
}

// Every byte of a written BMP is defined: the rows' padding is zero even
// where the memory the picture is laid out in held something else first.
TEST_F(ImgFile, ABmpsRowPaddingIsZero)
{
    // One pixel takes 3 bytes and leaves 1 of padding; seven take 21 and leave 3.
    for (const LONG w : {1, 7}) {
        SCOPED_TRACE(w);
        CKWFrameBuffer fb(w, 5, 1);
        fb.ClearCol(0xFF102030);
        // Rounds the row up to a multiple of 4: 3 becomes 4 and 21 becomes 24, so the files are 74
        // and 174 bytes long.
        const size_t nPitch = (size_t(w) * 3 + 3) & ~size_t(3);
        // Freed just before: the writer's row buffer is likely to reuse it.
        delete[] static_cast<BYTE*>(std::memset(new BYTE[nPitch * 5], 0xAB, nPitch * 5));
        const std::string strName = "pad" + std::to_string(w) + ".bmp";
        ASSERT_EQ(kw::WriteBmpFile(Path(strName.c_str()), &fb), CFileException::none);
        const std::vector<BYTE> bytes = ReadBytes(strName.c_str());
        ASSERT_EQ(bytes.size(), 54 + nPitch * 5);
        for (size_t y = 0; y < 5; ++y)
            for (size_t x = size_t(w) * 3; x < nPitch; ++x) EXPECT_EQ(bytes[54 + y * nPitch + x], 0) << y << "," << x;
    }
}

TEST_F(ImgFile, SavingNothingTouchesNoFile)
{
    WriteBytes("keep.bmp", {1});
    // The object has a file name but no picture. The save must notice this before it opens the
    // file, or the one byte in it would be lost.
    CImgFile img(Path("keep.bmp"), 0, 0, 0);
    EXPECT_EQ(img.SaveImage(), -1);
    EXPECT_EQ(ReadBytes("keep.bmp"), std::vector<BYTE>{1});
    // The reverse case: there is a picture but no name to save it under.
    CImgFile unnamed;
    CKWFrameBuffer fb(1, 1, 1);
    EXPECT_EQ(unnamed.SaveImage(&fb), -1);
}

TEST_F(ImgFile, DrawFrameReportsTheClippedBox)
{
    CKWFrameBuffer picture(100, 50, 1);
    picture.ClearCol(0xFF123456);
    CKWFrameBuffer dst(640, 480, 1);
    CImgFile img(u"", -20, 0, 0);
    ASSERT_EQ(img.SetImage(&picture), 0);
    // With x at -20, 20 of the 100 columns fall off the left edge, leaving 80 from x = 0. At y =
    // 430 the picture ends exactly at 480, the bottom of the target, so its height is not cut.
    for (LONG y : {0, 200, 430}) {
        SCOPED_TRACE(y);
        img.SetAddress(-20, y);
        ASSERT_EQ(img.DrawFrame(&dst), 0);
        const CBox& box = img.GetDispEria();
        EXPECT_EQ(box.x, 0);
        EXPECT_EQ(box.y, y);
        EXPECT_EQ(box.width, 80);
        EXPECT_EQ(box.height, 50);
    }
    // x = 700 lies past the 640 columns of the target. The draw fails and the box must be zeroed,
    // not keep the values of the last draw.
    img.SetAddress(700, 10);
    EXPECT_EQ(img.DrawFrame(&dst), -1);
    EXPECT_EQ(img.GetDispEria().width, 0);
    EXPECT_EQ(img.GetDispEria().x, 0);
}

TEST_F(ImgFile, IconsLoadTheirPictureFirst)
{
    CKWFrameBuffer fb;
    FillPattern(fb, 320, 180);
    CImgFile writer;
    ASSERT_EQ(writer.SaveImage(&fb, Path("pic.tga")), 0);

    // Only the name is given and no load is called, so SaveIcon has to fetch the picture itself.
    CImgFile img(Path("pic.tga"), 0, 0, 0);
    EXPECT_EQ(img.SaveIcon(Path("icon.bmp"), 0, 90), -1);
    ASSERT_EQ(img.SaveIcon(Path("icon.bmp"), 160, 90), 0);
    CKWFrameBuffer icon;
    ASSERT_EQ(CImgFile::LoadImg(Path("icon.bmp"), &icon, nullptr), 0);
    EXPECT_EQ(icon.GetWidth(), 160u);
    EXPECT_EQ(icon.GetHeight(), 90u);
    // The flag comes from pic.tga, which img loaded; reading icon.bmp back through the static
    // LoadImg does not touch the object.
    EXPECT_EQ(img.GetKeyFlag(), 1);

    // The reduced copy replaces the object's own file, in its own format.
    ASSERT_EQ(img.SaveIconBmp(32, 18), 0);
    CKWFrameBuffer replaced;
    LONG lKey = 0;
    ASSERT_EQ(CImgFile::LoadImg(Path("pic.tga"), &replaced, &lKey), 0);
    EXPECT_EQ(replaced.GetWidth(), 32u);
    EXPECT_EQ(lKey, 1);
}

TEST_F(ImgFile, RecordWritesAndReadsTwentyFourBytes)
{
    // The record is a four-byte tag, four little-endian 32-bit fields (x, y, copy mode, name
    // length) and the name in UTF-16: 4 + 16 + 2 * 2 = 24 bytes.
    CImgFile img(u"ab", 10, 20, 1);
    {
        // The scope closes the file, so that all its bytes are on disk when they are read back.
        CFile file(Path("r.bin"), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
        ASSERT_EQ(img.Write(&file), 1);
    }
    const std::vector<BYTE> expected{'I', 'F', 'O', '0', 10, 0, 0, 0, 20, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 'a', 0, 'b', 0};
    ASSERT_EQ(ReadBytes("r.bin"), expected);

    CImgFile back;
    {
        CFile file(Path("r.bin"), CFile::modeRead | CFile::typeBinary);
        ASSERT_EQ(back.Read(&file), 1);
    }
    EXPECT_EQ(CString(back.GetFileName()), CString(u"ab"));
    EXPECT_EQ(back.GetAddress(), CPoint(10, 20));
    EXPECT_EQ(back.GetCopyMode(), 1);

    // Byte 19 is the top byte of the name length: 0x7F turns 2 into 0x7F000002, far more than the
    // file holds, and 0x80 makes it negative. The ten-byte record ends in the middle of y. Read
    // must give 0 for each of them.
    const struct { const char* what; std::vector<BYTE> bytes; } bad[] = {
        {"name cut short", std::vector<BYTE>(expected.begin(), expected.end() - 1)},
        {"name length beyond the file", [&] { auto v = expected; v[19] = 0x7F; return v; }()},
        {"negative length", [&] { auto v = expected; v[19] = 0x80; return v; }()},
        {"fields cut short", std::vector<BYTE>(expected.begin(), expected.begin() + 10)},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.what);
        WriteBytes("bad.bin", c.bytes);
        CImgFile obj(u"old", 0, 0, 0);
        CFile file(Path("bad.bin"), CFile::modeRead | CFile::typeBinary);
        EXPECT_EQ(obj.Read(&file), 0);
    }
}

TEST_F(ImgFile, CopiesCarryThePicture)
{
    CImgFile img(u"a.tga", 3, 4, 1);
    CKWFrameBuffer fb;
    FillPattern(fb, 4, 4);
    ASSERT_EQ(img.SetImage(&fb), 0);
    CImgFile copy(img);
    EXPECT_TRUE(SamePixels(*copy.GetImg(), fb));
    EXPECT_EQ(copy.GetAddress(), CPoint(3, 4));
    CBox box;
    // The 2 x 2 copy starts at 3, 3 and both pictures are 4 x 4, so one column is left: 4 - 3 = 1.
    EXPECT_EQ(copy.CopyImage(&fb, 0, 0, 2, 2, 3, 3, 0, &box), 0);
    EXPECT_EQ(box.width, 1);
    CKWFrameBuffer empty;
    // A buffer without pixels is refused as a picture.
    EXPECT_EQ(copy.SetImage(&empty), -1);
}
