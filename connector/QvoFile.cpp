/*
 * Opens, reads, copies and creates caption files through the caption library's entry points, which
 * are held as atomic function pointers and must be bound before a file is opened or read. Open
 * turns the sequence's output format into the library's rate and field mode and keeps the handle
 * with the path. ReadVideoInfo and GetQvoImage then follow one order: wait for the lock, renew the
 * caption, read, unlock, and only then do the remaining work with the host. A picture arrives as
 * four bytes per pixel; its colours go through a temporary 24-bit picture that the host converts,
 * while its alpha is widened straight into the destination's own plane.
 */
#include "connector/QvoFile.h"

#include <atomic>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "connector/ConnectorLog.h"
#include "connector/KwComObject.h"
#include "connector/QvoFileBinding.h"
#include "platform/CString.h"
#include "platform/Clock.h"
#include "platform/ShellFiles.h"
#include "platform/WinPath.h"

#define CONNECTOR_UNIT "QvoFile.cpp"

namespace OVRINCaptoConnector {

using namespace edius;

namespace {

// The four letters lie in memory in reading order on a little-endian machine: bytes 59 55 59 32
// are Y, U, Y, 2.
constexpr uint32_t FOURCC_YUY2 = 0x32595559;
constexpr uint32_t FOURCC_BGR3 = 0x33524742;
// 16,777,216 frames, reported for any caption whatever its own length, which ReadVideoInfo returns
// apart.
constexpr int64_t TOTAL_FRAMES = 0x1000000;
constexpr unsigned int TEXT_BUFFER_SIZE = 999;  // the buffers hold one more unit
// The pause between two lock tries: the caption's holder gets the core,
// and the wait still ends within a few milliseconds of its limit.
constexpr DWORD LOCK_RETRY_PAUSE_MS = 5;

// A counted host object released on every path.
template <class T>
using CHostRef = OVRINCaptoConnector::CKwComPtr<T>;

// Runs on over the module's life and does not restart with a new day; atomic, so two threads
// asking at once get different numbers.
std::atomic<unsigned int> s_nNewFileNumber{0};

// Undoes the caption lock on every path out of a read.
class CQvoUnlock {
public:
    // Takes a handle whose lock is already held, so it is made only after WaitLock has succeeded.
    explicit CQvoUnlock(VYRQVOHANDLE h) : m_h(h) {}
    ~CQvoUnlock() { Unlock(); }
    CQvoUnlock(const CQvoUnlock&) = delete;
    CQvoUnlock& operator=(const CQvoUnlock&) = delete;
    // Forgetting the handle makes the destructor's later call do nothing, so an early unlock is
    // not followed by a second one.
    void Unlock()
    {
        if (m_h == nullptr) return;
        if (const auto pfn = s_UnlockQvo.load()) pfn(m_h);
        m_h = nullptr;
    }

private:
    VYRQVOHANDLE m_h;
};

// Reads up to the first NUL. The callers' buffers are zeroed and one unit longer than the size
// told to the library, so a text that fills all 999 units still ends.
std::u16string TextOf(const char16_t* psz)
{
    return std::u16string(psz, std::char_traits<char16_t>::length(psz));
}

}  // namespace

CQvoFile::~CQvoFile() { Close(); }

// A second call finds the null handle and returns, so Open and the destructor can both use it. The
// path kept for Copy is left alone here; Open clears it itself.
void CQvoFile::Close()
{
    if (m_hQvoHandle == nullptr) return;
    // After the library was let go the handle is only forgotten.
    if (const auto pfn = s_UnlockQvo.load()) pfn(m_hQvoHandle);
    // Closing comes after unlocking, because the handle is no longer valid for any call once it is
    // closed.
    if (const auto pfn = s_CloseQvo.load()) pfn(m_hQvoHandle);
    m_hQvoHandle = nullptr;
}

// Picks the library's format code by width first, then lets three exact sizes override it by their
// pixel ratio. 1920 wide gives 2, 1280x720 gives 3 and anything above 4096 gives 5.
unsigned int CQvoFile::CanvasFormatCode(int nWidth, int nHeight, double dRatio)
{
    unsigned int nCode = 5;
    if (nWidth <= 720) nCode = 0;
    else if (nWidth <= 864) nCode = 1;
    else if (nWidth <= 1280) nCode = 3;
    else if (nWidth <= 1920) nCode = 2;
    else if (nWidth <= 4096) nCode = 4;
    // The ratio is compared within 0.001 because a computed double seldom equals 1.5 exactly.
    // 1280x1080 at 1.5 had code 3 from its width and becomes 2 here.
    if (nWidth == 1280 && nHeight == 1080 && dRatio > 1.499 && dRatio < 1.501) nCode = 2;
    // 720x480 at ratio 1.2 moves from code 0 to 1; with any ratio outside the narrow band it stays
    // 0.
    if (nWidth == 720 && (nHeight == 480 || nHeight == 486) && dRatio > 1.199 && dRatio < 1.201) nCode = 1;
    if (nWidth == 720 && nHeight == 576 && dRatio > 1.421 && dRatio < 1.423) nCode = 1;
    return nCode;
}

int CQvoFile::MakeNewQvo(const std::u16string& strPath, int nWidth, int nHeight, double dRatio)
{
    const int32_t nRet = s_MakeNewQvo.load()(strPath.c_str(), CanvasFormatCode(nWidth, nHeight, dRatio));
    if (IsVyrOk(nRet)) return 1;
    CONNECTOR_LOG_ERROR("CQvoFile::MakeNewQvo", "s_MakeNewQvo() Error. End = %d", nRet);
    return 0;
}

int CQvoFile::CallCaptoEditor(const std::u16string& strPath)
{
    // An entry the library lacked (or a call before the binding) is told,
    // never called through a null pointer.
    const auto pfn = s_CallCaptoEditor.load();
    if (pfn == nullptr) {
        CONNECTOR_LOG_ERROR("CQvoFile::CallCaptoEditor", "s_CallCaptoEditor == NULL. End = %d", 0);
        return 0;
    }
    const int32_t nRet = pfn(strPath.c_str());
    if (IsVyrOk(nRet)) return 1;
    CONNECTOR_LOG_ERROR("CQvoFile::CallCaptoEditor", "s_CallCaptoEditor() Error. End = %d", nRet);
    return 0;
}

// Has no failure result: a missing entry or a library error gives the fixed name, so the caller
// needs no check. A successful answer is passed on as it is, even when it is empty.
std::u16string CQvoFile::GetCaptoEditorName()
{
    static const char* const pszOp = "CQvoFile::GetCaptoEditorName";
    const auto pfn = s_GetCaptoEditorName.load();
    if (pfn == nullptr) {
        CONNECTOR_LOG_ERROR(pszOp, "s_GetCaptoEditorName == NULL.");
        return u"CaptoBoard";
    }
    char16_t szBuffer[TEXT_BUFFER_SIZE + 1] = {};
    const int32_t nRet = pfn(szBuffer, TEXT_BUFFER_SIZE);
    if (IsVyrOk(nRet)) return TextOf(szBuffer);
    CONNECTOR_LOG_ERROR(pszOp, "s_GetCaptoEditorName() Error. Ret = %d.", nRet);
    return u"CaptoBoard";
}

namespace {

// One of the library's folder queries into strOut; a failure is logged
// under the query's own name.
int QueryFolder(decltype(&::GetCaptoDefaultSaveFolder) pfn, const char* pszOp, const char* pszQuery,
                std::u16string& strOut)
{
    // Emptied first, so a caller that ignores the result finds no folder rather than an earlier
    // one.
    strOut.clear();
    if (pfn == nullptr) {
        CONNECTOR_LOG_ERROR(pszOp, "%s == NULL. End = %d", pszQuery, 0);
        return 0;
    }
    char16_t szBuffer[TEXT_BUFFER_SIZE + 1] = {};
    const int32_t nRet = pfn(szBuffer, TEXT_BUFFER_SIZE);
    if (!IsVyrOk(nRet)) {
        CONNECTOR_LOG_ERROR(pszOp, "%s() Error. Ret = %d, End = %d", pszQuery, nRet, 0);
        return 0;
    }
    strOut = TextOf(szBuffer);
    return 1;
}

} // namespace

int CQvoFile::GetCaptoEditorBackgroundImagePath(std::u16string& strOut)
{
    // The entry is loaded once and passed by value, so the null test and the call in QueryFolder
    // use the same pointer even if the binding changes in between.
    return QueryFolder(s_GetCaptoEditorBackgroundImagePath.load(), "CQvoFile::GetCaptoEditorBackgroundImagePath",
                       "s_GetCaptoEditorBackgroundImagePath", strOut);
}

int CQvoFile::GetCaptoDefaultSaveFolder(std::u16string& strOut)
{
    return QueryFolder(s_GetCaptoDefaultSaveFolder.load(), "CQvoFile::GetCaptoDefaultSaveFolder",
                       "s_GetCaptoDefaultSaveFolder", strOut);
}

// Returns 1 with the handle and path set, else 0. An earlier file is closed before anything else
// is checked, so a failed Open leaves the object with no file and not with the old one.
int CQvoFile::Open(const std::u16string& strPath, ICtsPlugInSequenceSettingSuite* pSetting)
{
    static const char* const pszOp = "CQvoFile::Open";
    if (m_hQvoHandle != nullptr) {
        LogInfo(pszOp, "m_hQvoHandle != NULL. (Multiple files open.)");
        // The replaced caption is let go as the destructor lets it go;
        // forgetting it would keep it open and locked in the library.
        Close();
        // Without this, a failure further down would leave Copy duplicating the caption that was
        // just replaced.
        m_strFileFullPath_forCopy.clear();
    }
    if (pSetting == nullptr) {
        CONNECTOR_LOG_ERROR(pszOp, "GetOutputFormat() Error. hr = %d.", E_POINTER);
        return 0;
    }
    // The format is asked for before the file is opened, because the library takes the frame rate
    // and field mode as arguments of the opening itself.
    CHostRef<ICtsVideoInfo> format;
    const HRESULT hr = pSetting->GetOutputFormat(format.Out(), 0);
    if (FAILED(hr) || !format) {
        CONNECTOR_LOG_ERROR(pszOp, "GetOutputFormat() Error. hr = %d.", FAILED(hr) ? hr : E_POINTER);
        return 0;
    }
    int32_t nNum = 0, nDen = 0;
    format->GetFrameRate(&nNum, &nDen);
    // Dividing by zero would give infinity or no number, and converting that to an integer is
    // undefined.
    if (nDen == 0) {
        CONNECTOR_LOG_ERROR(pszOp, "GetFrameRate return 0 as denominator. Num = %d.", nNum);
        return 0;
    }
    // Rounds to the nearest whole rate: 30000/1001 is 29.97, plus 0.5 makes 30.47, cut to 30; 25/1
    // stays 25.
    const int32_t nRate = static_cast<int32_t>(static_cast<double>(nNum) / static_cast<double>(nDen) + 0.5);
    const int32_t nOrder = format->GetFieldOrder();
    int32_t nFieldMode = 0;
    // The host and the library number the field orders differently: 2 becomes 0, 0 becomes 1 and 1
    // becomes 2. An unknown order is refused rather than opened with a guessed mode.
    switch (nOrder) {
    case 2: nFieldMode = 0; break;
    case 0: nFieldMode = 1; break;
    case 1: nFieldMode = 2; break;
    default:
        CONNECTOR_LOG_ERROR(pszOp, "GetFieldOrder returned %d.", nOrder);
        return 0;
    }
    const VYRQVOHANDLE h = s_OpenQvoEx.load()(strPath.c_str(), 0, nRate, nFieldMode);
    if (h == nullptr) {
        CONNECTOR_LOG_ERROR(pszOp, "s_OpenQvo() Error. End = %d", 0);
        return 0;
    }
    m_hQvoHandle = h;
    m_strFileFullPath_forCopy = strPath;
    return 1;
}

// On 1 the caller holds the lock and must undo it, which both readers leave to CQvoUnlock. The
// lock is tried before the clock is looked at, so a limit of 0 still makes one try.
int CQvoFile::WaitLock(VYRQVOHANDLE hQvo)
{
    const DWORD dwStart = GetTickCount();
    for (;;) {
        if (IsVyrOk(s_LockQvo.load()(hQvo))) return 1;
        // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10
        // it gives 32 ms.
        const DWORD dwDiff = GetTickCount() - dwStart;
        if (m_nLockTimeoutMs <= dwDiff) break;
        Sleep(LOCK_RETRY_PAUSE_MS);
    }
    CONNECTOR_LOG_ERROR("CQvoFile::WaitLock", "QVO_LOCK_TIMEOUT_MS <= diffMS. End = %d", 0);
    return 0;
}

// Called with the lock held, between WaitLock and the read. A check result of 0 means there is
// nothing to renew and counts as success.
int CQvoFile::RenewQvo(VYRQVOHANDLE hQvo)
{
    if (s_CheckQvo.load()(hQvo) == 0) return 1;
    if (IsVyrOk(s_RenewQvo.load()(m_hQvoHandle))) return 1;
    CONNECTOR_LOG_ERROR("CQvoFile::RenewQvo", "s_RenewQvo() Error. End = %d", 0);
    return 0;
}

// Describes the open caption in a video info that starts as the sequence's output format, so
// values not set below, such as the frame rate, stay as the sequence has them. *ppVideoInfo is
// written only on success.
int CQvoFile::ReadVideoInfo(ICtsPlugInServiceFactory* pFactory, ICtsPlugInSequenceSettingSuite* pSetting,
                            ICtsVideoInfo** ppVideoInfo, int* pnLength, const std::u16string& /*strPath*/)
{
    static const char* const pszOp = "CQvoFile::ReadVideoInfo";
    // The length is optional for the caller. It is zeroed before the first check, so the early
    // failures leave 0 and not an old value.
    if (pnLength) *pnLength = 0;
    if (!ppVideoInfo || !pFactory || !pSetting) {
        CONNECTOR_LOG_ERROR(pszOp, "!ppIVideoInfo || !pIPlugInServiceFactory || !pIPlugInSequenceSettingSuite. End = %d.",
                            0);
        return 0;
    }
    CHostRef<ICtsVideoInfo> info;
    if (FAILED(pSetting->GetOutputFormat(info.Out(), 0)) || !info) {
        CONNECTOR_LOG_ERROR(pszOp, "GetOutputFormat() Error. End = %d.", 0);
        return 0;
    }
    if (m_hQvoHandle == nullptr) {
        CONNECTOR_LOG_ERROR(pszOp, "NULL == m_hQvoHandle. End = %d", 0);
        return 0;
    }
    if (!WaitLock(m_hQvoHandle)) {
        CONNECTOR_LOG_ERROR(pszOp, "WaitLock() Error. End = %d", 0);
        return 0;
    }
    // From here each early return gives the lock back through the destructor.
    CQvoUnlock unlock(m_hQvoHandle);
    if (!RenewQvo(m_hQvoHandle)) {
        CONNECTOR_LOG_ERROR(pszOp, "RenewQvo() Error. End = %d", 0);
        return 0;
    }
    VYR_QVO_INFO record;
    // Fields the library leaves unwritten then read as 0 and not as whatever was on the stack.
    std::memset(&record, 0, sizeof(record));
    if (!IsVyrOk(s_GetQvoInfo.load()(m_hQvoHandle, &record))) {
        CONNECTOR_LOG_ERROR(pszOp, "s_GetQvoInfo() Error. End = %d", 0);
        return 0;
    }
    // The record is a copy, so the lock is let go before the host calls and the caption's other
    // users need not wait for them.
    unlock.Unlock();

    HRESULT hr = info->SetFrameSize(record.nWidth, record.nHeight);
    if (FAILED(hr)) {
        CONNECTOR_LOG_ERROR(pszOp, "SetFrameSize() Error. Ret = %d, End = %d", hr, 0);
        return 0;
    }
    // 648:720 is a pixel 0.9 times as wide as it is high. The test looks at the width alone, so
    // the height plays no part.
    hr = record.nWidth == 720 ? info->SetPixelAspect(648, 720) : info->SetPixelAspect(1, 1);
    if (FAILED(hr)) {
        CONNECTOR_LOG_ERROR(pszOp, "SetPixelAspect() Error. Ret = %d, End = %d", hr, 0);
        return 0;
    }
    hr = info->SetCompression(FOURCC_YUY2);
    if (FAILED(hr)) {
        CONNECTOR_LOG_ERROR(pszOp, "SetCompression() Error. Ret = %d, End = %d", hr, 0);
        return 0;
    }
    hr = info->SetPixelDepth(8);
    if (FAILED(hr)) {
        CONNECTOR_LOG_ERROR(pszOp, "SetPixelDepth() Error. Ret = %d, End = %d", hr, 0);
        return 0;
    }
    // In 64 bits: two lengths near the int limit must not wrap to a
    // positive sum.
    const int64_t nLength = static_cast<int64_t>(record.nInLength) + record.nOutLength;
    // Clamped into int from both sides: 2,000,000,000 twice gives 4,000,000,000 and is stored as
    // 2,147,483,647, while a sum of -6 is stored as 0.
    if (pnLength)
        *pnLength = nLength < 0 ? 0 : static_cast<int>(std::min<int64_t>(nLength, std::numeric_limits<int>::max()));
    hr = info->SetTotalFrames(TOTAL_FRAMES);
    if (FAILED(hr)) {
        CONNECTOR_LOG_ERROR(pszOp, "SetTotalFrames() Error. Ret = %d, End = %d", hr, 0);
        return 0;
    }
    hr = info->SetVideoFormat(u"QVO File");
    if (FAILED(hr)) {
        CONNECTOR_LOG_ERROR(pszOp, "SetVideoFormat() Error. Ret = %d, End = %d", hr, 0);
        return 0;
    }
    // The holder releases its own reference on return, so the caller needs one of its own or the
    // pointer could outlive the object.
    info->AddRef();
    *ppVideoInfo = info.Get();
    return 1;
}

// Draws one caption frame into pDest at pDest's own size. nFlags selects how the library is asked,
// and nRateNum/nRateDen is the project's rate, in which nTotal is counted. pDest is first written
// by the colour conversion near the end, so any earlier failure leaves it as it was.
int CQvoFile::GetQvoImage(ICtsPix* pDest, int64_t nFrame, int64_t nTotal, ICtsPlugInServiceFactory* pFactory,
                          uint32_t nFlags, int32_t nRateNum, int32_t nRateDen)
{
    static const char* const pszOp = "CQvoFile::GetQvoImage";
    if (pDest == nullptr || pFactory == nullptr) {
        CONNECTOR_LOG_ERROR(pszOp, "!pIPix || !pIPlugInServiceFactory. End = %d", 0);
        return 0;
    }
    const int32_t nWidth = pDest->GetWidth();
    const int32_t nHeight = pDest->GetHeight();
    if (m_hQvoHandle == nullptr) {
        CONNECTOR_LOG_ERROR(pszOp, "m_hQvoHandle == NULL. End = %d", 0);
        return 0;
    }
    if (!WaitLock(m_hQvoHandle)) {
        CONNECTOR_LOG_ERROR(pszOp, "WaitLock() Error. End = %d", 0);
        return 0;
    }
    CQvoUnlock unlock(m_hQvoHandle);
    if (!RenewQvo(m_hQvoHandle)) {
        CONNECTOR_LOG_ERROR(pszOp, "RenewQvo() Error. End = %d", 0);
        return 0;
    }
    // The buffer's size is checked before it is made: a product that does
    // not fit 32 bits would make a buffer smaller than the library fills.
    const uint64_t nBytes = nWidth > 0 && nHeight > 0 ? static_cast<uint64_t>(nWidth) * nHeight * 4 : 0;
    // 1920x1080 needs 8,294,400 bytes and passes; 65536x16384 needs 4,294,967,296, one more than
    // the limit. Even the largest 32-bit width and height cannot wrap the 64-bit product. A zero
    // or negative side gives 0 bytes and is caught by the empty test below.
    if (nBytes > std::numeric_limits<uint32_t>::max()) {
        CONNECTOR_LOG_ERROR(pszOp, "Picture too large. Width = %d, Height = %d, End = %d", nWidth, nHeight, 0);
        return 0;
    }
    std::vector<uint8_t> vecBGRA;
    // Lack of memory is turned into an empty buffer, so no exception leaves through the host's
    // call and one test covers both this and a picture without area.
    try {
        vecBGRA.assign(static_cast<size_t>(nBytes), 0);
    } catch (const std::bad_alloc&) {
        vecBGRA.clear();
    }
    if (vecBGRA.empty()) {
        CONNECTOR_LOG_ERROR(pszOp, "vecBGRA.empty(). End = %d", 0);
        return 0;
    }
    // Only bits 16 to 23 count: 0x00030000 gives 3, a sequential read, and 0x00020000 gives 2, a
    // random one.
    const uint32_t nKind = (nFlags >> 16) & 0xFF;
    // A thumbnail depends on neither frame number nor length, so this branch needs no frame rate
    // and works even when one is 0.
    if (nKind == 0x01) {
        if (!IsVyrOk(s_GetQvoThumbnail.load()(m_hQvoHandle, vecBGRA.data(), static_cast<unsigned int>(nWidth),
                                              static_cast<unsigned int>(nHeight)))) {
            CONNECTOR_LOG_ERROR(pszOp, "s_GetQvoThumbnail() Error. End = %d", 0);
            return 0;
        }
    } else {
        const bool bSequential = nKind == 0x03 || nKind == 0x06 || nKind == 0x07 || nKind == 0x08;
        CHostRef<ICtsVideoInfo> clipInfo;
        // The clip's rate is taken from the destination picture, to be set against the project's
        // rate from the arguments.
        HRESULT hr = pDest->GetVideoInfo(clipInfo.Out());
        if (FAILED(hr) || !clipInfo) {
            CONNECTOR_LOG_ERROR(pszOp, "GetVideoInfo() Error. Ret = %d, End = %d", FAILED(hr) ? hr : E_POINTER, 0);
            return 0;
        }
        int32_t nClipNum = 0, nClipDen = 0;
        clipInfo->GetFrameRate(&nClipNum, &nClipDen);
        // A zero divisor has no total to give; a zero numerator a total of
        // 0, which is no clip either.
        const int64_t nDivisor = static_cast<int64_t>(nRateNum) * nClipDen;
        const int64_t nFactor = static_cast<int64_t>(nRateDen) * nClipNum;
        if (nDivisor == 0 || nFactor == 0) {
            CONNECTOR_LOG_ERROR(pszOp, "Frame rate 0. Project = %d/%d, Clip = %d/%d, End = %d", nRateNum, nRateDen,
                                nClipNum, nClipDen, 0);
            return 0;
        }
        // Carries the length from project frames to clip frames: 250 frames at 25/1 for a 50/1
        // clip are 250 * 50 / 25 = 500. The product is made in 128 bits so that it cannot overflow
        // before the division, which drops any fraction.
        const int64_t nClipTotal = static_cast<int64_t>(
            (static_cast<__int128>(nTotal) * nFactor) / nDivisor);
        // Both entries take the same arguments, so only the pointer differs; the choice is kept to
        // name the right one in the log.
        const auto pfn = bSequential ? s_GetQvoImageSequential.load() : s_GetQvoImageRandom.load();
        if (!IsVyrOk(pfn(m_hQvoHandle, static_cast<unsigned int>(nFrame), static_cast<unsigned int>(nClipTotal),
                         vecBGRA.data(), nWidth, nHeight))) {
            if (bSequential) CONNECTOR_LOG_ERROR(pszOp, "s_GetQvoImageSequential() Error. End = %d", 0);
            else CONNECTOR_LOG_ERROR(pszOp, "s_GetQvoImageRandom() Error. End = %d", 0);
            return 0;
        }
    }
    // The pixels now lie in this call's own buffer, so the lock is not held through the host's
    // slower picture work.
    unlock.Unlock();

    CHostRef<ICtsVideoInfo> info;
    HRESULT hr = pFactory->CreateVideoInfo(info.Out());
    if (FAILED(hr) || !info) {
        CONNECTOR_LOG_ERROR(pszOp, "CreateVideoInfo() Error. Ret = %d, End = %d", FAILED(hr) ? hr : E_POINTER, 0);
        return 0;
    }
    if (FAILED(hr = info->SetFrameSize(nWidth, nHeight))) {
        CONNECTOR_LOG_ERROR(pszOp, "SetFrameSize() Error. Ret = %d, End = %d", hr, 0);
        return 0;
    }
    if (FAILED(hr = info->SetPixelDepth(24))) {
        CONNECTOR_LOG_ERROR(pszOp, "SetPixelDepth() Error. Ret = %d, End = %d", hr, 0);
        return 0;
    }
    // The same width rule as in ReadVideoInfo, so the temporary picture has the pixel shape that
    // was reported for the clip.
    if (nWidth == 720) info->SetPixelAspect(648, 720);
    else info->SetPixelAspect(1, 1);
    if (FAILED(hr = info->SetCompression(FOURCC_BGR3))) {
        CONNECTOR_LOG_ERROR(pszOp, "SetCompression() Error. Ret = %d, End = %d", hr, 0);
        return 0;
    }
    CHostRef<ICtsPix> rgb;
    hr = pFactory->CreatePix(info.Get(), 1, rgb.Out());
    if (FAILED(hr) || !rgb) {
        CONNECTOR_LOG_ERROR(pszOp, "CreatePix() Error. Ret = %d, End = %d", FAILED(hr) ? hr : E_POINTER, 0);
        return 0;
    }
    auto* pRgb = static_cast<uint8_t*>(rgb->GetBuffer());
    const int32_t nRgbPitch = rgb->GetRowBytes();
    uint16_t* pAlpha = pDest->GetAlphaBuffer();
    // A destination without an alpha plane is refused before any pixel is written, since the
    // caption's transparency would have nowhere to go.
    if (pAlpha == nullptr) {
        CONNECTOR_LOG_ERROR(pszOp, "GetAlphaBuffer() Error. End = %d", 0);
        return 0;
    }
    const int32_t nAlphaPitch = pDest->GetAlphaRowBytes();
    // A row needs three bytes per pixel for colour and two for alpha, so 1920 pixels need 5760 and
    // 3840. This also refuses negative pitches, which the row functions cannot follow because they
    // step forward through memory.
    if (pRgb == nullptr || nRgbPitch < nWidth * 3 || nAlphaPitch < nWidth * 2) {
        CONNECTOR_LOG_ERROR(pszOp, "Picture rows too short. Pitch = %d, Alpha pitch = %d, End = %d", nRgbPitch,
                            nAlphaPitch, 0);
        return 0;
    }
    // The temporary picture must be filled before the conversion below reads it.
    qvofile::BgraToBgrRows(vecBGRA.data(), nWidth, nHeight, pRgb, nRgbPitch);
    CHostRef<ICtsCorePixColorSpaceConverter> converter;
    hr = pFactory->CreateSuite(nullptr, 0, IID_ICtsCorePixColorSpaceConverter, converter.OutVoid());
    if (FAILED(hr) || !converter) {
        CONNECTOR_LOG_ERROR(pszOp, "CreateSuite() Error. Ret = %d, End = %d", FAILED(hr) ? hr : E_POINTER, 0);
        return 0;
    }
    hr = converter->Convert_RGB_to_YCbCr_Frame(rgb.Get(), 3, -1, 0, false, pDest, 2, -1, 0);
    if (FAILED(hr)) {
        CONNECTOR_LOG_ERROR(pszOp, "Convert_RGB_to_YCbCr_Frame() Error. Ret = %d, End = %d", hr, 0);
        return 0;
    }
    // Done after the conversion, so whatever that left in the alpha plane is replaced by the
    // caption's own transparency. The 24-bit picture carries none.
    qvofile::BgraToAlphaPlane(vecBGRA.data(), nWidth, nHeight, reinterpret_cast<uint8_t*>(pAlpha), nAlphaPitch);
    return 1;
}

// Copies by the remembered path and not by the handle. With no file opened it answers 1 and leaves
// strNewPath untouched, so a caller that must know whether a copy was made has to look at the path
// too.
int CQvoFile::Copy(std::u16string& strNewPath, const std::u16string& strFolder)
{
    static const char* const pszOp = "CQvoFile::Copy";
    if (m_strFileFullPath_forCopy.empty()) {
        LogInfo(pszOp, "m_strFileFullPath_forCopy is empty. (Not open file.)");
        return 1;
    }
    char16_t szBuffer[TEXT_BUFFER_SIZE + 1] = {};
    const int32_t nRet =
        s_CopyQvoData.load()(m_strFileFullPath_forCopy.c_str(), strFolder.c_str(), szBuffer, TEXT_BUFFER_SIZE);
    if (!IsVyrOk(nRet)) {
        CONNECTOR_LOG_ERROR(pszOp, "s_CopyQvoData() Error. Ret = %d, End = %d", nRet, 0);
        return 0;
    }
    // The library decides the copy's name; the full answer comes back through the buffer.
    strNewPath = TextOf(szBuffer);
    return 1;
}

namespace qvofile {

// Makes the folder first, since the new file is created inside it, and reports either failure as
// E_FAIL.
HRESULT CreateEmptyFile(const std::u16string& strPath, int nWidth, int nHeight, double dRatio)
{
    static const char* const pszOp = "qvofile::CreateEmptyFile";
    // Only a backslash separates folders here. A bare file name has no folder part and takes the
    // value 3, the platform's "path not found", so it fails without any attempt to create
    // something.
    const size_t nSlash = strPath.rfind(u'\\');
    const std::u16string strFolder = nSlash == std::u16string::npos ? std::u16string() : strPath.substr(0, nSlash);
    // Every missing folder of the path is made: a new user's folder for
    // new captions holds no "ovrin" yet, and may lack its own parent too.
    const int nMade = strFolder.empty() ? 3 : kw::ShellCreateFolder(CString(strFolder.c_str()));
    // 183 is the platform's "already exists", the usual case once a first caption has been saved.
    if (nMade != 0 && nMade != 183) {
        CONNECTOR_LOG_ERROR(pszOp, "CreateDirectory() Error. End = %d.", E_FAIL);
        return E_FAIL;
    }
    if (!CQvoFile::MakeNewQvo(strPath, nWidth, nHeight, dRatio)) {
        CONNECTOR_LOG_ERROR(pszOp, "MakeNewQvo() Error. End = %d.", E_FAIL);
        return E_FAIL;
    }
    return S_OK;
}

// Builds a name from the local date and the running number; whether a file of that name exists is
// not checked.
std::u16string MakeNewFileName()
{
    SYSTEMTIME st{};
    GetLocalTime(&st);
    const unsigned int nNumber = s_nNewFileNumber.fetch_add(1);
    char szName[64];
    // The number has at least four digits: the first name ends in -0000.qvo, and after -9999 comes
    // -10000 with nothing cut off.
    std::snprintf(szName, sizeof(szName), "%4d%02d%02d-%04u.qvo", st.wYear, st.wMonth, st.wDay, nNumber);
    std::u16string strName;
    // The formatted name is plain ASCII, so widening it unit by unit is exact.
    for (const char* p = szName; *p; ++p) strName.push_back(static_cast<unsigned char>(*p));
    return strName;
}

namespace {

// One row's pixels from x on, three bytes each, through 64-bit words.
void BgrTail(const uint8_t* pSrc, uint8_t* pDst, int32_t x, int32_t nWidth)
{
    // Four pixels per step: 16 bytes are read and 12 written, neither going past the fourth pixel,
    // so the last step stays inside the row.
    for (; x + 4 <= nWidth; x += 4) {
        uint64_t a, b;
        std::memcpy(&a, pSrc + x * 4, 8);
        std::memcpy(&b, pSrc + x * 4 + 8, 8);
        // Drops each fourth byte. In little-endian order a holds pixels 0 and 1, b pixels 2 and 3;
        // lo takes all of 0 and 1 and the first two bytes of pixel 2, hi takes that pixel's third
        // byte and then pixel 3.
        const uint64_t lo = (a & 0xFFFFFF) | ((a >> 8) & 0xFFFFFF000000ull) | (b << 48);
        const uint32_t hi = static_cast<uint32_t>(((b >> 16) & 0xFF) | ((b >> 24) & 0xFFFFFF00ull));
        std::memcpy(pDst + x * 3, &lo, 8);
        std::memcpy(pDst + x * 3 + 8, &hi, 4);
    }
    // The last none to three pixels, byte by byte, because a whole step would run past the row.
    for (; x < nWidth; ++x) {
        pDst[x * 3] = pSrc[x * 4];
        pDst[x * 3 + 1] = pSrc[x * 4 + 1];
        pDst[x * 3 + 2] = pSrc[x * 4 + 2];
    }
}

// Widens a pixel's fourth byte to a 16-bit value from 0 to 4096: 0 stays 0, 128 becomes 2048 and
// 254 becomes 4064.
void AlphaTail(const uint8_t* pSrc, uint8_t* pDst, int32_t x, int32_t nWidth)
{
    for (; x < nWidth; ++x) {
        const uint32_t a = pSrc[x * 4 + 3];
        // 255 gives 4096: the one step past a * 16.
        const uint16_t v = static_cast<uint16_t>((a + ((a + 1) >> 8)) << 4);
        std::memcpy(pDst + x * 2, &v, 2);
    }
}

#if defined(__x86_64__)
// Sixteen pixels at a time; the frame was just written and is large, so
// these run at about the speed of the memory.
__attribute__((target("ssse3"))) int32_t BgrBlocks(const uint8_t* pSrc, uint8_t* pDst, int32_t nWidth)
{
    // Closes up the twelve colour bytes of four pixels. An index of -1 writes zero, which leaves
    // the top four bytes free for the OR with the neighbouring group.
    const __m128i mask = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    int32_t x = 0;
    for (; x + 16 <= nWidth; x += 16) {
        const __m128i c0 = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pSrc + x * 4)), mask);
        const __m128i c1 = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pSrc + x * 4 + 16)), mask);
        const __m128i c2 = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pSrc + x * 4 + 32)), mask);
        const __m128i c3 = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pSrc + x * 4 + 48)), mask);
        auto* pOut = reinterpret_cast<__m128i*>(pDst + x * 3);
        // Four groups of 12 bytes fill three stores of 16: 12+4, then 8+8, then 4+12. That is
        // exactly 48 bytes, so nothing is written beyond the block's sixteen pixels.
        _mm_storeu_si128(pOut, _mm_or_si128(c0, _mm_slli_si128(c1, 12)));
        _mm_storeu_si128(pOut + 1, _mm_or_si128(_mm_srli_si128(c1, 4), _mm_slli_si128(c2, 8)));
        _mm_storeu_si128(pOut + 2, _mm_or_si128(_mm_srli_si128(c2, 8), _mm_slli_si128(c3, 4)));
    }
    // The first pixel not yet done, where BgrTail goes on: a width of 854 returns 848 and leaves
    // six.
    return x;
}

