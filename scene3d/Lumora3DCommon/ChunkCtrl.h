#pragma once
// CChunkCtrl: the byte stream every scene-graph record is written to and
// read from. It adds no framing of its own; it only hides whether the
// bytes go to a memory file or to a file object the caller supplied.
// Errors of the underlying file (CFileException*, std::bad_alloc when
// memory runs out) pass through to the caller unchanged.
//
// The fields are public because callers that embed a stream in a local
// object set them directly (kind 3 with their own memory file).

#include <cstdint>

#include "platform/WinTypes.h"

class CFile;

class CChunkCtrl {
public:
    enum { kindFile = 1, kindTextFile = 2, kindMemory = 3 };
    enum { begin = 0, current = 1, end = 2 };
    // A memory stream grows in steps of this many bytes.
    enum : UINT { kMemoryGrowBytes = 1048576 };

    CChunkCtrl() = default;
    CChunkCtrl(const CChunkCtrl&) = delete;
    CChunkCtrl& operator=(const CChunkCtrl&) = delete;
    // Deletes the owned file only; an attached file stays the caller's.
    virtual ~CChunkCtrl();

    // Uses the caller's file without owning it, from its position 0.
    virtual int AttachFile(CFile* pFile);
    // An owned memory file.
    virtual int CreateMemory();
    // Bytes read; 0 without a file.
    virtual UINT Read(void* pBuf, UINT nCount);
    // Without a file this raises CFileException* (genericException): a
    // record written nowhere must not look saved.
    virtual void Write(const void* pBuf, UINT nCount);
    virtual ULONGLONG GetPosition();
    virtual ULONGLONG Seek(LONGLONG lOff, UINT nFrom);

    int m_nKind = kindFile;
    CFile* m_pFile = nullptr;           // the file every read and write goes to
    CFile* m_pOwnedFile = nullptr;      // what this stream made and deletes
};
