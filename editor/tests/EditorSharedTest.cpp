// Path functions, file-name checks and the editor-wide shared functions.

#include "editor/controls/CptDrawFileDialog.h"
#include "editor/controls/EditorShared.h"
#include "system/base/VyrLog.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

TEST(EditorPaths, SplitsAndRebuildsPaths)
{
    struct Row {
        const char16_t* path;
        const char16_t* folder;
        const char16_t* title;
        const char16_t* name;
        const char16_t* ext;
        const char16_t* noExt;
    };
    const Row rows[] = {
        {u"D:\\Caption\\A\\001.qvo", u"D:\\Caption\\A\\", u"001", u"001.qvo", u".qvo", u"D:\\Caption\\A\\001"},
        {u"a.b.c", u"", u"a.b", u"a.b.c", u".c", u"a.b"},
        {u"/home/x/pic", u"/home/x/", u"pic", u"pic", u"", u"/home/x/pic"},
        {u"C:name.TGA", u"C:", u"name", u"name.TGA", u".TGA", u"C:name"},
        {u"D:\\dir.v2\\file", u"D:\\dir.v2\\", u"file", u"file", u"", u"D:\\dir.v2\\file"},
    };
    for (const Row& r : rows) {
        const CString path(r.path);
        EXPECT_EQ(GetPathFolder(path), CString(r.folder)) << path.ToUtf8();
        EXPECT_EQ(GetPathTitle(path), CString(r.title)) << path.ToUtf8();
        EXPECT_EQ(GetPathFileName(path), CString(r.name)) << path.ToUtf8();
        EXPECT_EQ(GetPathExtension(path), CString(r.ext)) << path.ToUtf8();
        EXPECT_EQ(GetPathWithoutExtension(path), CString(r.noExt)) << path.ToUtf8();
    }
    EXPECT_EQ(ReplacePathExtension(CString(u"D:\\a\\b.psd"), CString(u"bmp")), CString(u"D:\\a\\b.bmp"));
    EXPECT_EQ(ReplacePathExtension(CString(u"D:\\a\\b.psd"), CString(u".bmp")), CString(u"D:\\a\\b.bmp"));
    EXPECT_EQ(ReplacePathExtension(CString(u"D:\\a\\b"), CString(u".qvo")), CString(u"D:\\a\\b.qvo"));
}

TEST(EditorPaths, MakeSafeFileNameDropsControlsAndWidensReservedCharacters)
{
    EXPECT_EQ(MakeSafeFileName(CString(u"10:00\r\nニュース")), CString(u"10：00ニュース"));
    EXPECT_EQ(MakeSafeFileName(CString(u"a\ab\bc\td\ve\ff")), CString(u"a bcdef"));
    EXPECT_EQ(MakeSafeFileName(CString(u"\\/:,;*?\"<>|")), CString(u"￥／：，；＊？\u201D＜＞｜"));
}

TEST(EditorPaths, CheckFileNameCodes)
{
    const std::pair<const char16_t*, int> rows[] = {
        {u"", 1},         {u"LPT1", 2},  {u"con", 2},     {u"Nul", 2},     {u"com9", 2},
        {u"com10", 0},    {u"con.txt", 0}, {u"lpt", 0},   {u"a*b", 3},     {u"a?b", 3},
        {u"a/b", 3},      {u"a\\b", 3},  {u"a:b", 3},     {u"a\"b", 3},    {u"a<b>", 3},
        {u"a|b", 3},      {u"a\tb", 3},  {u"テロップ.qvo", 0}, {u"a b.c", 0},
    };
    for (const auto& [name, code] : rows)
        EXPECT_EQ(CheckFileName(CString(name)), code) << CString(name).ToUtf8();
}

TEST(EditorShared, LookupStringTableFindsTheFirstEqualKeyElseTheKey)
{
    CEditorAppState& app = EditorAppState();
    app.labelKeys.clear();
    app.labelTexts.clear();
    EXPECT_EQ(LookupStringTable(CString(u"スケジュール登録")), CString(u"スケジュール登録"));
    app.labelKeys = {CString(u"a"), CString(u"B"), CString(u"B")};
    app.labelTexts = {CString(u"x"), CString(u"y"), CString(u"z")};
    EXPECT_EQ(LookupStringTable(CString(u"B")), CString(u"y"));
    EXPECT_EQ(LookupStringTable(CString(u"b")), CString(u"b"));
    app.labelKeys.clear();
    app.labelTexts.clear();
}

