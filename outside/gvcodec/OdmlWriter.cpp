/*
 * Lays the movie out in the order of the calls: Open writes the headers and starts the first frame
 * list, AddFrame appends frames and moves on to another form when one is full, and Close ends the
 * last form and then goes back to fill in the super index that Open reserved. StartMovi and
 * FinishForm bracket each form's frame list, and the offsets and lengths collected between them
 * become its indexes. A step that fails returns its text at once, with the open chunks left as
 * they are. The current file position decides where chunks begin and end, so the steps cannot
 * change places.
 */
#include "outside/gvcodec/OdmlWriter.h"

#include <cmath>
#include <cstring>
#include <new>

namespace {

constexpr uint32_t kFrameId = RiffFourCC("00dc");

// A zero-filled block in which headers and indexes are built, so a field that is not put goes out
// as 0. Values are stored low byte first on any host: Put32(0, 0x01020304) gives 04 03 02 01. The
// block must be made large enough for the last field put into it.
class CBytes {
public:
    explicit CBytes(size_t cb) : m_bytes(cb, 0) {}
    void Put32(size_t at, uint32_t v)
    {
        for (int i = 0; i < 4; ++i) m_bytes[at + i] = uint8_t(v >> (8 * i));
    }
    void Put16(size_t at, uint16_t v) { m_bytes[at] = uint8_t(v), m_bytes[at + 1] = uint8_t(v >> 8); }
    void Put64(size_t at, uint64_t v) { Put32(at, uint32_t(v)), Put32(at + 4, uint32_t(v >> 32)); }
    const uint8_t* data() const { return m_bytes.data(); }
    uint32_t size() const { return uint32_t(m_bytes.size()); }

private:
    std::vector<uint8_t> m_bytes;
};

// The headers' rates are truncated products of doubles; a rate or scale of
// 0 must not turn into a conversion of infinity.
uint32_t Truncate32(double d)
{
    // Written as a negation so that NaN, as from 0/0, gives 0 as well; infinity passes on to the
    // next line and gives UINT32_MAX.
    if (!(d >= 0)) return 0;
    return d >= 4294967295.0 ? UINT32_MAX : uint32_t(d);
}

} // namespace

// Data bytes of a standard index of n entries: whole multiples of 1024.
uint64_t COdmlWriter::IndexDataBytes(uint64_t n) const
{
    // A 24-byte index header and 8 bytes per frame. For 125 frames cb is exactly 1024, which stays
    // 1024, or becomes 2048 with bIndexPadAlways; for 126 frames it is 1032 and both ways give
    // 2048.
    const uint64_t cb = 24 + 8 * n;
    return m_params.bIndexPadAlways ? (cb / 1024 + 1) * 1024 : (cb + 1023) / 1024 * 1024;
}

