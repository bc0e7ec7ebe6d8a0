/*
 * Exercises how CQvoFile turns fill, decoration, layered face and filter records into text lines
 * and reads them back. Written text is compared whole, and round trips mostly compare the loaded
 * record byte by byte with the saved one, so both sides must start from the same CDrawInfo
 * defaults. The loaders share one protocol: the caller holds the current line in a string, the
 * loader takes it, reads ahead, and leaves the following line there, returning 1 while a line is
 * waiting and 0 at the end of the data. Hand-written lines come in through CLineFile, which
 * supplies the current line and the file behind it.
 */
#include "engine/drawfile/QvoFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/objects/DrawInfo.h"
#include "engine/tests/QvoFileTestSupport.h"
#include "platform/MemFile.h"

namespace {

// The writer as a save by path leaves it (the only way the flag is set).
class CPathSaver : public CQvoFile {
public:
    // With the flag set, SaveLayerdFace leaves out a face whose layered switch is off; a plain
    // CQvoFile writes it either way.
    CPathSaver() { m_nSaveToPath = 1; }
};

using qvotest::CLineFile;
using qvotest::Lines;

// Every brush here starts from InitBrush because the comparisons use memcmp over the whole record:
// a field the line does not carry must hold the same default on both sides.
_KWK_BRUSH NewBrush()
{
    _KWK_BRUSH brush;
    CDrawInfo::InitBrush(&brush, 0);
    return brush;
}

// Kind 0 uses the colour stops only, kind 2 adds the transparency keys. For kind 0 the key fields
// keep their defaults, since its line has no room for them and a changed value would be lost in
// the round trip.
_KWK_BRUSH Gradient(int32_t nKind)
{
    _KWK_BRUSH b = NewBrush();
    b.nKind = nKind;
    b.nColorCnt = 2;
    // A stop is alpha, red, green, blue and position, so this one is written as 0xFF102030,0.
    b.color[0] = {0xFF, 0x10, 0x20, 0x30, 0};
    b.color[1] = {0x80, 0xA0, 0xB0, 0xC0, 100};
    b.nGradMode = 2;
    b.nGradXper = 25;
    b.nGradYper = 75;
    b.nGradPattern = 1;
    if (nKind == 2) {
        b.nKeyCnt = 3;
        b.key[0] = {0x0F, 0};
        b.key[1] = {0x80, 40};
        b.key[2] = {0xFF, 100};
        b.nKeyMode = 1;
        b.nKeyXper = 10;
        b.nKeyYper = 90;
        b.nKeyPattern = -1;
    }
    return b;
}

_KWK_BRUSH Texture(const char16_t* pszPath, int32_t nType)
{
    _KWK_BRUSH b = NewBrush();
    b.nKind = 1;
    // Copies the terminator too, hence the + 1, and counts two bytes per char16_t. There is no
    // length check, so the path must fit szTextureFile. What lies behind the terminator keeps its
    // InitBrush content, which the later memcmp also covers.
    std::memcpy(b.szTextureFile, pszPath, (std::char_traits<char16_t>::length(pszPath) + 1) * 2);
    std::memcpy(b.szCashName, u"ID0001", sizeof u"ID0001");
    b.nTextureType = nType;
    b.nTextureHsbH = -5;
    b.nTextureHsbS = 6;
    b.nTextureHsbB = 7;
    b.nTextureKey = 8;
    return b;
}

} // namespace

