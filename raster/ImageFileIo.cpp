#include "raster/ImageFileIo.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <new>
#include <thread>

#include "platform/File.h"
#include "platform/SafeWrite.h"
#include "raster/Dib.h"
#include "raster/KWFrameBuffer.h"

namespace kw {

namespace {

// Long transfers leave the process's other threads their turn. A yield
// after every piece, as a scheduler without preemption needs, hands a busy
// core's whole turn to the others each time: some 2 000 turns for a full
// HD picture in 4 KB pieces, seconds beside a render. The kernel shares
// the processor anyway; a transfer yields once it has held it a while.
class CTransferTurns {
public:
    void AfterPiece()
    {
        const auto now = std::chrono::steady_clock::now();
        if (now - m_last < kTurn) return;
        std::this_thread::yield();
        m_last = std::chrono::steady_clock::now();
    }

private:
    static constexpr std::chrono::milliseconds kTurn {10};
    std::chrono::steady_clock::time_point m_last = std::chrono::steady_clock::now();
};

} // namespace

void ReadRestOfFile(CFile* pFile, std::vector<BYTE>& data, UINT cbPiece)
{
    data.clear();
    const ULONGLONG nLength = pFile->GetLength();
    const ULONGLONG nPos = pFile->GetPosition();
    if (nPos >= nLength) return;
    data.resize(static_cast<size_t>(nLength - nPos));
    size_t nDone = 0;
    CTransferTurns turns;
    while (nDone < data.size()) {
        const UINT nWant = static_cast<UINT>(std::min<size_t>(cbPiece, data.size() - nDone));
        const UINT nGot = pFile->Read(data.data() + nDone, nWant);
        nDone += nGot;
        if (nGot < nWant) break;
        turns.AfterPiece();
    }
    data.resize(nDone);
}

void WriteInPieces(CFile* pFile, const BYTE* pData, size_t cbData, UINT cbPiece)
{
    size_t nDone = 0;
    CTransferTurns turns;
    while (nDone < cbData) {
        const UINT n = static_cast<UINT>(std::min<size_t>(cbPiece, cbData - nDone));
        pFile->Write(pData + nDone, n);
        nDone += n;
        if (n == cbPiece) turns.AfterPiece();
    }
}

int OpenImageForRead(CFile& file, const char16_t* pszPath, UINT nShareFlags)
{
    if (!pszPath || !*pszPath) return CFileException::badPath;
    CFileException ex;
    if (!file.Open(pszPath, CFile::modeRead | CFile::typeBinary | nShareFlags, &ex))
        return ex.m_cause != CFileException::none ? ex.m_cause : CFileException::genericException;
    return CFileException::none;
}

int WriteBmpFile(const char16_t* pszPath, CKWFrameBuffer* pFb)
{
    if (!pFb || pFb->IsBuffer()) return CFileException::genericException;
    CDib dib;
    if (!dib.Create(static_cast<int>(pFb->GetWidth()), static_cast<int>(pFb->GetHeight()), 24, 0))
        return CFileException::genericException;
    // The copy leaves each row's padding as it finds it; the file holds
    // those bytes too, so they are cleared first.
    std::memset(dib.GetImageBuffer(), 0, dib.GetSizeImage());
    if (pFb->CopyBitmap24(dib.GetImageBuffer(), dib.GetBitmapInfoHeader(), 0) != 0)
        return CFileException::genericException;
    const DWORD cbHeader = static_cast<DWORD>(dib.GetSizeHeader());
    constexpr size_t kFileHeader = 14;
    std::vector<BYTE> file;
    try {
        file.resize(kFileHeader + static_cast<size_t>(cbHeader) + dib.GetSizeImage());
    } catch (const std::bad_alloc&) {
        return CFileException::genericException;
    }
    MakeBmpFileHeader(file.data(), cbHeader, dib.GetSizeImage());
    std::memcpy(file.data() + kFileHeader, dib.GetBitmapInfoHeader(), cbHeader);
    std::memcpy(file.data() + kFileHeader + cbHeader, dib.GetImageBuffer(), dib.GetSizeImage());
    return WriteImageFile(pszPath, file);
}

bool UnpackBits(const BYTE* pSrc, size_t cbSrc, BYTE* pDst, size_t cbDst, size_t nUnit, bool bClip)
{
    size_t i = 0, o = 0;
    auto put = [&](const BYTE* pUnit) {
        const size_t n = std::min(nUnit, cbDst - o);
        std::memcpy(pDst + o, pUnit, n);
        o += n;
    };
    while (o < cbDst) {
        if (i >= cbSrc) return false;
        const int n = static_cast<signed char>(pSrc[i++]);
        if (n == -128) continue;
        const size_t nUnits = n >= 0 ? static_cast<size_t>(n) + 1 : static_cast<size_t>(1 - n);
        if (!bClip && nUnits * nUnit > cbDst - o) return false;
        if (n >= 0) {
            // Units past the output's end are still part of the packet and
            // must be in the source.
            for (size_t k = 0; k < nUnits; ++k) {
                if (nUnit > cbSrc - i) return false;
                if (o < cbDst) put(pSrc + i);
                i += nUnit;
            }
        } else {
            if (nUnit > cbSrc - i) return false;
            for (size_t k = 0; k < nUnits && o < cbDst; ++k) put(pSrc + i);
            i += nUnit;
        }
    }
    return true;
}

int WriteImageFile(const char16_t* pszPath, const std::vector<BYTE>& bytes)
{
    if (!pszPath || !*pszPath) return CFileException::badPath;
    return SafeWriteFile(CString(pszPath), bytes.data(), bytes.size());
}

} // namespace kw
