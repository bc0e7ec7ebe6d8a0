// The motion editor's transition cell and transition names over a real 2D
// effect and a scene interface whose effect plug-ins are a recorded list:
// the stored codes of the built-in transitions, the direction fix-ups, the
// speed and delay in frames, the plug-in variants offered per side, and
// the lock refusal.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "platform/MessageBox.h"
#include "scene3d/Lumora3DCommon/Lumora3DScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/effect2d/Vyr2DEffect.h"
#include "windows3d/Lumora3DMotionEditorRUi/SettingCell.h"
#include "windows3d/Lumora3DMotionEditorRUi/TransitionCell.h"
#include "windows3d/tests/MEditorTestApp.h"

namespace {

// Cuts the text to nSize - 1 units and then terminates it: with nSize 4, "FX_A" arrives as "FX_".
// The fakes below fill the caller's buffers through here, so a long title can't run past the end.
void Copy(char16_t* pszOut, int nSize, const std::u16string& str)
{
    // Must come before the subtraction: with nSize 0, nSize - 1 is -1, which as a size_t is huge,
    // and the whole string would be copied into a buffer with no room.
    if (nSize <= 0) return;
    const size_t n = std::min(str.size(), static_cast<size_t>(nSize - 1));
    std::memcpy(pszOut, str.data(), n * sizeof(char16_t));
    pszOut[n] = 0;
}

// The name is what an effect stores and is found by, the title is what the lists show. The variant
// names used here end in _IN or _OUT, and that ending decides the side they are offered on.
struct CPluginEffect {
    std::u16string name, title;
    std::vector<std::pair<std::u16string, std::u16string>> variants;   // name, title
};

// A scene interface whose plug-in effects are the test's list.
class CListedEffects : public CLumora3DScene {
public:
    CListedEffects() : CLumora3DScene(1) {}
    std::vector<CPluginEffect> effects;