TEST(QvoFileFill, FillLinesWrittenAndReadBack)
{
    // The colour goes into both solid and color[0] because the reader fills both from the single
    // entry; setting only one would fail the byte comparison.
    _KWK_BRUSH single = NewBrush();
    single.solid[0] = 0xFF;
    single.solid[1] = 0x10;
    single.solid[2] = 0x20;
    single.solid[3] = 0x30;
    single.color[0] = {0xFF, 0x10, 0x20, 0x30, 0};
    _KWK_BRUSH other = NewBrush();
    // For a kind without a layout of its own, only the kind and the two closing zeros are written,
    // so the other fields must stay at their defaults to survive the trip.
    other.nKind = 7;
    // The texture lines show the path rules: D:\Base\tex\a.png lies under the base folder and
    // becomes .\tex\a.png, while a path elsewhere stays absolute. A quote inside a path is
    // doubled.
    const struct { const char* what; _KWK_BRUSH brush; const char16_t* line; } cases[] = {
        {"single colour", single, u"\t\tITEM_FILL,0,1,0xFF102030,0,0,50,50,0,0,0"},
        {"gradient", Gradient(0), u"\t\tITEM_FILL,0,2,0xFF102030,0,0x80A0B0C0,100,2,25,75,1,0,0"},
        {"gradient with key",
         Gradient(2),
         u"\t\tITEM_FILL,2,2,0xFF102030,0,0x80A0B0C0,100,2,25,75,1,3,0x0F,0,0x80,40,0xFF,100,1,10,90,-1,0,0"},
        {"texture", Texture(u"D:\\Base\\tex\\a.png", 2), u"\t\tITEM_FILL,1,\".\\tex\\a.png\",2,\"ID0001\",-5,6,7,8,0,0"},
        {"texture outside the folder", Texture(u"E:\\\"q\".png", 1),
         u"\t\tITEM_FILL,1,\"E:\\\"\"q\"\".png\",1,\"ID0001\",-5,6,7,8,0,0"},
        {"unknown kind", other, u"\t\tITEM_FILL,7,0,0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CQvoFile qvo;
        qvo.SetUTF8Flag(1);
        qvo.SetRelativePath(1, u"D:\\Base");
        CMemFile file;
        // SaveFill adds one tab to the indent it is given, so one tab here gives two in the
        // expected line.
        qvo.SaveFill(&file, &c.brush, u"\t");
        // A line after the fill is needed to see the read-ahead: LoadFill must return 1 and leave
        // exactly this text in strLine.
        qvo.WriteLine(u"NEXT,1", &file);
        const auto lines = Lines(file);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0], c.line);

        // Writing left the position at the end, so without the rewind ReadLine would find nothing.
        file.SeekToBegin();
        CString strLine;
        ASSERT_EQ(qvo.ReadLine(strLine, &file), 1);
        _KWK_BRUSH back = NewBrush();
        EXPECT_EQ(qvo.LoadFill(strLine, &file, &back), 1);
        EXPECT_EQ(strLine, u"NEXT,1");
        EXPECT_EQ(std::memcmp(&back, &c.brush, sizeof back), 0);
        EXPECT_EQ(qvo.LoadFill(strLine, &file, &back), 0);   // the end of the data
    }
}

