/*
 * Holds one texture source, a header with its frames or file names, and binds the frame that
 * belongs to the channel's time. SetSource or Load installs the source; MakeTextures then uploads
 * frames held in memory and starts the stream helper. BindCurrentFrame turns the time into a frame
 * number and binds that frame, from m_textures for memory kinds or from m_stream for file kinds,
 * fetching again after a miss. How the data is freed depends on m_info and m_nDataMode, so these
 * two and m_pData must change together. ReleaseTextures has to run before destruction, since the
 * destructor only logs texture names still held.
 */
#include "scene3d/Lumora3DCommon/scenegraph/rendering/TextureChannel.h"

#include <GL/glext.h>

#include <algorithm>
#include <cstring>

#include "platform/ShellFiles.h"
#include "scene3d/Lumora3DCommon/ChunkCtrl.h"
#include "scene3d/Lumora3DCommon/ErrorRecoder.h"
#include "scene3d/Lumora3DCommon/GlErrorList.h"
#include "scene3d/Lumora3DCommon/Log.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/TextureFit.h"

namespace {

// Only the base part of TextureSourceInfo is stored in records and taken from callers.
constexpr int32_t kInfoBytes = sizeof(VYR3D_TEXTURE_HEADER);

bool IsFileKind(int nKind)
{
    return nKind == kTexKindFile || nKind == kTexKindPattern || nKind == kTexKindFileList;
}

bool IsMemoryKind(int nKind)
{
    return nKind == kTexKindFrames || nKind == kTexKindFramePointers || nKind == kTexKindCallerFrames;
}

// Owned blocks always carry four zero bytes past their data, so that a
// name read from a record is terminated whatever the record held.
uint8_t* AllocZeroed(uint64_t nBytes)
{
    // Written as a subtraction so that a huge length cannot wrap round when the four bytes are
    // added.
    if (nBytes > kTexBytesLimit - 4) return nullptr;
    auto* p = static_cast<uint8_t*>(Lumora3DCommonMalloc(static_cast<size_t>(nBytes + 4)));
    if (p) std::memset(p, 0, static_cast<size_t>(nBytes + 4));
    return p;
}

// Every entry must be set, null or allocated, before this runs; the callers null the whole table
// first so that a half-filled one can be released.
void FreeFrameArray(void** ppFrames, int64_t nCount)
{
    if (!ppFrames) return;
    for (int64_t i = 0; i < nCount; ++i) Lumora3DCommonFree(ppFrames[i]);
    Lumora3DCommonFree(ppFrames);
}

// Reads exactly nBytes from the stream into p in pieces a UINT can count.
bool ReadAll(CChunkCtrl* pStream, void* p, uint64_t nBytes)
{
    auto* pDst = static_cast<uint8_t*>(p);
    while (nBytes) {
        const UINT nPiece = static_cast<UINT>(std::min<uint64_t>(nBytes, 0x40000000));
        if (pStream->Read(pDst, nPiece) != nPiece) return false;
        pDst += nPiece;
        nBytes -= nPiece;
    }
    return true;
}

// Moves past bytes by reading them into a scratch buffer; false when the stream ends early.
bool Skip(CChunkCtrl* pStream, uint64_t nBytes)
{
    uint8_t buf[4096];
    while (nBytes) {
        const UINT nPiece = static_cast<UINT>(std::min<uint64_t>(nBytes, sizeof buf));
        if (pStream->Read(buf, nPiece) != nPiece) return false;
        nBytes -= nPiece;
    }
    return true;
}

void WriteAll(CChunkCtrl* pStream, const void* p, uint64_t nBytes)
{
    const auto* pSrc = static_cast<const uint8_t*>(p);
    while (nBytes) {
        const UINT nPiece = static_cast<UINT>(std::min<uint64_t>(nBytes, 0x40000000));
        pStream->Write(pSrc, nPiece);
        pSrc += nPiece;
        nBytes -= nPiece;
    }
}

bool EndsWithAvi(const char16_t* psz)
{
    size_t n = 0;
    while (psz[n]) ++n;
    // A bare ".avi" of four units still counts; anything shorter would make e point before the
    // string.
    if (n < 4) return false;
    const char16_t* e = psz + n - 4;
    const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
    return e[0] == u'.' && lower(e[1]) == u'a' && lower(e[2]) == u'v' && lower(e[3]) == u'i';
}

} // namespace

