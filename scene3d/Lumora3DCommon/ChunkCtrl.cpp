/*
 * Passes reads, writes and seeks to the file in m_pFile, and keeps in m_pOwnedFile the one it must
 * delete. Opening, attaching or creating replaces the previous file. One of these, or setting the
 * fields directly, has to come before a Write or Seek, which raise an error without a file, while
 * Read and GetPosition answer 0.
 */
#include "scene3d/Lumora3DCommon/ChunkCtrl.h"

#include <algorithm>
#include <cerrno>
#include <string>

#include "platform/CodePage.h"
#include "platform/File.h"
#include "platform/MemFile.h"

CChunkCtrl::~CChunkCtrl()
{
    delete m_pOwnedFile;
}

BOOL CChunkCtrl::OpenOwned(int nKind, const char16_t* pszFileName, UINT nOpenFlags, CFileException* pError)
{
    delete m_pOwnedFile;
    m_pOwnedFile = nullptr;
    m_pFile = nullptr;
    m_nKind = nKind;
    auto* pFile = new CFile;
    if (!pFile->Open(pszFileName, nOpenFlags, pError)) {
        delete pFile;
        return FALSE;
    }
    m_pFile = m_pOwnedFile = pFile;
    return TRUE;
}

BOOL CChunkCtrl::OpenFile(const char16_t* pszFileName, UINT nOpenFlags, CFileException* pError)
{
    return OpenOwned(kindFile, pszFileName, nOpenFlags, pError);
}

BOOL CChunkCtrl::OpenTextFile(const char16_t* pszFileName, UINT nOpenFlags, CFileException* pError)
{
    return OpenOwned(kindTextFile, pszFileName, nOpenFlags, pError);
}

int CChunkCtrl::AttachFile(CFile* pFile)
{
    // pFile must not be the file this stream owns, since that one is deleted first.
    delete m_pOwnedFile;
    m_pOwnedFile = nullptr;
    // The memory kind keeps Close from closing a file that belongs to the caller.
    m_nKind = kindMemory;
    m_pFile = pFile;
    if (m_pFile) m_pFile->Seek(0, CFile::begin);
    return 1;
}

int CChunkCtrl::CreateMemory()
{
    // Made before the old file is deleted: if the allocation throws, the stream is unchanged.
    auto* pMem = new CMemFile(kMemoryGrowBytes);
    delete m_pOwnedFile;
    m_nKind = kindMemory;
    m_pFile = m_pOwnedFile = pMem;
    return 1;
}

UINT CChunkCtrl::Read(void* pBuf, UINT nCount)
{
    return m_pFile ? m_pFile->Read(pBuf, nCount) : 0;
}

void CChunkCtrl::Write(const void* pBuf, UINT nCount)
{
    if (!m_pFile) CFileException::ThrowErrno(CFileException::genericException, EBADF);
    m_pFile->Write(pBuf, nCount);
}

void CChunkCtrl::WriteString(const char16_t* pszText)
{
    if (m_nKind != kindTextFile || !pszText) return;
    if (!m_pFile) CFileException::ThrowErrno(CFileException::genericException, EBADF);
    const std::string strBytes = kw::Utf16ToCp932(pszText);
    std::string strOut;
    strOut.reserve(strBytes.size() + strBytes.size() / 16);
    // Going byte by byte works because a trail byte in code page 932 is at least 0x40 and cannot
    // be taken for a line feed.
    for (const char c : strBytes) {
        if (c == '\n') strOut += '\r';
        strOut += c;
    }
    // Lines of a dump stay far below 4 GiB; write in pieces all the same.
    size_t nDone = 0;
    while (nDone < strOut.size()) {
        const UINT n = static_cast<UINT>(std::min<size_t>(strOut.size() - nDone, 0x40000000u));
        m_pFile->Write(strOut.data() + nDone, n);
        nDone += n;
    }
}

void CChunkCtrl::Close()
{
    // The file object is closed but not deleted, and m_pFile still points to it.
    if ((m_nKind == kindFile || m_nKind == kindTextFile) && m_pFile) m_pFile->Close();
}

ULONGLONG CChunkCtrl::GetPosition()
{
    return m_pFile ? m_pFile->GetPosition() : 0;
}

ULONGLONG CChunkCtrl::Seek(LONGLONG lOff, UINT nFrom)
{
    if (!m_pFile) CFileException::ThrowErrno(CFileException::badSeek, EBADF);
    return m_pFile->Seek(lOff, nFrom);
}