// Chunks are closed from the inside out, because each Ascend takes the current position as the end
// of its chunk. On success the form and its "movi" list stay open for AddFrame. The declared frame
// count goes into the headers as given and is not adjusted to the frames that follow.
const char16_t* COdmlWriter::Open(const COdmlParams& params)
{
    m_params = params;
    m_nForms = 0;
    m_dwWritten = m_dwFormBytes = m_dwFormFirst = 0;
    // A negative base marks a form that has no frame yet; AddFrame sets it at the first one.
    m_nFormBase = -1;
    m_arrIndexPos.clear(), m_arrFormFrames.clear(), m_arrOffset.clear(), m_arrLength.clear();

    const uint32_t w = params.dwWidth, h = params.dwHeight, n = params.dwDeclaredFrames;
    const double dFps = double(params.nRate) / double(params.nScale);
    m_ckForm = CRiffChunk();
    m_ckForm.fccType = RiffFourCC("AVI ");
    if (!m_riff.CreateChunk(m_ckForm, CRiffFile::createRiff)) return u"RIFFチャンクが作成できませんでした";
    m_nForms = 1;
    CRiffChunk hdrl;
    hdrl.fccType = RiffFourCC("hdrl");
    if (!m_riff.CreateChunk(hdrl, CRiffFile::createList)) return u"hdrlリストが作成できませんでした";

    CBytes avih(56);
    // Microseconds per frame, rounded by the added half: 30000/1001 gives 33366.67 and is stored
    // as 33367.
    avih.Put32(0, Truncate32(1000000.0 / dFps + 0.5));
    avih.Put32(4, Truncate32(double(w) * dFps * double(h) * 4));
    // The flag that announces an "idx1" index, which FinishForm writes for the first form.
    avih.Put32(12, 0x10);
    avih.Put32(16, n);
    avih.Put32(24, 1);
    avih.Put32(28, w * h * 4);
    avih.Put32(32, w);
    avih.Put32(36, h);
    CRiffChunk ck;
    ck.ckid = RiffFourCC("avih");
    if (!m_riff.CreateChunk(ck, 0)) return u"avihチャンクが作成できませんでした";
    if (!m_riff.Write(avih.data(), avih.size())) return u"avihの書き込みに失敗しました";
    if (!m_riff.Ascend(ck)) return u"avihからの移動に失敗しました";

    CRiffChunk strl;
    strl.fccType = RiffFourCC("strl");
    if (!m_riff.CreateChunk(strl, CRiffFile::createList)) return u"strlリストが作成できませんでした";
    CBytes strh(56);
    strh.Put32(0, RiffFourCC("vids"));
    strh.Put32(4, params.dwHandler);
    strh.Put32(20, uint32_t(params.nScale));
    strh.Put32(24, uint32_t(params.nRate));
    strh.Put32(32, n);
    strh.Put32(36, w * h * 4);
    ck = CRiffChunk();
    ck.ckid = RiffFourCC("strh");
    if (!m_riff.CreateChunk(ck, 0)) return u"strhチャンクが作成できませんでした";
    if (!m_riff.Write(strh.data(), strh.size())) return u"strhの書き込みに失敗しました";
    if (!m_riff.Ascend(ck)) return u"strhからの移動に失敗しました";

    // Codec data after the bitmap header is counted in its size, as
    // outside readers expect.
    const uint32_t cbExtra = uint32_t(params.formatExtra.size());
    CBytes strf(40 + cbExtra);
    strf.Put32(0, 40 + cbExtra);
    strf.Put32(4, w);
    strf.Put32(8, h);
    strf.Put16(12, 1);
    strf.Put16(14, 32);
    strf.Put32(16, params.dwHandler);
    strf.Put32(20, w * h * 4);
    // The cast only undoes the const of data(); the block itself is not const, so writing to it is
    // allowed.
    if (cbExtra) std::memcpy(const_cast<uint8_t*>(strf.data()) + 40, params.formatExtra.data(), cbExtra);
    ck = CRiffChunk();
    ck.ckid = RiffFourCC("strf");
    if (!m_riff.CreateChunk(ck, 0)) return u"strfチャンクが作成できませんでした";
    if (!m_riff.Write(strf.data(), strf.size())) return u"strfの書き込みに失敗しました";
    if (!m_riff.Ascend(ck)) return u"strfからの移動に失敗しました";

    // The entry area keeps the chunk, header included, on whole 4096-byte
    // pages.
    const uint64_t cbEntries = 4096 * (16 * uint64_t(n) / 4096) + 4064;
    ck = CRiffChunk();
    ck.ckid = RiffFourCC("indx");
    if (!m_riff.CreateChunk(ck, 0)) return u"indexチャンクが作成できませんでした";
    m_nSuperHeader = m_riff.GetPosition();
    CBytes super(24);
    super.Put16(0, 4);
    // A provisional count of entries in use; Close overwrites it with the number of forms.
    super.Put32(4, 1);
    super.Put32(8, kFrameId);
    if (!m_riff.Write(super.data(), super.size())) return u"indexデータの書き込みに失敗しました";
    m_nSuperEntries = m_riff.GetPosition();
    if (cbEntries > UINT32_MAX - 32) return u"空オフセットデータのメモリ確保に失敗しました";
    // For 1000 declared frames cbEntries is 4096 * 3 + 4064 = 16352, room for 1022 forms; the two
    // headers of 8 and 24 bytes make it 16384, four pages. AddFrame opens no form past this
    // capacity, so the entries Close writes stay inside the reserved area.
    m_dwSuperCapacity = uint32_t(cbEntries / 16);
    try {
        const CBytes zeros(cbEntries);
        if (!m_riff.Write(zeros.data(), zeros.size())) return u"空オフセットデータの書き込みに失敗しました";
    } catch (const std::bad_alloc&) {
        return u"空オフセットデータのメモリ確保に失敗しました";
    }
    if (!m_riff.Ascend(ck)) return u"indexからの移動に失敗しました";
    if (!m_riff.Ascend(strl)) return u"strlからの移動に失敗しました";

    CRiffChunk odml;
    odml.fccType = RiffFourCC("odml");
    if (!m_riff.CreateChunk(odml, CRiffFile::createList)) return u"odmlリストが作成できませんでした";
    ck = CRiffChunk();
    ck.ckid = RiffFourCC("dmlh");
    if (!m_riff.CreateChunk(ck, 0)) return u"dmlhチャンクが作成できませんでした";
    CBytes dmlh(4);
    dmlh.Put32(0, n);
    if (!m_riff.Write(dmlh.data(), dmlh.size())) return u"dmlhデータの書き込みに失敗しました";
    const CBytes zeros(244);
    if (!m_riff.Write(zeros.data(), zeros.size())) return u"dmlhのbyte境界調整に失敗しました";
    if (!m_riff.Ascend(ck)) return u"dmlhからの移動に失敗しました";
    if (!m_riff.Ascend(odml)) return u"odmlからの移動に失敗しました";
    if (!m_riff.Ascend(hdrl)) return u"hdrlからの移動に失敗しました";

    if (const char16_t* psz = WriteJunk(u"JUNKデータの書き込みに失敗しました")) return psz;
    return StartMovi();
}

