/*
 * Checks how CQvoFile writes single objects as ITEM_BASE records and reads them back, including
 * damaged, oversized and unsupported ones. Many tests build lines with BaseLine, put them in a
 * CLineFile and call LoadItem, often through LoadOne. CLineFile's m_strLine is the shared cursor:
 * it goes in holding the record's first line and comes out holding the first line behind the
 * record. That hand-over is checked repeatedly, because a record that takes too few or too many
 * lines spoils the next one. Two tests save a whole document, edit its bytes and load it again to
 * see the same in context.
 */
#include "engine/drawfile/QvoFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawBox.h"
#include "engine/objects/CptDrawGroup.h"
#include "engine/objects/CptDrawLine.h"
#include "engine/objects/CptDrawLogo.h"
#include "engine/objects/CptDrawObject.h"
#include "engine/objects/CptDrawPoly.h"
#include "engine/primitives/EngineLimits.h"
#include "engine/tests/LogLines.h"
#include "engine/tests/QvoFileTestSupport.h"
#include "platform/MemFile.h"

using qvotest::CLineFile;
using qvotest::Lines;

namespace {

// A reader of a file of the given header revision.
class CRevisionReader : public CQvoFile {
public:
    // Sets the inherited revision directly, so a bare record can be read as if a file header with
    // that revision had come before it.
    explicit CRevisionReader(int32_t nRevision) { m_nHeaderRevision = nRevision; }
};

_KWK_DECORATE Decorate(int32_t nKind, int32_t nSize)
{
    _KWK_DECORATE d;
    // The defaults must come first, because the lines below set just the kind and the two sizes.
    CDrawInfo::InitDecorate(&d);
    d.nKind = nKind;
    d.nSizeX = nSize;
    d.nSizeY = nSize;
    return d;
}

std::string Bytes(CMemFile& file)
{
    // After writing, the file stands at its end, so reading has to start with a seek. The read
    // leaves it at the end again; a caller who wants to read the same file afterwards must seek
    // back first.
    file.SeekToBegin();
    std::string s(static_cast<size_t>(file.GetLength()), '\0');
    file.Read(s.data(), static_cast<UINT>(s.size()));
    return s;
}

// Reads the record that the line file begins with.
std::unique_ptr<CCptDrawObject> LoadOne(CQvoFile& qvo, CLineFile& lf, int32_t* pResult = nullptr)
{
    CCptDrawObject* p = nullptr;
    // The result speaks of the file, not of the object: 1 means that m_strLine holds a further
    // line, 0 that the file has ended. A record that makes no object leaves p null and can still
    // return 1.
    const int32_t nResult = qvo.LoadItem(lf.m_strLine, &lf.m_file, &p);
    if (pResult) *pResult = nResult;
    return std::unique_ptr<CCptDrawObject>(p);
}

// An ITEM_BASE line of a plain object with the given fields replaced
// (position 1 is the tag).
std::string BaseLine(std::vector<std::pair<int, std::string>> fields)
{
    // One element more than the 48 fields, so that the index is the field number and f[0] stays
    // unused. Field numbers passed in must lie in 1 to 48. CSV_Read counts from 0 instead, so
    // field 11 here is CSV_Read(line, 10).
    std::vector<std::string> f(49, "0");
    f[1] = "ITEM_BASE";
    f[3] = "\"\"";
    f[11] = "16";
    f[23] = f[30] = "\"\"";
    // Values go in unquoted and unescaped, so a text field has to bring its own quotes, as {23,
    // "\"wide\""} does.
    for (auto& [n, s] : fields) f[n] = s;
    std::string s = f[1];
    for (int i = 2; i <= 48; ++i) s += "," + f[i];
    return s + ",";
}

} // namespace

TEST(QvoFileObject, KindNames)
{
    // Kinds without a name, whether 0, the gap at 13, or numbers outside the range, must give an
    // empty string and not a null pointer, since the loop builds a std::u16string from the result.
    // Kind 80 has no name although a record of that kind can be read; it becomes an 81.
    const struct { int32_t nType; const char16_t* pszName; } cases[] = {
        {1, u"Text"}, {3, u"Plolyline"}, {11, u"Slide"}, {22, u"AfterEffects"}, {81, u"Logo"},
        {0, u""},     {13, u""},         {80, u""},      {23, u""},            {-1, u""},
    };
    for (const auto& c : cases) EXPECT_EQ(std::u16string(CQvoFile::GetItemName(c.nType)), c.pszName) << c.nType;
}

