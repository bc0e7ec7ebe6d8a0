// The document's edit-command pattern and its first family: undo and redo,
// selection, deletion, visibility, lock, grouping and stacking order. The
// engine journals each operation itself, so the document logs nothing.
#include "editor/document/CptDrawDoc.h"

#include <mutex>

#include "editor/document/DocEditTables.h"
#include "engine/command/CptDrawCommand.h"

namespace {

// The labels the edit commands and operations take beside the document's
// own, as the string table holds them.
void RegisterEditLabels()
{
    // Each document's installer comes through here, but the string table is shared, so the labels
    // are added once per process.
    static std::once_flag once;
    std::call_once(once, [] {
        KwAddStrings({
            {19980, u"オブジェクト移動"},
            {19983, u"文字列編集"},
            {19985, u"静止画追加"},
            {19993, u"スプライン曲線追加"},
            {19996, u"スライド追加"},
            {19998, u"動画追加"},
            {20000, u"オブジェクト選択解除"},
            {20001, u"オブジェクトリネーム"},
            {20002, u"オブジェクト表示変更"},
            {20003, u"オブジェクトロック変更"},
            {20004, u"オブジェクトグループ化"},
            {20005, u"オブジェクトグループ解除"},
            {20006, u"オブジェクト重なり順変更"},
            {20011, u"静止画プロパティ変更"},
            {20019, u"３Ｄプロパティ変更"},
            {20025, u"レイヤー削除"},
            {20026, u"オブジェクト削除"},
            {20028, u"オブジェクト配置"},
            {20029, u"均等配置"},
            {20030, u"図形変換"},
            {20031, u"レイヤー追加"},
            {20032, u"レイヤープロパティ変更"},
            {20033, u"レイヤー名変更"},
            {20034, u"レイヤー表示変更"},
            {20035, u"レイヤー移動"},
            {20036, u"レイヤー種類変更"},
        });
    });
}

} // namespace

using Cmd = CCptDrawCommand;

// All rows but the deselect row leave the document unmodified, yet each success still takes an
// undo snapshot. In a row the test is followed by the modified flag, the label, the hints for the
// first and second result, and the update rule.
std::vector<CDocEditCommand> SelectionEditRows()
{
    constexpr int T12 = KW_EDIT_ONE_OR_TWO, NZ = KW_EDIT_NONZERO;
    constexpr int ALWAYS = KW_EDIT_UPDATE_ALWAYS, NONE = KW_EDIT_UPDATE_NONE;
    constexpr LPARAM S = HINT_SELECTION_CHANGED;
    // Select-all answers 1 when it took all characters of the text in edit
    // and 2 for objects; the hint follows the result.
    return {
        FixedEditRow(33319, [](Cmd& c) { return c.SelectObjectLayerAll(); }, T12, FALSE, 19977, HINT_PROPERTIES_CHANGED,
              HINT_SELECTION_CHANGED, ALWAYS),
        FixedEditRow(57642, [](Cmd& c) { return c.SelectObjectAll(); }, T12, FALSE, 19977, HINT_PROPERTIES_CHANGED,
              HINT_SELECTION_CHANGED, ALWAYS),
        FixedEditRow(33320, [](Cmd& c) { return c.DeselectAllObject(); }, NZ, TRUE, 20000, S, 0, ALWAYS),
        FixedEditRow(33321, [](Cmd& c) { return c.SelectAppend(0); }, T12, FALSE, 19977, HINT_PROPERTIES_CHANGED,
              HINT_SELECTION_CHANGED, NONE),
        FixedEditRow(33322, [](Cmd& c) { return c.SelectAppend(1); }, T12, FALSE, 19977, HINT_PROPERTIES_CHANGED,
              HINT_SELECTION_CHANGED, NONE),
        FixedEditRow(33323, [](Cmd& c) { return c.SelectAppend(2); }, T12, FALSE, 19977, HINT_PROPERTIES_CHANGED,
              HINT_SELECTION_CHANGED, NONE),
        FixedEditRow(33324, [](Cmd& c) { return c.SelectAppend(3); }, T12, FALSE, 19977, HINT_PROPERTIES_CHANGED,
              HINT_SELECTION_CHANGED, NONE),
        FixedEditRow(33315, [](Cmd& c) { return c.SelectNextObject(); }, NZ, FALSE, 19977, S, 0, NONE),
        FixedEditRow(33316, [](Cmd& c) { return c.SelectBackObject(); }, NZ, FALSE, 19977, S, 0, NONE),
        FixedEditRow(33318, [](Cmd& c) { return c.SelectNextPoint(); }, NZ, FALSE, 19977, HINT_OBJECT_EDITED, 0, NONE),
        FixedEditRow(33317, [](Cmd& c) { return c.SelectBackPoint(); }, NZ, FALSE, 19977, HINT_OBJECT_EDITED, 0, NONE),
    };
}