    int GetEffectNum() override { return static_cast<int>(effects.size()); }
    // The form without a size passes 128 on, so the caller's buffer must hold at least 128 units.
    // The same goes for GetEffectName.
    void GetEffectTitle(char16_t* p, int n) override { GetEffectTitleN(p, 128, n); }
    void GetEffectTitleN(char16_t* p, int nSize, int n) override { Copy(p, nSize, At(n).title); }
    void GetEffectName(char16_t* p, int n) override { GetEffectNameN(p, 128, n); }
    void GetEffectNameN(char16_t* p, int nSize, int n) override { Copy(p, nSize, At(n).name); }
    int GetEffectTypeNum(int n) override { return static_cast<int>(At(n).variants.size()); }
    void GetEffectTypeTitleN(char16_t* p, int nSize, int n, int t) override { Copy(p, nSize, Variant(n, t).second); }
    void GetEffectTypeNameN(char16_t* p, int nSize, int n, int t) override { Copy(p, nSize, Variant(n, t).first); }

private:
    // An index outside the list gives a shared empty effect, so the getters above answer with
    // empty strings and a variant count of 0. The reference points into effects and holds only
    // until that vector is changed.
    const CPluginEffect& At(int n)
    {
        static const CPluginEffect s_none;
        return n >= 0 && static_cast<size_t>(n) < effects.size() ? effects[n] : s_none;
    }
    // Returns by value, because an index out of range has no stored pair to refer to and gives a
    // pair of empty strings.
    std::pair<std::u16string, std::u16string> Variant(int n, int t)
    {
        const CPluginEffect& e = At(n);
        return t >= 0 && static_cast<size_t>(t) < e.variants.size() ? e.variants[t] : std::pair<std::u16string, std::u16string>{};
    }
};

// A 2D effect whose own plug-in list is given, for the names of its rows.
class CEffectWithList : public CVyr2DEffect {
public:
    std::vector<std::pair<std::u16string, std::u16string>> list;   // name, title
    int GetEffectNum() override { return static_cast<int>(list.size()); }
    // Here n is the buffer size and i the index, while in the scene's getters above n is the
    // index.
    void GetEffectName(char16_t* p, int n, int i) override { Copy(p, n, i < GetEffectNum() ? list[i].first : u""); }
    void GetEffectTitle(char16_t* p, int n, int i) override { Copy(p, n, i < GetEffectNum() ? list[i].second : u""); }
};

// Stands in for the message box while it lives: every box is answered with OK at once and counted,
// so a test can tell how often the user was told something.
class CCountingBox : public IKwMessageBoxHost {
public:
    CCountingBox() { KwSetMessageBoxHost(this); }
    // Takes the pointer back, since the object is a local of the test and the host would otherwise
    // outlive it.
    ~CCountingBox() override { KwSetMessageBoxHost(nullptr); }
    int Show(const CString&, const CString&, UINT) override
    {
        ++count;
        return IDOK;
    }
    int count = 0;
};

// Keeps the combo's order, so a position in the result is also the index to select; Choose depends
// on this.
std::vector<std::u16string> Entries(CComboBox& combo)
{
    std::vector<std::u16string> v;
    for (int i = 0; i < combo.GetCount(); ++i) {
        CString str;
        combo.GetLBText(i, str);
        v.push_back(str.str());
    }
    return v;
}

// With nothing selected the index is negative, no text is read and the result is empty.
std::u16string Selected(CComboBox& combo)
{
    CString str;
    if (combo.GetCurSel() >= 0) combo.GetLBText(combo.GetCurSel(), str);
    return str.str();
}

// A base, so the application is there before the fixture's widgets.
struct CApplicationFirst {
    CApplicationFirst() { EnsureApplication(); }
};

class MotionEditorTransition : public CApplicationFirst, public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureApplication();
        m_scene.MakeNewScene();
        // The lists test expects the two LUMORA_TR_ effects to be left out. FX_A has variants of
        // both sides without a matching pair, and FX_B has the pair L_IN and L_OUT, which the turn
        // from In to Out needs.
        m_scene.effects = {
            {u"LUMORA_TR_MELT", u"メルト", {{u"A_IN", u"Aイン"}}},
            {u"LUMORA_TR_LIGHT", u"ライト", {{u"A_IN", u"Aイン"}}},
            {u"FX_A", u"エフェクトA", {{u"L_IN", u"左イン"}, {u"R_OUT", u"右アウト"}, {u"UP_IN", u"上イン"}}},
            {u"FX_B", u"エフェクトB", {{u"L_IN", u"左イン"}, {u"L_OUT", u"左アウト"}}},
        };
        // The cast gives null for a missing object or one of another class. The assertion after it
        // then fails in SetUp, and the test body is not run.
        m_pEffect = dynamic_cast<CVyr2DEffect*>(
            m_scene.FindObject(m_scene.AddObject(m_scene.GetLayer(0), u"Object_Plain_2DEffect", u"fx")));
        ASSERT_NE(m_pEffect, nullptr);
        m_list.resize(800, 100);
    }
    // A row of the side with its cell bound and loaded, as the panel does.
    CSettingCellEffect_Dlg& Cell(int nSide)
    {
        auto pRow = std::make_unique<CSettingCellBase_Dlg>();
        pRow->SetupCell(nSide ? kCellEffectOut : kCellEffectIn, CString(), -3, &m_list, TRUE);
        CSettingCellEffect_Dlg& cell = *pRow->m_pEffect;
        // The list is filled before the effect's values are loaded, as Reload selects among
        // entries that must already be there.
        cell.InitTransitionList(&m_scene);
        cell.SetEffect(m_pEffect);
        cell.Reload();
        cell.FillDirectionList(nullptr);
        // The fixture keeps the row, so the returned cell stays valid after this call. Rows are
        // held by pointer, and a second Cell call may grow the vector without moving the first
        // row.
        m_rows.push_back(std::move(pRow));
        return cell;
    }
    static void Choose(CComboBox& combo, const std::u16string& strEntry)
    {
        const std::vector<std::u16string> v = Entries(combo);
        const auto it = std::find(v.begin(), v.end(), strEntry);
        // Ends only this helper: the test is marked failed, but its next lines still run with the
        // old selection.
        ASSERT_NE(it, v.end());
        // Only the selection is set here; the tests call OnTypeChange or OnDirectionChange
        // themselves to have it stored.
        combo.SetCurSel(static_cast<int>(it - v.begin()));
    }
    CListedEffects m_scene;
    CVyr2DEffect* m_pEffect = nullptr;
    CWnd m_list;
    // Declared last so that the rows go first, while the list window, scene and effect they were
    // given still exist.
    std::vector<std::unique_ptr<CSettingCellBase_Dlg>> m_rows;
};

} // namespace

