/*
 * Checks the font lookup and the text object's defaults, setters, record file and drawn pixels.
 * Each suite first registers the test fonts, which the lookups and drawing tests depend on. The
 * record tests write through a CFile into a temporary file, inspect or damage its raw bytes, then
 * read them into a second object. A rule they return to is that the raw name pointers inside the
 * settings aim at the strings of the object holding them. The drawing tests compare the reported
 * area with the box expected from the font size.
 */
#include "raster/DrawText.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "platform/File.h"
#include "platform/FontSetup.h"
#include "raster/KWFrameBuffer.h"

namespace {

// A temporary record file, removed when the test ends.
class CTempRecord {
public:
    // Only builds the path; the file appears when a test first writes it. The process id keeps
    // test processes running at the same time apart, but two records alive in one process would
    // share one file.
    CTempRecord()
    {
        std::string dir = ::testing::TempDir();
        if (!dir.empty() && dir.back() != '/') dir += '/';
        m_strPath = dir + "DrawTextTest_" + std::to_string(::getpid()) + ".dto";
    }
    ~CTempRecord() { std::remove(m_strPath.c_str()); }
    CString Path() const { return CString(m_strPath.c_str()); }
    // Reads the whole file unchanged, so the writing CFile has to be closed first. That is why the
    // tests put their writers in a block of their own.
    std::string Bytes() const
    {
        std::ifstream in(m_strPath, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void WriteBytes(const std::string& bytes)
    {
        CFile f(Path(), CFile::modeCreate | CFile::modeWrite);
        f.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    }

private:
    std::string m_strPath;
};

// The settings without the three name slots, which hold addresses.
bool SameSettings(const tagKWFONTINFO& a, const tagKWFONTINFO& b)
{
    // Works on copies because the pointers are cleared before comparing: two objects with equal
    // names still hold different addresses.
    tagKWFONTINFO ca = a, cb = b;
    for (tagKWFONTINFO* p : {&ca, &cb}) {
        p->DrawInfo.BodyText.lpFile = p->DrawInfo.EdgeText.lpFile = p->DrawInfo.ShadText.lpFile = nullptr;
    }
    // Compares raw bytes, so any padding inside the structure has to match as well as the fields.
    return std::memcmp(&ca, &cb, sizeof ca) == 0;
}

// Registers the fonts once for the suite. KWFont repeats this because googletest runs the setup
// per suite, so either suite can be run alone.
class DrawText : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(KwFontSetup(KW_SOURCE_DATA_DIR)); }
};

class KWFont : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(KwFontSetup(KW_SOURCE_DATA_DIR)); }
};

} // namespace

TEST_F(KWFont, FontLookupResults)
{
    CKWFont font;
    LOGFONTW lf{};
    // A marker value: the failed lookup below must return 254 and leave the caller's structure
    // untouched.
    lf.lfHeight = 12345;
    EXPECT_EQ(font.GetFontLogfont(nullptr, u"No Such Face KW", &lf), 254);
    EXPECT_EQ(lf.lfHeight, 12345);
    EXPECT_EQ(font.GetFontLogfont(nullptr, u"ＭＳ ゴシック", &lf), 0);
    EXPECT_EQ(std::u16string(lf.lfFaceName), u"ＭＳ ゴシック");
    EXPECT_EQ(lf.lfCharSet, 128);
    EXPECT_EQ(lf.lfEscapement, 0);

    // Every family in one block of 364-byte records: type, ENUMLOGFONTW,
    // NEWTEXTMETRICW; Japanese families also as their vertical form.
    tagENUMER list{};
    ASSERT_EQ(font.GetAllFontList(nullptr, &list), 0);
    ASSERT_NE(list.hGlobal, nullptr);
    ASSERT_GT(list.dwCount, 0u);
    bool bVertical = false;
    for (DWORD i = 0; i < list.dwCount; ++i) {
        // Records are packed back to back: 4 bytes of type, 284 of ENUMLOGFONTW and 76 of
        // NEWTEXTMETRICW make 364, so record 2 starts at byte 728.
        const BYTE* pRecord = static_cast<const BYTE*>(list.hGlobal) + i * 364;
        DWORD dwType = 0;
        std::memcpy(&dwType, pRecord, 4);
        EXPECT_EQ(dwType, TRUETYPE_FONTTYPE);
        ENUMLOGFONTW elf{};
        std::memcpy(&elf, pRecord + 4, sizeof elf);
        bVertical |= std::u16string(elf.elfLogFont.lfFaceName) == u"@IPAゴシック";
    }
    EXPECT_TRUE(bVertical);
    // The caller owns the list's block and frees it; GlobalFree returns null on success.
    EXPECT_EQ(GlobalFree(list.hGlobal), nullptr);
}