TEST(QvoFileFill, ReadingFillLines)
{
    // One entry of kind 0 reads as a single colour.
    CQvoFile qvo;
    // Nothing follows the only line, so LoadFill returns 0 although the fill itself was read.
    CLineFile single({"ITEM_FILL,0,1,0xFF102030,0,0,50,50,0,0,0"});
    _KWK_BRUSH brush = NewBrush();
    EXPECT_EQ(qvo.LoadFill(single.m_strLine, &single.m_file, &brush), 0);
    EXPECT_EQ(brush.nKind, 3);
    EXPECT_EQ(std::vector<int>(brush.solid, brush.solid + 4), (std::vector<int>{255, 16, 32, 48}));

    // Counts above the record's 16 entries: the first 16, the rest passed
    // over, so the fields after them still land in place.
    std::string strLine = "ITEM_FILL,2,18";
    // The decimal counter is pasted in as hex digits: entry 15 becomes 0xFF000025, so its blue is
    // 0x25, not 25. Entries 16 and 17 are the surplus that must be skipped.
    for (int i = 0; i < 18; ++i) strLine += ",0xFF0000" + std::to_string(10 + i) + "," + std::to_string(i);
    // Mode 3, centre 40 and 60 and pattern 2 come after all 18 colours, then a key count of 17. If
    // the reader stopped at entry 16, it would take colour text for these fields.
    strLine += ",3,40,60,2,17";
    for (int i = 0; i < 17; ++i) strLine += ",0x" + std::to_string(10 + i) + "," + std::to_string(i);
    strLine += ",1,11,22,3,0,0";
    CLineFile many({strLine});
    brush = NewBrush();
    qvo.LoadFill(many.m_strLine, &many.m_file, &brush);
    EXPECT_EQ(brush.nKind, 2);
    EXPECT_EQ(brush.nColorCnt, 16);
    EXPECT_EQ(brush.color[15].b, 0x25);
    EXPECT_EQ(brush.color[15].nPos, 15);
    EXPECT_EQ(brush.nGradMode, 3);
    EXPECT_EQ(brush.nGradXper, 40);
    EXPECT_EQ(brush.nGradPattern, 2);
    EXPECT_EQ(brush.nKeyCnt, 16);
    EXPECT_EQ(brush.key[15].nKey, 0x25);
    EXPECT_EQ(brush.nKeyMode, 1);
    EXPECT_EQ(brush.nKeyYper, 22);
    EXPECT_EQ(brush.nKeyPattern, 3);

}

