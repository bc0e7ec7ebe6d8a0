// Text records: runs of equal attributes with their break codes, rubies,
// the settings line, and what older or other writers' lines read as.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/drawfile/QvoFile.h"
#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawBox.h"
#include "engine/objects/CptDrawPoly.h"
#include "engine/objects/CptDrawText.h"
#include "engine/primitives/DrawChar.h"
#include "engine/primitives/DrawRuby.h"
#include "engine/primitives/EngineLimits.h"
#include "engine/tests/CptDrawTextFixture.h"
#include "engine/tests/LogLines.h"
#include "engine/tests/QvoFileTestSupport.h"
#include "platform/MemFile.h"

using qvotest::CLineFile;
using qvotest::Lines;

namespace {

// Checks how CQvoFile writes text records and reads them back, along with the object size limits
// and attribute lines that a text shares with figures. Some tests save an object into a CMemFile
// and compare the lines, which RunLines cuts down to text and break code. Others feed hand-written
// records, either through Load, which starts at an ITEM_BASE line, or straight to LoadText with a
// CLineFile that has its first line already taken out. SaveLoadSave joins both directions and
// expects the second save to equal the first. Eco mode and the font size convention are set
// through static calls, not on one reader, so a test sets the value it needs before it loads.
class QvoFileText : public CptDrawTextFixture {};

// Rewinds first because a save leaves the position at the end and a load leaves it behind the
// record. The position is at the end again afterwards, so whoever reads the file next has to
// rewind too.
std::string Bytes(CMemFile& file)
{
    file.SeekToBegin();
    std::string bytes(static_cast<size_t>(file.GetLength()), '\0');
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

// The TEXT_DATA and RUBY_DATA lines of a text record: text, break code.
std::vector<std::u16string> RunLines(CMemFile& file)
{
    std::vector<std::u16string> runs;
    for (auto line : Lines(file)) {
        // An empty line has no character other than a tab; the search then gives npos, the erase
        // clears the line, and it matches neither tag.
        line.erase(0, line.find_first_not_of(u'\t'));
        if (line.rfind(u"TEXT_DATA,", 0) == 0) {
            // Field 0 is the tag, so `TEXT_DATA,"AB",1,...` becomes `AB|1`.
            const CString strLine(line.c_str());
            runs.push_back(std::u16string(CQvoFile::CSV_Read(strLine, 1).GetString()) + u"|" +
                           CQvoFile::CSV_Read(strLine, 2).GetString());
        } else if (line.rfind(u"RUBY_DATA,", 0) == 0) {
            // The search for a comma starts at 13, behind the tag and two one-digit fields:
            // `RUBY_DATA,0,2,0,1,...` is cut to `RUBY_DATA,0,2`.
            runs.push_back(line.substr(0, line.find(u',', 13)));
        }
    }
    return runs;
}

// Loads the record in file (an ITEM_BASE line first) into a text.
std::unique_ptr<CCptDrawText> Load(CQvoFile& qvo, CMemFile& file, int32_t* pResult = nullptr)
{
    file.SeekToBegin();
    CString strLine;
    // LoadItem expects the ITEM_BASE line already read and takes the rest from the file itself.
    EXPECT_EQ(qvo.ReadLine(strLine, &file), 1);
    CCptDrawObject* p = nullptr;
    const int32_t n = qvo.LoadItem(strLine, &file, &p);
    if (pResult) *pResult = n;
    // A null result passes here, so each caller checks for it. The type has to be 1 because the
    // cast below is unchecked.
    EXPECT_TRUE(p == nullptr || p->GetType() == 1);
    return std::unique_ptr<CCptDrawText>(static_cast<CCptDrawText*>(p));
}

// Both saves and the load go through the same qvo, so its UTF-8 flag holds for all three. Returns
// the bytes of the first save. If nothing loads, the result is empty and *pBack stays as it was,
// which callers see as a null pointer.
std::string SaveLoadSave(CQvoFile& qvo, CCptDrawText& t, std::unique_ptr<CCptDrawText>* pBack = nullptr)
{
    CMemFile first;
    qvo.SaveItem(&first, &t, 0, 1, u"", nullptr);
    auto back = Load(qvo, first);
    if (!back) return {};
    CMemFile again;
    qvo.SaveItem(&again, back.get(), 0, 1, u"", nullptr);
    const std::string bytes = Bytes(first);
    EXPECT_EQ(Bytes(again), bytes);
    // Handed over only after the second save, since the move leaves back empty.
    if (pBack) *pBack = std::move(back);
    return bytes;
}

} // namespace

TEST_F(QvoFileText, RunsAndBreakCodes)
{
    CQvoFile qvo;
    qvo.SetUTF8Flag(1);
    {
        SCOPED_TRACE("no characters");
        CCptDrawText t;
        t.SetCaretFontName(u"IPAGothic");
        t.SetCaretFontBold(1);
        std::unique_ptr<CCptDrawText> back;
        const std::string bytes = SaveLoadSave(qvo, t, &back);
        // A text without characters still writes one run, with empty text and break code 0. That
        // line carries the caret's font and bold, which are expected back below.
        EXPECT_NE(bytes.find("TEXT_START\r\n\r\n\t\t\tTEXT_DATA,\"\",0,"), std::string::npos);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->GetLength(), 0);
        EXPECT_EQ(CString(back->GetCaretFontName()), u"IPAGothic");
        EXPECT_EQ(back->GetCaretFontBold(), 1);
    }
    {
        SCOPED_TRACE("one style");
        CCptDrawText t;
        t.AddText(u"AB\nC");
        CMemFile file;
        qvo.SaveItem(&file, &t, 0, 1, u"", nullptr);
        // The line feed is not part of the text field. It becomes break code 1 of the run it ends,
        // so "AB\nC" gives two runs although the style never changes.
        EXPECT_EQ(RunLines(file), (std::vector<std::u16string>{u"AB|1", u"C|0"}));
        std::unique_ptr<CCptDrawText> back;
        SaveLoadSave(qvo, t, &back);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->GetText(), t.GetText());
    }
    {
        SCOPED_TRACE("a line feed in another style");
        // The line feed is bold and the letters are not, so it cannot be the break code of "AB".
        // It stands as a run of its own with empty text and break code 1.
        const std::string text =
            "ITEM_BASE,1,\"Text\",\r\n\tITEM_EX,0,\r\n\tTEXT_START\r\n"
            "\tTEXT_DATA,\"AB\",0,0,0,\"IPAGothic\",40,100,0,\r\n\tTEXT_DATA,\"\",1,0,0,\"IPAGothic\",40,100,1,\r\n"
            "\tTEXT_END\r\n";
        CMemFile file;
        file.Write(text.data(), UINT(text.size()));
        auto t = Load(qvo, file);
        ASSERT_NE(t, nullptr);
        // A, B and the line feed, which counts as one character and sits at index 2.
        ASSERT_EQ(t->GetLength(), 3);
        EXPECT_EQ(t->GetTextDrawChar(2)->GetBold(), 1);
        CMemFile saved;
        qvo.SaveItem(&saved, t.get(), 0, 1, u"", nullptr);
        EXPECT_EQ(RunLines(saved), (std::vector<std::u16string>{u"AB|0", u"|1"}));
        SaveLoadSave(qvo, *t);
    }
}