TEST(QvoFileObject, PlainObjectRoundTrip)
{
    CCptDrawObject obj;
    // The frame-buffer rectangle is written but not read: it stays 0 here
    // so that the record reads back to the same bytes.
    obj.SetLock(0);
    obj.SetCopyMode(2);
    obj.SetAntiScale(1);
    obj.SetAspectMode(1);
    obj.SetFillMode(3);
    obj.SetPenType(2);
    obj.SetPenSize(5);
    obj.SetRotationAngle(12.5);
    obj.SetDistortX(-0.25);
    obj.SetMirror(1);
    obj.SetFaceSort(2);
    // Quotes, a comma and non-ASCII letters together test the quoting: the comma must not split
    // the field when the line is read.
    obj.SetTagName(u"名前 \"a\",b");
    obj.SetTagName2(u"second");
    obj.SetPenStyle(1);
    obj.SetArrowEndSize3(9);
    obj.SetArrowJointSize(4);
    obj.Set3DBugFix(2);
    obj.SetRelativePos(3);
    obj.SetRelativeX(-11);
    obj.SetRelativeY(22);
    obj.SetReflect(1);
    _KWK_DECORATE edge = Decorate(1, 3);
    obj.SetDecorate(&edge, 0);
    _KWK_DECORATE shadow = Decorate(2, 4);
    shadow.nSizeOption = -90;   // normalised in the file only
    obj.SetDecorate(&shadow, 1);
    _KWK_DECORATE board = Decorate(3, 5);
    obj.SetDecorate(&board, 3);   // after an empty slot: not written

    CQvoFile qvo;
    qvo.SetUTF8Flag(1);
    CMemFile file;
    qvo.SaveItem(&file, &obj, 0, 1, u"\t", nullptr);
    const auto lines = Lines(file);
    ASSERT_GE(lines.size(), 3u);
    // The record is indented one tab deeper than the indent passed in.
    EXPECT_EQ(lines[0].substr(0, 2), u"\t\t");
    EXPECT_EQ(lines.back(), u"");
    // 48 fields and a comma after the last; field 11 is the factor, 16 the
    // number of used decorations.
    const CString strBase(lines[0].substr(2));
    EXPECT_EQ(std::count(lines[0].begin(), lines[0].end(), u','), 48 + 1) << "one inside the quoted tag name";
    EXPECT_EQ(lines[0].back(), u',');
    // The code 1 set above is written as factor 4, not as the code itself.
    EXPECT_EQ(CQvoFile::CSV_Read(strBase, 10), u"4");
    EXPECT_EQ(CQvoFile::CSV_Read(strBase, 15), u"2");
    EXPECT_EQ(CQvoFile::CSV_Read(strBase, 16), u"12.5000");
    // This is field 28, one of the two move offsets that are added to an unlocked object's
    // position on reading. Written as 0, it leaves the position alone.
    EXPECT_EQ(CQvoFile::CSV_Read(strBase, 27), u"0");
    int nShadow = 0, nEdge = 0, nBoard = 0;
    for (const auto& l : lines) {
        if (l.find(u"ITEM_SHDW,2,") != std::u16string::npos) {
            ++nShadow;
            // The angle -90 is first brought to 270 and then stored with 1000 added. Reading takes
            // the 1000 off again, so the object read back holds 270.
            EXPECT_NE(l.find(u",1270,"), std::u16string::npos) << "angle 270 + 1000";
        }
        nEdge += l.find(u"ITEM_EDGE") != std::u16string::npos;
        nBoard += l.find(u"ITEM_BOARD") != std::u16string::npos;
    }
    EXPECT_EQ(nShadow, 1);
    EXPECT_EQ(nEdge, 1);
    EXPECT_EQ(nBoard, 0);
    EXPECT_EQ(obj.GetDecorate(1).nSizeOption, -90) << "the object keeps its angle";

    file.SeekToBegin();
    CString strLine;
    // LoadItem expects the record's first line to have been read already, so the test reads it
    // before the call.
    ASSERT_EQ(qvo.ReadLine(strLine, &file), 1);
    CCptDrawObject* pBack = nullptr;
    EXPECT_EQ(qvo.LoadItem(strLine, &file, &pBack), 0);   // the file ends with the record
    ASSERT_NE(pBack, nullptr);
    std::unique_ptr<CCptDrawObject> back(pBack);
    EXPECT_EQ(back->GetType(), 0);
    EXPECT_EQ(back->GetCopyMode(), 2);
    EXPECT_EQ(back->GetAntiScale(), 1);
    EXPECT_EQ(back->GetAspectMode(), 1);
    EXPECT_EQ(back->GetFillMode(), 3);
    EXPECT_EQ(back->GetPenType(), 2);
    EXPECT_EQ(back->GetPenSize(), 5);
    EXPECT_DOUBLE_EQ(back->GetRotationAngle(), 12.5);
    EXPECT_DOUBLE_EQ(back->GetDistortX(), -0.25);
    EXPECT_EQ(back->GetMirror(), 1);
    EXPECT_EQ(back->GetFaceSort(), 2);
    EXPECT_EQ(back->GetTagName(), u"名前 \"a\",b");
    EXPECT_EQ(back->GetTagName2(), u"second");
    EXPECT_EQ(back->GetPenStyle(), 1);
    EXPECT_EQ(back->GetArrowEndSize3(), 9);
    EXPECT_EQ(back->GetArrowJointSize(), 4);
    EXPECT_EQ(back->Get3DBugFix(), 2);
    EXPECT_EQ(back->GetRelativePos(), 3);
    EXPECT_EQ(back->GetRelativeX(), -11);
    EXPECT_EQ(back->GetRelativeY(), 22);
    EXPECT_EQ(back->GetReflect(), 1);
    EXPECT_EQ(back->GetDecorateCnt(), 2);
    EXPECT_EQ(back->GetDecorate(1).nSizeOption, 270);
    // Slot 2 was empty and the board behind it was not written, so nothing may follow the edge and
    // the shadow.
    EXPECT_EQ(back->GetDecorate(2).nKind, 0);

    // Written again, the record is the same bytes.
    CMemFile again;
    qvo.SaveItem(&again, back.get(), 0, 1, u"\t", nullptr);
    // The object read back holds 270 where the original still has -90; with the angles equal, both
    // records are written from the same values.
    shadow.nSizeOption = 270;
    obj.SetDecorate(&shadow, 1);
    CMemFile first;
    qvo.SaveItem(&first, &obj, 0, 1, u"\t", nullptr);
    EXPECT_EQ(Bytes(again), Bytes(first));
}