// Each of these rows marks the document modified and has no second hint, so any nonzero result
// sends the same one. Deletion, grouping and stacking send the layers hint; visibility and lock
// send the properties hint.
std::vector<CDocEditCommand> ArrangeEditRows()
{
    constexpr int NZ = KW_EDIT_NONZERO;
    constexpr int ALWAYS = KW_EDIT_UPDATE_ALWAYS, NONE = KW_EDIT_UPDATE_NONE;
    constexpr LPARAM P = HINT_PROPERTIES_CHANGED, L = HINT_LAYERS_CHANGED;
    return {
        FixedEditRow(33314, [](Cmd& c) { return c.DeleteActiveObject(); }, NZ, TRUE, 20026, L, 0, ALWAYS),
        FixedEditRow(33330, [](Cmd& c) { return c.SetActiveObjectVisible(1); }, NZ, TRUE, 20002, P, 0, NONE),
        FixedEditRow(33331, [](Cmd& c) { return c.SetActiveObjectVisible(0); }, NZ, TRUE, 20002, P, 0, NONE),
        FixedEditRow(33332, [](Cmd& c) { return c.SetActiveObjectLock(2); }, NZ, TRUE, 20003, P, 0, NONE),
        FixedEditRow(33333, [](Cmd& c) { return c.SetActiveObjectLock(1); }, NZ, TRUE, 20003, P, 0, NONE),
        FixedEditRow(33335, [](Cmd& c) { return c.SetActiveObjectLock(0); }, NZ, TRUE, 20003, P, 0, NONE),
        FixedEditRow(33336, [](Cmd& c) { return c.GroupActiveObject(0); }, NZ, TRUE, 20004, L, 0, NONE),
        FixedEditRow(33337, [](Cmd& c) { return c.GroupActiveObject(1); }, NZ, TRUE, 20004, L, 0, NONE),
        FixedEditRow(33343, [](Cmd& c) { return c.GroupActiveObject(2); }, NZ, TRUE, 20004, L, 0, NONE),
        FixedEditRow(33338, [](Cmd& c) { return c.UngroupActiveObject(); }, NZ, TRUE, 20005, L, 0, NONE),
        FixedEditRow(33342, [](Cmd& c) { return c.MoveActiveObjectFront(); }, NZ, TRUE, 20006, L, 0, NONE),
        FixedEditRow(33340, [](Cmd& c) { return c.MoveActiveObjectForward(); }, NZ, TRUE, 20006, L, 0, NONE),
        FixedEditRow(33341, [](Cmd& c) { return c.MoveActiveObjectBackward(); }, NZ, TRUE, 20006, L, 0, NONE),
        FixedEditRow(33339, [](Cmd& c) { return c.MoveActiveObjectBack(); }, NZ, TRUE, 20006, L, 0, NONE),
    };
}

