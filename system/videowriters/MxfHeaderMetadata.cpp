// The header metadata: the primer pack and the local sets in their fixed
// order, with fills that put the source package at byte 3,584 (stills) or
// 7,680 (movies) and end the whole on a 512-byte boundary. A strong
// reference names a set that is written: the packages list only the tracks
// that get a set, and the multiple descriptor only the sub-descriptors
// written (the movies' data track, the twelfth file track and the AES3
// descriptors of a movie without sound have none). The fills keep every
// set where the receiving system finds it. The stills' ANC descriptor,
// written but not listed, stays.

#include "system/videowriters/MxfPartWriters.h"

#include <cstring>
#include <new>
#include <string>

#include "system/videowriters/MxfLayout.h"

namespace {

using mxf::CMxfBytes;
using mxf::Label;

// The definition labels are handed down the chain functions, so that a Sequence and the component
// under it carry the same one.
const Label kTimecodeDef = {0x06, 0x0E, 0x2B, 0x34, 0x04, 0x01, 0x01, 0x01, 0x01, 0x03, 0x02, 0x01, 0x01, 0x00, 0x00, 0x00};
const Label kPictureDef = {0x06, 0x0E, 0x2B, 0x34, 0x04, 0x01, 0x01, 0x01, 0x01, 0x03, 0x02, 0x02, 0x01, 0x00, 0x00, 0x00};
const Label kSoundDef = {0x06, 0x0E, 0x2B, 0x34, 0x04, 0x01, 0x01, 0x01, 0x01, 0x03, 0x02, 0x02, 0x02, 0x00, 0x00, 0x00};
const Label kDataDef = {0x06, 0x0E, 0x2B, 0x34, 0x04, 0x01, 0x01, 0x01, 0x01, 0x03, 0x02, 0x02, 0x03, 0x00, 0x00, 0x00};

// kJ2kContainer, kMultipleMappings and kAes3Container hold the same bytes as labels in
// MxfLayout.cpp that go into the partition packs and the Preface. A change to one copy has to be
// made in the other, or the descriptors disagree with the container lists.
const Label kJ2kContainer = {0x06, 0x0E, 0x2B, 0x34, 0x04, 0x01, 0x01, 0x07, 0x0D, 0x01, 0x03, 0x01, 0x02, 0x0C, 0x01, 0x00};
const Label kMultipleMappings = {0x06, 0x0E, 0x2B, 0x34, 0x04, 0x01, 0x01, 0x03, 0x0D, 0x01, 0x03, 0x01, 0x02, 0x7F, 0x01, 0x00};
const Label kAes3Container = {0x06, 0x0E, 0x2B, 0x34, 0x04, 0x01, 0x01, 0x01, 0x0D, 0x01, 0x03, 0x01, 0x02, 0x06, 0x03, 0x00};
const Label kAncContainer = {0x06, 0x0E, 0x2B, 0x34, 0x04, 0x01, 0x01, 0x09, 0x0D, 0x01, 0x03, 0x01, 0x02, 0x0E, 0x00, 0x00};
const Label kJ2kCoding = {0x06, 0x0E, 0x2B, 0x34, 0x04, 0x01, 0x01, 0x07, 0x04, 0x01, 0x02, 0x02, 0x03, 0x01, 0x00, 0x00};
const Label kBt709 = {0x06, 0x0E, 0x2B, 0x34, 0x04, 0x01, 0x01, 0x01, 0x04, 0x01, 0x01, 0x01, 0x01, 0x02, 0x00, 0x00};
const Label kAes3Coding = {0x06, 0x0E, 0x2B, 0x34, 0x04, 0x01, 0x01, 0x0A, 0x04, 0x02, 0x02, 0x01, 0x01, 0x00, 0x00, 0x00};
const Label kAncCoding = {0x06, 0x0E, 0x2B, 0x34, 0x04, 0x01, 0x01, 0x01, 0x04, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

// Big-endian numerator 7530h = 30000 over denominator 3E9h = 1001, about 29.97 per second.
// MxfLayout.cpp has its own copy for the index segment.
const uint8_t kRate[8] = {0x00, 0x00, 0x75, 0x30, 0x00, 0x00, 0x03, 0xE9};
// As long as a 32-byte package identifier, for source clips that refer to no package.
const uint8_t kZeros[32] = {};

// One 24-byte channel status block per channel pair.
const uint8_t kChannelStatus[4][24] = {
    {0x85, 0x08, 0x2C, 0, 0, 0, 0xC1, 0x45, 0xD3, 0x31, 0x80, 0x80, 0x80, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0C},
    {0x85, 0x08, 0x2C, 0, 0, 0, 0xC1, 0x45, 0xD3, 0x32, 0x80, 0x80, 0x80, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x26},
    {0x85, 0x08, 0x2C, 0, 0, 0, 0xC1, 0x45, 0xD3, 0xB3, 0x80, 0x80, 0x80, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x6E},
    {0x85, 0x08, 0x2C, 0, 0, 0, 0xC1, 0x45, 0xD3, 0x34, 0x80, 0x80, 0x80, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x72},
};

// Positions in the identifier arrays, not track IDs. The IDs written by Track are one higher:
// timecode 1, picture 2, data 3, and sound i at position 3 + i has ID 4 + i.
constexpr uint32_t kTrackTimecode = 0, kTrackPicture = 1, kTrackData = 2, kTrackSound = 3;

}  // namespace

// Builds the header metadata into the writer's buffer, taking identifiers
// from its store and putting new ones into it.
class CMxfHeaderMetadataWriter::CBuilder {
public:
    // 16384 has to equal the size of the writer's buffer, which Write clears with the same number.
    // m_ids refers to the writer's own store, so identifiers made here outlive the builder.
    CBuilder(CMxfHeaderMetadataWriter& w) : m_w(w), m_ids(w.m_ids), m_out(w.m_pBuffer.get(), 16384), m_nKind(w.m_head.GetKind()) {}

