#pragma once
// PSD and PSB documents parsed from memory: the header, the image
// resources, the layer and mask information and the merged image data,
// then the merged composite as 8-bit R, G, B, A. Every read is bounded by
// the stream; every count read from the file is capped by the bytes left
// before anything is allocated or looped, and every plane's cost is held
// against the bytes that could code it, so a small file can never ask for
// gigabytes. A malformed document gives a result code, never a read past
// the buffer. All memory comes from the allocation table (PsdAlloc.h).

#include <cstdint>

#include "scene3d/zil30_64/psd/PsdDescriptor.h"
#include "scene3d/zil30_64/psd/PsdList.h"
#include "scene3d/zil30_64/psd/PsdStream.h"

namespace zil::psd {

enum : int {
    kOk = 0,
    kNoStream = 1,
    kNoDocument = 2,
    kNoHeader = 3,
    kNoDescriptor = 4,
    kNoSlices = 5,
    kNoResource = 6,
    kNoBlendMode = 8,
    kNoLayerMask = 9,
    kNoColour = 11,
    kNoChannel = 12,
    kNoLayer = 14,
    kNoImageData = 15,
    kBadSignature = 100,
    kBadVersion = 101,
    kBadChannelCount = 102,
    kBadSize = 103,
    kBadDepth = 104,
    kBadColourMode = 105,
    kBadResource = 106,
    kBadLayerInfo = 107,
    kUnsupportedCompression = 200,
    kUnsupportedColourMode = 201,
    kBadSlicesVersion = 202,
    kBadDescriptorVersion = 203,
    kPastData = 300,
};

struct CHeader {
    uint8_t signature[4];
    uint16_t version;
    uint16_t channels;
    uint32_t height;
    uint32_t width;
    uint16_t depth;
    uint16_t mode;
    CBlock colourData;
};

struct CGuide {
    int32_t location;
    uint8_t direction;
};

struct CThumbnail {
    uint32_t format, width, height, rowBytes, totalSize, compressedSize;
    uint16_t bitsPerPixel, planes;
    CBlock data;
};

struct CSampler {
    int32_t vertical, horizontal;
    uint16_t colourSpace, depth;
};

struct CSlice {
    uint32_t id, groupId, origin, layerId;
    CBlock name;
    uint32_t type;
    int32_t bounds[4];
    CBlock url, target, message, altTag;
    uint8_t cellTextIsHtml;
    CBlock cellText;
    uint32_t horizontalAlignment, verticalAlignment;
    uint8_t colour[4];   // R, G, B, A
};

struct CResource {
    uint16_t id;
    CBlock name;         // with its pad byte
    uint32_t cbData;
    uint64_t dataPos;
    // Typed contents by ID; null or 0 where the ID has none.
    uint32_t guideCount;
    CGuide* guides;
    CThumbnail* thumbnail;
    uint32_t samplerVersion, samplerCount;
    CSampler* samplers;
    uint32_t slicesVersion;
    int32_t slicesBounds[4];
    CBlock slicesGroupName;
    CList* slices;       // CSlice*
    uint32_t descriptorVersion;
    CDescriptor* descriptor;
};

struct CChannel {
    int16_t id;
    uint64_t length;
    uint64_t dataPos;
};

struct CLayerMask {
    int present;
    int32_t top, left, bottom, right;
    uint8_t defaultColour, flags;
};

struct CPathRecord {
    uint16_t selector;
    uint16_t count;       // subpath length
    int32_t points[6];    // knots: before, anchor, after, each vertical then horizontal
    int linked;
    int32_t clipboard[5];
    uint16_t fillRule;
};

struct CMetaItem {
    uint8_t signature[4], key[4];
    CBlock data;
    CDescriptor* descriptor;   // "cmls"
};

// One additional-information block of a layer or of the section's end.
struct CInfo {
    uint8_t signature[4];
    uint8_t key[4];
    uint64_t length;
    uint64_t dataPos;
    CBlock text;              // "luni", the pattern name
    CBlock identifier;        // the pattern identifier
    uint32_t value;           // "lyid", "lnsr", "lyvr", "clbl", "infx", "knko", "sn2P", "lspf", "iOpa"
    uint16_t sheetColour[4];
    uint32_t dividerType;
    uint8_t dividerBlendKey[4];
    uint32_t dividerSubType;
    double referencePoint[2];
    uint32_t version;         // "lfx2", "vmsk", "TySh"
    uint8_t keyKept[4];       // "vscg"
    uint32_t descriptorVersion;
    CDescriptor* descriptor;
    CList* metadata;          // CMetaItem*
    uint32_t maskFlags;
    CList* paths;             // CPathRecord*
    double transform[6];
    uint16_t textVersion;
    uint16_t mixer[12];
};

struct CLayer {
    int32_t top, left, bottom, right;
    uint16_t channelCount;
    CChannel* channels;
    uint8_t blendKey[4];
    uint8_t opacity, clipping, flags;
    CLayerMask mask;
    uint8_t compositeRange[8];
    uint32_t rangeCount;
    uint8_t (*ranges)[8];
    CBlock name;
    CList* infos;             // CInfo*
};

struct CGlobalMask {
    int present;
    uint16_t colourSpace;
    uint8_t colour[4];
    float opacity;
    uint8_t kind;
};

struct CLayerSection {
    int32_t count;
    int mergedAlpha;
    CList* layers;            // CLayer*
    CGlobalMask globalMask;
    CList* infos;             // CInfo* of the section's end
};

struct CImageData {
    uint16_t compression;
    CStream stream;
    uint8_t* planes;
    uint64_t cbPlanes;
    uint32_t* composite;      // one entry per sample position: bytes R, G, B, A
    uint64_t compositeCount;
};

struct CDocument {
    CHeader* header;
    CList* resources;         // CResource*
    CLayerSection* layers;
    CImageData* image;
};

CDocument* DocumentCreate();
int DocumentParse(CDocument* pDoc, const CStream* pStream);
int DocumentComposite(CDocument* pDoc);
void DocumentFree(CDocument* pDoc);

// Sizes from the header.
uint32_t BytesPerSample(const CHeader* p);
uint64_t PlaneSize(uint32_t width, uint32_t height, uint16_t depth);

// Destroy routines of the layer and information lists.
void FreeLayerItem(void* p);
void FreeInfoItem(void* p);

// Sections, each read from the stream's position; PsdResources.cpp and
// PsdLayers.cpp.
int ReadResources(CStream& s, CList* pResources);
int ReadLayerSection(CStream& s, CLayerSection* pSection);

// Accessors; 0, false or null for a null record.
uint32_t DocWidth(const CDocument* p);
uint32_t DocHeight(const CDocument* p);
uint16_t DocDepth(const CDocument* p);
uint16_t DocChannels(const CDocument* p);
uint16_t DocColourMode(const CDocument* p);
uint16_t DocVersion(const CDocument* p);
const uint32_t* DocComposite(const CDocument* p, uint64_t* pCount);
uint32_t ResourceCount(const CDocument* p);
const CResource* ResourceAt(const CDocument* p, uint32_t n);
const CResource* ResourceById(const CDocument* p, uint16_t id);
uint32_t LayerCount(const CDocument* p);
int MergedTransparency(const CDocument* p);
const CLayer* LayerAt(const CDocument* p, uint32_t n);
const CGlobalMask* GlobalMask(const CDocument* p);
const CInfo* LayerInfo(const CLayer* p, const char* pszKey);
const CInfo* SectionInfo(const CDocument* p, const char* pszKey);
bool LayerVisible(const CLayer* p);
bool LayerTransparencyProtected(const CLayer* p);
bool LayerPixelDataIrrelevant(const CLayer* p);
int32_t LayerId(const CLayer* p);
const CBlock* LayerUnicodeName(const CLayer* p);
bool LayerGroupStart(const CLayer* p);
bool LayerGroupEnd(const CLayer* p);
// Transparency, composite and position locks.
void LayerProtection(const CLayer* p, bool* pTransparency, bool* pComposite, bool* pPosition);
// The layer's pixels as composite entries (R, G, B, A), its own width and
// height; the caller frees them with Free. A result code.
int LayerPixels(const CDocument* pDoc, const CLayer* pLayer, uint32_t** ppEntries, uint64_t* pCount);

// The channel planes combined by colour mode into entries R, G, B, A, one
// per sample position. nViews views over the planes, each with its index
// (0, 1, ... colours, -1 alpha; others ignored). Shared by the composite
// and the layers.
int CombinePlanes(uint16_t mode, uint32_t bytesPerSample, uint64_t planeSize, const uint8_t* const* pViews,
                  const int* pIndices, int nViews, uint32_t* pOut);
// PackBits rows as the merged image and the layers store them: a table of
// row byte counts (2 bytes each, 4 in version 2) for nRows rows, then the
// rows, decoded into cbOut bytes at pOut. kOk or kPastData.
int UnpackRows(CStream& s, uint64_t nRows, uint8_t* pOut, uint64_t cbOut);

} // namespace zil::psd
