/*
 * Reads and writes AVI movies of HQ and HQX pictures, with the coding done by a library reached
 * through a table of function pointers. Opening a movie for reading walks its RIFF chunks once and
 * keeps each recorded chunk's position and size in a slot, so that a later read seeks straight to
 * the frame, decodes it to BGRA and remembers the last one decoded. Writing hands frames in turn
 * to a ring of encoders, which may code on threads, while the calling thread writes the results in
 * frame order. The library must be bound and started first, which m_bInit records, and the
 * encoders must be stopped before it is unloaded.
 */
#include "outside/gvcodec/GVHQCore.h"

#include <dlfcn.h>
#include <fcntl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <thread>

#include "platform/File.h"
#include "platform/Process.h"
#include "platform/SafeWrite.h"
#include "raster/KWFrameBuffer.h"
#include "outside/gvcodec/OdmlWriter.h"
#include "outside/gvcodec/RiffFile.h"

namespace {

// What one encoder query describes: a BGRA picture of a size, its aspect,
// rate and field order, and the writer's two qualities. The stream
// description points into the object, which is therefore neither copied
// nor moved.
struct CEncoderQuery {
    GVC_VideoFormat format {};
    GVC_EncoderSettings settings {};
    GVC_StreamInfo info {};

    // The two qualities are cut to 16 bits here, so values above 32767 do not survive. Since info
    // holds the addresses of format and settings, the query object has to live as long as any
    // codec call that is given its info.
    CEncoderQuery(int32_t nWidth, int32_t nHeight, const int (&nAspect)[2], int nRate, int nScale,
                  GVC_FieldOrder nFieldOrder, const DWORD (&dwQuality)[2])
    {
        format.dwSize = sizeof format;
        format.dwPixelFormat = GVC_PIXEL_FORMAT_BGRA;
        format.dwReserved12 = 2;
        format.nWidth = nWidth;
        format.nHeight = nHeight;
        format.nAspectX = nAspect[0];
        format.nAspectY = nAspect[1];
        format.nRate = nRate;
        format.nScale = nScale;
        format.nFieldOrder = nFieldOrder;
        settings.dwSize = sizeof settings;
        settings.dwId = GVC_ENCODER_SETTINGS_ID;
        settings.nQuality1 = int16_t(dwQuality[0]);
        settings.nQuality2 = int16_t(dwQuality[1]);
        info.dwSize = sizeof info;
        info.pFormat = &format;
        info.pSettings = &settings;
    }
    CEncoderQuery(const CEncoderQuery&) = delete;
    CEncoderQuery& operator=(const CEncoderQuery&) = delete;
};

// Both spellings of a video chunk of stream 00 count as frames: by AVI convention dc marks
// compressed data and db uncompressed data.
constexpr uint32_t kFrameChunk = RiffFourCC("00dc");
constexpr uint32_t kFrameChunkPlain = RiffFourCC("00db");

bool IsHQX(DWORD dwCode) { return dwCode == GVC_CODEC_HQX || dwCode == GVC_CODEC_HQX_LOWER; }

// The HQ and HQX codes, and the code of the frames our own codec library
// writes in place of HQX.
bool IsAccepted(DWORD dwCode)
{
    return dwCode == GVC_CODEC_HQ || dwCode == GVC_CODEC_HQ_LOWER || IsHQX(dwCode) || dwCode == GVC_CODEC_ULRA;
}

// Reads a little-endian value whatever the alignment of p, which must have four readable bytes.
// The bytes 80 07 00 00 give 0x0780, or 1920. Each byte is widened to unsigned before its shift,
// since a top byte of 0x80 or more shifted by 24 would not fit a signed int.
uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// The pointer's type comes from the table member passed in, so the cast takes the signature
// declared in the codec header. A missing name leaves the member null and returns false, which
// ends the chain of binds in LoadCodecFrom at that name.
template <typename F>
bool BindOne(void* hModule, const char* pszName, F& pfn)
{
    pfn = reinterpret_cast<F>(::dlsym(hModule, pszName));
    return pfn != nullptr;
}

} // namespace

// The codec calls below go through the pointers without a null test of their own, so Bind accepts
// a table only when this returns true. An entry point added to the table has to be added here and
// to LoadCodecFrom as well.
bool CGVHQCodec::IsComplete() const
{
    return GVC_Startup && GVC_Cleanup && GVC_VideoDecoder_Query && GVC_VideoDecoder_GetStreamInfo &&
           GVC_VideoDecoder_Init && GVC_VideoDecoder_DecodeFrame && GVC_VideoDecoder_Close && GVC_VideoEncoder_Query &&
           GVC_VideoEncoder_GetMaxFrameSize && GVC_VideoEncoder_Init && GVC_VideoEncoder_EncodeFrame &&
           GVC_VideoEncoder_Close;
}

// One movie open for reading. A non-null pFile is what marks the slot as open, and OpenSlot tests
// just that. arrPosition and arrSize run in parallel: entry n of both describes the data of frame
// n.
struct CGVHQCore::CSlot {
    int32_t nLastFrame = -1;
    DWORD dwCodec = 0, dwWidth = 0, dwHeight = 0, dwFrames = 0;
    double dFps = 0;
    std::unique_ptr<CFile> pFile;
    std::unique_ptr<CKWFrameBuffer> pFrame;
    // The block comes from malloc, hence free as its deleter. dwReadCapacity is its size in bytes
    // and has to change together with it.
    std::unique_ptr<BYTE, decltype(&std::free)> pRead {nullptr, &std::free};
    // Decode clears and fills the block up to this size, so it must never exceed what was
    // allocated.
    DWORD dwReadCapacity = 0;
    std::vector<uint64_t> arrPosition;
    std::vector<uint32_t> arrSize;
};

// The raw headers of a movie, zeroed beforehand so that fields past the end of a short chunk read
// as 0. The sizes are those of the AVI main header, the stream header and the bitmap header. riff
// stays filled after ReadHeaders because the search for the frames goes on inside that same form.
struct CGVHQCore::CHeaders {
    CRiffChunk riff;
    uint8_t avih[56] = {};
    uint8_t strh[56] = {};
    uint8_t strf[40] = {};
    // Offset 4 of the stream header is its handler code and offset 16 of the bitmap header its
    // compression code. The handler wins when it is not 0. With bHandlerOnly the bitmap header is
    // not consulted, which matches ReadHeaders not reading it in that case.
    DWORD Codec(bool bHandlerOnly) const
    {
        const DWORD dwHandler = Le32(strh + 4);
        if (bHandlerOnly) return dwHandler;
        return dwHandler ? dwHandler : Le32(strf + 16);
    }
};

CGVHQCore::CGVHQCore() : m_pSlots(std::make_unique<std::array<CSlot, kSlots>>())
{
    // Only the program's own folder: never the current folder or a search
    // path, where another library of the same name could be planted.
    LoadCodecFrom(kw::ProgramFolder());
}

