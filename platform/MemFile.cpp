#include "platform/MemFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

CMemFile::CMemFile(UINT nGrowBytes) : m_nGrowBytes(nGrowBytes == 0 ? 1024 : nGrowBytes) {}

CMemFile::CMemFile(const BYTE* pBuffer, UINT nBufferSize, UINT nGrowBytes) : CMemFile(nGrowBytes)
{
    if (pBuffer && nBufferSize > 0) {
        Reserve(nBufferSize);
        std::memcpy(m_pBuffer, pBuffer, nBufferSize);
        m_nFileSize = nBufferSize;
    }
}

CMemFile::~CMemFile()
{
    if (!m_bAttached) std::free(m_pBuffer);
}

BOOL CMemFile::Open(const char16_t* pszFileName, UINT, CFileException* pError)
{
    if (pError) {
        pError->m_cause = CFileException::genericException;
        pError->m_lOsError = EINVAL;
        pError->m_strFileName = pszFileName;
    }
    return FALSE;
}

void CMemFile::Reserve(size_t nNeeded)
{
    if (nNeeded <= m_nBufferSize) return;
    if (m_bAttached) throw std::bad_alloc();
    size_t nNew = std::max(nNeeded, m_nBufferSize + std::max<size_t>(m_nBufferSize, m_nGrowBytes));
    void* p = std::realloc(m_pBuffer, nNew);
    if (!p) throw std::bad_alloc();
    m_pBuffer = static_cast<BYTE*>(p);
    m_nBufferSize = nNew;
}

UINT CMemFile::Read(void* pBuf, UINT nCount)
{
    if (nCount == 0 || m_nPosition >= m_nFileSize) return 0;
    if (!pBuf) CFileException::ThrowErrno(CFileException::genericException, EINVAL);
    const size_t n = std::min<size_t>(nCount, m_nFileSize - m_nPosition);
    std::memcpy(pBuf, m_pBuffer + m_nPosition, n);
    m_nPosition += n;
    return static_cast<UINT>(n);
}

void CMemFile::Write(const void* pBuf, UINT nCount)
{
    if (nCount == 0) return;
    if (!pBuf) CFileException::ThrowErrno(CFileException::genericException, EINVAL);
    if (m_nPosition > std::numeric_limits<size_t>::max() - nCount) throw std::bad_alloc();
    const size_t nEnd = m_nPosition + nCount;
    Reserve(nEnd);
    // A write after a seek beyond the end leaves zeros in the gap.
    if (m_nPosition > m_nFileSize) std::memset(m_pBuffer + m_nFileSize, 0, m_nPosition - m_nFileSize);
    std::memcpy(m_pBuffer + m_nPosition, pBuf, nCount);
    m_nPosition = nEnd;
    m_nFileSize = std::max(m_nFileSize, nEnd);
}

ULONGLONG CMemFile::Seek(LONGLONG lOff, UINT nFrom)
{
    LONGLONG nBase = 0;
    if (nFrom == current) nBase = static_cast<LONGLONG>(m_nPosition);
    else if (nFrom == end) nBase = static_cast<LONGLONG>(m_nFileSize);
    else if (nFrom != begin) CFileException::ThrowErrno(CFileException::badSeek, EINVAL);
    if ((lOff < 0 && nBase + lOff < 0) || (lOff > 0 && lOff > std::numeric_limits<LONGLONG>::max() - nBase))
        CFileException::ThrowErrno(CFileException::badSeek, EINVAL);
    m_nPosition = static_cast<size_t>(nBase + lOff);
    return m_nPosition;
}

void CMemFile::SetLength(ULONGLONG dwNewLen)
{
    if (dwNewLen > std::numeric_limits<size_t>::max()) throw std::bad_alloc();
    const size_t nNew = static_cast<size_t>(dwNewLen);
    if (nNew > m_nFileSize) {
        Reserve(nNew);
        std::memset(m_pBuffer + m_nFileSize, 0, nNew - m_nFileSize);
    }
    m_nFileSize = nNew;
    if (m_nPosition > m_nFileSize) m_nPosition = m_nFileSize;
}

void CMemFile::Close()
{
    if (!m_bAttached) std::free(m_pBuffer);
    m_bAttached = false;
    m_pBuffer = nullptr;
    m_nBufferSize = m_nFileSize = m_nPosition = 0;
}

void CMemFile::Abort()
{
    Close();
}

BYTE* CMemFile::Detach()
{
    if (m_nFileSize == 0) {
        Close();
        return nullptr;
    }
    BYTE* p = m_pBuffer;
    m_pBuffer = nullptr;
    m_bAttached = false;
    m_nBufferSize = m_nFileSize = m_nPosition = 0;
    return p;
}

void CMemFile::Attach(BYTE* pBuffer, UINT nBufferSize)
{
    Close();
    if (!pBuffer) return;
    m_pBuffer = pBuffer;
    m_bAttached = true;
    m_nBufferSize = m_nFileSize = nBufferSize;
}
