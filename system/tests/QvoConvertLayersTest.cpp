/*
 * Checks the typed getters and setters that CQvoConvert lays over its table of text lines: header,
 * screen tags, layers, rolls, effects and layer steps. LayerLines() gives one fixed file in which
 * the vector index equals the table line number. A test joins it, loads it into a new table, calls
 * the accessors and compares a string of their answers or the saved bytes. Setters answer 1 on
 * success and 0 when refused; the integer layer and effect getters answer -1 when their line can't
 * be reached. Layer lookup depends on line order, so a line added to LayerLines() shifts the
 * numbers used in the tests.
 */
#include "system/drawfile/QvoConvert.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "system/tests/QvoConvertTestSupport.h"

namespace {

// Three layers: a roll layer with its own roll and effects, a layer that
// is no roll layer and has no IN-EFFECT line of its own, and a roll layer
// without a ROLL line; screen tags, global effects and layer steps. Line
// numbers in the comments.
std::vector<std::string> LayerLines()
{
    return {
        "QVO4,3,0,2,0,0,1,0,0,\"題名\",",                                         // 0
        "SCREEN_TAG,0,\"A\",\"甲\",", "SCREEN_TAG,1,\"B\",\"\",",                  // 1, 2
        "GLOBAL_IN-EFFECT,1,2,3,4,", "GLOBAL_OUT-EFFECT,5,6,7,8,",                 // 3, 4
        QvoRecord("LAYER", 11, {{1, "0"}, {8, "1"}, {9, "1920"}, {10, "1080"}}),   // 5
        "ROLL,2,1,0,0,30,0,0,1,10,20,300,400,",                                    // 6
        "IN-EFFECT,1,0,5,0,", "OUT-EFFECT,2,0,6,1,",                               // 7, 8
        QvoItemBase(4, "box"),                                                     // 9
        QvoRecord("LAYER", 11, {{1, "1"}, {8, "0"}, {9, "720"}, {10, "486"}}),     // 10
        QvoRecord("ROLL", 13, {{1, "5"}}),                                         // 11
        "OUT-EFFECT,3,0,7,0,",                                                     // 12
        QvoRecord("LAYER", 11, {{1, "2"}, {8, "2"}, {9, "640"}, {10, "480"}}),     // 13
        "IN-EFFECT,9,9,9,9,", "OUT-EFFECT,4,0,8,0,",                               // 14, 15
        QvoRecord("LAYER_STEP", 8, {{1, "1"}, {6, "1"}, {7, "2"}}),                // 16
        QvoRecord("LAYER_STEP", 8, {{1, "2"}, {6, "3"}, {7, "0"}}),                // 17
        QvoRecord("LAYER_STEP", 8, {{1, "2"}, {6, "7"}, {7, "7"}}),                // 18
    };
}

std::string Join(const std::vector<std::string>& lines)
{
    std::string str;
    // Ends every line with CR LF, the last one too, because saved bytes are compared with this
    // text as a whole.
    for (const std::string& line : lines) str += line + "\r\n";
    return str;
}
std::string Field(const CQvoConvert& qvo, int64_t nLine, int64_t nField)
{
    // DataGetAt answers null past the last field; "(none)" keeps that apart from a field that is
    // there but empty.
    const char16_t* p = qvo.DataGetAt(nLine, nField);
    return p ? CString(p).ToUtf8() : "(none)";
}
std::string Line(const CQvoConvert& qvo, int64_t nLine)
{
    std::string str;
    // Stops at the null that follows the last field. Each field gets its comma, so empty fields
    // stay visible, as in "QVO4,,,,,,,3,".
    for (int64_t i = 0; qvo.DataGetAt(nLine, i) != nullptr; ++i) str += Field(qvo, nLine, i) + ",";
    return str;
}
std::string Sz(const SIZE& sz) { return "(" + std::to_string(sz.cx) + "," + std::to_string(sz.cy) + ")"; }
std::string List(const CStringArray& list)
{
    std::string str = "[";
    // The semicolon follows each entry, so an empty string still counts: "[甲;;]" is two entries,
    // "[]" is none.
    for (const CString& s : list) str += s.ToUtf8() + ";";
    return str + "]";
}
// A canonical line with one field replaced.
std::string WithField(const std::string& strLine, int nField, const std::string& strValue)
{
    std::vector<std::string> fields;
    std::stringstream in(strLine);
    // Splits at every comma, quoted or not, so this suits only lines without commas inside quotes.
    // The comma that ends a line yields no extra field: "A,1," gives two fields and is rebuilt as
    // "A,1,". A nField past the end changes nothing.
    for (std::string f; std::getline(in, f, ',');) fields.push_back(f);
    std::string str;
    for (int i = 0; i < static_cast<int>(fields.size()); ++i) str += (i == nField ? strValue : fields[i]) + ",";
    return str;
}

class CQvoLayersTest : public CQvoFileTest {};

} // namespace

