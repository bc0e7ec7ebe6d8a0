#include "raster/ImageFileIo.h"

#include <algorithm>
#include <thread>

#include "platform/File.h"
#include "platform/SafeWrite.h"

namespace kw {

void ReadRestOfFile(CFile* pFile, std::vector<BYTE>& data, UINT cbPiece)
{
    data.clear();
    const ULONGLONG nLength = pFile->GetLength();
    const ULONGLONG nPos = pFile->GetPosition();
    if (nPos >= nLength) return;
    data.resize(static_cast<size_t>(nLength - nPos));
    size_t nDone = 0;
    while (nDone < data.size()) {
        const UINT nWant = static_cast<UINT>(std::min<size_t>(cbPiece, data.size() - nDone));
        const UINT nGot = pFile->Read(data.data() + nDone, nWant);
        nDone += nGot;
        if (nGot < nWant) break;
        std::this_thread::yield();
    }
    data.resize(nDone);
}

void WriteInPieces(CFile* pFile, const BYTE* pData, size_t cbData, UINT cbPiece)
{
    size_t nDone = 0;
    while (nDone < cbData) {
        const UINT n = static_cast<UINT>(std::min<size_t>(cbPiece, cbData - nDone));
        pFile->Write(pData + nDone, n);
        nDone += n;
        if (n == cbPiece) std::this_thread::yield();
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

int WriteImageFile(const char16_t* pszPath, const std::vector<BYTE>& bytes)
{
    if (!pszPath || !*pszPath) return CFileException::badPath;
    return SafeWriteFile(CString(pszPath), bytes.data(), bytes.size());
}

} // namespace kw