CTextureChannel::CTextureChannel(CGetErrorRecoder* pOwner) : m_pOwner(pOwner), m_maker(GetMovieTexMaker())
{
    // The maker fills the table of movie controls; without one the channel makes none.
    if (m_maker.pfnMake) m_maker.pfnMake(this, m_apMovies);
}

CTextureChannel::~CTextureChannel()
{
    if (!m_textures.empty())
        Lm3dDbgLog().Printf(u"##ERROR##  CTextureChannel::~CTextureChannel() m_textures:%d",
                            static_cast<int>(m_textures[0]));
    // Each control is closed before the maker releases the table that holds them.
    if (m_maker.pfnClose)
        for (CMovieTexInterface* p : m_apMovies)
            if (p) m_maker.pfnClose(p);
    if (m_maker.pfnRelease) m_maker.pfnRelease(m_apMovies);
    FreeData();
}

// Frees by the present m_info and m_nDataMode, so it must run before either is replaced, and
// nCount must still be the count the table was made with. Borrowed data is only forgotten.
void CTextureChannel::FreeData()
{
    if (m_pData && (m_nDataMode == MemReleaseMode_Copy || m_nDataMode == MemReleaseMode_Free)) {
        // A table of pointers owns its frames when the channel copied them
        // (kind 3) or was handed them (ownership 2, kinds 3 and 5: the
        // outputs' timer pages and roll pieces come so, as the software
        // renderer takes them). A copied table of the caller's frames
        // (kind 5, ownership 0) holds only pointers: the caller draws into
        // those frames while the scene shows them.
        const int nKind = m_info.nDataKind;
        const bool bFrames = nKind == kTexKindFramePointers ||
                             (nKind == kTexKindCallerFrames && m_nDataMode == MemReleaseMode_Free);
        if (bFrames) FreeFrameArray(static_cast<void**>(m_pData), m_info.nCount);
        else Lumora3DCommonFree(m_pData);
    }
    m_pData = nullptr;
    m_nDataBytes = 0;
}

