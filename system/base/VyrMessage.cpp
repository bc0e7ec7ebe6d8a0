#include "system/base/VyrMessage.h"

#include <cstring>
#include <new>

#include "platform/CString.h"
#include "platform/SharedMemory.h"
#include "raster/KWFrameBuffer.h"
#include "system/base/VyrLog.h"

namespace {

constexpr const char16_t* s_pszImageOutput = u"Lumora Message Image Output";
constexpr const char16_t* s_pszImageOutputMutex = u"Lumora Message Image Output Mutex";

// Holds the named mutex for one scope. An abandoned mutex is still taken:
// its last holder died, and the next frame overwrites whatever it left.
class CImageOutputLock {
public:
    CImageOutputLock()
    {
        const DWORD dw = CVyrMessage::m_mMessageImageOutput.WaitForSingleObject(INFINITE);
        m_bHeld = dw == WAIT_OBJECT_0 || dw == WAIT_ABANDONED;
    }
    ~CImageOutputLock()
    {
        if (m_bHeld) CVyrMessage::m_mMessageImageOutput.ReleaseMutex();
    }
    CImageOutputLock(const CImageOutputLock&) = delete;
    CImageOutputLock& operator=(const CImageOutputLock&) = delete;
    bool Held() const { return m_bHeld; }

private:
    bool m_bHeld = false;
};

// The operation, the frame size asked for and the bytes the section has
// (0 when it could not be had).
void LogFailure(const char16_t* pszOperation, uint64_t nWidth, uint64_t nHeight, uint64_t cbSection)
{
    CString strMsg;
    strMsg.Format(u"%s( %lld x %lld ): section of %lld bytes refused", pszOperation,
                  static_cast<long long>(nWidth), static_cast<long long>(nHeight),
                  static_cast<long long>(cbSection));
    CVyrLog::AddGlobalLog(2, 0, u"CVyrMessage", strMsg, 0);
}

void CloseSenderSection()
{
    delete CVyrMessage::m_hMessageImageOutput;
    CVyrMessage::m_hMessageImageOutput = nullptr;
}

struct CMessageArgs {
    UINT nMessage;
    WPARAM wParam;
    LPARAM lParam;
};

} // namespace

const UINT CVyrMessage::m_nMessageImageOutput = RegisterWindowMessage(s_pszImageOutput);
CKwNamedMutex CVyrMessage::m_mMessageImageOutput;
CKwSharedMemory* CVyrMessage::m_hMessageImageOutput = nullptr;
DWORD CVyrMessage::m_dMessageImageOutputSize = 0;

namespace {

// The mutex exists, unowned, from the library's load on, so every process
// that loads the library shares it by name.
struct CImageOutputMutexCreator {
    CImageOutputMutexCreator() { CVyrMessage::m_mMessageImageOutput.CreateMutex(FALSE, s_pszImageOutputMutex); }
} s_mutexCreator;

} // namespace

void CVyrMessage::StartPostImageOutput(DWORD dwWidth, DWORD dwHeight)
{
    CImageOutputLock lock;
    // A second start replaces the first; its section is let go, not leaked.
    CloseSenderSection();
    m_dMessageImageOutputSize = 0;
    if (!lock.Held()) return;

    // The size is a 32-bit count of bytes; a frame beyond it cannot be sent.
    const uint64_t cbFrame = static_cast<uint64_t>(dwWidth) * dwHeight * 4;
    if (cbFrame == 0 || cbFrame > UINT32_MAX) {
        LogFailure(u"StartPostImageOutput", dwWidth, dwHeight, cbFrame);
        return;
    }
    auto* pSection = new (std::nothrow) CKwSharedMemory;
    if (pSection == nullptr || !pSection->CreateFileMapping(s_pszImageOutput, cbFrame)) {
        delete pSection;
        LogFailure(u"StartPostImageOutput", dwWidth, dwHeight, 0);
        return;
    }
    // A section of the name that someone else still holds keeps its own
    // size; one too small for our frames cannot carry them.
    if (pSection->GetSize() < cbFrame) {
        LogFailure(u"StartPostImageOutput", dwWidth, dwHeight, pSection->GetSize());
        delete pSection;
        return;
    }
    m_hMessageImageOutput = pSection;
    m_dMessageImageOutputSize = static_cast<DWORD>(cbFrame);
}