TEST_F(DrawText, DefaultsAreTheSystemsOwn)
{
    CDrawText t;
    EXPECT_EQ(t.GetFontName(), u"ＭＳ ゴシック");
    EXPECT_EQ(t.GetPos(), CPoint(72, 438));
    EXPECT_EQ(t.GetSize(), CSize(100, 32));
    EXPECT_EQ(t.GetAntiScale(), 16);
    EXPECT_EQ(t.m_FontInfo.nAntiScale, 16);
    EXPECT_EQ(t.GetBodyCol(), 0xFFFFFFFFu);
    EXPECT_EQ(t.GetEdgeCol(), 0xFF000000u);
    EXPECT_EQ(t.GetShadCol(), 0xFF000000u);
    EXPECT_EQ(t.GetBodyGrad_x(), -1);
    EXPECT_EQ(t.GetEdgeGrad_Col2(), 0xFF000000u);
    EXPECT_EQ(t.GetDir(), 0);
    EXPECT_TRUE(t.GetString().IsEmpty());

    // SetDefault keeps the drawn position and the display area.
    t.m_FontInfo.DrawInfo.x = 5;
    t.GetDispEria() = CBox(1, 2, 3, 4);
    // Moves the position away from its default first, so that the 438 below can only come from
    // SetDefault.
    t.SetPos(0, 0);
    t.SetDefault();
    EXPECT_EQ(t.m_FontInfo.DrawInfo.x, 5);
    EXPECT_EQ(t.GetDispEria().width, 3);
    EXPECT_EQ(t.GetPos_Y(), 438);
}

TEST_F(DrawText, SettersClampWhatTheyName)
{
    CDrawText t;
    // Scales between the steps go up to the next one, 3 to 4, 5 to 8 and 9 to 16, while zero and
    // negatives become 1.
    const struct { LONG in, out; } scales[] = {{3, 4}, {5, 8}, {9, 16}, {0, 1}, {-7, 1}, {1, 1}, {4, 4}, {8, 8}};
    for (const auto& c : scales) {
        t.SetAntiScale(c.in);
        EXPECT_EQ(t.GetAntiScale(), c.out) << c.in;
        EXPECT_EQ(t.m_FontInfo.nAntiScale, c.out) << c.in;
    }
    // Out-of-range values are not all treated alike: SetDir brings 7 down to its maximum 3,
    // SetFormat turns 3 into 0, and SetSpace keeps a negative value.
    const struct { void (CDrawText::*set)(LONG); LONG (CDrawText::*get)() const; LONG in, out; } cases[] = {
        {&CDrawText::SetFormat, &CDrawText::GetFormat, 3, 0},    {&CDrawText::SetFormat, &CDrawText::GetFormat, -1, 0},
        {&CDrawText::SetFormat, &CDrawText::GetFormat, 2, 2},    {&CDrawText::SetDir, &CDrawText::GetDir, 7, 3},
        {&CDrawText::SetDir, &CDrawText::GetDir, -1, 0},         {&CDrawText::SetFitMode, &CDrawText::GetFitMode, -2, 0},
        {&CDrawText::SetFitMode, &CDrawText::GetFitMode, 5, 2},  {&CDrawText::SetAddressMode, &CDrawText::GetAddressMode, 2, 0},
        {&CDrawText::SetAspectMode, &CDrawText::GetAspectMode, 1, 1}, {&CDrawText::SetItalic, &CDrawText::GetItalic, 9, 1},
        {&CDrawText::SetWeight, &CDrawText::GetWeight, -3, 1},   {&CDrawText::SetSpace, &CDrawText::GetSpace, -3, -3},
    };
    for (const auto& c : cases) {
        (t.*c.set)(c.in);
        EXPECT_EQ((t.*c.get)(), c.out) << c.in;
    }
    // 40 characters go in and 32 stay; the last two units of the 34-unit field remain zero.
    t.SetFontName(u"0123456789012345678901234567890123456789");
    EXPECT_EQ(t.GetFontName(), u"01234567890123456789012345678901");
    EXPECT_EQ(t.m_FontInfo.szFaceName[32], 0);
    EXPECT_EQ(t.m_FontInfo.szFaceName[33], 0);
}

