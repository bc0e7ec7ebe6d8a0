/*
 * Keeps a tree of nodes that do not own one another and writes it to, or fills it from, a stream
 * of nested records. Saving appends a node's record at the stream's end, patches its lengths in
 * afterwards, then appends each child's record and enters its offset in the parent's table.
 * Loading creates no nodes: the tree must already stand, and each child record goes to the node
 * with the same type name. LoadRecord expects the stream just behind that type name, which the
 * caller has read. Two process-wide counters supply IDs and update stamps, and loading raises them
 * to suit what was read.
 */
#include "scene3d/Lumora3DCommon/scenegraph/tree/EditorObject.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "scene3d/Lumora3DCommon/ChunkCtrl.h"

namespace {

std::atomic<uint32_t> s_nNextID {16};
std::atomic<uint32_t> s_nUpdateCounter {1};

// Both counters only ever rise to a value; threads of two scenes may
// construct nodes at once.
void RaiseTo(std::atomic<uint32_t>& counter, uint32_t nAtLeast)
{
    // A failed exchange reloads n, so the loop also ends when another thread has meanwhile raised
    // the counter far enough.
    uint32_t n = counter.load();
    while (n < nAtLeast && !counter.compare_exchange_weak(n, nAtLeast)) {
    }
}

// A record's lengths are patched through their low 4 bytes, and the own
// data's length is read back as a signed 32-bit number: from 2 GiB on a
// record cannot say how long it is.
constexpr uint64_t kMaxRecordBytes = 0x7FFFFFFFu;

// What one load of a tree from a stream may still read. A stream holds
// each record once, so the records of a sound file never add up to more
// bytes than the stream has; child tables that point many children at one
// record would otherwise let a small file build a tree of any size. The
// nesting is bounded too, as every level is a call of its own.
struct LoadBudget {
    CChunkCtrl* pStream;
    // Shared by the whole load: each record takes its own length off. With a stream of 1000 bytes,
    // a record of 300 can be visited three times; the fourth visit finds 100 left and fails.
    uint64_t nBytesLeft;
    int nDepth;
};
// Null while this thread loads nothing. Being per thread, loads running at once on several threads
// do not draw on each other's budget.
thread_local LoadBudget* t_pLoadBudget = nullptr;

// Far deeper than any scene the editor builds, far from any stack's end.
constexpr int kMaxLoadDepth = 512;

// A field filled to its last unit has no NUL, so the length is bounded by the field's size as
// well.
CString NameFromField(const char16_t* pUnits)
{
    int n = 0;
    while (n < CEditorObject::kNameUnits && pUnits[n] != 0) ++n;
    return CString(pUnits, n);
}

} // namespace

// ID 0 asks for a fresh ID from the counter; any other value is taken as given, and the counter is
// moved past it.
CEditorObject::CEditorObject(int32_t nID)
{
    if (nID == 0) {
        m_nID = static_cast<int32_t>(s_nNextID.fetch_add(1));
    } else {
        m_nID = nID;
        // The counter advances by at least one either way.
        uint32_t n = s_nNextID.load();
        for (;;) {
            // With the counter at 16, ID 40 moves it to 41 and ID 5 moves it to 17. A lost
            // exchange reloads n, so the maximum is worked out again from the new value.
            const uint32_t nNew = std::max(n + 1, static_cast<uint32_t>(nID) + 1);
            if (s_nNextID.compare_exchange_weak(n, nNew)) break;
        }
    }
    m_nUpdateStamp = s_nUpdateCounter.load();
}

// Unlinks the node in both directions but deletes no child, as the list holds plain pointers to
// nodes that live elsewhere.
CEditorObject::~CEditorObject()
{
    m_files.clear();
    if (m_pParent) m_pParent->RemoveNode(this);
    // Nodes still listed would otherwise keep a link to freed memory and
    // reach it when they are destroyed.
    for (CEditorObject* pNode : m_nodes) pNode->m_pParent = nullptr;
}

// Passes the question up the parent chain; a root that reaches this code answers null.
CErrorRecoder* CEditorObject::GetErrorRecoder()
{
    return m_pParent ? m_pParent->GetErrorRecoder() : nullptr;
}