TEST_F(QvoFileText, ObjectsBeyondTheSizeLimitsAreDropped)
{
    // One layer: a text or a polyline as the writer saves it, its run or
    // its point list grown to the size asked for, then a rectangle named
    // "after". An object beyond its limit is dropped with an error text
    // naming it and the limit; the rest of the file loads. The objects are
    // read, not drawn (eco mode): the limits bound the reading.
    CDrawInfo::SetEcoMode(1);
    using kw::limits::kFigurePointsMax;
    using kw::limits::kTextCharsMax;
    CQvoFile writer;
    CLayerCtrl doc;
    writer.CreateLayerCtrl(&doc, 1);
    auto* pText = new CCptDrawText();
    pText->AddText(u"A");
    // The tag names identify the objects after loading and are also looked for in the error text.
    pText->SetTagName(u"big text");
    auto* pPoly = new CCptDrawPolyline();
    pPoly->Add({1, 2});
    pPoly->SetTagName(u"big figure");
    auto* pAfter = new CCptDrawRect();
    pAfter->SetTagName(u"after");
    for (CCptDrawObject* p : {static_cast<CCptDrawObject*>(pText), static_cast<CCptDrawObject*>(pPoly),
                              static_cast<CCptDrawObject*>(pAfter)})
        doc.GetLayer(0)->AddObject2(p);
    CMemFile saved;
    ASSERT_EQ(writer.Save(&saved, &doc), 1);
    const std::string base = qvotest::MemBytes(saved);
    // The closing quote and comma belong to the pattern, so replacing it leaves the break code and
    // all later fields of the run in place.
    const std::string strRun = "TEXT_DATA,\"A\",";
    ASSERT_NE(base.find(strRun), std::string::npos);
    // The point list: "ITEM_EX,1," and the header fields up to the pair.
    const size_t nEx = base.find("ITEM_EX,1,", base.find("\"Plolyline\""));
    const size_t nPair = base.find("1.0000,2.0000,", nEx);
    // Covers the searches before it as well: a find that starts from npos gives npos again.
    ASSERT_NE(nPair, std::string::npos);
    // The 10 skips "ITEM_EX,1,". The count is left out because each case writes its own.
    const std::string strHeader = base.substr(nEx + 10, nPair - nEx - 10);

    const struct { const char* what; bool bText; int nSize; const char16_t* pszName; bool bKept; } cases[] = {
        {"a text at the limit", true, kTextCharsMax, u"big text", true},
        {"a text one beyond", true, kTextCharsMax + 1, u"big text", false},
        {"a text of 100 000 characters", true, 100000, u"big text", false},
        {"a figure at the limit", false, kFigurePointsMax, u"big figure", true},
        {"a figure one beyond", false, kFigurePointsMax + 1, u"big figure", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an unchanged copy, which keeps nEx and nPair valid as offsets.
        std::string bytes = base;
        if (c.bText) {
            std::string strText;
            // Every 40th character is 0x07, which reads as a line feed, so the text is broken into
            // lines of 39. Each pass adds one character, though the ideograph takes several bytes:
            // the limit counts characters, not bytes.
            for (int i = 0; i < c.nSize; ++i) strText += i % 40 == 39 ? "\x07" : "字";
            bytes.replace(bytes.find(strRun), strRun.size(), "TEXT_DATA,\"" + strText + "\",");
        } else {
            // The count field has to grow together with the list, or it would not match the pairs
            // that follow.
            std::string strList = "ITEM_EX," + std::to_string(c.nSize) + "," + strHeader;
            for (int i = 0; i < c.nSize; ++i) strList += std::to_string(i % 1000) + ".0000,2.0000,";
            // The 14 is the length of "1.0000,2.0000,", so the old pair goes and whatever follows
            // it on the line stays.
            bytes.replace(nEx, nPair + 14 - nEx, strList);
        }
        CQvoFile qvo;
        CLayerCtrl back;
        CLogLines log;
        // Dropping an object does not fail the load: the result is 1 in every case.
        ASSERT_EQ(qvotest::LoadDocument(qvo, back, bytes), 1);
        std::vector<std::u16string> names;
        for (CCptDrawObject* p : back.GetLayer(0)->GetObjectsArray()) names.push_back(p->GetTagName().str());
        EXPECT_EQ(std::count(names.begin(), names.end(), c.pszName), c.bKept ? 1 : 0);
        // Finding the rectangle last shows that the reader picked up again at the right record
        // after the dropped one.
        EXPECT_EQ(names.back(), u"after");
        if (c.bKept) {
            EXPECT_TRUE(qvo.GetErrMsg().IsEmpty());
            continue;
        }
        const CString strLimit(std::to_string(c.bText ? kTextCharsMax : kFigurePointsMax));
        EXPECT_NE(qvo.GetErrMsg().Find(c.pszName), -1);
        EXPECT_NE(qvo.GetErrMsg().Find(strLimit), -1);
        EXPECT_NE(qvo.GetErrMsg().Find(c.bText ? u"テキスト" : u"図形"), -1);
        // One dropped object gives exactly one log line, however far beyond the limit it is.
        EXPECT_EQ(log.lines.size(), 1u);
    }
}

TEST_F(QvoFileText, AttributeLinesStandAsTheRecordLayoutSays)
{
    // The attribute lines of an object stand one tab under its ITEM_BASE
    // line (the stages of the whole-object filter one tab further, those of
    // the face and of a decoration beside the line they follow, a fill of
    // the layered face or of a decoration one tab further); a run's stand
    // the same way under its TEXT_DATA line.
    auto stage = [](uint32_t nKind, int32_t nSize) {
        // The other fields stay zero and the size goes into both parameters, so stage(3, 4) is
        // written as `ITEM_FILTER_DATA,3,4,4,0,...`.
        _KWK_FILTER f{};
        f.data[0].nKind = nKind;
        f.data[0].nParam[0] = f.data[0].nParam[1] = nSize;
        return f;
    };
    // The three filters differ in kind or size, so a line written in the wrong place shows up in
    // the comparison.
    auto dress = [&](CDrawInfo* p) {
        p->SetFilterAll(stage(3, 4));
        p->SetFilterFace(stage(4, 2));
        _KWK_DECORATE edge;
        CDrawInfo::InitDecorate(&edge);
        edge.nKind = 1;
        edge.nSizeX = edge.nSizeY = 3;
        p->SetDecorate(&edge, 0);
        p->SetFilterDecorate(stage(3, 1), 0);
    };
    // The lines below the first one with the given tag, each as the tabs
    // it stands deeper (one "+" a tab) and its text, up to the next line
    // that is not deeper.
    auto under = [](const std::vector<std::u16string>& lines, std::u16string_view tag) {
        // For an empty line or one of tabs only the search gives npos; the minimum turns that into
        // the line's length and keeps the substr calls in range.
        auto depth = [](const std::u16string& l) { return std::min(l.find_first_not_of(u'\t'), l.size()); };
        size_t i = 0;
        while (i < lines.size() && std::u16string_view(lines[i]).substr(depth(lines[i]), tag.size()) != tag) ++i;
        std::vector<std::u16string> out;
        if (i == lines.size()) return out;
        // Depths are relative to the tagged line: if it stands at two tabs, a line at four comes
        // out as "++" and its text. This lets a run and a whole object share one expected list.
        const size_t nTop = depth(lines[i]);
        for (++i; i < lines.size() && !lines[i].empty() && depth(lines[i]) > nTop; ++i)
            out.push_back(std::u16string(depth(lines[i]) - nTop, u'+') + lines[i].substr(depth(lines[i])));
        return out;
    };
    const std::vector<std::u16string> expected = {
        u"+ITEM_FILTER_ALL",
        u"++ITEM_FILTER_DATA,3,4,4,0,0,0,0.0000,0.0000,0.0000,0.0000,0.0000,00000000,00000000,",
        u"+ITEM_FILL,0,1,0xFFFFFFFF,0,0,50,50,0,0,0",
        u"+ITEM_LAYERED_FACE,0,",
        u"++ITEM_FILL,0,1,0x00000000,0,0,50,50,0,0,0",
        u"+ITEM_FILTER_DATA,4,2,2,0,0,0,0.0000,0.0000,0.0000,0.0000,0.0000,00000000,00000000,",
        u"+ITEM_EDGE,1,0,3,3,0,0,0,,0,0,",
        u"++ITEM_FILL,0,1,0xFF000000,0,0,50,50,0,0,0",
        u"+ITEM_FILTER_DATA,3,1,1,0,0,0,0.0000,0.0000,0.0000,0.0000,0.0000,00000000,00000000,",
    };
    CQvoFile qvo;
    qvo.SetUTF8Flag(1);
    CCptDrawText t;
    // The caret is dressed before AddText because new characters take its attributes.
    dress(t.GetCaretDrawInfo());
    t.AddText(u"AB");
    CMemFile text;
    qvo.SaveItem(&text, &t, 0, 1, u"", nullptr);
    EXPECT_EQ(under(Lines(text), u"TEXT_DATA,"), expected);

    CCptDrawRect rect;
    dress(&rect);
    CMemFile record;
    qvo.SaveItem(&record, &rect, 0, 1, u"\t", nullptr);
    auto lines = under(Lines(record), u"ITEM_BASE,");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().substr(0, 9), u"+ITEM_EX,");
    // ITEM_EX has no counterpart under a TEXT_DATA line, so it goes before the comparison with the
    // shared list.
    lines.erase(lines.begin());
    EXPECT_EQ(lines, expected);
}

