/*
 * Keeps a folder of picture copies named by generated ids, with one record per copy in m_arrCash
 * that is mirrored to "list.dat". A folder must be set before the list is loaded or anything is
 * taken in. Taking in a file or frame buffer makes a record and an id, writes the copy, and only
 * then adds the record and saves the list. Lookups scan the list by id and build the file's path
 * from the folder, the id and the recorded path's extension. The mark pass runs StartCheckUsed,
 * CheckUsed and EndCheckUsed in that order and drops what was not marked. The last functions read
 * a clipboard capture's index and turn DIB data into BMP files.
 */
#include "engine/scenestore/CashCollection.h"

#include "engine/scenestore/CashFiles.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "engine/command/EngineLog.h"
#include "platform/Clipboard.h"
#include "platform/Clock.h"
#include "platform/File.h"
#include "platform/SafeWrite.h"
#include "platform/ShellFiles.h"
#include "platform/Uuid.h"
#include "platform/WinPath.h"
#include "raster/ImageFileIo.h"
#include "raster/ImgFile.h"
#include "raster/KWFrameBuffer.h"
#include "system/base/VyrFiles.h"

using namespace kwcash;

namespace {

constexpr char16_t kSource[] = u"CCashCollection";

template <typename... Args>
void Log(const char16_t* pszFormat, Args... args)
{
    AddEngineLog(1, 0, kSource, pszFormat, args...);
}

// The length handed on includes the terminating NUL.
bool IsIdText(const CString& strId)
{
    return kwcash::IsIdText(strId.GetString(), size_t(strId.GetLength()) + 1);
}

// Records read from a file always end in NUL, whatever the file held.
void Terminate(TD_CASH_ITEM& item)
{
    item.szID[34] = 0;
    item.szPath[260] = 0;
}

} // namespace

CCashCollection::CCashCollection()
{
    std::memset(m_szLastestID, 0, sizeof m_szLastestID);
    m_arrCash.reserve(100);
}

CCashCollection::~CCashCollection() = default;

void CCashCollection::SetBackend(std::unique_ptr<CCashBackend> pBackend)
{
    std::lock_guard lock(m_cs);
    m_pBackend = std::move(pBackend);
}

// ---------------------------------------------------------------- folders

int CCashCollection::SetCashFolder(const CString& strFolder)
{
    std::lock_guard lock(m_cs);
    CString strPath = strFolder.Left(260);
    if (strPath.IsEmpty() || strPath[strPath.GetLength() - 1] != u'\\') strPath += u'\\';
    // Emptied before the attempt, so a failure leaves the cache without a folder and the loading,
    // saving and taking in of items are refused, rather than going on in the old folder.
    m_strCashFolder.Empty();
    const int nResult = kw::ShellCreateFolder(strPath);
    if (nResult != 0 && nResult != 183) {
        Log(u"フォルダ(%s)の作成失敗", strPath.GetString());
        return 0;
    }
    // This folder keeps its closing backslash while SetDefCashFolder's has none, so paths joined
    // with another one hold two in a row, which Windows reads as one.
    m_strCashFolder = strPath;
    return 1;
}

int CCashCollection::SetDefCashFolder(const CString& strProduct)
{
    std::lock_guard lock(m_cs);
    m_strCashFolder.Empty();
    const CString strAppData = kw::RoamingAppDataFolder();
    if (strAppData.IsEmpty()) {
        Log(u"アプリケーションフォルダの取得失敗");
        return 0;
    }
    CString strFolder;
    strFolder.Format(u"%s\\OVRIN\\%s\\ImageCache", strAppData.GetString(), strProduct.GetString());
    const int nResult = kw::ShellCreateFolder(strFolder);
    if (nResult != 0 && nResult != 183) {
        Log(u"フォルダ(%s)の作成失敗", strFolder.GetString());
        return 0;
    }
    m_strCashFolder = strFolder;
    return 1;
}

// ------------------------------------------------------------------ index

