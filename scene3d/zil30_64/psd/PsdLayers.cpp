// The layer and mask section: layer records with their channels, masks,
// blending ranges, names and additional information, the global layer
// mask, and the information blocks at the section's end (where 16- and
// 32-bit documents keep their layers). Each information block is read
// from a stream that ends with the block, then skipped by its length.
#include "scene3d/zil30_64/psd/PsdDocument.h"

#include "scene3d/zil30_64/psd/PsdAlloc.h"

#include <algorithm>
#include <cstring>

namespace zil::psd {

namespace {

// The fewest bytes a layer record takes: bounds, channel count, blend
// mode, extra-data length.
constexpr uint64_t kLeastLayerRecord = 16 + 2 + 12 + 4;

bool KeyIs(const uint8_t* p, const char* psz) { return std::memcmp(p, psz, 4) == 0; }

// These keys have an 8-byte length, but only in version 2; ReadInfo checks the version before
// asking here.
bool HasLongLength(const uint8_t* key)
{
    for (const char* psz : {"Lr16", "Lr32", "Mt16", "Mt32", "PxSD", "Layr", "Ink2", "LMsk", "Alph", "FEid", "FXid", "FMsk"})
        if (KeyIs(key, psz)) return true;
    return false;
}

// Accepts null, because the "shmd" loop also calls it when the item itself could not be allocated.
void FreeMeta(void* pv)
{
    auto* p = static_cast<CMetaItem*>(pv);
    if (!p) return;
    FreeBlock(p->data);
    FreeDescriptor(p->descriptor);
    Free(p);
}

// A path record owns nothing further; this only gives Free the signature that ListCreate expects.
void FreePath(void* p) { Free(p); }

// The version is stored without being checked; it must be read first because the descriptor
// follows it directly.
CDescriptor* VersionedDescriptor(CStream& s, CInfo* pInfo, bool& ok)
{
    pInfo->descriptorVersion = s.U32(ok);
    return ReadDescriptor(s, ok);
}

// Reads one 26-byte record: a 2-byte selector and 24 bytes whose layout depends on it.
CPathRecord* ReadPath(CStream& s, bool& ok)
{
    auto* r = NewZeroed<CPathRecord>();
    if (!r) return nullptr;
    r->selector = s.U16(ok);
    // Fixed before the switch, so the Skip at the end reaches the next record however little a
    // case reads. Selector 0 uses 2 of the 24 bytes and the other 22 are skipped.
    const uint64_t nEnd = s.pos + 24;
    switch (r->selector) {
    case 0:
    case 3: r->count = s.U16(ok); break;
    case 1:
    case 2:
    case 4:
    case 5:
        for (int32_t& v : r->points) v = s.I32(ok);
        // Selectors 1 and 4 mark a linked point, while 2 and 5 have the same layout but leave it
        // unlinked.
        r->linked = r->selector == 1 || r->selector == 4;
        break;
    case 7:
        for (int32_t& v : r->clipboard) v = s.I32(ok);
        break;
    case 8: r->fillRule = s.U16(ok); break;
    default: break;
    }
    // A cut-off record clears ok yet is still returned; the caller adds it to the list and then
    // stops.
    if (!s.Skip(nEnd - s.pos)) ok = false;
    return r;
}

// The block's contents by key, read from a stream that ends with it. What
// is malformed inside stays unread; the block is skipped whole after.
void ReadInfoContents(CStream& s, CInfo* pInfo)
{
    // This flag stays local, so a malformed block is never reported to ReadInfo; fields that were
    // not reached keep their zeros.
    bool ok = true;
    const uint8_t* k = pInfo->key;
    if (KeyIs(k, "luni")) {
        pInfo->text = s.Unicode(ok);
    } else if (KeyIs(k, "lyid") || KeyIs(k, "lnsr") || KeyIs(k, "lyvr") || KeyIs(k, "lspf")) {
        pInfo->value = s.U32(ok);
    } else if (KeyIs(k, "clbl") || KeyIs(k, "infx") || KeyIs(k, "knko") || KeyIs(k, "sn2P")) {
        // Any non-zero number is stored as 1, unlike the keys above, which keep the number itself.
        pInfo->value = s.U32(ok) != 0;
    } else if (KeyIs(k, "iOpa")) {
        pInfo->value = s.U8(ok);
    } else if (KeyIs(k, "lclr")) {
        for (uint16_t& c : pInfo->sheetColour) c = s.U16(ok);
    } else if (KeyIs(k, "lsct") || KeyIs(k, "lsdk")) {
        pInfo->dividerType = s.U32(ok);
        // The block grows in steps: a length of 4 holds only the type, 12 adds four skipped bytes
        // and the blend key, and 16 adds the subtype.
        if (pInfo->length > 11) {
            s.Skip(4);
            for (uint8_t& c : pInfo->dividerBlendKey) c = s.U8(ok);
        }
        if (pInfo->length > 15) pInfo->dividerSubType = s.U32(ok);
    } else if (KeyIs(k, "fxrp")) {
        pInfo->referencePoint[0] = s.F64(ok);
        pInfo->referencePoint[1] = s.F64(ok);
    } else if (KeyIs(k, "lfx2")) {
        // Two versions stand in a row here, the block's own and then the descriptor's, which
        // VersionedDescriptor takes.
        pInfo->version = s.U32(ok);
        pInfo->descriptor = VersionedDescriptor(s, pInfo, ok);
    } else if (KeyIs(k, "GdFl") || KeyIs(k, "SoCo") || KeyIs(k, "vstk") || KeyIs(k, "vscg")) {
        for (uint8_t& c : pInfo->keyKept) c = s.U8(ok);
        pInfo->descriptor = VersionedDescriptor(s, pInfo, ok);
    } else if (KeyIs(k, "shmd")) {
        uint32_t n = s.U32(ok);
        // An item takes at least 16 bytes (signature, key, four skipped bytes, length), so with 40
        // bytes left a count above 2 is impossible and is taken as 0.
        if (n > s.Left() / 16) n = 0;
        pInfo->metadata = ListCreate(FreeMeta);
        for (uint32_t i = 0; ok && pInfo->metadata && i < n; ++i) {
            auto* m = NewZeroed<CMetaItem>();
            // The list owns an item only once the push succeeds; until then it has to be freed
            // here.
            if (!m || !ListPushBack(pInfo->metadata, m)) {
                FreeMeta(m);
                break;
            }
            for (uint8_t& c : m->signature) c = s.U8(ok);
            for (uint8_t& c : m->key) c = s.U8(ok);
            s.Skip(4);
            m->data = s.Block(s.CheckedLength(ok), ok);
            if (KeyIs(m->key, "cmls") && m->data.cb >= 4) {
                // This stream runs over the item's own data, so its positions count from there and
                // not from the file's start. It begins at 4 to pass the bytes before the
                // descriptor.
                CStream d {m->data.p, m->data.cb, 4, s.version};
                // A separate flag keeps a bad descriptor from ending the loop over the remaining
                // items.
                bool dok = true;
                m->descriptor = ReadDescriptor(d, dok);
            }
        }
    } else if (KeyIs(k, "vmsk") || KeyIs(k, "vsms")) {
        pInfo->version = s.U32(ok);
        pInfo->maskFlags = s.U32(ok);
        // After 8 bytes of version and flags come 26-byte records: a length of 60 gives (60 - 8) /
        // 26 = 2 paths. The length test prevents wrapping below 8.
        const uint64_t n = pInfo->length >= 8 ? (pInfo->length - 8) / 26 : 0;
        pInfo->paths = ListCreate(FreePath);
        for (uint64_t i = 0; ok && pInfo->paths && i < n; ++i) {
            CPathRecord* r = ReadPath(s, ok);
            if (!r || !ListPushBack(pInfo->paths, r)) {
                Free(r);
                break;
            }
        }
    } else if (KeyIs(k, "vogk")) {
        s.Skip(8);
        pInfo->descriptor = ReadDescriptor(s, ok);
    } else if (KeyIs(k, "Patt") || KeyIs(k, "Pat2") || KeyIs(k, "Pat3")) {
        // Reads one name and one identifier, then stops; whatever follows in the block stays
        // unread.
        s.Skip(16);
        pInfo->text = s.Unicode(ok);
        const uint8_t n = s.U8(ok);
        pInfo->identifier = s.Block(n, ok);
    } else if (KeyIs(k, "SoLd") || KeyIs(k, "plLd")) {
        s.Skip(12);
        pInfo->descriptor = ReadDescriptor(s, ok);
    } else if (KeyIs(k, "TySh")) {
        pInfo->version = s.U16(ok);
        // The order matters: the transform lies between the two version numbers, and the
        // descriptor comes after the second.
        for (double& d : pInfo->transform) d = s.F64(ok);
        pInfo->textVersion = s.U16(ok);
        pInfo->descriptor = VersionedDescriptor(s, pInfo, ok);
    } else if (KeyIs(k, "mixr")) {
        for (uint16_t& v : pInfo->mixer) v = s.U16(ok);
    } else if (KeyIs(k, "lrFX")) {
        // Version, count, signature and key; nothing is kept.
    } else {
        // Any other key is tried as a descriptor, and a failure has no effect outside. Layer
        // blocks such as "Lr16" pass here too; ReadLayerSection reads them again from dataPos.
        pInfo->descriptor = ReadDescriptor(s, ok);
    }
}

// One block at the stream's position; *ppInfo receives it (also on a
// failure after its header, for the caller to free or keep).
int ReadInfo(CStream& s, CInfo** ppInfo)
{
    *ppInfo = nullptr;
    bool ok = true;
    uint8_t sig[4] = {};
    for (uint8_t& c : sig) c = s.U8(ok);
    // Checked before allocating, so *ppInfo stays null when the signature is wrong.
    if (!ok || !(KeyIs(sig, "8BIM") || KeyIs(sig, "8B64"))) return kBadLayerInfo;
    auto* pInfo = NewZeroed<CInfo>();
    if (!pInfo) return kNoLayer;
    *ppInfo = pInfo;
    std::memcpy(pInfo->signature, sig, 4);
    for (uint8_t& c : pInfo->key) c = s.U8(ok);
    pInfo->length = s.version == 2 && HasLongLength(pInfo->key) ? s.U64(ok) : s.U32(ok);
    if (!ok) return kPastData;
    // A length past the stream's end becomes 0: the block is kept as empty and the stream advances
    // no further than its header.
    if (pInfo->length > s.Left()) pInfo->length = 0;
    pInfo->dataPos = s.pos;
    // The contents are read through a copy, so s moves by the block's length alone, however much
    // ReadInfoContents took.
    CStream data {s.p, s.pos + pInfo->length, s.pos, s.version};
    ReadInfoContents(data, pInfo);
    s.pos += pInfo->length;
    return kOk;
}

// Accepts null and partly read layers: records are allocated zeroed, so what was never reached is
// still null.
void FreeLayer(CLayer* p)
{
    if (!p) return;
    Free(p->channels);
    Free(p->ranges);
    FreeBlock(p->name);
    ListFree(p->infos);
    Free(p);
}

// The layer is already in the section's list when this runs, so an error return frees nothing; the
// list does that later.
int ReadLayerRecord(CStream& s, CLayer* l)
{
    bool ok = true;
    l->top = s.I32(ok), l->left = s.I32(ok), l->bottom = s.I32(ok), l->right = s.I32(ok);
    // A record that fails stays in the list (where a failure is ignored, at
    // the section's end): its count never exceeds the channels it holds.
    const uint16_t nChannels = s.U16(ok);
    if (!ok) return kPastData;
    // LayerPixels sizes its local arrays by this same limit.
    if (nChannels > 56) return kBadChannelCount;
    l->channels = static_cast<CChannel*>(AllocZeroed(size_t{nChannels} * sizeof(CChannel)));
    if (!l->channels) return kNoChannel;
    l->channelCount = nChannels;
    for (uint16_t i = 0; i < l->channelCount; ++i) {
        l->channels[i].id = s.I16(ok);
        l->channels[i].length = s.version == 2 ? s.U64(ok) : s.U32(ok);
    }
    // The four bytes ahead of the blend key are passed over without being checked.
    s.Skip(4);
    for (uint8_t& c : l->blendKey) c = s.U8(ok);
    l->opacity = s.U8(ok), l->clipping = s.U8(ok), l->flags = s.U8(ok);
    s.Skip(1);
    const uint32_t cbExtra = s.U32(ok);
    if (!ok || cbExtra > s.Left()) return kPastData;
    const uint64_t nExtraEnd = s.pos + cbExtra;
    // Mask, ranges, name and blocks are all read from this stream, so none of them can run into
    // the next record.
    CStream x {s.p, nExtraEnd, s.pos, s.version};
    const uint32_t cbMask = x.U32(ok);
    if (cbMask) {
        // Only 18 bytes of the mask data are used: four bounds, a colour and flags. With a length
        // of 20, the jump to nMaskEnd passes the remaining 2.
        const uint64_t nMaskEnd = x.pos + cbMask;
        CLayerMask& m = l->mask;
        m.present = 1;
        m.top = x.I32(ok), m.left = x.I32(ok), m.bottom = x.I32(ok), m.right = x.I32(ok);
        m.defaultColour = x.U8(ok), m.flags = x.U8(ok);
        if (nMaskEnd > x.cb) return kPastData;
        x.pos = nMaskEnd;
    }
    const uint32_t cbRanges = x.U32(ok);
    const uint64_t nRangesEnd = x.pos + cbRanges;
    if (cbRanges) {
        for (uint8_t& c : l->compositeRange) c = x.U8(ok);
        if (cbRanges >= 16) {
            // The first 8 bytes are the composite range, then each channel has 8: 40 bytes give
            // (40 - 8) / 8 = 4. The bytes left also cap the count, so a false length cannot
            // inflate the allocation.
            const uint32_t n = std::min<uint64_t>((cbRanges - 8) / 8, x.Left() / 8);
            l->ranges = static_cast<uint8_t(*)[8]>(AllocZeroed(size_t{n} * 8));
            if (!l->ranges) return kNoLayer;
            for (uint32_t i = 0; i < n; ++i, ++l->rangeCount)
                for (uint8_t& c : l->ranges[i]) c = x.U8(ok);
        }
        if (nRangesEnd > x.cb) return kPastData;
        x.pos = nRangesEnd;
    }
    // The name with its length byte is padded to a multiple of 4.
    const uint8_t nName = x.U8(ok);
    l->name = x.Block(nName, ok);
    // A name of 5 takes 6 bytes with its length byte and skips 2; a name of 3 takes 4 and skips
    // none, where the outer remainder turns 4 into 0.
    x.Skip((4 - (1 + nName) % 4) % 4);
    if (!ok) return kPastData;
    l->infos = ListCreate(FreeInfoItem);
    if (!l->infos) return kNoLayer;
    while (x.pos < nExtraEnd) {
        CInfo* pInfo = nullptr;
        const int n = ReadInfo(x, &pInfo);
        // A block that failed after its header is still handed to the list before the error is
        // returned, so it is not leaked.
        if (pInfo && !ListPushBack(l->infos, pInfo)) {
            FreeInfoItem(pInfo);
            return kNoLayer;
        }
        if (n != kOk) return n;
    }
    // The caller's stream moves only after full success, and then to the end of the extra data.
    s.pos = nExtraEnd;
    return kOk;
}

// The layer-information part after its length, up to the stream's end:
// the layer count, the layer records, then their channel data.
int ReadLayerInfoBody(CStream& r, CLayerSection* pSection)
{
    bool ok = true;
    int32_t nCount = r.I16(ok);
    // The sign is a flag and the magnitude is the count: -3 means merged transparency and 3
    // layers. Using int32_t lets even -32768 be negated.
    if (nCount < 0) {
        pSection->mergedAlpha = 1;
        nCount = -nCount;
    }
    // A record needs at least 34 bytes, so 100 bytes left allow 2 layers; a larger count is taken
    // as 0.
    if (uint64_t(nCount) > r.Left() / kLeastLayerRecord) nCount = 0;
    // The list may already hold layers from an earlier part, whose channel positions must not be
    // overwritten below.
    const uint32_t nFirst = pSection->layers->count;
    for (int32_t i = 0; i < nCount; ++i) {
        CLayer* l = NewZeroed<CLayer>();
        // Pushed before it is read, so the list owns the layer even if its record fails.
        if (!l || !ListPushBack(pSection->layers, l)) {
            FreeLayer(l);
            return kNoLayer;
        }
        const int n = ReadLayerRecord(r, l);
        if (n != kOk) return n;
        // Counts only records read in full, so it can be lower than the list's own count.
        ++pSection->count;
    }
    // Channel data follows after all the records, in the same order, so positions are found by
    // adding lengths: data starting at 1000 with lengths 50 and 30 gives 1000 and 1050.
    for (uint32_t i = nFirst; i < pSection->layers->count; ++i) {
        auto* l = static_cast<CLayer*>(ListAt(pSection->layers, i));
        for (uint16_t c = 0; c < l->channelCount; ++c) {
            l->channels[c].dataPos = r.pos;
            // A length that is too long moves to the end, so later channels start there; the
            // length is kept, and DecodeChannel refuses it.
            r.pos = l->channels[c].length <= r.Left() ? r.pos + l->channels[c].length : r.cb;
        }
    }
    return kOk;
}

int ReadLayerInfo(CStream& s, CLayerSection* pSection)
{
    bool ok = true;
    const uint64_t cbInfo = s.SectionLength(ok);
    if (cbInfo == 0) return kOk;
    CStream body {s.p, s.pos + cbInfo, s.pos, s.version};
    const int n = ReadLayerInfoBody(body, pSection);
    // Moving by the stated length skips any padding or unread bytes after the channel data.
    if (n == kOk) s.pos += cbInfo;
    return n;
}

void ReadGlobalMask(CStream& s, CGlobalMask& m)
{
    bool ok = true;
    const uint32_t cb = s.CheckedLength(ok);
    if (cb == 0) return;
    const uint64_t nEnd = s.pos + cb;
    CStream g {s.p, nEnd, s.pos, s.version};
    m.present = 1;
    m.colourSpace = g.U16(ok);
    // Each component is 16 bits wide and only its high byte is kept: 0x80FF becomes 0x80.
    for (uint8_t& c : m.colour) c = static_cast<uint8_t>(g.U16(ok) >> 8);
    // Stored in hundredths, so 50 becomes 0.5.
    m.opacity = static_cast<float>(g.U16(ok) / 100.0);
    m.kind = g.U8(ok);
    s.pos = nEnd;
}

} // namespace

void FreeLayerItem(void* p) { FreeLayer(static_cast<CLayer*>(p)); }

// Frees every possible content without looking at the key, since fields the key did not use are
// still zero. The two lists destroy their items through FreeMeta and FreePath.
void FreeInfoItem(void* pv)
{
    auto* p = static_cast<CInfo*>(pv);
    if (!p) return;
    FreeBlock(p->text);
    FreeBlock(p->identifier);
    FreeDescriptor(p->descriptor);
    ListFree(p->metadata);
    ListFree(p->paths);
    Free(p);
}

// pSection->layers must exist before the call, because ReadLayerInfoBody reads its count and adds
// to it. Only a failure in the main layer part is returned.
int ReadLayerSection(CStream& s, CLayerSection* pSection)
{
    bool ok = true;
    const uint64_t cbSection = s.SectionLength(ok);
    if (cbSection == 0) return kOk;
    const uint64_t nEnd = s.pos + cbSection;
    CStream sec {s.p, nEnd, s.pos, s.version};
    const int n = ReadLayerInfo(sec, pSection);
    if (n != kOk) return n;
    ReadGlobalMask(sec, pSection->globalMask);
    // The blocks at the end never fail the parse.
    pSection->infos = ListCreate(FreeInfoItem);
    while (pSection->infos && sec.pos < nEnd) {
        CInfo* pInfo = nullptr;
        const int nInfo = ReadInfo(sec, &pInfo);
        if (pInfo && !ListPushBack(pSection->infos, pInfo)) FreeInfoItem(pInfo);
        if (nInfo != kOk || !pInfo) break;
        if (KeyIs(pInfo->key, "Lr16") || KeyIs(pInfo->key, "Lr32") || KeyIs(pInfo->key, "Mt16")) {
            // The block's data is a layer-information part whose length is
            // the block's own; what fails in it is left as read.
            CStream part {sec.p, pInfo->dataPos + pInfo->length, pInfo->dataPos, sec.version};
            // The result is dropped, so layers read before a failure stay in the list. The part
            // shares the file's base pointer, which makes its channel positions file offsets too.
            ReadLayerInfoBody(part, pSection);
        }
    }
    // Set from the section's length, so parsing continues in the right place even when the loop
    // stopped early.
    s.pos = nEnd;
    return kOk;
}

} // namespace zil::psd
