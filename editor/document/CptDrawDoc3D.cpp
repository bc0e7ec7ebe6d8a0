// The 3D attribute commands of the objects selected on a 3D layer: depth,
// rotation, texture and per-character modes, the in and out actions of the
// texture mode, material, thickness, bevel, motions and the per-character
// delay and random display. Every row sets one property through the
// engine and follows the document's pattern with "３Ｄプロパティ変更".
#include "editor/document/CptDrawDoc.h"

#include "editor/document/CptDrawDoc3D.h"
#include "editor/document/CptDrawDocInternal.h"
#include "editor/document/DocEditBoxes.h"
#include "editor/document/DocEditTables.h"
#include "editor/document/LayerSettingsBoxes.h"
#include "editor/document/MotionSelect.h"
#include "engine/command/CptDrawCommand.h"
#include "engine/command/CptDrawIni.h"
#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawObject.h"

#include <charconv>

namespace {

using Cmd = CCptDrawCommand;
constexpr UINT IDS_UNDO_3D_PROPERTY = 20019;

// These tell the engine how to read the address passed with a property, so the kind must match
// what it points to: an int for kKindFlag and kKindInt, a double for kKindReal, UTF-16 text for
// kKindText.
constexpr int kKindFlag = 1, kKindInt = 2, kKindReal = 3, kKindText = 4;

// The first selected object, or null when nothing is selected.
CCptDrawObject* FirstSelected(CCptDrawDoc& doc)
{
    CCptDrawObject* pObject = nullptr;
    if (doc.GetLayerCtrl()->GetActiveObjectType(&pObject) == 0) return nullptr;
    return pObject;
}

// This setter and the two after it pass the address of their own parameter, which is valid only
// until the call returns. Their result goes back unchanged as the row's result, where 0 means that
// nothing was done.
int SetInt(Cmd& cmd, int nProperty, int nValue) { return cmd.SetActiveProperty3D(nProperty, kKindInt, &nValue); }
int SetReal(Cmd& cmd, int nProperty, double dValue) { return cmd.SetActiveProperty3D(nProperty, kKindReal, &dValue); }
int SetFlag(Cmd& cmd, int nProperty, int bValue) { return cmd.SetActiveProperty3D(nProperty, kKindFlag, &bValue); }

// A single-precision attribute as the number the operator typed into it:
// the shortest decimal that reads back as the same float, so a box shows
// 10.3 rather than the float's widened 10.300000190734863.
double AsTyped(float f)
{
    char sz[32];
    const auto [pEnd, ec] = std::to_chars(sz, sz + sizeof sz, f);
    // The widened value is the fallback if the text conversion fails. to_chars writes no
    // terminating null, so from_chars must be given pEnd as the end of the text.
    double d = f;
    if (ec == std::errc()) std::from_chars(sz, pEnd, d);
    return d;
}

// Per-character delays count fields unless the frames are progressive.
int CharacterDelayFactor() { return DocFrameMode() != 3 ? 2 : 1; }

// Which items an update enables beyond the common rule.
enum class EUpdate { Always, Texture, Polygon, NotTextureLine };

// Builds what the rows of this table have in common, so callers supply only the engine call, the
// enabling rule and, for a toggle, the function that answers its check mark. When fn answers 0 the
// command counts as refused: no modified flag, snapshot or hint follows.
CDocEditCommand Row3D(UINT nID, std::function<int(CCptDrawDoc&, Cmd&)> fn, EUpdate eUpdate,
                      int (*pfnCheck)(const CCptDrawObject&) = nullptr)
{
    CDocEditCommand r;
    r.nID = nID;
    r.fnCall = std::move(fn);
    r.nLabel = IDS_UNDO_3D_PROPERTY;
    r.lHint = HINT_PROPERTIES_CHANGED;
    r.nUpdate = KW_EDIT_UPDATE_OWN;
    // The rule travels as an int because EUpdate is local to this source file, while Update3DItem
    // is declared outside it. Update3DItem casts it back.
    r.fnUpdate = [eUpdate, pfnCheck](CCptDrawDoc& doc, CCmdUI* p) { Update3DItem(doc, p, int(eUpdate), pfnCheck); };
    return r;
}

CDocEditCommand FixedInt(UINT nID, int nProperty, int nValue, EUpdate e)
{
    return Row3D(nID, [nProperty, nValue](CCptDrawDoc&, Cmd& c) { return SetInt(c, nProperty, nValue); }, e);
}

CDocEditCommand FixedReal(UINT nID, int nProperty, double dValue, EUpdate e)
{
    return Row3D(nID, [nProperty, dValue](CCptDrawDoc&, Cmd& c) { return SetReal(c, nProperty, dValue); }, e);
}

// A number box over F's present value; integers are truncated.
struct CNumberBox {
    const char16_t* pszComment;
    const char16_t* pszUnit;
    double (*pfnInitial)(const CCptDrawObject&);
    // The maximum stands before the minimum, in the order AskNumber takes them. Swapping them in
    // an initializer still compiles, since both are doubles.
    double dMax, dMin;
    bool bReal;
};

// Asks for a number and sets it. The starting value comes from the first selected object alone,
// even when several are selected. The box is captured by value, so the row does not depend on the
// caller's copy.
CDocEditCommand BoxRow(UINT nID, int nProperty, CNumberBox box, EUpdate e)
{
    return Row3D(nID, [nProperty, box](CCptDrawDoc& doc, Cmd& c) {
        CCptDrawObject* pF = FirstSelected(doc);
        if (pF == nullptr) return 0;
        double dValue = 0;
        // Cancelling the box gives 0, the same answer as an empty selection, so the document keeps
        // its state and gains no undo step.
        if (!AskNumber(box.pszComment, box.pszUnit, box.pfnInitial(*pF), box.dMax, box.dMin, dValue)) return 0;
        // The conversion drops the fraction: 12.9 typed into an integer box is sent as 12.
        return box.bReal ? SetReal(c, nProperty, dValue) : SetInt(c, nProperty, int(dValue));
    }, e);
}

// Toggles a flag by sending the opposite of the first selected object's present value. pfnGet
// decides the new value and pfnCheck the check mark; they are separate so that an item can be
// ticked while its flag is off.
CDocEditCommand FlagRow(UINT nID, int nProperty, int (*pfnGet)(const CCptDrawObject&), EUpdate e,
                        int (*pfnCheck)(const CCptDrawObject&) = nullptr)
{
    return Row3D(nID, [nProperty, pfnGet](CCptDrawDoc& doc, Cmd& c) {
        CCptDrawObject* pF = FirstSelected(doc);
        return pF == nullptr ? 0 : SetFlag(c, nProperty, pfnGet(*pF) ? 0 : 1);
    }, e, pfnCheck);
}

int Texture(const CCptDrawObject& f) { return f.Get3DTexture(); }
int TextLine(const CCptDrawObject& f) { return f.Get3DTextLine(); }
int BevelEdge(const CCptDrawObject& f) { return f.Get3DBebelEdge(); }
int Random(const CCptDrawObject& f) { return f.Get3DTextRandom(); }
// The inverse of TextLine, for an item that shows its check mark while the line flag is off.
int LineClear(const CCptDrawObject& f) { return f.Get3DTextLine() ? 0 : 1; }

// Motion selection: the selector previews the motions on a scene of F
// alone; a chosen name becomes property 1, or 2 for the per-character
// motion.
int ChooseMotion(CCptDrawDoc& doc, Cmd& cmd, bool bCharacter)
{
    // Everything that can fail is tested before the selector is created, so none of these early
    // returns leaves a selector to release.
    CLayer* pLayer = doc.GetLayerCtrl()->GetActiveLayerPtr();
    if (pLayer == nullptr) return 0;
    CCptDrawObject* pF = FirstSelected(doc);
    if (pF == nullptr) return 0;
    CLumora3DCommon* pScene = CCptDrawCommand::Get3DCommon();
    if (pScene == nullptr) return 0;
    const UINT nSceneId = pLayer->Create3DScendOneOjbect(pScene, pF);
    if (nSceneId == 0) return 0;
    const CMotionSelectEntries entries = MotionSelectEntries();
    if (entries.pfnCreate == nullptr) return 0;
    CMotionSelect* pSelect = entries.pfnCreate();
    if (pSelect == nullptr) return 0;
    if (bCharacter) pSelect->SetCharacterOptions(1, pF->Get3DTextRandom(), pF->Get3DChildDelay(), 0);
    // A named local rather than a temporary, so the folder text stays valid while the selector is
    // in use.
    const CString strFolder(DocDrawIni().Get3DMotionFolder());
    pSelect->SetFolders(strFolder.GetString(), u"");
    pSelect->SetCommonSceneObject(pScene, nSceneId);
    CString strMotion;
    if (RunEditDialog([&] { return pSelect->DoModal(); }) == 1) {
        // The name is copied into strMotion before pfnRelease, so nothing owned by the selector is
        // read after its release. A null name or a cancelled dialog leaves strMotion empty, and
        // the property is then not set.
        const char16_t* psz = pSelect->GetSelectedMotion();
        strMotion = psz != nullptr ? psz : u"";
    }
    entries.pfnRelease(pSelect);
    if (strMotion.IsEmpty()) return 0;
    return cmd.SetActiveProperty3D(bCharacter ? 2 : 1, kKindText, const_cast<char16_t*>(strMotion.GetString()));
}

} // namespace

