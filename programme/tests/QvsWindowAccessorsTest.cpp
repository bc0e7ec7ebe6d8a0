// The engine's skin table as the windows index it: the arrows of the date
// picker and the selection windows, the ended-programme mark and the line
// pictures in flag order, each under the program folder unless "SKIN.INI"
// names its own file.

#include "programme/data/QvsScSelectInit.h"

#include "programme/tests/QvsEngineFixture.h"

namespace {

class QvsWindowAccessors : public qvstest::CEngineFolder {};

} // namespace

TEST_F(QvsWindowAccessors, SkinAccessorsIndexTheTable)
{
    const struct { const char* what; const char* skinIni; const char16_t* line3; } settings[] = {
        {"defaults", "", u"系統表示_T1B_02.png"},
        {"a T1B line of SKIN.INI", "[SKIN_ICON]\r\nT1B=\"b1.png\",\"b2.png\"\r\n", u"b2.png"},
    };
    for (const auto& s : settings) {
        SCOPED_TRACE(s.what);
        WriteIni("SKIN.INI", s.skinIni);
        CQvsScSelectInit engine;
        engine.Initialize(u"TestLog");
        ASSERT_EQ(engine.IsInitFailed(), 0);
        const CString b = CString(m_strProgram) + u"Skin\\Btn\\";
        const struct { CString path; const char16_t* name; } cases[] = {
            {engine.GetLeftSkinPath(0), u"332_十字_左_02.png"},
            {engine.GetLeftSkinPath(1), u"332_十字_左_01.png"},
            {engine.GetDoubleLeftSkinPath(0), u"336_十字_左2_02.png"},
            {engine.GetRightSkinPath(0), u"333_十字_右_02.png"},
            {engine.GetRightSkinPath(1), u"333_十字_右_01.png"},
            {engine.GetDoubleRightSkinPath(0), u"337_十字_右2_02.png"},
            {engine.GetEndedProgramSkinPath(), u"終了番組_01.png"},
            {engine.GetLineSkinPath(0), u"系統表示_T1A_01.png"},
            {engine.GetLineSkinPath(3), s.line3},
            {engine.GetLineSkinPath(4), u"系統表示_T2A_01.png"},
            {engine.GetLineSkinPath(15), u"系統表示_T4B_02.png"},
            {engine.GetSkinPath(22), s.line3},
        };
        for (const auto& c : cases) EXPECT_EQ(c.path, b + c.name);
    }
}
