#pragma once
// The system clipboard. Libraries below the editor do not link a widget
// toolkit, so they reach the clipboard through this one entry; the editor
// installs the Qt clipboard, and without an installed one a process-wide
// clipboard in memory serves (engine, tests, headless programs).
//
// Content is a list of formats offered together, each with its data. A
// thread reads or writes it inside a transaction of its own: Open, then
// reads (EnumFormats, GetData) or writes (Empty, SetData), then Close, which
// offers everything set since the Empty together. While one thread holds
// the clipboard, Open fails on every other thread.
//
// Formats are numbered as the window system of the original numbers them:
// the predefined formats below, and formats registered by name from 0xC000
// up, one name always giving one number within the process. What cannot be
// matched: the numbers of registered formats differ from those another
// machine gave the same names (stored captures therefore keep names, never
// numbers), and there are no data handles; where a handle value is kept,
// it only says whether data were there.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/CString.h"
#include "platform/WinTypes.h"

constexpr UINT CF_TEXT = 1;          // zero-terminated ANSI (code page 932) text
constexpr UINT CF_BITMAP = 2;
constexpr UINT CF_METAFILEPICT = 3;
constexpr UINT CF_SYLK = 4;
constexpr UINT CF_DIF = 5;
constexpr UINT CF_TIFF = 6;
constexpr UINT CF_OEMTEXT = 7;
constexpr UINT CF_DIB = 8;           // a BMP file's bytes without its 14-byte file header
constexpr UINT CF_PALETTE = 9;
constexpr UINT CF_PENDATA = 10;
constexpr UINT CF_RIFF = 11;
constexpr UINT CF_WAVE = 12;
constexpr UINT CF_UNICODETEXT = 13;  // zero-terminated UTF-16 text
constexpr UINT CF_ENHMETAFILE = 14;
constexpr UINT CF_HDROP = 15;
constexpr UINT CF_LOCALE = 16;
constexpr UINT CF_DIBV5 = 17;
constexpr UINT CF_MAX = 18;
constexpr UINT CF_OWNERDISPLAY = 0x80;
constexpr UINT CF_DSPTEXT = 0x81;
constexpr UINT CF_DSPBITMAP = 0x82;
constexpr UINT CF_DSPMETAFILEPICT = 0x83;
constexpr UINT CF_DSPENHMETAFILE = 0x8E;

// What stands behind an offered format.
enum class KwClipData {
    Bytes,   // a block of bytes (possibly empty)
    Null,    // offered without data
    Object,  // a graphics object (bitmap, palette, enhanced metafile, or
             // an image object of the toolkit), whose data are not bytes
};

struct KwClipboardItem {
    UINT nFormat = 0;
    std::string bytes;
    KwClipData nKind = KwClipData::Bytes;
};

// What a program installs. The transaction calls answer success; all but
// Open fail unless the calling thread holds the clipboard.
class IKwClipboard {
public:
    virtual ~IKwClipboard() = default;
    // Takes the clipboard for the calling thread (again, for the thread
    // that already holds it) and snapshots its content; false while another
    // thread holds it or when it cannot be reached.
    virtual bool Open() = 0;
    // Clears the content; what is set afterwards replaces it at Close.
    virtual bool Empty() = 0;
    // Ends the transaction; false when what was set could not be offered.
    virtual bool Close() = 0;
    // The offered format after nFormat in offer order (0 gives the first);
    // 0 at the end or outside a transaction.
    virtual UINT EnumFormats(UINT nFormat) = 0;
    // The data of an offered format; false when it is not offered.
    virtual bool GetData(UINT nFormat, KwClipboardItem& item) = 0;
    // Offers the item, replacing the data of the same format.
    virtual bool SetData(const KwClipboardItem& item) = 0;

    // One transaction each: the content replaced by the items in their
    // order (false, content unchanged, when the clipboard could not be
    // taken), and the offered formats in offer order with their data.
    bool SetItems(const std::vector<KwClipboardItem>& items);
    bool GetItems(std::vector<KwClipboardItem>& items);
};

// A clipboard whose transaction works on a list of items: Open loads the
// content, Close offers the list when it was changed. The in-memory and the
// Qt clipboard differ only in where the list comes from and goes to.
class CKwListClipboard : public IKwClipboard {
public:
    bool Open() override;
    bool Empty() override;
    bool Close() override;
    UINT EnumFormats(UINT nFormat) override;
    bool GetData(UINT nFormat, KwClipboardItem& item) override;
    bool SetData(const KwClipboardItem& item) override;

protected:
    // Called on the thread that holds the transaction: Load with its lock
    // held, Commit without it.
    virtual bool Load(std::vector<KwClipboardItem>& items) = 0;
    virtual bool Commit(const std::vector<KwClipboardItem>& items) = 0;

private:
    bool HeldByCaller() const;

    std::mutex m_lock;
    std::thread::id m_owner;                // guarded by m_lock
    std::vector<KwClipboardItem> m_items;   // the open transaction's view
    bool m_bChanged = false;
};

// Installs the clipboard (null puts the in-memory one back); the caller
// keeps ownership and uninstalls it before destroying it.
void KwSetClipboard(IKwClipboard* pClipboard);
IKwClipboard* KwGetClipboard();

// The id of a named format, 0xC000 to 0xFFFF; the same name (compared as
// written) always gives the same id. 0 for an empty name, or a new name
// once every id is taken (other programs can offer any number of names).
UINT KwRegisterClipboardFormat(const CString& strName);
// The name a registered id was given; empty for other ids.
CString KwGetClipboardFormatName(UINT nFormat);
// The predefined formats by their constant's name without "CF_" ("TEXT",
// "DIB", "MAX" for 18, "DSPENHMETAFILE"): empty, or 0, for anything else.
CString KwPredefinedClipboardFormatName(UINT nFormat);
UINT KwPredefinedClipboardFormat(const CString& strName);

// The standard text formats' bytes, each with its terminating zero.
KwClipboardItem KwMakeUnicodeTextItem(const CString& str);
KwClipboardItem KwMakeAnsiTextItem(const CString& str);
// The text of such bytes, up to the first zero or the end.
CString KwReadUnicodeText(const std::string& bytes);
CString KwReadAnsiText(const std::string& bytes);

// A DIB as a BMP file: the 14-byte file header goes before it, with the
// offset of the pixel array taken from the DIB's own header (its size,
// colour table and masks), and the whole file's size.
DWORD KwBmpPixelOffset(const BYTE* pDib, size_t cbDib);
void KwMakeBmpFileHeader(BYTE (&header)[14], const BYTE* pDib, size_t cbDib);

// The process-wide in-memory clipboard, usable directly by tests.
class CKwMemoryClipboard : public CKwListClipboard {
public:
    // Makes opening fail, as when another program holds the clipboard.
    void SetLocked(bool bLocked);

protected:
    bool Load(std::vector<KwClipboardItem>& items) override;
    bool Commit(const std::vector<KwClipboardItem>& items) override;

private:
    std::mutex m_storeLock;
    std::vector<KwClipboardItem> m_stored;  // guarded by m_storeLock
    bool m_bLocked = false;                 // guarded by m_storeLock
};
