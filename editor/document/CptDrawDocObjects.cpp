// The single-purpose object commands of the document: the tag rename with
// its pick list, switching a picture between embedded and linked, the
// slide swap and copy, the six logo commands, and the draw-file open
// prompt.
#include "editor/document/CptDrawDoc.h"

#include <cmath>

#include "editor/app/CptDrawAppMain.h"
#include "editor/controls/CptDrawFileDialog.h"
#include "editor/controls/EditorShared.h"
#include "editor/document/CptDrawDocInternal.h"
#include "editor/document/DocEditSeams.h"
#include "editor/document/DocEditTables.h"
#include "editor/document/DocFileBoxes.h"
#include "editor/document/DocObjectCommands.h"
#include "engine/command/CptDrawIni.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawLogo.h"
#include "engine/objects/CptDrawPicture.h"
#include "platform/MessageBox.h"

namespace {

constexpr UINT ID_EDIT_TAG_NAME = 33329;
constexpr UINT ID_PICTURE_TO_LINK = 33489;
constexpr UINT ID_PICTURE_TO_EMBED = 33490;
constexpr UINT ID_LOGO_EDGE_SIZE = 41220;
constexpr int KIND_PICTURE = 9;
// Highest position for which GetLogoEdgeValues asks CatalogueEdgePreset; positions are one-based.
constexpr int kLogoEdgePositions = 14;

using Cmd = CCptDrawCommand;

// The catalogue's edge-size preset at a position (1 to 14) for colour or
// monochrome logos. This program shows no catalogue, so its record holds
// no presets and every position reads the catalogue's default.
int CatalogueEdgePreset(int nPosition, bool bMono)
{
    (void)nPosition;
    (void)bMono;
    return 0;
}

// Offers the known tags as a pick list for renaming the single selected object. Names and comments
// are added in pairs, so the same index in both arrays describes one tag.
void OnEditTagName(CCptDrawDoc& doc)
{
    CCptDrawObject* pObject = doc.GetLayerCtrl()->GetOneActiveObject();
    if (pObject == nullptr) return;
    CStringArray names, comments;
    if (const CCptDrawAppMain* pApp = GetCptDrawAppMain(); pApp != nullptr) {
        for (const CTagIni::TAG& tag : pApp->m_TagIni.m_arrObject) {
            names.push_back(tag.m_strTag);
            comments.push_back(tag.m_strText);
        }
    }
    // The drawing settings are only a fallback: they are read when the application object is
    // missing or its tag list is empty. The two sources are never mixed.
    if (names.empty()) {
        const CCptDrawIni& ini = DocDrawIni();
        for (int i = 0; i < ini.GetTagCount(); ++i) {
            names.push_back(ini.GetTagName(i));
            comments.push_back(ini.GetTagComment(i));
        }
    }
    // Carries the current name into the box and the chosen name out of it. A cancel returns before
    // SetObjectName, so the object keeps its name.
    CString strText = pObject->GetTagName();
    if (!AskObjectTagName(names, comments, strText)) return;
    doc.SetObjectName(strText.GetString());
}

// Whether exactly one object is selected and it is a picture whose file
// id is empty (linked) or not (embedded), as asked.
bool OnePictureSelected(CCptDrawDoc& doc, bool bEmbedded)
{
    CCptDrawObject* pObject = doc.GetLayerCtrl()->GetOneActiveObject();
    if (pObject == nullptr || pObject->GetType() != KIND_PICTURE) return false;
    const auto* pPicture = dynamic_cast<const CCptDrawPicture*>(pObject);
    // The comparison covers both questions. An empty id gives true when a linked picture is asked
    // for and false when an embedded one is; a filled id gives the reverse.
    return pPicture != nullptr && pPicture->GetFilePathID().IsEmpty() != bEmbedded;
}

// Serves both directions. A result of 0 shows the message for the requested direction and returns
// before EditSucceeded, so a refused switch leaves no undo entry.
void OnPictureEmbedding(CCptDrawDoc& doc, BOOL bEmbed)
{
    if (doc.GetCommand()->SetActivePictureEmbedded(bEmbed) == 0) {
        AfxMessageBox(bEmbed ? u"埋め込みに変更できません。" : u"リンクに変更できません。", MB_OK);
        return;
    }
    doc.EditSucceeded(TRUE, 20011, nullptr, HINT_PROPERTIES_CHANGED);
}

// Builds a row for a logo command that takes no arguments. The label is set afterwards as text,
// which is what KW_EDIT_LABEL_TEXT announces, and the item is marked as enabled at all times.
CDocEditCommand LogoRow(UINT nID, const char16_t* pszLabel, int (Cmd::*pfn)())
{
    CDocEditCommand r = FixedEditRow(nID, [pfn](Cmd& c) { return (c.*pfn)(); }, KW_EDIT_NONZERO, TRUE,
                                     KW_EDIT_LABEL_TEXT, HINT_SELECTION_CHANGED, 0, KW_EDIT_UPDATE_ALWAYS);
    r.pszLabel = pszLabel;
    return r;
}

// The slide and logo commands: plain rows of the edit pattern.
const std::vector<CDocEditCommand>& ObjectEditRows()
{
    // Built once and kept for the life of the program. InstallObjectCommands stores references to
    // these rows, so the vector must not be rebuilt or changed later.
    static const std::vector<CDocEditCommand> rows = [] {
        constexpr int NZ = KW_EDIT_NONZERO, NONE = KW_EDIT_UPDATE_NONE;
        // Both slide commands keep the label of the slide's addition.
        std::vector<CDocEditCommand> r{
            FixedEditRow(33521, [](Cmd& c) { return c.SwapActiveSlide(); }, NZ, TRUE, 19996, HINT_LAYERS_CHANGED, 0,
                         NONE),
            FixedEditRow(33522, [](Cmd& c) { return c.CopyActiveSlide(); }, NZ, TRUE, 19996, HINT_LAYERS_CHANGED, 0,
                         NONE),
            LogoRow(41216, u"ロゴリサイズ（同サイズ）", &Cmd::FitLogoSize),
            LogoRow(41217, u"ロゴリサイズ（同面積比）", &Cmd::FitLogoArea),
            LogoRow(41218, u"ロゴ上下間隔均等化", &Cmd::AlignLogoV),
            LogoRow(41219, u"ロゴ横方向位置合わせ", &Cmd::AlignLogoH),
            LogoRow(41221, u"ロゴエッジクリア", &Cmd::ClearLogoEdge),
        };
        // FitLogoSize only fills the row's template here. The fnCall assigned next replaces it,
        // because this command has to read the document and ask for a size first.
        CDocEditCommand edge = LogoRow(ID_LOGO_EDGE_SIZE, u"ロゴエッジサイズ指定", &Cmd::FitLogoSize);
        edge.fnCall = [](CCptDrawDoc& doc, Cmd& c) {
            int nWidth = 0, nPreset = 0;
            doc.GetLogoEdgeValues(nWidth, nPreset);
            double dValue = 0;
            // A cancel returns 0, which under the KW_EDIT_NONZERO rule counts as no edit.
            if (!AskLogoEdgeSize(nWidth, nPreset, dValue)) return 0;
            // Rounded to the nearest whole number with halves away from zero, so 2.5 becomes 3; a
            // plain cast would cut it to 2.
            return c.ChangeLogoEdgeSize(static_cast<int>(std::round(dValue)));
        };
        r.push_back(edge);
        return r;
    }();
    return rows;
}

} // namespace