// "list.dat" is outside input as much as a pack is: a record's length is
// fixed, so only whole records are taken, and a file cut short keeps what
// was read before the cut.
int CCashCollection::LoadCashList()
{
    std::lock_guard lock(m_cs);
    if (m_strCashFolder.IsEmpty()) return 0;
    CString strPath;
    strPath.Format(u"%s\\%s", m_strCashFolder.GetString(), u"list.dat");
    // No list yet means a new cache, which is a success with nothing to load.
    if (!kw::FileExists(strPath)) return 1;
    CFile file;
    if (!CVyrFiles::FileOpenR(&file, strPath.GetString())) {
        Log(u"キャッシュリスト(%s)のオープン失敗", strPath.GetString());
        return 0;
    }
    // A tail shorter than a record is ignored: 2500 bytes hold two records of 1024, and the last
    // 452 are left.
    const uint64_t nCount = file.GetLength() / sizeof(TD_CASH_ITEM);
    for (uint64_t i = 0; i < nCount; ++i) {
        TD_CASH_ITEM item;
        if (!ReadAll(&file, &item, sizeof item)) {
            CVyrFiles::FileClose(&file);
            return 0;
        }
        Terminate(item);
        // Records are added behind those already in memory; loading does not clear the list first.
        m_arrCash.push_back(item);
    }
    CVyrFiles::FileClose(&file);
    return 1;
}

int CCashCollection::SaveCashList()
{
    std::lock_guard lock(m_cs);
    return SaveCashListNL();
}

int CCashCollection::SaveCashListNL()
{
    if (m_strCashFolder.IsEmpty()) return 0;
    CString strPath;
    strPath.Format(u"%s\\%s", m_strCashFolder.GetString(), u"list.dat");
    // The whole list is written each time, so an item removed from memory also disappears from the
    // file.
    if (kw::SafeWriteFile(strPath, m_arrCash.data(), m_arrCash.size() * sizeof(TD_CASH_ITEM)) != CFileException::none) {
        Log(u"キャッシュリスト(%s)のオープン失敗", strPath.GetString());
        return 0;
    }
    return 1;
}

void CCashCollection::ClearCash()
{
    std::lock_guard lock(m_cs);
    if (m_strCashFolder.IsEmpty()) return;
    m_arrCash.clear();
    // The counters match items by position and would mean nothing for a list filled afresh.
    m_pUsed.reset();
    // The pattern takes "list.dat" along with the pictures. A failure is just logged, and the list
    // in memory stays empty.
    if (!kw::ShellDeleteFiles(m_strCashFolder, u"*.*")) {
        CString strPattern;
        strPattern.Format(u"%s\\*.*", m_strCashFolder.GetString());
        Log(u"キャッシュ(%s)の削除失敗", strPattern.GetString());
    }
}

// ---------------------------------------------------------------- queries

int64_t CCashCollection::SearchNL(const CString& strId) const
{
    for (size_t i = 0; i < m_arrCash.size(); ++i)
        if (strId == m_arrCash[i].szID) return static_cast<int64_t>(i);
    return -1;
}

int64_t CCashCollection::Search(const CString& strId)
{
    std::lock_guard lock(m_cs);
    if (m_pBackend) return m_pBackend->Search(strId);
    return SearchNL(strId);
}

int64_t CCashCollection::Search(const CString& strPath, int64_t nTime, uint64_t nSize)
{
    std::lock_guard lock(m_cs);
    for (size_t i = 0; i < m_arrCash.size(); ++i) {
        const TD_CASH_ITEM& item = m_arrCash[i];
        // All three must agree, so a source file saved again under the same path has a new time or
        // size and is taken in as a new item.
        if (strPath == item.szPath && item.nTime == nTime && item.nSize == nSize) return static_cast<int64_t>(i);
    }
    return -1;
}

// Takes no lock; the caller must hold it so that the index stays valid between asking for the size
// and reading the id.
CString CCashCollection::CashArrayGetAtID(int64_t nIndex) const
{
    if (nIndex < 0 || nIndex >= CashArrayGetSize()) throw std::invalid_argument("CashArrayGetAtID");
    return CString(m_arrCash[size_t(nIndex)].szID);
}

// With bSearch 0 this names the place for a new copy, whether or not a file is there. Otherwise it
// returns the first existing file, from the cache folder and then the search folders in order, or
// empty. The extension comes from the recorded path: an item from "D:\\a\\b.png" lies under its id
// plus ".png", a capture's main file under its id plus ".eps" or ".bmp".
CString CCashCollection::GetCashFullPath(const TD_CASH_ITEM& item, int bSearch) const
{
    const CString strExt = Ext(item.szPath);
    CString strPath;
    strPath.Format(u"%s\\%s%s", m_strCashFolder.GetString(), item.szID, strExt.GetString());
    if (!bSearch) return strPath;
    if (kw::FileExists(strPath)) return strPath;
    for (const CString& strFolder : m_arrSearchFolder) {
        strPath.Format(u"%s\\%s%s", strFolder.GetString(), item.szID, strExt.GetString());
        if (kw::FileExists(strPath)) return strPath;
    }
    return CString();
}