// True means that a library was loaded and its entry points were all found. Whether its start-up
// succeeded is told by m_bInit, which Bind sets. An empty folder loads nothing and returns false,
// after any earlier library has already been let go.
bool CGVHQCore::LoadCodecFrom(const CString& strFolder)
{
    // A library whose start-up failed is let go before another is tried.
    ReleaseCodec();
    CGVHQCodec codec;
    if (!strFolder.IsEmpty()) {
        // The first name that loads is taken. The second is tried when the first cannot be opened,
        // not when the first turns out to lack an entry point.
        for (const char16_t* pszName : {u"libgvcodec2.so", u"libgvcodec.so"}) {
            // RTLD_NOW resolves the library's own references at load, so an unresolvable one fails
            // here and not in the middle of a movie. RTLD_LOCAL keeps its symbols from being used
            // to resolve those of libraries loaded later.
            m_hModule = ::dlopen((strFolder + pszName).ToUtf8().c_str(), RTLD_NOW | RTLD_LOCAL);
            if (m_hModule) break;
        }
    }
    if (!m_hModule) return false;
    const bool bAll = BindOne(m_hModule, "GVC_Startup", codec.GVC_Startup) &&
                      BindOne(m_hModule, "GVC_Cleanup", codec.GVC_Cleanup) &&
                      BindOne(m_hModule, "GVC_VideoDecoder_Query", codec.GVC_VideoDecoder_Query) &&
                      BindOne(m_hModule, "GVC_VideoDecoder_GetStreamInfo", codec.GVC_VideoDecoder_GetStreamInfo) &&
                      BindOne(m_hModule, "GVC_VideoDecoder_Init", codec.GVC_VideoDecoder_Init) &&
                      BindOne(m_hModule, "GVC_VideoDecoder_DecodeFrame", codec.GVC_VideoDecoder_DecodeFrame) &&
                      BindOne(m_hModule, "GVC_VideoDecoder_Close", codec.GVC_VideoDecoder_Close) &&
                      BindOne(m_hModule, "GVC_VideoEncoder_Query", codec.GVC_VideoEncoder_Query) &&
                      BindOne(m_hModule, "GVC_VideoEncoder_GetMaxFrameSize", codec.GVC_VideoEncoder_GetMaxFrameSize) &&
                      BindOne(m_hModule, "GVC_VideoEncoder_Init", codec.GVC_VideoEncoder_Init) &&
                      BindOne(m_hModule, "GVC_VideoEncoder_EncodeFrame", codec.GVC_VideoEncoder_EncodeFrame) &&
                      BindOne(m_hModule, "GVC_VideoEncoder_Close", codec.GVC_VideoEncoder_Close);
    if (!bAll) {
        ::dlclose(m_hModule);
        m_hModule = nullptr;
        return false;
    }
    // The table is handed over only when complete, so a partly filled one never reaches m_codec.
    Bind(codec);
    return true;
}

// The order matters: the encoders belong to the library and are closed through its table, so they
// go before the clean-up, and the unloading comes last. Emptying m_codec keeps no pointer into
// code that is no longer mapped. With nothing loaded this does no more than reset the state.
void CGVHQCore::ReleaseCodec()
{
    StopEncoders();
    if (m_bInit) m_codec.GVC_Cleanup();
    m_bInit = false;
    m_codec = CGVHQCodec();
    if (m_hModule) ::dlclose(m_hModule);
    m_hModule = nullptr;
}

// The slot keeps ownership: the pointer ends with the slot's release, and the next decode without
// a target writes over the same picture. A bad or closed slot gives null without reporting an
// error.
CKWFrameBuffer* CGVHQCore::GetReadFrameBuffer(int nSlot)
{
    if (nSlot < 0 || nSlot >= kSlots) return nullptr;
    return (*m_pSlots)[size_t(nSlot)].pFrame.get();
}

// Decode returns the slot's picture as it stands when the wanted frame equals this number. Setting
// -1 therefore forces the next read to decode again, for instance after a caller has drawn into
// the picture.
void CGVHQCore::SetReadLastFrame(int nSlot, int nFrame)
{
    if (nSlot >= 0 && nSlot < kSlots) (*m_pSlots)[size_t(nSlot)].nLastFrame = nFrame;
}

CGVHQCore::CGVHQCore(const CGVHQCodec& codec) : m_pSlots(std::make_unique<std::array<CSlot, kSlots>>())
{
    Bind(codec);
}

// An incomplete table is ignored without a message and leaves m_bInit false, so later calls report
// the codec as not initialised. m_bInit is set only after a start-up that returned 0, because it
// also decides whether GVC_Cleanup is owed.
void CGVHQCore::Bind(const CGVHQCodec& codec)
{
    if (!codec.IsComplete()) return;
    m_codec = codec;
    if (m_codec.GVC_Startup(GVC_VERSION) != 0) {
        Fail(u"HQコーデックの初期化に失敗しました");
        return;
    }
    m_bInit = true;
}

// A movie still being written is dropped here, not finished: its pending frames are not written.
// That step comes first because closing the encoders calls into the library, which is cleaned up
// and unloaded at the end.
CGVHQCore::~CGVHQCore()
{
    AbandonWriter();
    for (CSlot& slot : *m_pSlots) ReleaseSlot(slot);
    // Only a start-up that succeeded is matched: the library counts them,
    // and a stray clean-up would end another object's.
    if (m_bInit) m_codec.GVC_Cleanup();
    if (m_hModule) ::dlclose(m_hModule);
}

// The lowest byte comes first, as the code lies in the file: 0x64636261 gives "abcd".
CString CGVHQCore::GetFmtCodeStr(DWORD dwCode)
{
    CString str;
    str.Format(u"%c%c%c%c", int(dwCode & 0xFF), int((dwCode >> 8) & 0xFF), int((dwCode >> 16) & 0xFF),
               int(dwCode >> 24));
    return str;
}

// Goes down RIFF, hdrl, avih and then one strl list with its strh and strf, and climbs back out of
// each chunk before looking for its sibling. On success the file stands after the header list but
// still inside the RIFF form, where OpenReadVideoFile goes on to look for movi. On failure the
// message has been set and h may be partly filled.
bool CGVHQCore::ReadHeaders(CFile& file, CHeaders& h)
{
    CRiffFile riff(file);
    h.riff.fccType = RiffFourCC("AVI ");
    if (!riff.Descend(h.riff, nullptr, CRiffFile::findRiff)) {
        Fail(u"フォーマットエラー：AVIチャンクが見つかりませんでした");
        return false;
    }
    CRiffChunk hdrl, avih, strl, strh, strf;
    hdrl.fccType = RiffFourCC("hdrl");
    if (!riff.Descend(hdrl, &h.riff, CRiffFile::findList)) {
        Fail(u"フォーマットエラー：hdrlチャンクが見つかりませんでした");
        return false;
    }
    avih.ckid = RiffFourCC("avih");
    if (!riff.Descend(avih, &hdrl, CRiffFile::findChunk)) {
        Fail(u"フォーマットエラー：avihチャンクが見つかりませんでした");
        return false;
    }
    // A short header leaves its missing fields 0.
    riff.Read(h.avih, std::min<uint32_t>(avih.cksize, sizeof h.avih));
    riff.Ascend(avih);
    strl.fccType = RiffFourCC("strl");
    if (!riff.Descend(strl, &hdrl, CRiffFile::findList)) {
        Fail(u"フォーマットエラー：strl Listが見つかりませんでした");
        return false;
    }
    strh.ckid = RiffFourCC("strh");
    if (!riff.Descend(strh, &strl, CRiffFile::findChunk)) {
        Fail(u"フォーマットエラー：strhチャンクが見つかりませんでした");
        return false;
    }
    riff.Read(h.strh, std::min<uint32_t>(strh.cksize, sizeof h.strh));
    riff.Ascend(strh);
    strf.ckid = RiffFourCC("strf");
    // With bHandlerOnly a movie without an strf chunk is accepted too, as nothing in it is needed
    // then.
    if (!m_flavour.bHandlerOnly) {
        if (!riff.Descend(strf, &strl, CRiffFile::findChunk)) {
            Fail(u"フォーマットエラー：strfチャンクが見つかりませんでした");
            return false;
        }
        riff.Read(h.strf, std::min<uint32_t>(strf.cksize, sizeof h.strf));
        riff.Ascend(strf);
    }
    // The frames come after the header list.
    riff.Ascend(strl);
    riff.Ascend(hdrl);
    return true;
}

