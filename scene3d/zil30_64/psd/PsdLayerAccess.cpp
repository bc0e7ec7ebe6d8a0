// Read accessors over the layer records, and a layer's own pixels decoded
// from its channel data.
#include "scene3d/zil30_64/psd/PsdDocument.h"

#include "scene3d/zil30_64/psd/PsdAlloc.h"

#include <cstring>

namespace zil::psd {

namespace {

// A PackBits run turns two bytes into at most 128, so a plane of P bytes needs at least P / 64
// encoded bytes. A plane of 6400 bytes held in fewer than 100 cannot be complete.
constexpr uint64_t kPackBitsRatio = 64;

// Compares exactly four bytes, so pKey needs four readable bytes but no terminator. The item comes
// first and the key second, the order in which ListFind passes them.
int CompareInfoKey(const void* pItem, const void* pKey)
{
    return std::memcmp(static_cast<const CInfo*>(pItem)->key, pKey, 4);
}

// The lengths are compared first, so a name that only begins with the text does not match and
// name.p is read only for an equal length.
bool NameIs(const CBlock& name, const char* psz)
{
    const size_t n = std::strlen(psz);
    return name.cb == n && std::memcmp(name.p, psz, n) == 0;
}

// When a layer carries both blocks, "lsdk" wins and "lsct" is not looked at.
const CInfo* Divider(const CLayer* p)
{
    const CInfo* pInfo = LayerInfo(p, "lsdk");
    return pInfo ? pInfo : LayerInfo(p, "lsct");
}

// One channel's plane from its data: a compression code and raw or
// run-length rows; data of fewer than 2 bytes is taken raw.
int DecodeChannel(const CDocument* pDoc, const CChannel& c, uint32_t nRows, uint64_t plane, uint8_t* pOut)
{
    const CStream& file = pDoc->image->stream;
    // Written as a subtraction because dataPos + length could wrap round; the first test keeps the
    // subtraction from going below zero.
    if (c.dataPos > file.cb || c.length > file.cb - c.dataPos) return kPastData;
    // The stream ends with the channel's data, so Left() below counts this channel's bytes and not
    // the rest of the file.
    CStream s {file.p, c.dataPos + c.length, c.dataPos, file.version};
    bool ok = true;
    const uint16_t nCompression = c.length < 2 ? 0 : s.U16(ok);
    if (nCompression == 0) {
        if (plane > s.Left()) return kPastData;
        std::memcpy(pOut, s.p + s.pos, plane);
        return kOk;
    }
    if (nCompression != 1) return kUnsupportedCompression;
    // The rows are preceded by a table with one byte count per row: for 100 rows that is 200
    // bytes, or 400 in version 2.
    const uint64_t cbTable = uint64_t{nRows} * (s.version == 2 ? 4 : 2);
    // The table is tested first so that Left() - cbTable cannot wrap.
    if (cbTable > s.Left() || plane / kPackBitsRatio > s.Left() - cbTable) return kPastData;
    return UnpackRows(s, nRows, pOut, plane);
}

} // namespace

uint32_t LayerCount(const CDocument* p) { return p && p->layers && p->layers->layers ? p->layers->layers->count : 0; }
int MergedTransparency(const CDocument* p) { return p && p->layers ? p->layers->mergedAlpha : 0; }
const CLayer* LayerAt(const CDocument* p, uint32_t n)
{
    // ListAt answers null for an index past the end. It walks from the head, so reaching every
    // layer by index costs quadratic time.
    return p && p->layers ? static_cast<const CLayer*>(ListAt(p->layers->layers, n)) : nullptr;
}
const CGlobalMask* GlobalMask(const CDocument* p) { return p && p->layers ? &p->layers->globalMask : nullptr; }

const CInfo* LayerInfo(const CLayer* p, const char* pszKey)
{
    // Gives the first block with the key. infos is still null in a layer whose record failed
    // early, and ListFind answers null for a null list.
    return p && pszKey ? static_cast<const CInfo*>(ListFind(p->infos, pszKey, CompareInfoKey)) : nullptr;
}

const CInfo* SectionInfo(const CDocument* p, const char* pszKey)
{
    if (!p || !p->layers || !pszKey) return nullptr;
    return static_cast<const CInfo*>(ListFind(p->layers->infos, pszKey, CompareInfoKey));
}

// A set bit 2 hides the layer: flags 0 is visible, flags 2 is not, and a null layer counts as not
// visible.
bool LayerVisible(const CLayer* p) { return p && !(p->flags & 2); }
bool LayerTransparencyProtected(const CLayer* p) { return p && (p->flags & 1); }
// Bit 16 has a meaning only when bit 8 is set too, so flags 24 answers true and flags 16 alone
// answers false.
bool LayerPixelDataIrrelevant(const CLayer* p) { return p && (p->flags & 8) && (p->flags & 16); }

// 0 is returned both for a layer without the block and for a stored id of 0.
int32_t LayerId(const CLayer* p)
{
    const CInfo* pInfo = LayerInfo(p, "lyid");
    return pInfo ? static_cast<int32_t>(pInfo->value) : 0;
}

// The result points into the layer's own block, so it lives no longer than the layer.
const CBlock* LayerUnicodeName(const CLayer* p)
{
    const CInfo* pInfo = LayerInfo(p, "luni");
    return pInfo ? &pInfo->text : nullptr;
}

// The name is a fallback for layers with no divider block; when there is one, its type alone
// decides, whatever the name says.
bool LayerGroupStart(const CLayer* p)
{
    if (!p) return false;
    if (const CInfo* d = Divider(p)) return d->dividerType == 1 || d->dividerType == 2;
    return NameIs(p->name, "<Layer group>");
}

bool LayerGroupEnd(const CLayer* p)
{
    if (!p) return false;
    if (const CInfo* d = Divider(p)) return d->dividerType == 3;
    return NameIs(p->name, "</Layer group>");
}

void LayerProtection(const CLayer* p, bool* pTransparency, bool* pComposite, bool* pPosition)
{
    // A null layer or a missing block leaves v at 0, so every requested flag is written as false.
    const CInfo* pInfo = LayerInfo(p, "lspf");
    const uint32_t v = pInfo ? pInfo->value : 0;
    // Only this exact value stands for all three protections; otherwise each low bit counts alone,
    // so 5 sets transparency and position but not composite.
    const bool bAll = v == 0x80000000u;
    if (pTransparency) *pTransparency = bAll || (v & 1);
    if (pComposite) *pComposite = bAll || (v & 2);
    if (pPosition) *pPosition = bAll || (v & 4);
}

// On success the caller owns *ppEntries, which comes from AllocZeroed. On a failure after the
// first check it is null and *pCount is 0.
int LayerPixels(const CDocument* pDoc, const CLayer* pLayer, uint32_t** ppEntries, uint64_t* pCount)
{
    if (!ppEntries || !pCount) return kNoImageData;
    *ppEntries = nullptr;
    *pCount = 0;
    if (!pDoc || !pDoc->header || !pDoc->image || !pDoc->image->stream.p) return kNoDocument;
    if (!pLayer) return kNoLayer;
    // Widened before subtracting, since the distance between two 32-bit edges can exceed the range
    // of int32_t.
    const int64_t w = int64_t{pLayer->right} - pLayer->left, h = int64_t{pLayer->bottom} - pLayer->top;
    if (w <= 0 || h <= 0 || w > 0xFFFFFFFF || h > 0xFFFFFFFF) return kNoLayer;
    if (pLayer->channelCount == 0) return kNoChannel;
    const CHeader* hd = pDoc->header;
    if (hd->mode != 1 && hd->mode != 3 && hd->mode != 4) return kUnsupportedColourMode;
    const uint64_t plane = PlaneSize(uint32_t(w), uint32_t(h), hd->depth);
    // Each plane is held against its channel's bytes before anything is
    // allocated.
    const CStream& file = pDoc->image->stream;
    for (uint16_t i = 0; i < pLayer->channelCount; ++i) {
        const CChannel& c = pLayer->channels[i];
        // The raw or packed form is not known yet, so the looser packed bound is used: a plane of
        // 1,000,000 bytes needs a channel of at least 15,625.
        if (c.dataPos > file.cb || c.length > file.cb - c.dataPos || plane / kPackBitsRatio > c.length)
            return kPastData;
    }
    auto* pPlanes = static_cast<uint8_t*>(AllocZeroed(plane * pLayer->channelCount));
    if (!pPlanes) return kPastData;
    // ReadLayerRecord refuses more than 56 channels, so these arrays hold every channel even when
    // all ids qualify. Raising that limit means enlarging both.
    const uint8_t* views[56];
    int indices[56];
    int nViews = 0;
    int n = kOk;
    for (uint16_t i = 0; i < pLayer->channelCount && n == kOk; ++i) {
        uint8_t* pPlane = pPlanes + plane * i;
        n = DecodeChannel(pDoc, pLayer->channels[i], uint32_t(h), plane, pPlane);
        const int id = pLayer->channels[i].id;
        // Only ids -1 to 3 go on to CombinePlanes; the plane of another id, such as -2, is decoded
        // but left out.
        if (id >= -1 && id < 4) views[nViews] = pPlane, indices[nViews++] = id;
    }
    uint32_t* pEntries = nullptr;
    if (n == kOk) {
        pEntries = static_cast<uint32_t*>(AllocZeroed(plane * 4));
        n = pEntries ? CombinePlanes(hd->mode, BytesPerSample(hd), plane, views, indices, nViews, pEntries) : kPastData;
    }
    // views points into this block, so it may be released only after CombinePlanes has run.
    Free(pPlanes);
    if (n != kOk) {
        Free(pEntries);
        return n;
    }
    *ppEntries = pEntries;
    *pCount = plane;
    return kOk;
}

} // namespace zil::psd
