// QVO2 conversion: files written here in the old form (CP932, CR LF) and
// converted into a document, and the text, style, fill and layer-record
// conversions on their own.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "engine/drawfile/QvoFile.h"
#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawAnime.h"
#include "engine/objects/CptDrawBox.h"
#include "engine/objects/CptDrawGroup.h"
#include "engine/objects/CptDrawPicture.h"
#include "engine/objects/CptDrawPoly.h"
#include "engine/objects/CptDrawSlide.h"
#include "engine/objects/CptDrawText.h"
#include "engine/primitives/DrawChar.h"
#include "engine/tests/MediaTestFiles.h"
#include "engine/tests/QvoFileTestSupport.h"
#include "platform/CodePage.h"
#include "platform/File.h"
#include "platform/MemFile.h"
#include "platform/WinPath.h"

using qvotest::Changing;

namespace {

using Fields = std::initializer_list<std::pair<int, std::string>>;

// A line whose field at position p (the tag at 1) holds the text given;
// the fields between are empty. A later field of the same position wins.
std::string Join(const std::vector<std::pair<int, std::string>>& fields)
{
    // The line is as long as its highest position, so trailing fields can be left out: positions 1
    // and 3 give "a,,c". Positions count from 1 and become index p - 1; a position of 0 would
    // index far outside the vector. An empty list gives an empty line. No quotes are added, so a
    // caller that needs a quoted field puts the quotes in the text.
    int nLast = 0;
    for (const auto& f : fields) nLast = std::max(nLast, f.first);
    std::vector<std::string> v(static_cast<size_t>(nLast));
    for (const auto& [p, s] : fields) v[static_cast<size_t>(p - 1)] = s;
    std::string line;
    for (size_t i = 0; i < v.size(); ++i) line += (i ? "," : "") + v[i];
    return line;
}

// Taking an initializer list lets a test write the pairs in braces at the call; the list is copied
// into the vector that Join takes.
std::string Line(Fields fields)
{
    return Join(fields);
}

// An object record of a kind with more fields.
std::string Head(int nKind, Fields more = {})
{
    // The extra fields go in behind the tag and the kind, so they could also replace either, since
    // Join lets the later one win. Head(6) gives "HEAD,,6", a record whose coordinates are all
    // missing.
    std::vector<std::pair<int, std::string>> v = {{1, "HEAD"}, {3, std::to_string(nKind)}};
    v.insert(v.end(), more.begin(), more.end());
    return Join(v);
}

// Width, height and format sit at positions 7 to 9: Header(720, 486, 0) gives
// "QVO2,,,,,,720,486,0".
std::string Header(int nWidth, int nHeight, int nFormat)
{
    return Line({{1, "QVO2"}, {7, std::to_string(nWidth)}, {8, std::to_string(nHeight)}, {9, std::to_string(nFormat)}});
}

// The lines as a QVO2 file: UTF-8 source text turned into CP932.
void WriteLines(CFile& file, const std::vector<std::string>& lines)
{
    for (const std::string& line : lines) {
        // The conversion goes through UTF-16 because the Japanese names and font faces in these
        // tests are UTF-8 in the source, while the converter expects CP932 bytes. Writing leaves
        // the file position at the end, and the callers pass the file on without seeking, so the
        // converter has to find the beginning by itself.
        const std::string bytes = kw::Utf16ToCp932(CString(line).str()) + "\r\n";
        file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    }
}

// A document and a converter set to the same video mode. Tests build a new one for each case, so
// layers and converter state don't carry over from one case to the next.
struct CQvo2Doc {
    explicit CQvo2Doc(int32_t nVideoMode = 0)
    {
        // The canvas is sized from the same mode the converter is given below; if the two
        // differed, the expected layer sizes would no longer follow from one number.
        m_doc.Create(kw::CanvasWidth(nVideoMode), kw::CanvasHeight(nVideoMode), nullptr, 0);
        m_qvo.SetVideoMode(nVideoMode);
    }
    // Passes on the converter's own result: 1 when the lines were converted, 0 for an empty file
    // or for an append with no active layer. With nAppend at 0 a new layer is made; x and y are
    // the offset for the objects.
    int32_t Convert(const std::vector<std::string>& lines, int32_t nAppend = 0, int32_t x = 0, int32_t y = 0)
    {
        CMemFile file;
        WriteLines(file, lines);
        return m_qvo.QVO2ToQVO3(&file, &m_doc, nAppend, x, y);
    }
    // Needs at least one layer, since an empty document would ask for index -1. Tests therefore
    // assert the result of Convert before they call this.
    CLayer* Last() { return m_doc.GetLayer(m_doc.GetLayerCount() - 1); }
    // An index past the end throws from at(), while an object of another class comes back as null.
    // A null check on the result is thus also the check that the record became the right class.
    template <class T>
    T* Object(int i)
    {
        return dynamic_cast<T*>(Last()->GetObjectsArray().at(static_cast<size_t>(i)));
    }
    CLayerCtrl m_doc;
    CQvoFile m_qvo;
};

// The back picture test looks for a real image on disk, so it runs on the media fixture; the other
// tests here need no files and use plain TEST.
class QvoFileQvo2Media : public CMediaFilesTest {};

} // namespace