TEST(QvoFileObject, EffectiveLockAndVisibility)
{
    // The lock and visibility passed to SaveItem are combined with the object's own. A passed lock
    // of 2 wins over the object's 1, and with 0 passed in the object's own 2 is written.
    // Visibility needs both: a 0 on either side writes 0.
    const struct { int32_t nLock, nVisible, nObjLock, nObjVisible; const char16_t* p41; const char16_t* p42; } cases[] = {
        {0, 1, 0, 1, u"0", u"1"},
        {2, 1, 1, 1, u"2", u"1"},
        {0, 1, 2, 1, u"2", u"1"},
        {0, 0, 0, 1, u"0", u"0"},
        {0, 1, 0, 0, u"0", u"0"},
    };
    for (const auto& c : cases) {
        CCptDrawObject obj;
        obj.SetLock(c.nObjLock);
        obj.SetVisible(c.nObjVisible);
        CQvoFile qvo;
        CMemFile file;
        qvo.SaveItem(&file, &obj, c.nLock, c.nVisible, u"", nullptr);
        const CString strLine(Lines(file)[0]);
        EXPECT_EQ(CQvoFile::CSV_Read(strLine, 40), c.p41);
        EXPECT_EQ(CQvoFile::CSV_Read(strLine, 41), c.p42);
    }
}

