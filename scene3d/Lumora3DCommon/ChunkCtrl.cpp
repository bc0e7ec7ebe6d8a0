#include "scene3d/Lumora3DCommon/ChunkCtrl.h"

#include <cerrno>

#include "platform/File.h"
#include "platform/MemFile.h"

CChunkCtrl::~CChunkCtrl()
{
    delete m_pOwnedFile;
}

int CChunkCtrl::AttachFile(CFile* pFile)
{
    delete m_pOwnedFile;
    m_pOwnedFile = nullptr;
    m_nKind = kindMemory;
    m_pFile = pFile;
    if (m_pFile) m_pFile->Seek(0, CFile::begin);
    return 1;
}

int CChunkCtrl::CreateMemory()
{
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

ULONGLONG CChunkCtrl::GetPosition()
{
    return m_pFile ? m_pFile->GetPosition() : 0;
}

ULONGLONG CChunkCtrl::Seek(LONGLONG lOff, UINT nFrom)
{
    if (!m_pFile) CFileException::ThrowErrno(CFileException::badSeek, EBADF);
    return m_pFile->Seek(lOff, nFrom);
}