TEST_F(CQvoLayersTest, HeaderLayersRollsAndEffects)
{
    using CCase = std::function<std::string(CQvoConvert&)>;
    // Each case writes what it sees; << sequences left to right.
    const struct { const char* what; CCase run; std::string expected; } cases[] = {
        {"header fields",
         [](CQvoConvert& q) { std::ostringstream o; o << q.GetLayerCount() << q.GetVideoSize() << q.GetCheckFlag() << q.GetOutFlag()
                              << " " << q.GetTitle().ToUtf8() << " " << q.SetOutFlag(1) << q.SetCheckFlag(-2) << " "
                              << Field(q, 0, 6) << "," << Field(q, 0, 7); return o.str(); },
         "3210 題名 11 -2,1"},
        {"layer 3 of three",
         [](CQvoConvert& q) { std::ostringstream o; o << q.GetLayerImageType(3) << Sz(q.GetLayerImageSize(3))
                              << q.SetLayerImageSize(3, SIZE{1, 1}) << q.GetLayerImageType(-1) << " " << q.GetLayerImageType(2)
                              << Sz(q.GetLayerImageSize(0)) << " " << q.SetLayerImageSize(1, SIZE{1280, 720}) << " "
                              << Field(q, 10, 9) << "," << Field(q, 10, 10); return o.str(); },
         "-1(0,0)0-1 2(1920,1080) 1 1280,720"},
        {"a roll setter on a layer that is no roll layer writes nothing",
         [](CQvoConvert& q) { std::ostringstream o; o << q.SetLayerRollStep(1, 9) << q.GetLayerRollStep(1) << " "
                              << Line(q, 11).substr(0, 7) << " " << q.GetLayerRollStep(0) << q.GetLayerRollStep(3); return o.str(); },
         "0-1 ROLL,5, 2-1"},
        // A layer reaches only its own lines, up to the next LAYER line.
        {"a layer without its own IN-EFFECT before a layer with one",
         [](CQvoConvert& q) { std::ostringstream o; o << q.GetLayerInEffectType(1) << q.SetLayerInEffectSpeed(1, 1) << " "
                              << Line(q, 14) << " " << q.GetLayerInEffectType(2) << q.GetLayerOutEffectSpeed(1); return o.str(); },
         "-10 IN-EFFECT,9,9,9,9, 97"},
        {"a roll layer without its own ROLL before a layer with one",
         [](CQvoConvert& q) { std::ostringstream o; q.LineRemoveAt(6); q.DataSetAt(9, 8, u"1");
                              o << q.GetLayerRollStep(0) << q.SetLayerRollStep(0, 1) << " " << Line(q, 10).substr(0, 7) << " "
                              << q.GetLayerRollStep(1); return o.str(); },
         "-10 ROLL,5, 5"},
        {"global effects without a GLOBAL_OUT-EFFECT line",
         [](CQvoConvert& q) { std::ostringstream o; q.LineRemoveAt(4); o << q.SetGlobalOutEffectSpeed(1)
                              << q.GetGlobalOutEffectSpeed() << " " << q.GetGlobalInEffectDir(); return o.str(); },
         "0-1 4"},
        {"step 2, which 0, fields 3 and 0: the first step 2 takes the layer",
         [](CQvoConvert& q) { std::ostringstream o; o << q.SetLayerEffectStepNoChange(2, 0, 5) << " " << Line(q, 17) << " "
                              << Line(q, 18); return o.str(); },
         "1 LAYER_STEP,2,0,0,0,0,5,0, LAYER_STEP,2,0,0,0,0,7,7,"},
        {"step 2, which 0, fields 3 and 4: both in use",
         [](CQvoConvert& q) { std::ostringstream o; q.DataSetAt(17, 7, u"4"); o << q.SetLayerEffectStepNoChange(2, 0, 5) << " "
                              << Line(q, 17); return o.str(); },
         "0 LAYER_STEP,2,0,0,0,0,3,4,"},
        {"step 2, which 0, fields 0 and 0: neither in use",
         [](CQvoConvert& q) { std::ostringstream o; q.DataSetAt(17, 6, u"0"); o << q.SetLayerEffectStepNoChange(2, 0, 5) << " "
                              << Line(q, 17); return o.str(); },
         "1 LAYER_STEP,2,0,0,0,0,0,0,"},
        {"step 2, which 0, only the second in use",
         [](CQvoConvert& q) { std::ostringstream o; q.DataSetAt(17, 6, u"0"); q.DataSetAt(17, 7, u"4");
                              // With which 0 the setter replaces the one field of 6 and 7 that is
                              // not 0. Here they hold 0 and 4, so 5 goes into field 7; with 3 and
                              // 0 it went into field 6. Two zeros answer 1 but write nothing, and
                              // two non-zero values answer 0 because the choice would be
                              // ambiguous.
                              o << q.SetLayerEffectStepNoChange(2, 0, 5) << " " << Line(q, 17); return o.str(); },
         "1 LAYER_STEP,2,0,0,0,0,0,5,"},
        {"which 1 and 2 set their field; other values and steps are refused",
         [](CQvoConvert& q) { std::ostringstream o; o << q.SetLayerEffectStepNoChange(1, 1, 8) << q.SetLayerEffectStepNoChange(1, 2, 9)
                              << q.SetLayerEffectStepNoChange(1, 3, 1) << q.SetLayerEffectStepNoChange(1, -1, 1)
                              << q.SetLayerEffectStepNoChange(4, 1, 1) << " " << Line(q, 16); return o.str(); },
         "11000 LAYER_STEP,1,0,0,0,0,8,9,"},
        {"screen tag lists are emptied first",
         [](CQvoConvert& q) { std::ostringstream o; CStringArray a{CString(u"x")}, b{CString(u"y"), CString(u"z")};
                              q.GetScreenTagList(a, b); o << List(a) << List(b); q.LineRemoveAt(1, 2); q.GetScreenTagList(a, b);
                              o << " " << List(a) << List(b); return o.str(); },
         "[A;B;][甲;;] [][]"},
        {"an empty table",
         [](CQvoConvert& q) { std::ostringstream o; q.LineRemoveAll(); CStringArray a{CString(u"x")}, b{CString(u"y")};
                              // With no lines the header getters answer 0 or an empty title, the
                              // layer and effect getters -1, and the setters 0. No setter creates
                              // the line it lacks.
                              q.GetScreenTagList(a, b); o << q.GetLayerCount() << q.GetVideoSize() << q.GetCheckFlag()
                              << q.GetOutFlag() << "[" << q.GetTitle().ToUtf8() << "]" << q.SetOutFlag(1) << q.SetCheckFlag(1)
                              << " " << q.GetLayerImageType(0) << q.GetLayerInEffectType(0) << q.GetGlobalInEffectType()
                              << q.SetGlobalInEffectType(1) << List(a) << List(b); return o.str(); },
         "0000[]00 -1-1-10[][]"},
        {"a header without the fields",
         [](CQvoConvert& q) { std::ostringstream o; q.LineRemoveAt(0); q.LineInsertAt(0, new CStringArray{CString(u"QVO4")});
                              // Missing header fields read as 0 or as an empty title. SetOutFlag
                              // still succeeds, since the header line exists: the flag is field 7,
                              // so fields 1 to 6 are filled in as empty ones before the 3.
                              o << q.GetLayerCount() << q.GetVideoSize() << q.GetCheckFlag() << "[" << q.GetTitle().ToUtf8()
                              << "]" << q.SetOutFlag(3) << " " << Line(q, 0); return o.str(); },
         "000[]1 QVO4,,,,,,,3,"},
    };
    // The text is shared but each case loads its own table, so lines a case removes or edits don't
    // reach the next one.
    const std::string strFile = Join(LayerLines());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CQvoConvert qvo;
        ASSERT_EQ(LoadBytes(qvo, strFile), 1);
        EXPECT_EQ(c.run(qvo), c.expected);
    }
}