// Returns the code found in the file whether or not it can be decoded, and 0 on any failure. The
// file is opened for this call alone and takes no slot.
DWORD CGVHQCore::CheckVideoCodec(const char16_t* pszPath)
{
    if (!m_bInit) {
        Fail(u"HQコーデックが初期化されていません");
        return 0;
    }
    CFile file;
    if (!file.Open(pszPath, CFile::modeRead | CFile::shareDenyNone)) {
        Fail(u"ファイルのオープンに失敗しました");
        return 0;
    }
    CHeaders headers;
    if (!ReadHeaders(file, headers)) return 0;
    return headers.Codec(m_flavour.bHandlerOnly);
}

bool CGVHQCore::CheckVideoCodecIsGVHQ(const char16_t* pszPath)
{
    // A file that cannot be opened or parsed yields 0 here and is reported as an unsupported
    // codec, after the more exact message of CheckVideoCodec.
    if (IsAccepted(CheckVideoCodec(pszPath))) return true;
    Fail(u"フォーマットエラー：未対応のコーデックです");
    return false;
}

// Everything is built in local objects and moved into the slot at the very end, so a failure on
// the way leaves the slot closed and the locals clean up after themselves. Returns 1 on success
// and 0 otherwise. A slot already open is refused, not replaced.
int CGVHQCore::OpenReadVideoFile(int nSlot, const char16_t* pszPath)
{
    if (!m_bInit) {
        Fail(u"HQコーデックが初期化されていません");
        return 0;
    }
    if (nSlot < 0 || nSlot >= kSlots) {
        Fail(u"ビデオがオープンされていません");
        return 0;
    }
    CSlot& slot = (*m_pSlots)[size_t(nSlot)];
    if (slot.pFile) {
        Fail(u"ビデオが既に開かれています");
        return 0;
    }
    slot.arrPosition.clear();
    slot.arrSize.clear();
    auto pFile = std::make_unique<CFile>();
    if (!pFile->Open(pszPath, CFile::modeRead | CFile::shareDenyNone)) {
        Fail(u"ファイルのオープンに失敗しました");
        return 0;
    }
    CHeaders h;
    if (!ReadHeaders(*pFile, h)) return 0;
    const DWORD dwCodec = h.Codec(m_flavour.bHandlerOnly);
    if (!IsAccepted(dwCodec)) {
        Fail(u"フォーマットエラー：未対応のコーデックです");
        return 0;
    }
    // By the AVI main header's layout, offset 16 holds the total frame count, 32 the width and 36
    // the height.
    const DWORD dwWidth = Le32(h.avih + 32), dwHeight = Le32(h.avih + 36), dwTotal = Le32(h.avih + 16);
    // The codec library takes no larger picture; nothing is allocated for
    // one.
    if (dwWidth == 0 || dwHeight == 0 || dwWidth > GVC_MAX_SIDE || dwHeight > GVC_MAX_SIDE ||
        uint64_t(dwWidth) * dwHeight > GVC_MAX_PIXELS) {
        Fail(u"メモリの確保に失敗しました");
        return 0;
    }

    CRiffFile riff(*pFile);
    CRiffChunk movi, ck;
    movi.fccType = RiffFourCC("movi");
    if (!riff.Descend(movi, &h.riff, CRiffFile::findList)) {
        Fail(u"フォーマットエラー：movi Listが見つかりませんでした");
        return 0;
    }
    ck.ckid = kFrameChunk;
    // With findAny the first chunk of movi is taken as a frame whatever its id; otherwise the
    // search is for 00dc alone.
    const UINT nFind = m_flavour.bFirstChunkAnyId ? CRiffFile::findAny : CRiffFile::findChunk;
    if (!riff.Descend(ck, &movi, nFind)) {
        Fail(u"フォーマットエラー：dc00が見つかりませんでした");
        return 0;
    }
    std::vector<uint64_t> arrPosition {ck.dwDataOffset};
    std::vector<uint32_t> arrSize {ck.cksize};
    // The read block starts at twice the first frame's size and grows to the largest chunk
    // recorded. A first frame of 1000 bytes and a later one of 2500 give 2500; with no frame above
    // 2000 it stays at 2000.
    uint64_t cbRead = 2 * uint64_t(ck.cksize);
    const auto Record = [&](const CRiffChunk& c) {
        arrPosition.push_back(c.dwDataOffset);
        arrSize.push_back(c.cksize);
        cbRead = std::max<uint64_t>(cbRead, c.cksize);
    };
    const uint32_t dwId = ck.ckid;
    // Walks the rest of the first movi list, stopping at the declared count or when no further
    // chunk is found. Chunks with other ids, such as sound, are stepped over without being
    // counted.
    while (arrPosition.size() < dwTotal) {
        if (!riff.Ascend(ck)) {
            Fail(u"ファイルポインタの移動に失敗しました");
            return 0;
        }
        // ck serves as both the search key and the result, so the wanted id is put back before
        // each search.
        ck.ckid = dwId;
        if (!riff.Descend(ck, &movi, nFind)) break;
        if (ck.ckid == kFrameChunk || ck.ckid == kFrameChunkPlain) Record(ck);
    }
    if (!riff.Ascend(ck)) {
        Fail(u"dc00からの移動に失敗しました");
        return 0;
    }
    if (!riff.Ascend(movi)) {
        Fail(u"moviからの移動に失敗しました");
        return 0;
    }
    if (!riff.Ascend(h.riff)) {
        Fail(u"RIFFからの移動に失敗しました");
        return 0;
    }
    // Long movies continue in further RIFF forms of type AVIX, each with a movi list of its own.
    // They are searched only while frames are still owed, and having no further form ends the
    // search without an error.
    while (arrPosition.size() < dwTotal) {
        CRiffChunk form;
        form.fccType = RiffFourCC("AVIX");
        if (!riff.Descend(form, nullptr, CRiffFile::findRiff)) break;
        movi = CRiffChunk();
        movi.fccType = RiffFourCC("movi");
        if (!riff.Descend(movi, &form, CRiffFile::findList)) {
            Fail(u"フォーマットエラー：movi Listが見つかりませんでした");
            return 0;
        }
        if (!riff.Descend(ck, &movi, CRiffFile::findAny)) {
            Fail(u"フォーマットエラー：dc00が見つかりませんでした");
            return 0;
        }
        // The first chunk of a continued form is recorded without a look at its id; those after it
        // are checked.
        Record(ck);
        while (arrPosition.size() < dwTotal) {
            if (!riff.Ascend(ck)) {
                Fail(u"ファイルポインタの移動に失敗しました");
                return 0;
            }
            if (!riff.Descend(ck, &movi, CRiffFile::findAny)) break;
            if (ck.ckid == kFrameChunk || ck.ckid == kFrameChunkPlain) Record(ck);
        }
        if (!riff.Ascend(ck)) {
            Fail(u"dc00からの移動に失敗しました");
            return 0;
        }
        if (!riff.Ascend(movi)) {
            Fail(u"moviからの移動に失敗しました");
            return 0;
        }
        if (!riff.Ascend(form)) {
            Fail(u"RIFFからの移動に失敗しました");
            return 0;
        }
    }
    // The count is the main header's, lowered to the chunks found in every
    // form.
    const DWORD dwFrames = std::min<DWORD>(dwTotal, DWORD(arrPosition.size()));

    // Every chunk found lies inside the file, so no frame needs more than
    // the file holds.
    uint64_t cbFile = 0;
    try {
        cbFile = pFile->GetLength();
    } catch (CFileException* e) {
        e->Delete();
    }
    // The ten bytes on top leave room behind the largest frame, and they keep the request above
    // zero even when the first chunk is empty.
    const uint64_t cbBlock = std::min(cbRead, cbFile) + 10;
    std::unique_ptr<BYTE, decltype(&std::free)> pRead(static_cast<BYTE*>(std::malloc(cbBlock)), &std::free);
    std::unique_ptr<CKWFrameBuffer> pFrame;
    // The capacity is kept as a DWORD, so a block too large for 32 bits is refused below before
    // the narrowing cast could cut it. The picture is not even allocated in that case.
    if (pRead && cbBlock <= UINT32_MAX) {
        try {
            pFrame = std::make_unique<CKWFrameBuffer>(LONG(dwWidth), LONG(dwHeight), 1);
        } catch (const std::bad_alloc&) {
        }
    }
    if (!pRead || cbBlock > UINT32_MAX) {
        Fail(u"メモリの確保に失敗しました");
        return 0;
    }
    // IsBuffer returning true is treated as the picture having no pixels, here and again in
    // Decode.
    if (!pFrame || pFrame->IsBuffer()) {
        Fail(m_flavour.pszNoPixelBuffer);
        return 0;
    }
    slot.pRead = std::move(pRead);
    slot.dwReadCapacity = DWORD(cbBlock);
    slot.pFrame = std::move(pFrame);
    slot.arrPosition = std::move(arrPosition);
    slot.arrSize = std::move(arrSize);
    slot.dwCodec = dwCodec;
    slot.dwWidth = dwWidth;
    slot.dwHeight = dwHeight;
    slot.dwFrames = dwFrames;
    // The main header's first field is the time of one frame in microseconds: 40000 gives 25
    // frames a second.
    slot.dFps = 1000000.0 / double(Le32(h.avih));
    slot.nLastFrame = -1;
    // The file goes in last, since its presence is what makes the slot count as open.
    slot.pFile = std::move(pFile);
    return 1;
}