// Builds the new block completely before the old one is freed: when an allocation fails, 0 is
// returned and the old source still stands. In copy mode pData may therefore even point into the
// channel's present data.
int CTextureChannel::SetSource(const VYR3D_TEXTURE_HEADER* pInfo, void* pData, int nMode)
{
    if (!pInfo) return 0;
    TextureSourceInfo info;
    std::memcpy(static_cast<VYR3D_TEXTURE_HEADER*>(&info), pInfo, kInfoBytes);
    const uint64_t nLength = TextureSourceLength(info, pData);
    void* pNew = nullptr;
    uint64_t nHeld = 0;
    if (nMode == MemReleaseMode_Copy && pData) {
        if (info.nDataKind == kTexKindFramePointers) {
            const int64_t nCount = std::max(info.nCount, 0);
            const uint64_t nFrame = info.FrameBytes();
            void** ppFrames = nCount ? static_cast<void**>(Lumora3DCommonMalloc(static_cast<size_t>(nCount) * 8))
                                     : nullptr;
            if (nCount && !ppFrames) return 0;
            for (int64_t i = 0; i < nCount; ++i) ppFrames[i] = nullptr;
            for (int64_t i = 0; i < nCount; ++i) {
                uint8_t* pFrame = AllocZeroed(nFrame);
                if (!pFrame) {
                    FreeFrameArray(ppFrames, nCount);
                    return 0;
                }
                const void* pSrc = static_cast<void* const*>(pData)[i];
                // A null source frame becomes a frame of zeros, so the copied table has no null
                // entries.
                if (pSrc) std::memcpy(pFrame, pSrc, static_cast<size_t>(nFrame));
                ppFrames[i] = pFrame;
            }
            pNew = ppFrames;
            // Counts the bytes of the frames, not of the pointer table.
            nHeld = nFrame * static_cast<uint64_t>(nCount);
        } else {
            uint8_t* p = AllocZeroed(nLength);
            if (!p) return 0;
            // A name's length counts two bytes past its terminator, which
            // the caller's text need not have.
            const bool bName = info.nDataKind == kTexKindFile || info.nDataKind == kTexKindPattern;
            // With a length of 14, 12 bytes are copied and the last two stay zero from
            // AllocZeroed.
            std::memcpy(p, pData, static_cast<size_t>(bName ? nLength - 2 : nLength));
            pNew = p;
            nHeld = nLength;
        }
    } else if (nMode == MemReleaseMode_Borrow || nMode == MemReleaseMode_Free) {
        pNew = pData;
        // Caller's frames are taken whole, stored or not.
        const bool bFrames = info.nDataKind == kTexKindFrames || info.nDataKind == kTexKindFramePointers;
        nHeld = bFrames ? info.FramesBytes() : nLength;
    }
    FreeData();
    m_info = info;
    m_pData = pNew;
    m_nDataMode = nMode;
    // No data, whatever the header says, means zero bytes held; FramePixels and Save measure
    // against this.
    m_nDataBytes = pNew ? nHeld : 0;
    // For file kinds the width field carries the byte length of the names, capped to fit.
    // TextureRecordLength is given only the header and has no data to measure.
    if (IsFileKind(m_info.nDataKind)) m_info.nWidth = static_cast<int32_t>(std::min<uint64_t>(nLength, INT32_MAX));
    m_time.nLoopOverride = m_info.nLoopCount;
    m_time.nFirstNumber = 0;
    m_time.nTime = 0;
    return 1;
}

void CTextureChannel::SetSingleTextureMode(int bFlag)
{
    // Modes 0 and 1 can be switched here; mode 2, which uploads again at every bind, is kept.
    if (m_info.SingleTexture() < 2) SetTexSingleTexture(m_info, bFlag ? 1 : 0);
}

int CTextureChannel::CurrentFrame() const
{
    return m_info.SelectFrame(m_time.nTime, m_time.nLoopOverride, 0, 1.0f, 0);
}

int CTextureChannel::IsFinished() const
{
    // Asks about one time unit ahead, so the answer is already true on the last unit; at INT32_MAX
    // the time stays, as adding would overflow.
    const int nAhead = m_time.nTime < INT32_MAX ? m_time.nTime + 1 : m_time.nTime;
    return m_info.IsFinished(nAhead, m_time.nLoopOverride, 0, 1.0f, 0);
}

// Writes the header's size, the header, then exactly the number of data bytes the header implies,
// which is what Load counts on.
void CTextureChannel::Save(CChunkCtrl* pStream) const
{
    const int32_t nInfoBytes = kInfoBytes;
    pStream->Write(&nInfoBytes, sizeof nInfoBytes);
    const uint64_t nLength = TextureRecordLength(m_info);
    // A header that promises data the channel does not hold is written as
    // holding none, so the record stays readable and small.
    TextureSourceInfo info = m_info;
    const bool bPointers = m_info.nDataKind == kTexKindCallerFrames;
    // The flag goes into the local copy only; the channel's own header is unchanged.
    if (nLength && !m_pData && !bPointers) SetTexNoData(info, 1);
    pStream->Write(static_cast<const VYR3D_TEXTURE_HEADER*>(&info), kInfoBytes);
    if (info.NoData() || !nLength) return;
    if (bPointers) {
        // Pointers to another process's frames mean nothing on reading;
        // their slots are written as zero.
        const uint8_t zero[8] = {};
        for (int32_t i = 0; i < m_info.nCount; ++i) pStream->Write(zero, sizeof zero);
        return;
    }
    const uint8_t zero[4096] = {};
    const auto pad = [&](uint64_t n) {
        // Writes n zeros in blocks: 10000 become 4096, 4096 and 1808.
        for (; n; n -= std::min<uint64_t>(n, sizeof zero))
            pStream->Write(zero, static_cast<UINT>(std::min<uint64_t>(n, sizeof zero)));
    };
    if (m_info.nDataKind == kTexKindFramePointers) {
        const uint64_t nFrame = m_info.FrameBytes();
        auto* const* ppFrames = static_cast<uint8_t* const*>(m_pData);
        for (int32_t i = 0; i < m_info.nCount; ++i) {
            if (ppFrames[i]) WriteAll(pStream, ppFrames[i], nFrame);
            else pad(nFrame);
        }
        return;
    }
    // If the header implies 1000 bytes and 600 are held, 600 are written and 400 zeros follow, so
    // whatever comes next in the stream keeps its place.
    const uint64_t nHeld = std::min(nLength, m_nDataBytes);
    WriteAll(pStream, m_pData, nHeld);
    pad(nLength - nHeld);
}