const C3DPattern* Get3DPatterns()
{
    // The position in this list ties a pattern to its command: entry n belongs to 33664 + n for
    // the in action and 33712 + n for the out action. Inserting an entry in the middle would shift
    // the codes of every later command.
    static const C3DPattern patterns[k3DPatternCount] = {
        {u"なし", 0, 0},           {u"カット", 1, 2},        {u"ワイプ", 3, 4},
        {u"ロール", 5, 6},         {u"フェード", 7, 8},      {u"ターン", 12, 13},
        {u"ズーム", 14, 15},       {u"フォーカス", 16, 17},  {u"バースト", 18, 19},
        {u"ストリーム", 20, 21},   {u"円ワイプ", 22, 23},    {u"逆円ワイプ", 31, 32},
        {u"ソフトワイプ", 24, 25}, {u"外センターワイプ", 26, 27}, {u"内センターワイプ", 28, 29},
        {u"爆発", 1000, 1000},     {u"カール", 1001, 1001},  {u"ドア", 1002, 1002},
        {u"ページカール", 1011, 1011},
    };
    return patterns;
}

void Update3DItem(CCptDrawDoc& doc, CCmdUI* p, int nRule, int (*pfnCheck)(const CCptDrawObject&))
{
    CLayer* pLayer = doc.GetLayerCtrl()->GetActiveLayerPtr();
    CCptDrawObject* pF = nullptr;
    // The selection is looked up only when 3D is enabled and the active layer has mode 2. In any
    // other case pF stays null, and the one test below disables the item.
    if (DocDrawIni().GetSupportEnable3D() != 0 && pLayer != nullptr && pLayer->GetLayerMode() == 2)
        pF = FirstSelected(doc);
    if (pF == nullptr) {
        p->Enable(FALSE);
        return;
    }
    const bool bTexture = pF->Get3DTexture() != 0;
    const bool bLine = pF->Get3DTextLine() != 0;
    bool bEnable = true;
    switch (EUpdate(nRule)) {
    case EUpdate::Always: break;
    case EUpdate::Texture: bEnable = bTexture; break;
    case EUpdate::Polygon: bEnable = !bTexture; break;
    // Only texture and line together disable the item. With texture on and line off, or with
    // texture off and line on, it stays enabled.
    case EUpdate::NotTextureLine: bEnable = !(bTexture && bLine); break;
    }
    p->Enable(bEnable ? TRUE : FALSE);
    // The check mark is set even when the rule has just disabled the item, so a greyed item still
    // shows the object's state.
    if (pfnCheck != nullptr) p->SetCheck(pfnCheck(*pF) ? 1 : 0);
}