TEST(QvoFileObject, ReadingItemBaseFields)
{
    // Field 11 holds a factor that becomes a code: 4 gives 1 and 1 gives 0, while an unknown 5
    // leaves the 3 that the constructor set. An empty field 43 takes its value from the header
    // revision: 0 at revision 1, but 1 at 2 and at -1. With legacy support off, the fixes are 2
    // and 1 even at revision 1.
    const struct {
        const char* what;
        std::vector<std::pair<int, std::string>> fields;
        int32_t nRevision, nLegacy;
        LONG nAnti, n3DBugFix, n3DTexBugFix;
    } cases[] = {
        {"factor 4", {{11, "4"}}, 9000, 1, 1, 0, 0},
        {"factor 1", {{11, "1"}}, 9000, 1, 0, 0, 0},
        {"factor 5 keeps the constructor's", {{11, "5"}}, 9000, 1, 3, 0, 0},
        {"empty 3D fix at revision 1", {{43, ""}}, 1, 1, 3, 0, 0},
        {"empty 3D fix at revision 2", {{43, ""}}, 2, 1, 3, 1, 0},
        {"empty 3D fix at a negative revision", {{43, ""}}, -1, 1, 3, 1, 0},
        {"legacy support off", {{43, ""}, {44, "0"}}, 1, 0, 3, 2, 1},
        {"3D fix as written", {{43, "3"}, {44, "4"}}, 1, 1, 3, 3, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Revision 9000 stands in the cases about field 11, where the 3D fix is written out and
        // the revision does not matter.
        CRevisionReader qvo(c.nRevision);
        qvo.SetIsEnableLegacySupport(c.nLegacy);
        CLineFile lf({BaseLine(c.fields), "ITEM_FILTER_ALL", "NEXT"});
        int32_t nResult = -1;
        auto p = LoadOne(qvo, lf, &nResult);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(nResult, 1);
        EXPECT_EQ(lf.m_strLine, u"NEXT");
        EXPECT_EQ(p->GetAntiScale(), c.nAnti);
        EXPECT_EQ(p->Get3DBugFix(), c.n3DBugFix);
        EXPECT_EQ(p->Get3DTexBugFix(), c.n3DTexBugFix);
    }
}

TEST(QvoFileObject, AntiScaleCodesWrittenAsFactors)
{
    // The opposite direction to the factor cases of ReadingItemBaseFields. Codes outside 0 to 3
    // are written as 16, the factor of code 3, so a 7 or a -1 does not survive a save.
    const struct { LONG nCode; const char16_t* pszFactor; } cases[] = {
        {0, u"1"}, {1, u"4"}, {2, u"8"}, {3, u"16"}, {7, u"16"}, {-1, u"16"},
    };
    for (const auto& c : cases) {
        CCptDrawObject obj;
        obj.SetAntiScale(c.nCode);
        CQvoFile qvo;
        CMemFile file;
        qvo.SaveItemBase(&file, &obj, 0, 1, u"");
        EXPECT_EQ(CQvoFile::CSV_Read(CString(Lines(file)[0]), 10), c.pszFactor) << c.nCode;
    }
}

TEST(QvoFileObject, MoveOffsetsApplyToUnlockedObjects)
{
    const struct { const char* lock; LONG x, y; } cases[] = {{"0", 5, -3}, {"1", 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lock);
        // Field 9 is Lock, 28 and 29 the offsets; the plain object starts
        // at (0, 0) and the fill after ITEM_BASE is still read first.
        CLineFile lf({BaseLine({{9, c.lock}, {28, "5"}, {29, "-3"}}), "ITEM_FILTER_ALL", "ITEM_FILL,7,0,0", "NEXT"});
        CQvoFile qvo;
        int32_t nResult = 0;
        auto p = LoadOne(qvo, lf, &nResult);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(nResult, 1);
        EXPECT_EQ(p->GetX(), c.x);
        EXPECT_EQ(p->GetY(), c.y);
        // The lock stops the move but not the reading: the fill must arrive in both cases.
        EXPECT_EQ(p->GetFace().nKind, 7);
    }
}

TEST(QvoFileObject, DamagedRecordsArePassedOverToTheirEnd)
{
    // A kind other than 0 needs its ITEM_EX line. A record without one is
    // passed over with its own lines (blocks included) and makes no object;
    // the reader stops at the first line that is not the record's, so the
    // record after it reads as it stands.
    const struct { const char* what; std::vector<std::string> lines; const char16_t* next; } cases[] = {
        {"a rectangle, then the next record", {BaseLine({{2, "4"}}), "ITEM_FILTER_ALL", "ITEM_FILL,7,0,0", BaseLine({})},
         u"ITEM_BASE,"},
        {"a kind without lines of its own", {BaseLine({{2, "11"}}), "ITEM_FILL,7,0,0", "ITEM_3D,1,", BaseLine({})},
         u"ITEM_BASE,"},
        {"directly the next record", {BaseLine({{2, "1"}}), BaseLine({})}, u"ITEM_BASE,"},
        {"a text block and a group block",
         {BaseLine({{2, "10"}}), "TEXT_START", "TEXT_DATA,\"a\",0,", "TEXT_END", "GROUP_START", BaseLine({}),
          "ITEM_EX,1,", "GROUP_END", "ITEM_FILL,7,0,0", BaseLine({})},
         u"ITEM_BASE,"},
        {"the end of the enclosing group", {BaseLine({{2, "5"}}), "ITEM_FILL,7,0,0", "GROUP_END"}, u"GROUP_END"},
        {"a line of what follows", {BaseLine({{2, "5"}}), "ITEM_FILL,7,0,0", "OUT-EFFECT,0,"}, u"OUT-EFFECT,0,"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CLineFile lf(c.lines);
        CQvoFile qvo;
        CLogLines log;
        // Starts as null, and the check below relies on LoadItem leaving it so when the record is
        // dropped.
        CCptDrawObject* p = nullptr;
        EXPECT_EQ(qvo.LoadItem(lf.m_strLine, &lf.m_file, &p), 1);
        EXPECT_EQ(p, nullptr);
        // "next" holds just the beginning of the expected line, so the line is cut to that length
        // before comparing.
        EXPECT_EQ(lf.m_strLine.Left(int(std::char_traits<char16_t>::length(c.next))), c.next);
        // One entry for the whole damaged record, even where it contains a group block with a
        // record inside.
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find(u"without its ITEM_EX line"), std::u16string::npos);
    }

    // An ITEM_BASE line at the end of the file.
    CQvoFile qvo;
    CCptDrawObject* p = nullptr;
    // Even a plain object, which needs no ITEM_EX line, is not made when nothing follows its
    // ITEM_BASE line.
    CLineFile alone({BaseLine({})});
    EXPECT_EQ(qvo.LoadItem(alone.m_strLine, &alone.m_file, &p), 0);
    EXPECT_EQ(p, nullptr);
    // A damaged record that runs to the end of the file.
    CLineFile cut({BaseLine({{2, "4"}}), "ITEM_FILL,7,0,0"});
    EXPECT_EQ(qvo.LoadItem(cut.m_strLine, &cut.m_file, &p), 0);
    EXPECT_EQ(p, nullptr);
}

TEST(QvoFileObject, DamagedRecordKeepsTheObjectAfterIt)
{
    // A document as the writer saves it: a rectangle, then a line object,
    // then a group of an ellipse and a second line. The ITEM_EX lines of
    // the rectangle and of the ellipse are lost; each damaged record alone
    // is dropped, and the objects after them read as they were saved.
    CQvoFile qvo;
    CLayerCtrl doc;
    qvo.CreateLayerCtrl(&doc, 1);
    // Returns the base pointer, so that a rectangle, a line and a group fit into one initializer
    // list in the loop below.
    auto named = [](CCptDrawObject* p, const char16_t* pszName) {
        p->SetTagName(pszName);
        return p;
    };
    auto* pLine = new CCptDrawLine();
    pLine->SetPoint1({10, 20});
    pLine->SetPoint2({30, 40});
    auto* pGroup = new CCptDrawGroup();
    pGroup->AddGroup(named(new CCptDrawEllipse(), u"lost member"));
    pGroup->AddGroup(named(new CCptDrawLine(), u"kept member"));
    for (CCptDrawObject* p : {named(new CCptDrawRect(), u"lost"), named(pLine, u"kept"), named(pGroup, u"group")})
        doc.GetLayer(0)->AddObject2(p);
    CMemFile saved;
    ASSERT_EQ(qvo.Save(&saved, &doc), 1);
    std::string bytes = Bytes(saved);
    for (const char* pszKind : {"\"Rect\"", "\"Ellipse\""}) {
        const size_t nBase = bytes.find(pszKind);
        ASSERT_NE(nBase, std::string::npos);
        // The kind name stands on the ITEM_BASE line, so the next ITEM_EX behind it belongs to the
        // same record. The cut runs from just behind the previous line break through the line's
        // own break, which takes the indent along and leaves no blank line. Each round searches
        // afresh, because the first cut shifts everything after it.
        const size_t nEx = bytes.find("ITEM_EX", nBase);
        const size_t nStart = bytes.rfind('\n', nEx) + 1;
        bytes.erase(nStart, bytes.find('\n', nEx) + 1 - nStart);
    }

    CLayerCtrl back;
    // Created after saving, so it collects messages from the loading alone.
    CLogLines log;
    ASSERT_EQ(qvotest::LoadDocument(qvo, back, bytes), 1);
    ASSERT_EQ(back.GetLayerCount(), 1);
    const auto& objects = back.GetLayer(0)->GetObjectsArray();
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0]->GetTagName(), u"kept");
    ASSERT_EQ(objects[0]->GetType(), 2);
    EXPECT_DOUBLE_EQ(static_cast<CCptDrawLine*>(objects[0])->GetPoint2().y, 40);
    ASSERT_EQ(objects[1]->GetType(), 10);
    EXPECT_EQ(objects[1]->GetTagName(), u"group");
    const auto& members = static_cast<CCptDrawGroup*>(objects[1])->GetGroupArray();
    ASSERT_EQ(members.size(), 1u);
    EXPECT_EQ(members[0]->GetTagName(), u"kept member");
    // One message for the rectangle and one for the ellipse; other messages are allowed and not
    // counted.
    EXPECT_EQ(std::count_if(log.lines.begin(), log.lines.end(),
                            [](const std::u16string& l) { return l.find(u"without its ITEM_EX") != l.npos; }),
              2);
}

