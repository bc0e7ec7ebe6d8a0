/*
 * Exercises the bitmap class over memory it allocates, memory it only wraps, and files it reads or
 * maps. Drawing is observed through a painter that records the call, so the tests can compare
 * rectangles and pixels without a screen. Most expected sizes follow from the BMP layout: a
 * 14-byte file header, a 40-byte info header, the colour table, then rows padded to 4 bytes.
 * Several tests also pin down what remains of an earlier bitmap after a refused call.
 */
#include "raster/Dib.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/File.h"
#include "raster/DibPainter.h"
#include "raster/ImageFileIo.h"
#include "raster/KWFrameBuffer.h"
#include "raster/tests/ImageFileFixture.h"

namespace {

class Dib : public CImageFileFixture {};

// Keeps what a draw handed over.
class CRecordingPainter : public CDibPainter {
public:
    void StretchPixels(LONG xDst, LONG yDst, LONG cxDst, LONG cyDst, const BYTE* pPixels, LONG nWidth, LONG nHeight,
                       LONG nPitch, LONG xSrc, LONG ySrc, LONG cxSrc, LONG cySrc) override
    {
        // The count lets a test prove that a refused draw did not reach the painter.
        ++m_nCalls;
        m_dst = CRect(xDst, yDst, xDst + cxDst, yDst + cyDst);
        m_src = CRect(xSrc, ySrc, xSrc + cxSrc, ySrc + cySrc);
        m_pPixels = pPixels;
        // The pixels are copied so that they can be compared after the draw has returned;
        // m_pPixels keeps only the address, for checking that no conversion buffer was used.
        // Reading nPitch * nHeight bytes as DWORDs relies on 32-bit pixels and a positive pitch.
        m_pixels.assign(reinterpret_cast<const DWORD*>(pPixels),
                        reinterpret_cast<const DWORD*>(pPixels + static_cast<size_t>(nPitch) * nHeight));
        m_nWidth = nWidth;
    }
    int m_nCalls = 0;
    CRect m_dst, m_src;
    const BYTE* m_pPixels = nullptr;
    std::vector<DWORD> m_pixels;
    LONG m_nWidth = 0;
};

bool SameRect(const CRect& a, const CRect& b) { return a.EqualRect(&b); }

} // namespace

TEST_F(Dib, MetricsFollowTheHeader)
{
    CDib mono(CSize(3, 2), 1);
    // 40 bytes of header plus two 4-byte colours. A row of 3 bits still takes 4 bytes, so two rows
    // take 8.
    EXPECT_EQ(mono.GetSizeHeader(), 48);
    EXPECT_EQ(mono.GetLineByte(), 4);
    EXPECT_EQ(mono.GetSizeImage(), 8u);
    EXPECT_EQ(mono.GetImageBuffer(), nullptr);

    CDib rgb;
    ASSERT_TRUE(rgb.Create(5, 3, 24, 0));
    // 5 pixels of 3 bytes are 15, padded to 16; three rows make 48.
    EXPECT_EQ(rgb.GetLineByte(), 16);
    EXPECT_EQ(rgb.GetSizeImage(), 48u);
    EXPECT_EQ(rgb.GetInvert(), 0);

    CDib topDown(7, 4, 8, 1);
    EXPECT_EQ(topDown.GetHeight(), 4);
    EXPECT_EQ(topDown.GetInvert(), 1);
    EXPECT_EQ(topDown.GetSizeHeader(), 40 + 4 * 256);

    // 17 colours used at 8 bits: the table holds 17 entries.
    std::vector<BYTE> packed(40 + 17 * 4 + 4, 0);
    BITMAPINFOHEADER h{40, 2, 2, 1, 8, BI_RGB, 0, 0, 0, 17, 0};
    std::memcpy(packed.data(), &h, sizeof(h));
    CDib attached;
    ASSERT_TRUE(attached.AttachMemory(packed.data()));
    EXPECT_EQ(attached.GetSizeHeader(), 40 + 17 * 4);
    EXPECT_EQ(attached.GetImageBuffer(), packed.data() + 40 + 17 * 4);
}

TEST_F(Dib, RefusedCreationKeepsTheBitmap)
{
    CDib dib(4, 4, 24, 0);
    BYTE* pImage = dib.GetImageBuffer();
    // A zero width, a depth of 2 and foreign pixels at depth 8 are each refused, and the 4 x 4
    // bitmap must survive all three.
    EXPECT_FALSE(dib.Create(0, 4, 24, 0));
    EXPECT_FALSE(dib.Create(4, 4, 2, 0));
    EXPECT_FALSE(dib.AttachImage(pImage, CSize(4, 4), 8, 0));
    EXPECT_EQ(dib.GetImageBuffer(), pImage);
    EXPECT_EQ(dib.GetWidth(), 4);
}

