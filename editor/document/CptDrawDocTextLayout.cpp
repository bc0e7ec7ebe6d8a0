// The text layout commands: width and height ratios, skew, spacing and
// space width in fixed steps or through a box, direction, alignment, the
// advance at line breaks, ruby, equal spacing, splitting and joining,
// hiding single characters, text editing, a further line and the
// text-processing dialog. The current values come from the engine's default
// text, which follows the text selection.
#include "editor/document/CptDrawDoc.h"
#include "editor/document/DocHintShort.h"

#include <cmath>
#include <memory>
#include <string>

#include "editor/document/CptDrawDocInternal.h"
#include "editor/document/DocTextBoxes.h"
#include "editor/document/DocTextLayerTables.h"
#include "editor/tools/TextProcDialog.h"
#include "engine/command/CptDrawCommand.h"
#include "engine/command/CptDrawIni.h"
#include "engine/drawfile/QvoFile.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawText.h"
#include "engine/primitives/DrawRuby.h"
#include "platform/MemFile.h"
#include "platform/MessageBox.h"

namespace {

using Cmd = CCptDrawCommand;
using Call = std::function<int(CCptDrawDoc&, Cmd&)>;
using doc_hint_short::L;
using doc_hint_short::P;

std::u16string Num(int n)
{
    // Gives a std::u16string so that a number can be joined to label pieces with +.
    CString s;
    s.Format(u"%d", n);
    return s.str();
}

CDocEditCommand TextRow(UINT nID, Call fn, const char16_t* pszLabel, LPARAM lHint = P)
{
    // Labels the undo step with the given text instead of a string id. Only the pointer travels
    // on, so composed texts must come through KeepLabel.
    return TextLayerRow(nID, std::move(fn), KW_EDIT_LABEL_TEXT, pszLabel, lHint);
}

// Enabled for one selected text being edited.
void OneTextInEdit(CCptDrawDoc& doc, CCmdUI* p)
{
    CCptDrawText* pText = OneSelectedText(doc);
    p->Enable(pText != nullptr && pText->GetEdit() != 0);
}

// A choice row: the radio mark when the current value is the row's.
CDocEditCommand ChoiceRow(UINT nID, Call fn, const char16_t* pszLabel, int nValue,
                          LONG (CCptDrawText::*current)() const)
{
    // The getter is called on the caret text at each update, so the mark follows the caret. nValue
    // must be the same code that fn passes to the engine, or the mark would land on another row
    // after the command.
    return WithUpdate(TextRow(nID, std::move(fn), pszLabel), [nValue, current](CCptDrawDoc& doc, CCmdUI* p) {
        p->SetRadio((CaretText(doc)->*current)() == nValue);
    });
}

// Spacing and line spacing steps: "加算" for a positive step, "減算" with
// the step's size for a negative one.
CDocEditCommand SpacingRow(UINT nID, int nStep, bool bLine)
{
    // The sign is told by the last word and the number by its magnitude: a step of -5 for
    // character spacing gives "文字の文字間を5減算".
    const std::u16string strLabel = std::u16string(bLine ? u"文字の行間を" : u"文字の文字間を") +
                                    Num(std::abs(nStep)) + (nStep > 0 ? u"加算" : u"減算");
    return TextRow(
        nID,
        [nStep, bLine](CCptDrawDoc&, Cmd& c) {
            // The 1 marks nStep as a step. The box rows at the end of the table call the same
            // operations with 0 to set the value outright.
            return bLine ? c.SetActiveTextLineSpace(nStep, 1) : c.SetActiveTextSpace(nStep, 1);
        },
        KeepLabel(strLabel));
}

// The degrees of a skew stored as a tangent; the box rounds them.
double SkewDegrees(double dTangent) { return std::atan(dTangent) * 180 / 3.14159; }

CDocEditCommand SkewBoxRow()
{
    // The text stores a tangent, but the box and the engine's setters work in degrees: a stored
    // 1.0 gives about 45.00004 and is shown as 45. The limit of 80 either way keeps clear of 90,
    // where the tangent has no finite value.
    const CTwoValueBox box{
        .nComment = 19715, .nName1 = 19779, .nName2 = 19780, .nUnit = 19845, .dMax = 80, .dMin = -80,
        .fnInitial = [](CCptDrawText* p) {
            return std::pair(SkewDegrees(p->GetDistortX()), SkewDegrees(p->GetDistortY()));
        },
        .fnFirst = [](Cmd& c, int n) { return c.SetActiveTextSkewX(n); },
        .fnSecond = [](Cmd& c, int n) { return c.SetActiveTextSkewY(n); }};
    return TwoValueBoxRow(35440, box, u"文字列の変形");
}

// A one-value box opened on the current value; the operation gets the
// entered value truncated.
CDocEditCommand NumberBoxRow(UINT nID, UINT nComment, UINT nUnit, LONG (*current)(CCptDrawText*), double dMax,
                             double dMin, std::function<int(Cmd&, int)> fnSet, const char16_t* pszLabel)
{
    // Everything is captured by copy because the row outlives this call. The getter runs only when
    // the command does, so the box opens on the value of that moment.
    return TextRow(
        nID,
        [=](CCptDrawDoc& doc, Cmd& c) {
            CDocNumberAsk ask;
            ask.strComment = KwLoadString(nComment);
            ask.strUnit[0] = KwLoadString(nUnit);
            ask.dValue[0] = double(current(CaretText(doc)));
            ask.dMax[0] = dMax;
            ask.dMin[0] = dMin;
            // Truncation goes toward zero: 3.9 becomes 3 and -3.9 becomes -3.
            return AskNumberBox(ask) ? fnSet(c, int(ask.dValue[0])) : 0;
        },
        pszLabel);
}

int AskRubyAndAdd(CCptDrawDoc& doc, Cmd& c)
{
    CCptDrawText* pText = OneSelectedText(doc);
    if (pText == nullptr) return 0;
    const int nStart = pText->GetStartChar();
    int nEnd = pText->GetEndChar();
    // An end below 1 means no end was set, so the range runs to the end of the text: start 0, end
    // 0 and length 5 give 0 to 5.
    if (nEnd < 1) nEnd = pText->GetLength();
    // An empty range, as in an empty text, stops here before the user is asked for anything.
    if (nEnd - nStart <= 0) return 0;
    CString strRuby;
    // A ruby already on this range is offered for editing; otherwise the box opens empty.
    if (CDrawRuby* pRuby = pText->SearchRuby(nStart, nEnd)) strRuby = pRuby->GetText();
    if (!AskTextBox(CString(u"ルビを入力してください。"), strRuby)) return 0;
    return c.AddActiveTextRuby(nStart, nEnd, strRuby.GetString());
}

// The preview's own copy of the text: written as one draw-file item and
// read back, with the support switches the editor's writer has.
std::unique_ptr<CCptDrawObject> PrivateCopy(CCptDrawText* pText)
{
    const CCptDrawIni& ini = DocDrawIni();
    CQvoFile qvo;
    qvo.SetIsEnable3DSupport(ini.GetSupportEnable3D());
    qvo.SetIsEnableMovieSupport(ini.GetSupportEnableMovie());
    qvo.SetIsEnableXR7700Support(ini.GetSupportEnableXR7700());
    qvo.SetIsEnableLegacySupport(ini.GetSupportEnableLegacy());
    CMemFile mem(1024);
    qvo.SaveItem(&mem, pText, 0, 1, u"\t", nullptr);
    // Writing left the position at the end, and reading must start at the item's first byte.
    mem.Seek(0, CFile::begin);
    CString strLine;
    // LoadItem wants the item's first line handed to it and takes the rest from the same stream,
    // so that line is read off first.
    if (!qvo.ReadLine(strLine, &mem)) return nullptr;
    CCptDrawObject* pCopy = nullptr;
    qvo.LoadItem(strLine, &mem, &pCopy);
    // Ownership is taken at once, so each later return frees the object. Whether loading worked is
    // judged by the pointer alone: if it stayed null, Create is skipped and the caller gets
    // nullptr.
    std::unique_ptr<CCptDrawObject> pOwned(pCopy);
    if (pOwned) pOwned->Create();
    return pOwned;
}

// The dialog runs without the modal guard, as the text-processing dialog
// always has.
int ProcessText(CCptDrawDoc& doc, Cmd& c)
{
    CCptDrawText* pText = OneSelectedText(doc);
    if (pText == nullptr) return 0;
    // Declared before the dialog so that it is destroyed after it, as the dialog is given only a
    // bare pointer to the copy.
    std::unique_ptr<CCptDrawObject> pCopy = PrivateCopy(pText);
    CTextProcDialog dlg(doc.GetLayerCtrl(), pText,
                        pCopy && pCopy->GetType() == 1 ? static_cast<CCptDrawText*>(pCopy.get()) : nullptr);
    // Leaving by anything but OK answers 0 and the engine is not called, so the selected text is
    // not processed.
    if (dlg.DoModal() != IDOK) return 0;
    // The values are handed on by position: index 0 to 27 must stay in the order of
    // ActiveTextProcess's 28 parameters, and a change to one side has to be made on the other.
    const int* v = dlg.m_nValue;
    return c.ActiveTextProcess(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], v[12], v[13],
                               v[14], v[15], v[16], v[17], v[18], v[19], v[20], v[21], v[22], v[23], v[24], v[25],
                               v[26], v[27]);
}