    // False when the system gave no identifier or the sets did not fit.
    bool Build();
    // The bytes written so far, which are the whole header metadata once Build has returned true.
    size_t Size() const { return m_out.Pos(); }

private:
    // Kinds 0 and 1 are movies, and of these kind 0 is the one with sound. Other kinds are treated
    // as stills.
    bool Movie() const { return m_nKind == 0 || m_nKind == 1; }

    // A fresh UUID text; the build fails when the system gives none.
    std::string NewText()
    {
        // A failure does not stop the build. It is noted in m_bFailed and 36 zero characters take
        // the text's place, so that callers can still copy 16 or 32 characters from it. Build
        // reports the failure at its end.
        std::string strText;
        if (!mxf::MakeUuidText(strText)) {
            m_bFailed = true;
            strText.assign(36, '0');
        }
        return strText;
    }
    // A new identifier: the first 16 characters of a fresh UUID text.
    void NewId(char (&sz)[17])
    {
        // The identifier is 16 characters of text, not the binary UUID. The sets store these 16
        // bytes, and the closing zero stays in memory.
        std::memcpy(sz, NewText().data(), 16);
        sz[16] = 0;
    }

    void BeginSet(uint8_t nSet)
    {
        // The set number goes into the fifteenth byte of the key. The length is not known yet, so
        // a zero is written and its place kept for EndSet. There is one such place, so a set has
        // to be ended before the next begins.
        Label key = {0x06, 0x0E, 0x2B, 0x34, 0x02, 0x53, 0x01, 0x01, 0x0D, 0x01, 0x01, 0x01, 0x01, 0x01, nSet, 0x00};
        m_out.Key(key);
        m_nLengthAt = m_out.Pos();
        m_out.Length(0);
    }
    // The value starts behind the 4-byte length field: with the field at 1000 and the position at
    // 1104, the length is 100. If the buffer overflowed before the field was written, PatchLength
    // returns without using the number.
    void EndSet() { m_out.PatchLength(m_nLengthAt, static_cast<uint32_t>(m_out.Pos() - m_nLengthAt - 4)); }

