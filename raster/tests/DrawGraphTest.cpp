/*
 * Checks figure drawing from geometry to coverage to finished frame, and the record that saves a
 * figure. A setter picks the figure, a DispBwBmp call rasterises it to a one-bit bitmap enlarged
 * by the anti-alias scale, and DrawFrame goes on to colour and place it in a frame buffer. Areas
 * are compared with computed ones within a tolerance, because curved edges do not fall on whole
 * samples. The record tests write through a file or an archive and then damage the bytes to see
 * how much of a figure a failed read leaves.
 */
#include "raster/DrawGraph.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>

#include "platform/Archive.h"
#include "platform/File.h"
#include "raster/KWFrameBuffer.h"
#include "raster/KWMonoBitmap.h"

namespace {

bool Bit(const CKWMonoBitmap& bmp, LONG x, LONG y)
{
    // The leftmost pixel of a byte is its top bit: x = 10 is byte 1, mask 0x20.
    return (bmp.m_pData[y * bmp.m_dwLineByte + x / 8] & (0x80 >> (x % 8))) != 0;
}

// Covered pixels inside [x0, x1) x [y0, y1).
int Count(const CKWMonoBitmap& bmp, LONG x0, LONG y0, LONG x1, LONG y1)
{
    int n = 0;
    for (LONG y = y0; y < y1; ++y)
        for (LONG x = x0; x < x1; ++x) n += Bit(bmp, x, y);
    return n;
}

int Count(const CKWMonoBitmap& bmp) { return Count(bmp, 0, 0, bmp.m_nWidth, bmp.m_nHeight); }

// A temporary file for one record, removed when the test ends.
class CTempRecord {
public:
    CTempRecord()
    {
        // The directory may come without a closing slash. The process id keeps test processes
        // running side by side apart, but two objects in one process would share a path, so a test
        // holds one at a time.
        std::string dir = ::testing::TempDir();
        if (!dir.empty() && dir.back() != '/') dir += '/';
        m_strPath = dir + "DrawGraphTest_" + std::to_string(::getpid()) + ".dgo";
    }
    ~CTempRecord() { std::remove(m_strPath.c_str()); }
    CString Path() const { return CString(m_strPath.c_str()); }
    void WriteBytes(const std::string& bytes)
    {
        CFile f(Path(), CFile::modeCreate | CFile::modeWrite);
        f.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    }

private:
    std::string m_strPath;
};

}  // namespace

TEST(DrawGraph, DefaultsAndNoFigure)
{
    CDrawGraph g;
    EXPECT_EQ(g.GetGraphType(), 0);
    EXPECT_EQ(g.GetPenSize(), 1);
    EXPECT_EQ(g.GetAntiScale(), 16);
    EXPECT_EQ(g.GetBodyCol(), 0xFFFFFFFFu);
    EXPECT_EQ(g.GetEdgeGrad_x(), -1);
    EXPECT_EQ(g.GetShadGrad_Col2(), 0xFF000000u);
    CKWFrameBuffer fb(4, 4, 1);
    // A result of 1 means that nothing was drawn, and the frame stays as it was; success is 0.
    EXPECT_EQ(g.DrawFrame(&fb), 1);
    EXPECT_EQ(fb.GetBufferDWord()[0], 0u);
    EXPECT_EQ(g.GetDispEria().width, 0);

    const struct { LONG in, out; } scales[] = {{0, 1}, {1, 1}, {2, 4}, {4, 4}, {5, 8}, {8, 8}, {9, 16}, {1000, 16}};
    for (const auto& c : scales) {
        g.SetAntiScale(c.in);
        EXPECT_EQ(g.GetAntiScale(), c.out) << c.in;
    }
}