void CEditorObject::SetTypeName(const char16_t* pszType) { m_strTypeName = pszType; }
const char16_t* CEditorObject::GetTypeName() { return m_strTypeName.GetString(); }

// Tests the start of the type name, so one prefix covers a family of types. An empty prefix
// matches every node and a null one matches none. Loading compares whole names instead.
int CEditorObject::IsTypeOf(const char16_t* pszPrefix)
{
    if (!pszPrefix) return 0;
    return m_strTypeName.str().starts_with(pszPrefix) ? 1 : 0;
}

void CEditorObject::SetName(const char16_t* pszName) { m_strName = pszName; }
const char16_t* CEditorObject::GetName() { return m_strName.GetString(); }
int32_t CEditorObject::GetID() { return m_nID; }
void CEditorObject::SetID(int32_t nID) { m_nID = nID; }

int CEditorObject::UpdateObject()
{
    // The stamp is the counter's value before the increase, so the next update anywhere in the
    // process gets a higher one.
    m_nUpdateStamp = s_nUpdateCounter.fetch_add(1);
    return 1;
}

uint32_t CEditorObject::GetUpdateStamp() { return m_nUpdateStamp; }
int32_t CEditorObject::GetNodeNum() { return static_cast<int32_t>(m_nodes.size()); }

// Looks through all direct nodes before going deeper, so a direct match wins over a nested one in
// an earlier branch. Below that, the branches are searched in list order. nPass is only handed on.
CEditorObject* CEditorObject::FindNodeByType(const char16_t* pszPrefix, int nPass)
{
    for (CEditorObject* pNode : m_nodes)
        if (pNode->IsTypeOf(pszPrefix)) return pNode;
    for (CEditorObject* pNode : m_nodes)
        if (CEditorObject* pFound = pNode->FindNodeByType(pszPrefix, nPass)) return pFound;
    return nullptr;
}

CEditorObject* CEditorObject::GetNode(int32_t nIndex)
{
    if (nIndex < 0 || nIndex >= GetNodeNum()) return nullptr;
    return m_nodes[nIndex];
}

CEditorObject* CEditorObject::GetParent() { return m_pParent; }

CEditorObject* CEditorObject::FindAncestorByType(const char16_t* pszPrefix, int bIncludeSelf)
{
    if (bIncludeSelf && IsTypeOf(pszPrefix)) return this;
    for (CEditorObject* p = m_pParent; p; p = p->GetParent())
        if (p->IsTypeOf(pszPrefix)) return p;
    return nullptr;
}

int CEditorObject::HasNodeOfType(const char16_t* pszPrefix)
{
    for (CEditorObject* pNode : m_nodes)
        if (pNode->IsTypeOf(pszPrefix)) return 1;
    return 0;
}

