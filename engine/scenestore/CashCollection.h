#pragma once
// CCashCollection: the process's image cache. Every picture a caption uses
// is copied into one folder under a generated id; "list.dat" there holds
// the item records; the image pack (".qvd") carries items to other
// machines.
//
// Locking: the operations that lock take the recursive cache lock
// themselves; the NL bodies, the output list, the pack and the mark pass
// expect the caller to hold it (Lock/Unlock).
//
// The object model's tests may replace the storage behind AppendFileNL,
// Search, GetCashFullPath and GetCashComment with a CCashBackend; without
// one the cache itself answers.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/CString.h"
#include "platform/WinTypes.h"

class CFile;
class CKWFrameBuffer;
struct KwClipboardItem;
namespace kw { class CTempBeside; }

static_assert(std::endian::native == std::endian::little, "the cache records are stored as they lie in memory");

// One cache item: the record of "list.dat" and of the image pack.
struct TD_CASH_ITEM {
    char16_t szID[35];       // 33 characters (12 in the time form), NUL-filled
    char16_t szPath[261];    // source path, or "?CLIPBOARD?" and an extension
    int64_t nTime;           // last-write time, seconds since 1970 (UTC)
    uint64_t nSize;          // bytes of the cached file (all files of a capture)
    uint64_t nOffset;        // data offset inside a pack; 0 elsewhere
    BYTE reserve[408];
};
static_assert(sizeof(TD_CASH_ITEM) == 1024);
static_assert(offsetof(TD_CASH_ITEM, szPath) == 70);
static_assert(offsetof(TD_CASH_ITEM, nTime) == 592);
static_assert(offsetof(TD_CASH_ITEM, nSize) == 600);
static_assert(offsetof(TD_CASH_ITEM, nOffset) == 608);
static_assert(offsetof(TD_CASH_ITEM, reserve) == 616);

// One clipboard format of a capture's index (".cb").
struct TD_CLIPBOARD_ITEM {
    int32_t nNo;             // position in the clipboard's enumeration, from 1
    char16_t szName[128];    // format name
    int32_t nSave;           // 1 when the bytes are in the format file
    uint64_t hHandle;        // handle value at capture time; 0 when saved
    uint64_t nSize;
    uint64_t nOffset;        // within the capture's packed form
};
static_assert(sizeof(TD_CLIPBOARD_ITEM) == 288);
static_assert(offsetof(TD_CLIPBOARD_ITEM, nSave) == 260);
static_assert(offsetof(TD_CLIPBOARD_ITEM, hHandle) == 264);
static_assert(offsetof(TD_CLIPBOARD_ITEM, nSize) == 272);
static_assert(offsetof(TD_CLIPBOARD_ITEM, nOffset) == 280);

class CCashBackend {
public:
    virtual ~CCashBackend() = default;
    virtual CString AppendFile(const CString& strPath) = 0;
    virtual int Search(const CString& strId) = 0;
    virtual CString GetFullPath(const CString& strId) = 0;
    virtual CString GetComment(const CString& strId) = 0;
    // Clipboard captures of a replaced storage: by default it keeps none,
    // so there is no capture, nothing to put back and no outside file.
    virtual int IsClipboardImage(const CString&) { return 0; }
    virtual int AttachClipboard(const CString&) { return 0; }
    virtual CString GetOutputFullPath(const CString&, CString&) { return CString(); }
};

class CCashCollection {
public:
    CCashCollection();
    ~CCashCollection();
    CCashCollection(const CCashCollection&) = delete;
    CCashCollection& operator=(const CCashCollection&) = delete;

    void Lock() { m_cs.lock(); }
    void Unlock() { m_cs.unlock(); }

    CString GetCashFolder() const { return m_strCashFolder; }
    int SetCashFolder(const CString& strFolder);
    int SetDefCashFolder(const CString& strProduct);
    int LoadCashList();
    int SaveCashList();
    void ClearCash();

    int64_t Search(const CString& strId);
    int64_t Search(const CString& strPath, int64_t nTime, uint64_t nSize);
    int64_t CashArrayGetSize() const { return static_cast<int64_t>(m_arrCash.size()); }
    // Throws std::invalid_argument for an index outside the list.
    CString CashArrayGetAtID(int64_t nIndex) const;

    CString GetCashFullPath(const CString& strId);
    CString GetCashComment(const CString& strId);

    CString AppendFile(const CString& strPath);
    CString AppendFileCompel(const CString& strPath);
    CString AppendFileNL(const CString& strPath);
    CString AppendImage(CKWFrameBuffer* pFb, const CString& strName);
    CString AppendImageNL(CKWFrameBuffer* pFb, const CString& strName);

    void SetFileCashMode(int64_t nMode) { m_nFileCashMode = nMode; }
    int64_t GetFileCashMode() const { return m_nFileCashMode; }
    uint64_t GetCashTotalSize();

