#pragma once
// MFC's CMemFile: a CFile over a byte buffer in memory, which grows as it
// is written. It names no file, so GetFilePath is empty; the share modes of
// CFile do not apply. Reading past the end gives fewer bytes, as a file
// does; a seek before the start raises CFileException* (badSeek). Memory
// running out raises std::bad_alloc.

#include <cstddef>

#include "platform/File.h"
#include "platform/WinTypes.h"

class CMemFile : public CFile {
public:
    // The buffer grows geometrically: at least doubled, and never by less
    // than nGrowBytes.
    explicit CMemFile(UINT nGrowBytes = 1024);
    // A file holding a copy of nBufferSize bytes, positioned at the start.
    CMemFile(const BYTE* pBuffer, UINT nBufferSize, UINT nGrowBytes = 1024);
    ~CMemFile() override;

    // A memory file is never opened by name.
    BOOL Open(const char16_t* pszFileName, UINT nOpenFlags, CFileException* pError = nullptr) override;
    UINT Read(void* pBuf, UINT nCount) override;
    void Write(const void* pBuf, UINT nCount) override;
    ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
    ULONGLONG GetPosition() const override { return m_nPosition; }
    ULONGLONG GetLength() const override { return m_nFileSize; }
    void SetLength(ULONGLONG dwNewLen) override;
    void Flush() override {}
    // Both empty the file; it stays usable for writing.
    void Close() override;
    void Abort() override;

    // Hands the buffer (a std::malloc block, freed with std::free or
    // GlobalFree) to the caller and empties the file. Null when empty.
    BYTE* Detach();
    // Reads and writes the caller's buffer in place, its nBufferSize bytes
    // being the file. The buffer stays the caller's: the file never frees,
    // moves or grows it (a write past its end raises std::bad_alloc), and
    // Detach or Close lets go of it.
    void Attach(BYTE* pBuffer, UINT nBufferSize);

private:
    void Reserve(size_t nNeeded);

    BYTE* m_pBuffer = nullptr;
    size_t m_nBufferSize = 0;   // allocated
    size_t m_nFileSize = 0;     // bytes in the file
    size_t m_nPosition = 0;     // may stand beyond the end after a seek
    UINT m_nGrowBytes;
    bool m_bAttached = false;   // m_pBuffer is the caller's
};