int CEditorObject::AddNode(CEditorObject* pNode)
{
    if (!pNode) return 0;
    // The list grows before the parent link is set, so when memory runs out the node is left as it
    // was and the caller gets 0.
    try {
        m_nodes.push_back(pNode);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    pNode->SetParent(this);
    return 1;
}

int CEditorObject::RemoveNode(CEditorObject* pNode)
{
    const auto it = std::find(m_nodes.begin(), m_nodes.end(), pNode);
    if (it == m_nodes.end()) return 0;
    m_nodes.erase(it);
    if (m_nodes.empty()) m_nodes.shrink_to_fit();
    pNode->SetParent(nullptr);
    return 1;
}

void CEditorObject::SetUserValue(int32_t nValue) { m_nUserValue = nValue; }
int32_t CEditorObject::GetUserValue() { return m_nUserValue; }
void CEditorObject::SetMark(int32_t bMark) { m_bMark = bMark; }

// A node counts as marked by its own mark or, with bInherit set, by that of any ancestor. The last
// two arguments are only passed along.
int CEditorObject::IsMarked(int bInherit, int a, int b)
{
    if (m_bMark) return 1;
    if (bInherit && m_pParent) return m_pParent->IsMarked(1, a, b);
    return 0;
}

void* CEditorObject::QueryFromAncestor(int nArg)
{
    return m_pParent ? m_pParent->QueryFromAncestor(nArg) : nullptr;
}

void CEditorObject::SetParent(CEditorObject* pParent) { m_pParent = pParent; }
CString& CEditorObject::GetNameString() { return m_strName; }

bool CEditorObject::ReadExact(CChunkCtrl* pStream, void* pBuf, uint32_t nCount)
{
    return pStream->Read(pBuf, nCount) == nCount;
}

void CEditorObject::WriteUnits(CChunkCtrl* pStream, const CString& str)
{
    // At most 63 units and the NUL: longer names are cut.
    uint8_t field[kNameBytes] = {};
    const int n = std::min(str.GetLength(), kNameUnits - 1);
    for (int i = 0; i < n; ++i) {
        // Units are stored low byte first, as ReadTypeName puts them together. The field is zeroed
        // beforehand and written at full size whatever the name's length, which keeps the offsets
        // behind it fixed.
        field[2 * i] = static_cast<uint8_t>(str.GetString()[i] & 0xFF);
        field[2 * i + 1] = static_cast<uint8_t>(str.GetString()[i] >> 8);
    }
    pStream->Write(field, kNameBytes);
}

// Finds the length by seeking to the end, then puts the position back, so it can be called in the
// middle of a read.
uint64_t CEditorObject::StreamLength(CChunkCtrl* pStream)
{
    const uint64_t nPos = pStream->GetPosition();
    const uint64_t nLength = pStream->Seek(0, CChunkCtrl::end);
    pStream->Seek(static_cast<int64_t>(nPos), CChunkCtrl::begin);
    return nLength;
}

int CEditorObject::WriteTypeName(CChunkCtrl* pStream)
{
    WriteUnits(pStream, m_strTypeName);
    return 1;
}

int CEditorObject::WriteHeader(CChunkCtrl* pStream)
{
    const int32_t nCount = GetNodeNum();
    pStream->Write(&m_nID, 4);
    pStream->Write(&m_nUpdateStamp, 4);
    WriteUnits(pStream, m_strName);
    pStream->Write(&nCount, 4);
    const uint8_t zeros[8] = {};
    // Reserves one 8-byte offset per child. WriteChildren fills them in once it knows where each
    // child's record starts, so the node list must not change in between.
    for (int32_t i = 0; i < nCount; ++i) pStream->Write(zeros, 8);
    return 1;
}

int CEditorObject::WriteOwnData(CChunkCtrl* pStream)
{
    EndOwnData(pStream, BeginOwnData(pStream));
    return 1;
}

// Leaves a 4-byte gap for the length and returns its position, which EndOwnData needs to fill it
// in.
uint64_t CEditorObject::BeginOwnData(CChunkCtrl* pStream)
{
    const uint64_t nPos = pStream->GetPosition();
    pStream->Seek(static_cast<int64_t>(nPos + 4), CChunkCtrl::begin);
    return nPos;
}

void CEditorObject::EndOwnData(CChunkCtrl* pStream, uint64_t nLengthPosition)
{
    const uint64_t nEnd = pStream->GetPosition();
    // The length counts its own 4 bytes: 12 bytes of data give 16, and an empty block gives 4. The
    // readers subtract those 4 again.
    const int32_t nLength = static_cast<int32_t>(nEnd - nLengthPosition);
    pStream->Seek(static_cast<int64_t>(nLengthPosition), CChunkCtrl::begin);
    pStream->Write(&nLength, 4);
    pStream->Seek(static_cast<int64_t>(nEnd), CChunkCtrl::begin);
}

// Record layout: type name, record length (8 bytes), own data length (8), ID, stamp, name, child
// count, offset table, own data. The lengths are known only after writing, so zeros hold their
// places first. The record must be the last thing in the stream, because the code returns to the
// stream's end after each patch and measures from there.
int CEditorObject::SaveRecord(CChunkCtrl* pStream)
{
    const uint64_t nStart = pStream->GetPosition();
    if (!WriteTypeName(pStream)) return 0;
    const uint8_t zeros[8] = {};
    const uint64_t nRecordLengthPos = pStream->GetPosition();
    pStream->Write(zeros, 8);
    const uint64_t nOwnLengthPos = pStream->GetPosition();
    pStream->Write(zeros, 8);
    if (!WriteHeader(pStream)) return 0;

    const uint64_t nOwnStart = pStream->GetPosition();
    WriteOwnData(pStream);
    const uint64_t nOwnLength = pStream->GetPosition() - nOwnStart;
    if (nOwnLength > kMaxRecordBytes) return 0;
    if (nOwnLength != 0) {
        const uint32_t nLow = static_cast<uint32_t>(nOwnLength);
        pStream->Seek(static_cast<int64_t>(nOwnLengthPos), CChunkCtrl::begin);
        pStream->Write(&nLow, 4);
        pStream->Seek(0, CChunkCtrl::end);
    }
    // Taken before the children are written, so the record length covers the header, table and own
    // data but no child record.
    const uint64_t nRecordLength = pStream->GetPosition() - nStart;
    if (nRecordLength > kMaxRecordBytes) return 0;
    const uint32_t nLow = static_cast<uint32_t>(nRecordLength);
    pStream->Seek(static_cast<int64_t>(nRecordLengthPos), CChunkCtrl::begin);
    pStream->Write(&nLow, 4);
    pStream->Seek(0, CChunkCtrl::end);

    return WriteChildren(pStream, nStart) ? 1 : 0;
}

// Appends each child's whole subtree at the stream's end. A child that fails does not stop the
// others; the failure only shows in the result.
int CEditorObject::WriteChildren(CChunkCtrl* pStream, uint64_t nRecordStart)
{
    int nResult = 1;
    for (int32_t i = 0; i < GetNodeNum(); ++i) {
        const uint64_t nChildStart = pStream->Seek(0, CChunkCtrl::end);
        const int nChild = m_nodes[i]->SaveRecord(pStream);
        pStream->Seek(static_cast<int64_t>(nRecordStart + kHeaderBytes + 8 * static_cast<uint64_t>(i)),
                      CChunkCtrl::begin);
        // Offsets count from the parent record's start, not from the start of the stream, so they
        // hold wherever the record lies.
        const int64_t nOffset = static_cast<int64_t>(nChildStart - nRecordStart);
        pStream->Write(&nOffset, 8);
        nResult = (nResult && nChild) ? 1 : 0;
    }
    pStream->Seek(0, CChunkCtrl::end);
    return nResult;
}

int CEditorObject::ReadTypeName(CChunkCtrl* pStream, CString& strType)
{
    uint8_t field[kNameBytes];
    if (!ReadExact(pStream, field, kNameBytes)) return 0;
    char16_t units[kNameUnits];
    for (int i = 0; i < kNameUnits; ++i)
        units[i] = static_cast<char16_t>(field[2 * i] | (field[2 * i + 1] << 8));
    strType = NameFromField(units);
    return 1;
}

int CEditorObject::ReadRecordType(CChunkCtrl* pStream, CString& strType)
{
    return ReadTypeName(pStream, strType);
}

// Returns the offset table, which the caller then owns. Null has two meanings, told apart by
// nCount: 0 is a node without children, a negative number is a failure. ID, stamp and name are
// taken over as they are read, so a later failure leaves them changed.
int64_t* CEditorObject::ReadHeader(CChunkCtrl* pStream, int32_t& nCount)
{
    nCount = -1;
    int32_t nID = 0;
    if (!ReadExact(pStream, &nID, 4)) return nullptr;
    m_nID = nID;
    // A loaded ID is kept, and fresh ones must come after it: loading ID 40 brings the counter to
    // at least 41.
    RaiseTo(s_nNextID, static_cast<uint32_t>(nID) + 1);
    uint32_t nStamp = 0;
    if (!ReadExact(pStream, &nStamp, 4)) return nullptr;
    m_nUpdateStamp = nStamp;
    RaiseTo(s_nUpdateCounter, nStamp);
    CString strName;
    if (!ReadTypeName(pStream, strName)) return nullptr;
    m_strName = strName;
    int32_t nChildren = 0;
    if (!ReadExact(pStream, &nChildren, 4)) return nullptr;
    if (nChildren <= 0) {
        nCount = nChildren;
        return nullptr;
    }
    // The table must be present before it is allocated.
    const uint64_t nTableBytes = 8 * static_cast<uint64_t>(nChildren);
    const uint64_t nPos = pStream->GetPosition();
    const uint64_t nLength = StreamLength(pStream);
    // The position is compared first, because the unsigned subtraction would wrap if it lay past
    // the end.
    if (nPos > nLength || nTableBytes > nLength - nPos) return nullptr;
    std::unique_ptr<int64_t[]> pTable(new (std::nothrow) int64_t[nChildren]());
    if (!pTable) return nullptr;
    if (!ReadExact(pStream, pTable.get(), static_cast<uint32_t>(nTableBytes))) return nullptr;
    nCount = nChildren;
    return pTable.release();
}

// Passes over one block of own data without using it. nRemaining is lowered by what was passed, so
// a further reader of the same record knows how much is left to it. Before version 4 a block has
// no length, and nothing is skipped.
int CEditorObject::ReadOwnData(CChunkCtrl* pStream, uint64_t& nRemaining, int nVersion)
{
    if (nVersion >= 4 && nRemaining >= 4) {
        int32_t nLength = 0;
        if (!ReadExact(pStream, &nLength, 4)) return 1;
        nRemaining -= 4;
        if (nLength > 4) {
            const uint64_t nSkip = std::min<uint64_t>(static_cast<uint64_t>(nLength) - 4, nRemaining);
            pStream->Seek(static_cast<int64_t>(nSkip), CChunkCtrl::current);
            nRemaining -= nSkip;
        }
    }
    return 1;
}

int CEditorObject::LoadRecord(CChunkCtrl* pStream, int nVersion)
{
    // The outermost record of a stream opens the budget of the whole load.
    LoadBudget budget {pStream, 0, 0};
    LoadBudget* const pOuter = t_pLoadBudget;
    // A nested call on the same stream goes on with the running budget. A load from another stream
    // started in between opens its own, and the outer one is put back afterwards.
    const bool bOutermost = !pOuter || pOuter->pStream != pStream;
    if (bOutermost) {
        budget.nBytesLeft = StreamLength(pStream);
        t_pLoadBudget = &budget;
    }
    LoadBudget& current = *t_pLoadBudget;
    // Undoes the depth count and the budget pointer on every way out, including the return for too
    // deep a nesting. It is declared after budget and so runs while budget still exists.
    struct Restore {
        LoadBudget* pOuter;
        LoadBudget& current;
        bool bOutermost;
        ~Restore()
        {
            --current.nDepth;
            if (bOutermost) t_pLoadBudget = pOuter;
        }
    } restore {pOuter, current, bOutermost};
    if (++current.nDepth > kMaxLoadDepth) return 0;
    return LoadRecordBody(pStream, nVersion, current.nBytesLeft);
}

int CEditorObject::LoadRecordBody(CChunkCtrl* pStream, int nVersion, uint64_t& nBytesLeft)
{
    const uint64_t nPos = pStream->GetPosition();
    // The record starts one name field before the current position, so a position nearer the
    // stream's start cannot be behind a type name.
    if (nPos < kNameBytes) return 0;
    const uint64_t nStart = nPos - kNameBytes;
    uint64_t nRecordLength = 0, nOwnLength = 0;
    if (!ReadExact(pStream, &nRecordLength, 8)) nRecordLength = 0;
    if (!ReadExact(pStream, &nOwnLength, 8)) nOwnLength = 0;

    int32_t nCount = -1;
    std::unique_ptr<int64_t[]> pTable(ReadHeader(pStream, nCount));
    if (nCount < 0) return 0;

    // The header, its table and the own data lie inside the record, and the
    // record inside the stream; every child starts after the own data.
    const uint64_t nHead = kHeaderBytes + 8 * static_cast<uint64_t>(std::max(nCount, 0));
    const uint64_t nLength = StreamLength(pStream);
    // Checked before any offset is used, since the later arithmetic relies on it: nRecordLength -
    // nHead cannot wrap after this.
    if (nRecordLength < nHead || nRecordLength > nLength - nStart) return 0;
    for (int32_t i = 0; i < nCount; ++i) {
        const int64_t nOffset = pTable[i];
        // As each child must start beyond its parent's record, offsets only lead forward and no
        // record can become its own descendant.
        if (nOffset < 0 || static_cast<uint64_t>(nOffset) < nRecordLength
            || static_cast<uint64_t>(nOffset) > nLength - nStart)
            return 0;
    }
    if (nRecordLength > nBytesLeft) return 0;
    nBytesLeft -= nRecordLength;
    // The own data gets at most what the record has left after header and table: a record of 300
    // bytes with a head of 284 leaves 16, whatever the stored length says.
    nOwnLength = std::min(nOwnLength, nRecordLength - nHead);

    int nResult = ReadOwnData(pStream, nOwnLength, nVersion);
    // Own data may be read only in part, so the position is set from the record length rather than
    // left where reading stopped.
    pStream->Seek(static_cast<int64_t>(nStart + nRecordLength), CChunkCtrl::begin);
    if (nCount > 0)
        nResult = (nResult && ReadChildren(pStream, pTable.get(), nCount, nStart, nVersion)) ? 1 : 0;
    return nResult;
}

// Reads each child's type name and lets the first node of exactly that type load the rest. A type
// no node has is passed over without failing the load; an unreadable name or a failed child ends
// it at once.
int CEditorObject::ReadChildren(CChunkCtrl* pStream, const int64_t* pOffsets, int32_t nCount, uint64_t nRecordStart,
                                int nVersion)
{
    for (int32_t i = 0; i < nCount; ++i) {
        pStream->Seek(static_cast<int64_t>(nRecordStart + pOffsets[i]), CChunkCtrl::begin);
        CString strType;
        if (!ReadTypeName(pStream, strType)) return 0;
        for (CEditorObject* pNode : m_nodes) {
            if (strType == pNode->GetTypeName()) {
                if (!pNode->LoadRecord(pStream, nVersion)) return 0;
                break;
            }
        }
    }
    return 1;
}

int CEditorObject::ReadChildRecords(CChunkCtrl* pStream, const int64_t* pOffsets, int32_t nCount, uint64_t nStart,
                                    int nVersion)
{
    return ReadChildren(pStream, pOffsets, nCount, nStart, nVersion);
}

void CEditorObject::DumpInfo(CString& strOut, int* pDepth)
{
    int nLocal = 0;
    // The whole dump shares one depth counter, raised around the children and lowered again. A
    // caller that passes null starts at depth 0.
    int& nDepth = pDepth ? *pDepth : nLocal;
    const CString strIndent(u'\t', nDepth);
    strOut.AppendFormat(u"%sEObject Info Type:%s\n%s{ \n%s\tID:%08d, Name:%s\n%s\tchild length:%d\n",
                        strIndent.GetString(), m_strTypeName.GetString(), strIndent.GetString(), strIndent.GetString(),
                        m_nID, m_strName.GetString(), strIndent.GetString(), GetNodeNum());
    CString strOwn;
    DumpOwnInfo(strOwn, strIndent + u'\t');
    strOut += strOwn;
    ++nDepth;
    for (CEditorObject* pNode : m_nodes) pNode->DumpInfo(strOut, &nDepth);
    --nDepth;
    strOut += strIndent + u"}\n";
}

void CEditorObject::DumpOwnInfo(CString&, const CString&) {}

// Empties the lists of the whole subtree and adds nothing itself; entries come in through AddFile.
void CEditorObject::RebuildFileList()
{
    m_files.clear();
    for (CEditorObject* pNode : m_nodes) pNode->RebuildFileList();
}

int32_t CEditorObject::GetFileCount()
{
    int32_t n = static_cast<int32_t>(m_files.size());
    for (CEditorObject* pNode : m_nodes) n += pNode->GetFileCount();
    return n;
}

// Writes the node's own files first, then each child's behind them: with 2 own files the first
// child starts at pBuffers[2]. No size is passed, so the caller must provide room for
// GetFileCount() entries, and the lists must not change between the two calls.
int32_t CEditorObject::GetFileList(char16_t (*pBuffers)[kFileUnits])
{
    int32_t n = 0;
    for (const auto& file : m_files) {
        std::memcpy(pBuffers[n], file.data(), sizeof(char16_t) * kFileUnits);
        ++n;
    }
    for (CEditorObject* pNode : m_nodes) n += pNode->GetFileList(pBuffers + n);
    return n;
}

// Paths are cut to kFileUnits - 1 units; the zeroed rest of the entry supplies the NUL. A null
// path still adds an entry, an empty one.
void CEditorObject::AddFile(const char16_t* pszPath)
{
    std::array<char16_t, kFileUnits> entry {};
    if (pszPath)
        for (int i = 0; i < kFileUnits - 1 && pszPath[i]; ++i) entry[i] = pszPath[i];
    m_files.push_back(entry);
}

// Gives the node and everything below it fresh IDs, each parent before its children. IDs
// remembered from before no longer find these nodes.
void CEditorObject::RenumberTree(CEditorObject* pNode)
{
    if (!pNode) return;
    pNode->SetID(static_cast<int32_t>(s_nNextID.fetch_add(1)));
    for (int32_t i = 0; i < pNode->GetNodeNum(); ++i) RenumberTree(pNode->GetNode(i));
}

uint32_t CEditorObject::GetNextIDCounter() { return s_nNextID.load(); }
// Stores the value as it is. Unlike RaiseTo this can move the counter back, after which IDs
// already in use may be handed out again.
void CEditorObject::SetNextIDCounter(uint32_t nValue) { s_nNextID.store(nValue); }
uint32_t CEditorObject::GetUpdateCounter() { return s_nUpdateCounter.load(); }
void CEditorObject::SetUpdateCounter(uint32_t nValue) { s_nUpdateCounter.store(nValue); }

// From version 4 on a block begins with its length, and reading is confined to it; otherwise all
// remaining own data is open to the reader. With 100 bytes remaining and a stored length of 24, 20
// bytes are left to read.
COwnDataBlock::COwnDataBlock(CChunkCtrl* pStream, uint64_t nRemaining, int nVersion)
    : m_pStream(pStream), m_nRemaining(nRemaining), m_nLeft(nRemaining)
{
    if (nVersion < 4 || nRemaining < 4) return;
    m_bSized = true;
    int32_t nLength = 0;
    // Just enough for the length field itself to pass the limit check in Read.
    m_nLeft = 4;
    if (!Read(nLength)) return;
    // A block no longer than its length field holds nothing; one longer
    // than the own data is read only as far as the own data goes.
    m_nLeft = nLength > 4 ? std::min<uint64_t>(static_cast<uint64_t>(nLength) - 4, nRemaining - 4) : 0;
}

bool COwnDataBlock::Read(void* pBuf, uint32_t nCount)
{
    // A failure sticks: once a read has asked for too much or come up short, every later one fails
    // too, so a caller may check after a series of reads. The limit is tested before the stream is
    // touched.
    if (m_bFailed || nCount > m_nLeft || m_pStream->Read(pBuf, nCount) != nCount) {
        m_bFailed = true;
        return false;
    }
    m_nLeft -= nCount;
    m_nUsed += nCount;
    return true;
}

bool COwnDataBlock::Skip(uint64_t nCount)
{
    if (nCount > m_nLeft) return false;
    m_pStream->Seek(static_cast<int64_t>(nCount), CChunkCtrl::current);
    m_nLeft -= nCount;
    m_nUsed += nCount;
    return true;
}

// Books bytes that were taken from the stream directly, without Read. It moves nothing itself;
// claiming more than is left marks the block as failed.
bool COwnDataBlock::Took(uint64_t nCount)
{
    if (nCount > m_nLeft) {
        m_bFailed = true;
        return false;
    }
    m_nLeft -= nCount;
    m_nUsed += nCount;
    return true;
}

// Both values are optional: a block that ends before one leaves the caller's value untouched and
// still succeeds. With 4 bytes left, only fExtendTime is read.
bool COwnDataBlock::ReadTimeMapping(float& fExtendTime, int32_t& nWaitFirst)
{
    if (Left() >= 4 && !Read(fExtendTime)) return false;
    if (Left() >= 4 && !Read(nWaitFirst)) return false;
    return true;
}

// Must come after the last read of the block. It hands back what the next reader may use: of 100
// bytes with a block of 24, 76 remain, however much of the block was read.
void COwnDataBlock::Finish(uint64_t& nRemaining)
{
    // Only a block with a length ends where its length says: without one
    // the next class level's data follows what was read.
    if (m_bSized && m_nLeft > 0) Skip(m_nLeft);
    nRemaining = m_nRemaining - std::min(m_nUsed, m_nRemaining);
}