TEST_F(Dib, FrameBufferIsPaintedInPlace)
{
    CKWFrameBuffer fb(3, 2, 1);
    fb.GetBufferDWord()[0] = 0x00112233;
    CDib dib(fb.GetBufferByte(), CSize(3, 2), 32, 1);
    CRecordingPainter painter;
    dib.UsePalette(&painter, 0);
    EXPECT_TRUE(dib.DrawVfw(&painter, CPoint(10, 20), CSize(6, 4)));
    EXPECT_EQ(painter.m_pPixels, fb.GetBufferByte());
    // The target's far corner is the point plus the size: 10 + 6 = 16 and 20 + 4 = 24.
    EXPECT_TRUE(SameRect(painter.m_dst, CRect(10, 20, 16, 24)));
    EXPECT_TRUE(SameRect(painter.m_src, CRect(0, 0, 3, 2)));

    // Wrapping at 8 bits leaves the object without a header. DrawVfw still reports success for it
    // and Draw does not, yet neither calls the painter, so the count stays at 1.
    CDib wrongDepth(fb.GetBufferByte(), CSize(3, 2), 8, 1);
    EXPECT_EQ(wrongDepth.GetBitmapInfoHeader(), nullptr);
    EXPECT_TRUE(wrongDepth.DrawVfw(&painter, CPoint(0, 0), CSize(1, 1)));
    EXPECT_FALSE(wrongDepth.Draw(&painter, CPoint(0, 0), CSize(1, 1)));
    EXPECT_EQ(painter.m_nCalls, 1);
    dib.Empty();
    EXPECT_EQ(fb.GetBufferDWord()[0], 0x00112233u);   // never freed by the wrapper
}

TEST_F(Dib, IndexedAndBottomUpPicturesReachThePainterAsTrueColour)
{
    // 8-bit, 2 x 2, bottom-up: stored row 0 is the bottom row.
    CDib dib(2, 2, 8, 0);
    RGBQUAD* pTable = reinterpret_cast<RGBQUAD*>(reinterpret_cast<BYTE*>(dib.GetBitmapInfoHeader()) + 40);
    std::memset(pTable, 0, 256 * 4);
    // RGBQUAD stores blue first, so index 2 with 0x40, 0x50, 0x60 reads as 0x605040 in a DWORD.
    pTable[1] = {0x10, 0x20, 0x30, 0};
    pTable[2] = {0x40, 0x50, 0x60, 0};
    // Each row holds two indices and two bytes of padding.
    const BYTE rows[8] = {1, 2, 0, 0, 2, 1, 0, 0};
    std::memcpy(dib.GetImageBuffer(), rows, 8);
    EXPECT_TRUE(dib.MakePalette());
    EXPECT_FALSE(dib.SetSystemPalette(nullptr));
    CRecordingPainter painter;
    ASSERT_TRUE(dib.Draw(&painter, CRect(0, 0, 2, 2), CRect(0, 0, 2, 1)));
    ASSERT_EQ(painter.m_pixels.size(), 4u);
    EXPECT_EQ(painter.m_pixels[0] & 0xFFFFFF, 0x605040u);   // top-left: stored row 1, index 2
    EXPECT_EQ(painter.m_pixels[2] & 0xFFFFFF, 0x302010u);   // bottom-left
    // The source's bottom row (counted from the bottom) is the painter's row 1.
    EXPECT_TRUE(SameRect(painter.m_src, CRect(0, 1, 2, 2)));
}