TEST(QvoFileFill, CountsAboveTheEntriesPresent)
{
    // Only the entries a line holds are read and the count is the number
    // read; the gradient fields after them stay gradient fields, so the
    // face keeps its stops instead of turning transparent.
    const struct {
        // When the count exceeds what is there, the 0x prefix tells an entry from the next field.
        // In ITEM_FILL,0,3,0xFF102030,0,1,40,60 the 1 has no prefix, so one colour is read and 1
        // and 40 become mode and X. Kind 0 with one colour turns into kind 3, with none it stays
        // 0, and kind 2 stays 2. Fields missing at the end of the line read as 0, not as the
        // default 50.
        const char* what;
        const char* line;
        int32_t nKind, nColors;
        std::vector<uint32_t> colors;   // key, red, green, blue of each stop
        int32_t nGradMode, nGradX;
        int32_t nKeys;
        // For kind 0 lines the expected single key of 255 is the InitBrush default, which shows
        // that the reader left the keys alone.
        std::vector<int> keys;
        int32_t nKeyMode;
    } cases[] = {
        {"colours, count 16 for 2", "ITEM_FILL,0,16,0xFF102030,0,0xFF405060,100,2,25,75,1,0,0", 0, 2,
         {0xFF102030, 0xFF405060}, 2, 25, 1, {255}, 0},
        {"one colour left: a single colour", "ITEM_FILL,0,3,0xFF102030,0,1,40,60,0,0,0", 3, 1, {0xFF102030}, 1, 40, 1,
         {255}, 0},
        {"a count no line can hold", "ITEM_FILL,0,2147483647,0x01020304,5", 3, 1, {0x01020304}, 0, 0, 1, {255}, 0},
        {"one colour and no position, as the converter writes it", "ITEM_FILL,0,1,0xFF112233", 3, 1, {0xFF112233}, 0, 0,
         1, {255}, 0},
        {"no colour at all", "ITEM_FILL,0,4,2,25,75,1,0,0", 0, 0, {}, 2, 25, 1, {255}, 0},
        {"a negative count", "ITEM_FILL,0,-3,2,25,75,1,0,0", 0, 0, {}, 2, 25, 1, {255}, 0},
        {"keys, count 9 for 2",
         "ITEM_FILL,2,2,0xFF102030,0,0x80A0B0C0,100,2,25,75,1,9,0x0F,0,0xF0,100,3,10,90,1,0,0", 2, 2,
         {0xFF102030, 0x80A0B0C0}, 2, 25, 2, {0x0F, 0xF0}, 3},
        {"colours and keys, both counts above",
         "ITEM_FILL,2,5,0xFF102030,0,2,25,75,1,7,0x0F,0,3,10,90,1,0,0", 2, 1, {0xFF102030}, 2, 25, 1, {0x0F}, 3},
        {"a line matching its counts needs no marks", "ITEM_FILL,0,2,FF102030,0,FF405060,100,2,25,75,1,0,0", 0, 2,
         {0xFF102030, 0xFF405060}, 2, 25, 1, {255}, 0},
        {"the same without the reserved fields", "ITEM_FILL,0,2,FF102030,0,FF405060,100,2,25,75,1", 0, 2,
         {0xFF102030, 0xFF405060}, 2, 25, 1, {255}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CQvoFile qvo;
        CLineFile lf({c.line, "NEXT"});
        _KWK_BRUSH brush = NewBrush();
        EXPECT_EQ(qvo.LoadFill(lf.m_strLine, &lf.m_file, &brush), 1);
        EXPECT_EQ(brush.nKind, c.nKind);
        EXPECT_EQ(brush.nColorCnt, c.nColors);
        for (size_t i = 0; i < c.colors.size(); ++i) {
            const _KWK_COLOR_STOP& stop = brush.color[i];
            // Rebuilds the number as the line spells it. The casts come before the shifts because
            // an alpha of 0xFF moved up 24 bits does not fit a signed int.
            EXPECT_EQ(uint32_t(stop.a) << 24 | uint32_t(stop.r) << 16 | uint32_t(stop.g) << 8 | stop.b, c.colors[i]) << i;
        }
        EXPECT_EQ(brush.nGradMode, c.nGradMode);
        EXPECT_EQ(brush.nGradXper, c.nGradX);
        EXPECT_EQ(brush.nKeyCnt, c.nKeys);
        for (size_t i = 0; i < c.keys.size(); ++i) EXPECT_EQ(brush.key[i].nKey, c.keys[i]) << i;
        EXPECT_EQ(brush.nKeyMode, c.nKeyMode);
        EXPECT_EQ(lf.m_strLine, u"NEXT");
    }
}

TEST(QvoFileFill, TexturesFollowTheSupportSwitches)
{
    // Without 3D only type 3 falls back to 0. Without movies the path is emptied when the file
    // name ends in .mov or .avi in any letter case; a dot in a folder name, as in D:\x.avi\clip,
    // does not count. Relative names are joined to the base folder.
    const struct { const char* what; int32_t n3D, nMovie; const char* line; int32_t type; const char16_t* path; } cases[] = {
        {"type 3 without 3D", 0, 1, "ITEM_FILL,1,\"a.png\",3,\"\",0,0,0,0,0,0", 0, u"D:\\Base\\a.png"},
        {"type 3 with 3D", 1, 1, "ITEM_FILL,1,\"a.png\",3,\"\",0,0,0,0,0,0", 3, u"D:\\Base\\a.png"},
        {"type 2 without 3D", 0, 1, "ITEM_FILL,1,\"a.png\",2,\"\",0,0,0,0,0,0", 2, u"D:\\Base\\a.png"},
        {"movie without movies", 1, 0, "ITEM_FILL,1,\"D:\\m\\clip.MoV\",0,\"\",0,0,0,0,0,0", 0, u""},
        {"avi without movies", 1, 0, "ITEM_FILL,1,\"clip.avi\",0", 0, u""},
        {"movie with movies", 1, 1, "ITEM_FILL,1,\"D:\\m\\clip.MoV\",0", 0, u"D:\\m\\clip.MoV"},
        {"dot in a folder only", 1, 0, "ITEM_FILL,1,\"D:\\x.avi\\clip\",0", 0, u"D:\\x.avi\\clip"},
        {"relative path", 1, 1, "ITEM_FILL,1,\".\\tex\\b.png\",0", 0, u"D:\\Base\\tex\\b.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CQvoFile qvo;
        qvo.SetIsEnable3DSupport(c.n3D);
        qvo.SetIsEnableMovieSupport(c.nMovie);
        qvo.SetRelativePath(1, u"D:\\Base");
        CLineFile file({c.line});
        _KWK_BRUSH brush = NewBrush();
        qvo.LoadFill(file.m_strLine, &file.m_file, &brush);
        // Holds even where the movie path was dropped: the brush stays a texture, only with an
        // empty path.
        EXPECT_EQ(brush.nKind, 1);
        EXPECT_EQ(brush.nTextureType, c.type);
        EXPECT_EQ(std::u16string(brush.szTextureFile), c.path);
    }
    // Texts longer than their fields are cut to them.
    CQvoFile qvo;
    // No base folder is set on this reader, so nothing is put in front of the 400 characters and
    // the cut at 260 is that of the field alone. The name of 50 is cut at 34.
    CLineFile longer({"ITEM_FILL,1,\"" + std::string(400, 'p') + "\",0,\"" + std::string(50, 'i') + "\""});
    _KWK_BRUSH brush = NewBrush();
    qvo.LoadFill(longer.m_strLine, &longer.m_file, &brush);
    EXPECT_EQ(std::u16string(brush.szTextureFile), std::u16string(260, u'p'));
    EXPECT_EQ(std::u16string(brush.szCashName), std::u16string(34, u'i'));
}

TEST(QvoFileFill, DecorationLines)
{
    _KWK_DECORATE edge;
    CDrawInfo::InitDecorate(&edge);
    edge.nKind = 1;
    edge.nType = 2;
    edge.nSizeX = 4;
    edge.nSizeY = 6;
    edge.nSizeOption = 1;
    edge.nSort = 3;
    edge.nSrc = 1;
    _KWK_DECORATE shadow = edge;
    shadow.nKind = 2;
    // A negative angle is brought into 0 to 359 on saving: -90 becomes 270, and the line carries
    // it as 1270, the angle plus 1000.
    shadow.nSizeOption = -90;
    _KWK_DECORATE board = edge;
    board.nKind = 3;
    // The board line has no field for this value, so leaving the edge's 1 in place would break the
    // round trip.
    board.nSizeOption = 0;
    board.nRound = 9;
    board.nOffsetX = -2;
    board.nOffsetY = 5;
    const struct { const char* what; _KWK_DECORATE deco; const char16_t* line; int32_t angle; } cases[] = {
        {"edge", edge, u"\tITEM_EDGE,1,2,4,6,3,1,1,,0,0,", 1},
        {"shadow", shadow, u"\tITEM_SHDW,2,2,1270,4,6,3,1,0,0,", 270},
        {"board", board, u"\tITEM_BOARD,3,2,4,6,3,1,9,-2,5,,0,0,", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CQvoFile qvo;
        CMemFile file;
        // SaveDecorate stores the normalised shadow angle in the record it is given, so it works
        // on a copy, and the record read back is compared with that copy.
        _KWK_DECORATE copy = c.deco;
        qvo.SaveDecorate(&file, &copy, u"");
        EXPECT_EQ(copy.nSizeOption, c.angle);
        const auto lines = Lines(file);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0], c.line);
        EXPECT_EQ(lines[1], u"\t\tITEM_FILL,0,1,0xFF000000,0,0,50,50,0,0,0");

        file.SeekToBegin();
        CString strLine;
        ASSERT_EQ(qvo.ReadLine(strLine, &file), 1);
        _KWK_DECORATE back;
        CDrawInfo::InitDecorate(&back);
        // Moves the kind away from its default, so the final comparison passes only if the fill
        // line was really read.
        back.brush.nKind = 0;
        EXPECT_EQ(qvo.LoadDecorate(strLine, &file, &back), 0);
        EXPECT_EQ(std::memcmp(&back, &copy, sizeof back), 0);
    }
    // An empty slot writes nothing.
    CQvoFile qvo;
    CMemFile file;
    _KWK_DECORATE empty;
    CDrawInfo::InitDecorate(&empty);
    qvo.SaveDecorate(&file, &empty, u"");
    EXPECT_EQ(file.GetLength(), 0u);
}

TEST(QvoFileFill, OlderShadowDirections)
{
    // Directions below 1000 are codes: 0 is 135 degrees, 1 is 45, 2 is 225, 3 is 315, 4 is 90, 5
    // is 270, 6 is 180, 7 is 0, and unknown ones act as 0. From 1000 on the value is the angle
    // plus 1000. The four diagonal codes also stretch size 1 by about 1.4: type 2 with sizes 4 and
    // 2 gives 6, then 8. The lowest int is spelt as a subtraction because 2147483648 is no int
    // literal.
    const struct { const char* line; int32_t angle, size1, size2; } cases[] = {
        {"ITEM_SHDW,2,2,2,4,2,0,0", 225, 8, 2},         // type 2 adds size 2 first
        {"ITEM_SHDW,2,1,2,4,2,0,0", 225, 6, 2},
        {"ITEM_SHDW,2,1,0,10,0", 135, 14, 0},
        {"ITEM_SHDW,2,1,1,-10,0", 45, -14, 0},
        {"ITEM_SHDW,2,1,3,7,0", 315, 10, 0},
        {"ITEM_SHDW,2,2,4,4,2,0,0", 90, 6, 2},
        {"ITEM_SHDW,2,1,5,4,0", 270, 4, 0},
        {"ITEM_SHDW,2,1,6,4,0", 180, 4, 0},
        {"ITEM_SHDW,2,1,7,4,0", 0, 4, 0},
        {"ITEM_SHDW,2,1,999,4,0", 135, 6, 0},
        {"ITEM_SHDW,2,1,-1,4,0", 135, 6, 0},
        {"ITEM_SHDW,2,1,1359,4,0", 359, 4, 0},
        {"ITEM_SHDW,2,2,1,2147483647,1", 45, -2147483647 - 1, 1},   // a sum past the range wraps
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        CQvoFile qvo;
        CLineFile file({c.line});
        _KWK_DECORATE deco;
        CDrawInfo::InitDecorate(&deco);
        EXPECT_EQ(qvo.LoadDecorate(file.m_strLine, &file.m_file, &deco), 0);
        EXPECT_EQ(deco.nSizeOption, c.angle);
        EXPECT_EQ(deco.nSizeX, c.size1);
        EXPECT_EQ(deco.nSizeY, c.size2);
    }
}

TEST(QvoFileFill, DecorationSizesFollowTheCanvasChange)
{
    CQvoFile qvo;
    qvo.SetVideoMode(2);
    qvo.SetChangeMode(4);
    qvo.SetChangeSize(0);
    // A decoration whose fill line is missing: the fill stays, and the
    // line after it is handed back.
    CLineFile file({"ITEM_BOARD,3,0,10,20,0,0,5,7,9", "ITEM_FILTER_DATA,3,4,4"});
    _KWK_DECORATE deco;
    CDrawInfo::InitDecorate(&deco);
    // Kept for comparison, since a missing fill line must leave the brush exactly as it was.
    const _KWK_BRUSH before = deco.brush;
    EXPECT_EQ(qvo.LoadDecorate(file.m_strLine, &file.m_file, &deco), 1);
    EXPECT_EQ(file.m_strLine, u"ITEM_FILTER_DATA,3,4,4");
    // Both sizes use the mean of the two canvas ratios, about 2.444, so 20 becomes 48.9 and is
    // rounded to 49.
    EXPECT_EQ(deco.nSizeX, 24);     // 10 x (2.667 + 2.222) / 2
    EXPECT_EQ(deco.nSizeY, 49);
    EXPECT_EQ(deco.nRound, 5);      // neither rounding nor offsets are sizes here
    EXPECT_EQ(deco.nOffsetX, 7);
    EXPECT_EQ(std::memcmp(&deco.brush, &before, sizeof before), 0);
}

TEST(QvoFileFill, LayeredFaceOnPathSavesAndCopies)
{
    CDrawInfo info;
    _KWK_BRUSH face = Gradient(0);
    info.SetLayerdFace(&face);
    // The 0 after the tag is the layered switch, still off here. The face's fill follows one tab
    // deeper.
    const std::vector<std::u16string> written = {
        u"\t\tITEM_LAYERED_FACE,0,", u"\t\t\tITEM_FILL,0,2,0xFF102030,0,0x80A0B0C0,100,2,25,75,1,0,0"};

    CMemFile copy;
    CQvoFile clipboard;
    clipboard.SaveLayerdFace(&copy, &info, u"\t");
    EXPECT_EQ(Lines(copy), written);

    CMemFile saved;
    CPathSaver path;
    path.SaveLayerdFace(&saved, &info, u"\t");
    // Must be checked before the second save, because both go to the same file and the two lines
    // counted later have to come from the second alone.
    EXPECT_EQ(saved.GetLength(), 0u);
    info.SetEnableLayered(1);
    path.SaveLayerdFace(&saved, &info, u"\t");
    EXPECT_EQ(Lines(saved).size(), 2u);

    // Read back into another record.
    CDrawInfo back;
    copy.SeekToBegin();
    CString strLine;
    ASSERT_EQ(clipboard.ReadLine(strLine, &copy), 1);
    // The target starts out opposite to the stored data, switch on and a default face, so the load
    // has to overwrite both.
    back.SetEnableLayered(1);
    const _KWK_BRUSH fresh = NewBrush();
    back.SetLayerdFace(&fresh);
    EXPECT_EQ(clipboard.LoadLayerdFace(strLine, &copy, &back), 0);
    EXPECT_EQ(back.GetEnableLayered(), 0);
    const _KWK_BRUSH backFace = back.GetLayerdFace();
    EXPECT_EQ(std::memcmp(&backFace, &face, sizeof face), 0);

    // Another line is left to the caller.
    CLineFile other({"ITEM_EDGE,1,1,2,2", "ITEM_FILL,0,1,0xFF000000,0"});
    // Without its own tag the loader returns 1 and reads nothing, so the line stays current for
    // whoever handles it next.
    EXPECT_EQ(clipboard.LoadLayerdFace(other.m_strLine, &other.m_file, &back), 1);
    EXPECT_EQ(other.m_strLine, u"ITEM_EDGE,1,1,2,2");
}

TEST(QvoFileFilter, StagesWrittenAndReadBack)
{
    _KWK_FILTER filter;
    CDrawInfo::InitFilter(&filter);
    // The order is kind, five integers, five doubles and two colours. 3.14159 has more digits than
    // the four decimals written, so it comes back as 3.1416.
    filter.data[0] = {1, {2, 3, 4, 5, 6}, {0.5, 1.25, -2, 0, 3.14159}, {0xFF, 0x00, 0x80, 0x40}, {0x01, 0x02, 0x03, 0x04}};
    // Slot 1 stays empty on purpose. Slots of kind 0 are not written, so the gap closes on
    // reading.
    filter.data[2] = {3, {4, 4, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0}, {0xFF, 0xFF, 0xFF, 0xFF}};
    CQvoFile qvo;
    CMemFile file;
    qvo.SaveFilterAll(&file, &filter, u"\t");
    _KWK_FILTER none;
    CDrawInfo::InitFilter(&none);
    // A filter without stages still writes its ITEM_FILTER_ALL line, which here also ends the
    // stage list of the first filter.
    qvo.SaveFilterAll(&file, &none, u"");
    qvo.WriteLine(u"ITEM_FILL,0,1,0xFF000000,0,0,50,50,0,0,0", &file);
    const std::vector<std::u16string> expected = {
        u"\t\tITEM_FILTER_ALL",
        u"\t\t\tITEM_FILTER_DATA,1,2,3,4,5,6,0.5000,1.2500,-2.0000,0.0000,3.1416,FF008040,01020304,",
        u"\t\t\tITEM_FILTER_DATA,3,4,4,0,0,0,0.0000,0.0000,0.0000,0.0000,0.0000,00000000,FFFFFFFF,",
        u"\tITEM_FILTER_ALL",
        u"ITEM_FILL,0,1,0xFF000000,0,0,50,50,0,0,0",
    };
    EXPECT_EQ(Lines(file), expected);

    file.SeekToBegin();
    CString strLine;
    ASSERT_EQ(qvo.ReadLine(strLine, &file), 1);
    _KWK_FILTER back;
    CDrawInfo::InitFilter(&back);
    EXPECT_EQ(qvo.LoadFilterAll(strLine, &file, &back), 1);
    // The indent is gone because ReadLine strips leading tabs; the line was written with one.
    EXPECT_EQ(strLine, u"ITEM_FILTER_ALL");
    // Stages 1 and 3 come back as stages 1 and 2.
    EXPECT_EQ(back.data[0].nKind, 1u);
    EXPECT_EQ(back.data[0].dParam[1], 1.25);
    EXPECT_EQ(back.data[0].dParam[4], 3.1416);
    EXPECT_EQ(std::vector<int>(back.data[0].color1, back.data[0].color1 + 4), (std::vector<int>{0xFF, 0x00, 0x80, 0x40}));
    EXPECT_EQ(back.data[1].nKind, 3u);
    EXPECT_EQ(back.data[1].nParam[0], 4);
    EXPECT_EQ(back.data[2].nKind, 0u);
    // The bare line of an empty filter is followed by the face's fill.
    _KWK_FILTER empty;
    CDrawInfo::InitFilter(&empty);
    EXPECT_EQ(qvo.LoadFilterAll(strLine, &file, &empty), 1);
    EXPECT_EQ(strLine, u"ITEM_FILL,0,1,0xFF000000,0,0,50,50,0,0,0");
    EXPECT_EQ(empty.data[0].nKind, 0u);
    // A line that is no stage is left alone.
    EXPECT_EQ(qvo.LoadFilter(strLine, &file, &empty), 1);
    EXPECT_EQ(strLine, u"ITEM_FILL,0,1,0xFF000000,0,0,50,50,0,0,0");
}

TEST(QvoFileFilter, ReadingStageLines)
{
    CQvoFile qvo;
    qvo.SetVideoMode(2);
    qvo.SetChangeMode(4);
    qvo.SetChangeSize(0);                 // 720 x 486 into 1920 x 1080
    // The kind 0 line takes no slot, so kind 4 lands directly behind kind 3. Stage lines that end
    // after the kind are accepted as well.
    CLineFile file({"ITEM_FILTER_DATA,3,4,4", "ITEM_FILTER_DATA,0,9", "ITEM_FILTER_DATA,4,1,1", "ITEM_FILTER_DATA,1",
                    "ITEM_FILTER_DATA,1", "ITEM_FILTER_DATA,1", "ITEM_FILTER_DATA,7,1,1"});
    _KWK_FILTER filter;
    CDrawInfo::InitFilter(&filter);
    // The file ends after the last stage line: 0, with the stages kept.
    EXPECT_EQ(qvo.LoadFilter(file.m_strLine, &file.m_file, &filter), 0);
    const uint32_t kinds[] = {3, 4, 1, 1, 1};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(filter.data[i].nKind, kinds[i]) << i;
    // The blur's sizes scaled as sizes are, each rounded.
    EXPECT_EQ(filter.data[0].nParam[0], 11);
    EXPECT_EQ(filter.data[0].nParam[1], 9);
    EXPECT_EQ(filter.data[1].nParam[0], 3);
    EXPECT_EQ(filter.data[1].nParam[1], 2);
}