// Returns the bytes consumed, or 0 on failure with the channel left empty. nBytesLeft bounds the
// record, and nUsed never passes it, so the subtractions below cannot wrap.
uint64_t CTextureChannel::Load(CChunkCtrl* pStream, uint64_t nBytesLeft)
{
    FreeData();
    m_info = TextureSourceInfo {};
    // Blocks allocated below belong to the channel, and FreeData frees them only under an owning
    // mode.
    m_nDataMode = MemReleaseMode_Copy;
    const auto fail = [this]() -> uint64_t {
        FreeData();
        m_info = TextureSourceInfo {};
        return 0;
    };
    int32_t nInfoBytes = 0;
    if (nBytesLeft < 4) return 0;
    if (!ReadAll(pStream, &nInfoBytes, 4)) return fail();
    uint64_t nUsed = 4;
    if (nInfoBytes >= 0 && nBytesLeft - nUsed >= static_cast<uint64_t>(nInfoBytes)) {
        TextureSourceInfo info {};
        // The stored header may differ in size from this one: a shorter one leaves the remaining
        // fields at their defaults, and of one 8 bytes longer the last 8 are skipped.
        const uint64_t nKeep = std::min<uint64_t>(nInfoBytes, kInfoBytes);
        if (!ReadAll(pStream, static_cast<VYR3D_TEXTURE_HEADER*>(&info), nKeep) ||
            !Skip(pStream, nInfoBytes - nKeep))
            return fail();
        m_info = info;
        nUsed += nInfoBytes;
    }
    const uint64_t nLength = TextureRecordLength(m_info);
    if (m_info.NoData() || !nLength) return nUsed;
    // Every length is checked against the record before anything is
    // allocated for it.
    if (nLength > nBytesLeft - nUsed) return fail();
    const int nKind = m_info.nDataKind;
    if (nKind == kTexKindCallerFrames) {
        // The stored pointers are passed over, so m_pData stays null and FramePixels finds no
        // frame until SetSource supplies some.
        if (!Skip(pStream, nLength)) return fail();
        return nUsed + nLength;
    }
    if (nKind == kTexKindFramePointers) {
        const int32_t nCount = m_info.nCount;
        const uint64_t nFrame = m_info.FrameBytes();
        auto** ppFrames = static_cast<void**>(Lumora3DCommonMalloc(static_cast<size_t>(nCount) * 8));
        if (!ppFrames) return fail();
        for (int32_t i = 0; i < nCount; ++i) ppFrames[i] = nullptr;
        for (int32_t i = 0; i < nCount; ++i) {
            ppFrames[i] = AllocZeroed(nFrame);
            if (!ppFrames[i] || !ReadAll(pStream, ppFrames[i], nFrame)) {
                // The table is not yet in m_pData, so fail() would not free it.
                FreeFrameArray(ppFrames, nCount);
                return fail();
            }
        }
        m_pData = ppFrames;
        m_nDataBytes = nLength;
        return nUsed + nLength;
    }
    uint8_t* p = AllocZeroed(nLength);
    if (!p) return fail();
    if (!ReadAll(pStream, p, nLength)) {
        Lumora3DCommonFree(p);
        return fail();
    }
    m_pData = p;
    m_nDataBytes = nLength;
    return nUsed + nLength;
}