// The common gate of the read calls: it checks the codec, the slot's range and that a movie is
// open, in that order, and sets the message itself. Callers just return their own failure value on
// null, so a 0 from the getters below can mean a closed slot.
CGVHQCore::CSlot* CGVHQCore::OpenSlot(int nSlot)
{
    if (!m_bInit) {
        Fail(u"HQコーデックが初期化されていません");
        return nullptr;
    }
    if (nSlot < 0 || nSlot >= kSlots || !(*m_pSlots)[size_t(nSlot)].pFile) {
        Fail(u"ビデオがオープンされていません");
        return nullptr;
    }
    return &(*m_pSlots)[size_t(nSlot)];
}

DWORD CGVHQCore::GetReadVideoFreams(int nSlot)
{
    const CSlot* p = OpenSlot(nSlot);
    return p ? p->dwFrames : 0;
}

DWORD CGVHQCore::GetReadVideoWidth(int nSlot)
{
    const CSlot* p = OpenSlot(nSlot);
    return p ? p->dwWidth : 0;
}

DWORD CGVHQCore::GetReadVideoHeight(int nSlot)
{
    const CSlot* p = OpenSlot(nSlot);
    return p ? p->dwHeight : 0;
}

DWORD CGVHQCore::GetReadVideoCodec(int nSlot)
{
    const CSlot* p = OpenSlot(nSlot);
    return p ? p->dwCodec : 0;
}

double CGVHQCore::GetReadVideoFps(int nSlot)
{
    const CSlot* p = OpenSlot(nSlot);
    return p ? p->dFps : 0;
}

// Decodes into the caller's picture and leaves the slot's own picture and last frame number alone.
// The target must already have the stream's size, because Decode refuses any other.
bool CGVHQCore::ReadVideoFrame(int nSlot, int nFrame, CKWFrameBuffer* pTarget)
{
    const CSlot* p = OpenSlot(nSlot);
    if (!p) return false;
    return (IsHQX(p->dwCodec) ? ReadVideoFrameHQX(nSlot, nFrame, pTarget)
                              : ReadVideoFrameHQ(nSlot, nFrame, pTarget)) != nullptr;
}

CKWFrameBuffer* CGVHQCore::ReadVideoFrame(int nSlot, int nFrame)
{
    CSlot* p = OpenSlot(nSlot);
    if (!p) return nullptr;
    // A slot picture that has become 0 by 0 is created again at the size from the file's headers,
    // since Decode would otherwise refuse it as not matching the stream.
    if (p->pFrame && p->pFrame->GetWidth() == 0 && p->pFrame->GetHeight() == 0)
        p->pFrame->CreateFrameBuffer(LONG(p->dwWidth), LONG(p->dwHeight), 1);
    return IsHQX(p->dwCodec) ? ReadVideoFrameHQX(nSlot, nFrame, nullptr) : ReadVideoFrameHQ(nSlot, nFrame, nullptr);
}

CKWFrameBuffer* CGVHQCore::ReadVideoFrameHQ(int nSlot, int nFrame, CKWFrameBuffer* pTarget)
{
    return Decode(nSlot, nFrame, pTarget, false);
}

CKWFrameBuffer* CGVHQCore::ReadVideoFrameHQX(int nSlot, int nFrame, CKWFrameBuffer* pTarget)
{
    return Decode(nSlot, nFrame, pTarget, true);
}