TEST_F(DrawText, ColourAfterTextureKeepsTheTexture)
{
    CDrawText t;
    t.SetBodyText(1, u"tex.tga");
    EXPECT_EQ(t.GetBodyMode(), 2);
    EXPECT_EQ(std::u16string(t.m_FontInfo.DrawInfo.BodyText.lpFile), u"tex.tga");
    // Setting a colour switches the mode from 2 back to 0 but leaves the texture's name and its
    // own mode stored.
    t.SetBodyCol(0x80112233);
    EXPECT_EQ(t.GetBodyMode(), 0);
    EXPECT_EQ(t.GetBodyCol(), 0x80112233u);
    EXPECT_EQ(t.GetBodyText_File(), u"tex.tga");
    EXPECT_EQ(t.GetBodyText_Mode(), 1);

    // A copy aims the names at its own strings.
    CDrawText copy(t);
    // Compares addresses, not text. A plain memberwise copy would still point into t's string and
    // dangle once t is gone.
    EXPECT_EQ(copy.m_FontInfo.DrawInfo.BodyText.lpFile, copy.m_strBodyText.GetString());
}

TEST_F(DrawText, RecordRoundTrip)
{
    CDrawText t;
    t.SetString(u"字幕A");
    t.SetEdgeType(0, 3, 0);
    t.SetShadGrad(1, 4, 10, 20, 0x11223344, 0x55667788);
    t.SetDir(3);
    t.SetFitSpMax(4, -2);
    CTempRecord file;
    {
        CFile f(file.Path(), CFile::modeCreate | CFile::modeWrite);
        EXPECT_EQ(t.Write(&f), 1);
    }
    const std::string bytes = file.Bytes();
    // 4 bytes of tag, 344 of settings, 4 of text length and 3 units of 2 bytes reach 358; the last
    // 12 belong to the three empty texture names.
    ASSERT_EQ(bytes.size(), 370u);
    EXPECT_EQ(bytes.substr(0, 4), "DTO0");
    EXPECT_EQ(bytes.substr(348, 4), std::string("\x03\0\0\0", 4));
    // The name slots carry no address into the file.
    EXPECT_EQ(bytes.substr(4 + 304, 8), std::string(8, '\0'));

    CDrawText back;
    {
        CFile f(file.Path(), CFile::modeRead);
        EXPECT_EQ(back.Read(&f), 1);
    }
    EXPECT_TRUE(SameSettings(back.m_FontInfo, t.m_FontInfo));
    EXPECT_EQ(back.GetString(), u"字幕A");
    EXPECT_EQ(back.GetShadGrad_Col2(), 0x55667788u);

    // Textures: the names come back and mode-2 parts point at the reader's own.
    t.SetEdgeText(2, u"edge.png");
    {
        CFile f(file.Path(), CFile::modeCreate | CFile::modeWrite);
        EXPECT_EQ(t.Write(&f), 1);
    }
    {
        CFile f(file.Path(), CFile::modeRead);
        EXPECT_EQ(back.Read(&f), 1);
    }
    EXPECT_EQ(back.GetEdgeText_File(), u"edge.png");
    EXPECT_EQ(back.m_FontInfo.DrawInfo.EdgeText.lpFile, back.m_strEdgeText.GetString());
}

