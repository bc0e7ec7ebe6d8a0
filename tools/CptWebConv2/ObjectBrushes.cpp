/*
 * Decodes gradient, texture and decoration fields from a packet, formats them for the journal and
 * builds the engine's brush and decoration records from them. A plain field struct stands between
 * reading and building, so the values can be logged as they were received. Further functions put
 * the records into an object's fixed number of decoration slots, where kind 0 marks a free slot
 * and the used ones are kept together at the front.
 */
#include "tools/CptWebConv2/ObjectBrushes.h"

#include <algorithm>

#include "engine/objects/DrawInfo.h"
#include "engine/primitives/EngineLimits.h"
#include "engine/scenestore/CashCollection.h"
#include "tools/CptWebConv2/LogText.h"
#include "tools/CptWebConv2/ObjectEditFrame.h"
#include "tools/CptWebConv2/ServerChannels.h"

namespace {

// A text into a fixed field, cut to leave room for its NUL.
template <size_t N>
void CopyToField(char16_t (&field)[N], const CString& str)
{
    // N counts characters, not bytes: a field of 4 takes at most 3. The rest is filled with NULs,
    // so nothing of an earlier text remains behind the end.
    const size_t n = std::min(size_t(str.GetLength()), N - 1);
    std::copy_n(str.GetString(), n, field);
    std::fill(field + n, field + N, u'\0');
}

} // namespace

CGradientFields ReadGradientFields(const std::vector<uint8_t>& st, size_t nCountAt)
{
    CGradientFields f;
    f.nCount = ReadIntField(st, nCountAt);
    // All 16 stops are present in the structure whatever the count says, so the fields after them
    // stand at a fixed distance. With the count at 522 the stops begin at 526 and the centre
    // fields at 522 + 4 + 128 = 654.
    for (size_t i = 0; i < 16; ++i) {
        f.stops[i].dwColor = uint32_t(ReadIntField(st, nCountAt + 4 + 8 * i));
        f.stops[i].nPos = ReadIntField(st, nCountAt + 8 + 8 * i);
    }
    const size_t at = nCountAt + 4 + 16 * 8;
    f.nCenterMove = ReadIntField(st, at);
    f.nCenterXpar = ReadIntField(st, at + 4);
    f.nCenterYpar = ReadIntField(st, at + 8);
    f.nPattern = ReadIntField(st, at + 12);
    return f;
}

CString FormatGradientTail(const CGradientFields& f)
{
    CString s;
    // The count comes from the packet and must not index past the array: 40 lists 16 stops, -1
    // lists none.
    const int nStops = std::clamp(f.nCount, 0, 16);
    for (int i = 0; i < nStops; ++i) s.AppendFormat(u"[[color=0x%08X][pos=%d]]", f.stops[i].dwColor, f.stops[i].nPos);
    s.AppendFormat(u"[centerMove=%d][centerXpar=%d][centerYpar=%d][pattern=%d]", f.nCenterMove, f.nCenterXpar,
                   f.nCenterYpar, f.nPattern);
    return s;
}

CTextureFields ReadTextureFields(const std::vector<uint8_t>& st, size_t nPathAt)
{
    CTextureFields f;
    f.strPath = ReadTextField(st, nPathAt);
    // The path field takes 522 bytes, so a path at 522 puts the flag at 1044.
    const size_t at = nPathAt + 522;
    f.nFlag = ReadIntField(st, at);
    f.nMode = ReadIntField(st, at + 4);
    f.nHsbH = ReadIntField(st, at + 8);
    f.nHsbS = ReadIntField(st, at + 12);
    f.nHsbB = ReadIntField(st, at + 16);
    f.nKey = ReadIntField(st, at + 20);
    return f;
}

CString FormatTextureTail(const CTextureFields& f)
{
    CString s;
    // The temporary string from LogSafeText lives until the end of this statement, long enough for
    // Format to read it.
    s.Format(u"[path=%s][flag=%d][mode=%d][hsbH=%d][hsbS=%d][hsbB=%d][key=%d]",
             (const char16_t*)LogSafeText(f.strPath), f.nFlag, f.nMode, f.nHsbH, f.nHsbS, f.nHsbB, f.nKey);
    return s;
}

CDecorateFields ReadDecorateFields(const std::vector<uint8_t>& st, size_t nTypeAt)
{
    CDecorateFields f;
    // The order is that of the packet, four bytes each; moving an entry would read a value into
    // the wrong field.
    int32_t* fields[] = {&f.nType, &f.nOpt, &f.nSize1, &f.nSize2, &f.nOpt1, &f.nOpt2, &f.nOpt3};
    for (size_t i = 0; i < std::size(fields); ++i) *fields[i] = ReadIntField(st, nTypeAt + 4 * i);
    return f;
}

CString FormatDecorateTail(const CDecorateFields& f)
{
    CString s;
    s.Format(u"[type=%d][opt=%d][size1=%d][size2=%d][opt1=%d][opt2=%d][opt3=%d]", f.nType, f.nOpt, f.nSize1,
             f.nSize2, f.nOpt1, f.nOpt2, f.nOpt3);
    return s;
}

bool IsDecorateInRange(const CDecorateFields& f)
{
    const auto in = [](int32_t n) { return n >= -kw::limits::kDecorateSizeMax && n <= kw::limits::kDecorateSizeMax; };
    // The last two options are bounded for type 3 only, where MakeDecorate uses them as offsets;
    // for other types it does not read them.
    return in(f.nSize1) && in(f.nSize2) && (f.nType != 3 || (in(f.nOpt2) && in(f.nOpt3)));
}