// Without a target the frame goes into the slot's own picture, which is returned and stays owned
// by the slot. With one, pTarget itself is returned. A decoder is created and closed for each
// frame, so frames can be asked for in any order.
CKWFrameBuffer* CGVHQCore::Decode(int nSlot, int nFrame, CKWFrameBuffer* pTarget, bool bHQX)
{
    CSlot* pSlot = OpenSlot(nSlot);
    if (!pSlot) return nullptr;
    CSlot& slot = *pSlot;
    if (!slot.pFrame) {
        Fail(u"ビデオがオープンされていません");
        return nullptr;
    }
    // A movie of 80 frames takes 0 to 79.
    if (nFrame < 0 || size_t(nFrame) >= std::min<size_t>(slot.dwFrames, slot.arrPosition.size())) {
        Fail(u"ファイルの読み込みに失敗しました");
        return nullptr;
    }
    // Only a call without a target can be answered from the slot's picture; a target has to be
    // filled each time.
    if (!pTarget && nFrame == slot.nLastFrame) return slot.pFrame.get();

    const uint64_t nPosition = slot.arrPosition[size_t(nFrame)];
    const uint32_t cbFrame = slot.arrSize[size_t(nFrame)];
    CRiffFile riff(*slot.pFile);
    if (riff.GetPosition() != nPosition && !riff.Seek(nPosition)) {
        Fail(u"ファイルのシークに失敗しました");
        return nullptr;
    }
    // Clearing the whole block puts zeros behind the frame in place of the remains of a longer one
    // read earlier. An HQ frame read short also goes on to the decoder with zeros for its missing
    // bytes, while a short HQX frame is refused below.
    std::memset(slot.pRead.get(), 0, slot.dwReadCapacity);
    const uint32_t cbRead = riff.Read(slot.pRead.get(), std::min(cbFrame, slot.dwReadCapacity));
    if (cbFrame == 0 || (bHQX && cbRead != cbFrame)) {
        Fail(u"ファイルの読み込みに失敗しました");
        return nullptr;
    }

    // The lower-case codes are folded into the ones the library is asked with, so the file's own
    // spelling is kept only in slot.dwCodec.
    const DWORD dwCodec = bHQX ? GVC_CODEC_HQX : slot.dwCodec == GVC_CODEC_ULRA ? GVC_CODEC_ULRA : GVC_CODEC_HQ;
    GVC_CompressedFrame frame {};
    frame.dwSize = sizeof frame;
    frame.pData = slot.pRead.get();
    frame.dwLength = cbFrame;
    frame.dwCapacity = slot.dwReadCapacity;
    GVC_VideoFormat format {};
    format.dwSize = sizeof format;
    // Ut Video frames carry no picture size; the file's headers give it.
    if (dwCodec == GVC_CODEC_ULRA) format.nWidth = int32_t(slot.dwWidth), format.nHeight = int32_t(slot.dwHeight);
    GVC_DecoderSettings settings {};
    settings.dwSize = bHQX ? GVC_DECODER_SETTINGS_HQX : GVC_DECODER_SETTINGS_HQ;
    GVC_StreamInfo info {};
    info.dwSize = sizeof info;
    info.pFormat = &format;
    info.pSettings = &settings;
    if (const int32_t n = m_codec.GVC_VideoDecoder_GetStreamInfo(dwCodec, &frame, &info)) {
        CString str(u"ストリーム情報の取得に失敗しました");
        if (!bHQX) str.Format(u"ストリーム情報の取得に失敗しました[%d]", n);
        Fail(str);
        return nullptr;
    }
    // The output format is set after GetStreamInfo has filled in the stream's description, and
    // Query then asks whether the stream can be decoded to it.
    format.dwPixelFormat = GVC_PIXEL_FORMAT_BGRA;
    if (m_codec.GVC_VideoDecoder_Query(dwCodec, &info) != 0) {
        Fail(u"デコーダーへのQueryに失敗しました");
        return nullptr;
    }
    const auto FailDecode = [&](int32_t nError) {
        CString str;
        if (bHQX) str.Format(u"フレーム[%d]のデコードに失敗しました[No=%d][%d][%d]", nFrame, nSlot, nError, nError);
        else str.Format(u"フレーム[%d]のデコードに失敗しました", nFrame);
        Fail(str);
    };
    // The codec writes the stream's rows at the stream's stride: a target
    // of another size would be overrun.
    CKWFrameBuffer* pOut = pTarget ? pTarget : slot.pFrame.get();
    if (pOut->IsBuffer() || format.nWidth <= 0 || format.nHeight <= 0 ||
        pOut->GetWidth() != DWORD(format.nWidth) || pOut->GetHeight() != DWORD(format.nHeight)) {
        FailDecode(GVC_ERR_SIZE_MISMATCH);
        return nullptr;
    }
    GVC_Picture picture {};
    picture.dwSize = sizeof picture;
    picture.pPlane[0] = pOut->GetBufferByte();
    // BGRA takes four bytes a pixel with no padding between rows: a width of 1920 gives a stride
    // of 7680.
    picture.nStride[0] = format.nWidth * 4;
    GVC_VideoDecoder* pDecoder = nullptr;
    if (m_codec.GVC_VideoDecoder_Init(dwCodec, &info, &pDecoder) != 0) {
        Fail(u"デコーダーインスタンスの生成に失敗しました");
        return nullptr;
    }
    GVC_DecodeResult result {};
    result.dwSize = sizeof result;
    const int32_t nDecode = m_codec.GVC_VideoDecoder_DecodeFrame(pDecoder, &frame, &picture, &result);
    // The decoder is closed before either result is looked at, so a failed decode does not leak
    // it. When both fail, the decode's error is the one reported.
    const int32_t nClose = m_codec.GVC_VideoDecoder_Close(pDecoder);
    if (nDecode != 0) {
        FailDecode(nDecode);
        return nullptr;
    }
    if (nClose != 0) {
        Fail(u"デコーダのクローズに失敗しました");
        return nullptr;
    }
    if (pTarget) return pTarget;
    // Set only once the slot's own picture holds the complete frame, as later calls return that
    // picture on the strength of this number.
    slot.nLastFrame = nFrame;
    return slot.pFrame.get();
}

// Returns a slot to its closed state. It also accepts a slot that was never opened, which the
// destructor relies on when it runs over all of them. Pointers handed out by GetReadFrameBuffer or
// ReadVideoFrame end here.
void CGVHQCore::ReleaseSlot(CSlot& slot)
{
    if (slot.pFile) slot.pFile->Abort();
    slot.pFile.reset();
    slot.nLastFrame = -1;
    slot.dwCodec = slot.dwWidth = slot.dwHeight = slot.dwFrames = 0;
    slot.pFrame.reset();
    slot.pRead.reset();
    slot.dwReadCapacity = 0;
    slot.arrPosition.clear();
    slot.arrSize.clear();
}

int CGVHQCore::CloseReadVideoFile(int nSlot)
{
    CSlot* p = OpenSlot(nSlot);
    if (!p) return 0;
    ReleaseSlot(*p);
    return 1;
}

