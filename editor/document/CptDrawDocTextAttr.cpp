// The text attribute commands: font, italic and bold, character size and
// the character width and height ratios, from the caret attributes the
// engine keeps in step with the text selection. The text layout and layer
// commands join the same command-map block.
#include "editor/document/CptDrawDoc.h"
#include "editor/document/DocHintShort.h"

#include <cmath>
#include <list>
#include <mutex>

#include "editor/document/DocEditTables.h"
#include "editor/document/DocTextBoxes.h"
#include "editor/document/DocTextLayerTables.h"
#include "engine/command/CptDrawCommand.h"
#include "engine/command/CptDrawFonts.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawText.h"
#include "engine/primitives/KWRound.h"
#include "editor/frame/TextCommandIds.h"

namespace {

using doc_hint_short::P;
// 999 ids, one for each possible place in the font list: 34306 is index 0 and 35304 is index 998.
constexpr UINT kFontListFirst = 34306, kFontListLast = 35304;

// The texts of these commands' boxes, as the string table holds
// them.
void RegisterTextLayerStrings()
{
    // The installer runs for each document it is given, but the string table is shared, so the
    // texts are added on the first run only.
    static std::once_flag once;
    std::call_once(once, [] {
        KwAddStrings({
            {19713, u"文字サイズを入力して下さい。"},
            {19714, u"文字倍率を入力して下さい。"},
            {19715, u"文字歪みを入力して下さい。"},
            {19716, u"文字間を入力して下さい。"},
            {19717, u"行間を入力して下さい。"},
            {19718, u"スペース横幅率を入力して下さい。"},
            {19777, u"横幅"},
            {19778, u"縦幅"},
            {19779, u"歪みX"},
            {19780, u"歪みY"},
            {19841, u"%"},
            {19842, u"Pixel"},
            {19845, u"度"},
        });
    });
}

// With bRelative 1, nSize is a step added to the present size, such as -5; with 0 it is the new
// size itself.
CDocEditCommand SizeRow(UINT nID, int nSize, BOOL bRelative)
{
    return TextLayerRow(
        nID, [nSize, bRelative](CCptDrawDoc&, CCptDrawCommand& c) { return c.SetActiveTextSize(nSize, bRelative); },
        IDS_UNDO_TEXT_PROPERTY, nullptr, P);
}

// Italic and bold pass the negation of the caret flag, so using one twice
// gives back the first state.
CDocEditCommand FlagRow(UINT nID, bool bItalic)
{
    // Reads the flag at the moment of use. The command and its check mark share this one reader,
    // so they cannot disagree about the present state.
    auto flag = [bItalic](CCptDrawDoc& doc) {
        CCptDrawText* p = CaretText(doc);
        return bItalic ? p->GetCaretFontItalic() : p->GetCaretFontBold();
    };
    CDocEditCommand r = TextLayerRow(
        nID,
        [flag, bItalic](CCptDrawDoc& doc, CCptDrawCommand& c) {
            const BOOL bOn = flag(doc) == 0;
            return bItalic ? c.SetActiveTextItalic(bOn) : c.SetActiveTextBold(bOn);
        },
        KW_EDIT_LABEL_TEXT, bItalic ? u"斜体に変更" : u"太字に変更", P);
    return WithUpdate(r, [flag](CCptDrawDoc& doc, CCmdUI* p) { p->SetCheck(flag(doc) != 0 ? 1 : 0); });
}

CDocEditCommand SizeBoxRow()
{
    return TextLayerRow(
        35345,
        [](CCptDrawDoc& doc, CCptDrawCommand& c) {
            CDocNumberAsk ask;
            ask.strComment = KwLoadString(19713);
            ask.strUnit[0] = KwLoadString(19842);
            // The caret size can be negative, and the box offers its rounded magnitude: -36.4 is
            // shown as 36, which lies inside the 1 to 9999 range.
            ask.dValue[0] = RoundHalfAway(std::fabs(CaretText(doc)->GetCaretFontSize()));
            ask.dMax[0] = 9999;
            ask.dMin[0] = 1;
            // The last argument 0 marks the entered number as a size and not a step. Cancel
            // answers 0, the same as an operation that changed nothing.
            return AskNumberBox(ask) ? c.SetActiveTextSize(int(ask.dValue[0]), 0) : 0;
        },
        IDS_UNDO_TEXT_PROPERTY, nullptr, P);
}

CDocEditCommand RatioBoxRow()
{
    // The width and height ratios are two separate engine calls; TwoValueBoxRow makes both after a
    // single OK.
    const CTwoValueBox box{
        .nComment = 19714, .nName1 = 19777, .nName2 = 19778, .nUnit = 19841, .dMax = 999, .dMin = 0,
        .fnInitial = [](CCptDrawText* p) { return std::pair(p->GetCaretFontWidthPer(), p->GetCaretFontHeightPer()); },
        .fnFirst = [](CCptDrawCommand& c, int n) { return c.SetActiveTextScaleW(n); },
        .fnSecond = [](CCptDrawCommand& c, int n) { return c.SetActiveTextScaleH(n); }};
    return TwoValueBoxRow(35392, box, u"文字の変体率を変更");
}

} // namespace

