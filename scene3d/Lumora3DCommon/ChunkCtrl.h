#pragma once
// CChunkCtrl: the byte stream every scene-graph record is written to and
// read from. It adds no framing of its own; it only hides whether the
// bytes go to a disk file, a text file, a memory file or a file object the
// caller supplied. Errors of the underlying file (CFileException*,
// std::bad_alloc when memory runs out) pass through to the caller
// unchanged.
//
// The virtual operations keep their declaration order: other modules call
// them through the table.
//
// The fields are public because callers that embed a stream in a local
// object set them directly (kind 1 with a new CFile, kind 3 with their own
// memory file).

#include <cstdint>

#include "platform/WinTypes.h"

class CFile;
class CFileException;

class CChunkCtrl {
public:
    enum { kindFile = 1, kindTextFile = 2, kindMemory = 3 };
    enum { begin = 0, current = 1, end = 2 };
    // A memory stream grows in steps of this many bytes.
    enum : UINT { kMemoryGrowBytes = 1048576 };

    CChunkCtrl() = default;
    CChunkCtrl(const CChunkCtrl&) = delete;
    CChunkCtrl& operator=(const CChunkCtrl&) = delete;
    // Deletes the owned file only (which closes it); an attached file
    // stays the caller's, open.
    virtual ~CChunkCtrl();

    // An owned disk file opened with the CFile open flags; FALSE (pError
    // filled) when it cannot be opened, and the stream then has no file.
    virtual BOOL OpenFile(const char16_t* pszFileName, UINT nOpenFlags, CFileException* pError = nullptr);
    // The same as a text file: WriteString writes its lines.
    virtual BOOL OpenTextFile(const char16_t* pszFileName, UINT nOpenFlags, CFileException* pError = nullptr);
    // Uses the caller's file without owning it, from its position 0.
    virtual int AttachFile(CFile* pFile);
    // An owned memory file.
    virtual int CreateMemory();
    // Bytes read; 0 without a file.
    virtual UINT Read(void* pBuf, UINT nCount);
    // Without a file this raises CFileException* (genericException): a
    // record written nowhere must not look saved.
    virtual void Write(const void* pBuf, UINT nCount);
    // A text file only: the text as code page 932, each "\n" written as
    // CR LF, as a Windows text-mode file writes it. Other kinds write
    // nothing.
    virtual void WriteString(const char16_t* pszText);
    // Closes a disk or text file; memory and attached files stay open so
    // that the caller can use the bytes.
    virtual void Close();
    virtual ULONGLONG GetPosition();
    virtual ULONGLONG Seek(LONGLONG lOff, UINT nFrom);

    int m_nKind = kindFile;
    CFile* m_pFile = nullptr;           // the file every read and write goes to
    CFile* m_pOwnedFile = nullptr;      // what this stream made and deletes

private:
    BOOL OpenOwned(int nKind, const char16_t* pszFileName, UINT nOpenFlags, CFileException* pError);
};