int CVyrMessage::PostImageOutput(CKWFrameBuffer* pFrameBuffer)
{
    if (pFrameBuffer == nullptr || pFrameBuffer->IsBuffer()) return 0;
    const DWORD dwWidth = pFrameBuffer->GetWidth();
    const DWORD dwHeight = pFrameBuffer->GetHeight();
    {
        CImageOutputLock lock;
        if (!lock.Held() || m_hMessageImageOutput == nullptr) return 0;
        if (static_cast<uint64_t>(dwWidth) * dwHeight * 4 != m_dMessageImageOutputSize) return 0;
        void* pView = m_hMessageImageOutput->MapViewOfFile(FILE_MAP_WRITE, 0, m_dMessageImageOutputSize);
        if (pView == nullptr) return 0;
        std::memcpy(pView, pFrameBuffer->GetBufferByte(), m_dMessageImageOutputSize);
        m_hMessageImageOutput->UnmapViewOfFile(pView);
    }
    return SearchAndPostMessage(nullptr, m_nMessageImageOutput, dwWidth, dwHeight) ? 1 : 0;
}

void CVyrMessage::EndPostImageOutput()
{
    CImageOutputLock lock;
    CloseSenderSection();
}

int CVyrMessage::ReceiveImageOutput(WPARAM wParam, LPARAM lParam, CKWFrameBuffer* pFrameBuffer)
{
    const int nWidth = static_cast<int>(static_cast<uint32_t>(wParam));
    const int nHeight = static_cast<int>(static_cast<uint32_t>(lParam));
    // Negative sizes and a missing buffer are refused as well: there is
    // nothing to copy into.
    if (nWidth <= 0 || nHeight <= 0 || pFrameBuffer == nullptr) return 0;

    if (static_cast<int64_t>(pFrameBuffer->GetWidth()) != nWidth
        || static_cast<int64_t>(pFrameBuffer->GetHeight()) != nHeight)
        pFrameBuffer->DeleteFrameBuffer();
    if (pFrameBuffer->IsBuffer()) pFrameBuffer->CreateFrameBuffer(nWidth, nHeight, 1);
    const uint64_t cbFrame = static_cast<uint64_t>(nWidth) * static_cast<uint64_t>(nHeight) * 4;
    if (pFrameBuffer->IsBuffer() || pFrameBuffer->GetSize() != cbFrame) return 0;

    CImageOutputLock lock;
    if (!lock.Held()) return 0;
    // Opening by creating keeps the defined behaviour when the sender has
    // gone: a new section of zero bytes gives a black frame with key 0.
    CKwSharedMemory section;
    if (!section.CreateFileMapping(s_pszImageOutput, cbFrame)) return 0;
    if (section.GetSize() < cbFrame) {
        LogFailure(u"ReceiveImageOutput", static_cast<uint64_t>(nWidth), static_cast<uint64_t>(nHeight),
                   section.GetSize());
        return 0;
    }
    const void* pView = section.MapViewOfFile(FILE_MAP_READ, 0, cbFrame);
    if (pView == nullptr) return 0;
    std::memcpy(pFrameBuffer->GetBufferByte(), pView, cbFrame);
    section.UnmapViewOfFile(pView);
    return 1;
}

BOOL CVyrMessage::SearchAndPostMessage(const char16_t* /*pszText*/, UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    CMessageArgs args {nMessage, wParam, lParam};
    return EnumWindows(&CVyrMessage::EnumWindowsProc, reinterpret_cast<LPARAM>(&args));
}

BOOL CVyrMessage::EnumWindowsProc(HWND hWnd, LPARAM lParam)
{
    const auto* pArgs = reinterpret_cast<const CMessageArgs*>(lParam);
    PostMessage(hWnd, pArgs->nMessage, pArgs->wParam, pArgs->lParam);
    return TRUE;
}