TEST_F(DrawText, ShortOrLyingRecordsReadAsFailure)
{
    CDrawText t;
    t.SetString(u"abc");
    CTempRecord file;
    {
        CFile f(file.Path(), CFile::modeCreate | CFile::modeWrite);
        t.Write(&f);
    }
    const std::string whole = file.Bytes();
    std::string lying = whole;
    // Offset 348 holds the text length, low byte first. The reader has to fail on a count the file
    // can't back.
    lying.replace(348, 4, std::string("\xFF\xFF\xFF\x7F", 4));   // two billion units
    // The cuts fall on either side of the layout's borders: 200 is inside the settings, 355 is 3
    // bytes into the text that starts at 352, and 358 is exactly its end. Text already read
    // survives a later failure, and a failure in the settings keeps the old text.
    const struct { const char* what; std::string bytes; const char16_t* text; } cases[] = {
        {"ends inside the settings", whole.substr(0, 200), u"old"},
        {"ends inside the text", whole.substr(0, 355), u""},
        {"text longer than the file", lying, u""},
        {"no texture names", whole.substr(0, 358), u"abc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        file.WriteBytes(c.bytes);
        CDrawText back;
        back.SetString(u"old");
        CFile f(file.Path(), CFile::modeRead);
        EXPECT_EQ(back.Read(&f), 0);
        EXPECT_EQ(back.GetString(), c.text);
        // Even after a failed read the pointer must aim at the object's own string, not at a value
        // taken from the file.
        EXPECT_EQ(back.m_FontInfo.DrawInfo.BodyText.lpFile, back.m_strBodyText.GetString());
    }
}

TEST_F(DrawText, CheckFontName)
{
    CDrawText t;
    // 0 means the face exists and 1 that it doesn't, the reverse of a truth value.
    EXPECT_EQ(t.CheckFontName(nullptr, u"ＭＳ ゴシック"), 0);
    EXPECT_EQ(t.CheckFontName(nullptr, u"IPAMincho"), 0);
    EXPECT_EQ(t.CheckFontName(nullptr, u"No Such Face KW"), 1);
}

TEST_F(DrawText, DefaultTextInksTheExpectedBox)
{
    // Height 32 at scale 16 with the IPA gothic standing in: the line's cell
    // is 32 high with its bottom at y = 438; four full-width characters are
    // widened by 1.125 to about 4 x 30 x 1.125 = 134 pixels.
    CDrawText t;
    t.SetString(u"字幕放送");
    CKWFrameBuffer fb(720, 480, 1);
    EXPECT_EQ(t.DrawFrame(nullptr, &fb), 0);
    const CBox& area = t.GetDispEria();
    EXPECT_NEAR(area.x, 72, 3);
    EXPECT_NEAR(area.y, 406, 3);
    EXPECT_NEAR(area.width, 134, 8);
    EXPECT_NEAR(area.height, 32, 2);
    int nInk = 0, nOutside = 0;
    const DWORD* p = fb.GetBufferDWord();
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 720; ++x) {
            // The top byte is alpha, so a pixel counts as ink as soon as it is not fully
            // transparent.
            if ((p[y * 720 + x] >> 24) == 0) continue;
            ++nInk;
            nOutside += x < area.x || x >= area.x + area.width || y < area.y || y >= area.y + area.height;
        }
    }
    // At least a fifth of the box, 857 pixels, must be inked, so a nearly empty drawing fails.
    EXPECT_GT(nInk, 134 * 32 / 5);
    EXPECT_EQ(nOutside, 0);

    // The picture of the text alone: an edge of 2 grows it by 2 on every side.
    t.SetEdgeType(0, 2, 0);
    CKWFrameBuffer alone;
    CBox boxArea, boxBody, boxEdge, boxShad;
    EXPECT_EQ(t.DrawFrameEria(nullptr, &alone, boxArea, boxBody, boxEdge, boxShad), 0);
    EXPECT_EQ(boxArea.x, t.m_FontInfo.DrawInfo.x - 2);
    EXPECT_EQ(boxArea.y, t.m_FontInfo.DrawInfo.y - 2);
    EXPECT_EQ(static_cast<LONG>(alone.GetWidth()), boxArea.width);
    // The edge adds 2 pixels on the left and 2 on the right, hence 4.
    EXPECT_EQ(boxEdge.width, boxBody.width + 4);
}

TEST_F(DrawText, VerticalJapaneseTextFillsAColumn)
{
    CDrawText t;
    t.SetString(u"縦書き");
    t.SetDir(1);
    t.SetPos(600, 40);
    CKWFrameBuffer fb(720, 480, 1);
    t.DrawFrame(nullptr, &fb);
    const CBox& area = t.GetDispEria();
    // For vertical text the position is the column's top left corner, unlike the horizontal case,
    // where y is the bottom of the line.
    EXPECT_EQ(area.x, 600);
    EXPECT_EQ(area.y, 40);
    // Column width 32 x 1.125, three cells of about 30.
    EXPECT_NEAR(area.width, 36, 4);
    EXPECT_NEAR(area.height, 90, 6);
}

TEST_F(DrawText, FaceNameStopsAtItsFieldOnAFullRecord)
{
    CDrawText t;
    t.SetString(u"abc");
    CTempRecord file;
    {
        CFile f(file.Path(), CFile::modeCreate | CFile::modeWrite);
        t.Write(&f);
    }
    // All 34 units of the face and the field after it without a zero.
    std::string bytes = file.Bytes();
    // Offset 12 is the face name, after the tag and 8 bytes of settings. The loop fills bytes 12
    // to 83, 36 units, so a reader looking for a terminator would run past the 34-unit field.
    for (size_t i = 4 + 8; i < 4 + 8 + 34 * 2 + 4; i += 2) bytes.replace(i, 2, "A\0", 2);
    file.WriteBytes(bytes);
    CDrawText back;
    CFile f(file.Path(), CFile::modeRead);
    ASSERT_EQ(back.Read(&f), 1);
    EXPECT_EQ(back.GetFontName(), CString(u'A', 34));
}
