// The layer commands: new layers of each kind, deletion, renaming, showing
// and hiding, the layer order, 2D/3D switching and the kind of a 2D layer.
#include "editor/document/CptDrawDoc.h"

#include <utility>

#include "editor/document/CptDrawDocInternal.h"
#include "editor/document/DocTextBoxes.h"
#include "editor/document/DocTextLayerTables.h"
#include "engine/command/CptDrawCommand.h"
#include "engine/command/CptDrawIni.h"
#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"

namespace {

using Cmd = CCptDrawCommand;
using Call = std::function<int(CCptDrawDoc&, Cmd&)>;
constexpr LPARAM ADDED = HINT_OBJECTS_ADDED, KIND = HINT_EDIT_COMMAND;

bool AllowsMovie() { return DocDrawIni().GetSupportEnableMovie() != 0; }

CLayer* ActiveLayer(CCptDrawDoc& doc)
{
    CLayerCtrl* pCtrl = doc.GetLayerCtrl();
    return pCtrl->GetLayer(pCtrl->GetActiveLayer());
}

// The active layer's mode, or -1 without one.
int ActiveMode(CCptDrawDoc& doc)
{
    CLayer* pLayer = ActiveLayer(doc);
    return pLayer != nullptr ? pLayer->GetLayerMode() : -1;
}

CDocEditCommand Row(UINT nID, Call fn, UINT nLabel, LPARAM lHint)
{
    return TextLayerRow(nID, std::move(fn), nLabel, nullptr, lHint);
}

// Once the caption has been replaced by a new one the document must record
// it, whatever the later steps answer: a refused movie layer would
// otherwise leave an emptied caption that neither shows as modified nor
// can be undone. The new caption's own first layer is the front one; the
// movie layer goes behind it, so deleting layer 0 leaves the movie layer.
int NewMovieCaption(Cmd& c)
{
    CString strPath;
    if (!AskMovieFile(strPath)) return 0;
    if (c.OpenNew() == 0) return 0;
    if (c.AddLayer(1, strPath.GetString()) != 0) c.DeleteLayer(0);
    return 1;
}

int MovieLayer(Cmd& c)
{
    CString strPath;
    return AskMovieFile(strPath) ? c.AddLayer(1, strPath.GetString()) : 0;
}

// A 2D kind: its radio mark by the layer's roll, zoom and cut types, the
// item disabled off a 2D layer.
CDocEditCommand KindRow(UINT nID, int nKind, bool (*marked)(CLayer&))
{
    return WithUpdate(Row(nID, [nKind](CCptDrawDoc&, Cmd& c) { return c.SetActiveLayer2DMode(nKind); }, 20036, KIND),
                      [marked](CCptDrawDoc& doc, CCmdUI* p) {
                          CLayer* pLayer = ActiveLayer(doc);
                          const bool b2D = pLayer != nullptr && pLayer->GetLayerMode() == 0;
                          p->Enable(b2D);
                          p->SetRadio(b2D && marked(*pLayer));
                      });
}

} // namespace