const char16_t* COdmlWriter::WriteJunk(const char16_t* pszDataFailure)
{
    const uint64_t nAt = m_riff.GetPosition();
    CRiffChunk ck;
    ck.ckid = RiffFourCC("JUNK");
    if (nAt == UINT64_MAX || !m_riff.CreateChunk(ck, 0)) return u"JUNKチャンクが作成できませんでした";
    // Ends the chunk 4 bytes past a multiple of 1024. At position 500 the data starts at 508 and
    // takes 1024 - 504 = 520 bytes, up to 1028. The size is at least 1 and at most 1024.
    const CBytes zeros(1024 - (nAt + 4) % 1024);
    if (!m_riff.Write(zeros.data(), zeros.size())) return pszDataFailure;
    if (!m_riff.Ascend(ck)) return u"JUNKからの移動に失敗しました";
    return nullptr;
}

const char16_t* COdmlWriter::StartMovi()
{
    m_ckMovi = CRiffChunk();
    m_ckMovi.fccType = RiffFourCC("movi");
    if (!m_riff.CreateChunk(m_ckMovi, CRiffFile::createList)) return u"moviリストが作成できませんでした";
    // The position just behind the list type, where the header of the first frame chunk will
    // stand. It is the base that the form's "ix00" offsets count from.
    m_nMoviData = m_riff.GetPosition();
    return nullptr;
}

// True when one more frame of cb bytes, the form's standard index and (in
// the first form) the AVI 1.0 index would take the form past what its
// 32-bit size can say.
bool COdmlWriter::FormWouldWrap(uint32_t cb)
{
    const uint64_t nPos = m_riff.GetPosition();
    if (nPos == UINT64_MAX || nPos < m_ckForm.dwDataOffset) return true;
    // Counts the frame about to be added, since its entry can push the index into another 1024
    // bytes. The indexes are written only when the form ends, so their room has to be reckoned in
    // beforehand.
    const uint64_t nFrames = m_dwWritten - m_dwFormFirst + 1;
    uint64_t cbForm = nPos - m_ckForm.dwDataOffset + 8 + cb + (cb & 1) + 8 + IndexDataBytes(nFrames);
    if (m_nForms == 1) cbForm += 8 + 16 * uint64_t(m_params.dwDeclaredFrames);
    return cbForm > UINT32_MAX;
}