// Uses only SSE2, which every x86-64 processor has, so unlike BgrBlocks it is called without a
// processor test.
int32_t AlphaBlocks(const uint8_t* pSrc, uint8_t* pDst, int32_t nWidth)
{
    const __m128i one = _mm_set1_epi16(1);
    int32_t x = 0;
    for (; x + 8 <= nWidth; x += 8) {
        const __m128i a0 = _mm_srli_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pSrc + x * 4)), 24);
        const __m128i a1 = _mm_srli_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pSrc + x * 4 + 16)), 24);
        // The pack saturates signed values, which changes nothing here as alpha is at most 255.
        const __m128i a = _mm_packs_epi32(a0, a1);
        // The formula of AlphaTail on eight pixels at once. The two must stay equal, or the last
        // pixels of a row would differ from the rest.
        const __m128i v = _mm_slli_epi16(_mm_add_epi16(a, _mm_srli_epi16(_mm_add_epi16(a, one), 8)), 4);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pDst + x * 2), v);
    }
    return x;
}

// Read at load time, before the processor's description may have been
// read for this module: it is read here first.
const bool s_bSsse3 = (__builtin_cpu_init(), __builtin_cpu_supports("ssse3"));
#endif

}  // namespace

// Source rows follow each other without padding, while destination rows start nPitch bytes apart;
// padding bytes are not touched. nPitch must be at least nWidth * 3, which GetQvoImage checks
// beforehand.
void BgraToBgrRows(const uint8_t* pBgra, int32_t nWidth, int32_t nHeight, uint8_t* pRows, int32_t nPitch)
{
    for (int32_t y = 0; y < nHeight; ++y) {
        const uint8_t* pSrc = pBgra + static_cast<size_t>(y) * nWidth * 4;
        uint8_t* pDst = pRows + static_cast<size_t>(y) * nPitch;
        int32_t x = 0;
#if defined(__x86_64__)
        // Without SSSE3 x stays 0 and BgrTail does the whole row with the same result.
        if (s_bSsse3) x = BgrBlocks(pSrc, pDst, nWidth);
#endif
        BgrTail(pSrc, pDst, x, nWidth);
    }
}

// nPitch counts bytes, not 16-bit units, and must be at least nWidth * 2. Other processors leave
// the whole row to AlphaTail.
void BgraToAlphaPlane(const uint8_t* pBgra, int32_t nWidth, int32_t nHeight, uint8_t* pPlane, int32_t nPitch)
{
    for (int32_t y = 0; y < nHeight; ++y) {
        const uint8_t* pSrc = pBgra + static_cast<size_t>(y) * nWidth * 4;
        uint8_t* pDst = pPlane + static_cast<size_t>(y) * nPitch;
        int32_t x = 0;
#if defined(__x86_64__)
        x = AlphaBlocks(pSrc, pDst, nWidth);
#endif
        AlphaTail(pSrc, pDst, x, nWidth);
    }
}

}  // namespace qvofile

}  // namespace OVRINCaptoConnector