std::vector<CDocEditCommand> LayerEditRows()
{
    std::vector<CDocEditCommand> rows;
    rows.push_back(Row(34050, [](CCptDrawDoc&, Cmd& c) { return c.AddLayer(0, u""); }, 20031, ADDED));
    rows.push_back(WithUpdate(Row(34051, [](CCptDrawDoc&, Cmd& c) { return c.AddLayer(2, u""); }, 20031, ADDED),
                              [](CCptDrawDoc&, CCmdUI* p) { p->Enable(DocAllows3D()); }));
    rows.push_back(WithUpdate(Row(34052, [](CCptDrawDoc&, Cmd& c) { return MovieLayer(c); }, 20031, ADDED),
                              [](CCptDrawDoc&, CCmdUI* p) { p->Enable(AllowsMovie()); }));
    rows.push_back(WithUpdate(Row(34053, [](CCptDrawDoc&, Cmd& c) { return NewMovieCaption(c); }, 20031, ADDED),
                              [](CCptDrawDoc&, CCmdUI* p) { p->Enable(AllowsMovie()); }));

    auto layers = [](CCptDrawDoc& doc) { return doc.GetLayerCtrl()->GetLayerCount(); };
    auto active = [](CCptDrawDoc& doc) { return doc.GetLayerCtrl()->GetActiveLayer(); };
    rows.push_back(WithUpdate(Row(34065, [](CCptDrawDoc&, Cmd& c) { return c.DeleteActiveLayer(); }, 20025, ADDED),
                              [layers](CCptDrawDoc& doc, CCmdUI* p) { p->Enable(layers(doc) >= 2); }));
    // The title is set on the layer itself, and the step is recorded even
    // when the text did not change.
    rows.push_back(Row(
        34081,
        [](CCptDrawDoc& doc, Cmd&) {
            CLayer* pLayer = ActiveLayer(doc);
            if (pLayer == nullptr) return 0;
            CString strTitle = pLayer->GetTitle();
            if (!AskTextBox(CString(u"新しい名前を入力してください。"), strTitle)) return 0;
            pLayer->SetTitle(strTitle.GetString());
            return 1;
        },
        20033, ADDED));
    rows.push_back(Row(
        34097,
        [](CCptDrawDoc& doc, Cmd& c) {
            CLayer* pLayer = ActiveLayer(doc);
            return pLayer != nullptr ? c.SetActiveLayerVisible(pLayer->GetShow() == 0) : 0;
        },
        20034, ADDED));
    rows.push_back(Row(34098, [](CCptDrawDoc&, Cmd& c) { return c.SetAllLayerVisible(1); }, 20034, ADDED));
    rows.push_back(Row(34099, [](CCptDrawDoc&, Cmd& c) { return c.SetAllLayerVisible(0); }, 20034, ADDED));
    rows.push_back(WithUpdate(Row(34113, [](CCptDrawDoc&, Cmd& c) { return c.MoveActiveLayerForward(); }, 20035, ADDED),
                              [active](CCptDrawDoc& doc, CCmdUI* p) { p->Enable(active(doc) != 0); }));
    rows.push_back(WithUpdate(Row(
                                  34130, [](CCptDrawDoc&, Cmd& c) { return c.MoveActiveLayerBackward(); }, 20035, ADDED),
                              [=](CCptDrawDoc& doc, CCmdUI* p) { p->Enable(active(doc) < layers(doc) - 1); }));

    rows.push_back(WithUpdate(Row(
                                  34144,
                                  [](CCptDrawDoc& doc, Cmd& c) {
                                      const int nMode = ActiveMode(doc);
                                      if (nMode == 0) return c.SetActiveLayerMode(2);
                                      if (nMode == 2) return c.SetActiveLayerMode(0);
                                      return 0;
                                  },
                                  20036, KIND),
                              [](CCptDrawDoc&, CCmdUI* p) { p->Enable(DocAllows3D()); }));
    rows.push_back(WithUpdate(Row(34145, [](CCptDrawDoc&, Cmd& c) { return c.SetActiveLayerMode(0); }, 20036, KIND),
                              [](CCptDrawDoc& doc, CCmdUI* p) { p->Enable(DocAllows3D() && ActiveMode(doc) == 2); }));
    rows.push_back(WithUpdate(Row(34146, [](CCptDrawDoc&, Cmd& c) { return c.SetActiveLayerMode(2); }, 20036, KIND),
                              [](CCptDrawDoc& doc, CCmdUI* p) { p->Enable(DocAllows3D() && ActiveMode(doc) == 0); }));

    rows.push_back(KindRow(34161, 0, [](CLayer& l) { return l.GetRollType() == 0 && l.GetZoomType() == 0; }));
    rows.push_back(KindRow(34163, 1, [](CLayer& l) { return l.GetRollType() == 1; }));
    rows.push_back(KindRow(34162, 2, [](CLayer& l) { return l.GetRollType() == 2; }));
    rows.push_back(KindRow(34164, 3, [](CLayer& l) { return l.GetZoomType() == 1; }));
    rows.push_back(KindRow(34165, 4, [](CLayer& l) { return l.GetCutType() == 1; }));
    return rows;
}

void CCptDrawDoc::OnNewLayerChoice()
{
    UINT nCommand = 34050;
    if (DocAllows3D() || AllowsMovie()) {
        std::pair<int, CString> items[4];
        int n = 0;
        items[n++] = {1, CString(u" ２Ｄレイヤー")};
        if (DocAllows3D()) items[n++] = {2, CString(u" ３Ｄレイヤー")};
        if (AllowsMovie()) {
            items[n++] = {3, CString(u" 動画レイヤー")};
            items[n++] = {4, CString(u" 動画テロップ")};
        }
        const int nChosen =
            AskChoiceBox(CString(u"レイヤーの追加"), CString(u"追加するレイヤー種類を指定してください。"), items, n);
        if (nChosen < 1 || nChosen > 4) return;
        nCommand = 34049 + UINT(nChosen);
    }
    for (const CDocEditCommand& row : TextLayerCommandTable())
        if (row.nID == nCommand) RunEditCommand(row);
}
