// The image-resource section: blocks of "8BIM", an ID, a padded name and
// padded data, with typed contents for the IDs the document model knows.
// Each block's contents are read from a stream that ends with its data, so
// nothing inside a block can read into the next.
#include "scene3d/zil30_64/psd/PsdDocument.h"

#include "scene3d/zil30_64/psd/PsdAlloc.h"

#include <algorithm>

namespace zil::psd {

namespace {

// Lists the ids whose data is just a version and a descriptor. 1050 is absent because ReadSlices
// must read its own version first.
bool IsDescriptorResource(uint16_t id)
{
    for (uint16_t n : {1065, 1074, 1075, 1076, 1078, 1080, 1082, 1083, 1088, 3000})
        if (id == n) return true;
    return false;
}

// Accepts null, since ReadSlices also calls it when the slice could not be allocated.
void FreeSlice(void* pv)
{
    auto* p = static_cast<CSlice*>(pv);
    if (!p) return;
    for (CBlock* b : {&p->name, &p->url, &p->target, &p->message, &p->altTag, &p->cellText}) FreeBlock(*b);
    Free(p);
}

int ReadVersionedDescriptor(CStream& s, CResource* r)
{
    bool ok = true;
    r->descriptorVersion = s.U32(ok);
    if (!ok || r->descriptorVersion != 16) return kBadDescriptorVersion;
    r->descriptor = ReadDescriptor(s, ok);
    // The returned pointer decides, not ok, so a descriptor that was handed back is accepted.
    return r->descriptor ? kOk : kNoDescriptor;
}

int ReadSlices(CStream& s, CResource* r)
{
    bool ok = true;
    r->slicesVersion = s.U32(ok);
    // Versions 7 and 8 store the slices as a descriptor and leave r->slices null; version 6 alone
    // uses the records read below.
    if (r->slicesVersion == 7 || r->slicesVersion == 8) return ReadVersionedDescriptor(s, r);
    if (r->slicesVersion != 6) return kBadSlicesVersion;
    for (int32_t& n : r->slicesBounds) n = s.I32(ok);
    r->slicesGroupName = s.Unicode(ok);
    uint32_t n = s.U32(ok);
    // A slice record holds at least 88 bytes.
    if (n > s.Left() / 88) n = 0;
    r->slices = ListCreate(FreeSlice);
    if (!r->slices) return kNoSlices;
    // Running out of data ends the loop but not the parse: the slices so far are kept, and kOk is
    // returned.
    for (uint32_t i = 0; ok && i < n; ++i) {
        auto* c = NewZeroed<CSlice>();
        if (!c || !ListPushBack(r->slices, c)) {
            FreeSlice(c);
            return kNoSlices;
        }
        c->id = s.U32(ok), c->groupId = s.U32(ok), c->origin = s.U32(ok);
        // The field exists in the data only for origin 1. Reading it otherwise would shift every
        // later field by four bytes.
        if (c->origin == 1) c->layerId = s.U32(ok);
        c->name = s.Unicode(ok);
        c->type = s.U32(ok);
        for (int32_t& b : c->bounds) b = s.I32(ok);
        c->url = s.Unicode(ok), c->target = s.Unicode(ok), c->message = s.Unicode(ok), c->altTag = s.Unicode(ok);
        c->cellTextIsHtml = s.U8(ok);
        c->cellText = s.Unicode(ok);
        c->horizontalAlignment = s.U32(ok), c->verticalAlignment = s.U32(ok);
        // Alpha comes first in the data but is kept last: bytes 255, 10, 20, 30 become colour 10,
        // 20, 30, 255.
        const uint8_t a = s.U8(ok), red = s.U8(ok), g = s.U8(ok), b = s.U8(ok);
        c->colour[0] = red, c->colour[1] = g, c->colour[2] = b, c->colour[3] = a;
    }
    return kOk;
}

int ReadTyped(CStream& s, CResource* r)
{
    bool ok = true;
    switch (r->id) {
    case 1032: {
        s.Skip(12);
        uint32_t n = s.U32(ok);
        // A guide takes 5 bytes, so 22 bytes left allow 4; a larger count is taken as 0.
        if (n > s.Left() / 5) n = 0;
        r->guides = static_cast<CGuide*>(AllocZeroed(size_t{n} * sizeof(CGuide)));
        if (!r->guides) return kNoResource;
        for (uint32_t i = 0; ok && i < n; ++i, ++r->guideCount) {
            // Positions are stored in 32nds and the fraction is dropped towards zero: 320 gives 10
            // and -33 gives -1.
            r->guides[i].location = s.I32(ok) / 32;
            r->guides[i].direction = s.U8(ok);
        }
        return kOk;
    }
    case 1033:
    case 1036: {
        CThumbnail* t = r->thumbnail = NewZeroed<CThumbnail>();
        if (!t) return kNoResource;
        t->format = s.U32(ok), t->width = s.U32(ok), t->height = s.U32(ok), t->rowBytes = s.U32(ok);
        t->totalSize = s.U32(ok), t->compressedSize = s.U32(ok);
        t->bitsPerPixel = s.U16(ok), t->planes = s.U16(ok);
        // A compressed size beyond the data asks for an empty block, so the rest of the
        // thumbnail's header is still kept.
        t->data = s.Block(t->compressedSize <= s.Left() ? t->compressedSize : 0, ok);
        return kOk;
    }
    case 1038:
    case 1073: {
        r->samplerVersion = s.U32(ok);
        uint32_t n = s.U32(ok);
        // 10 bytes is the smallest sampler record; versions 2 and 3 take more, and for them ok
        // stops the loop when data runs out.
        if (n > s.Left() / 10) n = 0;
        r->samplers = static_cast<CSampler*>(AllocZeroed(size_t{n} * sizeof(CSampler)));
        if (!r->samplers) return kNoResource;
        for (uint32_t i = 0; ok && i < n; ++i, ++r->samplerCount) {
            CSampler& c = r->samplers[i];
            // Version 3 puts four extra bytes before each record, while version 2 adds a depth
            // after it.
            if (r->samplerVersion == 3) s.Skip(4);
            c.vertical = s.I32(ok), c.horizontal = s.I32(ok), c.colourSpace = s.U16(ok);
            if (r->samplerVersion == 2) c.depth = s.U16(ok);
        }
        return kOk;
    }
    case 1050: return ReadSlices(s, r);
    default: return IsDescriptorResource(r->id) ? ReadVersionedDescriptor(s, r) : kOk;
    }
}

// Fits only records that have not reached ReadTyped, as it does not release guides, samplers,
// slices or a thumbnail.
void FreeResourceRecord(CResource* r)
{
    FreeBlock(r->name);
    FreeDescriptor(r->descriptor);
    Free(r);
}

} // namespace

// Records read before a failure remain in pResources, which the caller owns.
int ReadResources(CStream& s, CList* pResources)
{
    bool ok = true;
    const uint32_t cbSection = s.CheckedLength(ok);
    if (cbSection == 0) return kOk;
    const uint64_t nEnd = s.pos + cbSection;
    while (s.pos < nEnd) {
        uint8_t sig[4] = {};
        for (uint8_t& c : sig) c = s.U8(ok);
        if (!ok || sig[0] != '8' || sig[1] != 'B' || sig[2] != 'I' || sig[3] != 'M') return kBadResource;
        auto* r = NewZeroed<CResource>();
        if (!r) return kNoResource;
        r->id = s.U16(ok);
        // The name with its length byte is padded to an even size; the pad
        // is kept with the name.
        const uint8_t nName = s.U8(ok);
        // A name of 4 is read as 5 bytes, making 6 with the length byte; a name of 5 has no pad;
        // an empty one still reads 1.
        r->name = s.Block(nName + ((nName + 1) & 1), ok);
        r->cbData = s.U32(ok);
        if (!ok || r->cbData == 0 || r->cbData > s.Left()) {
            FreeResourceRecord(r);
            return kPastData;
        }
        r->dataPos = s.pos;
        // From here the list owns the record, so a failure in ReadTyped returns without freeing
        // it.
        if (!ListPushBack(pResources, r)) {
            FreeResourceRecord(r);
            return kNoResource;
        }
        CStream data {s.p, s.pos + r->cbData, s.pos, s.version};
        const int n = ReadTyped(data, r);
        if (n != kOk) return n;
        // Odd data has one pad byte, so 5 becomes 6. The 64-bit sum keeps the largest 32-bit
        // length from wrapping to 0.
        const uint64_t cbPadded = uint64_t{r->cbData} + (r->cbData & 1);
        // Counted from dataPos, so it does not matter how much ReadTyped read. The minimum allows
        // for a pad byte absent at the stream's end.
        s.pos = std::min(s.cb, r->dataPos + cbPadded);
    }
    s.pos = nEnd;
    return kOk;
}

} // namespace zil::psd