// Codes one picture with an encoder made for it alone. On success the caller owns the returned
// block and must release it with free; dwLength is the part of it in use. On failure it returns
// null with dwLength 0 and the message set. A null pFrame is described as 0 by 0 and left for the
// codec to judge.
BYTE* CGVHQCore::ChangeFbtoHQX(CKWFrameBuffer* pFrame, DWORD& dwLength, int nAspect1, int nAspect2, int nRate,
                               int nScale, GVC_FieldOrder nFieldOrder)
{
    dwLength = 0;
    const int nAspect[2] = {nAspect1, nAspect2};
    CEncoderQuery query(pFrame ? int32_t(pFrame->GetWidth()) : 0, pFrame ? int32_t(pFrame->GetHeight()) : 0, nAspect,
                        nRate, nScale, nFieldOrder, m_dwQuality);
    GVC_VideoFormat& format = query.format;
    GVC_StreamInfo& info = query.info;
    if (const int32_t n = m_codec.GVC_VideoEncoder_Query(GVC_CODEC_HQX, &info)) {
        CString str;
        str.Format(u"エンコーダへの設定値が不正です[%d]", n);
        Fail(str);
        return nullptr;
    }
    uint32_t dwMax = 0;
    if (m_codec.GVC_VideoEncoder_GetMaxFrameSize(GVC_CODEC_HQX, &info, &dwMax) != 0) {
        Fail(u"最大フレーム数の取得に失敗しました");
        return nullptr;
    }
    // malloc(0) may return null, which would look like a lack of memory, so at least one byte is
    // asked for.
    BYTE* pBlock = static_cast<BYTE*>(std::malloc(dwMax ? dwMax : 1));
    if (!pBlock) {
        Fail(u"メモリの確保に失敗しました");
        return nullptr;
    }
    GVC_CompressedFrame frame {};
    frame.dwSize = sizeof frame;
    frame.pData = pBlock;
    frame.dwCapacity = dwMax;
    GVC_Picture picture {};
    picture.dwSize = sizeof picture;
    picture.pPlane[0] = pFrame ? pFrame->GetBufferByte() : nullptr;
    picture.nStride[0] = format.nWidth * 4;
    GVC_VideoEncoder* pEncoder = nullptr;
    if (m_codec.GVC_VideoEncoder_Init(GVC_CODEC_HQX, &info, &pEncoder) != 0) {
        std::free(pBlock);
        Fail(u"エンコーダの初期化に失敗しました");
        return nullptr;
    }
    const int32_t nEncode = m_codec.GVC_VideoEncoder_EncodeFrame(pEncoder, &picture, nullptr, &frame);
    m_codec.GVC_VideoEncoder_Close(pEncoder);
    // A length past the block would have the writer copy bytes it never had.
    if (nEncode != 0 || frame.dwLength > dwMax) {
        std::free(pBlock);
        Fail(u"フレームのエンコードに失敗しました");
        return nullptr;
    }
    dwLength = frame.dwLength;
    return pBlock;
}

// A kept encoder of the writer, its block, and on a thread of its own the
// frame it codes.
struct CGVHQCore::CEncoder {
    GVC_VideoEncoder* pEncoder = nullptr;
    int32_t nWidth = 0, nHeight = 0;
    DWORD dwQuality[2] = {0, 0};
    BYTE* pBlock = nullptr;   // from malloc, as ChangeFbtoHQX's
    uint32_t dwMax = 0;
    DWORD dwLength = 0;
    CString strFailure;       // why the last frame was not coded
    bool bCoded = false;
    std::vector<BYTE> pixels;  // the copy a thread codes
    // What the copy was handed over as, for telling a repeat of it.
    int32_t nPixelsWidth = 0, nPixelsHeight = 0;
    DWORD dwPixelsQuality[2] = {0, 0};
    std::thread thread;
    bool bPending = false;     // a frame handed over and not yet written
    bool bRepeat = false;      // the pending frame is the one before it again

    // The thread is joined first because it uses the encoder and the block released after it. The
    // fields are reset, so a second call finds nothing left to release.
    void Close(const CGVHQCodec& codec)
    {
        if (thread.joinable()) thread.join();
        if (pEncoder) codec.GVC_VideoEncoder_Close(pEncoder);
        pEncoder = nullptr;
        std::free(pBlock);
        pBlock = nullptr;
        bPending = false;
        bRepeat = false;
    }
};

// Codes one picture into e's block. It may run on e's own thread, so it touches no other encoder
// and leaves its error text in e.strFailure instead of calling Fail; WriteCoded passes that on
// when the frame's turn comes. pPixels must stay unchanged until it returns.
bool CGVHQCore::EncodeWith(CEncoder& e, const BYTE* pPixels, int32_t nWidth, int32_t nHeight) const
{
    e.dwLength = 0;
    e.bCoded = false;
    CEncoderQuery query(nWidth, nHeight, m_nAspect, m_nRate, m_nScale, m_nFieldOrder, m_dwQuality);
    GVC_StreamInfo& info = query.info;
    // The codec's answers and the encoder hold for every picture of one
    // size and quality: they are asked once, not for each frame.
    if (!e.pEncoder || e.nWidth != nWidth || e.nHeight != nHeight || e.dwQuality[0] != m_dwQuality[0] ||
        e.dwQuality[1] != m_dwQuality[1]) {
        if (e.pEncoder) m_codec.GVC_VideoEncoder_Close(e.pEncoder);
        e.pEncoder = nullptr;
        // The block's size depends on the same settings as the encoder, so both are replaced
        // together. If a step below fails, pEncoder stays null and the next frame goes through the
        // whole set-up again.
        std::free(e.pBlock);
        e.pBlock = nullptr;
        if (const int32_t n = m_codec.GVC_VideoEncoder_Query(GVC_CODEC_HQX, &info)) {
            e.strFailure.Format(u"エンコーダへの設定値が不正です[%d]", n);
            return false;
        }
        uint32_t dwMax = 0;
        if (m_codec.GVC_VideoEncoder_GetMaxFrameSize(GVC_CODEC_HQX, &info, &dwMax) != 0) {
            e.strFailure = u"最大フレーム数の取得に失敗しました";
            return false;
        }
        e.pBlock = static_cast<BYTE*>(std::malloc(dwMax ? dwMax : 1));
        if (!e.pBlock) {
            e.strFailure = u"メモリの確保に失敗しました";
            return false;
        }
        if (m_codec.GVC_VideoEncoder_Init(GVC_CODEC_HQX, &info, &e.pEncoder) != 0) {
            e.pEncoder = nullptr;
            e.strFailure = u"エンコーダの初期化に失敗しました";
            return false;
        }
        // Size and quality are noted only after the set-up has succeeded, so they always describe
        // the encoder that is kept. Aspect, rate and field order are not compared, since
        // OpenWriteVideoFile sets them and starts with new encoders.
        e.dwMax = dwMax;
        e.nWidth = nWidth;
        e.nHeight = nHeight;
        e.dwQuality[0] = m_dwQuality[0];
        e.dwQuality[1] = m_dwQuality[1];
    }
    GVC_CompressedFrame frame {};
    frame.dwSize = sizeof frame;
    frame.pData = e.pBlock;
    frame.dwCapacity = e.dwMax;
    GVC_Picture picture {};
    picture.dwSize = sizeof picture;
    picture.pPlane[0] = const_cast<BYTE*>(pPixels);
    picture.nStride[0] = nWidth * 4;
    const int32_t nEncode = m_codec.GVC_VideoEncoder_EncodeFrame(e.pEncoder, &picture, nullptr, &frame);
    // A length past the block would have the writer copy bytes it never had.
    if (nEncode != 0 || frame.dwLength > e.dwMax) {
        e.strFailure = u"フレームのエンコードに失敗しました";
        return false;
    }
    e.dwLength = frame.dwLength;
    e.bCoded = true;
    return true;
}