CDocEditCommand TextLayerRow(UINT nID, std::function<int(CCptDrawDoc&, CCptDrawCommand&)> fn, UINT nLabel,
                             const char16_t* pszLabel, LPARAM lHint)
{
    // Fields not set here keep the defaults of CDocEditCommand, and callers adjust them on the
    // returned row. pszLabel is stored as a bare pointer, so it must outlive the row: pass a
    // literal or a KeepLabel result. Rows labelled by a string id pass nullptr.
    CDocEditCommand r;
    r.nID = nID;
    r.fnCall = std::move(fn);
    r.nLabel = nLabel;
    r.pszLabel = pszLabel;
    r.lHint = lHint;
    return r;
}

// Both operations run whatever the first answered: the engine answers 0
// when a value did not change, so a box that changes only the second value
// must still reach it, and a caption changed by either call is recorded.
CDocEditCommand TwoValueBoxRow(UINT nID, const CTwoValueBox& box, const char16_t* pszLabel)
{
    // The box description is captured by copy, because callers build it as a local that is gone
    // long before the command runs.
    return TextLayerRow(
        nID,
        [box](CCptDrawDoc& doc, CCptDrawCommand& c) {
            const auto [d1, d2] = box.fnInitial(CaretText(doc));
            CDocNumberAsk ask;
            ask.strComment = KwLoadString(box.nComment);
            ask.strName[0] = KwLoadString(box.nName1);
            ask.strName[1] = KwLoadString(box.nName2);
            ask.strUnit[0] = ask.strUnit[1] = KwLoadString(box.nUnit);
            ask.dValue[0] = RoundHalfAway(d1);
            ask.dValue[1] = RoundHalfAway(d2);
            ask.dMax[0] = ask.dMax[1] = box.dMax;
            ask.dMin[0] = ask.dMin[1] = box.dMin;
            // Cancel returns before either operation, so no half of the pair is applied.
            if (!AskNumber2Box(ask)) return 0;
            const int nFirst = box.fnFirst(c, int(ask.dValue[0]));
            const int nSecond = box.fnSecond(c, int(ask.dValue[1]));
            return nFirst != 0 || nSecond != 0 ? 1 : 0;
        },
        KW_EDIT_LABEL_TEXT, pszLabel, HINT_PROPERTIES_CHANGED);
}

CDocEditCommand WithUpdate(CDocEditCommand row, std::function<void(CCptDrawDoc&, CCmdUI*)> fnUpdate)
{
    // fnUpdate goes together with this mode, so the two are set as a pair. The row is taken by
    // value: callers must use the returned copy, as their own row stays unchanged.
    row.nUpdate = KW_EDIT_UPDATE_OWN;
    row.fnUpdate = std::move(fnUpdate);
    return row;
}

const char16_t* KeepLabel(std::u16string strLabel)
{
    // A list: its elements never move as it grows.
    static std::list<std::u16string> labels;
    // Guards the append, since tables may be built on more than one thread. Each call adds an
    // entry, even for a text already kept, so call it while building a table that is made once and
    // not on every command.
    static std::mutex guard;
    std::lock_guard lock(guard);
    return labels.emplace_back(std::move(strLabel)).c_str();
}