CString CCashCollection::GetCashFullPath(const CString& strId)
{
    std::lock_guard lock(m_cs);
    if (m_pBackend) return m_pBackend->GetFullPath(strId);
    const int64_t nIndex = SearchNL(strId);
    if (nIndex < 0) {
        Log(u"ID(%s)が見つかりません", strId.GetString());
        return CString();
    }
    return GetCashFullPath(m_arrCash[size_t(nIndex)], 1);
}

CString CCashCollection::GetCashComment(const CString& strId)
{
    std::lock_guard lock(m_cs);
    if (m_pBackend) return m_pBackend->GetComment(strId);
    const int64_t nIndex = SearchNL(strId);
    if (nIndex < 0) return CString();
    const TD_CASH_ITEM& item = m_arrCash[size_t(nIndex)];
    if (IsCapture(item)) return u"クリップボード";
    // The source name is given only while a cached copy can be found.
    if (GetCashFullPath(item, 1).IsEmpty()) return CString();
    CString strName, strExt;
    kw::SplitPath(CString(item.szPath), nullptr, nullptr, &strName, &strExt);
    return strName + strExt;
}

uint64_t CCashCollection::GetCashTotalSize()
{
    std::lock_guard lock(m_cs);
    uint64_t nTotal = 0;
    // Adds up the recorded sizes; the disk is not asked.
    for (const TD_CASH_ITEM& item : m_arrCash) nTotal += item.nSize;
    return nTotal;
}

// -------------------------------------------------------------------- ids

int CCashCollection::CreateID(char16_t* pszId)
{
    // Clearing all 34 places supplies the NUL after the last character, at place 33 for the long
    // form and 12 for the short.
    std::memset(pszId, 0, 34 * sizeof(char16_t));
    UUID uuid;
    int nPos = 0;
    if (UuidCreate(&uuid) == RPC_S_OK) {
        int n = 0;
        // Four bits choose one character, the highest first: a Data1 of 0x1234ABCD picks table
        // entries 1, 2, 3, 4, 10, 11, 12 and 13.
        for (int i = 7; i >= 0; --i) pszId[n++] = kIdTable[(uuid.Data1 >> (i * 4)) & 15];
        for (int i = 3; i >= 0; --i) pszId[n++] = kIdTable[(uuid.Data2 >> (i * 4)) & 15];
        for (int i = 3; i >= 0; --i) pszId[n++] = kIdTable[(uuid.Data3 >> (i * 4)) & 15];
        for (BYTE b : uuid.Data4) {
            pszId[n++] = kIdTable[b >> 4];
            pszId[n++] = kIdTable[b & 15];
        }
        nPos = 32;
    } else {
        SYSTEMTIME st {};
        GetLocalTime(&st);
        // The time form counts in base 32. The year 2024 is 1000 modulo 1024, which gives entries
        // 31 and 8.
        pszId[0] = kIdTable[(st.wYear % 1024) / 32];
        pszId[1] = kIdTable[st.wYear % 32];
        pszId[2] = kIdTable[st.wMonth % 32];
        pszId[3] = kIdTable[st.wDay % 32];
        pszId[4] = kIdTable[st.wHour % 32];
        const WORD parts[] = {st.wMinute, st.wSecond, st.wMilliseconds};
        int n = 5;
        for (WORD w : parts) {
            // Two base-32 digits reach 1023, enough for the largest value here: 999 milliseconds
            // become entries 31 and 7.
            pszId[n++] = kIdTable[w / 32 % 32];
            pszId[n++] = kIdTable[w % 32];
        }
        nPos = 11;
    }
    // Tries up to 32 endings until one is not in the list. This matters most for the time form,
    // where two ids made in the same millisecond share their first 11 characters. It fails only
    // when all 32 are taken.
    for (int i = 0; i < 32; ++i) {
        pszId[nPos] = kIdTable[i];
        if (SearchNL(CString(pszId)) < 0) return 1;
    }
    return 0;
}

// -------------------------------------------------------------- taking in

CString CCashCollection::AppendFile(const CString& strPath)
{
    std::lock_guard lock(m_cs);
    return AppendFileNL(strPath);
}

CString CCashCollection::AppendFileCompel(const CString& strPath)
{
    std::lock_guard lock(m_cs);
    const int64_t nOld = m_nFileCashMode;
    // The lock is held until the old mode is back, so no other locking append runs under the
    // forced one.
    m_nFileCashMode = 1;
    CString strId = AppendFileNL(strPath);
    m_nFileCashMode = nOld;
    return strId;
}

