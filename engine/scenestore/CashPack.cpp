// The image pack (".qvd") of an image-embedded draw file: a 512-byte
// header (item count, embed flag), the items' cache records, and in the
// embedded form the bytes of their cached files back to back.
//
// A pack comes from other machines. Reading it trusts nothing in it: a
// record is taken only when its id is an id of this cache's alphabet and
// the extension of its source path names a file in the cache folder, so
// that no id or extension reaches another folder; every offset and size is
// checked against the bytes the pack holds before a file is written, and a
// capture's index count against the capture's size. What fails gives 0
// like a short read.
//
// A pack is written beside its target and renamed over it only when it is
// complete: a failed save leaves the previous pack, or none.

#include "engine/scenestore/CashCollection.h"

#include "engine/scenestore/CashFiles.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "engine/command/EngineLog.h"
#include "platform/File.h"
#include "platform/SafeWrite.h"
#include "platform/ShellFiles.h"
#include "platform/WinPath.h"
#include "system/base/VyrFiles.h"

using namespace kwcash;

namespace {

// Upper limit for one copy step: longer files go through the buffer in several rounds, so memory
// use doesn't grow with the size of an image.
constexpr size_t kCopyBuffer = 10485760;
constexpr size_t kHeader = 512;

// The copy buffer: 10 MiB, or less when fewer bytes are to be copied at
// all, so that a small pack does not cost a large allocation.
std::unique_ptr<BYTE[]> CopyBuffer(uint64_t nNeeded, size_t& nSize)
{
    // The lower bound of 1 matters to the copy loops: with a buffer of 0 bytes CopyOutputFile
    // would ask for nothing, count that as success and never finish. The largest need decides
    // otherwise: 3000 bytes give a buffer of 3000, 50000000 bytes give 10485760.
    nSize = static_cast<size_t>(std::clamp<uint64_t>(nNeeded, 1, kCopyBuffer));
    // Running out of memory gives a null pointer instead of an exception, and both callers turn
    // that into their 0 result.
    return std::unique_ptr<BYTE[]>(new (std::nothrow) BYTE[nSize]);
}

// The older capture index: a 4-byte count and 284-byte records whose
// handle value is 4 bytes.
struct TD_CLIPBOARD_ITEM_OLD {
    int32_t nNo;
    char16_t szName[128];
    int32_t nSave;
    uint32_t hHandle;
    uint64_t nSize;
    uint64_t nOffset;
} __attribute__((packed));
// Without the packing, nSize would move from offset 268 to 272 for its alignment and the record
// would no longer match the stored 284 bytes (4 + 256 + 4 + 4 + 8 + 8).
static_assert(sizeof(TD_CLIPBOARD_ITEM_OLD) == 284);

} // namespace