_KWK_BRUSH MakeSolidBrush(uint32_t dwColor)
{
    _KWK_BRUSH brush;
    // Sets the fields that are not assigned below, and therefore has to come first.
    CDrawInfo::InitBrush(&brush, 0);
    CDrawInfo::SetBrushMonochrome(&brush, dwColor);
    return brush;
}

_KWK_BRUSH MakeGradientBrush(const CGradientFields& f, bool bFace)
{
    _KWK_BRUSH brush;
    CDrawInfo::InitBrush(&brush, 0);
    brush.nKind = 0;
    brush.nColorCnt = f.nCount;
    for (size_t i = 0; i < 16; ++i) {
        // The colour is taken apart from the top byte down: 0x80FF4020 gives 0x80, 0xFF, 0x40,
        // 0x20, followed by the position.
        const uint32_t c = f.stops[i].dwColor;
        brush.color[i] = {BYTE(c >> 24), BYTE(c >> 16), BYTE(c >> 8), BYTE(c), BYTE(f.stops[i].nPos)};
    }
    // Only a face brush takes the centre settings; for others the values from InitBrush stay.
    if (bFace) {
        brush.nGradMode = f.nCenterMove;
        brush.nGradXper = uint8_t(f.nCenterXpar);
        brush.nGradYper = uint8_t(f.nCenterYpar);
    }
    return brush;
}

_KWK_BRUSH MakeTextureBrush(const CTextureFields& f)
{
    _KWK_BRUSH brush;
    CDrawInfo::InitBrush(&brush, 0);
    brush.nKind = 1;
    CopyToField(brush.szTextureFile, f.strPath);
    // A nonzero flag puts the file into the cash collection while the brush is being built, so
    // this function does more than fill a record.
    if (f.nFlag != 0) CopyToField(brush.szCashName, CDrawInfo::GetCashCollection()->AppendFileCompel(f.strPath));
    brush.nTextureType = f.nMode;
    brush.nTextureHsbH = f.nHsbH;
    brush.nTextureHsbS = f.nHsbS;
    brush.nTextureHsbB = f.nHsbB;
    brush.nTextureKey = f.nKey;
    return brush;
}

_KWK_DECORATE MakeDecorate(const CDecorateFields& f)
{
    _KWK_DECORATE d;
    CDrawInfo::InitDecorate(&d);
    d.nKind = f.nType;
    d.nType = f.nOpt;
    d.nSizeX = f.nSize1;
    d.nSizeY = f.nSize2;
    switch (d.nKind) {
    case 1:
        // Equal sizes are stored as one: 5 and 5 give X 5 and Y 0, while 5 and 8 keep both and set
        // the size option to 1.
        if (f.nSize1 == f.nSize2)
            d.nSizeY = 0;
        else
            d.nSizeOption = 1;
        break;
    case 2: d.nSizeOption = f.nOpt1; break;
    case 3:
        d.nRound = f.nOpt1;
        d.nOffsetX = f.nOpt2;
        d.nOffsetY = f.nOpt3;
        break;
    default: break;
    }
    return d;
}

bool AddDecorate(CDrawInfo& info, const _KWK_DECORATE& decorate, int nMode)
{
    // Mode 0 replaces the whole list; any other mode appends to it.
    if (nMode == 0) info.ClearDecorate();
    bool bFree = false;
    for (int i = 0; i < CDrawInfo::DecorateMax && !bFree; ++i) bFree = info.GetDecorate(i).nKind == 0;
    // With every slot in use the list is left as it is and the caller is told.
    if (!bFree) return false;
    // Closing the gaps first makes the count the index of the first free slot, so the new
    // decoration cannot overwrite one in use.
    info.DefragDecorate();
    info.SetDecorate(&decorate, info.GetDecorateCnt());
    return true;
}

bool PutDecorate(CDrawInfo& info, const _KWK_DECORATE& decorate, int nNo)
{
    if (nNo < 0 || nNo >= CDrawInfo::DecorateMax) return false;
    // Packed before, so that nNo counts the decorations without gaps, and again after, since nNo
    // may lie beyond the last one: with two present, number 5 moves up to index 2.
    info.DefragDecorate();
    info.SetDecorate(&decorate, nNo);
    info.DefragDecorate();
    return true;
}

bool SetDecorateBrush(CDrawInfo& info, int nNo, const _KWK_BRUSH& brush)
{
    if (nNo < 0 || nNo >= info.GetDecorateCnt()) return false;
    // The setter takes a whole record, so the present one is copied and only its brush is
    // exchanged.
    _KWK_DECORATE d = info.GetDecorate(nNo);
    d.brush = brush;
    info.SetDecorate(&d, nNo);
    return true;
}

// A caller should build its texture brush inside change and not before the call: MakeTextureBrush
// may hand the file to the cash collection, which has to wait for the path check made here.
int RunTextureEdit(CCommandContext& c, const CString& strRequestLine, const CString& strTag,
                   const CTextureFields& fields, const std::function<int(CCptDrawObject&)>& change)
{
    JournalObjectRequest(c.server, strRequestLine);
    if (fields.nFlag != 0 && !c.server.IsPathAllowed(c, fields.strPath))
        return JournalObjectResult(c.server, 3, u"失敗");
    const CObjectEditOutcome outcome = ApplyObjectEdit(c.engine.GetLayerCtrl(), strTag, change);
    return JournalObjectResult(c.server, outcome.nResult,
                               ObjectResultText(outcome.nResult, outcome.strLookupError, u"失敗"));
}