TEST(DrawGraph, GeometrySettersAndGetters)
{
    CDrawGraph g;
    // The corners are given in reverse order, and the getter returns them sorted into left, top,
    // right and bottom.
    const RECT rc{10, 20, 2, 4};
    g.SetRoundRect(&rc, POINT{3, 5});
    RECT out{};
    POINT corner{};
    EXPECT_EQ(g.GetRoundRect(&out, &corner), 3);
    EXPECT_EQ(out.left, 2);
    EXPECT_EQ(out.top, 4);
    EXPECT_EQ(out.right, 10);
    EXPECT_EQ(out.bottom, 20);
    EXPECT_EQ(corner.y, 5);
    int n = 0;
    EXPECT_NE(g.GetRoundRect(&n), nullptr);
    // The pointer form counts only the rectangle's two corners, while GetSize also counts the
    // corner point, hence 2 here and 3 below.
    EXPECT_EQ(n, 2);
    EXPECT_EQ(g.GetSize(), 3);
    // Getters of another kind give zero results.
    EXPECT_EQ(g.GetRect(&out), 0);
    EXPECT_EQ(out.right, 0);
    EXPECT_EQ(g.GetPolyLine(&n), nullptr);
    EXPECT_EQ(n, 0);

    // An empty polygon may be set and queried, but drawing it throws, both directly and through
    // DrawFrame. A polyline that is too short behaves differently: it succeeds with empty
    // coverage.
    g.SetPolyGon(nullptr, 0);
    EXPECT_EQ(g.GetPolyGon_Size(), 0);
    EXPECT_EQ(g.GetPolyGon_At(0).x, 0);
    CKWMonoBitmap bmp;
    POINT pos;
    EXPECT_THROW(g.DispBwBmp_PolyGon(&bmp, &pos), std::invalid_argument);
    CKWFrameBuffer fb;
    EXPECT_THROW(g.DrawFrame(&fb), std::invalid_argument);
}

TEST(DrawGraph, LineCoverageAtScale16)
{
    CDrawGraph g;
    g.SetLine(POINT{0, 0}, POINT{10, 0});
    CKWMonoBitmap bmp;
    POINT pos{-9, -9};
    ASSERT_EQ(g.DispBwBmp_Line(&bmp, &pos), 0);
    // The 11 pixels from 0 to 10 take 11 * 16 = 176 samples, and half a pen (8) on either side
    // makes 192. The height is 16 + 16 = 32 in the same way.
    EXPECT_EQ(bmp.m_nWidth, 192);
    EXPECT_EQ(bmp.m_nHeight, 32);
    EXPECT_EQ(pos.x, 0);
    EXPECT_EQ(pos.y, 0);
    // A 16-pixel-wide stroke with round ends from x 8 to x 168 on row 8.
    EXPECT_TRUE(Bit(bmp, 88, 8));
    EXPECT_TRUE(Bit(bmp, 88, 1));
    EXPECT_TRUE(Bit(bmp, 88, 15));
    EXPECT_FALSE(Bit(bmp, 88, 20));
    EXPECT_FALSE(Bit(bmp, 190, 8));
    const int nArea = Count(bmp);
    // The straight part is 160 x 16 = 2560 samples, and the two round ends together form a disc of
    // radius 8, about 201 more.
    const double dExpected = 160.0 * 16 + 3.14159 * 64;
    EXPECT_NEAR(nArea, dExpected, dExpected * 0.05);

    // Flat ends stop at the end points.
    g.SetPenType(1);
    ASSERT_EQ(g.DispBwBmp_Line(&bmp, &pos), 0);
    // With round ends the stroke would reach back towards column 0; a flat end starts at 8, so the
    // first six columns must be empty.
    EXPECT_EQ(Count(bmp, 0, 0, 6, 32), 0);
    EXPECT_NEAR(Count(bmp), 160 * 16, 160 * 16 * 0.05);
}

TEST(DrawGraph, PieCoversItsQuarter)
{
    CDrawGraph g;
    g.SetAntiScale(4);
    g.SetFillMode(1);
    const RECT rc{0, 0, 20, 20};
    // Angles run from the right-hand axis towards the top, so 0 to 90 is the upper right quarter
    // although y grows downwards.
    g.SetPie(&rc, 0.0, 90.0);
    CKWMonoBitmap bmp;
    POINT pos;
    ASSERT_EQ(g.DispBwBmp_Pie(&bmp, &pos), 0);
    // Coverage 4 + 21 * 4 = 88 square, centre at 2 + 40 = 42.
    ASSERT_EQ(bmp.m_nWidth, 88);
    // The counts stay 3 samples clear of the centre lines so that the outline, 4 samples wide,
    // does not spill into quarters that should be empty.
    const LONG c = 42;
    const int nUpperRight = Count(bmp, c + 3, 0, 88, c - 3);
    // The radius is 20 * 4 / 2 = 40. The strips left out remove some area and the outline adds
    // some, hence the wide 15 per cent tolerance.
    EXPECT_NEAR(nUpperRight, 3.14159 * 40 * 40 / 4, 3.14159 * 40 * 40 / 4 * 0.15);
    EXPECT_EQ(Count(bmp, 0, 0, c - 3, c - 3), 0);
    EXPECT_EQ(Count(bmp, 0, c + 3, 88, 88), 0);
    EXPECT_TRUE(Bit(bmp, c + 20, c - 20));
}