const char16_t* COdmlWriter::AddFrame(const void* pData, uint32_t cb)
{
    // A form always takes its first frame, so that no form is left empty
    // when one frame alone passes the maximum.
    if (m_dwWritten > m_dwFormFirst) {
        const bool bWrap = FormWouldWrap(cb);
        // Summed in 64 bits so that the sum itself cannot wrap. With a maximum of 100, frames of
        // 60 and 40 bytes share a form and one more byte starts the next.
        if (bWrap || uint64_t(m_dwFormBytes) + cb > m_params.dwMaxFormBytes) {
            // The super index has room for a fixed number of forms; once
            // it is full the last form grows for as long as it can.
            if (uint32_t(m_nForms) < m_dwSuperCapacity) {
                // The old form is finished while m_nForms still holds its number, as "idx1" is
                // written only when that is 1, and before the new RIFF header, which must not fall
                // inside the old form.
                if (const char16_t* psz = FinishForm(false)) return psz;
                m_ckForm = CRiffChunk();
                m_ckForm.fccType = RiffFourCC("AVIX");
                if (!m_riff.CreateChunk(m_ckForm, CRiffFile::createRiff)) return u"RIFF AVIXが作成できませんでした";
                ++m_nForms;
                if (const char16_t* psz = WriteJunk(u"JUNKのbyte境界調整に失敗しました")) return psz;
                if (const char16_t* psz = StartMovi()) return psz;
            } else if (bWrap) {
                return u"RIFF AVIXが作成できませんでした";
            }
        }
    }
    CRiffChunk ck;
    ck.ckid = kFrameId;
    if (!m_riff.CreateChunk(ck, 0)) return u"00dcチャンクが作成できませんでした";
    const uint64_t nData = ck.dwDataOffset;
    // Makes the first frame's offset 4, the distance from the "movi" type to its chunk header,
    // which is how "idx1" counts. FinishForm adds 4 to get the distance from m_nMoviData to the
    // data, as "ix00" wants it.
    if (m_nFormBase < 0) m_nFormBase = int64_t(nData) - 4;
    if (!m_riff.Write(pData, cb)) return u"フレームデータの書き込みに失敗しました";
    if (!m_riff.Ascend(ck)) return u"00dcからの移動に失敗しました";
    // Recorded only after the chunk is closed, so a frame whose writing failed gets no index
    // entry.
    m_arrOffset.push_back(uint32_t(int64_t(nData) - m_nFormBase));
    m_arrLength.push_back(cb);
    m_dwFormBytes += cb;
    ++m_dwWritten;
    return nullptr;
}

