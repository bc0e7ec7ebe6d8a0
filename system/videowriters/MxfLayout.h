#pragma once
// The byte layout of the MXF files made for the outside video system that
// takes them in as keyed clips (fill and key pictures). That system reads
// the files exactly as written, including where they depart from the SMPTE
// standards (durations left at -1, constant index tables, a random index
// pack naming one body partition), so every constant here stays as it is.
//
// Every KLV length is written in the 4-byte form 0x83 + 24 bits, also for
// small values; integers are big-endian.

#include <cstddef>
#include <cstdint>
#include <string>

namespace mxf {

constexpr uint32_t kBlock = 512;
constexpr uint32_t kPrimerSize = 1648;
constexpr uint32_t kFooterTailSize = 572; // index table segment, its fill, random index pack
constexpr uint32_t kSoundElementSize = 5120;
constexpr uint32_t kJp2HeadSize = 85; // JP2 boxes in front of the codestream and the codestream box header

using Label = uint8_t[16];

extern const Label kFillKey;
extern const Label kOp1aLabel;
extern const Label kUmidPrefixA;
extern const Label kUmidPrefixB;
extern const uint8_t kTimestamp[8];

// True for the kinds the writer makes: 0 movie with sound, 1 movie,
// 3 still without key, 4 still.
bool IsKnownKind(int nKind);
// Pictures per frame: 2 for kind 3, else 4.
int PicturesPerFrame(int nKind);

// A big-endian writer into a caller's zeroed buffer. Writes past the end
// are dropped and remembered, so a builder asks once at the end.
class CMxfBytes {
public:
    CMxfBytes(uint8_t* p, size_t cb) : m_p(p), m_cb(cb) {}

    void U8(uint32_t v);
    void U16(uint32_t v);
    void U32(uint32_t v);
    void U64(uint64_t v);
    void Bytes(const void* p, size_t cb);
    void Zeros(size_t cb);
    void Key(const Label& key) { Bytes(key, 16); }
    // 83 followed by the length as a 24-bit number.
    void Length(uint32_t cb);
    // A local-set item head: 2-byte tag, 2-byte length.
    void Item(uint16_t tag, uint16_t cb)
    {
        U16(tag);
        U16(cb);
    }
    // A batch head: element count and element size.
    void Batch(uint32_t nCount, uint32_t cbElement)
    {
        U32(nCount);
        U32(cbElement);
    }
    // A fill item whose value is cbValue zero bytes.
    void Fill(uint32_t cbValue);

    size_t Pos() const { return m_pos; }
    uint8_t* Data() { return m_p; }
    bool Overflowed() const { return m_bOverflow; }
    // Rewrites the 24 bits of a length written at nAt.
    void PatchLength(size_t nAt, uint32_t cb);

private:
    uint8_t* m_p;
    size_t m_cb;
    size_t m_pos = 0;
    bool m_bOverflow = false;
};

// The partition packs' fields that differ between packs and files.
enum class EPartition { Header, Body, Footer };
struct CMxfPartitionFields {
    uint64_t nThisPartition = 0;
    uint64_t nPreviousPartition = 0;
    uint64_t nFooterPartition = 0;
    uint32_t nIndexSID = 0;
    uint64_t nBodyOffset = 0;
    uint32_t nBodySID = 0;
};
// Builds a 512-byte partition block (pack and fill) at p.
void BuildPartitionBlock(uint8_t* p, EPartition kind, int nKind, const CMxfPartitionFields& fields);
// The essence container labels of a kind: in the partition packs, or in
// the Preface (which lists them in another order, and for kind 1 with
// another version byte). Writes the batch, count and size included.
void PutPartitionContainers(CMxfBytes& out, int nKind);
void PutPrefaceContainers(CMxfBytes& out, int nKind);
uint32_t ContainerCount(int nKind);

// The 1,648-byte primer pack, the same for every kind.
void BuildPrimerPack(uint8_t* p);

// The 512-byte system item of content package nCount (0 for the first of
// the file); bFirst for the first package after a body partition pack.
void BuildSystemItem(uint8_t* p, int nCount, bool bFirst, const uint8_t (&material)[16]);
// The key of picture element nElement (1 to 4) and of sound channel cc.
void PictureKey(uint8_t (&key)[16], int nElement);
void SoundKey(uint8_t (&key)[16], int nChannel);
// The data element with its fill: 512 bytes.
void BuildDataElement(uint8_t* p);
// The value length of the fill behind a picture element of n bytes: 1 to
// 512, so that element and fill end on a 512-byte boundary.
inline uint32_t PictureFillLength(uint32_t n) { return kBlock - ((n + 40) % kBlock); }

// The footer body after the metadata copy: the index table segment with
// the identifier id (16 characters), its fill and the random index pack.
void BuildFooterTail(uint8_t* p, const char* id, uint64_t nLastBody, uint64_t nFooter);

// A fresh identifier text: the 36-character lower-case text of a new
// random UUID. False when the system gives none.
bool MakeUuidText(std::string& strText);
// The error text of a step that got no identifier.
inline constexpr char16_t kNoIdentifierText[] = u"MXFの識別子を作成できませんでした。";

}  // namespace mxf