TEST(EditorShared, AddLogFormatWritesOneFlushedLineWhateverTheFlag)
{
    struct Line {
        int level, type, flush;
        std::u16string source, message;
    };
    std::vector<Line> lines;
    CVyrLog::SetHookFuncInfo(
        [](void* p, SYSTEMTIME, int level, int type, const char16_t* s, const char16_t* m, int flush) -> int64_t {
            static_cast<std::vector<Line>*>(p)->push_back({level, type, flush, s, m});
            return 1;
        },
        &lines);
    AddLogFormat(0, 3, u"Document", 0, u"SaveBefore = %d", 12);
    AddLogFormat(2, 1, u"Document", 1, u"%s:%d", u"x", -1);
    CVyrLog::SetHookFuncInfo(nullptr, nullptr);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].message, u"SaveBefore = 12");
    EXPECT_EQ(lines[0].source, u"Document");
    EXPECT_EQ(lines[0].level, 0);
    EXPECT_EQ(lines[0].type, 3);
    EXPECT_EQ(lines[0].flush, 1);
    EXPECT_EQ(lines[1].message, u"x:-1");
    EXPECT_EQ(lines[1].flush, 1);
}

namespace {

// A view and document that record what was set; the grid setters store the
// value back as the format's default, as the document does.
class CFakeView : public ICptDrawViewTarget {
public:
    explicit CFakeView(int nVideoType) : m_nVideoType(nVideoType) {}
    void SetCheck1017(int n) override { values["1017"] = n; }
    void SetCheck1018(int n) override { values["1018"] = n; }
    void SetSnapGrid(int n) override { values["snap"] = n; }
    void SetObjectFrames(int n) override { values["objframes"] = n; }
    void SetTextFrames(int n) override { values["textframes"] = n; }
    void SetMoveAmounts(int a, int b, int c) override { values["move"] = a * 10000 + b * 100 + c; }
    int GetVideoType() override { return m_nVideoType; }
    void SetAlign(int a, int b) override { values["align"] = a * 100 + b; }
    double GetSafeArea(int i) override { return safe[i]; }
    void SetSafeArea(int i, double d) override { safe[i] = d; }
    void SetModifiedFlag() override { ++nModified; }
    void SetGridSizeX(int n) override
    {
        values["gridx"] = n;
        EditorAppState().display.nGridX[GridFormatIndex(m_nVideoType)] = n;
    }
    void SetGridSizeY(int n) override
    {
        values["gridy"] = n;
        EditorAppState().display.nGridY[GridFormatIndex(m_nVideoType)] = n;
    }
    void SetWorkAreaMode(int n) override { values["workarea"] = n; }

    std::map<std::string, int> values;
    double safe[6] = {0, 0, 0, 0, 0, 0};
    int nModified = 0;

private:
    int m_nVideoType;
};

} // namespace

TEST(EditorShared, ApplyDisplaySettingsWithoutProgrammeProfile)
{
    EditorAppState() = CEditorAppState();
    EditorAppState().display.nAlign[0][0] = 3;
    EditorAppState().display.nAlign[1][0] = 5;
    EditorAppState().display.nAlign[1][1] = 6;
    CFakeView view8k(5);
    view8k.safe[2] = 0.5;
    ApplyDisplaySettingsToView(view8k);
    EXPECT_EQ(view8k.values["gridx"], 80);
    EXPECT_EQ(view8k.values["gridy"], 80);
    EXPECT_EQ(view8k.values["1017"], 1);
    EXPECT_EQ(view8k.values["1018"], 0);
    EXPECT_EQ(view8k.values["move"], 11040);
    EXPECT_EQ(view8k.values["align"], 506);
    EXPECT_EQ(view8k.values["workarea"], 0);
    EXPECT_EQ(view8k.safe[2], 0.5);   // the document's own safe area stays
    EXPECT_EQ(view8k.nModified, 0);

    const std::pair<int, int> grids[] = {{0, 20}, {1, 20}, {2, 40}, {3, 40}, {4, 40}, {5, 80}};
    for (const auto& [type, grid] : grids) {
        CFakeView v(type);
        ApplyDisplaySettingsToView(v);
        EXPECT_EQ(v.values["gridx"], grid) << type;
        EXPECT_EQ(v.values["align"], type == 0 ? 300 : 506) << type;
    }
    EditorAppState() = CEditorAppState();
}

TEST(EditorShared, ApplyDisplaySettingsTakesTheProgrammeProfileValuesMarkingOnlyChanges)
{
    EditorAppState() = CEditorAppState();
    CEditorDisplaySettings& ds = EditorAppState().display;
    EditorAppState().strProgrammeProfile = CString(u"/p/prog.ini");
    ds.nProgAlign[0] = 1;
    ds.nProgAlign[1] = 2;
    ds.nAlign[1][0] = 9;
    const double prog[6] = {0.05, 0.05, 0.1, 0.1, 0.9, 0.9};
    std::copy(prog, prog + 6, ds.dProgSafeArea);
    CFakeView view(2);
    const double own[6] = {0.05, 0.05, 0.2, 0.1, 0.8, 0.9};
    std::copy(own, own + 6, view.safe);
    ApplyDisplaySettingsToView(view);
    EXPECT_EQ(view.values["align"], 102);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(view.safe[i], prog[i]) << i;
    EXPECT_EQ(view.nModified, 2);
    EXPECT_EQ(view.values["gridx"], 40);
    EditorAppState() = CEditorAppState();
}