TEST(QvoFileQvo2, HeaderMakesOneLayerTitledByTheCount)
{
    CQvo2Doc d;
    // A layer that is already there and active shows two things at once: the new layer is added
    // behind it, and the active index stays at 0 after the conversion.
    d.m_doc.AddLayer(CString(u"レイヤー2"));
    d.m_doc.SetActiveLayer(0);
    ASSERT_EQ(d.Convert({Header(720, 486, 0)}), 1);
    ASSERT_EQ(d.m_doc.GetLayerCount(), 2);
    // "レイヤー2" is taken, so the count's title moves on to the next free one.
    EXPECT_EQ(d.Last()->GetTitle(), u"レイヤー3");
    EXPECT_EQ(d.Last()->GetObjectMax(), 0);
    EXPECT_EQ(d.m_doc.GetActiveLayer(), 0);

    // A file without any line fails with 0 and must not leave a half-made layer in the document.
    CQvo2Doc empty;
    EXPECT_EQ(empty.Convert({}), 0);
    EXPECT_EQ(empty.m_doc.GetLayerCount(), 0);
}

TEST(QvoFileQvo2, LayerRollAndSizeFromTheHeader)
{
    // nDoc is the document's video mode; w, h and nFormat go into the header. The expected size is
    // the greater of header and document canvas, per axis: 1440 against 720 gives 1440, and 100
    // against 720 gives 720. The roll is judged against the canvas of the header's own format
    // instead, which is why 100 x 100 in an unknown format still rolls across.
    const struct { const char* what; int32_t nDoc, w, h, nFormat; int nRoll, nDir; double dWidth, dHeight; } cases[] = {
        {"wider than SD rolls across", 0, 1440, 486, 0, 1, 0, 1440, 486},
        {"taller than SD rolls up", 0, 720, 600, 0, 2, 1, 720, 600},
        {"an unknown format has no canvas", 0, 100, 100, 5, 1, 0, 720, 486},
        {"SD header into HD: the greater sizes", 2, 720, 486, 0, 0, 0, 1920, 1080},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CQvo2Doc d(c.nDoc);
        ASSERT_EQ(d.Convert({Header(c.w, c.h, c.nFormat)}), 1);
        CLayer* p = d.Last();
        EXPECT_EQ(p->GetRollType(), c.nRoll);
        // The direction is compared for rolling layers; for the case that doesn't roll, the
        // table's nDir is only a filler.
        if (c.nRoll) {
            EXPECT_EQ(p->GetRollDir(), c.nDir);
        }
        EXPECT_DOUBLE_EQ(p->GetWidth(), c.dWidth);
        EXPECT_DOUBLE_EQ(p->GetHeight(), c.dHeight);
        // The base size is the document's canvas even where the header made the layer larger, as
        // with 1440 over a base of 720.
        EXPECT_DOUBLE_EQ(p->GetBaseWidth(), kw::CanvasWidth(c.nDoc));
        EXPECT_DOUBLE_EQ(p->GetBaseHeight(), kw::CanvasHeight(c.nDoc));
    }
}