TEST(DrawGraph, FiguresAndTheirPens)
{
    CKWMonoBitmap bmp;
    POINT pos;
    CDrawGraph g;
    g.SetAntiScale(1);
    g.SetPenSize(3);

    POINT spline[5] = {{0, 0}, {10, 0}, {10, 10}, {20, 10}, {30, 30}};
    // Five points yield no curve although the call succeeds, whereas the first four alone do.
    g.SetSpline(spline, 5);
    ASSERT_EQ(g.DispBwBmp_Spline(&bmp, &pos), 0);
    EXPECT_EQ(Count(bmp), 0);
    g.SetSpline(spline, 4);
    ASSERT_EQ(g.DispBwBmp_Spline(&bmp, &pos), 0);
    EXPECT_GT(Count(bmp), 20);

    g.SetPolyLine(spline, 1);
    ASSERT_EQ(g.DispBwBmp_PolyLine(&bmp, &pos), 0);
    EXPECT_EQ(Count(bmp), 0);

    // The fill mode fills closed figures only.
    const RECT rc{0, 0, 20, 10};
    g.SetRect(&rc);
    ASSERT_EQ(g.DispBwBmp_Rect(&bmp, &pos), 0);
    // The rectangle spans 21 pixels including both ends, with 2 samples of margin on each side for
    // the pen of 3.
    EXPECT_EQ(bmp.m_nWidth, 2 * 2 + 21);
    EXPECT_EQ(pos.x, -1);   // (0 - 2) / 1 + 0.5 truncated toward zero
    // With the margin of 2, the centre 10, 5 lies at 12, 7, well away from the outline, so it
    // shows whether the inside was filled.
    EXPECT_FALSE(Bit(bmp, 12, 7));
    g.SetFillMode(1);
    ASSERT_EQ(g.DispBwBmp_Rect(&bmp, &pos), 0);
    EXPECT_TRUE(Bit(bmp, 12, 7));
    g.SetLine(POINT{0, 0}, POINT{20, 0});
    // The comma operator makes sure that the bitmap is redrawn before it is counted.
    const int nFilledLine = (g.DispBwBmp_Line(&bmp, &pos), Count(bmp));
    g.SetFillMode(0);
    EXPECT_EQ((g.DispBwBmp_Line(&bmp, &pos), Count(bmp)), nFilledLine);

    // The pen type leaves the rounded rectangle alone.
    g.SetRoundRect(&rc, POINT{6, 6});
    const int nRound = (g.DispBwBmp_RoundRect(&bmp, &pos), Count(bmp));
    g.SetPenType(1);
    EXPECT_EQ((g.DispBwBmp_RoundRect(&bmp, &pos), Count(bmp)), nRound);

    // A polygon is filled by the even-odd rule: a self-overlapping star
    // leaves its centre empty.
    POINT star[5] = {{10, 0}, {16, 20}, {0, 7}, {20, 7}, {4, 20}};
    g.SetFillMode(1);
    g.SetPenSize(1);
    g.SetPolyGon(star, 5);
    ASSERT_EQ(g.DispBwBmp_PolyGon(&bmp, &pos), 0);
    // The margin of 1 puts the centre at 11, 11, which the outline winds round twice and so counts
    // as outside. The sample at 11, 3 lies in the top point, enclosed once.
    EXPECT_FALSE(Bit(bmp, 11, 11));
    EXPECT_TRUE(Bit(bmp, 11, 3));
}

