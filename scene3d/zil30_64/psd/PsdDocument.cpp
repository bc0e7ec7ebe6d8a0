/*
 * Turns a PSD held in memory into a record tree and, on request, its merged picture.
 * DocumentCreate builds the empty tree, DocumentParse fills it section by section and only notes
 * where the image data starts, and DocumentComposite later unpacks that data into planes and
 * merges them into R, G, B, A entries. The caller's buffer must therefore outlive the last
 * DocumentComposite call. The stream's version, set from the header, picks the width of the row
 * counts. DocumentFree releases the tree, whether complete or partly built.
 */
#include "scene3d/zil30_64/psd/PsdDocument.h"

#include "scene3d/zil30_64/psd/PsdAlloc.h"

#include <algorithm>
#include <cstring>

namespace zil::psd {

namespace {

// PackBits gives at most 128 bytes for every 2 it reads.
constexpr uint64_t kPackBitsRatio = 64;

// Declared early because DocumentCreate hands it to the resource list.
void FreeResource(void* pv);

int ReadHeader(CStream& s, CHeader* h)
{
    bool ok = true;
    for (uint8_t& c : h->signature) c = s.U8(ok);
    if (std::memcmp(h->signature, "8BPS", 4) != 0) return kBadSignature;
    h->version = s.U16(ok);
    if (h->version != 1 && h->version != 2) return kBadVersion;
    // From here on the stream carries the version; UnpackRows reads 4-byte row counts for 2 and
    // 2-byte ones for 1.
    s.version = h->version;
    s.Skip(6);
    h->channels = s.U16(ok);
    if (h->channels < 1 || h->channels > 56) return kBadChannelCount;
    h->height = s.U32(ok);
    h->width = s.U32(ok);
    const uint32_t nLimit = h->version == 2 ? 300000 : 30000;
    if (h->height < 1 || h->height > nLimit || h->width < 1 || h->width > nLimit) return kBadSize;
    h->depth = s.U16(ok);
    if (h->depth != 1 && h->depth != 8 && h->depth != 16 && h->depth != 32) return kBadDepth;
    h->mode = s.U16(ok);
    if (h->mode > 15) return kBadColourMode;
    const uint32_t n = s.U32(ok);
    bool bBlock = true;
    // A length greater than the bytes left is taken as 0.
    h->colourData = s.Block(n <= s.Left() ? n : 0, bBlock);
    return h->colourData.p ? kOk : kPastData;
}

} // namespace

uint32_t BytesPerSample(const CHeader* p) { return !p || p->depth <= 8 ? 1 : p->depth / 8; }

uint64_t PlaneSize(uint32_t width, uint32_t height, uint16_t depth)
{
    // One-bit rows are padded to whole bytes: 10 pixels by 4 rows take 2 * 4 = 8 bytes.
    if (depth == 1) return (uint64_t{width} + 7) / 8 * height;
    return uint64_t{depth <= 8 ? 1u : depth / 8u} * width * height;
}

CDocument* DocumentCreate()
{
    auto* d = NewZeroed<CDocument>();
    if (!d) return nullptr;
    d->header = NewZeroed<CHeader>();
    d->resources = ListCreate(FreeResource);
    d->layers = NewZeroed<CLayerSection>();
    if (d->layers) {
        d->layers->layers = ListCreate(FreeLayerItem);
        d->layers->infos = nullptr;
    }
    d->image = NewZeroed<CImageData>();
    if (!d->header || !d->resources || !d->layers || !d->layers->layers || !d->image) {
        // DocumentFree copes with the half-built tree because members not yet made are null.
        DocumentFree(d);
        return nullptr;
    }
    return d;
}

int DocumentParse(CDocument* pDoc, const CStream* pStream)
{
    if (!pStream) return kNoStream;
    if (!pDoc) return kNoDocument;
    if (!pDoc->header) return kNoHeader;
    if (!pDoc->resources) return kNoResource;
    if (!pDoc->layers) return kNoLayer;
    if (!pDoc->image) return kNoImageData;
    // Parsing moves a copy, so the caller's stream keeps its position and version.
    CStream s = *pStream;
    s.version = 1;
    int n = ReadHeader(s, pDoc->header);
    if (n == kOk) n = ReadResources(s, pDoc->resources);
    if (n == kOk) n = ReadLayerSection(s, pDoc->layers);
    if (n != kOk) return n;
    bool ok = true;
    pDoc->image->compression = s.U16(ok);
    if (!ok) return kPastData;
    // Keeps a view of the caller's bytes at the first byte after the compression code; no pixels
    // are copied or decoded yet.
    pDoc->image->stream = CStream {s.p, s.cb, s.pos, s.version};
    return kOk;
}

int UnpackRows(CStream& s, uint64_t nRows, uint8_t* pOut, uint64_t cbOut)
{
    const uint64_t cbEntry = s.version == 2 ? 4 : 2;
    // Dividing the bytes left, rather than multiplying the row count, cannot overflow. It also
    // proves that the whole table is present before it is indexed.
    if (nRows > s.Left() / cbEntry) return kPastData;
    const uint64_t nTable = s.pos;
    uint64_t nRow = nTable + nRows * cbEntry;
    uint64_t nDone = 0;
    for (uint64_t r = 0; r < nRows; ++r) {
        const uint8_t* e = s.p + nTable + r * cbEntry;
        const uint64_t cbRow = cbEntry == 4 ? (uint64_t(e[0]) << 24 | e[1] << 16 | e[2] << 8 | e[3]) : (e[0] << 8 | e[1]);
        if (cbRow == 0) continue;
        // nRow never passes s.cb, so the subtraction cannot wrap. The check keeps that true for
        // the next row.
        if (cbRow > s.cb - nRow) return kPastData;
        if (nDone >= cbOut) return kPastData;
        // A packet must lie inside its row's bytes and the output.
        const uint8_t* p = s.p + nRow;
        const uint8_t* const pEnd = p + cbRow;
        while (p < pEnd) {
            const uint8_t h = *p++;
            // 128 is PackBits' no-operation code and carries no data byte.
            if (h == 128) continue;
            if (h < 128) {
                // A literal packet: 2 means the next 3 bytes are copied.
                const uint64_t n = uint64_t{h} + 1;
                if (n > uint64_t(pEnd - p) || n > cbOut - nDone) return kPastData;
                std::memcpy(pOut + nDone, p, n);
                p += n;
                nDone += n;
            } else {
                // A repeat packet: 254 means the next byte is written 3 times, 129 means 128
                // times.
                const uint64_t n = 257 - uint64_t{h};
                if (p == pEnd || n > cbOut - nDone) return kPastData;
                std::memset(pOut + nDone, *p++, n);
                nDone += n;
            }
        }
        nRow += cbRow;
    }
    // Moves the stream past the rows only on success; a failure leaves its position alone, though
    // the output may be partly written.
    s.pos = nRow;
    return kOk;
}

int CombinePlanes(uint16_t mode, uint32_t bytesPerSample, uint64_t planeSize, const uint8_t* const* pViews,
                  const int* pIndices, int nViews, uint32_t* pOut)
{
    // By index: colours 0..3 and alpha; a missing colour reads as no ink
    // for CMYK and as 0 otherwise.
    const uint8_t* colour[4] = {};
    const uint8_t* alpha = nullptr;
    for (int i = 0; i < nViews; ++i) {
        const int n = pIndices[i];
        if (n == -1) alpha = pViews[i];
        else if (n >= 0 && n < 4) colour[n] = pViews[i];
    }
    // RGB with more than four channels passes its fourth plane as index 3, not -1; it still serves
    // as alpha.
    if (mode == 3 && !alpha) alpha = colour[3];
    if (mode != 1 && mode != 3 && mode != 4) return kUnsupportedColourMode;
    const uint8_t none = mode == 4 ? 255 : 0;
    auto at = [&](const uint8_t* v, uint64_t p) { return v ? v[p] : none; };
    // Samples are big-endian, so the byte at p is the most significant one and is kept as the
    // 8-bit value. Entries are written at p too, so with 16-bit samples only every second entry is
    // filled.
    for (uint64_t p = 0; p < planeSize; p += bytesPerSample) {
        uint8_t e[4];
        e[3] = alpha ? alpha[p] : 255;
        if (mode == 1) {
            e[0] = e[1] = e[2] = at(colour[0], p);
        } else if (mode == 3) {
            e[0] = at(colour[0], p), e[1] = at(colour[1], p), e[2] = at(colour[2], p);
        } else {
            // Inks are stored inverted, 255 meaning none. With k = 255, a colour of 255 gives
            // 65535 >> 8 = 255 and 0 gives 510 >> 8 = 1; with k = 0 the result is 0. The sum stays
            // between 255 and 65535, so it always fits a byte.
            const int k = at(colour[3], p);
            for (int c = 0; c < 3; ++c)
                e[c] = static_cast<uint8_t>((65535 - (255 - at(colour[c], p)) * k - 256 * (255 - k)) >> 8);
        }
        std::memcpy(pOut + p, e, 4);
    }
    return kOk;
}

int DocumentComposite(CDocument* pDoc)
{
    if (!pDoc) return kNoDocument;
    const CHeader* h = pDoc->header;
    CImageData* img = pDoc->image;
    // The stream pointer stays null until DocumentParse has succeeded, so calling this too early
    // ends here.
    if (!h || !img || !img->stream.p) return kNoImageData;
    const uint64_t plane = PlaneSize(h->width, h->height, h->depth);
    if (plane == 0) return kNoImageData;
    // Decoding from a copy leaves the stored position in place, so the composite can be made
    // again.
    CStream s = img->stream;
    // After the header's limits this is at most 300000 * 300000 * 4 * 56, far below 2^64.
    const uint64_t cbAll = plane * h->channels;
    Free(img->planes);
    // Cleared at once, so an early return does not leave a freed pointer for DocumentFree.
    img->planes = nullptr;
    if (img->compression == 0) {
        if (cbAll == 0 || cbAll > s.Left()) return kPastData;
        img->planes = static_cast<uint8_t*>(Alloc(cbAll));
        if (!img->planes) return kPastData;
        std::memcpy(img->planes, s.p + s.pos, cbAll);
    } else if (img->compression == 1) {
        // One table covers all planes: every row of the first channel, then of the next.
        const uint64_t nRows = uint64_t{h->height} * h->channels;
        const uint64_t cbTable = nRows * (s.version == 2 ? 4 : 2);
        // The table is checked first so the subtraction cannot wrap. The second test refuses sizes
        // the remaining bytes could not code: 1000 bytes of packets yield at most 64000.
        if (cbTable > s.Left() || cbAll / kPackBitsRatio > s.Left() - cbTable) return kPastData;
        img->planes = static_cast<uint8_t*>(AllocZeroed(cbAll));
        if (!img->planes) return kPastData;
        const int n = UnpackRows(s, nRows, img->planes, cbAll);
        if (n != kOk) return n;
    } else {
        return kUnsupportedCompression;
    }
    img->cbPlanes = cbAll;
    Free(img->composite);
    img->composite = static_cast<uint32_t*>(AllocZeroed(plane * 4));
    if (!img->composite) return kPastData;
    img->compositeCount = plane;
    // Colour planes plus one alpha: grey 1 + 1, RGB 3 + 1, CMYK 4 + 1.
    const int nWanted = h->mode == 1 ? 2 : h->mode == 3 ? 4 : h->mode == 4 ? 5 : 0;
    if (nWanted == 0) return kUnsupportedColourMode;
    const uint8_t* views[56];
    int indices[56];
    const int nViews = h->channels == nWanted ? nWanted : std::min<int>(nWanted, h->channels);
    for (int i = 0; i < nViews; ++i) {
        views[i] = img->planes + uint64_t(i) * plane;
        // The last plane is marked alpha only on an exact match. CMYK with 6 channels passes
        // indices 0 to 4, and CombinePlanes ignores 4, so the result is opaque.
        indices[i] = h->channels == nWanted && i == nViews - 1 ? -1 : i;
    }
    return CombinePlanes(h->mode, BytesPerSample(h), plane, views, indices, nViews, img->composite);
}

namespace {

void FreeResource(void* pv)
{
    auto* r = static_cast<CResource*>(pv);
    if (!r) return;
    FreeBlock(r->name);
    Free(r->guides);
    if (r->thumbnail) {
        FreeBlock(r->thumbnail->data);
        Free(r->thumbnail);
    }
    Free(r->samplers);
    FreeBlock(r->slicesGroupName);
    ListFree(r->slices);
    FreeDescriptor(r->descriptor);
    Free(r);
}

} // namespace

void DocumentFree(CDocument* pDoc)
{
    if (!pDoc) return;
    // Contents go before the record that points to them. The image's stream is not freed, since
    // its bytes belong to the caller.
    if (pDoc->header) FreeBlock(pDoc->header->colourData);
    Free(pDoc->header);
    ListFree(pDoc->resources);
    if (pDoc->layers) {
        ListFree(pDoc->layers->layers);
        ListFree(pDoc->layers->infos);
    }
    Free(pDoc->layers);
    if (pDoc->image) {
        Free(pDoc->image->planes);
        Free(pDoc->image->composite);
    }
    Free(pDoc->image);
    Free(pDoc);
}

uint32_t DocWidth(const CDocument* p) { return p && p->header ? p->header->width : 0; }
uint32_t DocHeight(const CDocument* p) { return p && p->header ? p->header->height : 0; }
uint16_t DocDepth(const CDocument* p) { return p && p->header ? p->header->depth : 0; }
uint16_t DocChannels(const CDocument* p) { return p && p->header ? p->header->channels : 0; }
uint16_t DocColourMode(const CDocument* p) { return p && p->header ? p->header->mode : 0; }
uint16_t DocVersion(const CDocument* p) { return p && p->header ? p->header->version : 0; }

// The entries stay the document's; the next DocumentComposite or DocumentFree may release them.
const uint32_t* DocComposite(const CDocument* p, uint64_t* pCount)
{
    if (pCount) *pCount = p && p->image ? p->image->compositeCount : 0;
    return p && p->image ? p->image->composite : nullptr;
}

uint32_t ResourceCount(const CDocument* p) { return p && p->resources ? p->resources->count : 0; }
const CResource* ResourceAt(const CDocument* p, uint32_t n)
{
    return p ? static_cast<const CResource*>(ListAt(p->resources, n)) : nullptr;
}
const CResource* ResourceById(const CDocument* p, uint16_t id)
{
    if (!p) return nullptr;
    // The comparison returns 0 for a match, as in strcmp.
    return static_cast<const CResource*>(ListFind(p->resources, &id, [](const void* pItem, const void* pKey) {
        return static_cast<const CResource*>(pItem)->id == *static_cast<const uint16_t*>(pKey) ? 0 : 1;
    }));
}

} // namespace zil::psd
