#pragma once
// CEditorObject: every node of the 3D scene tree (scene root, 3D objects,
// motions, key-frame arrays, take lists, collections). It holds the node's
// identity, its node list and parent link, its list of used files, its
// info text, and the object record through which a node and its subtree
// are saved to and loaded from a stream.
//
// Object record, at record start R (little-endian):
//   0    type name, UTF-16LE, 64 units, NUL-padded
//   128  uint64 record length: R to the end of the own data
//   136  uint64 own-data length
//   144  int32 ID, 148 uint32 update stamp, 152 name (as the type name)
//   280  int32 child count N, 284 N int64 offsets (child start - R)
//   284 + 8N own data: one block per class level, each an int32 length
//        counting itself and its bytes (from version 4 on)
//   then the child records, each followed by its own descendants.
//
// Loading checks every length, count and offset against the record and
// the stream before it allocates or seeks: a child table must fit in the
// record and in the bytes left, the own data is bounded by the record, and
// a child's record must start after its parent's own data, so a record
// never leads a reader back to itself. The records one load reads may not
// add up to more bytes than the stream holds (many children pointing at one
// record cannot multiply a tree), and they nest at most 512 deep.
// Malformed input makes LoadRecord answer 0; what was read so far stays in
// the nodes.
//
// The node list borrows its nodes: destroying a node never destroys the
// nodes of its list. Destroying a node unlinks it from its parent.

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <new>
#include <vector>

#include "platform/CString.h"
#include "scene3d/Lumora3DCommon/ErrorRecoder.h"

class CChunkCtrl;

class CEditorObject : public CGetErrorRecoder {
public:
    enum { kNameUnits = 64, kNameBytes = 128, kHeaderBytes = 284, kFileUnits = 260 };

    // id 0 takes the next-ID counter; a requested ID raises the counter past
    // it. The stamp is the current update counter.
    explicit CEditorObject(int32_t nID = 0);
    CEditorObject(const CEditorObject&) = delete;
    CEditorObject& operator=(const CEditorObject&) = delete;

    // Asks the parent; null at a node without parent.
    CErrorRecoder* GetErrorRecoder() override;
    virtual ~CEditorObject();
    virtual int QueryFlag1() = 0;
    virtual int QueryFlag2() = 0;
    virtual void SetTypeName(const char16_t* pszType);
    virtual const char16_t* GetTypeName();
    // Exact, case-sensitive prefix test: every question of kind is this.
    virtual int IsTypeOf(const char16_t* pszPrefix);
    virtual void SetName(const char16_t* pszName);
    virtual const char16_t* GetName();
    virtual int32_t GetID();
    // The next-ID counter is not touched.
    virtual void SetID(int32_t nID);
    virtual int UpdateObject();
    virtual uint32_t GetUpdateStamp();
    virtual int32_t GetNodeNum();
    // The direct nodes first, then each node's subtree in list order.
    // nPass is handed down and has no effect.
    virtual CEditorObject* FindNodeByType(const char16_t* pszPrefix, int nPass);
    // Callers keep 0 <= nIndex < GetNodeNum(); outside it answers null.
    virtual CEditorObject* GetNode(int32_t nIndex);
    virtual CEditorObject* GetParent();
    virtual CEditorObject* FindAncestorByType(const char16_t* pszPrefix, int bIncludeSelf);
    virtual int HasNodeOfType(const char16_t* pszPrefix);
    // 0 only when storage cannot be had (the list unchanged).
    virtual int AddNode(CEditorObject* pNode);
    // 0 when the node is not in the list; the order of the others stays.
    virtual int RemoveNode(CEditorObject* pNode);
    virtual void SetUserValue(int32_t nValue);
    virtual int32_t GetUserValue();
    virtual void SetMark(int32_t bMark);
    virtual int IsMarked(int bInherit, int a, int b);
    virtual void* QueryFromAncestor(int nArg);
    virtual void SetParent(CEditorObject* pParent);
    virtual CString& GetNameString();
    // 1 when the node and every descendant were written. A record or own
    // data that would reach 2 GiB answers 0 (its lengths cannot hold it);
    // errors of the stream pass to the caller.
    virtual int SaveRecord(CChunkCtrl* pStream);
    // The 128-byte type-name field was read by the caller.
    virtual int LoadRecord(CChunkCtrl* pStream, int nVersion);
    virtual int ReadRecordType(CChunkCtrl* pStream, CString& strType);
    virtual int ReadChildRecords(CChunkCtrl* pStream, const int64_t* pOffsets, int32_t nCount, uint64_t nStart,
                                 int nVersion);
    virtual int WriteTypeName(CChunkCtrl* pStream);
    virtual int WriteHeader(CChunkCtrl* pStream);
    virtual int WriteOwnData(CChunkCtrl* pStream);
    virtual int WriteChildren(CChunkCtrl* pStream, uint64_t nRecordStart);
    virtual int ReadTypeName(CChunkCtrl* pStream, CString& strType);
    // The child-offset table (the caller's, null when N <= 0) and N;
    // nCount is -1 on any failure.
    virtual int64_t* ReadHeader(CChunkCtrl* pStream, int32_t& nCount);
    virtual int ReadOwnData(CChunkCtrl* pStream, uint64_t& nRemaining, int nVersion);
    virtual int ReadChildren(CChunkCtrl* pStream, const int64_t* pOffsets, int32_t nCount, uint64_t nRecordStart,
                             int nVersion);
    virtual uint64_t BeginOwnData(CChunkCtrl* pStream);
    virtual void EndOwnData(CChunkCtrl* pStream, uint64_t nLengthPosition);
    virtual void DumpInfo(CString& strOut, int* pDepth);
    virtual void RebuildFileList();
    virtual int32_t GetFileCount();
    // Each buffer holds kFileUnits units; answers the total over the subtree.
    virtual int32_t GetFileList(char16_t (*pBuffers)[kFileUnits]);
    // Paths beyond 259 units are cut.
    virtual void AddFile(const char16_t* pszPath);
    virtual void DumpOwnInfo(CString& strOut, const CString& strIndent);