void KindIsOneText(CCptDrawDoc& doc, CCmdUI* p) { p->Enable(SelectionKind(doc) == 1); }

void OneTextSelected(CCptDrawDoc& doc, CCmdUI* p) { p->Enable(OneSelectedText(doc) != nullptr); }

// Character visibility for the selected characters: one text in edit.
void OneTextKindInEdit(CCptDrawDoc& doc, CCmdUI* p)
{
    CCptDrawText* pText = OneSelectedText(doc);
    // Both the selection kind and the single object must say one text, and that text must be in
    // edit, since the commands act on its selected characters.
    p->Enable(SelectionKind(doc) == 1 && pText != nullptr && pText->GetEdit() != 0);
}

void FixedStepRows(std::vector<CDocEditCommand>& rows)
{
    // Ratios of 40 to 160 percent. Width and height keep the same offset in their own id blocks:
    // index 6 is 100 percent, as 35415 for width and 35431 for height.
    for (int i = 0; i < 13; ++i) {
        const int n = 40 + 10 * i;
        rows.push_back(TextLayerRow(35409 + i, [n](CCptDrawDoc&, Cmd& c) { return c.SetActiveTextScaleW(n); },
                                    IDS_UNDO_TEXT_PROPERTY, nullptr, P));
        rows.push_back(TextLayerRow(35425 + i, [n](CCptDrawDoc&, Cmd& c) { return c.SetActiveTextScaleH(n); },
                                    IDS_UNDO_TEXT_PROPERTY, nullptr, P));
    }
    // Skews of 0 to 50 degrees by 5. The X block ends at 35451 and the Y block starts at 35452, so
    // one more step would make an X id collide with a Y id.
    for (int i = 0; i < 11; ++i) {
        const int n = 5 * i;
        rows.push_back(TextRow(35441 + i, [n](CCptDrawDoc&, Cmd& c) { return c.SetActiveTextSkewX(n); },
                               KeepLabel(u"文字列をX軸方向に" + Num(n) + u"度傾斜")));
        rows.push_back(TextRow(35452 + i, [n](CCptDrawDoc&, Cmd& c) { return c.SetActiveTextSkewY(n); },
                               KeepLabel(u"文字列をY軸方向に" + Num(n) + u"度傾斜")));
    }
    const int steps[] = {20, 15, 10, 5, 2, 1, -1, -2, -5, -10, -15, -20};
    // Here the ids run on without a gap: index 8, a step of -5, is 35481 for character spacing and
    // 35497 for line spacing.
    for (int i = 0; i < 12; ++i) {
        rows.push_back(SpacingRow(35473 + i, steps[i], false));
        rows.push_back(SpacingRow(35489 + i, steps[i], true));
    }
    // Space widths of 30 to 170 percent. The last one takes 35519, directly before the first
    // direction command, so the block has no room to grow.
    for (int i = 0; i < 15; ++i) {
        const int n = 30 + 10 * i;
        rows.push_back(TextRow(35505 + i, [n](CCptDrawDoc&, Cmd& c) { return c.SetActiveTextSpaceCode(n); },
                               KeepLabel(u"文字のスペース横幅率を" + Num(n) + u"%に変更")));
    }
}

} // namespace

