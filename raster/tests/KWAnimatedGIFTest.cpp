/*
 * Collects frames in a CKWAnimatedGIF, saves them, and reads the file back with giflib to check
 * timing, looping, colours and transparency. SetParam begins an animation and fixes its file and
 * frame size, AddFrame takes frames of that size, and Save writes them; both AddFrame and Save
 * give 1 on success and 0 on refusal. The second test goes through the refusals and checks that
 * none of them leaves a file.
 */
#include "raster/KWAnimatedGIF.h"

#include <gtest/gtest.h>

#include <gif_lib.h>

#include "raster/ImgFileLT.h"
#include "raster/KWFrameBuffer.h"
#include "raster/tests/ImageFileFixture.h"

using KWAnimatedGIF = CImageFileFixture;

namespace {

void Solid(CKWFrameBuffer& fb, int w, int h, DWORD colour)
{
    // A failed ASSERT returns from this helper only; the calling test carries on.
    ASSERT_EQ(fb.CreateFrameBuffer(w, h, 1), 0);
    fb.ClearCol(colour);
}

} // namespace

TEST_F(KWAnimatedGIF, WritesThreeFramesThatReadBack)
{
    CKWFrameBuffer frames[3];
    const DWORD colours[3] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
    for (int i = 0; i < 3; ++i) Solid(frames[i], 32, 24, colours[i]);
    frames[2].GetBufferDWord()[0] = 0x00000000u;    // one transparent pixel

    CKWAnimatedGIF gif;
    gif.SetParam(Path("a.gif"), 32, 24, 100, 1, 0);
    for (auto& fb : frames) EXPECT_EQ(gif.AddFrame(&fb), 1);
    ASSERT_EQ(gif.Save(), 1);

    int nError = 0;
    GifFileType* pGif = DGifOpenFileName(Local("a.gif").c_str(), &nError);
    ASSERT_NE(pGif, nullptr);
    // Decodes the whole file at once; the SavedImages read below are filled by this call.
    ASSERT_EQ(DGifSlurp(pGif), GIF_OK);
    EXPECT_EQ(pGif->ImageCount, 3);
    // giflib files the blocks before the first frame with that frame.
    bool bLoops = false;
    const SavedImage& first = pGif->SavedImages[0];
    for (int i = 0; i < first.ExtensionBlockCount; ++i)
        bLoops |= first.ExtensionBlocks[i].Function == APPLICATION_EXT_FUNC_CODE &&
                  first.ExtensionBlocks[i].ByteCount == 11 &&
                  std::memcmp(first.ExtensionBlocks[i].Bytes, "NETSCAPE2.0", 11) == 0;
    EXPECT_TRUE(bLoops);
    for (int i = 0; i < pGif->ImageCount; ++i) {
        GraphicsControlBlock gcb;
        ASSERT_EQ(DGifSavedExtensionToGCB(pGif, i, &gcb), GIF_OK);
        // GIF counts delays in hundredths of a second, so the 100 milliseconds given to SetParam
        // come back as 10.
        EXPECT_EQ(gcb.DelayTime, 10);
        const SavedImage& image = pGif->SavedImages[i];
        // A frame's own colour map takes precedence over the one shared by the file.
        const ColorMapObject* pMap = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : pGif->SColorMap;
        // Pixel 5 is solid in all three frames, whereas pixel 0 is the transparent one in the
        // last.
        const GifColorType c = pMap->Colors[image.RasterBits[5]];
        EXPECT_EQ((DWORD(c.Red) << 16) | (c.Green << 8) | c.Blue, colours[i] & 0xFFFFFF);
        // Only the third frame may have its first pixel at the transparent index. A frame without
        // transparency reports -1, which no raster byte can equal.
        EXPECT_EQ(image.RasterBits[0] == gcb.TransparentColor, i == 2);
    }
    DGifCloseFile(pGif, &nError);

    // Through the kit the file shows its first frame.
    CImgFileLT file;
    ASSERT_EQ(file.LoadImg(Path("a.gif")), 0);
    EXPECT_EQ(file.GetImg()->GetBufferDWord()[7], 0xFFFF0000u);
}

TEST_F(KWAnimatedGIF, RefusesWhatCannotBeWritten)
{
    CKWFrameBuffer big, empty, right;
    Solid(big, 64, 36, 0xFF000000u);
    Solid(right, 32, 18, 0xFF000000u);
    CKWAnimatedGIF gif;
    // Saving before SetParam has named a file must fail.
    EXPECT_EQ(gif.Save(), 0);
    gif.SetParam(Path("b.gif"), 32, 18, 0, 0, 0);
    // A 64 x 36 frame is refused for a 32 x 18 animation, not scaled down.
    EXPECT_EQ(gif.AddFrame(&big), 0);
    EXPECT_EQ(gif.AddFrame(&empty), 0);
    EXPECT_EQ(gif.AddFrame(nullptr), 0);
    // The three refused frames must not have been collected, so there is nothing to save.
    EXPECT_EQ(gif.Save(), 0);
    EXPECT_EQ(gif.AddFrame(&right), 1);
    // A new animation drops the frames collected for the old one.
    gif.SetParam(Path("b.gif"), 32, 18, 0, 0, 0);
    EXPECT_EQ(gif.Save(), 0);
    gif.SetParam(u"", 32, 18, 0, 0, 0);
    EXPECT_EQ(gif.AddFrame(&right), 1);
    EXPECT_EQ(gif.Save(), 0);
    gif.SetParam(Path("b.gif"), 0, 18, 0, 0, 0);
    EXPECT_EQ(gif.Save(), 0);
    EXPECT_FALSE(Exists("b.gif"));
}