TEST(DrawGraph, DrawFrameDecoratesAtThePosition)
{
    CDrawGraph g;
    g.SetAntiScale(4);
    g.SetFillMode(1);
    g.SetBodyCol(0xFF0000FF);
    const RECT rc{10, 10, 19, 19};
    g.SetRect(&rc);
    CKWFrameBuffer fb(40, 40, 1);
    ASSERT_EQ(g.DrawFrame(&fb), 0);
    EXPECT_EQ(g.GetDrawInfo().x, 10);
    EXPECT_EQ(g.GetDispEria().x, 10);
    // Buffer indices are row * width + column, so this is pixel 15, 15 inside the figure, and the
    // one below is 5, 5 outside it.
    EXPECT_EQ(fb.GetBufferDWord()[15 * 40 + 15], 0xFF0000FFu);
    EXPECT_EQ(fb.GetBufferDWord()[5 * 40 + 5], 0u);

    // An edge of 2 widens the drawn area to 10 - 2 = 8. The area box is in the figure's
    // coordinates, whereas the body box is relative to that area and so starts at 2.
    g.SetEdgeType(0, 2, 0);
    CBox area, body, edge, shad;
    ASSERT_EQ(g.DrawFrameEria(&fb, area, body, edge, shad), 0);
    EXPECT_EQ(body.x, 2);
    EXPECT_EQ(area.x, 8);
    // DrawFrameEria sizes the buffer to the area, unlike DrawFrame, which draws into the buffer at
    // the size it has.
    EXPECT_EQ(area.width, static_cast<LONG>(fb.GetWidth()));
    EXPECT_EQ(g.GetDispEria().x, 8);
}

// Figures wider and taller than one rasteriser surface at scale 16 cover
// what they cover at scale 4, up to the grey levels scale 4 rounds to on
// the figure's boundary.
TEST(DrawGraph, LargeFiguresCoverAlikeAtScales4And16)
{
    const struct {
        const char* what;
        RECT rc;            // line end points, or the rectangle
        bool bRect;
        LONG nPen;
        LONG nFbWidth, nFbHeight;
    } cases[] = {
        {"4096-pixel line", {16, 16, 4111, 16}, false, 4, 4128, 32},
        {"filled 3840 x 2160 rectangle", {0, 0, 3839, 2159}, true, 1, 3840, 2160},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        uint64_t aSum[2] = {};
        CBox aBox[2];
        const LONG aScale[2] = {4, 16};
        for (int k = 0; k < 2; ++k) {
            CDrawGraph g;
            if (c.bRect) {
                g.SetRect(&c.rc);
                g.SetFillMode(1);
            } else {
                g.SetLine(POINT{c.rc.left, c.rc.top}, POINT{c.rc.right, c.rc.bottom});
            }
            g.SetPenSize(c.nPen);
            g.SetAntiScale(aScale[k]);
            CKWFrameBuffer fb(c.nFbWidth, c.nFbHeight, 1);
            ASSERT_EQ(g.DrawFrame(&fb), 0);
            const DWORD* px = fb.GetBufferDWord();
            // The top byte is alpha, so the sum measures coverage whatever the colour.
            for (size_t i = 0; i < static_cast<size_t>(c.nFbWidth) * c.nFbHeight; ++i) aSum[k] += px[i] >> 24;
            aBox[k] = g.GetDispEria();
            const LONG cy = (c.rc.top + c.rc.bottom) / 2, cx = (c.rc.left + c.rc.right) / 2;
            // The middle pixel is fully covered and shows the default body colour, opaque white; a
            // seam or gap there would fail.
            EXPECT_EQ(px[static_cast<size_t>(cy) * c.nFbWidth + cx], 0xFFFFFFFFu) << aScale[k];
        }
        EXPECT_EQ(aBox[0].x, aBox[1].x);
        EXPECT_EQ(aBox[0].y, aBox[1].y);
        EXPECT_EQ(aBox[0].width, aBox[1].width);
        EXPECT_EQ(aBox[0].height, aBox[1].height);
        // This allows 32 alpha levels for each boundary pixel: for the line, 2 * (4095 + 8) = 8206
        // pixels.
        const double dPerimeter = 2.0 * (c.rc.right - c.rc.left + c.rc.bottom - c.rc.top + 2 * c.nPen);
        // The line's full coverage is 4096 pixels by its pen of 4, and the rectangle's is its
        // whole area, each pixel counting 255.
        const double dFull = 255.0 * (c.rc.right - c.rc.left + 1) * (c.bRect ? c.rc.bottom - c.rc.top + 1 : c.nPen);
        EXPECT_NEAR(static_cast<double>(aSum[1]), dFull, dFull * 0.01);
        EXPECT_NEAR(static_cast<double>(aSum[1]), static_cast<double>(aSum[0]), dPerimeter * 32);
    }
}