// Supplies the starting values of the edge-size box from the first listed logo.
void CCptDrawDoc::GetLogoEdgeValues(int& nWidth, int& nPreset)
{
    // Cleared first, so each early return below leaves both values at 0.
    nWidth = nPreset = 0;
    std::vector<CCptDrawObject*> logos;
    GetLayerCtrl()->ListUpLogoObjects(0, logos);
    if (logos.empty()) return;
    const auto* pLogo = dynamic_cast<const CCptDrawLogo*>(logos.front());
    if (pLogo == nullptr) return;
    for (int i = 0; i < CDrawInfo::DecorateMax; ++i) {
        const _KWK_DECORATE d = pLogo->GetDecorate(i);
        // Kind 0 ends the list and later entries are not read. Kinds 1, 2, 1, 0 with sizes 4, 3,
        // 6, 0 give a width of 4 + 6 = 10, since only kind 1 counts.
        if (d.nKind == 0) break;
        if (d.nKind == 1) nWidth += d.nSizeX;
    }
    const auto& safety = CWylInfo::Get().m_arrSafety;
    for (size_t i = 0; i < safety.size(); ++i) {
        // The first entry with number 0 and its check set decides, and the loop stops there. Found
        // at index 2 it means position 3; found at index 14 it means position 15, which is past
        // the limit, so the preset stays 0.
        if (safety[i].nNumber != 0 || safety[i].bCheck != 1) continue;
        // The catalogue keeps presets for its first positions only; an entry
        // past them has none.
        const int nPosition = static_cast<int>(i) + 1;
        if (nPosition <= kLogoEdgePositions) nPreset = CatalogueEdgePreset(nPosition, pLogo->GetIsMono());
        break;
    }
}