TEST(QvoFileQvo2, ObjectRecordsByKind)
{
    CQvo2Doc d;
    // Positions 32 to 35 are left, top, right and bottom. What follows from 36 on depends on the
    // kind, so the records below differ there.
    const Fields box = {{32, "10"}, {33, "20"}, {34, "110"}, {35, "70"}};
    ASSERT_EQ(d.Convert({
                  Header(720, 486, 0),
                  Head(4, {{4, "\"塗り楕円\""}, {32, "10"}, {33, "20"}, {34, "110"}, {35, "70"}, {36, "3"}, {38, "8"}}),
                  Head(3, box),
                  Head(6, box),
                  Head(8, {{32, "0"}, {33, "0"}, {34, "50"}, {35, "50"}, {36, "10"}, {37, "20"}, {38, "5"}}),
                  Head(13, {{32, "0"}, {33, "0"}, {34, "50"}, {35, "50"}, {36, "30"}, {37, "120"}}),
                  "head,,4,,",
                  Head(17, box),
                  Head(99, box),
                  "OTHER,1,2",
              }),
              1);
    CLayer* pLayer = d.Last();
    // Five of the nine records after the header become objects. The lower-case "head", kinds 17
    // and 99 and the unknown tag are passed over without failing the conversion or leaving an
    // empty place in the array, so the indexes below follow the order of the accepted records.
    ASSERT_EQ(pLayer->GetObjectMax(), 5);

    auto* pFilled = d.Object<CCptDrawEllipse>(0);
    ASSERT_NE(pFilled, nullptr);
    EXPECT_EQ(pFilled->GetTagName(), u"塗り楕円");
    EXPECT_EQ(pFilled->GetFillMode(), 1);
    // Kinds 4 and 3 both become an ellipse; the fill mode is what tells the filled one from the
    // outline.
    EXPECT_EQ(pFilled->GetGradDrawMode(), 1);
    EXPECT_DOUBLE_EQ(pFilled->GetLeft(), 10);
    EXPECT_DOUBLE_EQ(pFilled->GetBottom(), 70);
    EXPECT_EQ(pFilled->GetPenSize(), 3);
    // The factor 8 at position 38 is stored as the scale value 2, not as the number in the file.
    EXPECT_EQ(pFilled->GetAntiScale(), 2);
    auto* pPlain = d.Object<CCptDrawEllipse>(1);
    ASSERT_NE(pPlain, nullptr);
    EXPECT_EQ(pPlain->GetFillMode(), 0);

    auto* pSquare = d.Object<CCptDrawRect>(2);
    ASSERT_NE(pSquare, nullptr);
    EXPECT_EQ(pSquare->GetVertexType(), 1);
    EXPECT_EQ(pSquare->GetRadiusX(), 0);
    EXPECT_EQ(pSquare->GetRadiusY(), 0);
    auto* pRound = d.Object<CCptDrawRect>(3);
    ASSERT_NE(pRound, nullptr);
    // For a rounded box, 36 and 37 hold the radii, which pushes the pen size from 36 to 38.
    // Reading the tail at the plain box's place would give a pen of 10 instead of 5.
    EXPECT_EQ(pRound->GetRadiusX(), 10);
    EXPECT_EQ(pRound->GetRadiusY(), 20);
    EXPECT_EQ(pRound->GetPenSize(), 5);   // the tail after the radii

    auto* pSector = d.Object<CCptDrawEllipse>(4);
    ASSERT_NE(pSector, nullptr);
    EXPECT_EQ(pSector->GetSector(), 1);
    // A sector uses the same two places, 36 and 37, for its start and end angles in degrees.
    EXPECT_DOUBLE_EQ(pSector->GetDegStart(), 30);
    EXPECT_DOUBLE_EQ(pSector->GetDegEnd(), 120);
    EXPECT_EQ(pSector->GetFillMode(), 1);
}

TEST(QvoFileQvo2, OffsetMovesUnlockedObjectsOnly)
{
    CQvo2Doc d;
    const Fields box = {{32, "10"}, {33, "20"}, {34, "110"}, {35, "70"}};
    // Both boxes have the same coordinates and differ only in the lock flag at position 13. With
    // the offset 10, 20 the free one goes from 10, 20 to 20, 40 and the locked one stays.
    ASSERT_EQ(d.Convert({Header(720, 486, 0), Head(6, box),
                         Head(6, {{13, "1"}, {32, "10"}, {33, "20"}, {34, "110"}, {35, "70"}})},
                        0, 10, 20),
              1);
    auto* pMoved = d.Object<CCptDrawRect>(0);
    auto* pLocked = d.Object<CCptDrawRect>(1);
    ASSERT_TRUE(pMoved && pLocked);
    EXPECT_DOUBLE_EQ(pMoved->GetLeft(), 20);
    EXPECT_DOUBLE_EQ(pMoved->GetTop(), 40);
    EXPECT_DOUBLE_EQ(pLocked->GetLeft(), 10);
    EXPECT_DOUBLE_EQ(pLocked->GetTop(), 20);
    EXPECT_EQ(pLocked->GetLock(), 1);
}