std::vector<CDocEditCommand> TextLayoutEditRows()
{
    std::vector<CDocEditCommand> rows;
    FixedStepRows(rows);
    // This helper and those after it bind the arguments by value and return the call a row stores,
    // so nothing refers back to this function once the table is built.
    auto dir = [](int n) { return [n](CCptDrawDoc&, Cmd& c) { return c.SetActiveTextDir(n); }; };
    auto align = [](int n) { return [n](CCptDrawDoc&, Cmd& c) { return c.SetActiveTextAlign(n); }; };
    auto valign = [](int n) { return [n](CCptDrawDoc&, Cmd& c) { return c.SetActiveTextVAlign(n); }; };
    auto feed = [](int n) { return [n](CCptDrawDoc&, Cmd& c) { return c.SetActiveTextLineFeed(n); }; };
    auto split = [](int nMode, BOOL bFlag, int nOption) {
        return [=](CCptDrawDoc&, Cmd& c) { return c.SplintActiveText(nMode, bFlag, nOption); };
    };
    auto visible = [](BOOL a, BOOL b) { return [=](CCptDrawDoc&, Cmd& c) { return c.SetActiveTextVisible(a, b); }; };
    const auto Dir = &CCptDrawText::GetDir, Just = &CCptDrawText::GetJustified;
    // The vertical alignment is read through GetHJustified, whatever its name suggests; the rows
    // that set it with SetActiveTextVAlign compare their codes against this getter.
    const auto VJust = &CCptDrawText::GetHJustified, Feed = &CCptDrawText::GetLineFeed;

    // Passes -1 rather than a direction code. It sets no particular value, so it is a plain row
    // without a radio mark, unlike the two below.
    rows.push_back(TextRow(35520, dir(-1), u"文字列の方向を変更"));
    rows.push_back(ChoiceRow(35521, dir(0), u"文字列を横書きに変更", 0, Dir));
    rows.push_back(ChoiceRow(35522, dir(1), u"文字列を縦書きに変更", 1, Dir));
    rows.push_back(WithUpdate(
        TextRow(35523, [](CCptDrawDoc&, Cmd& c) { return c.SetActiveTextVertInHor(); }, u"文字の向きを変更"),
        OneTextInEdit));
    rows.push_back(ChoiceRow(35537, align(0), u"文字列を左揃えに変更", 0, Just));
    // The codes do not follow the menu order: left is 0, centre is 2 and right is 1.
    rows.push_back(ChoiceRow(35538, align(2), u"文字列を中揃えに変更", 2, Just));
    rows.push_back(ChoiceRow(35539, align(1), u"文字列を右揃えに変更", 1, Just));
    // Vertical codes count upward from the bottom: 0 bottom, 1 middle, 2 top, with 3 for the
    // baseline.
    rows.push_back(ChoiceRow(35540, valign(0), u"文字列を下寄せに変更", 0, VJust));
    rows.push_back(ChoiceRow(35541, valign(1), u"文字列を中寄せに変更", 1, VJust));
    rows.push_back(ChoiceRow(35542, valign(2), u"文字列を上寄せに変更", 2, VJust));
    rows.push_back(ChoiceRow(35543, valign(3), u"文字列をベースライン合わせに変更", 3, VJust));
    rows.push_back(ChoiceRow(35553, feed(0), u"文字列の改行時座標移動なし", 0, Feed));
    rows.push_back(ChoiceRow(35554, feed(1), u"文字列の改行時1/2送り", 1, Feed));
    rows.push_back(ChoiceRow(35555, feed(2), u"文字列の改行時全送り", 2, Feed));
    rows.push_back(WithUpdate(TextRow(35569, AskRubyAndAdd, u"ルビを入力"), OneTextInEdit));
    rows.push_back(WithUpdate(TextRow(
                                  35570,
                                  [](CCptDrawDoc& doc, Cmd& c) {
                                      // Tested before the question, so the user is not asked to
                                      // confirm clearing ruby when no single text is selected.
                                      if (OneSelectedText(doc) == nullptr) return 0;
                                      return AskOkCancel(CString(u"ルビをすべてクリアしますか？"))
                                                 ? c.ClearActiveTextRubyAll()
                                                 : 0;
                                  },
                                  u"ルビを全クリア"),
                              OneTextSelected));
    rows.push_back(WithUpdate(
        TextRow(35601, [](CCptDrawDoc&, Cmd& c) { return c.ActiveTextEqualSpacing(); }, u"文字列の均等割り付け"),
        [](CCptDrawDoc& doc, CCmdUI* p) {
            CCptDrawText* pText = OneSelectedText(doc);
            p->Enable(pText != nullptr);
            // The mark is set on every update, also to 0 when there is no text, so it cannot
            // linger from an earlier selection.
            p->SetCheck(pText != nullptr && pText->GetFittingMode() != 0 ? 1 : 0);
        }));
    // The split and join rows pass their own hint in place of TextRow's default.
    rows.push_back(TextRow(35617, split(0, 0, 0), u"行･Tab 文字列分割", L));
    rows.push_back(TextRow(35618, split(1, 1, 0), u"選択文字列分割", L));
    rows.push_back(TextRow(35619, split(2, 1, 0), u"同属性文字列分割", L));
    rows.push_back(TextRow(35620, split(3, 1, 0), u"全文字分割", L));
    // Uses the same mode and flag as 35617; only the last argument tells the two splits apart.
    rows.push_back(TextRow(35622, split(0, 0, 1), u"n行･Tab テイク分割", L));
    rows.push_back(TextRow(35621, [](CCptDrawDoc&, Cmd& c) { return c.CombineActiveText(); }, u"文字列結合", L));
    // In the three visibility rows the first argument chooses all characters (1) or the selected
    // ones (0), and the second shows (1) or hides (0). Only this row works without a text in edit,
    // so its enabling test is wider.
    rows.push_back(WithUpdate(TextRow(35633, visible(1, 1), u"全文字表示"), [](CCptDrawDoc& doc, CCmdUI* p) {
        const int nKind = SelectionKind(doc);
        p->Enable(nKind == 1 || nKind == 1001);
    }));
    rows.push_back(WithUpdate(TextRow(35634, visible(0, 0), u"選択文字非表示"), OneTextKindInEdit));
    rows.push_back(WithUpdate(TextRow(35635, visible(0, 1), u"選択文字表示"), OneTextKindInEdit));
    CDocEditCommand edit = WithUpdate(
        TextLayerRow(35649, [](CCptDrawDoc&, Cmd& c) { return c.SwitchActiveTextEdit(); }, IDS_UNDO_SELECT_TEXT,
                     nullptr, P),
        KindIsOneText);
    // Switching editing on or off does not change the caption's content, so it must not mark the
    // document as modified. The field is set before the push because the table stores a copy.
    edit.bModified = FALSE;
    rows.push_back(edit);
    rows.push_back(WithUpdate(
        TextLayerRow(35650, [](CCptDrawDoc&, Cmd& c) { return c.AddNewNextLineText(); }, IDS_UNDO_TEXT_ADD, nullptr, L),
        KindIsOneText));
    rows.push_back(WithUpdate(TextRow(35651, ProcessText, u"文字列の加工"), [](CCptDrawDoc& doc, CCmdUI* p) {
        // The kind test has to run first: it sets the enabled state outright, so calling it after
        // the IsBuilt test would turn the command on again.
        KindIsOneText(doc, p);
        if (!CTextProcDialog::IsBuilt()) p->Enable(FALSE);
    }));

    rows.push_back(SkewBoxRow());
    // Spacing may be negative to draw characters closer, hence the range of -999 to 999. The 0
    // handed to the setter makes the number a value and not a step.
    rows.push_back(NumberBoxRow(
        35472, 19716, 19842, [](CCptDrawText* p) { return p->GetCaretFontSpace(); }, 999, -999,
        [](Cmd& c, int n) { return c.SetActiveTextSpace(n, 0); }, u"文字の文字間変更"));
    rows.push_back(NumberBoxRow(
        35488, 19717, 19842, [](CCptDrawText* p) { return p->GetLineSpace(); }, 999, -999,
        [](Cmd& c, int n) { return c.SetActiveTextLineSpace(n, 0); }, u"文字列の行間を変更"));
    // The minimum is 1, so a space cannot be given zero width through the box. This setter has no
    // step form and takes the percentage alone, as in the fixed rows.
    rows.push_back(NumberBoxRow(
        35504, 19718, 19841, [](CCptDrawText* p) { return p->GetCaretFontSpCodePer(); }, 999, 1,
        [](Cmd& c, int n) { return c.SetActiveTextSpaceCode(n); }, u"文字のスペース横幅率を変更"));
    return rows;
}