    void Id(uint16_t tag, const char* pszId)
    {
        m_out.Item(tag, 16);
        m_out.Bytes(pszId, 16);
    }
    void Uint(uint16_t tag, uint16_t cb, uint64_t v)
    {
        // Writes the low cb bytes of v, highest first, so cb may be 8 at most. For example cb 2
        // and v 0102h give 01 02.
        m_out.Item(tag, cb);
        for (int i = cb - 1; i >= 0; --i) m_out.U8(static_cast<uint32_t>(v >> (8 * i)));
    }
    void Ul(uint16_t tag, const Label& ul)
    {
        m_out.Item(tag, 16);
        m_out.Key(ul);
    }
    void Rate(uint16_t tag)
    {
        m_out.Item(tag, 8);
        m_out.Bytes(kRate, 8);
    }
    void Stamp(uint16_t tag)
    {
        m_out.Item(tag, 8);
        m_out.Bytes(mxf::kTimestamp, 8);
    }
    void Umid(uint16_t tag, const uint8_t* pHead, const void* pNumber)
    {
        // A package identifier is 32 bytes: a 16-byte head and a 16-byte number, which here is the
        // text made by NewId.
        m_out.Item(tag, 32);
        m_out.Bytes(pHead, 16);
        m_out.Bytes(pNumber, 16);
    }
    void Text(uint16_t tag, const CString& str)
    {
        // Two bytes per UTF-16 unit, high byte first and without a closing zero. An empty string
        // gives an item of length 0.
        m_out.Item(tag, static_cast<uint16_t>(2 * str.GetLength()));
        for (int i = 0; i < str.GetLength(); ++i) m_out.U16(str[i]);
    }
    // Whether track i of a package's identifier list (timecode, picture,
    // data, sound 0 to 7, a twelfth) gets a Track set.
    bool HasTrackSet(uint32_t i) const
    {
        // This has to agree with the chains that Build writes for both packages. A track listed
        // without a set leaves a strong reference with no target, and a set without a listing is
        // not reached from its package.
        if (i == kTrackTimecode || i == kTrackPicture) return true;
        if (i == kTrackData) return !Movie();
        return m_nKind == 0 && i < kTrackSound + 8;
    }
    // The package's Tracks item: the identifiers of the tracks with a set.
    void TrackBatch(char (*ids)[17], uint32_t nIds)
    {
        // Twelve entries are enough for the longest list, the movies' file tracks. Of those
        // twelve, kind 0 lists ten (timecode, picture and eight sounds) and kind 1 lists two,
        // while a still lists its three.
        char listed[12][17];
        uint32_t nListed = 0;
        for (uint32_t i = 0; i < nIds; ++i)
            if (HasTrackSet(i)) std::memcpy(listed[nListed++], ids[i], 17);
        IdBatch(0x4403, nListed, listed, nListed);
    }
    void IdBatch(uint16_t tag, uint32_t nCountField, char (*ids)[17], uint32_t nIds)
    {
        // The item length follows nIds and the batch's count follows nCountField. The two differ
        // in one call, that of the kind 3 multiple descriptor.
        m_out.Item(tag, static_cast<uint16_t>(8 + 16 * nIds));
        m_out.Batch(nCountField, 16);
        for (uint32_t i = 0; i < nIds; ++i) m_out.Bytes(ids[i], 16);
    }

    void Preface();
    void Identification();
    void ContentStorage();
    void EssenceContainerData();
    void MaterialPackage();
    void SourcePackage();
    void MultipleDescriptor();
    void Cdci(uint32_t nLinkedTrack, const char* pszId);
    void Aes3(int nChannel);
    void Anc();
    // A track, its sequence and the sequence's component.
    void Track(const char* pszTrack, uint32_t nTrackId, uint32_t nTrackNumber);
    void Sequence(const Label& def);
    void TimecodeComponent();
    void SourceClip(const Label& def, const uint8_t* pUmid32, uint32_t nSourceTrack);
    void TimecodeChain(const char* pszTrack);
    void ClipChain(const char* pszTrack, uint32_t nTrackId, uint32_t nTrackNumber, const Label& def,
                   const uint8_t* pUmid32, uint32_t nSourceTrack);
    void FillTo(size_t nEnd);