    // A fresh ID from the next-ID counter for the node and, depth first in
    // list order, for every node below it.
    static void RenumberTree(CEditorObject* pNode);

    // The library's counters, process-wide. The update counter is kept in
    // the scene-file header and restored from it.
    static uint32_t GetNextIDCounter();
    static void SetNextIDCounter(uint32_t nValue);
    static uint32_t GetUpdateCounter();
    static void SetUpdateCounter(uint32_t nValue);

protected:
    // LoadRecord within the budget of the load it belongs to.
    int LoadRecordBody(CChunkCtrl* pStream, int nVersion, uint64_t& nBytesLeft);
    // Reads exactly nCount bytes; false on a short read.
    static bool ReadExact(CChunkCtrl* pStream, void* pBuf, uint32_t nCount);
    static void WriteUnits(CChunkCtrl* pStream, const CString& str);
    // The stream's length, the position kept.
    static uint64_t StreamLength(CChunkCtrl* pStream);

    int32_t m_nID;
    uint32_t m_nUpdateStamp;
    CString m_strTypeName;
    CString m_strName;
    std::vector<CEditorObject*> m_nodes;   // borrowed
    CEditorObject* m_pParent = nullptr;
    int32_t m_nUserValue = 0;
    int32_t m_bMark = 0;
    std::vector<std::array<char16_t, kFileUnits>> m_files;
};

// One own-data block being read: from version 4 on it starts with its
// length, else it is the rest of the own data. Reads never pass the
// block's end (nor the own data's); a short read makes the block failed.
// Finish takes what was read from the own data left and, for a block with
// a length, skips its unread tail; the blocks of older versions have no
// tail, the next class level's data follows at once.
class COwnDataBlock {
public:
    COwnDataBlock(CChunkCtrl* pStream, uint64_t nRemaining, int nVersion);
    uint64_t Left() const { return m_nLeft; }
    bool Read(void* pBuf, uint32_t nCount);
    template <class T> bool Read(T& value) { return Read(&value, sizeof(T)); }
    bool Skip(uint64_t nCount);
    // Bytes a reader of its own took from the stream within the block.
    bool Took(uint64_t nCount);
    // A counted list of fixed-size records: count, record size (not in
    // version 1), records. The count and size must fit in the block before
    // anything is allocated; a larger stored record is read as far as T
    // goes and the rest skipped. On failure the list is empty.
    template <class T> bool ReadRecordList(int nVersion, std::vector<T>& records);
    // The time mapping a motion or a key-frame array keeps at its block's
    // end: the extend time when 4 bytes remain, then the wait when 4 more
    // do; an older writer's block simply ends before either. False on a
    // short read.
    bool ReadTimeMapping(float& fExtendTime, int32_t& nWaitFirst);
    bool Failed() const { return m_bFailed; }
    void Fail() { m_bFailed = true; }
    void Finish(uint64_t& nRemaining);

private:
    CChunkCtrl* m_pStream;
    uint64_t m_nRemaining;
    uint64_t m_nLeft = 0;
    uint64_t m_nUsed = 0;
    bool m_bFailed = false;
    bool m_bSized = false;
};

template <class T> bool COwnDataBlock::ReadRecordList(int nVersion, std::vector<T>& records)
{
    int32_t nCount = 0;
    if (m_bFailed || Left() < 4 || !Read(nCount)) return false;
    records.clear();
    int32_t nSize = static_cast<int32_t>(sizeof(T));
    if (nVersion != 1) {
        nSize = 0;
        if (Left() >= 4 && !Read(nSize)) return false;
    }
    if (nCount == 0) return true;
    // Each record takes at least a byte: a 1 kB block never costs more
    // than 1 kB of records of T.
    if (nCount < 0 || nSize <= 0 || static_cast<uint64_t>(nCount) * static_cast<uint64_t>(nSize) > Left()) return false;
    try {
        records.resize(static_cast<size_t>(nCount));
    } catch (const std::bad_alloc&) {
        return false;
    }
    const uint32_t nTake = std::min<uint32_t>(static_cast<uint32_t>(nSize), sizeof(T));
    for (auto& record : records) {
        record = T {};
        if (!Read(&record, nTake) || !Skip(static_cast<uint32_t>(nSize) - nTake)) {
            records.clear();
            return false;
        }
    }
    return true;
}
