/*
 * Turns each numbered object-edit command into a change of the objects its tag addresses. A
 * handler reads the tag at offset 0 and its other fields from offset 522 on, writes them into a
 * request line, refuses out-of-range fields where it checks them, and passes a lambda to the
 * shared edit frame. The frame does the lookup, calls the lambda once per addressed object, and
 * does the rendering and the result line. The lambdas capture locals by reference, which holds
 * because the frame runs them before it returns. RegisterObjectHandlers ties the handlers to their
 * command numbers.
 */
#include "tools/CptWebConv2/ObjectCommands.h"

#include "engine/objects/CptDrawObject.h"
#include "engine/objects/DrawInfo.h"
#include "tools/CptWebConv2/LogText.h"
#include "tools/CptWebConv2/ObjectBrushes.h"
#include "tools/CptWebConv2/ObjectEditFrame.h"
#include "tools/CptWebConv2/ServerChannels.h"

namespace {

constexpr const char16_t* kInvalidArgument = u"失敗(無効な引数)";

const std::vector<uint8_t>& Fields(const CCommandContext& c) { return c.packet.structure; }
CString Tag(const CCommandContext& c) { return ReadTextField(Fields(c), 0); }
// The pointer given back points into strSafe, so the caller's string must live, unchanged, until
// Format has used it. That is why each handler declares a second string beside the line it builds.
const char16_t* LogTag(const CString& strTag, CString& strSafe)
{
    strSafe = LogSafeText(strTag);
    return strSafe;
}

int Visibility(CCommandContext& c)
{
    const CString strTag = Tag(c);
    const int nValue = ReadIntField(Fields(c), 522);
    CString s, t;
    s.Format(u"オブジェクト表示切り替え[ch=%d][tag=%s][value=%d]", c.nChannel, LogTag(strTag, t), nValue);
    // The object counts as changed even when it already had this visibility, so repeating the
    // command still gives 0.
    return RunObjectEdit(c, s, strTag, [&](CCptDrawObject& o) {
        o.SetVisible(nValue);
        return OBJECT_EDIT_CHANGED;
    });
}

// The top-left corner that puts the anchor opt of a w x h object at (x, y),
// in 64 bits so that no outside value overflows; other codes give (0, 0).
void AnchorCorner(int nOpt, int64_t x, int64_t y, int64_t w, int64_t h, int64_t& left, int64_t& top)
{
    switch (nOpt) {
    // Code 0 centres the object, the others put a corner on the point. With x = 100 and w = 51,
    // code 0 gives left = 100 - 25 = 75, since the half is cut to a whole number; code 4 with w =
    // 40 gives left = 60, so the right edge lands on 100.
    case 0: left = x - w / 2, top = y - h / 2; break;
    case 1: left = x, top = y; break;
    case 2: left = x, top = y - h; break;
    case 3: left = x - w, top = y; break;
    case 4: left = x - w, top = y - h; break;
    default: left = 0, top = 0; break;
    }
}

int Move(CCommandContext& c)
{
    const CString strTag = Tag(c);
    const int nOpt = ReadIntField(Fields(c), 522), x = ReadIntField(Fields(c), 526), y = ReadIntField(Fields(c), 530);
    CString s, t;
    s.Format(u"オブジェクト移動[ch=%d][tag=%s][opt=%d][x=%d][y=%d]", c.nChannel, LogTag(strTag, t), nOpt, x, y);
    return RunObjectEdit(c, s, strTag, [&](CCptDrawObject& o) {
        // A locked object refuses Move and still counts as found.
        if (nOpt == 5) {
            // Code 5 hands x and y on as they came, with other flags than the anchored move below,
            // so it needs neither the object's size nor a render first.
            o.Move(x, y, 1, 1);
            return OBJECT_EDIT_CHANGED;
        }
        {
            // Its size must be known even when eco mode would skip it; only
            // this thread's renders leave eco mode, the other channels' stay.
            CDrawInfo::CThreadEcoMode ecoOff(0);
            o.Create();
        }
        // The width and height are read only after Create, as the anchor is worked out from them.
        // The block above ends first, so ecoOff is gone before the move.
        int64_t left, top;
        AnchorCorner(nOpt, x, y, o.GetFbW(), o.GetFbH(), left, top);
        o.Move(LONG(left), LONG(top), 0, 1);
        return OBJECT_EDIT_CHANGED;
    });
}

int Resize(CCommandContext& c)
{
    const CString strTag = Tag(c);
    const int nOpt = ReadIntField(Fields(c), 522), w = ReadIntField(Fields(c), 526), h = ReadIntField(Fields(c), 530);
    CString s, t;
    s.Format(u"オブジェクトリサイズ[ch=%d][tag=%s][opt=%d][w=%d][h=%d]", c.nChannel, LogTag(strTag, t), nOpt, w, h);
    return RunObjectEdit(c, s, strTag, [&](CCptDrawObject& o) {
        // The render comes before GetRect, so the anchors below are taken from the rectangle as it
        // stands after it.
        o.CreateForced();
        const RECT r = o.GetRect();
        const int64_t L = r.left, T = r.top, R = r.right, B = r.bottom;
        // A code outside 0 to 4 keeps this copy of the present rectangle, so Resize is called with
        // equal before and after.
        tagDBLRECT after{double(L), double(T), double(R), double(B)};
        if (nOpt >= 0 && nOpt <= 4) {
            int64_t left, top;
            switch (nOpt) {
            // The centre stays put: with L = 100, R = 200 and w = 50, left = 100 + 50 - 25 = 125
            // and the right edge becomes 175. The other codes hold one corner; code 4 would give
            // left = 150 and keep the right edge at 200. The edges are 64-bit, so adding or
            // subtracting a 32-bit size cannot overflow.
            case 0: left = L + (R - L) / 2 - w / 2, top = T + (B - T) / 2 - h / 2; break;
            case 1: left = L, top = T; break;
            case 2: left = L, top = B - h; break;
            case 3: left = R - w, top = T; break;
            default: left = R - w, top = B - h; break;
            }
            after = {double(left), double(top), double(left + w), double(top + h)};
        }
        o.Resize({double(L), double(T), double(R), double(B)}, after, 0);
        return OBJECT_EDIT_CHANGED;
    });
}

int FaceColour(CCommandContext& c)
{
    const CString strTag = Tag(c);
    // The field is read as signed, so a colour such as 0xFF112233 arrives negative; the cast keeps
    // its 32 bits unchanged for the log and the brush.
    const uint32_t dwColor = uint32_t(ReadIntField(Fields(c), 522));
    CString s, t;
    s.Format(u"オブジェクト表面色変更[ch=%d][tag=%s][value=0x%08X]", c.nChannel, LogTag(strTag, t), dwColor);
    const _KWK_BRUSH brush = MakeSolidBrush(dwColor);
    return RunObjectEdit(c, s, strTag, [&](CCptDrawObject& o) {
        return ChangeObjectFace(o, [&](CDrawInfo& info) {
            info.SetFace(&brush);
            return true;
        });
    });
}

int AddDecoration(CCommandContext& c)
{
    const CString strTag = Tag(c);
    const int nMode = ReadIntField(Fields(c), 522);
    const CDecorateFields fields = ReadDecorateFields(Fields(c), 526);
    CString s, t;
    s.Format(u"オブジェクト装飾変更[ch=%d][tag=%s][mode=%d]", c.nChannel, LogTag(strTag, t), nMode);
    s += FormatDecorateTail(fields);
    // The check comes after the line is complete, so a refused command still journals all its
    // fields, and before MakeDecorate and the lookup, so no object is touched or rendered.
    if (!IsDecorateInRange(fields)) return RefuseObjectEdit(c, s, 3, kInvalidArgument);
    const _KWK_DECORATE decorate = MakeDecorate(fields);
    return RunObjectEdit(c, s, strTag, [&](CCptDrawObject& o) {
        // No failure code is passed, so an object with no free slot counts as unchanged. If one of
        // three objects is full the command still gives 0; it gives 2 only when none took the
        // record.
        return ChangeObjectDecorations(o, [&](CDrawInfo& info) { return AddDecorate(info, decorate, nMode); });
    });
}

int DecorationColour(CCommandContext& c)
{
    const CString strTag = Tag(c);
    const int nNo = ReadIntField(Fields(c), 522);
    const uint32_t dwColor = uint32_t(ReadIntField(Fields(c), 526));
    CString s, t;
    s.Format(u"オブジェクト装飾色変更[ch=%d][tag=%s][no=%d][color=0x%08X]", c.nChannel, LogTag(strTag, t), nNo,
             dwColor);
    const _KWK_BRUSH brush = MakeSolidBrush(dwColor);
    return RunObjectEdit(c, s, strTag, [&](CCptDrawObject& o) {
        // The closing 3 makes an unused slot number a failure, unlike a full object in
        // AddDecoration: if one addressed object lacks slot nNo, the command gives 3 even though
        // others took the colour.
        return ChangeObjectDecorations(
            o, [&](CDrawInfo& info) { return SetDecorateBrush(info, nNo, brush); }, 3);
    });
}

int NumberedDecoration(CCommandContext& c)
{
    const CString strTag = Tag(c);
    const int nNo = ReadIntField(Fields(c), 522);
    const CDecorateFields fields = ReadDecorateFields(Fields(c), 526);
    CString s, t;
    s.Format(u"オブジェクト装飾変更[ch=%d][tag=%s][no=%d]", c.nChannel, LogTag(strTag, t), nNo);
    s += FormatDecorateTail(fields);
    if (!IsDecorateInRange(fields)) return RefuseObjectEdit(c, s, 3, kInvalidArgument);
    const _KWK_DECORATE decorate = MakeDecorate(fields);
    // Always the object's own slots, a text's included.
    return RunObjectEdit(
        c, s, strTag, [&](CCptDrawObject& o) { return PutDecorate(o, decorate, nNo) ? OBJECT_EDIT_CHANGED : 3; },
        kInvalidArgument);
}

int FaceGradient(CCommandContext& c)
{
    const CString strTag = Tag(c);
    const CGradientFields fields = ReadGradientFields(Fields(c), 522);
    CString s, t;
    s.Format(u"オブジェクトのグラデーション色変更[ch=%d][tag=%s][count=%d]", c.nChannel, LogTag(strTag, t),
             fields.nCount);
    s += FormatGradientTail(fields);
    // MakeGradientBrush needs a valid count, so this must come before it. The line above can be
    // formatted with a bad count, as the tail stops at 16 stops.
    if (!fields.IsCountValid()) return RefuseObjectEdit(c, s, 3, u"失敗");
    const _KWK_BRUSH brush = MakeGradientBrush(fields, true);
    return RunObjectEdit(c, s, strTag, [&](CCptDrawObject& o) {
        return ChangeObjectFace(o, [&](CDrawInfo& info) {
            info.SetFace(&brush);
            return true;
        });
    });
}

int FaceTexture(CCommandContext& c)
{
    const CString strTag = Tag(c);
    const CTextureFields fields = ReadTextureFields(Fields(c), 522);
    CString s, t;
    s.Format(u"オブジェクトのテクスチャ変更[ch=%d][tag=%s]", c.nChannel, LogTag(strTag, t));
    s += FormatTextureTail(fields);
    // One cache copy per addressed object, as each builds its own brush.
    return RunTextureEdit(c, s, strTag, fields, [&](CCptDrawObject& o) {
        // The brush is built inside the change, so nothing is made for a command that ends before
        // its lookup or finds no object.
        const _KWK_BRUSH brush = MakeTextureBrush(fields);
        return ChangeObjectFace(o, [&](CDrawInfo& info) {
            info.SetFace(&brush);
            return true;
        });
    });
}

int DecorationGradient(CCommandContext& c)
{
    const CString strTag = Tag(c);
    const CGradientFields fields = ReadGradientFields(Fields(c), 522);
    // The index follows the gradient block: 522 + 4 for the count + 16 stops of 8 bytes + 4
    // integers of 4 bytes = 670. All 16 stops take their place there whatever the count says, so
    // the offset is fixed.
    const int nIndex = ReadIntField(Fields(c), 670);
    CString s, t;
    s.Format(u"オブジェクトの装飾グラデーション色変更[ch=%d][tag=%s][index=%d][count=%d]", c.nChannel,
             LogTag(strTag, t), nIndex, fields.nCount);
    s += FormatGradientTail(fields);
    if (!fields.IsCountValid()) return RefuseObjectEdit(c, s, 3, u"失敗");
    const _KWK_BRUSH brush = MakeGradientBrush(fields, false);
    // Always the object's own slots, a text's included.
    return RunObjectEdit(c, s, strTag, [&](CCptDrawObject& o) {
        // The object itself serves as the attribute record, so a text's characters are not
        // visited, whereas DecorationTexture goes through ChangeObjectDecorations and may reach
        // them.
        return SetDecorateBrush(o, nIndex, brush) ? OBJECT_EDIT_CHANGED : 3;
    });
}

int DecorationTexture(CCommandContext& c)
{
    const CString strTag = Tag(c);
    const CTextureFields fields = ReadTextureFields(Fields(c), 522);
    // The index follows the texture block: the path starts at 522 and takes 522 bytes, then six
    // integers take 24, which gives 1068.
    const int nIndex = ReadIntField(Fields(c), 1068);
    CString s, t;
    s.Format(u"オブジェクトの装飾テクスチャ変更[ch=%d][tag=%s][index=%d]", c.nChannel, LogTag(strTag, t), nIndex);
    s += FormatTextureTail(fields);
    return RunTextureEdit(c, s, strTag, fields, [&](CCptDrawObject& o) {
        const _KWK_BRUSH brush = MakeTextureBrush(fields);
        return ChangeObjectDecorations(
            o, [&](CDrawInfo& info) { return SetDecorateBrush(info, nIndex, brush); }, 3);
    });
}

} // namespace

void RegisterObjectHandlers(CCptWebConv2Channels& server)
{
    server.RegisterHandler(12, &Visibility);
    server.RegisterHandler(13, &Move);
    server.RegisterHandler(14, &Resize);
    server.RegisterHandler(15, &FaceColour);
    server.RegisterHandler(16, &AddDecoration);
    server.RegisterHandler(17, &DecorationColour);
    server.RegisterHandler(36, &FaceGradient);
    server.RegisterHandler(37, &FaceTexture);
    server.RegisterHandler(42, &NumberedDecoration);
    server.RegisterHandler(43, &DecorationGradient);
    server.RegisterHandler(44, &DecorationTexture);
}