// Marks a cached item for the next SaveOutputArray and returns its position in the output list,
// which is also the order in the pack. An id already listed gives its existing position, so no
// item is packed twice. Null, an id the cache doesn't hold and lack of memory give -1.
int64_t CCashCollection::AddOutputArray(const char16_t* pszId)
{
    if (!pszId || SearchNL(CString(pszId)) < 0) return -1;
    const CString strId(pszId);
    for (size_t i = 0; i < m_arrOutput.size(); ++i)
        if (m_arrOutput[i] == strId) return static_cast<int64_t>(i);
    try {
        m_arrOutput.push_back(strId);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    return static_cast<int64_t>(m_arrOutput.size() - 1);
}

// ---------------------------------------------------------------- writing

int CCashCollection::AppendFile(CFile* pPack, const CString& strPath, uint64_t nSize, BYTE* pBuf, size_t nBuf)
{
    CFile file;
    if (!CVyrFiles::FileOpenR(&file, strPath.GetString())) return 0;
    // The file must still have the size its record states: the offsets in the pack were added up
    // from those sizes before any byte was written, so one longer or shorter file would shift
    // everything behind it.
    int nResult = LengthOf(&file) == nSize ? 1 : 0;
    uint64_t nLeft = nResult ? nSize : 0;
    try {
        while (nLeft) {
            const UINT n = static_cast<UINT>(std::min<uint64_t>(nLeft, nBuf));
            const UINT nRead = file.Read(pBuf, n);
            // The file ended before the length measured above, so the pack can't be completed. The
            // bytes already appended do no harm, because the caller gives up the temporary file.
            if (nRead == 0) {
                nResult = 0;
                break;
            }
            pPack->Write(pBuf, nRead);
            nLeft -= nRead;
        }
    } catch (CFileException* e) {
        e->Delete();
        nResult = 0;
    }
    CVyrFiles::FileClose(&file);
    return nResult;
}

// Writes a capture as one run: its index, then each saved format in index order, then the main
// file. LoadOutputFilePackClipboard depends on this order, since no field records where the main
// file begins. The whole run must come to item.nSize bytes, the room SaveOutputArray reserved for
// it.
int CCashCollection::SaveOutputArrayClipboardPack(CFile* pPack, const TD_CASH_ITEM& item, BYTE* pBuf, size_t nBuf)
{
    const CString strMain = GetCashFullPath(item, 1);
    if (strMain.IsEmpty()) return 0;
    const CString strBase = BaseOf(strMain);
    const CString strIndex = strBase + u".cb";
    std::vector<TD_CLIPBOARD_ITEM> arr;
    CFileStatus status;
    if (!LoadClipboardArray(strIndex, arr) || !CFile::GetStatus(strIndex.GetString(), status)) return 0;
    if (!AppendFile(pPack, strIndex, status.m_size, pBuf, nBuf)) return 0;
    uint64_t nDone = status.m_size;
    for (const TD_CLIPBOARD_ITEM& rec : arr) {
        // Only records with nSave 1 and a size have a file of their own. The loader skips records
        // by the same test, which keeps both sides in step.
        if (rec.nSave != 1 || rec.nSize == 0) continue;
        CString strFormat;
        // Format files sit beside the index and are told apart by number: nNo 5 gives the
        // extension ".05", 13 gives ".13".
        strFormat.Format(u"%s.%02d", strBase.GetString(), rec.nNo);
        if (!AppendFile(pPack, strFormat, rec.nSize, pBuf, nBuf)) return 0;
        nDone += rec.nSize;
    }
    // Checked before the subtraction below, which is unsigned and would wrap to a huge size. With
    // nSize 1000, an index of 600 and formats of 300, the main file has to be exactly 100 bytes.
    if (item.nSize < nDone) return 0;
    return AppendFile(pPack, strMain, item.nSize - nDone, pBuf, nBuf);
}

// Counterpart of SaveOutputArrayClipboardPack for a pack without embedded bytes: the capture's
// files are copied one by one into the pack's folder under their cache names. The index is read
// from the cache, not from the new copy, to learn which format files exist.
int CCashCollection::SaveOutputArrayClipboardCopy(const TD_CASH_ITEM& item, const CString& strFolder)
{
    const CString strMain = GetCashFullPath(item, 1);
    if (strMain.IsEmpty()) return 0;
    const CString strBase = BaseOf(strMain);
    const CString strIndex = strBase + u".cb";
    kw::ShellCopyFile(strMain, strFolder + NameOf(strMain));
    kw::ShellCopyFile(strIndex, strFolder + NameOf(strIndex));
    std::vector<TD_CLIPBOARD_ITEM> arr;
    if (!LoadClipboardArray(strIndex, arr)) return 0;
    for (const TD_CLIPBOARD_ITEM& rec : arr) {
        if (rec.nSave != 1 || rec.nSize == 0) continue;
        CString strFormat;
        strFormat.Format(u"%s.%02d", strBase.GetString(), rec.nNo);
        kw::ShellCopyFile(strFormat, strFolder + NameOf(strFormat));
    }
    return 1;
}

// Fills the temporary file in the order the offsets assume: header, all records, then the items'
// bytes in record order. It doesn't commit, so after any 0 result the target is still untouched.
int CCashCollection::WritePack(kw::CTempBeside& pack, const std::vector<TD_CASH_ITEM>& items, int nEmbed)
{
    // Only the first 8 bytes carry values, the count and the embed flag; the rest of the header is
    // written as zeros.
    BYTE header[kHeader] = {};
    const int32_t nCount = static_cast<int32_t>(items.size());
    std::memcpy(header, &nCount, 4);
    std::memcpy(header + 4, &nEmbed, 4);
    try {
        pack.m_file.Write(header, sizeof header);
        for (const TD_CASH_ITEM& item : items) pack.m_file.Write(&item, sizeof item);
    } catch (CFileException* e) {
        e->Delete();
        return 0;
    }
    if (!nEmbed) return 1;
    uint64_t nLargest = 0;
    // One buffer serves all items, so it is sized for the largest. A capture's parts are each no
    // larger than its nSize and are covered too.
    for (const TD_CASH_ITEM& item : items) nLargest = std::max(nLargest, item.nSize);
    size_t nBuf = 0;
    std::unique_ptr<BYTE[]> pBuf = CopyBuffer(nLargest, nBuf);
    if (!pBuf) return 0;
    for (const TD_CASH_ITEM& item : items) {
        if (IsCapture(item)) {
            if (!SaveOutputArrayClipboardPack(&pack.m_file, item, pBuf.get(), nBuf)) return 0;
            continue;
        }
        const CString strPath = GetCashFullPath(item, 1);
        if (strPath.IsEmpty() || !AppendFile(&pack.m_file, strPath, item.nSize, pBuf.get(), nBuf)) return 0;
    }
    return 1;
}

// Works on copies of the listed records, gives them their pack offsets, writes and commits the
// pack, and for the form without embedded bytes then copies the image files beside it.
int CCashCollection::SaveOutputArray(const char16_t* pszPath, int nEmbed)
{
    if (!pszPath) return 0;
    const CString strPath = kw::FullPathName(CString(pszPath));
    std::vector<TD_CASH_ITEM> items;
    for (const CString& strId : m_arrOutput) {
        const int64_t nIndex = SearchNL(strId);
        // A copy, because the offsets set below belong to this pack only and must not reach the
        // cache's own list. Listed ids that have since left the cache are passed over.
        if (nIndex >= 0) items.push_back(m_arrCash[size_t(nIndex)]);
    }
    // The first item's bytes start right after the header and all records, so the number of items
    // must be final here. Each further item starts where the one before ends: sizes 100 and 50 put
    // the second 100 bytes after the first.
    uint64_t nOffset = kHeader + items.size() * sizeof(TD_CASH_ITEM);
    for (TD_CASH_ITEM& item : items) {
        item.nOffset = nEmbed ? nOffset : 0;
        nOffset += item.nSize;
    }
    kw::CTempBeside pack;
    if (kw::CreateTempBeside(strPath, pack) != CFileException::none) return 0;
    if (!WritePack(pack, items, nEmbed)) return 0;
    // The rename comes before any loose copy, so a pack that could not be put in place leaves no
    // image files in the target folder.
    if (kw::CommitTempFile(pack) != CFileException::none) return 0;
    if (nEmbed) return 1;
    const CString strFolder = FolderOf(strPath);
    for (const TD_CASH_ITEM& item : items) {
        if (IsCapture(item)) {
            SaveOutputArrayClipboardCopy(item, strFolder);
            continue;
        }
        const CString strFile = GetCashFullPath(item, 1);
        // The copies must lie in the pack's own folder, because that is the folder LoadOutputFile
        // adds to the search folders for such a pack.
        if (!strFile.IsEmpty()) kw::ShellCopyFile(strFile, strFolder + NameOf(strFile));
    }
    return 1;
}

// ---------------------------------------------------------------- reading

int CCashCollection::CopyOutputFile(const CString& strPath, CFile* pPack, uint64_t nOffset, uint64_t nSize, BYTE* pBuf,
                                    size_t nBuf)
{
    // An empty range counts as failure, so no empty file ever stands for an image.
    if (nSize == 0) return 0;
    const uint64_t nLength = LengthOf(pPack);
    // Written as a subtraction after the first test because nOffset + nSize could wrap: an offset
    // 10 below 2^64 plus a size of 20 would come to 10 and pass. It runs before the target is
    // opened, so a bad range creates or changes no file.
    if (nOffset > nLength || nSize > nLength - nOffset) return 0;
    CFile file;
    if (!CVyrFiles::FileOpenW(&file, strPath.GetString())) return 0;
    bool bDone = SeekTo(pPack, nOffset);
    uint64_t nLeft = nSize;
    try {
        while (bDone && nLeft) {
            const UINT n = static_cast<UINT>(std::min<uint64_t>(nLeft, nBuf));
            if (!ReadAll(pPack, pBuf, n)) {
                bDone = false;
                break;
            }
            file.Write(pBuf, n);
            nLeft -= n;
        }
        // Flushed inside the try, so that an error raised here still counts as a failed copy.
        if (bDone) file.Flush();
    } catch (CFileException* e) {
        e->Delete();
        bDone = false;
    }
    CVyrFiles::FileClose(&file);
    // Runs after the close, since an open file may refuse deletion. A partly written file would
    // otherwise remain under the name of a cached image.
    if (!bDone) RemoveQuietly(strPath);
    return bDone ? 1 : 0;
}

// Splits a capture's run back into cache files: formats first, then the main file or a substitute
// for it, and last a newly built index. It changes item.nSize, and item.szPath when a substitute
// is made, so the caller may keep the record only after a result of 1.
int CCashCollection::LoadOutputFilePackClipboard(CFile* pPack, TD_CASH_ITEM& item, BYTE* pBuf, size_t nBuf)
{
    const CString strMain = GetCashFullPath(item, 0);
    CString strBase;
    strBase.Format(u"%s\\%s", m_strCashFolder.GetString(), item.szID);
    const uint64_t nStart = item.nOffset;
    const uint64_t nSpan = item.nSize;
    const uint64_t nLength = LengthOf(pPack);
    if (nStart > nLength || nSpan > nLength - nStart) return 0;

    std::vector<TD_CLIPBOARD_ITEM> arr;
    int64_t nCount = 0;
    uint64_t nHeader = 0;
    if (!SeekTo(pPack, nStart) || !ReadAll(pPack, &nCount, 8)) return 0;
    // Tells the two index forms apart. In the older one these 8 bytes hold a 4-byte count and the
    // first record's nNo in the upper half: count 2 and nNo 1 read as 4294967298, far above any
    // real count, and the index is read again from its start.
    if (nCount > 2147483647) {
        int32_t nOld = 0;
        if (!SeekTo(pPack, nStart) || !ReadAll(pPack, &nOld, 4)) return 0;
        // Dividing the room instead of multiplying the count can't overflow, and the min keeps a
        // span below 4 from wrapping. A span of 1000 leaves 996 bytes, room for 3 records of 284,
        // so a count of 4 is refused.
        if (nOld < 0 || uint64_t(nOld) > (nSpan - std::min<uint64_t>(nSpan, 4)) / sizeof(TD_CLIPBOARD_ITEM_OLD))
            return 0;
        nHeader = 4 + sizeof(TD_CLIPBOARD_ITEM_OLD) * uint64_t(nOld);
        for (int32_t i = 0; i < nOld; ++i) {
            TD_CLIPBOARD_ITEM_OLD old;
            if (!ReadAll(pPack, &old, sizeof old)) return 0;
            TD_CLIPBOARD_ITEM rec {};
            rec.nNo = old.nNo;
            std::memcpy(rec.szName, old.szName, sizeof rec.szName);
            rec.nSave = old.nSave;
            rec.hHandle = old.hHandle;
            rec.nSize = old.nSize;
            rec.nOffset = old.nOffset;
            arr.push_back(rec);
        }
    } else {
        // The same bound for the current form, with its 8-byte count. It must precede the resize,
        // or a false count could demand an enormous allocation.
        if (nCount < 0 || uint64_t(nCount) > (nSpan - std::min<uint64_t>(nSpan, 8)) / sizeof(TD_CLIPBOARD_ITEM))
            return 0;
        nHeader = 8 + sizeof(TD_CLIPBOARD_ITEM) * uint64_t(nCount);
        arr.resize(size_t(nCount));
        if (nCount && !ReadAll(pPack, arr.data(), sizeof(TD_CLIPBOARD_ITEM) * uint64_t(nCount))) return 0;
    }
    // The names come from the pack and may lack a terminator, while the search for a substitute
    // further down reads them as NUL-terminated text.
    for (TD_CLIPBOARD_ITEM& rec : arr) rec.szName[127] = 0;

    uint64_t nWritten = 0;
    for (size_t i = 0; i < arr.size(); ++i) {
        TD_CLIPBOARD_ITEM& rec = arr[i];
        if (rec.nSave != 1 || rec.nSize == 0) continue;
        CString strFormat;
        strFormat.Format(u"%s.%02d", strBase.GetString(), rec.nNo);
        // Offsets in the index count from the start of the capture, not of the pack. Measuring
        // them against nSpan keeps a format from reaching into a neighbouring item's bytes.
        const bool bInside = rec.nOffset <= nSpan && rec.nSize <= nSpan - rec.nOffset;
        if (!bInside || !CopyOutputFile(strFormat, pPack, nStart + rec.nOffset, rec.nSize, pBuf, nBuf)) {
            arr.resize(i);
            break;
        }
        // For now the offset counts from the first format's byte: saved sizes 300 and 200 give 0
        // and 300. The index length is added later, once the number of records is settled.
        rec.nOffset = nWritten;
        nWritten += rec.nSize;
    }

    uint64_t nMain = 0;
    // Whatever follows the index and the formats is the main file: a span of 1000 with 600 and 300
    // used leaves 100 bytes from offset 900.
    const uint64_t nUsed = nHeader + nWritten;
    if (nUsed < nSpan && CopyOutputFile(strMain, pPack, nStart + nUsed, nSpan - nUsed, pBuf, nBuf)) {
        nMain = nSpan - nUsed;
    } else {
        // No main file: one is made of the saved EPS or DIB format.
        int nEps = -1, nDib = -1;
        for (size_t i = 0; i < arr.size(); ++i) {
            if (arr[i].nSave != 1 || arr[i].nSize == 0) continue;
            const CString strName(arr[i].szName);
            if (strName == u"Encapsulated PostScript") nEps = int(i);
            if (strName == u"DIB") nDib = int(i);
        }
        // PostScript is preferred over the bitmap when both were saved. With neither there is
        // nothing to show for the capture, and loading it fails.
        const int nUse = nEps >= 0 ? nEps : nDib;
        if (nUse < 0) return 0;
        CString strFormat;
        strFormat.Format(u"%s.%02d", strBase.GetString(), arr[size_t(nUse)].nNo);
        const CString strTarget = strBase + (nEps >= 0 ? u".EPS" : u".BMP");
        const bool bMade = nEps >= 0 ? kw::ShellCopyFile(strFormat, strTarget) : ConvertFilesDIBtoBMP(strFormat, strTarget);
        CFileStatus status;
        if (!bMade || !CFile::GetStatus(strTarget.GetString(), status)) return 0;
        nMain = status.m_size;
        const CString strSource = CString(kClipboard) + (nEps >= 0 ? u".eps" : u".bmp");
        // The source path takes the extension of the file just made, and clearing the field first
        // removes the rest of a longer old path. It still begins with the 11 characters IsCapture
        // compares, so the item remains a capture.
        std::memset(item.szPath, 0, sizeof item.szPath);
        std::memcpy(item.szPath, strSource.GetString(), size_t(strSource.GetLength()) * sizeof(char16_t));
    }

    // Computed afresh rather than taken from nHeader, because the index is always stored in the
    // current form and an older one had records of another size.
    const uint64_t nNewHeader = 8 + sizeof(TD_CLIPBOARD_ITEM) * arr.size();
    for (TD_CLIPBOARD_ITEM& rec : arr)
        if (rec.nSize != 0) rec.nOffset += nNewHeader;
    std::vector<BYTE> index(static_cast<size_t>(nNewHeader));
    const int64_t nKept = static_cast<int64_t>(arr.size());
    std::memcpy(index.data(), &nKept, 8);
    if (!arr.empty()) std::memcpy(index.data() + 8, arr.data(), arr.size() * sizeof(TD_CLIPBOARD_ITEM));
    if (kw::SafeWriteFile(strBase + u".cb", index.data(), index.size()) != CFileException::none) return 0;
    // The same sum SaveOutputArrayClipboardPack later takes apart, so an item loaded from one pack
    // can be saved into another.
    item.nSize = nNewHeader + nWritten + nMain;
    return 1;
}

// Reads the records, drops unusable and already known ones, then either unpacks the bytes into the
// cache folder or registers the pack's folder for searching. A result of 1 can also mean that the
// pack held nothing new.
int CCashCollection::LoadOutputFile(const char16_t* pszPath)
{
    if (!pszPath) return 0;
    const CString strPath = kw::FullPathName(CString(pszPath));
    CFile pack;
    if (!CVyrFiles::FileOpenR(&pack, strPath.GetString())) return 0;
    auto fail = [&pack] {
        CVyrFiles::FileClose(&pack);
        return 0;
    };
    BYTE header[kHeader];
    if (!ReadAll(&pack, header, sizeof header)) return fail();
    int32_t nCount = 0, nEmbed = 0;
    std::memcpy(&nCount, header, 4);
    std::memcpy(&nEmbed, header + 4, 4);
    const uint64_t nLength = LengthOf(&pack);
    // Bounds the count by the bytes present before memory is reserved for it. A length that can't
    // be read counts as 0, so any positive count then fails.
    if (nCount < 0 || uint64_t(nCount) > (nLength - std::min<uint64_t>(nLength, kHeader)) / sizeof(TD_CASH_ITEM))
        return fail();
    std::vector<TD_CASH_ITEM> records(static_cast<size_t>(nCount));
    if (nCount && !ReadAll(&pack, records.data(), records.size() * sizeof(TD_CASH_ITEM))) return fail();

    std::vector<TD_CASH_ITEM> fresh;
    for (size_t i = 0; i < records.size(); ++i) {
        const TD_CASH_ITEM& rec = records[i];
        if (!IsUsableRecord(rec)) {
            AddEngineLog(1, 0, u"CCashCollection", u"パック(%s)の項目%dは使えない名前のため読み飛ばし",
                         strPath.GetString(), int(i));
            continue;
        }
        const CString strId(rec.szID);
        // The cache's own record wins over the pack's, and the first of several equal ids in the
        // pack wins over the later ones. Files already in the cache are therefore not unpacked
        // again.
        const bool bKnown = SearchNL(strId) >= 0 ||
                            std::any_of(fresh.begin(), fresh.end(), [&](const TD_CASH_ITEM& f) { return strId == f.szID; });
        if (!bKnown) fresh.push_back(rec);
    }
    if (fresh.empty()) {
        CVyrFiles::FileClose(&pack);
        return 1;
    }
    if (nEmbed) {
        // Unpacked files need a cache folder to go to.
        if (m_strCashFolder.IsEmpty()) return fail();
        size_t nBuf = 0;
        // No single copy can be longer than the pack itself, so its length is enough of an upper
        // bound here.
        std::unique_ptr<BYTE[]> pBuf = CopyBuffer(nLength, nBuf);
        if (!pBuf) return fail();
        for (TD_CASH_ITEM& rec : fresh) {
            const int nDone = IsCapture(rec) ? LoadOutputFilePackClipboard(&pack, rec, pBuf.get(), nBuf)
                                             : CopyOutputFile(GetCashFullPath(rec, 0), &pack, rec.nOffset, rec.nSize,
                                                              pBuf.get(), nBuf);
            if (!nDone) return fail();
            // The offset had a meaning only inside the pack; it is cleared after the copy, which
            // still needed it.
            rec.nOffset = 0;
            m_arrCash.push_back(rec);
        }
        CVyrFiles::FileClose(&pack);
    } else {
        CVyrFiles::FileClose(&pack);
        m_arrCash.insert(m_arrCash.end(), fresh.begin(), fresh.end());
        const CString strFolder = FolderOf(strPath);
        // Without embedded bytes the images stay beside the pack. The folder is listed once,
        // however many packs are loaded from it.
        if (std::find(m_arrSearchFolder.begin(), m_arrSearchFolder.end(), strFolder) == m_arrSearchFolder.end())
            m_arrSearchFolder.push_back(strFolder);
    }
    SaveCashListNL();
    return 1;
}