// The pixels of a frame, or null when the number is out of range, the data does not reach that far
// or the source is a file kind.
const uint8_t* CTextureChannel::FramePixels(int nFrame) const
{
    if (!m_pData || nFrame < 0 || nFrame >= m_info.nCount) return nullptr;
    switch (m_info.nDataKind) {
    case kTexKindFrames: {
        const uint64_t nFrameBytes = m_info.FrameBytes();
        // A copy made without its frames (the no-data flag) holds none.
        if (nFrameBytes * (static_cast<uint64_t>(nFrame) + 1) > m_nDataBytes) return nullptr;
        return static_cast<const uint8_t*>(m_pData) + nFrameBytes * static_cast<uint64_t>(nFrame);
    }
    case kTexKindFramePointers:
        return static_cast<const uint8_t* const*>(m_pData)[nFrame];
    case kTexKindCallerFrames:
        // Here the held bytes are the table itself, eight for each pointer.
        if ((static_cast<uint64_t>(nFrame) + 1) * 8 > m_nDataBytes) return nullptr;
        return static_cast<const uint8_t* const*>(m_pData)[nFrame];
    default:
        return nullptr;
    }
}

void CTextureChannel::ApplyFilters() const
{
    const GLint nFilter = m_info.nNearest ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, nFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, nFilter);
}

// Makes one texture for all frames in single-texture mode, else one per frame. Zero for
// nBytesPresent means that all data is there.
int CTextureChannel::UploadFrames(uint64_t nBytesPresent)
{
    const int nEntries = m_info.SingleTexture() ? 1 : m_info.nCount;
    if (nEntries <= 0) return 0;
    int nResult = 1;
    // Entries start at 0, and a skipped frame keeps it; BindFrameAt and ReleaseTextures both take
    // 0 for no texture.
    m_textures.assign(static_cast<size_t>(nEntries), 0);
    const uint64_t nFrameBytes = m_info.FrameBytes();
    RecordGlError();
    for (int i = 0; i < nEntries; ++i) {
        // The rule counts a frame as there once the bytes before it are.
        if (nBytesPresent && nBytesPresent < nFrameBytes * static_cast<uint64_t>(i)) continue;
        if (m_info.nDataKind == kTexKindFrames && !FramePixels(i)) continue;
        const uint8_t* pPixels = FramePixels(i);
        glGenTextures(1, &m_textures[static_cast<size_t>(i)]);
        glBindTexture(GL_TEXTURE_2D, m_textures[static_cast<size_t>(i)]);
        ApplyFilters();
        if (m_info.nBits == 32) {
            glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
            TexImage2DFit(GL_TEXTURE_2D, 0, GL_RGBA, m_info.nWidth, m_info.nHeight, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                          pPixels);
        } else if (m_info.nBits == 24) {
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            TexImage2DFit(GL_TEXTURE_2D, 0, GL_RGB, m_info.nWidth, m_info.nHeight, 0, GL_BGR, GL_UNSIGNED_BYTE,
                          pPixels);
        } else {
            // Other depths get a texture name but no image; the loop goes on and the caller learns
            // of it from the result.
            nResult = 0;
        }
        glBindTexture(GL_TEXTURE_2D, m_textures[static_cast<size_t>(i)]);
        Lm3dDrawAllocationPolygon();
    }
    RecordGlError();
    return nResult;
}

