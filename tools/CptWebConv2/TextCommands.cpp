/*
 * Carries out the text object commands of the command server. Each handler reads its fields at
 * fixed byte offsets of the packet structure, builds the request line for the journal and refuses
 * values that can be judged without a text. It then hands RunTextEdit a function that changes one
 * text. RunTextEdit journals the request, looks up the tagged objects, lets the function see only
 * texts whose range fits, and turns the outcome into the journalled result. RegisterTextHandlers
 * ties the handlers to their command numbers.
 */
#include "tools/CptWebConv2/TextCommands.h"

#include <functional>

#include "engine/objects/CptDrawText.h"
#include "engine/objects/DrawInfo.h"
#include "tools/CptWebConv2/LogText.h"
#include "tools/CptWebConv2/ObjectBrushes.h"
#include "tools/CptWebConv2/ObjectEditFrame.h"
#include "tools/CptWebConv2/ServerChannels.h"

namespace {

constexpr const char16_t* kInvalidArgument = u"失敗(無効な引数)";

// Caret editing: the caret font calls then act on the selection alone
// rather than on the whole text.
constexpr LONG kCaretEditing = 1;
constexpr LONG kNotEditing = 0;

const std::vector<uint8_t>& Fields(const CCommandContext& c) { return c.packet.structure; }
// The tag fills the first 261 two-byte units, bytes 0 to 521, which is why the fields of every
// handler begin at 522.
CString Tag(const CCommandContext& c) { return ReadTextField(Fields(c), 0); }
int Int(const CCommandContext& c, size_t at) { return ReadIntField(Fields(c), at); }

// The command's target range and how its outcome reads.
struct CTextEdit {
    // An end of -1 stands for the end of each text, whatever its length, so the defaults cover the
    // whole text.
    int nStart = 0, nEnd = -1;
    // The string command answers 0 whenever the lookup gave entries.
    bool bAnyEntrySucceeds = false;
    // The text of result 3 when a change refused (a number or index).
    const char16_t* pszRefused = u"失敗";
    // A texture command's fields: a path the cache is to copy must lie
    // under the roots before anything is looked up.
    const CTextureFields* pTexture = nullptr;
};

// The object-edit frame for texts. The change sees only texts whose range
// fits; a text whose range does not stays as it was and, when no other
// text changed, the command answers 3 "失敗(無効な引数)".
int RunTextEdit(CCommandContext& c, const CString& strRequestLine, const CTextEdit& edit,
                const std::function<int(CCptDrawText&)>& change)
{
    // Journalled before the path is checked, so a refused path still shows its request line ahead
    // of the result.
    JournalObjectRequest(c.server, strRequestLine);
    if (edit.pTexture && edit.pTexture->nFlag != 0 && !c.server.IsPathAllowed(c, edit.pTexture->strPath))
        return JournalObjectResult(c.server, 3, u"失敗");
    bool bEntries = false, bOutOfRange = false;
    const CObjectEditOutcome outcome = ApplyObjectEdit(c.engine.GetLayerCtrl(), Tag(c), [&](CCptDrawObject& o) {
        // Set for any object the lookup hands over, before its type is known, so an object that is
        // not a text counts as an entry too.
        bEntries = true;
        auto* pText = dynamic_cast<CCptDrawText*>(&o);
        if (!pText) return OBJECT_EDIT_UNCHANGED;
        if (!IsTextRangeValid(edit.nStart, edit.nEnd, pText->GetLength())) {
            bOutOfRange = true;
            return OBJECT_EDIT_UNCHANGED;
        }
        return change(*pText);
    });
    int nResult = outcome.nResult;
    const char16_t* pszInvalid = edit.pszRefused;
    // The range is tested first: a string command whose range fitted no text answers 3, although
    // bAnyEntrySucceeds would turn the same 2 into 0. When the lookup gave no entry both flags are
    // false, and the 2 stays with the lookup's own error text.
    if (nResult == 2 && bOutOfRange) {
        nResult = 3;
        pszInvalid = kInvalidArgument;
    } else if (nResult == 2 && bEntries && edit.bAnyEntrySucceeds) {
        nResult = 0;
    }
    return JournalObjectResult(c.server, nResult, ObjectResultText(nResult, outcome.strLookupError, pszInvalid));
}

// Characters of the range take a changed copy of the caret record; a
// refused change (a number or index that does not fit) leaves them and
// gives 3.
int ChangeRange(CCptDrawText& text, const CTextEdit& edit, int bFaces, int bDecorations,
                const DRAW_INFO_CHANGE& change)
{
    return ChangeTextCharacters(text, edit.nStart, edit.nEnd, bFaces, bDecorations, change) ? OBJECT_EDIT_CHANGED
                                                                                              : 3;
}

// The font name field of 33 units: at most 32 characters and the NUL.
CString ReadFontField(const std::vector<uint8_t>& st, size_t at)
{
    const size_t cbField = 66;
    // A structure too short for the field gives an empty name, which Font takes as "keep the
    // present font".
    if (st.size() < at + cbField) return CString();
    // Copying out the 66 bytes keeps a name without a NUL from running on into the size field
    // behind it. Left then drops a 33rd character.
    const std::vector<uint8_t> field(st.begin() + ptrdiff_t(at), st.begin() + ptrdiff_t(at + cbField));
    return ReadTextField(field, 0).Left(32);
}

CString RangeHead(const char16_t* pszName, const CCommandContext& c, const CTextEdit& edit)
{
    CString s;
    s.Format(u"%s[ch=%d][tag=%s][start=%d][end=%d]", pszName, c.nChannel, (const char16_t*)LogSafeText(Tag(c)),
             edit.nStart, edit.nEnd);
    return s;
}

int String(CCommandContext& c)
{
    const CString strText = ReadTextField(Fields(c), 522);
    CTextEdit edit;
    edit.nStart = Int(c, 1044), edit.nEnd = Int(c, 1048);
    edit.bAnyEntrySucceeds = true;
    CString s;
    s.Format(u"オブジェクト文字列変更[ch=%d][tag=%s][text=%s][start=%d][end=%d]", c.nChannel,
             (const char16_t*)LogSafeText(Tag(c)), (const char16_t*)LogSafeText(strText), edit.nStart, edit.nEnd);
    return RunTextEdit(c, s, edit, [&](CCptDrawText& t) {
        // Editing is switched on before the selection is set and off again after the text is
        // added. Every path out of the change has to restore it, or later caret calls on this text
        // would act on a selection instead of the whole.
        t.SetEdit(kCaretEditing);
        t.SetSel(edit.nStart, edit.nEnd);
        t.AddText(strText);   // an empty string (after control characters go) changes nothing
        t.SetEdit(kNotEditing);
        return OBJECT_EDIT_CHANGED;
    });
}

int Font(CCommandContext& c)
{
    CTextEdit edit;
    edit.nStart = Int(c, 522), edit.nEnd = Int(c, 526);
    const CString strFont = ReadFontField(Fields(c), 530);
    const int nSize = Int(c, 596), nWper = Int(c, 600), nHper = Int(c, 604), nBold = Int(c, 608),
              nItalic = Int(c, 612);
    CString s = RangeHead(u"オブジェクトフォント変更", c, edit);
    s.AppendFormat(u"[font=%s][size=%d][wper=%d][hper=%d][bold=%d][italic=%d]",
                   (const char16_t*)LogSafeText(strFont), nSize, nWper, nHper, nBold, nItalic);
    // Zero means "leave as it is" for these three, so only negative values are refused, and that
    // happens before any text is touched.
    if (nSize < 0 || nWper < 0 || nHper < 0) return RefuseObjectEdit(c, s, 3, kInvalidArgument);
    return RunTextEdit(c, s, edit, [&](CCptDrawText& t) {
        // The end is resolved for each text: start 5 and end -1 on a text of 5 characters give 5
        // and 5, an empty range. That counts as a success, and the return comes before SetEdit, so
        // editing is not left switched on.
        const int nEnd = edit.nEnd == -1 ? t.GetLength() : edit.nEnd;
        if (edit.nStart == nEnd) return OBJECT_EDIT_CHANGED;   // no character to change
        t.SetEdit(kCaretEditing);
        t.SetSel(edit.nStart, edit.nEnd);
        if (!strFont.IsEmpty()) t.SetCaretFontName(strFont);
        // The size in the packet has no sign of its own and takes over that of the current size:
        // 40 becomes -40 on a text whose size is -36, and 40 on one whose size is 36.
        if (nSize != 0) t.SetCaretFontSize(t.GetCaretFontSize() > 0 ? double(nSize) : -double(nSize), 0);
        if (nWper != 0) t.SetCaretFontWidthPer(nWper, 0);
        if (nHper != 0) t.SetCaretFontHeightPer(nHper, 0);
        // Three states in one number: 1 switches off, 2 switches on, and 0 or anything else leaves
        // the style alone. Italic works the same way.
        if (nBold == 1 || nBold == 2) t.SetCaretFontBold(nBold - 1);
        if (nItalic == 1 || nItalic == 2) t.SetCaretFontItalic(nItalic - 1);
        t.SetEdit(kNotEditing);
        return OBJECT_EDIT_CHANGED;
    });
}

int FaceColour(CCommandContext& c)
{
    CTextEdit edit;
    edit.nStart = Int(c, 522), edit.nEnd = Int(c, 526);
    // The field is read as a signed number and its bits are kept: -16711936 is 0xFF00FF00.
    const uint32_t dwColor = uint32_t(Int(c, 530));
    CString s = RangeHead(u"オブジェクト文字色変更", c, edit);
    s.AppendFormat(u"[color=0x%08X]", dwColor);
    // One brush is built ahead of the lookup and used for every text of the command; the texture
    // handlers build theirs inside the change instead.
    const _KWK_BRUSH brush = MakeSolidBrush(dwColor);
    return RunTextEdit(c, s, edit, [&](CCptDrawText& t) {
        return ChangeRange(t, edit, 1, 0, [&](CDrawInfo& info) {
            info.SetFace(&brush);
            return true;
        });
    });
}

int FaceGradient(CCommandContext& c)
{
    const CGradientFields fields = ReadGradientFields(Fields(c), 522);
    CTextEdit edit;
    edit.nStart = Int(c, 670), edit.nEnd = Int(c, 674);
    CString s = RangeHead(u"テキストオブジェクトのグラデーション色変更", c, edit);
    s.AppendFormat(u"[count=%d]", fields.nCount);
    s += FormatGradientTail(fields);
    // The count is checked before MakeGradientBrush uses the fields, and a bad one ends the
    // command without a lookup.
    if (!fields.IsCountValid()) return RefuseObjectEdit(c, s, 3, u"失敗");
    const _KWK_BRUSH brush = MakeGradientBrush(fields, true);
    return RunTextEdit(c, s, edit, [&](CCptDrawText& t) {
        return ChangeRange(t, edit, 1, 0, [&](CDrawInfo& info) {
            info.SetFace(&brush);
            return true;
        });
    });
}

int FaceTexture(CCommandContext& c)
{
    const CTextureFields fields = ReadTextureFields(Fields(c), 522);
    CTextEdit edit;
    edit.nStart = Int(c, 1068), edit.nEnd = Int(c, 1072);
    // Only the address is stored. The fields are a local of this function and outlive the
    // RunTextEdit call that reads them.
    edit.pTexture = &fields;
    const CString s = RangeHead(u"テキストオブジェクトのテクスチャ変更", c, edit) + FormatTextureTail(fields);
    // One cache copy per text, as each builds its own brush.
    return RunTextEdit(c, s, edit, [&](CCptDrawText& t) {
        const _KWK_BRUSH brush = MakeTextureBrush(fields);
        return ChangeRange(t, edit, 1, 0, [&](CDrawInfo& info) {
            info.SetFace(&brush);
            return true;
        });
    });
}

int NumberedDecoration(CCommandContext& c)
{
    const int nNo = Int(c, 522);
    const CDecorateFields fields = ReadDecorateFields(Fields(c), 526);
    CTextEdit edit;
    edit.nStart = Int(c, 554), edit.nEnd = Int(c, 558);
    // With this a decoration number that PutDecorate refuses reads like any other invalid
    // argument. The colour, gradient and texture variants below keep the plain failure text for a
    // refused number, but a range that does not fit gives the longer text there too.
    edit.pszRefused = kInvalidArgument;
    CString s = RangeHead(u"オブジェクト装飾変更", c, edit);
    s.AppendFormat(u"[no=%d]", nNo);
    s += FormatDecorateTail(fields);
    // Checked ahead of MakeDecorate, so a value out of range ends the command before any text is
    // looked up.
    if (!IsDecorateInRange(fields)) return RefuseObjectEdit(c, s, 3, kInvalidArgument);
    const _KWK_DECORATE decorate = MakeDecorate(fields);
    return RunTextEdit(c, s, edit, [&](CCptDrawText& t) {
        return ChangeRange(t, edit, 0, 1, [&](CDrawInfo& info) { return PutDecorate(info, decorate, nNo); });
    });
}

int DecorationColour(CCommandContext& c)
{
    CTextEdit edit;
    edit.nStart = Int(c, 522), edit.nEnd = Int(c, 526);
    const uint32_t dwColor = uint32_t(Int(c, 530));
    const int nNo = Int(c, 534);
    CString s = RangeHead(u"テキストオブジェクト装飾色変更", c, edit);
    s.AppendFormat(u"[no=%d][color=0x%08X]", nNo, dwColor);
    const _KWK_BRUSH brush = MakeSolidBrush(dwColor);
    return RunTextEdit(c, s, edit, [&](CCptDrawText& t) {
        // SetDecorateBrush's answer becomes the answer of the change, so a number it refuses comes
        // back from ChangeRange as 3.
        return ChangeRange(t, edit, 0, 1, [&](CDrawInfo& info) { return SetDecorateBrush(info, nNo, brush); });
    });
}

int DecorationGradient(CCommandContext& c)
{
    const CGradientFields fields = ReadGradientFields(Fields(c), 522);
    // The index lies between the gradient fields and the range, which moves the range to 674 and
    // 678, four bytes further than in FaceGradient.
    const int nIndex = Int(c, 670);
    CTextEdit edit;
    edit.nStart = Int(c, 674), edit.nEnd = Int(c, 678);
    CString s = RangeHead(u"テキストオブジェクトの装飾グラデーション色変更", c, edit);
    s.AppendFormat(u"[index=%d][count=%d]", nIndex, fields.nCount);
    s += FormatGradientTail(fields);
    if (!fields.IsCountValid()) return RefuseObjectEdit(c, s, 3, u"失敗");
    const _KWK_BRUSH brush = MakeGradientBrush(fields, false);
    return RunTextEdit(c, s, edit, [&](CCptDrawText& t) {
        return ChangeRange(t, edit, 0, 1, [&](CDrawInfo& info) { return SetDecorateBrush(info, nIndex, brush); });
    });
}

int DecorationTexture(CCommandContext& c)
{
    const CTextureFields fields = ReadTextureFields(Fields(c), 522);
    // Here too the index comes before the range, so the range begins at 1072 where FaceTexture has
    // it at 1068.
    const int nIndex = Int(c, 1068);
    CTextEdit edit;
    edit.nStart = Int(c, 1072), edit.nEnd = Int(c, 1076);
    edit.pTexture = &fields;
    CString s = RangeHead(u"テキストオブジェクトの装飾テクスチャ変更", c, edit);
    s.AppendFormat(u"[index=%d]", nIndex);
    s += FormatTextureTail(fields);
    return RunTextEdit(c, s, edit, [&](CCptDrawText& t) {
        // Built inside the change, so a text whose range does not fit costs no brush.
        const _KWK_BRUSH brush = MakeTextureBrush(fields);
        return ChangeRange(t, edit, 0, 1, [&](CDrawInfo& info) { return SetDecorateBrush(info, nIndex, brush); });
    });
}

} // namespace

// The start may equal the length, which allows adding at the end. For length 5, the pairs 5 and 5,
// 5 and -1, and 0 and 5 fit; 6 and -1, 3 and 2, and 0 and 6 do not. An empty text accepts 0 with 0
// or -1. An end below -1 fails because it lies before the start.
bool IsTextRangeValid(int nStart, int nEnd, int nLength)
{
    if (nStart < 0 || nStart > nLength) return false;
    return nEnd == -1 || (nEnd >= nStart && nEnd <= nLength);
}

// The command number decides which offsets the structure is read with, so a handler bound to
// another number would take its values from the wrong fields.
void RegisterTextHandlers(CCptWebConv2Channels& server)
{
    server.RegisterHandler(19, &String);
    server.RegisterHandler(20, &Font);
    server.RegisterHandler(21, &FaceColour);
    server.RegisterHandler(45, &FaceGradient);
    server.RegisterHandler(46, &FaceTexture);
    server.RegisterHandler(47, &NumberedDecoration);
    server.RegisterHandler(48, &DecorationColour);
    server.RegisterHandler(49, &DecorationGradient);
    server.RegisterHandler(50, &DecorationTexture);
}