const std::vector<CDocEditCommand>& CCptDrawDoc::EditCommandTable()
{
    // Built on the first call and shared by all documents. It must stay unchanged afterwards,
    // because the installed handlers hold references to its rows.
    static const std::vector<CDocEditCommand> table = [] {
        std::vector<CDocEditCommand> all;
        for (auto rows : {SelectionEditRows(), ArrangeEditRows(), PlacementEditRows()})
            all.insert(all.end(), rows.begin(), rows.end());
        return all;
    }();
    return table;
}

// The common end of an edit, to be called only after the engine has accepted it: a refused
// operation must not reach this point, or it would leave an undo step that changes nothing. The
// null sender means that no view is left out of the hint.
void CCptDrawDoc::EditSucceeded(BOOL bModified, UINT nLabel, const char16_t* pszLabel, LPARAM lHint)
{
    if (bModified) SetModifiedFlag(TRUE);
    AddUndo(nLabel, 0, pszLabel);
    UpdateAllViews(nullptr, lHint);
}

// Runs one row and returns the engine's raw result, also when it was a refusal, so callers can
// tell the outcomes apart.
int CCptDrawDoc::RunEditCommand(const CDocEditCommand& row)
{
    const int nResult = row.fnCall(*this, *GetCommand());
    // Under KW_EDIT_ONE_OR_TWO a result of 3 or -1 counts as a refusal; under the other test any
    // nonzero value, even a negative one, goes ahead.
    const bool bGoesAhead = row.nTest == KW_EDIT_ONE_OR_TWO ? (nResult == 1 || nResult == 2) : nResult != 0;
    if (!bGoesAhead) return nResult;
    // For select-all, result 1 sends HINT_PROPERTIES_CHANGED and result 2 sends
    // HINT_SELECTION_CHANGED. A row whose second hint is 0 keeps its first hint even when the
    // engine answers 2.
    const LPARAM lHint = nResult == 2 && row.lHint2 != 0 ? row.lHint2 : row.lHint;
    // The row's own text is passed on only with KW_EDIT_LABEL_TEXT; otherwise the label number
    // alone names the step.
    EditSucceeded(row.bModified, row.nLabel, row.nLabel == KW_EDIT_LABEL_TEXT ? row.pszLabel : nullptr, lHint);
    return nResult;
}

CCptDrawDoc::CEditMapInstaller::CEditMapInstaller(CCptDrawDoc& doc)
{
    RegisterEditLabels();
    // Undo and redo are installed by hand and not as rows, since RunEditCommand would record a new
    // undo step for each of them. Their items follow the two file lists, so each is disabled while
    // its list is empty.
    doc.OnCommand(57643, [&doc] { doc.Undo(0); });
    doc.OnUpdateCommandUI(57643, [&doc](CCmdUI* p) { p->Enable(!doc.m_undoFiles.empty()); });
    doc.OnCommand(57644, [&doc] { doc.Redo(0); });
    doc.OnUpdateCommandUI(57644, [&doc](CCmdUI* p) { p->Enable(!doc.m_redoFiles.empty()); });
    InstallEditRows(doc, EditCommandTable());
}

// The handlers capture each row by reference, so the vector must outlive them and must not be
// resized. The static table of EditCommandTable meets this; a temporary, such as the direct result
// of SelectionEditRows(), would leave them dangling.
void InstallEditRows(CCptDrawDoc& doc, const std::vector<CDocEditCommand>& rows)
{
    for (const CDocEditCommand& row : rows) {
        doc.OnCommand(row.nID, [&doc, &row] { doc.RunEditCommand(row); });
        // A row with KW_EDIT_UPDATE_NONE gets no update handler here, and fnUpdate is used only
        // for KW_EDIT_UPDATE_OWN, so other rows need not supply it.
        if (row.nUpdate == KW_EDIT_UPDATE_ALWAYS)
            doc.OnUpdateCommandUI(row.nID, [](CCmdUI* p) { p->Enable(TRUE); });
        else if (row.nUpdate == KW_EDIT_UPDATE_OWN)
            doc.OnUpdateCommandUI(row.nID, [&doc, &row](CCmdUI* p) { row.fnUpdate(doc, p); });
    }
}