// Memory kinds return the upload's result, file kinds that of starting the stream. A source with
// no frames succeeds at once and touches nothing.
int CTextureChannel::MakeTextures(uint64_t nBytesPresent)
{
    if (m_info.nCount == 0) return 1;
    const int nKind = m_info.nDataKind;
    int nResult = 1;
    if (nKind == kTexKindPattern) {
        // 100 stands for no file found among numbers 0 to 99; if the lowest existing number is 5,
        // the search ends with 5.
        m_time.nFirstNumber = 100;
        char16_t szName[kTexNameUnits];
        for (int n = 0; n < 100 && m_pData; ++n) {
            if (FormatNumberedName(static_cast<const char16_t*>(m_pData), n, szName) && kw::FileExists(szName)) {
                m_time.nFirstNumber = n;
                break;
            }
        }
    } else if (IsMemoryKind(nKind)) {
        // Runs before m_pMovie is chosen anew, because it closes the control chosen earlier.
        ReleaseTextures();
        if (!m_pData) return 0;
        nResult = UploadFrames(nBytesPresent);
    }
    // Must come before MakeRequest, which copies m_pMovie into the request.
    m_pMovie = ChooseMovieControl();
    StreamRequest request = MakeRequest();
    const int nStarted = StartStreamSetTexture_Helper(&request, 0);
    RunStreamSetTexture_Helper(&request, 1);
    if (IsFileKind(nKind)) return nStarted;
    if (IsMemoryKind(nKind)) {
        // The request gives the stream helpers a pointer to m_time, so the rewind to the start
        // comes after their calls. Frame 0 is what a single texture holds now, hence
        // m_nLastUploaded.
        m_time.nFirstNumber = 0;
        m_nLastUploaded = 0;
        m_time.nTime = 0;
        m_time.nLoopOverride = m_info.nLoopCount;
    }
    return nResult;
}

// Needs the GL context current: it deletes the frame textures here and the stream's texture
// through Reset. The source data stays, so MakeTextures can be called again.
int CTextureChannel::ReleaseTextures()
{
    if (!m_textures.empty()) {
        RecordGlError();
        for (GLuint& n : m_textures)
            if (n) glDeleteTextures(1, &n);
        m_textures.clear();
        RecordGlError();
    }
    if (m_pMovie && m_maker.pfnClose) m_maker.pfnClose(m_pMovie);
    m_stream.Reset();
    return 1;
}

int CTextureChannel::FetchFrames(int bFar)
{
    StreamRequest request = MakeRequest();
    return RunStreamSetTexture_Helper(&request, bFar);
}

// Adds in 64 bits and clamps, so a large delta stops at the end of the range instead of wrapping.
void CTextureChannel::AdvanceTime(int nDelta, int bExact)
{
    if (m_info.Frozen()) return;
    int64_t t = static_cast<int64_t>(m_time.nTime) + nDelta;
    t = std::clamp<int64_t>(t, INT32_MIN, INT32_MAX);
    // Movie frames are fields: a movie steps by whole frames of two.
    if (m_info.nDataKind == kTexKindFile && !bExact) t = t / 2 * 2;
    m_time.nTime = static_cast<int32_t>(t);
}

void CTextureChannel::SetTime(float fTime)
{
    if (m_info.Frozen()) return;
    // Only NaN differs from itself, and it becomes 0. The bounds are the largest floats inside the
    // int range; 2147483647 as a float rounds up to 2147483648, which an int cannot hold.
    m_time.nTime = fTime == fTime ? static_cast<int32_t>(std::clamp(fTime, -2147483520.0f, 2147483520.0f)) : 0;
}

int CTextureChannel::GetFileName(int n, char16_t* pszName) const
{
    if (pszName) pszName[0] = 0;
    // A list has fixed entries of kTexNameUnits two-byte units, and entry n must lie wholly inside
    // the held bytes. On refusal the caller's buffer already holds an empty string.
    if (m_info.nDataKind == kTexKindFileList &&
        (n < 0 || (static_cast<uint64_t>(n) + 1) * kTexNameUnits * 2 > m_nDataBytes))
        return 0;
    return m_info.GetFileName(m_pData, n, pszName);
}

int CTextureChannel::BindCurrentFrame(GLenum nUnit)
{
    // A source without frames is no failure, just nothing to bind.
    if (m_info.nCount == 0) return 1;
    if (!glIsEnabled(GL_TEXTURE_2D)) glEnable(GL_TEXTURE_2D);
    return BindFrameAt(CurrentFrame(), nUnit, 1, nullptr);
}