CString CCashCollection::AppendFileNL(const CString& strPath)
{
    // Asked before the folder and mode checks, so a replaced storage takes files even with caching
    // switched off.
    if (m_pBackend) return m_pBackend->AppendFile(strPath);
    if (m_strCashFolder.IsEmpty() || m_nFileCashMode == 0) return CString();
    CFileStatus status;
    if (!CFile::GetStatus(strPath.GetString(), status)) {
        Log(u"ファイル(%s)がありません", strPath.GetString());
        return CString();
    }
    if (status.m_attribute & CFile::directory) {
        Log(u"ファイル(%s)がフォルダです", strPath.GetString());
        return CString();
    }
    const CString strExt = Ext(strPath);
    if (strExt.CompareNoCase(u".MOV") == 0 || strExt.CompareNoCase(u".AVI") == 0 ||
        strExt.CompareNoCase(u".WMV") == 0) {
        Log(u"ファイル(%s)が動画です", strPath.GetString());
        return CString();
    }
    TD_CASH_ITEM item {};
    // The full path is recorded so that one file reached by different relative names is recognised
    // as the same source.
    CopyText(item.szPath, kw::FullPathName(strPath));
    item.nTime = status.m_mtime;
    item.nSize = status.m_size;
    // Searches with the path as the record holds it, so a path cut to fit the field still matches
    // its earlier, equally cut record. This overload locks again, which the recursive mutex
    // allows.
    const int64_t nFound = Search(CString(item.szPath), item.nTime, item.nSize);
    if (nFound >= 0) return CString(m_arrCash[size_t(nFound)].szID);
    if (!CreateID(item.szID)) {
        Log(u"ファイル(%s)のID発行失敗", strPath.GetString());
        return CString();
    }
    const CString strTarget = GetCashFullPath(item, 0);
    // Three attempts with half a second between them, for a source that is briefly in use. The
    // cache lock stays held, so other callers may wait about a second longer.
    for (int nTry = 1;; ++nTry) {
        if (kw::ShellCopyFile(strPath, strTarget)) break;
        if (nTry == 3) {
            Log(u"ファイル(%s)のコピー失敗", strPath.GetString());
            return CString();
        }
        Sleep(500);
    }
    // Added only after the copy succeeded, so a failed copy leaves no record behind.
    m_arrCash.push_back(item);
    SaveCashListNL();
    std::memcpy(m_szLastestID, item.szID, sizeof m_szLastestID);
    return CString(item.szID);
}

CString CCashCollection::AppendImage(CKWFrameBuffer* pFb, const CString& strName)
{
    std::lock_guard lock(m_cs);
    return AppendImageNL(pFb, strName);
}

CString CCashCollection::AppendImageNL(CKWFrameBuffer* pFb, const CString& strName)
{
    if (!pFb || pFb->IsBuffer() || strName.IsEmpty() || m_strCashFolder.IsEmpty()) return CString();
    TD_CASH_ITEM item {};
    // There is no source file, so the name stands in for its path; the ".tga" decides the cached
    // file's extension and shows in GetCashComment. No earlier item is looked for, so the same
    // picture given twice gets two ids.
    CopyText(item.szPath, strName + u".tga");
    if (!CreateID(item.szID)) {
        Log(u"イメージ(%s)のID発行失敗", strName.GetString());
        return CString();
    }
    const CString strTarget = GetCashFullPath(item, 0);
    CImgFile img;
    if (img.SaveImage(pFb, strTarget.GetString()) != 0) {
        Log(u"イメージ(%s)の保存失敗", strName.GetString());
        return CString();
    }
    CFileStatus status;
    if (!CFile::GetStatus(strTarget.GetString(), status)) {
        Log(u"イメージ(%s)の情報取得失敗", strName.GetString());
        return CString();
    }
    // Time and size come from the file just written, since the frame buffer has neither.
    item.nTime = status.m_mtime;
    item.nSize = status.m_size;
    m_arrCash.push_back(item);
    SaveCashListNL();
    std::memcpy(m_szLastestID, item.szID, sizeof m_szLastestID);
    return CString(item.szID);
}

// -------------------------------------------------------------- mark pass

int CCashCollection::StartCheckUsed()
{
    m_pUsed.reset();
    if (m_arrCash.empty()) return 0;
    // One counter per item, matched by position, so the list must stay as it is until
    // EndCheckUsed. For an empty list no pass begins.
    m_pUsed = std::make_unique<std::vector<uint64_t>>(m_arrCash.size(), 0);
    return 1;
}

int CCashCollection::CheckUsed(const CString& strId)
{
    if (!m_pUsed) return 0;
    const int64_t nIndex = SearchNL(strId);
    // An item added after the pass began has no counter and cannot be marked.
    if (nIndex < 0 || size_t(nIndex) >= m_pUsed->size()) return 0;
    ++(*m_pUsed)[size_t(nIndex)];
    return 1;
}