TEST(QvoFileQvo2, PointListsReadTheirTailAfterThePoints)
{
    // Position 32 is the point count and the coordinate pairs start at 33, so the tail begins at
    // 33 + 2 * count: 33 for no points, 37 for two. With the count of the last case that sum
    // doesn't fit in 32 bits, so the reader can't rely on it unchecked.
    const struct { const char* what; std::string line; int nPoints; LONG nPen; } cases[] = {
        {"no points: tail at 33", Head(14, {{32, "0"}, {33, "7"}}), 0, 7},
        {"two points: tail at 37", Head(10, {{32, "2"}, {33, "1"}, {34, "2"}, {35, "3"}, {36, "4"}, {37, "9"}}), 2, 9},
        // A count no line holds adds no more points than the line has fields.
        {"a count past the line", Head(15, {{32, "2000000000"}, {33, "1"}, {34, "2"}}), 34, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CQvo2Doc d;
        ASSERT_EQ(d.Convert({Header(720, 486, 0), c.line}), 1);
        auto* p = d.Object<CCptDrawPoly>(0);
        ASSERT_NE(p, nullptr);
        // For the oversized count this is just an upper limit, the number of fields in the line;
        // how many points are really kept is left open. The small counts are checked exactly
        // below.
        EXPECT_LE(p->GetSize(), c.nPoints);
        if (c.nPoints <= 2) {
            EXPECT_EQ(p->GetSize(), c.nPoints);
        }
        EXPECT_EQ(p->GetPenSize(), c.nPen);
    }
}

TEST(QvoFileQvo2, PictureAspectIsInvertedOthersKeepIt)
{
    CQvo2Doc d;
    // Eco mode is set through a static function and so outlives this test. The result is kept in a
    // variable and the mode put back to 0 before the assertion, because a failed ASSERT returns at
    // once and would leave the mode on for later tests.
    CDrawInfo::SetEcoMode(1);
    const int r = d.Convert({Header(720, 486, 0),
                             Head(11, {{16, "1"}, {32, "\"C:\\p\\a.tga\""}, {33, "5"}, {34, "6"}, {35, "100"}, {36, "50"}}),
                             Head(11, {{16, "0"}}), Head(6, {{16, "1"}})});
    CDrawInfo::SetEcoMode(0);
    ASSERT_EQ(r, 1);
    auto* pPicture = d.Object<CCptDrawPicture>(0);
    ASSERT_NE(pPicture, nullptr);
    // For pictures the flag at position 16 has the opposite sense: 1 becomes mode 0 and 0 becomes
    // mode 1. The rectangle at index 2 has the same 1 in its record and keeps it.
    EXPECT_EQ(pPicture->GetAspectMode(), 0);
    EXPECT_EQ(pPicture->GetFilePath(), u"C:\\p\\a.tga");
    EXPECT_DOUBLE_EQ(pPicture->GetPicX(), 5);
    EXPECT_DOUBLE_EQ(pPicture->GetPicWidth(), 100);   // not rescaled for the aspect mode
    EXPECT_EQ(d.Object<CCptDrawPicture>(1)->GetAspectMode(), 1);
    EXPECT_EQ(d.Object<CCptDrawRect>(2)->GetAspectMode(), 1);
}

TEST_F(QvoFileQvo2Media, BackPictureTakesTheConvertedFilesFolder)
{
    // The image exists in C:\cap alone, not in the D: folder named by the record. A path that ends
    // up in C:\cap must therefore have come from the lookup beside the converted file.
    WriteImage(u"C:\\cap\\Back.TGA", 2, 2);
    const std::string strRecord = Head(11, {{32, "\"D:\\store\\A\\001\\Back.TGA\""}});
    const std::string strOther = "D:\\store\\A\\001\\Back.TGA";
    // A null pszFile means the lines are converted from memory, where the file has no folder of
    // its own; pszFolder is then the path registered with the converter beforehand. Where the
    // lookup finds nothing, the recorded path is expected back unchanged.
    const struct { const char* what; bool bBackCopy; const char16_t* pszFile; const char16_t* pszFolder; const char16_t* pszExpected; } cases[] = {
        {"beside the converted file", true, u"C:\\cap\\x.qvo", nullptr, u"C:\\cap\\Back.TGA"},
        {"back copy off", false, u"C:\\cap\\x.qvo", nullptr, u"D:\\store\\A\\001\\Back.TGA"},
        {"no such file beside it", true, u"C:\\other\\x.qvo", nullptr, u"D:\\store\\A\\001\\Back.TGA"},
        {"a memory file: the recorded folder", true, nullptr, u"C:\\cap\\x.qvo", u"C:\\cap\\Back.TGA"},
        {"a memory file and no folder: never the working folder", true, nullptr, nullptr, u"D:\\store\\A\\001\\Back.TGA"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CLayerCtrl doc;
        doc.Create(720, 486, nullptr, 0);
        CQvoFile qvo;
        qvo.SetVideoMode(0);
        qvo.SetBackCopy(c.bBackCopy ? 1 : 0);
        if (c.pszFolder) qvo.RegistCurrentFolder(c.pszFolder);
        CDrawInfo::SetEcoMode(1);
        int r = 0;
        if (c.pszFile) {
            // Cuts the path at its last backslash, so "C:\cap\x.qvo" gives "C:\cap". The folder
            // has to exist before the file can be created in it.
            MakeFolder(CString(c.pszFile).Left(CString(c.pszFile).ReverseFind(u'\\')));
            CFile file;
            ASSERT_TRUE(file.Open(c.pszFile, CFile::modeCreate | CFile::modeReadWrite));
            WriteLines(file, {Header(720, 486, 0), strRecord});
            r = qvo.QVO2ToQVO3(&file, &doc, 0, 0, 0);
        } else {
            CMemFile file;
            WriteLines(file, {Header(720, 486, 0), strRecord});
            r = qvo.QVO2ToQVO3(&file, &doc, 0, 0, 0);
        }
        CDrawInfo::SetEcoMode(0);
        ASSERT_EQ(r, 1);
        auto* p = dynamic_cast<CCptDrawPicture*>(doc.GetLayer(0)->GetObjectsArray().at(0));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetFilePath(), c.pszExpected);
    }
}

TEST(QvoFileQvo2, GroupsOfTextMembers)
{
    // A member line uses the same positions as an object record of a text, with TEXT as its tag:
    // text at 32, base point at 33 and 34, size at 35, face at 42.
    const std::string strMember = Line({{1, "TEXT"}, {32, "\"あ\""}, {33, "100"}, {34, "200"}, {35, "24"},
                                        {42, "\"ＭＳ ゴシック\""}});
    {
        SCOPED_TRACE("count 0 leaves nothing");
        CQvo2Doc d;
        // Position 32 of a kind 20 record is the number of member lines that follow. With 0 the
        // next line is an ordinary record again, so the rectangle ends up at index 0.
        ASSERT_EQ(d.Convert({Header(720, 486, 0), Head(20, {{32, "0"}}), Head(6)}), 1);
        EXPECT_EQ(d.Last()->GetObjectMax(), 1);
        EXPECT_NE(d.Object<CCptDrawRect>(0), nullptr);
    }
    {
        SCOPED_TRACE("members cut short by the end of the file");
        CQvo2Doc d;
        // Two members are announced and one is there. The conversion still succeeds, and the group
        // is kept with the member that was read.
        ASSERT_EQ(d.Convert({Header(720, 486, 0), Head(20, {{32, "2"}}), strMember}), 1);
        auto* pGroup = d.Object<CCptDrawGroup>(0);
        ASSERT_NE(pGroup, nullptr);
        // Built, a text group keeps its members' places relative to it.
        EXPECT_EQ(pGroup->GetTextGroup(), 2);
        ASSERT_EQ(pGroup->GetObjectCnt(), 1);
        auto* pText = dynamic_cast<CCptDrawText*>(pGroup->GetObjectW(0));
        ASSERT_NE(pText, nullptr);
        EXPECT_EQ(CString(pText->GetText()), u"あ");
    }
    {
        SCOPED_TRACE("an offset moves the members once, with their group");
        // The same lines are converted twice and the positions subtracted, so the test doesn't
        // depend on where the font places the base point. Moving the members both by themselves
        // and with the group would show as 20 and 40 instead of 10 and 20.
        CQvo2Doc still, moved;
        const std::vector<std::string> lines = {Header(720, 486, 0), Head(20, {{32, "1"}}), strMember, Head(6)};
        ASSERT_EQ(still.Convert(lines), 1);
        ASSERT_EQ(moved.Convert(lines, 0, 10, 20), 1);
        EXPECT_EQ(moved.Last()->GetObjectMax(), 2);   // the record after the members is read
        auto* a = dynamic_cast<CCptDrawText*>(still.Object<CCptDrawGroup>(0)->GetObjectW(0));
        auto* b = dynamic_cast<CCptDrawText*>(moved.Object<CCptDrawGroup>(0)->GetObjectW(0));
        ASSERT_TRUE(a && b);
        EXPECT_DOUBLE_EQ(b->GetBasePosX() - a->GetBasePosX(), 10);
        EXPECT_DOUBLE_EQ(b->GetBasePosY() - a->GetBasePosY(), 20);
    }
}

TEST(QvoFileQvo2, AppendNeedsAnActiveLayer)
{
    CQvo2Doc d;
    // Appending doesn't make a layer of its own: without an active one it returns 0 and leaves the
    // document empty.
    EXPECT_EQ(d.Convert({Header(720, 486, 0), Head(6)}, 1), 0);
    EXPECT_EQ(d.m_doc.GetLayerCount(), 0);

    d.m_doc.AddLayer(CString());
    d.m_doc.SetActiveLayer(0);
    // A width of 1440 would make a new layer roll across. The roll type staying 0 below thus
    // proves that appending leaves the existing layer's settings alone.
    ASSERT_EQ(d.Convert({Header(1440, 486, 0), Head(6)}, 1), 1);
    ASSERT_EQ(d.m_doc.GetLayerCount(), 1);
    EXPECT_EQ(d.Last()->GetObjectMax(), 1);
    EXPECT_EQ(d.Last()->GetRollType(), 0);   // the header is not read
}

// ---- Texts ----

namespace {

struct CTextCase {
    const char* what;
    Fields fields;
};

// Converts one text record on its own, without file or document. The defaults give a short text, a
// size and a Japanese face; a test's own fields come later in the list and replace them. The
// result is checked with EXPECT because ASSERT needs a function returning void.
std::unique_ptr<CCptDrawText> ConvertText(CQvoFile& qvo, Fields fields)
{
    std::vector<std::pair<int, std::string>> v = {{1, "HEAD"}, {3, "1"}, {32, "\"Ab\""}, {35, "20"},
                                                  {42, "\"ＭＳ ゴシック\""}};
    v.insert(v.end(), fields.begin(), fields.end());
    const std::string line = Join(v);
    auto t = std::make_unique<CCptDrawText>();
    CString strLine(line);
    EXPECT_EQ(qvo.QVO2CharToQVO3Text(t.get(), strLine), 1);
    return t;
}

} // namespace

TEST(QvoFileQvo2, TextBaseMovesToItsJustification)
{
    // The old base point is the start of the fitting box, the new one the point the text is
    // justified to. Right: 100 + 300 = 400. Centre: 100 + 300 / 2 = 250. Vertical text uses the
    // height at 45 instead of the width at 44, and 301 / 2 is cut to 150, giving 250.
    const struct { const char* what; const char* dir; const char* just; const char* fw; const char* fh; double x, y; } cases[] = {
        {"right", "0", "1", "300", "0", 400, 100},
        {"centre", "0", "2", "300", "0", 250, 100},
        {"vertical centre, halves cut", "1", "2", "0", "301", 100, 250},
        {"left", "0", "0", "300", "0", 100, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CQvoFile qvo;
        auto t = ConvertText(qvo, {{33, "100"}, {34, "100"}, {38, c.dir}, {43, c.just}, {44, c.fw}, {45, c.fh}});
        EXPECT_DOUBLE_EQ(t->GetBasePosX(), c.x);
        EXPECT_DOUBLE_EQ(t->GetBasePosY(), c.y);
        EXPECT_EQ(CString(t->GetText()), u"Ab");
    }
}

TEST(QvoFileQvo2, WesternFontMovesTheBaseByItsDescent)
{
    CQvoFile qvo;
    auto t = ConvertText(qvo, {{33, "100"}, {34, "100"}, {42, "\"DejaVu Sans\""}});
    CDrawChar* c = t->GetCaretDrawChar();
    // The descent is measured from the converted text itself, after its metrics are renewed, so
    // the expected value follows whatever font the system supplies.
    c->RenewTextMetric();
    const LONG nDescent = c->GetTextMetric().tmDescent;
    // With a descent of 0 the next check would pass even if the base were not moved at all.
    ASSERT_GT(nDescent, 0);
    EXPECT_DOUBLE_EQ(t->GetBasePosY(), 100 + nDescent);
    EXPECT_DOUBLE_EQ(t->GetBasePosX(), 100);

    // The default Japanese face is the counterpart: its base stays at the recorded 100.
    auto j = ConvertText(qvo, {{33, "100"}, {34, "100"}});
    EXPECT_DOUBLE_EQ(j->GetBasePosY(), 100);
}

TEST(QvoFileQvo2, TextFittingAndAntiAliasing)
{
    CQvoFile qvo;
    // Read from a new text, so the case that keeps the default holds whatever that default is.
    const LONG nDefaultAnti = CCptDrawText().GetAntiScale();
    // The factor at position 51 maps to a scale value: 1 becomes 0 and 8 becomes 2, while 2 leaves
    // the text as constructed. A width of 0 is raised to 1 only when a fitting mode is set.
    const struct { const char* what; const char* mode; const char* fw; const char* anti; LONG nMode, nWidth, nAnti; } cases[] = {
        {"mode 2 is stored as 3", "2", "50", "1", 3, 50, 0},
        {"a fitting of no width gets 1", "1", "0", "8", 1, 1, 2},
        {"no fitting keeps width 0; factor 2 keeps the default", "0", "0", "2", 0, 0, nDefaultAnti},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto t = ConvertText(qvo, {{46, c.mode}, {44, c.fw}, {51, c.anti}});
        EXPECT_EQ(t->GetFittingMode(), c.nMode);
        EXPECT_EQ(t->GetFittingWidth(), c.nWidth);
        EXPECT_EQ(t->GetAntiScale(), c.nAnti);
    }
}

TEST(QvoFileQvo2, SdTextIntoHdSwitchesItsAspectAndScalesItsFont)
{
    CQvoFile qvo = Changing(2, 0, 2);
    auto t = ConvertText(qvo, {{35, "20"}, {37, "10"}, {52, "0"}});
    EXPECT_EQ(t->GetAspectMode(), 1);
    // The expected values come from the converter's own scaling, then rounded to whole numbers. In
    // this case the size follows the vertical factor and the spacing the horizontal one.
    EXPECT_DOUBLE_EQ(t->GetCaretFontSize(), RoundHalfAway(qvo.ChangeSizeY(20.0)));
    EXPECT_EQ(t->GetCaretFontSpace(), RoundHalfAway(qvo.ChangeSizeX(10.0)));

    // A text already wide keeps its mode: the width percentage makes up for
    // it and the spacing is scaled once, vertically.
    auto k = ConvertText(qvo, {{35, "20"}, {36, "0"}, {37, "10"}, {52, "1"}});
    EXPECT_EQ(k->GetAspectMode(), 1);
    EXPECT_DOUBLE_EQ(k->GetCaretFontWidthPer(), RoundHalfAway(100 / 1.125));
    EXPECT_EQ(k->GetCaretFontSpace(), RoundHalfAway(qvo.ChangeSizeY(10.0)));
}

// ---- Fills and styles ----

TEST(QvoFileQvo2, FillBlocks)
{
    CQvoFile qvo;
    const std::string strLong(300, 'p');
    // A block is nine fields: kind, single colour, direction, two unused here, first and second
    // colour, texture mode and path. Colours are hex with alpha first. Old kinds 0 and 1 both
    // become kind 0 and differ in their colour count, while 2 becomes kind 1. Direction 3
    // exchanges the two colours, so 00FF0000 comes first. The path of 300 characters is cut to
    // 259.
    const struct { const char* what; std::string block; int nKind, nColors; uint32_t c0, c1; int nPos1, nMode; size_t nPath; } cases[] = {
        {"single colour", "0,FF102030,0,,,,,0,", 0, 1, 0xFF102030, 0, 0, 0, 0},
        {"direction 3 swaps", "1,0,3,,,000000FF,00FF0000,0,", 1 - 1, 2, 0x00FF0000, 0x000000FF, 100, 0, 0},
        {"picture", "2,0,1,,,11223344,55667788,2,\"C:\\t\\a.tga\"", 1, 2, 0x11223344, 0x55667788, 100, 2, 10},
        {"a long path is cut", "2,0,0,,,0,0,0," + strLong, 1, 2, 0, 0, 100, 0, 259},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        _KWK_BRUSH b;
        CDrawInfo::InitBrush(&b, 0);
        // nIndex names the last field already consumed, so a tag is put in front at index 0 and
        // reading begins at 1. After nine fields it must be 9, even when the last is empty, or the
        // next block of a record would be read from the wrong place.
        CString strLine(("FILL," + c.block).c_str());
        int32_t nIndex = 0;
        qvo.SetFillQVO2(&b, strLine, nIndex);
        EXPECT_EQ(nIndex, 9);
        EXPECT_EQ(b.nKind, c.nKind);
        EXPECT_EQ(b.nColorCnt, c.nColors);
        // Packs a stop back into the order of the hex text, so it can be compared with the table
        // as one number.
        auto color = [](const _KWK_COLOR_STOP& s) { return uint32_t(s.a) << 24 | uint32_t(s.r) << 16 | uint32_t(s.g) << 8 | s.b; };
        EXPECT_EQ(color(b.color[0]), c.c0);
        EXPECT_EQ(b.color[0].nPos, 0);
        if (c.nColors == 2) {
            EXPECT_EQ(color(b.color[1]), c.c1);
            EXPECT_EQ(b.color[1].nPos, c.nPos1);
        }
        EXPECT_EQ(b.nTextureType, c.nMode);
        EXPECT_EQ(std::u16string(b.szTextureFile).size(), c.nPath);
        // The values are joined with OR, so a single check fails if any of them is not 0.
        EXPECT_EQ(b.nTextureHsbH | b.nTextureHsbS | b.nTextureHsbB | b.nTextureKey, 0);
    }
}

TEST(QvoFileQvo2, StyleBlocksStoreTheDecorationsPresent)
{
    // face (9), edge mode, width, soft (3), edge fill (9), shadow mode,
    // offset, soft, colour mix (4), shadow fill (9).
    const std::string strFace = "0,FFFFFFFF,0,,,,,0,";
    // The closing comma stands for the ninth field, an empty path. Without it each block would be
    // one field short and everything behind it would shift.
    const std::string strFill = "0,FF000000,0,,,,,0,";
    auto block = [&](const char* edge, const char* shadow) {
        return "S," + strFace + ",1," + edge + ",2," + strFill + ",1," + shadow + ",0,3," + strFill;
    };
    CQvoFile qvo;
    {
        SCOPED_TRACE("shadow only: slot 1, at 135 degrees, the offset along the diagonal");
        CDrawInfo info;
        CString strLine(block("0", "5").c_str());
        int32_t nIndex = 0;
        EXPECT_EQ(qvo.SetStyleQVO2(&info, strLine, nIndex), 1);
        // 9 + 3 + 9 + 4 + 9 = 34 fields, counted with the tag at index 0.
        EXPECT_EQ(nIndex, 34);
        // Both modes are 1 in the block, yet the edge of width 0 isn't stored. The shadow then
        // takes the first place in the list, so its kind, not its place, identifies it.
        ASSERT_EQ(info.GetDecorateCnt(), 1);
        const _KWK_DECORATE d = info.GetDecorate(0);
        EXPECT_EQ(d.nKind, 2);
        EXPECT_EQ(d.nSizeOption, 135);
        // The offset of 5 counts along each axis; along the diagonal that is 5 * 1.414 = 7.07,
        // stored as 7.
        EXPECT_EQ(d.nSizeX, 7);
        EXPECT_EQ(info.GetColorMix(), 3);
    }
    {
        SCOPED_TRACE("edge only");
        CDrawInfo info;
        CString strLine(block("3", "0").c_str());
        int32_t nIndex = 0;
        qvo.SetStyleQVO2(&info, strLine, nIndex);
        ASSERT_EQ(info.GetDecorateCnt(), 1);
        EXPECT_EQ(info.GetDecorate(0).nKind, 1);
        EXPECT_EQ(info.GetDecorate(0).nSizeX, 3);
        EXPECT_EQ(info.GetFace().color[0].r, 0xFF);
    }
}

// ---- Image sequences, effects and slides ----

TEST(QvoFileQvo2, EffectRecordsSetTheLayer)
{
    CQvo2Doc d;
    // The last field means different things: for EFFECT-IN it is the audio number, for EFFECT-OT
    // the audio delay. The mixed-case record at the end carries 9s, which would show up in the
    // checks if tags were matched without regard to case.
    ASSERT_EQ(d.Convert({Header(720, 486, 0), "EFFECT-IN,3,2,10,1,a,b,5", "EFFECT-OT,3,2,10,1,a,b,5",
                         "EFFECT-IN,4,0,0,0,,,6", "Effect-In,9,9,9,9,,,9"}),
              1);
    CLayer* p = d.Last();
    EXPECT_EQ(p->GetInEffectType(), 4);   // the last record wins
    EXPECT_EQ(p->GetAudioNo(), 6);
    EXPECT_EQ(p->GetOutEffectType(), 3);
    EXPECT_EQ(p->GetOutEffectPattern(), 2);
    EXPECT_EQ(p->GetOutEffectSpeed(), 10);
    EXPECT_EQ(p->GetOutEffectDir(), 1);
    EXPECT_EQ(p->GetOutEffect2dv(), u"a");
    EXPECT_EQ(p->GetOutEffect3dv(), u"b");
    EXPECT_EQ(p->GetAudioDelay(), 5);
}

TEST(QvoFileQvo2, SlidePiecesJoinTheirListAndSwitchTheEffect)
{
    // The first thirteen values equal their own index behind the tag, so a destination x of 7
    // shows that field 7 was read. The hex field is split into bytes in the order K, R, G, B.
    const std::string strSlide = "SLIDE-OT,1,2,3,4,5,6,7,8,9,10,11,12,13,A1B2C3D4,10,1";
    // The piece changes an effect of type 2 to 6 and clears its pattern from 4 to 0. An effect
    // that is already 6 keeps its pattern of 4.
    const struct { const char* what; int nOutType, nExpected, nPattern; } cases[] = {
        {"a roll out becomes a slide", 2, 6, 0},
        {"a slide stays as it was", 6, 6, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CQvo2Doc d;
        ASSERT_EQ(d.Convert({Header(720, 486, 0), "EFFECT-OT," + std::to_string(c.nOutType) + ",4,4,4,,,0", strSlide}), 1);
        CLayer* p = d.Last();
        EXPECT_EQ(p->GetOutEffectType(), c.nExpected);
        EXPECT_EQ(p->GetOutEffectPattern(), c.nPattern);
        ASSERT_EQ(p->GetSlideOutMax(), 1);
        auto* s = dynamic_cast<CCptDrawSlide*>(p->GetSlideOutArray()[0]);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->GetClearColorK(), 0xA1);
        EXPECT_EQ(s->GetClearColorR(), 0xB2);
        EXPECT_EQ(s->GetClearColorG(), 0xC3);
        EXPECT_EQ(s->GetClearColorB(), 0xD4);
        EXPECT_DOUBLE_EQ(s->GetDstX(), 7);
        EXPECT_DOUBLE_EQ(s->GetSize(), 10);
    }

    // Rescaled, the size takes the mean of the two factors.
    CLayer layer(720, 486, nullptr, u"", 720, 486);
    CQvoFile qvo = Changing(2, 0, 4);
    CMemFile file;
    CString strLine(strSlide);
    int32_t nRecord = 0;
    // The result is 0 although the piece is added, so it can't be taken as a sign of success; the
    // list count below is what shows it.
    EXPECT_EQ(qvo.QVO2ExtraToQVO3ItemExtra(strLine, &file, &layer, nRecord, 0, 0), 0);
    ASSERT_EQ(layer.GetSlideOutMax(), 1);
    auto* s = static_cast<CCptDrawSlide*>(layer.GetSlideOutArray()[0]);
    // 10 * 1920 / 720 = 26.67 and 10 * 1080 / 486 = 22.22, with a mean of about 24.44.
    EXPECT_DOUBLE_EQ(s->GetSize(), (10 * 1920.0 / 720 + 10 * 1080.0 / 486) / 2);
}

TEST(QvoFileQvo2, ImageSequencesMoveByTheOffset)
{
    // Behind the tag come name, path, a flag, the scene count 30, then width and height, which may
    // have fractions. The position 100, 50 is at indexes 9 and 10 and the loop count at 11.
    const std::string strAnime = "ANIME,\"連番\",\"C:\\a\\s.tga\",1,30,64.5,48,0,0,100,50,2,0,1,0,0";
    const struct { const char* what; std::string line; int x, y; int nCount; double dX, dY; } cases[] = {
        {"no offset", strAnime, 0, 0, 1, 100, 50},
        {"offset", strAnime, 10, 20, 1, 110, 70},
        {"another case of tag", "Anime,t,p,1,1,1,1,0,0,0,0,0,0,0,0,0", 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CQvo2Doc d;
        ASSERT_EQ(d.Convert({Header(720, 486, 0), c.line}, 0, c.x, c.y), 1);
        CLayer* p = d.Last();
        ASSERT_EQ(p->GetAnimeMax(), c.nCount);
        // The record with the mixed-case tag leaves the array empty, so there is no element to
        // look at.
        if (!c.nCount) continue;
        auto* a = dynamic_cast<CCptDrawAnime*>(p->GetAnimeArray()[0]);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->GetTagName(), u"連番");
        EXPECT_EQ(a->GetFilePath(), u"C:\\a\\s.tga");
        EXPECT_EQ(a->GetSceneCnt(), 30);
        EXPECT_DOUBLE_EQ(a->GetAnimeWidth(), 64.5);
        EXPECT_DOUBLE_EQ(a->GetAnimeX(), c.dX);
        EXPECT_DOUBLE_EQ(a->GetAnimeY(), c.dY);
        EXPECT_EQ(a->GetLoopCnt(), 2);
    }
}