TEST(QvoFileObject, PointListWithoutPointsKeepsItsObject)
{
    // A polyline whose count is negative and a group's Bezier curve whose
    // count is 0 read no points, but both objects stay with their tag
    // names, measure as nothing, and come back from a second save.
    CQvoFile qvo;
    CLayerCtrl doc;
    qvo.CreateLayerCtrl(&doc, 1);
    auto* pLine = new CCptDrawPolyline();
    pLine->SetTagName(u"negative count");
    pLine->Add({1, 2});
    pLine->Add({3, 4});
    auto* pCurve = new CCptDrawBezierCurve();
    pCurve->SetTagName(u"no count");
    // Four points, so the count in the curve's ITEM_EX line is the 4 that is searched for below.
    for (double d : {5.0, 6.0, 7.0, 8.0}) pCurve->Add({d, d});
    auto* pGroup = new CCptDrawGroup();
    pGroup->SetTagName(u"group");
    pGroup->AddGroup(pCurve);
    doc.GetLayer(0)->AddObject2(pLine);
    doc.GetLayer(0)->AddObject2(pGroup);
    CMemFile saved;
    ASSERT_EQ(qvo.Save(&saved, &doc), 1);
    std::string bytes = Bytes(saved);
    for (auto [pszTag, pszFrom, pszTo] : {std::tuple{"\"negative count\"", "ITEM_EX,2,", "ITEM_EX,-3,"},
                                           std::tuple{"\"no count\"", "ITEM_EX,4,", "ITEM_EX,0,"}}) {
        // The search starts at the object's own tag name, since another record may hold the same
        // text. A tag that is not found makes the second search fail too, and the assertion
        // catches both. Just the count changes: the stored points stay in the file, and the reader
        // has to get past them.
        const size_t nEx = bytes.find(pszFrom, bytes.find(pszTag));
        ASSERT_NE(nEx, std::string::npos) << pszTag;
        bytes.replace(nEx, std::strlen(pszFrom), pszTo);
    }
    // The first pass reads the edited bytes, the second what the first one saved, which proves
    // that an object without points can also be written and read.
    for (int nPass = 0; nPass < 2; ++nPass) {
        SCOPED_TRACE(nPass);
        CLayerCtrl back;
        ASSERT_EQ(qvotest::LoadDocument(qvo, back, bytes), 1);
        const auto& objects = back.GetLayer(0)->GetObjectsArray();
        ASSERT_EQ(objects.size(), 2u);
        EXPECT_EQ(objects[0]->GetTagName(), u"negative count");
        ASSERT_EQ(objects[0]->GetType(), 3);
        EXPECT_EQ(static_cast<CCptDrawPoly*>(objects[0])->GetSize(), 0);
        EXPECT_EQ(objects[1]->GetTagName(), u"group");
        const auto& members = static_cast<CCptDrawGroup*>(objects[1])->GetGroupArray();
        ASSERT_EQ(members.size(), 1u);
        EXPECT_EQ(members[0]->GetTagName(), u"no count");
        EXPECT_EQ(members[0]->GetType(), 8);
        // The group's one member has no points, so its box must come out with no width instead of
        // some stray extent.
        const tagDBLRECT r = objects[1]->GetBodyRect();
        EXPECT_EQ(r.right - r.left, 0);
        CMemFile again;
        ASSERT_EQ(qvo.Save(&again, &back), 1);
        bytes = Bytes(again);
    }
}