// File kinds bind through the stream buffer on nUnit; memory kinds bind on whichever unit is
// active and ignore nUnit. With bUpload 0 a single texture is bound with the pixels it already
// has.
int CTextureChannel::BindFrameAt(int nFrame, GLenum nUnit, int bUpload, const StreamRequest* pFetch)
{
    const int nKind = m_info.nDataKind;
    if (IsFileKind(nKind)) {
        // At most three binds with a fetch after the first and the second; the third miss gives
        // up.
        for (int nTry = 0;; ++nTry) {
            if (CStreamingTextureBuffer::BindFrame(&m_stream, &m_csLock, nFrame, m_time.nTime, nUnit)) return 1;
            if (nTry == 2) return 0;
            if (pFetch) {
                // The helper takes a request it may write to, so the caller's const one is copied
                // for each try.
                StreamRequest request = *pFetch;
                RunStreamSetTexture_Helper(&request, 0);
            } else {
                FetchFrames(0);
            }
        }
    }
    if (!IsMemoryKind(nKind) || m_textures.empty()) return 0;
    if (nFrame < 0 || nFrame >= m_info.nCount) return 0;
    // A frame whose bytes had not arrived when the textures were made has
    // no texture; the part draws without one.
    const size_t nEntry = m_info.SingleTexture() ? 0 : static_cast<size_t>(nFrame);
    if (nEntry >= m_textures.size() || !m_textures[nEntry]) return 0;
    const GLuint nTexture = m_textures[nEntry];
    if (m_info.SingleTexture()) {
        glBindTexture(GL_TEXTURE_2D, nTexture);
        ApplyFilters();
        // The upload is skipped when the texture already holds this frame. Mode 2 uploads every
        // time, which also picks up pixels that changed within the same frame.
        if (bUpload && (nFrame != m_nLastUploaded || m_info.SingleTexture() == 2)) {
            if (const uint8_t* pPixels = FramePixels(nFrame)) {
                if (m_info.nBits == 32) {
                    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
                    TexSubImage2DFit(GL_TEXTURE_2D, 0, 0, 0, m_info.nWidth, m_info.nHeight, GL_BGRA,
                                     GL_UNSIGNED_BYTE, pPixels);
                } else if (m_info.nBits == 24) {
                    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
                    TexSubImage2DFit(GL_TEXTURE_2D, 0, 0, 0, m_info.nWidth, m_info.nHeight, GL_BGR,
                                     GL_UNSIGNED_BYTE, pPixels);
                }
            }
            m_nLastUploaded = nFrame;
        }
        return 1;
    }
    GLint nBound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &nBound);
    // Filters belong to the texture object, and UploadFrames set them when it was made, so a
    // texture that is already bound needs neither call.
    if (static_cast<GLuint>(nBound) != nTexture) {
        glBindTexture(GL_TEXTURE_2D, nTexture);
        ApplyFilters();
    }
    return 1;
}

CMovieTexInterface* CTextureChannel::ChooseMovieControl()
{
    // Only a single file can select the AVI control; file lists, patterns and memory kinds take
    // the other one.
    const bool bAvi = m_info.nDataKind == kTexKindFile && m_pData && EndsWithAvi(static_cast<const char16_t*>(m_pData));
    return m_apMovies[bAvi ? kMovieTexGVHQ : kMovieTexQT];
}

// Values follow the field order of StreamRequest: mode 0, start time 0, speed 1, not absolute. The
// request points into this channel and copies m_pData and m_pMovie, so make a fresh one for each
// use and do not keep it past a change of source.
StreamRequest CTextureChannel::MakeRequest()
{
    return StreamRequest {m_pMovie, &m_stream, &m_info, m_pData, &m_time, &m_csLock, 0, 0, 1.0f, 0,
                          m_pOwner ? m_pOwner->GetErrorRecoder() : nullptr, m_pOwner};
}