TEST_F(QvoFileText, TextDataFieldsFromOtherWriters)
{
    const std::string base = "ITEM_BASE,1,\"Text\",";
    // Ends just before field 31, the default ruby size, which each case adds. The 10.0 is the base
    // X position checked at the end.
    const std::string ex = "\tITEM_EX,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,10.0,20.0,0,0,0,0,0,0,0,0,0,0,";
    // The first case gives width 50 and height 60 in separate fields. Lines that stop after the
    // width read a height of 100. A RUBY_DATA line makes the next TEXT_DATA the ruby's text: 0,2
    // covers A and B, so the text stays "AB". 2,2 covers nothing, so "c" joins the text instead.
    const struct { const char* what; std::string ruby; std::vector<std::string> data; std::u16string text; double dWidth, dHeight; int nRubies; } cases[] = {
        {"0x07 read as a line feed", "0.5", {"TEXT_DATA,\"A\a B\",0,0,0,\"IPAGothic\",40,50,0,0,0,0,0,0,0,0,60,0,0,0,"},
         u"A\r\n B", 50, 60, 0},
        {"widths of 0 read as 100", "0.5", {"TEXT_DATA,\"A\",0,0,0,\"IPAGothic\",40,0,0,0,0,0,0,0,0,0,0,0,0,0,"},
         u"A", 100, 100, 0},
        {"a ruby over no characters is ignored", "0.5",
         {"TEXT_DATA,\"AB\",0,0,0,\"IPAGothic\",40,100,", "RUBY_DATA,2,2,0,1,0,0.5,0,0,1,1,",
          "TEXT_DATA,\"c\",0,0,0,\"IPAGothic\",20,100,"},
         u"ABc", 100, 100, 0},
        {"a ruby over two characters", "0.5",
         {"TEXT_DATA,\"AB\",0,0,0,\"IPAGothic\",40,100,", "RUBY_DATA,0,2,0,1,0,0.5,0,0,1,1,",
          "TEXT_DATA,\"あい\",0,0,0,\"IPAGothic\",20,100,"},
         u"AB", 100, 100, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = base + "\r\n" + ex + c.ruby + ",\r\n\tTEXT_START\r\n";
        for (const auto& l : c.data) text += "\t" + l + "\r\n";
        text += "\tTEXT_END\r\nNEXT\r\n";
        CMemFile file;
        file.Write(text.data(), UINT(text.size()));
        CQvoFile qvo;
        qvo.SetUTF8Flag(1);
        int32_t nResult = 0;
        auto t = Load(qvo, file, &nResult);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(nResult, 1);
        EXPECT_EQ(std::u16string(t->GetText().GetString()), c.text);
        ASSERT_GT(t->GetLength(), 0);
        EXPECT_DOUBLE_EQ(t->GetTextDrawChar(0)->GetWidthPer(), c.dWidth);
        EXPECT_DOUBLE_EQ(t->GetTextDrawChar(0)->GetHeightPer(), c.dHeight);
        EXPECT_EQ(t->GetRubyCount(), c.nRubies);
        EXPECT_DOUBLE_EQ(t->GetBasePosX(), 10);
    }
}

TEST_F(QvoFileText, RubyDefaultSizeHeldToOne)
{
    const struct { const char* field; double dExpected; } cases[] = {{"0", 1}, {"-2", 1}, {"0.25", 0.25}, {"3", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        std::string line = "ITEM_EX";
        // Writes 30 zeros as fields 1 to 30, which puts the tested value in field 31.
        for (int i = 2; i <= 31; ++i) line += ",0";
        line += std::string(",") + c.field + ",";
        CLineFile lf({line, "TEXT_START", "TEXT_END", "NEXT"});
        CQvoFile qvo;
        CCptDrawText t;
        // LoadText fills the text p already points to, so it can live on the stack; Load above
        // starts from a null pointer and receives a new object.
        CCptDrawObject* p = &t;
        EXPECT_EQ(qvo.LoadText(lf.m_strLine, &lf.m_file, &p), 1);
        EXPECT_DOUBLE_EQ(t.GetRubyDefaultAutoFontSize(), c.dExpected);
        // The reader goes one line beyond TEXT_END and leaves that line in m_strLine for its
        // caller.
        EXPECT_EQ(lf.m_strLine, u"NEXT");
    }
}

TEST_F(QvoFileText, SelectionModeWritesNoEditState)
{
    CCptDrawText t;
    t.AddText(u"ABCD");
    t.SetEdit(1);
    t.SetSel(1, 3);
    CQvoFile qvo;
    CMemFile file;
    // The last argument of 1 selects selection mode: only characters 1 and 2 of "ABCD" are
    // written, the end index 3 being exclusive.
    qvo.SaveText(&file, &t, u"", 1);
    const auto lines = Lines(file);
    ASSERT_FALSE(lines.empty());
    const CString strEx(lines[0].substr(1).c_str());
    // These fields are 0 even though the text is being edited and has a selection.
    for (int n : {21, 22, 23, 24}) EXPECT_EQ(CQvoFile::CSV_Read(strEx, n), u"0") << n;
    EXPECT_EQ(RunLines(file), (std::vector<std::u16string>{u"BC|0"}));
}

TEST_F(QvoFileText, FontSizeConvention)
{
    // The cell height less the internal leading of the pinned font.
    CDrawChar probe;
    probe.SetFontName(u"IPAGothic");
    // Ten times the size tested below. The metrics are whole numbers, so dividing by 10 keeps a
    // decimal place that measuring at 40 would lose.
    probe.SetSize(400);
    probe.RenewTextMetric();
    const TEXTMETRICW tm = probe.GetTextMetric();
    ASSERT_GT(tm.tmHeight, 0);
    // Without internal leading, the converted size could not be told from the cell height with its
    // sign changed.
    ASSERT_GT(tm.tmInternalLeading, 0);

    // With the convention on, 40 is a cell height and reads as a negative character height: a cell
    // of 400 with 50 of leading would give -35. With it off, 40 stays 40. A size already negative
    // is left alone when it is on.
    const struct { int32_t nConv; const char* size; double dExpected; } cases[] = {
        {1, "40", -double(tm.tmHeight - tm.tmInternalLeading) / 10},
        {0, "40", 40},
        {1, "-30", -30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        // A static setting, so it stays in force for later readers until it is set again.
        CQvoFile::SetConvFontSizeSelToHeight(c.nConv);
        CLineFile lf({"ITEM_EX,0,", "TEXT_START",
                      std::string("TEXT_DATA,\"A\",0,0,0,\"IPAGothic\",") + c.size + ",100,", "TEXT_END", "NEXT"});
        CQvoFile qvo;
        CCptDrawText t;
        CCptDrawObject* p = &t;
        EXPECT_EQ(qvo.LoadText(lf.m_strLine, &lf.m_file, &p), 1);
        ASSERT_EQ(t.GetLength(), 1);
        EXPECT_NEAR(t.GetTextDrawChar(0)->GetSize(), c.dExpected, 1e-9);
    }
    // A stored character height reads as the cell height of that font: larger.
    CQvoFile::SetConvFontSizeSelToHeight(0);
    CLineFile lf({"ITEM_EX,0,", "TEXT_START", "TEXT_DATA,\"A\",0,0,0,\"IPAGothic\",-30,100,", "TEXT_END"});
    CQvoFile qvo;
    CCptDrawText t;
    CCptDrawObject* p = &t;
    qvo.LoadText(lf.m_strLine, &lf.m_file, &p);
    ASSERT_EQ(t.GetLength(), 1);
    // The same -30 stayed as it was with the setting at 1. At 0 it turns positive and gains the
    // internal leading, hence more than 30.
    EXPECT_GT(t.GetTextDrawChar(0)->GetSize(), 30);
}

TEST_F(QvoFileText, AnsiRunsInWesternFontsReadAsLatin1)
{
    // The byte 0xC4 is a half-width katakana in the ANSI code page and "Ä"
    // in ISO 8859-1.
    const struct { const char* font; const char16_t* pszExpected; } cases[] = {
        {"DejaVu Sans", u"A\u00C4"},
        {"IPAGothic", u"A\uFF84"},
        {"No Such Font", u"A\uFF84"},
        // Asked again after the others: each name keeps its own answer.
        {"DejaVu Sans", u"A\u00C4"},
        {"IPAGothic", u"A\uFF84"},
        {"No Such Font", u"A\uFF84"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.font);
        // The escaped quote ends the \xC4 escape; a hex digit directly behind it would be taken as
        // part of the number.
        CLineFile lf({"ITEM_EX,0,", "TEXT_START", std::string("TEXT_DATA,\"A\xC4\",0,0,0,\"") + c.font + "\",40,100,",
                      "TEXT_END"});
        CQvoFile qvo;
        // With the flag at 0 the bytes are not taken as UTF-8, so the font decides how 0xC4 reads.
        qvo.SetUTF8Flag(0);
        CCptDrawText t;
        CCptDrawObject* p = &t;
        qvo.LoadText(lf.m_strLine, &lf.m_file, &p);
        EXPECT_EQ(t.GetText(), c.pszExpected);
    }
}