TEST(QvoFileObject, SupportSwitchesDropKinds)
{
    // Kinds 15 and 17 need movie support, 12 and 19 need 3D support, and 81 and 1 need neither.
    // The dropping cases keep the other switch on, so the loss can be put down to one switch.
    const struct { const char* what; const char* kind; int32_t n3D, nMovie; bool bKept; } cases[] = {
        {"movie2 without movies", "17", 1, 0, false},
        {"movie without movies", "15", 1, 0, false},
        {"movie2 with movies", "17", 1, 1, true},
        {"anime without 3D", "12", 0, 1, false},
        {"video without 3D", "19", 0, 1, false},
        {"logo without 3D", "81", 0, 0, true},
        {"text without either", "1", 0, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CQvoFile qvo;
        qvo.SetIsEnable3DSupport(c.n3D);
        qvo.SetIsEnableMovieSupport(c.nMovie);
        CLineFile lf({BaseLine({{2, c.kind}}), "ITEM_EX,1,2,3,", "ITEM_FILTER_ALL", "ITEM_FILL,7,0,0",
                      BaseLine({}), "ITEM_FILTER_ALL", "NEXT"});
        int32_t nResult = 0;
        auto p = LoadOne(qvo, lf, &nResult);
        EXPECT_EQ(nResult, 1);
        EXPECT_EQ(p != nullptr, c.bKept);
        if (p) {
            // The fill stands behind the ITEM_EX line, so it shows that a kept object is read to
            // the end of its record.
            EXPECT_EQ(p->GetFace().nKind, 7);
        }
        // The whole record is consumed: the next one reads normally.
        ASSERT_EQ(lf.m_strLine.Left(10), u"ITEM_BASE,");
        auto next = LoadOne(qvo, lf, &nResult);
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->GetType(), 0);
        EXPECT_EQ(lf.m_strLine, u"NEXT");
    }
}