// A figure whose coverage no raster can hold draws nothing and says so.
TEST(DrawGraph, UndrawableSizeIsRefused)
{
    CDrawGraph g;
    // At the default scale of 16 this would need 100001 * 16 samples, over 1.6 million, in a
    // single row.
    g.SetLine(POINT{0, 0}, POINT{100000, 0});
    CKWFrameBuffer fb(8, 8, 1);
    EXPECT_EQ(g.DrawFrame(&fb), 1);
    EXPECT_EQ(g.GetDispEria().width, 0);
    EXPECT_EQ(fb.GetBufferDWord()[0], 0u);
    CBox area, body, edge, shad;
    EXPECT_EQ(g.DrawFrameEria(&fb, area, body, edge, shad), 1);
    // The refusal must come before the buffer is resized, so it keeps its 8 pixels.
    EXPECT_EQ(fb.GetWidth(), 8u);
    CKWMonoBitmap bmp;
    POINT pos;
    // The direct call reports -1 where the frame calls report 1, and it leaves the bitmap without
    // a buffer.
    EXPECT_EQ(g.DispBwBmp_Line(&bmp, &pos), -1);
    EXPECT_EQ(bmp.m_pBuffer, nullptr);
}

TEST(DrawGraph, CopyOwnsItsTextureNames)
{
    auto src = std::make_unique<CDrawGraph>();
    src->SetBodyText(1, u"stone.tga");
    CDrawGraph copy(*src);
    // The source is destroyed before the copy is read, so a name pointer shared between them would
    // dangle.
    src.reset();
    LONG mode = 0;
    EXPECT_EQ(copy.GetBodyText(&mode), CString(u"stone.tga"));
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(std::u16string(copy.GetDrawInfo().BodyText.lpFile), u"stone.tga");
}

TEST(DrawGraph, RecordRoundTrip)
{
    CDrawGraph g;
    POINT pts[4] = {{1, 2}, {3, -4}, {50, 60}, {7, 8}};
    g.SetSpline(pts, 4);
    g.SetFillMode(1);
    g.SetPenSize(5);
    g.SetPenType(2);
    g.SetEdgeType(1, 3, 4);
    g.SetShadType(2, 5, 6, 7);
    g.SetBodyGrad(1, 6, 10, 11, 0x11223344, 0x55667788);
    g.SetEdgeText(2, u"枠.png");
    g.SetShadText(0, u"");
    CTempRecord tmp;
    {
        CFile f(tmp.Path(), CFile::modeCreate | CFile::modeWrite);
        ASSERT_EQ(g.Write(&f), 1);
        // A 40-byte head, four points of 8 bytes and the 184-byte settings come first. Then each
        // of the three names has a 4-byte length and 2 bytes per character: body empty, edge 5
        // characters, shadow empty, 278 bytes in all.
        EXPECT_EQ(f.GetLength(), 40u + 8 * 4 + 184 + 4 + 0 + 4 + 2 * 5 + 4);
    }
    CDrawGraph r;
    {
        CFile f(tmp.Path(), CFile::modeRead);
        ASSERT_EQ(r.Read(&f), 1);
    }
    EXPECT_EQ(r.GetGraphType(), 8);
    ASSERT_EQ(r.GetSpline_Size(), 4);
    EXPECT_EQ(r.GetSpline_At(1).y, -4);
    EXPECT_EQ(r.GetPenType(), 2);
    EXPECT_EQ(r.GetShadType_SoftPen(), 7);
    EXPECT_EQ(r.GetBodyGrad_Col2(), 0x55667788u);
    EXPECT_EQ(r.GetEdgeText_File(), CString(u"枠.png"));
    // The name is held twice, as a string and as the pointer in the drawing settings, and a read
    // has to restore both.
    EXPECT_EQ(std::u16string(r.GetDrawInfo().EdgeText.lpFile), u"枠.png");
    EXPECT_EQ(r.GetShadText_Mode(), 0);
    // The comparison stops at BodyText because the name pointers that follow differ from object to
    // object.
    EXPECT_EQ(std::memcmp(&r.GetDrawInfo(), &g.GetDrawInfo(), offsetof(tagKWBWDRAWINFO, BodyText)), 0);
}