TEST_F(Dib, CompressAndExpandRunLengthRows)
{
    for (int nBits : {4, 8}) {
        SCOPED_TRACE(nBits);
        CDib dib(37, 3, nBits, 0);
        const int nPitch = dib.GetLineByte();
        BYTE* p = dib.GetImageBuffer();
        std::memset(p, 0, dib.GetSizeImage());
        // The first row mixes a long run with bytes that differ from their neighbours, the second
        // has runs of three, and the third is a single run, so both encoded runs and literal
        // stretches are met.
        for (int x = 0; x < nPitch; ++x) {
            p[x] = static_cast<BYTE>(x < 10 ? 0x33 : x * 7);           // run, then varied
            p[nPitch + x] = static_cast<BYTE>((x / 3) * 0x11);          // short runs
            p[2 * nPitch + x] = 0x5A;
        }
        // Row padding past the last pixel does not survive run-length rows.
        const int nUsedBits = 37 * nBits;
        for (int y = 0; y < 3; ++y) {
            BYTE* pRow = p + y * nPitch;
            // At 4 bits, 37 pixels take 148 bits: byte 18 keeps only its upper half and byte 19 is
            // cleared. At 8 bits the row ends on a whole byte, so only bytes 37 to 39 are cleared.
            if (nUsedBits % 8) pRow[nUsedBits / 8] &= static_cast<BYTE>(0xFF << (8 - nUsedBits % 8));
            std::memset(pRow + (nUsedBits + 7) / 8, 0, nPitch - (nUsedBits + 7) / 8);
        }
        const std::vector<BYTE> before(p, p + dib.GetSizeImage());
        CRecordingPainter plain, rle;
        dib.Draw(&plain, CPoint(0, 0), CSize(37, 3));
        ASSERT_TRUE(dib.Compress(nullptr, TRUE));
        EXPECT_EQ(dib.GetBitmapInfoHeader()->biCompression, nBits == 4 ? BI_RLE4 : BI_RLE8);
        // Drawing the compressed bitmap must give the painter the same pixels as before, without
        // expanding it first.
        dib.Draw(&rle, CPoint(0, 0), CSize(37, 3));
        EXPECT_EQ(plain.m_pixels, rle.m_pixels);
        ASSERT_TRUE(dib.Compress(nullptr, FALSE));
        EXPECT_EQ(dib.GetSizeImage(), before.size());
        EXPECT_TRUE(std::equal(before.begin(), before.end(), dib.GetImageBuffer()));
    }
    CDib rgb(4, 4, 24, 0);
    EXPECT_FALSE(rgb.Compress(nullptr, TRUE));
}

TEST_F(Dib, WriteAndReadBmpFiles)
{
    CDib dib(5, 3, 24, 0);
    for (DWORD i = 0; i < dib.GetSizeImage(); ++i) dib.GetImageBuffer()[i] = static_cast<BYTE>(i);
    {
        // The inner scope closes the file before its bytes are read back.
        CFile file(Path("a.bmp"), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
        ASSERT_TRUE(dib.Write(&file));
    }
    const std::vector<BYTE> bytes = ReadBytes("a.bmp");
    // 14 + 40 bytes of headers and 3 rows of 16 make 102, with the pixels starting at 54.
    ASSERT_EQ(bytes.size(), 102u);
    EXPECT_EQ(kw::GetLe32(bytes.data() + 2), 102u);
    EXPECT_EQ(kw::GetLe32(bytes.data() + 10), 54u);

    CDib back;
    CFile file(Path("a.bmp"), CFile::modeRead | CFile::typeBinary);
    ASSERT_TRUE(back.Read(&file));
    EXPECT_EQ(back.GetWidth(), 5);
    EXPECT_EQ(back.GetBitCount(), 24);
    EXPECT_TRUE(std::equal(bytes.begin() + 54, bytes.end(), back.GetImageBuffer()));

    WriteBytes("not.bmp", std::vector<BYTE>(60, 'X'));
    CFile other(Path("not.bmp"), CFile::modeRead | CFile::typeBinary);
    // Unlike a refused Create, a failed Read discards the picture held before.
    EXPECT_FALSE(back.Read(&other));
    EXPECT_EQ(back.GetBitmapInfoHeader(), nullptr);
}

TEST_F(Dib, MappedFilesAreUsedInPlace)
{
    {
        CDib dib(2, 2, 8, 0);
        std::memset(dib.GetImageBuffer(), 1, dib.GetSizeImage());
        ASSERT_TRUE(dib.CopyToMapFile(Path("m.bmp")));
        dib.GetImageBuffer()[0] = 9;    // goes to the file
    }
    const std::vector<BYTE> bytes = ReadBytes("m.bmp");
    // The 8-bit table has 256 entries of 4 bytes, and two padded rows add 8.
    ASSERT_EQ(bytes.size(), 14u + 40 + 1024 + 8);
    EXPECT_EQ(bytes[14 + 40 + 1024], 9);

    CDib mapped;
    ASSERT_TRUE(mapped.AttachMapFile(Path("m.bmp"), TRUE));
    EXPECT_EQ(mapped.GetImageBuffer()[0], 9);
    EXPECT_EQ(mapped.GetWidth(), 2);

    // One missing byte is enough for a refusal, and the 1 x 1 bitmap already held stays.
    WriteBytes("short.bmp", std::vector<BYTE>(bytes.begin(), bytes.end() - 1));
    CDib refused(1, 1, 24, 0);
    EXPECT_FALSE(refused.AttachMapFile(Path("short.bmp"), TRUE));
    EXPECT_EQ(refused.GetWidth(), 1);
}