// Each setter writes its own field of its own line and nothing else; its
// getter reads the value back.
TEST_F(CQvoLayersTest, EverySetterWritesItsFieldAndNothingElse)
{
    using CSet = std::function<int(CQvoConvert&, int)>;
    using CGet = std::function<int(CQvoConvert&)>;
// One row of the table below: the name pasted onto Set and Get, and the line and field the setter
// must hit. The layer is fixed at 0, whose type 1 makes it a roll layer; the roll setters would be
// refused on layer 1, whose type is 0.
#define LAYER_OP(name, line, field)                                                                      \
    {#name, [](CQvoConvert& q, int v) { return q.Set##name(0, v); }, [](CQvoConvert& q) { return q.Get##name(0); }, \
     line, field}
// The same row for the effects of the whole caption, whose accessors take no layer number.
#define GLOBAL_OP(name, line, field)                                                                     \
    {#name, [](CQvoConvert& q, int v) { return q.Set##name(v); }, [](CQvoConvert& q) { return q.Get##name(); }, line, field}
    const struct { const char* what; CSet set; CGet get; int64_t line; int field; } ops[] = {
        LAYER_OP(LayerRollStep, 6, 1),          LAYER_OP(LayerRollDir, 6, 2),
        LAYER_OP(LayerRollStartMode, 6, 3),     LAYER_OP(LayerRollWait, 6, 5),
        LAYER_OP(LayerRollLimit, 6, 8),         LAYER_OP(LayerRollLimitAreaX, 6, 9),
        LAYER_OP(LayerRollLimitAreaY, 6, 10),   LAYER_OP(LayerRollLimitAreaW, 6, 11),
        LAYER_OP(LayerRollLimitAreaH, 6, 12),   LAYER_OP(LayerInEffectType, 7, 1),
        LAYER_OP(LayerInEffectPattern, 7, 2),   LAYER_OP(LayerInEffectSpeed, 7, 3),
        LAYER_OP(LayerInEffectDir, 7, 4),       LAYER_OP(LayerOutEffectType, 8, 1),
        LAYER_OP(LayerOutEffectPattern, 8, 2),  LAYER_OP(LayerOutEffectSpeed, 8, 3),
        LAYER_OP(LayerOutEffectDir, 8, 4),      GLOBAL_OP(GlobalInEffectType, 3, 1),
        GLOBAL_OP(GlobalInEffectPattern, 3, 2), GLOBAL_OP(GlobalInEffectSpeed, 3, 3),
        GLOBAL_OP(GlobalInEffectDir, 3, 4),     GLOBAL_OP(GlobalOutEffectType, 4, 1),
        GLOBAL_OP(GlobalOutEffectPattern, 4, 2), GLOBAL_OP(GlobalOutEffectSpeed, 4, 3),
        GLOBAL_OP(GlobalOutEffectDir, 4, 4),
    };
#undef LAYER_OP
#undef GLOBAL_OP
    const std::vector<std::string> lines = LayerLines();
    for (const auto& op : ops) {
        SCOPED_TRACE(op.what);
        CQvoConvert qvo;
        ASSERT_EQ(LoadBytes(qvo, Join(lines)), 1);
        // -1234 occurs nowhere in LayerLines(), so the write can't be hidden by an equal old
        // value. It also shows that the setter passes a negative number through without limiting
        // it.
        EXPECT_EQ(op.set(qvo, -1234), 1);
        EXPECT_EQ(op.get(qvo), -1234);
        std::vector<std::string> expected = lines;
        // The expected file is the input with this one field replaced. Comparing all saved bytes
        // catches a setter that also touches another field or line, which reading the value back
        // could not.
        expected[static_cast<size_t>(op.line)] = WithField(lines[static_cast<size_t>(op.line)], op.field, "-1234");
        EXPECT_EQ(SavedBytes(qvo), Join(expected));
    }
}

TEST_F(CQvoLayersTest, OutFlagSetAfterLoadIsSaved)
{
    CQvoConvert qvo;
    // Without a header line there is nowhere to keep the flag, so the call is refused and nothing
    // carries over into the load that follows.
    EXPECT_EQ(qvo.SetOutFlag(1), 0);
    ASSERT_EQ(LoadBytes(qvo, Join(LayerLines())), 1);
    EXPECT_EQ(qvo.SetOutFlag(1), 1);
    std::vector<std::string> expected = LayerLines();
    // Only field 7 goes from 0 to 1; the title keeps its quotes.
    expected[0] = "QVO4,3,0,2,0,0,1,1,0,\"題名\",";
    EXPECT_EQ(SavedBytes(qvo), Join(expected));
    CQvoConvert reread;
    ASSERT_EQ(LoadBytes(reread, Join(expected), "reread.qvo"), 1);
    EXPECT_EQ(reread.GetOutFlag(), 1);
}