// strFailure is taken by value because callers pass the text of an encoder that is destroyed on
// the way. Joining also clears the pending marks, so the WriteCoded calls made by
// CloseWriteVideoFile find nothing to write and cannot lead back here. Fail comes last so that the
// cause of the stop is reported after any message from the closing.
int CGVHQCore::CutShort(CString strFailure)
{
    // A movie cut short is finished where it stands, unless it is written
    // beside its target: then it is dropped and the target kept.
    JoinEncoders();
    if (m_pWriteTemp) AbandonWriter();
    else CloseWriteVideoFile();
    Fail(strFailure);
    return 0;
}

// Waits for e's frame and appends it to the movie; with nothing pending it returns 1. Callers must
// go round the ring in order, since this is what keeps the frames in theirs. After a 0 the movie
// has been closed or dropped and e no longer exists.
int CGVHQCore::WriteCoded(CEncoder& e)
{
    if (e.thread.joinable()) e.thread.join();
    if (!e.bPending) return 1;
    e.bPending = false;
    const BYTE* pCoded = e.pBlock;
    DWORD dwLength = e.dwLength;
    if (e.bRepeat) {
        // Frames are written in their order: the last one written is the
        // one this frame repeats.
        pCoded = m_lastCoded.data();
        dwLength = DWORD(m_lastCoded.size());
        ++m_nRepeatedFrames;
    } else {
        if (!e.bCoded) return CutShort(e.strFailure);
        // The encoder codes its next frame over its block before a repeat
        // of this one is written, so a repeat coming next takes a copy.
        const size_t n = m_encoders.size();
        for (size_t i = 0; i < n; ++i)
            if (m_encoders[i].get() == &e) {
                // With three encoders and the pictures A A A B, encoder 0 codes A and the other
                // two are marked as repeats. When B arrives, encoder 0's A is written, and since
                // encoder 1 is a pending repeat its code is copied to m_lastCoded. Encoder 0 can
                // then code B over its block, while the two repeats are later written from the
                // copy.
                const CEncoder& next = *m_encoders[(i + 1) % n];
                if (n > 1 && next.bPending && next.bRepeat) m_lastCoded.assign(e.pBlock, e.pBlock + e.dwLength);
                break;
            }
    }
    if (const char16_t* psz = m_pWriter->AddFrame(pCoded, dwLength)) return CutShort(CString(psz));
    // The close flushes the movie to the disk; the disk starts on it now,
    // without waiting, so that the flush finds little left.
    m_nUnsyncedBytes += e.dwLength;
    if (m_nUnsyncedBytes >= kWriteBackBytes) {
        m_nUnsyncedBytes = 0;
        const int fd = m_pWriteTemp ? m_pWriteTemp->m_file.m_hFile : m_pWriteFile ? m_pWriteFile->m_hFile : -1;
        // Offset 0 with length 0 covers the whole file up to its end. The result is ignored
        // because this merely brings the disk's work forward.
        if (fd >= 0) ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    }
    return 1;
}

// Waits for the threads and forgets their frames without writing them. The encoders themselves
// stay in place.
void CGVHQCore::JoinEncoders()
{
    for (auto& p : m_encoders) {
        if (p->thread.joinable()) p->thread.join();
        p->bPending = false;
    }
}

// The indexes are reset along with the encoders because they point into m_encoders. SIZE_MAX
// stands for no earlier copy: it fails the range test in AddWriteVideoFile, so the next movie's
// first frame is not compared with anything.
void CGVHQCore::StopEncoders()
{
    for (auto& p : m_encoders) p->Close(m_codec);
    m_encoders.clear();
    m_nNextEncoder = 0;
    m_nLastCopied = SIZE_MAX;
    m_lastCoded.clear();
}

// The codec code passed in is ignored; the headers take the one the library answers. Returns 1
// once the headers are written and the movie is ready for AddWriteVideoFile. The writer and its
// file become members only after both have been opened.
int CGVHQCore::OpenWriteVideoFile(const char16_t* pszPath, CSize size, DWORD dwFrames, DWORD /*dwCodec*/,
                                  int nAspect1, int nAspect2, int nRate, int nScale, GVC_FieldOrder nFieldOrder,
                                  DWORD dwMaxFormBytes)
{
    if (!m_bInit) {
        Fail(u"HQコーデックが初期化されていません");
        return 0;
    }
    if (IsWriting()) {
        Fail(u"既にビデオがオープンされています");
        return 0;
    }
    // An aspect of -1 stands for the picture's own side, each one separately: 1920 by 1080 with -1
    // and -1 gives 1920 to 1080.
    m_nAspect[0] = nAspect1 == -1 ? size.cx : nAspect1;
    m_nAspect[1] = nAspect2 == -1 ? size.cy : nAspect2;
    m_nRate = nRate;
    m_nScale = nScale;
    m_nFieldOrder = nFieldOrder;

    COdmlParams params;
    params.dwWidth = DWORD(size.cx);
    params.dwHeight = DWORD(size.cy);
    params.dwDeclaredFrames = dwFrames;
    params.nRate = nRate;
    params.nScale = nScale;
    params.dwMaxFormBytes = dwMaxFormBytes;
    // The headers name the code the codec library really writes: it
    // answers it to the query, and its frames need its stream header.
    CEncoderQuery query(int32_t(size.cx), int32_t(size.cy), m_nAspect, nRate, nScale, nFieldOrder, m_dwQuality);
    GVC_StreamInfo& info = query.info;
    params.dwHandler = m_codec.GVC_VideoEncoder_Query(GVC_CODEC_HQX, &info) == 0 && info.dwCodec ? info.dwCodec
                                                                                                : GVC_CODEC_HQX;
    if (params.dwHandler == GVC_CODEC_ULRA) params.formatExtra = GVC_ULRA_STREAM_HEADER;

    params.bIndexPadAlways = m_flavour.bIndexPadAlways;
    StopEncoders();
    // The number of encoders picks the path in AddWriteVideoFile: none codes each frame with a
    // fresh encoder, one codes on the calling thread, and more code on threads.
    for (int i = 0; i < m_nWriteEncoders; ++i) m_encoders.push_back(std::make_unique<CEncoder>());
    m_nRepeatedFrames = 0;
    m_nUnsyncedBytes = 0;

    if (m_flavour.bWriteBesideTarget) {
        // An older movie stays at the target until the new one is whole.
        auto pTemp = std::make_unique<kw::CTempBeside>();
        if (kw::CreateTempBeside(CString(pszPath), *pTemp) != CFileException::none) {
            Fail(u"ファイルの生成に失敗しました");
            return 0;
        }
        auto pWriter = std::make_unique<COdmlWriter>(pTemp->m_file);
        if (const char16_t* psz = pWriter->Open(params)) {
            Fail(psz);
            return 0;   // the temporary goes with pTemp
        }
        // Moving the pointer does not move the file object it owns, so the writer built on that
        // object stays valid.
        m_pWriteTemp = std::move(pTemp);
        m_pWriter = std::move(pWriter);
        return 1;
    }
    auto pFile = std::make_unique<CFile>();
    // modeCreate empties an existing movie at this path at once, unlike the branch above.
    if (!pFile->Open(pszPath, CFile::modeCreate | CFile::modeWrite | CFile::shareDenyWrite)) {
        Fail(u"ファイルの生成に失敗しました");
        return 0;
    }
    auto pWriter = std::make_unique<COdmlWriter>(*pFile);
    if (const char16_t* psz = pWriter->Open(params)) {
        pFile->Abort();
        Fail(psz);
        return 0;
    }
    m_pWriteFile = std::move(pFile);
    m_pWriter = std::move(pWriter);
    return 1;
}

