/*
 * Reads frames from HQ video files through a fixed set of slots, adding argument checks, error
 * texts and a one-frame cache on top of CGVHQCore. The codec library is loaded first, then a slot
 * is opened, read and closed. The cache is shared by the slots, so two slots open on the same path
 * can decode a frame once and copy it. It holds no pixels of its own, only a pointer into the
 * frame buffer of the slot that decoded last, guarded by m_csCache.
 */
#include "scene3d/Lumora3DCommon/movie/GVHQCtrlOrg.h"

#include <cstring>

#include "platform/DebugOutput.h"
#include "platform/ShellFiles.h"
#include "raster/KWFrameBuffer.h"

namespace kw::lumora3d {

namespace {

constexpr const char16_t* kNoPixelBuffer = u"読み込みバッファの確保に失敗しました";

CGVHQFlavour ReaderFlavour()
{
    CGVHQFlavour f;
    f.pszNoPixelBuffer = kNoPixelBuffer;
    return f;
}

} // namespace

CGVHQCtrlOrg::CGVHQCtrlOrg() : CGVHQCore(CGVHQCodec()) { SetFlavour(ReaderFlavour()); }

CGVHQCtrlOrg::CGVHQCtrlOrg(const CGVHQCodec& codec) : CGVHQCore(codec) { SetFlavour(ReaderFlavour()); }

CGVHQCtrlOrg::~CGVHQCtrlOrg()
{
    // Slots that are not open fail the check inside and return 0, so the loop needs no test. Files
    // close before Cleanup releases the codec.
    for (int i = 0; i < kSlots; ++i) CloseReadVideoFile(i);
    Cleanup();
}

int CGVHQCtrlOrg::LoadCodecLibrary(const CString& strFolder)
{
    // Once a codec is ready, later calls succeed without looking at the folder.
    if (IsReady()) return 1;
    CString strDir = strFolder;
    // Strips trailing separators so that exactly one is added back: "/data/codec//" becomes
    // "/data/codec". A folder of separators alone ends up empty and is refused.
    while (!strDir.IsEmpty() && (strDir.Right(1) == u"/" || strDir.Right(1) == u"\\"))
        strDir = strDir.Left(strDir.GetLength() - 1);
    if (strDir.IsEmpty()) return 0;
    if (LoadCodecFrom(strDir + u"/")) {
        // The name the loader took: the first of the two that stands there.
        const CString strFirst = strDir + u"/libgvcodec2.so";
        OutputDebugStringW(
            ((kw::FileExists(strFirst) ? strFirst : strDir + u"/libgvcodec.so") + u"\n").GetString());
    }
    return IsReady() ? 1 : 0;
}

void CGVHQCtrlOrg::Cleanup()
{
    std::lock_guard lock(m_csCache);
    EmptyCache();
    ReleaseCodec();
}

// The order matters: the range test must precede GetReadFrameBuffer, which is asked only about a
// valid slot. pszNotOpen is used only with bOpen, so an opening call may pass null.
bool CGVHQCtrlOrg::Check(int nSlot, bool bOpen, const char16_t* pszNotOpen)
{
    if (!GetGVHQInit()) {
        SetLastError(u"HQコーデックが初期化されていません");
        return false;
    }
    if (nSlot < 0 || nSlot >= kSlots) {
        SetLastError(u"インデックスが範囲外です。");
        return false;
    }
    if (bOpen && !GetReadFrameBuffer(nSlot)) {
        SetLastError(pszNotOpen);
        return false;
    }
    return true;
}

void CGVHQCtrlOrg::EmptyCache()
{
    m_strCachePath.Empty();
    m_pCachePixels = nullptr;
    m_dwCacheWidth = m_dwCacheHeight = 0;
    m_nCacheFrame = -1;
}

int CGVHQCtrlOrg::OpenReadVideoFile(int nSlot, const char16_t* pszPath)
{
    if (!Check(nSlot, false, nullptr)) return 0;
    if (!pszPath) {
        SetLastError(u"ファイルのオープンに失敗しました");
        return 0;
    }
    if (!CGVHQCore::OpenReadVideoFile(nSlot, pszPath)) {
        // The core reports this failure with the text given in the flavour, which tells it from
        // other open errors.
        if (GetLastError() == kNoPixelBuffer) OutputDebugStringW(u"読み込みバッファの確保に失敗しました\n");
        return 0;
    }
    // Stored only after a successful open, since this path is the cache key for the slot.
    m_strPath[nSlot] = pszPath;
    return 1;
}

BYTE* CGVHQCtrlOrg::ReadVideoFrame(int nSlot, int nFrame)
{
    if (!Check(nSlot, true, u"ビデオが開かれていません")) return nullptr;
    const DWORD dwWidth = CGVHQCore::GetReadVideoWidth(nSlot), dwHeight = CGVHQCore::GetReadVideoHeight(nSlot);
    // The frame lists hold only the frames found; a number past them is
    // the caller's mistake and must not reach them.
    if (nFrame < 0 || DWORD(nFrame) >= CGVHQCore::GetReadVideoFreams(nSlot)) {
        SetLastError(u"インデックスが範囲外です。");
        return nullptr;
    }
    CKWFrameBuffer* pFrame = GetReadFrameBuffer(nSlot);
    if (pFrame->IsBuffer()) pFrame->CreateFrameBuffer(LONG(dwWidth), LONG(dwHeight), 1);
    {
        std::lock_guard lock(m_csCache);
        // Equal paths name one file, but a file replaced between two opens
        // can differ in size: only a cache of this slot's size is copied.
        if (m_pCachePixels && m_nCacheFrame == nFrame && !pFrame->IsBuffer() &&
            m_strCachePath.CompareNoCase(m_strPath[nSlot].GetString()) == 0 && m_dwCacheWidth == dwWidth &&
            m_dwCacheHeight == dwHeight) {
            // When this slot filled the cache, both pointers are equal and the pixels are already
            // in place. Otherwise four bytes per pixel are copied, 640 x 480 giving 1,228,800.
            if (m_pCachePixels != pFrame->GetBufferByte())
                std::memcpy(pFrame->GetBufferByte(), m_pCachePixels, size_t(dwWidth) * dwHeight * 4);
            // A hit skips the core's read, so the slot's last frame is recorded here.
            SetReadLastFrame(nSlot, nFrame);
            return pFrame->GetBufferByte();
        }
        // Dropped before decoding, which may overwrite the pixels the cache points to. A failed
        // decode then leaves it empty.
        EmptyCache();
    }
    CKWFrameBuffer* pDecoded = CGVHQCore::ReadVideoFrame(nSlot, nFrame);
    if (!pDecoded) return nullptr;
    std::lock_guard lock(m_csCache);
    m_strCachePath = m_strPath[nSlot];
    m_pCachePixels = pDecoded->GetBufferByte();
    m_dwCacheWidth = dwWidth;
    m_dwCacheHeight = dwHeight;
    m_nCacheFrame = nFrame;
    return pDecoded->GetBufferByte();
}

int CGVHQCtrlOrg::CloseReadVideoFile(int nSlot)
{
    std::lock_guard lock(m_csCache);
    if (!Check(nSlot, true, u"ビデオがオープンされていません")) return 0;
    // Must come before the core closes the slot, or the cache could keep a pointer to released
    // pixels.
    if (const CKWFrameBuffer* p = GetReadFrameBuffer(nSlot); p && m_pCachePixels == p->GetBufferByte()) EmptyCache();
    const int n = CGVHQCore::CloseReadVideoFile(nSlot);
    m_strPath[nSlot].Empty();
    return n;
}

DWORD CGVHQCtrlOrg::GetReadVideoFreams(int nSlot)
{
    return Check(nSlot, true, u"ビデオがオープンされていません") ? CGVHQCore::GetReadVideoFreams(nSlot) : 0;
}

DWORD CGVHQCtrlOrg::GetReadVideoWidth(int nSlot)
{
    return Check(nSlot, true, u"ビデオがオープンされていません") ? CGVHQCore::GetReadVideoWidth(nSlot) : 0;
}

DWORD CGVHQCtrlOrg::GetReadVideoHeight(int nSlot)
{
    return Check(nSlot, true, u"ビデオがオープンされていません") ? CGVHQCore::GetReadVideoHeight(nSlot) : 0;
}

double CGVHQCtrlOrg::GetReadVideoFps(int nSlot)
{
    return Check(nSlot, true, u"ビデオがオープンされていません") ? CGVHQCore::GetReadVideoFps(nSlot) : 0;
}

// Gives -1 while the cache is empty.
int CGVHQCtrlOrg::GetCachedFrame() const
{
    std::lock_guard lock(m_csCache);
    return m_nCacheFrame;
}

// The pointer is borrowed from a slot's frame buffer, and the lock covers reading the pointer, not
// later use of the pixels.
const BYTE* CGVHQCtrlOrg::GetCachedPixels() const
{
    std::lock_guard lock(m_csCache);
    return m_pCachePixels;
}

namespace {
CGVHQCtrlOrg s_reader;
} // namespace

CGVHQCtrlOrg& GetLumora3DGVHQReader() { return s_reader; }

} // namespace kw::lumora3d