// The dialog starts from the document's own path and works on a local copy. The caller's strPath
// is written only after OK, so it keeps its value on a cancel.
BOOL CCptDrawDoc::DoOpenQvoDlg(CString& strPath)
{
    AddLogFormat(0, 0, u"Document", 0, u"DoOpenQvoDlg()");
    CString strFile = GetPathName();
    if (!OpenQvoFileDialog(strFile)) {
        AddLogFormat(0, 0, u"Document", 0, u"DoOpenQvoDlg() = Cancel");
        return FALSE;
    }
    strPath = strFile;
    AddLogFormat(0, 0, u"Document", 0, u"DoOpenQvoDlg( %s ) = Ok", strPath.GetString());
    return TRUE;
}

// Registers the tag, picture, slide and logo commands on the document.
void InstallObjectCommands(CCptDrawDoc& doc)
{
    doc.OnCommand(ID_EDIT_TAG_NAME, [&doc] { OnEditTagName(doc); });
    doc.OnCommand(ID_PICTURE_TO_LINK, [&doc] { OnPictureEmbedding(doc, 0); });
    // The items exclude each other: linking is offered for an embedded picture, embedding for a
    // linked one.
    doc.OnUpdateCommandUI(ID_PICTURE_TO_LINK,
                          [&doc](CCmdUI* p) { p->Enable(OnePictureSelected(doc, true) ? TRUE : FALSE); });
    doc.OnCommand(ID_PICTURE_TO_EMBED, [&doc] { OnPictureEmbedding(doc, 1); });
    doc.OnUpdateCommandUI(ID_PICTURE_TO_EMBED,
                          [&doc](CCmdUI* p) { p->Enable(OnePictureSelected(doc, false) ? TRUE : FALSE); });
    for (const CDocEditCommand& row : ObjectEditRows()) {
        // The row is captured by reference, which holds after the loop because it lives in the
        // static vector of ObjectEditRows.
        doc.OnCommand(row.nID, [&doc, &row] { doc.RunEditCommand(row); });
        // The logo rows get a handler that enables them at all times. The slide rows use
        // KW_EDIT_UPDATE_NONE, so no update handler is registered for them here.
        if (row.nUpdate == KW_EDIT_UPDATE_ALWAYS) doc.OnUpdateCommandUI(row.nID, [](CCmdUI* p) { p->Enable(TRUE); });
    }
}