// With several encoders a 1 means that the frame was accepted, not that it is in the file. Its
// failure shows when its encoder comes round again: with four encoders, a failure of the first
// frame is returned by the fifth call, or by CloseWriteVideoFile if that comes sooner. After a
// failed write the movie is no longer open.
int CGVHQCore::AddWriteVideoFile(CKWFrameBuffer* pFrame)
{
    if (!m_bInit) {
        Fail(u"HQコーデックが初期化されていません");
        return 0;
    }
    if (!IsWriting()) {
        Fail(u"ビデオがオープンされていません");
        return 0;
    }
    const int32_t nWidth = pFrame ? int32_t(pFrame->GetWidth()) : 0;
    const int32_t nHeight = pFrame ? int32_t(pFrame->GetHeight()) : 0;
    const BYTE* pPixels = pFrame ? pFrame->GetBufferByte() : nullptr;
    if (m_encoders.size() == 1) {
        CEncoder& e = *m_encoders[0];
        // WriteCoded skips an encoder without a pending frame, so the mark is set even though the
        // coding is done right here. A failed coding needs no check, as WriteCoded finds bCoded
        // false and cuts the movie short.
        e.bPending = true;
        EncodeWith(e, pPixels, nWidth, nHeight);
        return WriteCoded(e);
    }
    if (m_encoders.size() > 1) {
        // The encoder's last frame is the oldest not yet written.
        CEncoder& e = *m_encoders[m_nNextEncoder];
        if (WriteCoded(e) == 0) return 0;
        const size_t nThis = m_nNextEncoder;
        m_nNextEncoder = (m_nNextEncoder + 1) % m_encoders.size();
        // Four bytes a pixel, so 1920 by 1080 makes 8294400 bytes. A null frame gives 0, which is
        // neither compared with the last one nor remembered for the next.
        const size_t cb = pPixels ? size_t(nWidth) * size_t(nHeight) * 4 : 0;
        e.bPending = true;
        // A caption holds still for most of its frames, and a frame's code
        // depends on its pixels, size and quality alone: a frame the same
        // as the one before is given that one's code, not coded again.
        if (cb && m_nLastCopied < m_encoders.size()) {
            const CEncoder& last = *m_encoders[m_nLastCopied];
            e.bRepeat = last.pixels.size() == cb && last.nPixelsWidth == nWidth && last.nPixelsHeight == nHeight &&
                        last.dwPixelsQuality[0] == m_dwQuality[0] && last.dwPixelsQuality[1] == m_dwQuality[1] &&
                        std::memcmp(last.pixels.data(), pPixels, cb) == 0;
        } else {
            e.bRepeat = false;
        }
        // m_nLastCopied is left at the encoder that holds the pixels, so a run of repeats of any
        // length is compared with that one copy. It works even when the ring comes back to that
        // encoder, because a repeat does not touch its pixels.
        if (e.bRepeat) return 1;
        // The thread codes from a copy, so the caller may reuse its picture as soon as this call
        // returns.
        e.pixels.resize(cb);
        if (cb) std::memcpy(e.pixels.data(), pPixels, cb);
        e.nPixelsWidth = nWidth;
        e.nPixelsHeight = nHeight;
        e.dwPixelsQuality[0] = m_dwQuality[0];
        e.dwPixelsQuality[1] = m_dwQuality[1];
        m_nLastCopied = cb ? nThis : SIZE_MAX;
        const BYTE* pCopy = cb ? e.pixels.data() : nullptr;
        try {
            // Capturing e by reference holds because the ring stores pointers to its encoders, and
            // a thread is joined before its encoder is reused or destroyed.
            e.thread = std::thread([this, &e, pCopy, nWidth, nHeight] { EncodeWith(e, pCopy, nWidth, nHeight); });
        } catch (...) {
            // Without a thread the frame is coded here, in its turn all the same.
            EncodeWith(e, pCopy, nWidth, nHeight);
        }
        return 1;
    }
    // Reached when the movie was opened with no kept encoders.
    DWORD dwLength = 0;
    BYTE* pBlock = ChangeFbtoHQX(pFrame, dwLength, m_nAspect[0], m_nAspect[1], m_nRate, m_nScale, m_nFieldOrder);
    // The message is copied before the movie is closed or dropped below, as closing may set
    // another one over it.
    const CString strFailure = pBlock ? CString() : m_strLastError;
    const char16_t* pszWrite = pBlock ? m_pWriter->AddFrame(pBlock, dwLength) : nullptr;
    std::free(pBlock);
    if (pBlock && !pszWrite) return 1;
    // A movie cut short is finished where it stands, unless it is written
    // beside its target: then it is dropped and the target kept.
    if (m_pWriteTemp) AbandonWriter();
    else CloseWriteVideoFile();
    Fail(pBlock ? CString(pszWrite) : strFailure);
    return 0;
}

// Writes the pending frames starting from the oldest, lets the writer finish, and then closes or
// commits the file. If a pending frame fails, WriteCoded has already ended the movie and destroyed
// the ring, so this returns at once. A 0 from the steps after that also leaves no movie open.
int CGVHQCore::CloseWriteVideoFile()
{
    if (!m_bInit) {
        Fail(u"HQコーデックが初期化されていません");
        return 0;
    }
    if (!IsWriting()) {
        Fail(u"ビデオがオープンされていません");
        return 0;
    }
    // The frames still being coded go in first, in their order.
    for (size_t i = 0; i < m_encoders.size(); ++i)
        if (WriteCoded(*m_encoders[(m_nNextEncoder + i) % m_encoders.size()]) == 0) return 0;
    const char16_t* psz = m_pWriter->Close();
    if (m_pWriteTemp) {
        // The temporary takes the target's place only if the writer finished without an error;
        // otherwise AbandonWriter discards it and the older movie stays.
        if (!psz && kw::CommitTempFile(*m_pWriteTemp) != CFileException::none)
            psz = u"ビデオの書き込み終了処理に失敗しました";
    } else {
        try {
            m_pWriteFile->Close();
        } catch (CFileException* e) {
            e->Delete();
            // The first error is kept, as a failure of the writer says more than the failed close
            // that may follow it.
            if (!psz) psz = u"ビデオの書き込み終了処理に失敗しました";
        }
    }
    AbandonWriter();
    if (psz) {
        Fail(psz);
        return 0;
    }
    return 1;
}

// Ends the writing without finishing the movie; CloseWriteVideoFile also uses it to clear up after
// a finished one. The writer goes before the file it was built on. With no movie open it finds
// nothing to drop.
void CGVHQCore::AbandonWriter()
{
    StopEncoders();
    m_pWriter.reset();
    if (m_pWriteFile) m_pWriteFile->Abort();
    m_pWriteFile.reset();
    if (m_pWriteTemp) kw::DiscardTempFile(*m_pWriteTemp);
    m_pWriteTemp.reset();
}