TEST(DrawGraph, ShortAndForeignRecords)
{
    CDrawGraph g;
    g.SetLine(POINT{1, 1}, POINT{2, 2});
    g.SetBodyText(0, u"abc");
    CTempRecord tmp;
    std::string bytes;
    {
        CFile f(tmp.Path(), CFile::modeCreate | CFile::modeWrite);
        ASSERT_EQ(g.Write(&f), 1);
    }
    {
        CFile f(tmp.Path(), CFile::modeRead);
        bytes.resize(static_cast<size_t>(f.GetLength()));
        f.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    }
    // The first name's length lies behind the head, two points of 8 bytes and the settings, at
    // byte 240.
    const size_t nName = 40 + 16 + 184;

    // Another tag is read all the same.
    std::string foreign = bytes;
    foreign.replace(0, 4, "XXXX");
    tmp.WriteBytes(foreign);
    CDrawGraph r;
    {
        CFile f(tmp.Path(), CFile::modeRead);
        EXPECT_EQ(r.Read(&f), 1);
    }
    EXPECT_EQ(r.GetBodyText_File(), CString(u"abc"));

    // A name length beyond the bytes left is refused, not allocated.
    std::string huge = bytes;
    const int32_t nHuge = 0x7FFFFFFF;
    std::memcpy(huge.data() + nName, &nHuge, 4);
    tmp.WriteBytes(huge);
    {
        CFile f(tmp.Path(), CFile::modeRead);
        EXPECT_EQ(r.Read(&f), 0);
    }
    // What was read before the bad length stays: the type and both points. The name "abc" left by
    // the previous read must be gone, though.
    EXPECT_EQ(r.GetGraphType(), 1);
    EXPECT_EQ(r.GetSize(), 2);
    EXPECT_TRUE(r.GetBodyText_File().IsEmpty());

    // Cut inside the points: the points read so far stay.
    tmp.WriteBytes(bytes.substr(0, 40 + 8 + 3));
    {
        CFile f(tmp.Path(), CFile::modeRead);
        EXPECT_EQ(r.Read(&f), 0);
    }
    EXPECT_EQ(r.GetSize(), 1);
}

TEST(DrawGraph, SerialClassThroughAnArchive)
{
    // The lookup by name works only if the class is registered for serialisation, which an archive
    // needs to create objects it reads.
    const CRuntimeClass* pClass = CRuntimeClass::FromName("CDrawGraph");
    ASSERT_NE(pClass, nullptr);
    EXPECT_EQ(pClass->m_wSchema, VERSIONABLE_SCHEMA | 0);
    std::unique_ptr<CObject> pObject(pClass->CreateObject());
    ASSERT_NE(pObject, nullptr);
    ASSERT_TRUE(pObject->IsKindOf(RUNTIME_CLASS(CDrawGraph)));
    // The cast relies on the IsKindOf check just made.
    auto* pRead = static_cast<CDrawGraph*>(pObject.get());

    CDrawGraph g;
    g.SetLine(POINT{3, 4}, POINT{30, 40});
    g.SetPenSize(3);
    g.SetBodyText(1, u"石.png");
    CTempRecord tmp;
    {
        CFile f(tmp.Path(), CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&f, CArchive::store);
        ar << int32_t{7};  // still in the archive's buffer when the record is written
        g.Serialize(ar);
        ar.Close();
    }
    {
        CFile f(tmp.Path(), CFile::modeRead);
        char aHead[8] = {};
        ASSERT_EQ(f.Read(aHead, 8), 8u);
        // The integer must come first and the record's tag right behind it, so Serialize has to
        // flush the archive before it writes.
        EXPECT_EQ(aHead[0], 7);
        EXPECT_EQ(std::string(aHead + 4, 4), "DGO0");
        // The archive starts loading at the file's current position, so the integer is skipped
        // before it is attached.
        f.Seek(4, CFile::begin);
        CArchive ar(&f, CArchive::load);
        pRead->Serialize(ar);
    }
    EXPECT_EQ(pRead->GetGraphType(), 1);
    EXPECT_EQ(pRead->GetPenSize(), 3);
    EXPECT_EQ(pRead->GetAt(1).y, 40);
    EXPECT_EQ(pRead->GetBodyText_File(), CString(u"石.png"));
}