// Puts "ix00" at the end of the frame list, closes the list, adds "idx1" behind it in the first
// form and closes the form. bClosing only picks between two spellings of one failure text.
const char16_t* COdmlWriter::FinishForm(bool bClosing)
{
    const uint64_t nIndexPos = m_riff.GetPosition();
    const uint32_t nFrames = m_dwWritten - m_dwFormFirst;
    // This is where the chunk header of "ix00" begins, not its data; Close stores it in the super
    // index.
    m_arrIndexPos.push_back(nIndexPos);
    m_arrFormFrames.push_back(nFrames);
    m_nFormBase = -1;
    m_dwFormBytes = 0;

    CRiffChunk ck;
    ck.ckid = RiffFourCC("ix00");
    if (nIndexPos == UINT64_MAX || !m_riff.CreateChunk(ck, 0)) return u"ix00チャンクが作成できませんでした";
    CBytes header(24);
    header.Put32(0, 2 | (1u << 24)); // 2 words per entry, index of chunks
    header.Put32(4, nFrames);
    header.Put32(8, kFrameId);
    header.Put64(12, m_nMoviData);
    if (!m_riff.Write(header.data(), header.size())) return u"ix00データの書き込みに失敗しました";
    CBytes entries(8 * size_t(nFrames));
    for (uint32_t i = 0; i < nFrames; ++i) {
        entries.Put32(8 * size_t(i), m_arrOffset[m_dwFormFirst + i] + 4);
        // The top bit of a size would mark a frame that is not a key frame. Clearing it makes each
        // frame a key frame, as the flag 0x10 does in "idx1".
        entries.Put32(8 * size_t(i) + 4, m_arrLength[m_dwFormFirst + i] & 0x7FFFFFFFu);
    }
    if (nFrames && !m_riff.Write(entries.data(), entries.size()))
        return bClosing ? u"ix00:オフセットデータの書き込みに失敗しました" : u"ix00：オフセットデータの書き込みに失敗しました";
    // For 10 frames this is 1024 - 24 - 80 = 920 bytes. It can be 0, as for 125 frames without
    // bIndexPadAlways, and then nothing is written.
    const CBytes padding(IndexDataBytes(nFrames) - 24 - 8 * uint64_t(nFrames));
    if (padding.size() && !m_riff.Write(padding.data(), padding.size())) return u"ix00のbyte境界調整に失敗しました";
    if (!m_riff.Ascend(ck)) return u"ix00からの移動に失敗しました";
    if (!m_riff.Ascend(m_ckMovi)) return u"moviからの移動に失敗しました";
    m_dwFormFirst = m_dwWritten;

    if (m_nForms == 1) {
        // One entry per declared frame; frames of later forms, and frames
        // not written, have zero entries.
        const uint32_t nDeclared = m_params.dwDeclaredFrames;
        CRiffChunk idx1;
        idx1.ckid = RiffFourCC("idx1");
        if (!m_riff.CreateChunk(idx1, 0)) return u"idx1チャンクが作成できませんでした";
        try {
            CBytes index(16 * size_t(nDeclared));
            // The first form starts at frame 0, so i indexes the offset and length arrays
            // directly. With 100 declared frames and 60 in the form, entries 60 to 99 stay zero;
            // frames past the declared number get no entry.
            for (uint32_t i = 0; i < nDeclared && i < m_arrFormFrames[0]; ++i) {
                index.Put32(16 * size_t(i), kFrameId);
                index.Put32(16 * size_t(i) + 4, 0x10);
                index.Put32(16 * size_t(i) + 8, m_arrOffset[i]);
                index.Put32(16 * size_t(i) + 12, m_arrLength[i]);
            }
            if (index.size() && !m_riff.Write(index.data(), index.size())) return u"idx1データの書き込みに失敗しました";
        } catch (const std::bad_alloc&) {
            return u"idx1データの書き込みに失敗しました";
        }
        if (!m_riff.Ascend(idx1)) return u"idx1からの移動に失敗しました";
    }
    if (!m_riff.Ascend(m_ckForm)) return u"RIFFからの移動に失敗しました";
    return nullptr;
}

// Has to be the last call, as it leaves the file position inside the super index near the start of
// the file. Only reserved bytes are overwritten there, so no chunk changes size and no Ascend is
// needed. Without any frame it still writes a form with an empty "ix00".
const char16_t* COdmlWriter::Close()
{
    if (const char16_t* psz = FinishForm(true)) return psz;
    CBytes count(4);
    count.Put32(0, uint32_t(m_nForms));
    if (!m_riff.Seek(m_nSuperHeader + 4)) return u"indexDataへのSeekに失敗しました";
    if (!m_riff.Write(count.data(), count.size())) return u"indexDataデータの書き換えに失敗しました";
    if (!m_riff.Seek(m_nSuperEntries)) return u"indexへのSeekに失敗しました";
    CBytes entries(16 * m_arrIndexPos.size());
    for (size_t i = 0; i < m_arrIndexPos.size(); ++i) {
        entries.Put64(16 * i, m_arrIndexPos[i]);
        // The size of the index data with its padding, without the 8-byte chunk header.
        entries.Put32(16 * i + 8, uint32_t(IndexDataBytes(m_arrFormFrames[i])));
        entries.Put32(16 * i + 12, m_arrFormFrames[i]);
    }
    if (!m_riff.Write(entries.data(), entries.size())) return u"indexデータの書き換えに失敗しました";
    if (!m_riff.Flush()) return u"ビデオの書き込み終了処理に失敗しました";
    return nullptr;
}