CCptDrawText* CaretText(CCptDrawDoc& doc) { return doc.GetLayerCtrl()->GetDefaultText(); }

CCptDrawText* OneSelectedText(CCptDrawDoc& doc)
{
    CCptDrawObject* p = doc.GetLayerCtrl()->GetOneActiveObject();
    // The type is tested before the cast, so another kind of object gives nullptr just as no
    // object does. Callers use that to disable a command or to leave it early.
    return p != nullptr && p->GetType() == 1 ? static_cast<CCptDrawText*>(p) : nullptr;
}

int SelectionKind(CCptDrawDoc& doc) { return doc.GetLayerCtrl()->GetActiveObjectType(nullptr); }

std::vector<CDocEditCommand> TextAttributeEditRows()
{
    std::vector<CDocEditCommand> rows = {FlagRow(ID_TEXT_ITALIC, true), FlagRow(ID_TEXT_BOLD, false), SizeBoxRow(),
                                         RatioBoxRow()};
    // The size steps; 35354 is no command.
    const int steps[] = {20, 15, 10, 5, 2, 1, -1, -2, -5, -10, -15, -20};
    // The ids skip one number after the eighth step: index 7 is 35353 with -2, index 8 is 35355
    // with -5. The fixed sizes below have no such gap, index 12 being 35373 with 90 and index 13
    // being 35374 with 100.
    for (int i = 0; i < 12; ++i) rows.push_back(SizeRow(i < 8 ? 35346 + i : 35347 + i, steps[i], 1));
    // 30 to 90 by 5, then 100 to 200 by 10.
    for (int i = 0; i < 24; ++i) rows.push_back(SizeRow(35361 + i, i < 13 ? 30 + 5 * i : 100 + 10 * (i - 13), 0));
    return rows;
}

void CCptDrawDoc::OnTextFontDialog()
{
    // strFace goes in as the present font and comes back as the chosen one. The sample stays empty
    // unless a single text is selected.
    CString strFace = CaretText(*this)->GetCaretFontName();
    CString strSample;
    if (CCptDrawText* pText = OneSelectedText(*this)) strSample = pText->GetText();
    if (AskFontBox(strFace, strSample)) SetTextFont(strFace.GetString());
}

void CCptDrawDoc::OnTextFontList(UINT nID)
{
    CCptDrawFonts* pFonts = CCptDrawCommand::GetCptDrawFonts();
    // Widened to a signed type before subtracting, so an id below the range gives a negative index
    // (34305 gives -1) instead of wrapping to a huge one. The upper test is needed because the id
    // range can be longer than the installed list.
    const int64_t n = int64_t(nID) - kFontListFirst;
    if (n < 0 || n >= pFonts->GetFontListCount()) return;
    SetTextFont(pFonts->GetFontListName(n).GetString());
}

const std::vector<CDocEditCommand>& CCptDrawDoc::TextLayerCommandTable()
{
    // Built on first use and then shared by every document. This works because the rows receive
    // the document as an argument and hold no reference to one.
    static const std::vector<CDocEditCommand> table = [] {
        std::vector<CDocEditCommand> all;
        for (auto rows : {TextAttributeEditRows(), TextLayoutEditRows(), LayerEditRows()})
            all.insert(all.end(), rows.begin(), rows.end());
        return all;
    }();
    return table;
}

CCptDrawDoc::CTextLayerMapInstaller::CTextLayerMapInstaller(CCptDrawDoc& doc)
{
    // Comes first so that the box texts are in the string table before any command that loads them
    // can run. The handlers installed below hold a reference to doc and must not outlive it.
    RegisterTextLayerStrings();
    auto always = [](CCmdUI* p) { p->Enable(TRUE); };
    doc.OnCommand(35329, [&doc] { doc.OnTextFontDialog(); });
    doc.OnUpdateCommandUI(35329, always);
    // One line for the whole font list, its update rule with it.
    doc.m_commandMap.push_back({kFontListFirst, kFontListLast, [&doc](UINT nID) { doc.OnTextFontList(nID); }, always});
    doc.OnCommand(34049, [&doc] { doc.OnNewLayerChoice(); });
    // The table's rows are installed last, after the font and new-layer handlers, which take no
    // row of their own.
    InstallEditRows(doc, TextLayerCommandTable());
}