std::vector<CDocEditCommand> Property3DRows()
{
    using E = EUpdate;
    std::vector<CDocEditCommand> rows;
    const double angles[13] = {90, 75, 60, 45, 30, 15, 0, -15, -30, -45, -60, -75, -90};
    const CNumberBox z{u"Z座標を入力してください", u"Pixel", [](const CCptDrawObject& f) { return AsTyped(f.Get3DPosZ()); },
                 9999, -9999, true};
    const CNumberBox rx{u"X軸角度を入力してください", u"度", [](const CCptDrawObject& f) { return f.Get3DRotateX(); }, 360,
                  -360, true};
    const CNumberBox ry{u"Y軸角度を入力してください", u"度", [](const CCptDrawObject& f) { return f.Get3DRotateY(); }, 360,
                  -360, true};
    rows.push_back(BoxRow(33345, 3, z, E::Always));
    rows.push_back(BoxRow(33346, 4, rx, E::Always));
    // The thirteen angles fill 33347 to 33359, right up to the next box at 33360. For example,
    // 33353 (i = 6) sets 0 degrees and 33359 sets -90.
    for (int i = 0; i < 13; ++i) rows.push_back(FixedReal(33347 + i, 4, angles[i], E::Always));
    rows.push_back(BoxRow(33360, 5, ry, E::Always));
    for (int i = 0; i < 13; ++i) rows.push_back(FixedReal(33361 + i, 5, angles[i], E::Always));
    rows.push_back(FlagRow(33374, 10, Texture, E::Always, Texture));
    // The two functions are opposites on purpose. With the line flag at 1 the item is unticked and
    // choosing it sends 0; once the flag reads 0 the item is ticked.
    rows.push_back(FlagRow(33375, 11, TextLine, E::Texture, LineClear));

    // The in and out actions: pattern, direction, take, speed and delay.
    const int dirs[5] = {0, 4, 3, 2, 1};
    struct CAction {
        UINT nPattern, nDir, nTakeBox, nSpeedBox, nDelayBox;
        int nBase;  // property of the type; direction, take, speed, delay follow
        bool bOut;
    };
    // Each box number is followed directly by its fixed values. For the in action, 33382 is the
    // take box, 33383 to 33393 its values 0 to 10, and 33394 the speed box. With nBase 21 the
    // properties set are 21 to 25, with 27 they are 27 to 31.
    const CAction actions[2] = {{33664, 33377, 33382, 33394, 33407, 21, false},
                                {33712, 33421, 33426, 33438, 33452, 27, true}};
    for (const CAction& a : actions) {
        // 48 numbers are routed, but only the list's entries have a code; the
        // others answer nothing rather than read past the list.
        for (int n = 0; n < 48; ++n) {
            // The marker for a number past the list is -1 because 0 is a real code, that of the
            // first entry. The code is worked out while the table is built, so the handler never
            // indexes the list.
            const int nCode = n < k3DPatternCount ? (a.bOut ? Get3DPatterns()[n].nOutCode : Get3DPatterns()[n].nInCode)
                                                  : -1;
            rows.push_back(Row3D(a.nPattern + UINT(n), [nBase = a.nBase, nCode](CCptDrawDoc&, Cmd& c) {
                return nCode < 0 ? 0 : SetInt(c, nBase, nCode);
            }, E::Texture));
        }
        // The values do not follow the command order: 33377 sends 0, 33378 sends 4 and 33381 sends
        // 1.
        for (int i = 0; i < 5; ++i) rows.push_back(FixedInt(a.nDir + UINT(i), a.nBase + 1, dirs[i], E::Texture));
        // The starting-value functions are null only until the branch below fills them. That must
        // happen before BoxRow, which copies the box into its handler.
        CNumberBox boxTake{u"TAKEタイミングを入力してください", u"", nullptr, 99, 0, false};
        CNumberBox boxSpeed{u"スピードを入力してください", u"Frame", nullptr, 999, 0, false};
        CNumberBox boxDelay{u"DELAYを入力してください", u"Frame", nullptr, 999, 0, false};
        if (!a.bOut) {
            boxTake.pfnInitial = [](const CCptDrawObject& f) { return double(f.Get3DTrangition_In_Take()); };
            boxSpeed.pfnInitial = [](const CCptDrawObject& f) { return double(f.Get3DTrangition_In_Speed()); };
            boxDelay.pfnInitial = [](const CCptDrawObject& f) { return double(f.Get3DTrangition_In_Delay()); };
        } else {
            boxTake.pfnInitial = [](const CCptDrawObject& f) { return double(f.Get3DTrangition_Out_Take()); };
            boxSpeed.pfnInitial = [](const CCptDrawObject& f) { return double(f.Get3DTrangition_Out_Speed()); };
            boxDelay.pfnInitial = [](const CCptDrawObject& f) { return double(f.Get3DTrangition_Out_Delay()); };
        }
        rows.push_back(BoxRow(a.nTakeBox, a.nBase + 2, boxTake, E::Texture));
        for (int v = 0; v <= 10; ++v) rows.push_back(FixedInt(a.nTakeBox + 1 + UINT(v), a.nBase + 2, v, E::Texture));
        rows.push_back(BoxRow(a.nSpeedBox, a.nBase + 3, boxSpeed, E::Texture));
        // The out speed's "15フレーム" is 33442: 33441 is no command.
        for (int i = 0; i < 12; ++i) {
            // Out speeds: i = 1 gives 33440 for 10 frames, i = 2 skips to 33442 for 15, and i = 11
            // ends at 33451 for 60, just before the delay box at 33452.
            const UINT nID = a.nSpeedBox + 1 + UINT(i) + (a.bOut && i >= 2 ? 1 : 0);
            rows.push_back(FixedInt(nID, a.nBase + 3, 5 * (i + 1), E::Texture));
        }
        rows.push_back(BoxRow(a.nDelayBox, a.nBase + 4, boxDelay, E::Texture));
        for (int i = 0; i < 12; ++i)
            rows.push_back(FixedInt(a.nDelayBox + 1 + UINT(i), a.nBase + 4, 5 * (i + 1), E::Texture));
    }

    for (int i = 0; i < 4; ++i) rows.push_back(FixedInt(33465 + UINT(i), 13, i, E::Polygon));
    rows.push_back(BoxRow(33469, 14,
                          {u"厚みを入力してください", u"Pixel",
                           [](const CCptDrawObject& f) { return AsTyped(f.Get3DThick()); }, 9999, -9999, true},
                          E::Polygon));
    rows.push_back(BoxRow(33470, 15,
                          {u"ベベルを入力してください", u"Pixel",
                           [](const CCptDrawObject& f) { return AsTyped(f.Get3DBebel()); }, 9999, -9999, true},
                          E::Polygon));
    rows.push_back(FlagRow(33471, 16, BevelEdge, E::Polygon, BevelEdge));
    rows.push_back(Row3D(33472, [](CCptDrawDoc& d, Cmd& c) { return ChooseMotion(d, c, false); }, E::Always));
    rows.push_back(Row3D(33473, [](CCptDrawDoc& d, Cmd& c) { return ChooseMotion(d, c, true); }, E::NotTextureLine));
    // The stored delay is shown in the box's own frames, so that confirming
    // it unchanged stores the same value again.
    rows.push_back(Row3D(33474, [](CCptDrawDoc& doc, Cmd& c) {
        CCptDrawObject* pF = FirstSelected(doc);
        if (pF == nullptr) return 0;
        const int nFactor = CharacterDelayFactor();
        double dValue = 0;
        if (!AskNumber(u"DELAYを入力してください", u"Frame", double(pF->Get3DChildDelay() / nFactor), 999, 0, dValue))
            return 0;
        // The reverse of the division above: with factor 2 a stored 10 is shown as 5, and entering
        // 5 stores 10. With progressive frames the factor is 1 and the number is stored as typed.
        return SetInt(c, 39, int(dValue) * nFactor);
    }, E::NotTextureLine));
    for (int i = 0; i < 12; ++i)
        rows.push_back(Row3D(33475 + UINT(i), [nValue = 5 * (i + 1)](CCptDrawDoc&, Cmd& c) {
            // The factor is read when the command runs, not when the row is built. The table is
            // built once, so a factor captured there would stay fixed if the frame mode changed.
            return SetInt(c, 39, nValue * CharacterDelayFactor());
        }, E::NotTextureLine));
    rows.push_back(FlagRow(33487, 40, Random, E::NotTextureLine, Random));
    return rows;
}

CCptDrawDoc::CProperty3DInstaller::CProperty3DInstaller(CCptDrawDoc& doc)
{
    // Built with the first document and shared by later ones, so a row must hold nothing of a
    // particular document; handlers receive theirs as an argument. The lambdas below keep
    // references to the elements, so the vector must outlive every document and never change,
    // which static const provides.
    static const std::vector<CDocEditCommand> rows = Property3DRows();
    for (const CDocEditCommand& row : rows) {
        doc.OnCommand(row.nID, [&doc, &row] { doc.RunEditCommand(row); });
        // Calls the row's fnUpdate directly, so every row installed here must have one; Row3D sets
        // it.
        doc.OnUpdateCommandUI(row.nID, [&doc, &row](CCmdUI* p) { row.fnUpdate(doc, p); });
    }
}