// Without a pass begun on this very list nothing is dropped: sweeping
// counters that do not belong to the items would remove pictures in use.
int CCashCollection::EndCheckUsed()
{
    // If the list grew from 3 items to 4 since the start, the sizes differ and the sweep is
    // skipped.
    if (m_pUsed && m_pUsed->size() == m_arrCash.size()) {
        std::vector<TD_CASH_ITEM> kept;
        kept.reserve(m_arrCash.size());
        for (size_t i = 0; i < m_arrCash.size(); ++i) {
            if ((*m_pUsed)[i] != 0) {
                kept.push_back(m_arrCash[i]);
                continue;
            }
            const CString strId(m_arrCash[i].szID);
            // Only ids this cache could have made name files; anything else
            // in a damaged index deletes nothing.
            if (!m_strCashFolder.IsEmpty() && IsIdText(strId)) kw::ShellDeleteFiles(m_strCashFolder, strId + u".*");
        }
        m_arrCash.swap(kept);
    }
    // The counters go even when nothing was swept, so each sweep needs a new StartCheckUsed.
    m_pUsed.reset();
    SaveCashListNL();
    return 1;
}

// ------------------------------------------------------- clipboard pieces

int CCashCollection::LoadClipboardArray(const CString& strPath, std::vector<TD_CLIPBOARD_ITEM>& arr)
{
    CFile file;
    if (!CVyrFiles::FileOpenR(&file, strPath.GetString())) return 0;
    int64_t nCount = 0;
    bool bRead = ReadAll(&file, &nCount, sizeof nCount);
    int nRecords = 0;
    // The count is the file's own claim and reserves nothing; the data decides. If it says 5 and
    // three records follow, the fourth read fails and the result is 0, with three records left in
    // arr. A count of zero or less also gives 0.
    for (int64_t i = 0; bRead && i < nCount; ++i) {
        TD_CLIPBOARD_ITEM rec;
        bRead = ReadAll(&file, &rec, sizeof rec);
        if (!bRead) break;
        rec.szName[127] = 0;
        arr.push_back(rec);
        ++nRecords;
    }
    CVyrFiles::FileClose(&file);
    return bRead && nRecords > 0 ? 1 : 0;
}

DWORD CCashCollection::BmpPixelOffset(const BYTE* pDib, size_t cbDib) { return KwBmpPixelOffset(pDib, cbDib); }

int CCashCollection::WriteDibAsBmp(const CString& strBmp, const BYTE* pDib, size_t cbDib)
{
    // A BMP file header holds the file size in 32 bits, so the DIB and its 14 header bytes
    // together must not exceed 0xFFFFFFFF.
    if (!pDib || cbDib == 0 || cbDib > 0xFFFFFFFFu - 14) return 0;
    BYTE header[14];
    KwMakeBmpFileHeader(header, pDib, cbDib);
    // The data goes to a temporary file beside the target and takes its name only at the commit,
    // so a failed write never leaves half a picture under strBmp.
    kw::CTempBeside file;
    if (kw::CreateTempBeside(strBmp, file) != CFileException::none) return 0;
    try {
        file.m_file.Write(header, sizeof header);
        size_t nDone = 0;
        while (nDone < cbDib) {
            const UINT n = static_cast<UINT>(std::min<size_t>(cbDib - nDone, 0x40000000u));
            file.m_file.Write(pDib + nDone, n);
            nDone += n;
        }
    } catch (CFileException* e) {
        // MFC throws file exceptions by pointer, and the handler must delete them.
        e->Delete();
        return 0;
    }
    return kw::CommitTempFile(file) == CFileException::none ? 1 : 0;
}

int CCashCollection::ConvertFilesDIBtoBMP(const CString& strDib, const CString& strBmp)
{
    CFile file;
    if (!CVyrFiles::FileOpenR(&file, strDib.GetString())) return 0;
    const uint64_t nLength = file.GetLength();
    std::vector<BYTE> dib;
    // The same limits as in WriteDibAsBmp, tested here before memory is set aside for the whole
    // file.
    bool bRead = nLength != 0 && nLength <= 0xFFFFFFFFu - 14;
    if (bRead) {
        dib.resize(size_t(nLength));
        bRead = ReadAll(&file, dib.data(), nLength);
    }
    CVyrFiles::FileClose(&file);
    return bRead ? WriteDibAsBmp(strBmp, dib.data(), dib.size()) : 0;
}