    int StartCheckUsed();
    int CheckUsed(const CString& strId);
    int EndCheckUsed();

    // The image pack.
    void ClearOutputArray() { m_arrOutput.clear(); }
    int64_t AddOutputArray(const char16_t* pszId);
    int SaveOutputArray(const char16_t* pszPath, int nEmbed);
    int LoadOutputFile(const char16_t* pszPath);

    // A BMP file of a DIB file: 1 on success.
    static int ConvertFilesDIBtoBMP(const CString& strDib, const CString& strBmp);
    // Writes a BMP file: the 14-byte file header, whose pixel offset comes
    // from the DIB's own header, then the DIB. 1 on success.
    static int WriteDibAsBmp(const CString& strBmp, const BYTE* pDib, size_t cbDib);
    // The pixel array's offset in such a file (14 + the DIB's header,
    // colour table and masks).
    static DWORD BmpPixelOffset(const BYTE* pDib, size_t cbDib);

    // Clipboard captures: the whole clipboard saved as an item whose main
    // file (an EPS or a BMP) is the picture. The new item's id, or empty
    // when the clipboard holds none of "Encapsulated PostScript", "Adobe
    // Photoshop Image" and "DIB" or cannot be saved.
    CString AppendClipboard();
    // Saves the clipboard's formats under a base path ("%s.%02d", "%s.cb"
    // and the main file); the total size, 0 when nothing was saved. strExt
    // becomes the main file's extension when one is written.
    uint64_t SaveClipboard(const CString& strBase, CString& strExt);
    // 1 when the id names a clipboard capture.
    int IsClipboardImage(const CString& strId);
    // Puts a capture back on the clipboard with every saved format; 1 on
    // success. AttachClipboardNL expects the caller to hold the lock.
    int AttachClipboard(const CString& strId);
    int AttachClipboardNL(const CString& strId);
    // The file that stands for the item outside the program: a cached file
    // where it is found, else its source path (the extension is left as it
    // is); for a capture its EPS format file with ".EPS", else a ".BMP"
    // made once beside its index from its DIB, with ".BMP". Empty for an id
    // that is not cached.
    CString GetOutputFullPath(const CString& strId, CString& strExt);

    // Replaces the storage; null returns to the cache itself.
    void SetBackend(std::unique_ptr<CCashBackend> pBackend);

protected:
    int CreateID(char16_t* pszId);
    CString GetLastestID() const { return CString(m_szLastestID); }
    CString GetCashFullPath(const TD_CASH_ITEM& item, int bSearch) const;
    int LoadClipboardArray(const CString& strPath, std::vector<TD_CLIPBOARD_ITEM>& arr);
    CString AppendClipboardNL();
    uint64_t SaveClipboardNL(const CString& strBase, CString& strExt);
    // Replaces a capture's main file by a TGA of the frame buffer (in
    // memory; the next save of the list keeps it). 1 on success.
    int SwitchClipbordImage(const CString& strId, CKWFrameBuffer* pFb);
    // Opens the clipboard and takes the data of the first format of that
    // name, leaving the clipboard open for the caller to close; false, the
    // clipboard closed, when there is none.
    bool SearchClipboardFormat(const CString& strName, KwClipboardItem& item);
    // Format numbers and names: the predefined names, else the registered
    // name (at most 255 characters); a name that is not predefined is
    // registered.
    CString GetClipboadFormatName(UINT nFormat);
    UINT GetClipboadFormatType(const CString& strName);

    int AppendFile(CFile* pPack, const CString& strPath, uint64_t nSize, BYTE* pBuf, size_t nBuf);
    int CopyOutputFile(const CString& strPath, CFile* pPack, uint64_t nOffset, uint64_t nSize, BYTE* pBuf,
                       size_t nBuf);
    int SaveOutputArrayClipboardPack(CFile* pPack, const TD_CASH_ITEM& item, BYTE* pBuf, size_t nBuf);
    int SaveOutputArrayClipboardCopy(const TD_CASH_ITEM& item, const CString& strFolder);
    int LoadOutputFilePackClipboard(CFile* pPack, TD_CASH_ITEM& item, BYTE* pBuf, size_t nBuf);

private:
    int64_t SearchNL(const CString& strId) const;
    int SaveCashListNL();
    int WritePack(kw::CTempBeside& pack, const std::vector<TD_CASH_ITEM>& items, int nEmbed);

    CString m_strCashFolder;
    std::vector<CString> m_arrSearchFolder;
    std::vector<TD_CASH_ITEM> m_arrCash;
    char16_t m_szLastestID[34];
    std::vector<CString> m_arrOutput;
    int64_t m_nFileCashMode = 1;
    std::recursive_mutex m_cs;
    std::unique_ptr<std::vector<uint64_t>> m_pUsed;  // only during a mark pass
    std::unique_ptr<CCashBackend> m_pBackend;
};