    CMxfHeaderMetadataWriter& m_w;
    CIdentifierStore& m_ids;
    CMxfBytes m_out;
    int m_nKind;
    size_t m_nLengthAt = 0;
    bool m_bFailed = false;
};

void CMxfHeaderMetadataWriter::CBuilder::Preface()
{
    char szOwn[17];
    // A set that refers to others makes their identifiers before it is written, and the later
    // functions read them from the store. The order of calls in Build therefore matters:
    // Identification and ContentStorage would write empty identifiers if they ran before this.
    NewId(szOwn);
    NewId(m_ids.szIdentification);
    NewId(m_ids.szContentStorage);
    BeginSet(0x2F);
    Id(0x3C0A, szOwn);
    Stamp(0x3B02);
    // Writes 01 02, the same version 1 and 2 as the partition packs.
    Uint(0x3B05, 2, 0x0102);
    IdBatch(0x3B06, 1, &m_ids.szIdentification, 1);
    Id(0x3B03, m_ids.szContentStorage);
    Ul(0x3B09, mxf::kOp1aLabel);
    // ContainerCount reads the partition table while the labels come from the Preface table, so
    // both need the same count for a kind. With five labels the item holds 8 + 80 = 88 bytes.
    m_out.Item(0x3B0A, static_cast<uint16_t>(8 + 16 * mxf::ContainerCount(m_nKind)));
    mxf::PutPrefaceContainers(m_out, m_nKind);
    EndSet();
}

void CMxfHeaderMetadataWriter::CBuilder::Identification()
{
    char szGeneration[17];
    NewId(szGeneration);
    BeginSet(0x30);
    Id(0x3C0A, m_ids.szIdentification);
    Id(0x3C09, szGeneration);
    Text(0x3C01, m_w.m_strCompany);
    Text(0x3C02, m_w.m_strProduct);
    Text(0x3C04, CString(Movie() ? u"v1.0" : u"v3.0"));
    m_out.Item(0x3C05, 16);
    m_out.Zeros(16);
    Stamp(0x3C06);
    EndSet();
}

void CMxfHeaderMetadataWriter::CBuilder::ContentStorage()
{
    // Both package references come from one UUID text.
    const std::string strText = NewText();
    // The material package takes characters 0 to 15 and the source package 16 to 31. The last four
    // of the 36 are not used.
    std::memcpy(m_ids.szMaterialPackage, strText.data(), 16);
    std::memcpy(m_ids.szSourcePackage, strText.data() + 16, 16);
    NewId(m_ids.szEssenceContainerData);
    BeginSet(0x18);
    Id(0x3C0A, m_ids.szContentStorage);
    m_out.Item(0x1901, 8 + 32);
    m_out.Batch(2, 16);
    m_out.Bytes(m_ids.szMaterialPackage, 16);
    m_out.Bytes(m_ids.szSourcePackage, 16);
    IdBatch(0x1902, 1, &m_ids.szEssenceContainerData, 1);
    EndSet();
}

void CMxfHeaderMetadataWriter::CBuilder::EssenceContainerData()
{
    char szNumber[17];
    NewId(szNumber);
    BeginSet(0x23);
    Id(0x3C0A, m_ids.szEssenceContainerData);
    Umid(0x2701, mxf::kUmidPrefixB, szNumber);
    // The index segment in BuildFooterTail has the same two tags, with the values 1 and 2. Movies
    // differ here in the first, which is 0.
    Uint(0x3F06, 4, Movie() ? 0 : 1);
    Uint(0x3F07, 4, 2);
    EndSet();
}

void CMxfHeaderMetadataWriter::CBuilder::MaterialPackage()
{
    NewId(m_ids.szMaterialNumber);
    // An identifier is made for the data track of a movie too, so that the sound tracks keep their
    // positions from 3 on. TrackBatch leaves it out of the list.
    const uint32_t nTracks = m_nKind == 0 ? 11 : 3;
    for (uint32_t i = 0; i < nTracks; ++i) NewId(m_ids.szMaterialTracks[i]);
    BeginSet(0x36);
    Id(0x3C0A, m_ids.szMaterialPackage);
    Umid(0x4401, Movie() ? mxf::kUmidPrefixA : mxf::kUmidPrefixB, m_ids.szMaterialNumber);
    Text(0x4402, m_w.m_strCompany);
    Stamp(0x4405);
    Stamp(0x4404);
    TrackBatch(m_ids.szMaterialTracks, nTracks);
    EndSet();
}

void CMxfHeaderMetadataWriter::CBuilder::Track(const char* pszTrack, uint32_t nTrackId, uint32_t nTrackNumber)
{
    // szSequence holds just the latest sequence identifier. Track makes it and Sequence uses it,
    // then Sequence makes szComponent for the component. The three calls have to follow one
    // another, because a second Track in between would cut the first one off from its sequence.
    NewId(m_ids.szSequence);
    BeginSet(0x3B);
    Id(0x3C0A, pszTrack);
    Uint(0x4801, 4, nTrackId);
    Uint(0x4804, 4, nTrackNumber);
    Rate(0x4B01);
    Uint(0x4B02, 8, 0);
    Id(0x4803, m_ids.szSequence);
    EndSet();
}

void CMxfHeaderMetadataWriter::CBuilder::Sequence(const Label& def)
{
    NewId(m_ids.szComponent);
    BeginSet(0x0F);
    Id(0x3C0A, m_ids.szSequence);
    Ul(0x0201, def);
    // All bits set is -1 as a signed number, the MXF mark for a length that is not known. The
    // components and descriptors below use it too.
    Uint(0x0202, 8, UINT64_MAX);
    IdBatch(0x1001, 1, &m_ids.szComponent, 1);
    EndSet();
}

void CMxfHeaderMetadataWriter::CBuilder::TimecodeComponent()
{
    BeginSet(0x14);
    Id(0x3C0A, m_ids.szComponent);
    Ul(0x0201, kTimecodeDef);
    Uint(0x0202, 8, UINT64_MAX);
    // The rounded timecode base: 30 frames are counted to a second although the track's edit rate
    // is 30000/1001. The start is 0 and the drop-frame flag is off.
    Uint(0x1502, 2, 30);
    Uint(0x1501, 8, 0);
    Uint(0x1503, 1, 0);
    EndSet();
}

void CMxfHeaderMetadataWriter::CBuilder::SourceClip(const Label& def, const uint8_t* pUmid32, uint32_t nSourceTrack)
{
    BeginSet(0x11);
    Id(0x3C0A, m_ids.szComponent);
    Ul(0x0201, def);
    Uint(0x1201, 8, 0);
    Uint(0x0202, 8, UINT64_MAX);
    // A clip points to its source by the 32-byte package identifier and the track ID in that
    // package. Both have to match for a reader to follow it.
    m_out.Item(0x1101, 32);
    m_out.Bytes(pUmid32, 32);
    Uint(0x1102, 4, nSourceTrack);
    EndSet();
}

void CMxfHeaderMetadataWriter::CBuilder::TimecodeChain(const char* pszTrack)
{
    Track(pszTrack, 1, 0);
    Sequence(kTimecodeDef);
    TimecodeComponent();
}

void CMxfHeaderMetadataWriter::CBuilder::ClipChain(const char* pszTrack, uint32_t nTrackId, uint32_t nTrackNumber,
                                                   const Label& def, const uint8_t* pUmid32, uint32_t nSourceTrack)
{
    Track(pszTrack, nTrackId, nTrackNumber);
    Sequence(def);
    SourceClip(def, pUmid32, nSourceTrack);
}

void CMxfHeaderMetadataWriter::CBuilder::SourcePackage()
{
    // Movies get twelve identifiers even without sound. Which of them are listed is decided in
    // HasTrackSet.
    const uint32_t nTracks = Movie() ? 12 : 3;
    for (uint32_t i = 0; i < nTracks; ++i) NewId(m_ids.szFileTracks[i]);
    NewId(m_ids.szMultipleDescriptor);
    BeginSet(0x37);
    Id(0x3C0A, m_ids.szSourcePackage);
    m_out.Item(0x4401, 32);
    // The package's own identifier, which Build has to fill in first. It is what the clips that
    // refer to filePackageUmid are looked up by.
    m_out.Bytes(m_ids.filePackageUmid, 32);
    Stamp(0x4405);
    Stamp(0x4404);
    TrackBatch(m_ids.szFileTracks, nTracks);
    Id(0x4701, m_ids.szMultipleDescriptor);
    EndSet();
}

void CMxfHeaderMetadataWriter::CBuilder::MultipleDescriptor()
{
    NewId(m_ids.szCdci[0]);
    NewId(m_ids.szCdci[1]);
    if (Movie()) {
        // Made for both movie kinds, though kind 1 neither lists nor writes these descriptors.
        for (auto& sz : m_ids.szAes3) NewId(sz);
        NewId(m_ids.szAnc);
    }
    BeginSet(0x44);
    Id(0x3C0A, m_ids.szMultipleDescriptor);
    Rate(0x3001);
    Ul(0x3004, kMultipleMappings);
    if (Movie()) {
        // The count has to match the identifiers written below, since the item length is computed
        // from it: 2 picture + 8 sound + 1 data = 11, or 2 + 1 = 3 without sound. With 11 the item
        // holds 8 + 176 = 184 bytes.
        const uint32_t nSubs = m_nKind == 0 ? 11 : 3;
        m_out.Item(0x3F01, static_cast<uint16_t>(8 + 16 * nSubs));
        m_out.Batch(nSubs, 16);
        for (const auto& sz : m_ids.szCdci) m_out.Bytes(sz, 16);
        if (m_nKind == 0)
            for (const auto& sz : m_ids.szAes3) m_out.Bytes(sz, 16);
        m_out.Bytes(m_ids.szAnc, 16);
    } else {
        // Kind 3 holds only fill pictures but counts one entry of two.
        IdBatch(0x3F01, m_nKind == 3 ? 1 : 2, m_ids.szCdci, 2);
    }
    EndSet();
}

void CMxfHeaderMetadataWriter::CBuilder::Cdci(uint32_t nLinkedTrack, const char* pszId)
{
    // Build calls this twice, and the two descriptors differ in identifier and linked track alone.
    BeginSet(0x28);
    Id(0x3C0A, pszId);
    Uint(0x3006, 4, nLinkedTrack);
    Rate(0x3001);
    Uint(0x3002, 8, UINT64_MAX);
    Ul(0x3004, kJ2kContainer);
    Ul(0x3005, kJ2kCoding);
    Uint(0x3215, 1, 4);
    // Layout 1 means separate fields, so the heights below count the lines of one field: 544
    // stored, of which 540 are sampled and shown. Two fields make the 1080 lines of the picture.
    Uint(0x320C, 1, 1);
    Uint(0x3203, 4, 1920);
    Uint(0x3202, 4, 544);
    Uint(0x3216, 4, 0);
    Uint(0x3205, 4, 1920);
    Uint(0x3204, 4, 540);
    Uint(0x3206, 4, 0);
    Uint(0x3207, 4, 0);
    Uint(0x3208, 4, 540);
    Uint(0x3209, 4, 1920);
    Uint(0x320A, 4, 0);
    Uint(0x320B, 4, 0);
    Uint(0x3217, 4, 0);
    m_out.Item(0x320E, 8);
    m_out.U32(16);
    m_out.U32(9);
    Uint(0x3218, 1, 0xFF);
    m_out.Item(0x320D, 16);
    m_out.Batch(2, 4);
    // The first picture line of each field in the 1125-line raster.
    m_out.U32(21);
    m_out.U32(584);
    Ul(0x3210, kBt709);
    Uint(0x3211, 4, 0);
    Uint(0x3213, 4, 0);
    Uint(0x3214, 4, 0);
    Uint(0x3212, 1, 1);
    Ul(0x3201, kJ2kCoding);
    Uint(0x3301, 4, 8);
    // Horizontal subsampling 2 and vertical 1, that is 4:2:2.
    Uint(0x3302, 4, 2);
    Uint(0x3308, 4, 1);
    Uint(0x3303, 1, 4);
    Uint(0x330B, 1, 0);
    Uint(0x3307, 2, 0);
    // 8-bit video levels: black at 16, white at 235, and 225 colour levels from 16 to 240.
    Uint(0x3304, 4, 16);
    Uint(0x3305, 4, 235);
    Uint(0x3306, 4, 225);
    EndSet();
}

void CMxfHeaderMetadataWriter::CBuilder::Aes3(int nChannel)
{
    // The first input's sample size describes all eight channels, so the inputs have to be brought
    // to one size beforehand.
    const int nBits = m_w.m_nSampleBits[0];
    BeginSet(0x47);
    Id(0x3C0A, m_ids.szAes3[nChannel]);
    Uint(0x3006, 4, 2 + nChannel);
    Rate(0x3001);
    Uint(0x3002, 8, UINT64_MAX);
    Ul(0x3004, kAes3Container);
    Ul(0x3005, kAes3Coding);
    m_out.Item(0x3D03, 8);
    m_out.U32(48000);
    m_out.U32(1);
    Uint(0x3D02, 1, 1);
    Uint(0x3D04, 1, 0);
    Uint(0x3D07, 4, 1);
    // Sizes other than 16 and 24 are written as 20 bits.
    Uint(0x3D01, 4, nBits == 16 ? 16 : nBits == 24 ? 24 : 20);
    Ul(0x3D06, kAes3Coding);
    // Bytes per sample, where 20 bits take 3 bytes like 24 do. The byte rate below is 48000 times
    // the bits over 8: 96000 for 16, 120000 for 20 and 144000 for 24.
    Uint(0x3D0A, 2, nBits == 16 ? 2 : 3);
    Uint(0x3D09, 4, nBits == 16 ? 96000 : nBits == 24 ? 144000 : 120000);
    m_out.Item(0x3D10, 9);
    m_out.Batch(1, 1);
    m_out.U8(1);
    // The count field says 9 although one block follows.
    m_out.Item(0x3D11, 32);
    m_out.Batch(9, 24);
    // Two neighbouring channels share a block: channels 4 and 5 both take entry 2.
    m_out.Bytes(kChannelStatus[nChannel / 2], 24);
    EndSet();
}

void CMxfHeaderMetadataWriter::CBuilder::Anc()
{
    BeginSet(0x5C);
    Id(0x3C0A, m_ids.szAnc);
    Uint(0x3006, 4, 3);
    Rate(0x3001);
    Uint(0x3002, 8, UINT64_MAX);
    Ul(0x3004, kAncContainer);
    Ul(0x3E01, kAncCoding);
    EndSet();
}

void CMxfHeaderMetadataWriter::CBuilder::FillTo(size_t nEnd)
{
    const size_t p = m_out.Pos();
    // A fill takes 20 bytes for its key and length before any zeros, so a smaller gap cannot be
    // closed and the build fails. From 7000 to 7680 the value is 660 bytes, since 7000 + 20 + 660
    // = 7680.
    if (p + 20 > nEnd) {
        m_bFailed = true;
        return;
    }
    m_out.Fill(static_cast<uint32_t>(nEnd - p - 20));
}

bool CMxfHeaderMetadataWriter::CBuilder::Build()
{
    uint8_t primer[mxf::kPrimerSize];
    mxf::BuildPrimerPack(primer);
    // The primer pack comes first and counts towards the fixed offsets below. MXF readers resolve
    // the two-byte tags of the sets through it, so a tag newly used in a set needs an entry there.
    m_out.Bytes(primer, sizeof(primer));

    Preface();
    Identification();
    ContentStorage();
    EssenceContainerData();
    MaterialPackage();

    TimecodeChain(m_ids.szMaterialTracks[kTrackTimecode]);
    // The file material number is made here, with the material picture
    // clip, and reused by the source package and the data clip.
    char szFileNumber[17];
    NewId(szFileNumber);
    // The file package's identifier is 16 zero bytes followed by the number. It has to be complete
    // before the clips below and SourcePackage copy it.
    std::memset(m_ids.filePackageUmid, 0, 16);
    std::memcpy(m_ids.filePackageUmid + 16, szFileNumber, 16);
    uint8_t umid[32];
    std::memcpy(umid, mxf::kUmidPrefixA, 16);
    std::memcpy(umid + 16, szFileNumber, 16);
    // Receivers of these files know the material clips by the A prefix and
    // a number of their own; standard readers find the essence only through
    // the file package's own PackageUID.
    const bool bStandard = m_w.m_bStandardPackageRef;
    ClipChain(m_ids.szMaterialTracks[kTrackPicture], 2, 0, kPictureDef, bStandard ? m_ids.filePackageUmid : umid, 2);
    if (!Movie()) ClipChain(m_ids.szMaterialTracks[kTrackData], 3, 0, kDataDef, m_ids.filePackageUmid, 3);
    if (m_nKind == 0) {
        for (uint32_t i = 0; i < 8; ++i) {
            char szNumber[17];
            NewId(szNumber);
            // Replaces the number and keeps the A prefix. From here on umid no longer holds the
            // file number, so the picture clip has to be written before this loop.
            std::memcpy(umid + 16, szNumber, 16);
            ClipChain(m_ids.szMaterialTracks[kTrackSound + i], 4 + i, 0, kSoundDef,
                      bStandard ? m_ids.filePackageUmid : umid, 4 + i);
        }
    }
    // Brings the source package to its fixed offset. Sets added above use up this fill, and the
    // build fails once they pass the offset.
    FillTo(Movie() ? 7680 : 3584);

    SourcePackage();
    MultipleDescriptor();
    Cdci(2, m_ids.szCdci[0]);
    Cdci(3, m_ids.szCdci[1]);
    if (m_nKind == 0)
        for (int i = 0; i < 8; ++i) Aes3(i);
    Anc();

    TimecodeChain(m_ids.szFileTracks[kTrackTimecode]);
    // A zero package identifier with source track 0 ends the chain of references in MXF: the
    // picture essence is in this file. The track number 15040801h equals the last four bytes of
    // the key PictureKey makes for element 1, which ties the track to its essence.
    ClipChain(m_ids.szFileTracks[kTrackPicture], 2, 0x15040801, kPictureDef, kZeros, 0);
    if (!Movie()) ClipChain(m_ids.szFileTracks[kTrackData], 3, 0x17010201, kDataDef, kZeros, 0);
    if (m_nKind == 0) {
        for (uint32_t i = 0; i < 8; ++i) {
            char szNumber[17];
            NewId(szNumber);
            std::memcpy(umid + 16, szNumber, 16);
            ClipChain(m_ids.szFileTracks[kTrackSound + i], 4 + i, 0, kSoundDef, umid, 4 + i);
        }
    }
    // The header metadata keeps its size of every kind, which the sets
    // that are not listed no longer fill.
    const size_t p = m_out.Pos();
    // All three sizes are multiples of 512 and lie below the 16384 bytes of the buffer.
    const size_t nSize = m_nKind == 0 ? 14336 : m_nKind == 1 ? 10240 : 6144;
    if (p + 20 <= nSize) m_out.Fill(static_cast<uint32_t>(nSize - p - 20));
    else m_out.Fill(static_cast<uint32_t>((mxf::kBlock - ((p + 20) % mxf::kBlock)) % mxf::kBlock));
    // Failures are collected on the way and looked at here, so the buffer may hold a partial
    // result when this is false.
    return !m_bFailed && !m_out.Overflowed();
}

int CMxfHeaderMetadataWriter::Write()
{
    return m_head.Run(CMxfPartWriter::EStep::Append, [&](CFile& file) {
        std::memset(m_pBuffer.get(), 0, 16384);
        // Clears the identifiers of an earlier run, so that a second Write starts with an empty
        // store.
        m_ids = CIdentifierStore{};
        CBuilder builder(*this);
        if (!builder.Build()) {
            m_head.SetError(mxf::kNoIdentifierText);
            return false;
        }
        const size_t nSize = builder.Size();
        file.Write(m_pBuffer.get(), static_cast<UINT>(nSize));

        // The old copy goes first, so after a failed allocation there is no copy and the size is
        // 0. The file already has the new header by then.
        m_pCopy.reset();
        m_nCopySize = 0;
        std::unique_ptr<uint8_t[]> pCopy(new (std::nothrow) uint8_t[nSize + 1]);
        if (!pCopy) {
            m_head.SetError(u"ヘッダのメタデータを保存する為のNewに失敗しました。");
            return false;
        }
        std::memcpy(pCopy.get(), m_pBuffer.get(), nSize);
        // The closing zero is not counted in m_nCopySize.
        pCopy[nSize] = 0;
        m_pCopy = std::move(pCopy);
        m_nCopySize = static_cast<int>(nSize);
        return true;
    });
}
