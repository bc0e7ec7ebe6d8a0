/*
 * Builds the fixed byte blocks of an MXF file: partition packs, system items, data elements, and
 * the footer's index segment and random index pack. The bytes go through CMxfBytes, a bounded
 * cursor that writes numbers high byte first and takes nothing more after the first write that
 * does not fit. The builders clear the caller's buffer, write a key, a length and a value for each
 * pack, and pad with fills, so the literal lengths have to match the fields written behind them.
 * The kind number picks a row in two tables of container labels, one for the partition packs and
 * one for the Preface.
 */
#include "system/videowriters/MxfLayout.h"

#include <cstring>

#include "platform/Uuid.h"

namespace mxf {

const Label kFillKey = {0x06, 0x0E, 0x2B, 0x34, 0x01, 0x01, 0x01, 0x02, 0x03, 0x01, 0x02, 0x10, 0x01, 0x00, 0x00, 0x00};
// OP1a, qualifier 09: multi-track, stream file, internal essence.
const Label kOp1aLabel = {0x06, 0x0E, 0x2B, 0x34, 0x04, 0x01, 0x01, 0x01, 0x0D, 0x01, 0x02, 0x01, 0x01, 0x01, 0x09, 0x00};
// The two prefixes differ in their second byte alone. They head package identifiers, and a 16-byte
// number follows them.
const Label kUmidPrefixA = {0x06, 0x0E, 0x2B, 0x34, 0x01, 0x01, 0x01, 0x05, 0x01, 0x01, 0x0D, 0x02, 0x13, 0x00, 0x00, 0x00};
const Label kUmidPrefixB = {0x06, 0x0A, 0x2B, 0x34, 0x01, 0x01, 0x01, 0x05, 0x01, 0x01, 0x0D, 0x02, 0x13, 0x00, 0x00, 0x00};
// 1980-01-01 12:15:20.000 in every date item of every file.
const uint8_t kTimestamp[8] = {0x07, 0xBC, 0x01, 0x01, 0x0C, 0x0F, 0x14, 0x00};

namespace {

const Label kJ2k = {0x06, 0x0E, 0x2B, 0x34, 0x04, 0x01, 0x01, 0x07, 0x0D, 0x01, 0x03, 0x01, 0x02, 0x0C, 0x01, 0x00};
const Label kJ2k0A = {0x06, 0x0E, 0x2B, 0x34, 0x04, 0x01, 0x01, 0x0A, 0x0D, 0x01, 0x03, 0x01, 0x02, 0x0C, 0x01, 0x00};
const Label kMultipleMappings = {0x06, 0x0E, 0x2B, 0x34, 0x04, 0x01, 0x01, 0x03, 0x0D, 0x01, 0x03, 0x01, 0x02, 0x7F, 0x01, 0x00};
const Label kAes3 = {0x06, 0x0E, 0x2B, 0x34, 0x04, 0x01, 0x01, 0x01, 0x0D, 0x01, 0x03, 0x01, 0x02, 0x06, 0x03, 0x00};
const Label kVbi = {0x06, 0x0E, 0x2B, 0x34, 0x04, 0x01, 0x01, 0x09, 0x0D, 0x01, 0x03, 0x01, 0x02, 0x0D, 0x00, 0x00};

const Label kHeaderPartitionKey = {0x06, 0x0E, 0x2B, 0x34, 0x02, 0x05, 0x01, 0x01, 0x0D, 0x01, 0x02, 0x01, 0x01, 0x02, 0x02, 0x00};
const Label kBodyPartitionKey = {0x06, 0x0E, 0x2B, 0x34, 0x02, 0x05, 0x01, 0x01, 0x0D, 0x01, 0x02, 0x01, 0x01, 0x03, 0x02, 0x00};
const Label kFooterPartitionKey = {0x06, 0x0E, 0x2B, 0x34, 0x02, 0x05, 0x01, 0x01, 0x0D, 0x01, 0x02, 0x01, 0x01, 0x04, 0x04, 0x00};

const Label kSystemMetadataKey = {0x06, 0x0E, 0x2B, 0x34, 0x02, 0x05, 0x01, 0x01, 0x0D, 0x01, 0x03, 0x01, 0x04, 0x01, 0x01, 0x00};
const Label kPackageMetadataKey = {0x06, 0x0E, 0x2B, 0x34, 0x02, 0x43, 0x01, 0x01, 0x0D, 0x01, 0x03, 0x01, 0x04, 0x01, 0x02, 0x00};
// The multiple-mappings label as the system item names it: version byte 01.
const Label kMultipleMappings01 = {0x06, 0x0E, 0x2B, 0x34, 0x04, 0x01, 0x01, 0x01, 0x0D, 0x01, 0x03, 0x01, 0x02, 0x7F, 0x01, 0x00};
const Label kRecStartLabel = {0x06, 0x0E, 0x2B, 0x34, 0x01, 0x01, 0x01, 0x05, 0x03, 0x01, 0x02, 0x0A, 0x02, 0x00, 0x00, 0x00};
const uint8_t kSystemUmidHead[16] = {0x06, 0x0A, 0x2B, 0x34, 0x01, 0x01, 0x01, 0x05,
                                     0x01, 0x01, 0x06, 0x20, 0x33, 0x00, 0x00, 0x00};

// The picture and sound keys are templates whose last byte PictureKey and SoundKey replace with
// the element or channel number. The data key is written as it stands.
const Label kPictureKey = {0x06, 0x0E, 0x2B, 0x34, 0x01, 0x02, 0x01, 0x01, 0x0D, 0x01, 0x03, 0x01, 0x15, 0x04, 0x08, 0x00};
const Label kSoundKey = {0x06, 0x0E, 0x2B, 0x34, 0x01, 0x02, 0x01, 0x01, 0x0D, 0x01, 0x03, 0x01, 0x16, 0x08, 0x03, 0x00};
const Label kDataKey = {0x06, 0x0E, 0x2B, 0x34, 0x01, 0x02, 0x01, 0x01, 0x0D, 0x01, 0x03, 0x01, 0x17, 0x01, 0x01, 0x00};

const Label kIndexSegmentKey = {0x06, 0x0E, 0x2B, 0x34, 0x02, 0x53, 0x01, 0x01, 0x0D, 0x01, 0x02, 0x01, 0x01, 0x10, 0x01, 0x00};
const Label kRandomIndexKey = {0x06, 0x0E, 0x2B, 0x34, 0x02, 0x05, 0x01, 0x01, 0x0D, 0x01, 0x02, 0x01, 0x01, 0x11, 0x01, 0x00};

constexpr uint8_t kRate[8] = {0x00, 0x00, 0x75, 0x30, 0x00, 0x00, 0x03, 0xE9}; // 30000/1001

// Two binary-coded decimal digits, the tens without limit, as the
// receiving system expects (60 s gives 60h, 100 s gives A0h).
uint8_t Bcd(int n) { return static_cast<uint8_t>(((n / 10) * 16 + n % 10) & 0xFF); }

}  // namespace

// There is no kind 2. The functions below do not check, and KindRow would give it the row of kind
// 4.
bool IsKnownKind(int nKind) { return nKind == 0 || nKind == 1 || nKind == 3 || nKind == 4; }

int PicturesPerFrame(int nKind) { return nKind == 3 ? 2 : 4; }

// ---- CMxfBytes ----

void CMxfBytes::Bytes(const void* p, size_t cb)
{
    // m_pos does not pass m_cb, so the subtraction cannot wrap. A write that does not fit is
    // dropped whole and sets the flag, after which even a shorter one is refused. That keeps a gap
    // from appearing in the middle of a block, and callers can test once at the end.
    if (m_bOverflow || cb > m_cb - m_pos) {
        m_bOverflow = true;
        return;
    }
    std::memcpy(m_p + m_pos, p, cb);
    m_pos += cb;
}

void CMxfBytes::Zeros(size_t cb)
{
    if (m_bOverflow || cb > m_cb - m_pos) {
        m_bOverflow = true;
        return;
    }
    std::memset(m_p + m_pos, 0, cb);
    m_pos += cb;
}

void CMxfBytes::U8(uint32_t v)
{
    const uint8_t b = static_cast<uint8_t>(v);
    Bytes(&b, 1);
}

void CMxfBytes::U16(uint32_t v)
{
    const uint8_t b[2] = {uint8_t(v >> 8), uint8_t(v)};
    Bytes(b, 2);
}

void CMxfBytes::U32(uint32_t v)
{
    const uint8_t b[4] = {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
    Bytes(b, 4);
}

void CMxfBytes::U64(uint64_t v)
{
    U32(uint32_t(v >> 32));
    U32(uint32_t(v));
}

void CMxfBytes::Length(uint32_t cb)
{
    // A length in the long BER form: 83h says that three bytes follow. The field is thus 4 bytes
    // for whatever value, which lets PatchLength fill it in later. 512 becomes 83 00 02 00, and
    // the largest value is FFFFFFh.
    const uint8_t b[4] = {0x83, uint8_t(cb >> 16), uint8_t(cb >> 8), uint8_t(cb)};
    Bytes(b, 4);
}

void CMxfBytes::PatchLength(size_t nAt, uint32_t cb)
{
    // Writes over a length already put down and leaves the position alone. The test catches a
    // field that was dropped because the buffer was full.
    if (nAt + 4 > m_pos) return;
    m_p[nAt] = 0x83;
    m_p[nAt + 1] = uint8_t(cb >> 16);
    m_p[nAt + 2] = uint8_t(cb >> 8);
    m_p[nAt + 3] = uint8_t(cb);
}

void CMxfBytes::Fill(uint32_t cbValue)
{
    // Takes cbValue + 20 bytes in all, 16 for the key and 4 for the length. Callers subtract these
    // 20 from the gap they want to close.
    Key(kFillKey);
    Length(cbValue);
    Zeros(cbValue);
}

// ---- partitions ----

namespace {

// The essence container labels per kind (0, 1, 3, 4): the partition packs
// and the Preface list them in other orders, and kind 1's Preface names
// the picture container with version byte 0A.
struct CContainerList {
    uint32_t nCount;
    const Label* labels[5];
};
// The rows are in the order KindRow gives. A row needs the same count here and in
// s_prefaceContainers, because ContainerCount reads this table for both.
const CContainerList s_partitionContainers[] = {
    {5, {&kJ2k, &kJ2k, &kMultipleMappings, &kAes3, &kVbi}},
    {4, {&kJ2k, &kJ2k, &kMultipleMappings, &kVbi}},
    {2, {&kJ2k, &kMultipleMappings}},
    {3, {&kJ2k, &kJ2k, &kMultipleMappings}},
};
const CContainerList s_prefaceContainers[] = {
    {5, {&kJ2k, &kJ2k, &kVbi, &kMultipleMappings, &kAes3}},
    {4, {&kJ2k0A, &kJ2k0A, &kVbi, &kMultipleMappings}},
    {2, {&kJ2k, &kMultipleMappings}},
    {3, {&kJ2k, &kJ2k, &kMultipleMappings}},
};
size_t KindRow(int nKind) { return nKind == 0 ? 0 : nKind == 1 ? 1 : nKind == 3 ? 2 : 3; }

void PutContainers(CMxfBytes& out, const CContainerList& list)
{
    out.Batch(list.nCount, 16);
    for (uint32_t i = 0; i < list.nCount; ++i) out.Key(*list.labels[i]);
}

}  // namespace

uint32_t ContainerCount(int nKind) { return s_partitionContainers[KindRow(nKind)].nCount; }

void PutPartitionContainers(CMxfBytes& out, int nKind) { PutContainers(out, s_partitionContainers[KindRow(nKind)]); }

void PutPrefaceContainers(CMxfBytes& out, int nKind) { PutContainers(out, s_prefaceContainers[KindRow(nKind)]); }

void BuildPartitionBlock(uint8_t* p, EPartition kind, int nKind, const CMxfPartitionFields& fields)
{
    std::memset(p, 0, kBlock);
    CMxfBytes out(p, kBlock);
    out.Key(kind == EPartition::Header ? kHeaderPartitionKey
            : kind == EPartition::Body ? kBodyPartitionKey
                                       : kFooterPartitionKey);
    // 80 bytes of fixed fields from the version to the operational pattern label, the 8-byte batch
    // header and 16 per label: 168 for kind 0.
    const uint32_t cbPack = 80 + 8 + 16 * ContainerCount(nKind);
    out.Length(cbPack);
    out.U16(1); // MajorVersion
    out.U16(2); // MinorVersion
    out.U32(kBlock);
    out.U64(fields.nThisPartition);
    out.U64(fields.nPreviousPartition);
    out.U64(fields.nFooterPartition);
    out.U64(0); // HeaderByteCount, filled in behind the header metadata
    out.U64(0); // IndexByteCount
    out.U32(fields.nIndexSID);
    out.U64(fields.nBodyOffset);
    out.U32(fields.nBodySID);
    out.Key(kOp1aLabel);
    PutPartitionContainers(out, nKind);
    // The first 20 is the pack's own key and length, the second that of the fill. For kind 0 this
    // leaves 512 - 20 - 168 - 20 = 304 zeros.
    out.Fill(kBlock - 20 - cbPack - 20);
}

// ---- essence ----

void BuildSystemItem(uint8_t* p, int nCount, bool bFirst, const uint8_t (&material)[16])
{
    std::memset(p, 0, kBlock);
    CMxfBytes out(p, kBlock);
    out.Key(kSystemMetadataKey);
    // The 57 bytes run to the 14 zeros behind the time stamp, so a field added there changes this
    // number.
    out.Length(57);
    out.U8(0x5E); // system metadata bitmap
    out.U8(0x07); // content package rate
    out.U8(0x00); // content package type
    out.U16(0);   // channel handle
    out.U8(nCount < 256 ? 0x00 : 0x01);
    out.U8(uint32_t(nCount) & 0xFF);
    out.Key(kMultipleMappings01);
    out.Zeros(17); // creation date/time stamp
    // User date/time stamp: frames and seconds only.
    out.U8(0x81);
    // Frames reach 29h at most, so adding 40h sets a higher bit and leaves the digits alone. A
    // count of 95 is 3 s and 5 frames and gives 45h, 03h.
    out.U8(0x40 + Bcd(nCount % 30));
    out.U8(Bcd(nCount / 30));
    out.Zeros(14);

    Label key;
    std::memcpy(key, kPackageMetadataKey, 16);
    key[15] = bFirst ? 0x01 : 0x02;
    out.Key(key);
    // The item with the identifier takes 1 + 2 + 64 = 67 bytes. The first frame adds the _RecStart
    // item of 1 + 2 + 26 = 29, which makes 96.
    out.Length(bFirst ? 96 : 67);
    out.U8(0x83);
    out.U16(64);
    out.Bytes(kSystemUmidHead, 16);
    out.Bytes(material, 16);
    out.Zeros(32);
    if (bFirst) {
        out.U8(0x88);
        out.U16(26);
        out.Key(kRecStartLabel);
        out.U8(0x09);
        out.Bytes("_RecStart", 9);
    }
    // Fills up to one block after either length: 299 zeros for the first frame, where 193 bytes
    // are used, and 328 for the others, where 164 are.
    out.Fill(kBlock - static_cast<uint32_t>(out.Pos()) - 20);
}

void PictureKey(uint8_t (&key)[16], int nElement)
{
    std::memcpy(key, kPictureKey, 16);
    key[15] = static_cast<uint8_t>(nElement);
}

void SoundKey(uint8_t (&key)[16], int nChannel)
{
    std::memcpy(key, kSoundKey, 16);
    key[15] = static_cast<uint8_t>(nChannel);
}

void BuildDataElement(uint8_t* p)
{
    std::memset(p, 0, kBlock);
    CMxfBytes out(p, kBlock);
    out.Key(kDataKey);
    out.Length(2);
    out.U16(0);
    // 20 + 2 for the element and 20 + 470 for the fill make 512.
    out.Fill(470);
}

// ---- footer ----

void BuildFooterTail(uint8_t* p, const char* id, uint64_t nLastBody, uint64_t nFooter)
{
    std::memset(p, 0, kFooterTailSize);
    CMxfBytes out(p, kFooterTailSize);
    // The index table segment's values are constants: the receiving
    // system does not follow the written elements or the frame count.
    out.Key(kIndexSegmentKey);
    // The sum of the items below, each with 4 bytes of tag and length: 20 + 3 * 12 + 3 * 8 + 5 +
    // 36 + 27 = 148.
    out.Length(148);
    out.Item(0x3C0A, 16);
    out.Bytes(id, 16);
    out.Item(0x3F0B, 8);
    out.Bytes(kRate, 8);
    out.Item(0x3F0C, 8);
    out.U64(0);
    out.Item(0x3F0D, 8);
    out.U64(1);
    out.Item(0x3F05, 4);
    out.U32(0);
    out.Item(0x3F06, 4);
    out.U32(1);
    out.Item(0x3F07, 4);
    out.U32(2);
    out.Item(0x3F08, 1);
    out.U8(1);
    out.Item(0x3F09, 32);
    // Four entries of 1 + 1 + 4 bytes behind the 8-byte batch header give the item's 32 bytes.
    out.Batch(4, 6);
    const struct { uint8_t nSlice; uint32_t nDelta; } deltas[] = {{0, 0}, {0, 512}, {0, 159744}, {1, 0}};
    for (const auto& d : deltas) {
        out.U8(0); // PosTableIndex
        out.U8(d.nSlice);
        out.U32(d.nDelta);
    }
    out.Item(0x3F0A, 23);
    // One entry of 1 + 1 + 1 + 8 + 4 = 15 bytes, which with the batch header gives 23.
    out.Batch(1, 15);
    out.U8(0);    // TemporalOffset
    out.U8(0);    // KeyFrameOffset
    out.U8(0xC0); // Flags
    out.U64(0);   // StreamOffset
    out.U32(318464);
    // The segment takes 168 bytes and this fill 344, so the random index pack starts at byte 512
    // of the tail.
    out.Fill(324);

    // Only the last body partition is listed, however many there are.
    out.Key(kRandomIndexKey);
    // Three pairs of a 4-byte stream number and an 8-byte partition offset, then the 4-byte total.
    // The header at offset 0 and the footer have stream number 0.
    out.Length(40);
    out.U32(0);
    out.U64(0);
    out.U32(2);
    out.U64(nLastBody);
    out.U32(0);
    out.U64(nFooter);
    // The size of the whole pack, 20 + 40. MXF readers take it from the last four bytes of the
    // file to find where the pack starts, so nothing may be written after it.
    out.U32(60);
}

bool MakeUuidText(std::string& strText)
{
    UUID uuid{};
    // Any status but RPC_S_OK counts as failure, even one where the system did give a UUID that is
    // unique on this machine alone.
    if (UuidCreate(&uuid) != RPC_S_OK) return false;
    strText = KwUuidToString(uuid);
    // Callers copy up to 32 characters from fixed positions, so a text of another length is
    // refused.
    return strText.size() == 36;
}

}  // namespace mxf