TEST_F(MotionEditorTransition, NamesOfStoredTypesAndTheListsSelection)
{
    const struct { int type; std::u16string name; } cases[] = {
        {0, u"なし"}, {1, u"なし"}, {2, u"カット"}, {31, u"逆円ワイプ"}, {32, u"逆円ワイプ"},
        {30, u"常時表示"}, {29, u"センターワイプインサイド"}, {9, u"(kept)"},
    };
    CSettingCellEffect_Dlg& cell = Cell(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // Gives each case the same starting selection, so the result for code 9 does not hang on
        // the case before it.
        cell.m_cmbType.SetCurSel(3);
        m_pEffect->SetEffectType(c.type, 0);
        // The preset text shows whether the name was written at all: code 9 has none and must
        // leave it as it is.
        CString strName(u"(kept)");
        GetTransitionName(strName, m_pEffect, 0);
        EXPECT_EQ(strName.str(), c.name);
        cell.Reload();
        EXPECT_EQ(Selected(cell.m_cmbType), c.type == 9 ? u"ロール" : c.name);
    }
    // A plug-in effect is named by the title of its name in the effect's
    // own list; a name not there takes the first effect's title.
    CEffectWithList own;
    // The effect looked for is second in the list, so a match (エフェクトA) and the fallback to the
    // first title (ゼット) can be told apart.
    own.list = {{u"FX_Z", u"ゼット"}, {u"FX_A", u"エフェクトA"}};
    own.SetEffectType(kTransitionPlugin, 1);
    own.SetPlugin(u"FX_A", u"R_OUT", 1);
    CString strName;
    GetTransitionName(strName, &own, 1);
    EXPECT_EQ(strName.str(), u"エフェクトA");
    own.SetPlugin(u"FX_GONE", u"R_OUT", 1);
    GetTransitionName(strName, &own, 1);
    EXPECT_EQ(strName.str(), u"ゼット");
}