// A size no canvas can show, a text whose characters cover too much, or a
// stored float no int holds, drops the object whose record holds it; the record is read to its end and the next
// one loads.
TEST(QvoFileObject, ValuesTheEngineMustNotTakeRefuseTheirObject)
{
    // Builds the ITEM_EX line of a kind 22 object. A width of 1e300 refuses the object when
    // pszOrgWidth is 0, but with 320 there the object is kept.
    const auto clip = [](const char* pszWidth, const char* pszOrgWidth) {
        return "ITEM_EX,a.aep,b.avi,0,0," + std::string(pszWidth) + ",10,15, 30.0000," + pszOrgWidth + ",0,,";
    };
    // The size stands on the TEXT_DATA line inside the block, so a refusal in there must drop the
    // whole text, and reading must still go past TEXT_END. The bound is 4320, included, and large
    // negative sizes are refused as well.
    const auto text = [](const char* pszSize) {
        return std::vector<std::string>{BaseLine({{2, "1"}}), "ITEM_EX,0,", "TEXT_START",
                                        "TEXT_DATA,\"ab\",0,0,0,\"\"," + std::string(pszSize) + ",",
                                        "ITEM_FILTER_ALL", "ITEM_FILL,5,0,0", "TEXT_END"};
    };
    const auto edge = [](const char* pszSize) {
        return "ITEM_EDGE,1,0," + std::string(pszSize) + "," + pszSize + ",0,0,0,";
    };
    // Characters that each pass the size bounds can still together ask for
    // more than a workstation holds: the text named "wide" is refused by
    // the text's area bound, with an error text naming it and the bound.
    const auto wide = [&edge](const std::string& strChars, const char* pszSize, const char* pszEdge) {
        std::vector<std::string> lines{BaseLine({{2, "1"}, {23, "\"wide\""}}), "ITEM_EX,0,", "TEXT_START",
                                       "TEXT_DATA,\"" + strChars + "\",0,0,0,\"\"," + pszSize + ","};
        // The edge line sits inside the block right behind its TEXT_DATA line, so it belongs to
        // the characters and not to the text object.
        if (pszEdge) lines.push_back(edge(pszEdge));
        lines.insert(lines.end(), {"ITEM_FILTER_ALL", "ITEM_FILL,5,0,0", "TEXT_END"});
        return lines;
    };
    // Size and scale count together: 40 would pass by itself, and the huge scale is what refuses
    // it.
    const auto timer = [](const char* pszSize, const char* pszScale) {
        return std::vector<std::string>{
            BaseLine({{2, "21"}}),
            "ITEM_EX,0.0000,0.0000,0,1,0.0000,0,86399999999,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,"
            "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,86399999999,,,,,,\"ＭＳ ゴシック\"," +
                std::string(pszSize) + ",0,0,0," + pszScale + ",100.0000,\"\",\"\",\"\",\"\",\"\",\"\",\"\""};
    };
    // bArea marks the refusals by the area bound, which have their own error text. Twelve
    // characters of 3000 pixels each pass the 4320 bound and fail as a sum. Two of 2000 pass until
    // an edge of 2000 is added, so edges count towards the area.
    const struct { const char* what; std::vector<std::string> lines; bool bKept; bool bArea = false; } cases[] = {
        {"clip width beyond int", {BaseLine({{2, "22"}}), clip("1e300", "0")}, false},
        {"clip height beyond int", {BaseLine({{2, "22"}}), "ITEM_EX,a,b,0,0,10,-3e9,15, 30,5,0,,"}, false},
        {"clip width not a number", {BaseLine({{2, "22"}}), clip("nan", "0")}, false},
        {"clip of a wide stored size", {BaseLine({{2, "22"}}), clip("1e300", "320")}, true},
        {"clip of an ordinary size", {BaseLine({{2, "22"}}), clip("320.7", "0")}, true},
        {"character of 30 000 pixels", text("30000.0000"), false},
        {"character of -30 000 pixels", text("-30000.0000"), false},
        {"characters as tall as the largest canvas", text("4320.0000"), true},
        {"a character taller", text("4321.0000"), false},
        {"edge of 20 000 pixels", {BaseLine({}), edge("20000")}, false},
        {"edge as wide as the largest canvas", {BaseLine({}), edge("7680")}, true},
        {"group of a refused member",
         {BaseLine({{2, "10"}}), "ITEM_EX,0,", "GROUP_START", BaseLine({}), edge("20000"), "GROUP_END"}, true},
        {"twelve characters of 3000 pixels", wide("台風１５号　関東に接近中", "3000.0000", nullptr), false, true},
        {"two characters of 2000 pixels", wide("ab", "2000.0000", nullptr), true},
        {"the same with an edge of 2000 pixels", wide("ab", "2000.0000", "2000"), false, true},
        {"a long line of ordinary characters", wide(std::string(3000, 'a'), "74.0000", "6"), true},
        {"timer digits of an ordinary size", timer("72", "100.0000"), true},
        {"timer digits of 30 000 pixels", timer("30000", "100.0000"), false},
        {"timer digits scaled past the largest canvas", timer("40", "5000000002"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> lines = c.lines;
        // The lines added here finish the record under test, put a plain one behind it and end
        // with a line that belongs to neither.
        lines.push_back("ITEM_FILTER_ALL");
        lines.push_back(BaseLine({}));
        lines.push_back("NEXT");
        CLineFile lf(lines);
        // A new reader for each case, so that the error text cannot be left over from the case
        // before.
        CQvoFile qvo;
        CLogLines log;
        int32_t nResult = 0;
        auto p = LoadOne(qvo, lf, &nResult);
        EXPECT_EQ(nResult, 1);
        EXPECT_EQ(p != nullptr, c.bKept);
        // In the group case the group is kept while its member is refused, so bKept alone does not
        // tell whether a refusal is due. The word "refused" in the case's name decides it:
        // renaming that case, or using the word in another kept one, changes what is expected.
        const bool bRefusal = !c.bKept || std::string(c.what).find("refused") != std::string::npos;
        if (c.bArea) {
            EXPECT_NE(qvo.GetErrMsg().Find(u"「wide」"), -1);
            EXPECT_NE(qvo.GetErrMsg().Find(CString(std::to_string(kw::limits::kTextAreaMax))), -1);
        } else {
            EXPECT_EQ(qvo.GetErrMsg(), bRefusal ? u"対応していないファイルフォーマットです。" : u"");
        }
        EXPECT_EQ(log.lines.size(), bRefusal ? 1u : 0u);
        // The refused member is gone, but the group around it stays, empty.
        if (p && p->GetType() == 10) { EXPECT_EQ(static_cast<CCptDrawGroup*>(p.get())->GetObjectCnt(), 0); }
        ASSERT_EQ(lf.m_strLine.Left(10), u"ITEM_BASE,");
        auto next = LoadOne(qvo, lf, &nResult);
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(lf.m_strLine, u"NEXT");
    }
}

TEST(QvoFileObject, KindLinesPassedOverWithTheirBlocks)
{
    // A text's runs and a group's members carry lines of their own kind;
    // the record's own fill is the one after the blocks.
    const struct { const char* what; std::vector<std::string> lines; LONG nType; } cases[] = {
        {"text",
         {BaseLine({{2, "1"}}), "ITEM_EX,1,", "TEXT_START", "TEXT_DATA,\"ab\",0,", "ITEM_FILTER_ALL",
          "ITEM_FILL,5,0,0", "TEXT_END", "ITEM_FILTER_ALL", "ITEM_FILL,7,0,0", "NEXT"},
         1},
        {"group with a nested group",
         {BaseLine({{2, "10"}}), "ITEM_EX,0,", "GROUP_START", BaseLine({{2, "10"}}), "ITEM_EX,0,", "GROUP_START",
          BaseLine({}), "ITEM_FILL,5,0,0", "GROUP_END", "ITEM_FILL,6,0,0", "GROUP_END", "ITEM_FILTER_ALL",
          "ITEM_FILL,7,0,0", "NEXT"},
         10},
        {"logo masks", {BaseLine({{2, "81"}}), "ITEM_EX,0,", "LOGO_MASK,1,", "LOGO_MASK,2,", "ITEM_FILL,7,0,0", "NEXT"}, 81},
        {"older sponsor", {BaseLine({{2, "80"}}), "ITEM_EX,0,", "ITEM_FILL,7,0,0", "NEXT"}, 81},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CQvoFile qvo;
        CLineFile lf(c.lines);
        int32_t nResult = 0;
        auto p = LoadOne(qvo, lf, &nResult);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(nResult, 1);
        // A record of kind 80 is taken in as kind 81.
        EXPECT_EQ(p->GetType(), c.nType);
        // The fills inside the blocks are 5 and 6, so any other value than 7 shows that the reader
        // left a block too early. In the nested case the first GROUP_END closes just the inner
        // group.
        EXPECT_EQ(p->GetFace().nKind, 7);
        EXPECT_EQ(lf.m_strLine, u"NEXT");
    }
}

TEST(QvoFileObject, DecorationLinesBeyondTheSlotsAreDropped)
{
    std::vector<std::string> lines = {BaseLine({})};
    // The size equals the line's place in the row, so slot 11 must hold 12 and the thirteenth line
    // must be the one dropped. It still has to be consumed, or the reader would not arrive at
    // NEXT.
    for (int i = 1; i <= 13; ++i) lines.push_back("ITEM_EDGE,1,0," + std::to_string(i) + ",1,0,0,0,,0,0,");
    lines.push_back("NEXT");
    CLineFile lf(lines);
    CQvoFile qvo;
    auto p = LoadOne(qvo, lf);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetDecorateCnt(), 12);
    EXPECT_EQ(p->GetDecorate(11).nSizeX, 12);
    EXPECT_EQ(lf.m_strLine, u"NEXT");
}

TEST(QvoFileObject, FollowerLinesWithoutReadersArePassedOver)
{
    // The fill comes last on purpose: it is reached only if the lines before it are passed over
    // and not taken for the end of the record.
    CLineFile lf({BaseLine({}), "ITEM_3D,1,2,", "ITEM_3D_TRANS,1,", "ITEM_3D_FILTER,1,", "3D_TEXTURE,\"a\",",
                  "IMAGE_FILE,\"b\",", "ITEM_FILL,7,0,0", "NEXT"});
    CQvoFile qvo;
    auto p = LoadOne(qvo, lf);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetFace().nKind, 7);
    EXPECT_EQ(lf.m_strLine, u"NEXT");
}