TEST_F(MotionEditorTransition, OutCellStoresOutCodesAndFixesTheDirection)
{
    CSettingCellEffect_Dlg& cell = Cell(1);
    m_pEffect->SetDirection(1, 1);
    const int nInType = m_pEffect->GetEffectType(0);
    // The cases share one effect, so their order matters: the direction starts at 1, becomes 4,
    // then 0 where なし is the only choice, then 4 again, and stays 4 to the end.
    const struct { std::u16string entry; int type; std::vector<std::u16string> directions; int direction; } cases[] = {
        {u"ストリーム", 21, {u"左へ", u"右へ"}, 4},
        {u"常時表示", 30, {u"なし"}, 0},
        {u"ワイプ", 4, {u"右へ", u"左へ", u"下へ", u"上へ"}, 4},
        {u"センターワイプ", 27, {u"左右", u"上下"}, 4},
        {u"フェード", 8, {u"右へ", u"左へ", u"下へ", u"上へ", u"なし"}, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(kw::Utf16ToUtf8(c.entry));
        Choose(cell.m_cmbType, c.entry);
        cell.OnTypeChange();
        EXPECT_EQ(m_pEffect->GetEffectType(1), c.type);
        EXPECT_EQ(Entries(cell.m_cmbDirection), c.directions);
        EXPECT_EQ(m_pEffect->GetDirection(1), c.direction);
        EXPECT_EQ(m_pEffect->GetEffectType(0), nInType);   // the other side untouched
    }
    // A direction chosen is stored by its code.
    Choose(cell.m_cmbType, u"ストリーム");
    cell.OnTypeChange();
    Choose(cell.m_cmbDirection, u"右へ");
    cell.OnDirectionChange();
    EXPECT_EQ(m_pEffect->GetDirection(1), 3);
    // The In variant's code for the same entry.
    CSettingCellEffect_Dlg& in = Cell(0);
    Choose(in.m_cmbType, u"ストリーム");
    in.OnTypeChange();
    // The same entry is stored as 20 on the In side and 21 on the Out side.
    EXPECT_EQ(m_pEffect->GetEffectType(0), 20);
}

TEST_F(MotionEditorTransition, SpeedAndDelayAreShownAndTypedInFrames)
{
    // Stored before Cell is called, because the row loads its boxes while it is being set up.
    m_pEffect->SetSpeed(0.0f, 0);
    m_pEffect->SetFirstDelay(8, 0);
    m_pEffect->SetGoTakeNo(3, 0);
    CSettingCellEffect_Dlg& cell = Cell(0);
    EXPECT_EQ(cell.m_editSpeed.GetWindowText().str(), u"0 F");
    EXPECT_EQ(cell.m_editDelay.GetWindowText().str(), u"4 F");
    EXPECT_EQ(cell.m_editTake.GetWindowText().str(), u"3");
    const struct { CCellEdit* edit; const char16_t* text; } typed[] = {
        {&cell.m_editSpeed, u"60"}, {&cell.m_editDelay, u"15"}, {&cell.m_editTake, u"120"},
    };
    // Setting the text is enough to store the value, with no handler called. The delay is stored
    // as twice its frames (15 becomes 30, and 8 was shown as 4), the speed as 960 divided by its
    // frames (960 / 60 = 16).
    for (const auto& t : typed) t.edit->SetWindowText(CString(t.text));
    EXPECT_FLOAT_EQ(m_pEffect->GetSpeed(0), 16.0f);
    EXPECT_EQ(m_pEffect->GetFirstDelay(0), 30);
    EXPECT_EQ(m_pEffect->GetGoTakeNo(0), 99);   // the take's range ends at 99
    // 960 / 8 gives 120 frames. A speed of 1920 comes to half a frame and gives 0, as does a
    // negative one.
    const struct { float speed; int frames; } speeds[] = {{16.0f, 60}, {8.0f, 120}, {-1.0f, 0}, {1920.0f, 0}};
    for (const auto& s : speeds) EXPECT_EQ(CSettingCellEffect_Dlg::SpeedToFrames(s.speed), s.frames);
    EXPECT_FLOAT_EQ(CSettingCellEffect_Dlg::FramesToSpeed(0), 0.0f);
}

TEST_F(MotionEditorTransition, PluginVariantsAreOfferedBySideAndTurnWithIt)
{
    CSettingCellEffect_Dlg& in = Cell(0);
    std::vector<std::u16string> types = Entries(in.m_cmbType);
    // 16 built-in entries come first, then the two plug-ins that are offered. It is an assertion
    // because the next lines index up to 17.
    ASSERT_EQ(types.size(), 18u);
    EXPECT_EQ(types[16], u"エフェクトA");
    EXPECT_EQ(types[17], u"エフェクトB");
    EXPECT_EQ(std::count(types.begin(), types.end(), u"メルト"), 0);
    EXPECT_EQ(std::count(types.begin(), types.end(), u"ライト"), 0);

    Choose(in.m_cmbType, u"エフェクトA");
    in.OnTypeChange();
    // R_OUT is missing on the In side, and the titles lose their side word: 左イン is shown as 左.
    EXPECT_EQ(Entries(in.m_cmbDirection), (std::vector<std::u16string>{u"左", u"上"}));
    Choose(in.m_cmbDirection, u"上");
    in.OnDirectionChange();
    char16_t szName[128] = {}, szVariant[128] = {};
    m_pEffect->GetPlugin(szName, szVariant, 0);
    EXPECT_EQ(m_pEffect->GetEffectType(0), kTransitionPlugin);
    EXPECT_EQ(std::u16string(szName), u"FX_A");
    EXPECT_EQ(std::u16string(szVariant), u"UP_IN");
    in.Reload();
    EXPECT_EQ(Selected(in.m_cmbType), u"エフェクトA");
    EXPECT_EQ(Selected(in.m_cmbDirection), u"上");

    CSettingCellEffect_Dlg& out = Cell(1);
    Choose(out.m_cmbType, u"エフェクトA");
    out.OnTypeChange();
    EXPECT_EQ(Entries(out.m_cmbDirection), std::vector<std::u16string>{u"右"});

    // Turning the shown side to Out makes an IN variant its OUT twin.
    m_pEffect->SetPlugin(u"FX_B", u"L_IN", 0);
    // Loads FX_B into the cell first, which until now shows FX_A. The turned variant is then read
    // back from side 0, the side this row was set up for.
    in.Reload();
    in.SetShownSide(1);
    m_pEffect->GetPlugin(szName, szVariant, 0);
    EXPECT_EQ(std::u16string(szName), u"FX_B");
    EXPECT_EQ(std::u16string(szVariant), u"L_OUT");
}

TEST_F(MotionEditorTransition, ManyPluginEffectsAreAllListed)
{
    // The list is replaced before Cell is called, since the cell reads the scene's effects when
    // its row is made.
    m_scene.effects.clear();
    for (int i = 0; i < 300; ++i) {
        const std::u16string n = u"FX_" + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) + kw::Utf8ToUtf16(std::to_string(i));
        m_scene.effects.push_back({n, n, {{u"X_IN", u"X"}}});
    }
    CSettingCellEffect_Dlg& cell = Cell(0);
    EXPECT_EQ(cell.m_cmbType.GetCount(), 16 + 300);
    ASSERT_EQ(cell.m_pluginMap.size(), 300u);
    // No effect is left out here, so plug-in entry 299 is also effect 299; in the combo it stands
    // at 16 + 299 = 315.
    EXPECT_EQ(cell.m_pluginMap[299], 299);
    cell.m_cmbType.SetCurSel(16 + 299);
    cell.OnTypeChange();
    char16_t szName[128] = {}, szVariant[128] = {};
    m_pEffect->GetPlugin(szName, szVariant, 0);
    EXPECT_EQ(std::u16string(szName), m_scene.effects[299].name);
}

TEST_F(MotionEditorTransition, ALockedEffectIsToldAndShowsItsStoredValues)
{
    CCountingBox box;
    m_pEffect->SetEffectType(3, 0);
    CSettingCellEffect_Dlg& cell = Cell(0);
    // Set after the row is loaded, so the cell shows the stored ワイプ (3) and the lock meets only
    // the changes that follow.
    m_pEffect->SetMark(1);
    Choose(cell.m_cmbType, u"カット");
    cell.OnTypeChange();
    EXPECT_EQ(box.count, 1);
    EXPECT_EQ(m_pEffect->GetEffectType(0), 3);
    EXPECT_EQ(Selected(cell.m_cmbType), u"ワイプ");
    // The typed text alone brings the second message. The delay stays 0 and the box goes back to
    // showing it.
    cell.m_editDelay.SetWindowText(CString(u"40"));
    EXPECT_EQ(box.count, 2);
    EXPECT_EQ(m_pEffect->GetFirstDelay(0), 0);
    EXPECT_EQ(cell.m_editDelay.GetWindowText().str(), u"0 F");
}
