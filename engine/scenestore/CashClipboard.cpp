// Clipboard captures in the image cache: every format on the clipboard
// saved beside an index (".cb"), one main file (the EPS, else a BMP of the
// DIB) standing for the picture, and the way back onto the clipboard.
//
// A capture's index and format files may come from an image pack made
// elsewhere: a record's size is checked against its file before anything
// is allocated, a short or missing file restores nothing for that record,
// and names are cut at the field's end.

#include "engine/scenestore/CashCollection.h"

#include "engine/scenestore/CashFiles.h"

#include <cstring>

#include "engine/command/EngineLog.h"
#include "engine/objects/CptDrawText.h"
#include "platform/Clipboard.h"
#include "platform/Clock.h"
#include "platform/File.h"
#include "platform/ShellFiles.h"
#include "raster/ImgFile.h"
#include "raster/KWFrameBuffer.h"
#include "system/base/VyrFiles.h"

using namespace kwcash;

namespace {

constexpr char16_t kSource[] = u"CCashCollection";
constexpr char16_t kEps[] = u"Encapsulated PostScript";
constexpr char16_t kPhotoshop[] = u"Adobe Photoshop Image";
constexpr char16_t kDib[] = u"DIB";
constexpr size_t kNameMax = 127;         // the index's name field, without its NUL
constexpr size_t kRegisteredMax = 255;   // the longest registered name reported

// Write failures of capture files are not reported: the index and the
// size are made from what the clipboard gave.
void WriteBytes(const CString& strPath, const char* pData, size_t cb)
{
    CFile file;
    if (!CVyrFiles::FileOpenW(&file, strPath.GetString())) return;
    while (cb) {
        // FileWrite is handed a UINT count, so a large block goes out in pieces of at most 1 GiB:
        // 2.5 GiB takes three writes of 1, 1 and 0.5 GiB.
        const UINT n = static_cast<UINT>(std::min<size_t>(cb, 0x40000000u));
        // A failed piece leaves the file short while the format's record keeps the full size, so
        // ReadFormatFile later refuses the file rather than restoring part of a format.
        if (!CVyrFiles::FileWrite(&file, pData, n)) break;
        pData += n;
        cb -= n;
    }
    CVyrFiles::FileClose(&file);
}

// A missing file counts as 0 bytes, so SwitchClipbordImage can subtract two sizes without asking
// whether both files exist.
uint64_t FileSize(const CString& strPath)
{
    CFileStatus status;
    return CFile::GetStatus(strPath.GetString(), status) ? uint64_t(status.m_size) : 0;
}

// Exactly cb bytes of a file no longer than its record says, or false.
bool ReadFormatFile(const CString& strPath, uint64_t cb, std::string& bytes)
{
    CFile file;
    if (!CVyrFiles::FileOpenR(&file, strPath.GetString())) return false;
    // The size is only the index's claim, so it is held against the file's length before resize; a
    // damaged record asking for terabytes fails here without allocating. A longer file passes, and
    // just its first cb bytes are read.
    bool bRead = cb <= LengthOf(&file);
    if (bRead) {
        bytes.resize(size_t(cb));
        bRead = ReadAll(&file, bytes.data(), cb);
    }
    CVyrFiles::FileClose(&file);
    return bRead;
}

CString NameOf(const TD_CLIPBOARD_ITEM& rec)
{
    // The search stops after the field's 128 characters, so a name without a NUL is taken whole
    // instead of being read on into nSave.
    const char16_t* pEnd = std::char_traits<char16_t>::find(rec.szName, 128, 0);
    return CString(std::u16string(rec.szName, pEnd ? size_t(pEnd - rec.szName) : 128));
}

} // namespace

// ------------------------------------------------------------ format names

CString CCashCollection::GetClipboadFormatName(UINT nFormat)
{
    // Predefined formats come first because Windows keeps no registered name for them.
    CString strName = KwPredefinedClipboardFormatName(nFormat);
    if (!strName.IsEmpty()) return strName;
    strName = KwGetClipboardFormatName(nFormat);
    return strName.GetLength() > int(kRegisteredMax) ? strName.Left(int(kRegisteredMax)) : strName;
}

UINT CCashCollection::GetClipboadFormatType(const CString& strName)
{
    // Registering a name Windows already knows gives back its existing number, so repeated calls
    // for one name agree within a session.
    const UINT nFormat = KwPredefinedClipboardFormat(strName);
    return nFormat ? nFormat : KwRegisterClipboardFormat(strName);
}

bool CCashCollection::SearchClipboardFormat(const CString& strName, KwClipboardItem& item)
{
    IKwClipboard* pClip = KwGetClipboard();
    if (!pClip->Open()) return false;
    for (UINT n = pClip->EnumFormats(0); n != 0; n = pClip->EnumFormats(n)) {
        // A matching format whose data cannot be had is passed over and the enumeration goes on.
        if (GetClipboadFormatName(n) == strName && pClip->GetData(n, item)) return true;
    }
    pClip->Close();
    return false;
}

// ------------------------------------------------------------- capturing

CString CCashCollection::AppendClipboard()
{
    std::lock_guard lock(m_cs);
    return AppendClipboardNL();
}

// The id is made first because the capture's file names are built on it. The record joins the list
// only after SaveClipboardNL reports a size, so a failed capture adds no item.
CString CCashCollection::AppendClipboardNL()
{
    if (m_strCashFolder.IsEmpty()) return CString();
    TD_CASH_ITEM item {};
    if (!CreateID(item.szID)) {
        AddEngineLog(1, 0, kSource, u"クリップボードのID発行失敗");
        return CString();
    }
    CString strBase;
    strBase.Format(u"%s\\%s", m_strCashFolder.GetString(), item.szID);
    CString strExt;
    uint64_t nTotal = 0;
    {
        // The caller already holds this lock; taking it again works because m_cs is recursive.
        std::lock_guard lock(m_cs);
        nTotal = SaveClipboardNL(strBase, strExt);
    }
    if (nTotal == 0) return CString();
    item.nTime = _time64(nullptr);
    item.nSize = nTotal;
    // The marker in place of a source path is what makes the item a capture: "?CLIPBOARD?.eps" or
    // "?CLIPBOARD?.bmp", and the bare marker when no main file was written, as with a clipboard
    // that offers just the Photoshop format.
    CopyText(item.szPath, CString(kClipboard) + strExt);
    m_arrCash.push_back(item);
    SaveCashListNL();
    // Copies 34 of szID's 35 characters, enough for the longest id of 33 and its NUL.
    std::memcpy(m_szLastestID, item.szID, sizeof m_szLastestID);
    return CString(item.szID);
}

uint64_t CCashCollection::SaveClipboard(const CString& strBase, CString& strExt)
{
    std::lock_guard lock(m_cs);
    return SaveClipboardNL(strBase, strExt);
}

// Works in three rounds, each opening the clipboard anew: the names alone decide whether there is
// a picture, then each format's bytes are saved, then the main file is made. The index comes last,
// when the records are complete.
uint64_t CCashCollection::SaveClipboardNL(const CString& strBase, CString& strExt)
{
    IKwClipboard* pClip = KwGetClipboard();
    if (!pClip->Open()) {
        AddEngineLog(1, 0, kSource, u"クリップボードのオープン失敗");
        return 0;
    }
    bool bEps = false, bPhotoshop = false, bDib = false;
    for (UINT n = pClip->EnumFormats(0); n != 0; n = pClip->EnumFormats(n)) {
        const CString strName = GetClipboadFormatName(n);
        bEps = bEps || strName == kEps;
        bPhotoshop = bPhotoshop || strName == kPhotoshop;
        bDib = bDib || strName == kDib;
    }
    // Close stands first in the chain so that the clipboard is released even when no wanted format
    // was seen; Open stands last so that it is taken again just when there is something to save.
    if (!pClip->Close() || !(bEps || bPhotoshop || bDib) || !pClip->Open()) return 0;

    std::vector<TD_CLIPBOARD_ITEM> records;
    uint64_t nSaved = 0;
    int32_t nNo = 0;
    for (UINT n = pClip->EnumFormats(0); n != 0; n = pClip->EnumFormats(n)) {
        // Counted before anything is skipped, so numbers follow the enumeration and may have gaps:
        // if the second of three formats is an object, the files end in ".01" and ".03".
        ++nNo;
        KwClipboardItem data;
        if (!pClip->GetData(n, data) || data.nKind == KwClipData::Object) continue;
        const CString strName = GetClipboadFormatName(n);
        // A shortened name would restore the bytes as another format.
        if (size_t(strName.GetLength()) > kNameMax) {
            AddEngineLog(1, 0, kSource, u"クリップボード形式名(%s)が長いため保存しない",
                         CCptDrawText::DeleteControlCharacter(strName).GetString());
            continue;
        }
        TD_CLIPBOARD_ITEM rec {};
        rec.nNo = nNo;
        CopyText(rec.szName, strName);
        if (data.nKind == KwClipData::Null || data.bytes.empty()) {
            // No handle value survives here; an empty block keeps its number
            // so that it still differs from a missing one.
            rec.hHandle = data.nKind == KwClipData::Null ? 0 : uint64_t(nNo);
        } else {
            CString strPath;
            strPath.Format(u"%s.%02d", strBase.GetString(), nNo);
            WriteBytes(strPath, data.bytes.data(), data.bytes.size());
            rec.nSave = 1;
            rec.nSize = data.bytes.size();
            // Counted from the first saved byte for now; the index that precedes the data has no
            // known length until the records are complete.
            rec.nOffset = nSaved;
            nSaved += rec.nSize;
        }
        records.push_back(rec);
    }
    if (!pClip->Close()) return 0;

    const uint64_t nIndex = 8 + uint64_t(sizeof(TD_CLIPBOARD_ITEM)) * records.size();
    uint64_t nTotal = nSaved + nIndex;
    // Moves the offsets past the index. Two saved formats of 1000 and 500 bytes give an index of 8
    // + 2 * 288 = 584, so offsets 0 and 1000 become 584 and 1584 and the total so far is 2084.
    // Records without bytes keep offset 0.
    for (TD_CLIPBOARD_ITEM& rec : records)
        if (rec.nSize) rec.nOffset += nIndex;

    KwClipboardItem main;
    // An EPS wins over a DIB. If the search fails because the clipboard changed meanwhile, strExt
    // stays as it was and the capture goes on without a main file.
    if (bEps) {
        if (SearchClipboardFormat(kEps, main)) {
            WriteBytes(strBase + u".eps", main.bytes.data(), main.bytes.size());
            strExt = u".eps";
            nTotal += main.bytes.size();
            pClip->Close();
        }
    } else if (bDib) {
        if (SearchClipboardFormat(kDib, main)) {
            WriteDibAsBmp(strBase + u".bmp", reinterpret_cast<const BYTE*>(main.bytes.data()), main.bytes.size());
            strExt = u".bmp";
            // The extra 14 bytes are the file header that WriteDibAsBmp puts before the DIB.
            nTotal += main.bytes.size() + 14;
            pClip->Close();
        }
    }

    // The index is a 64-bit count followed by the records as they lie in memory, the layout
    // LoadClipboardArray reads back.
    std::string index(sizeof(int64_t) + sizeof(TD_CLIPBOARD_ITEM) * records.size(), '\0');
    const int64_t nCount = int64_t(records.size());
    std::memcpy(index.data(), &nCount, sizeof nCount);
    if (!records.empty()) std::memcpy(index.data() + sizeof nCount, records.data(), sizeof(TD_CLIPBOARD_ITEM) * records.size());
    WriteBytes(strBase + u".cb", index.data(), index.size());
    return nTotal;
}

// ------------------------------------------------------ restoring, views

int CCashCollection::IsClipboardImage(const CString& strId)
{
    std::lock_guard lock(m_cs);
    if (m_pBackend) return m_pBackend->IsClipboardImage(strId);
    const int64_t nIndex = SearchNL(strId);
    return nIndex >= 0 && IsCapture(m_arrCash[size_t(nIndex)]) ? 1 : 0;
}

int CCashCollection::AttachClipboard(const CString& strId)
{
    std::lock_guard lock(m_cs);
    return AttachClipboardNL(strId);
}

int CCashCollection::AttachClipboardNL(const CString& strId)
{
    if (m_pBackend) return m_pBackend->AttachClipboard(strId);
    if (m_strCashFolder.IsEmpty()) return 0;
    const int64_t nIndex = SearchNL(strId);
    if (nIndex < 0 || !IsCapture(m_arrCash[size_t(nIndex)])) return 0;
    CString strBase;
    strBase.Format(u"%s\\%s", m_strCashFolder.GetString(), m_arrCash[size_t(nIndex)].szID);
    std::vector<TD_CLIPBOARD_ITEM> records;
    // The index is read before the clipboard is touched, so a capture that cannot be read leaves
    // the user's current clipboard as it is.
    if (!LoadClipboardArray(strBase + u".cb", records)) return 0;
    IKwClipboard* pClip = KwGetClipboard();
    if (!pClip->Open()) return 0;
    if (!pClip->Empty()) {
        pClip->Close();
        return 0;
    }
    for (const TD_CLIPBOARD_ITEM& rec : records) {
        // A record without saved bytes kept only a handle value, which means
        // nothing after the capture.
        if (rec.nSave != 1) continue;
        CString strPath;
        strPath.Format(u"%s.%02d", strBase.GetString(), rec.nNo);
        KwClipboardItem item;
        // One damaged or missing format file costs just that format; the others are still put
        // back. A result of 1 therefore does not mean that every format returned.
        if (!ReadFormatFile(strPath, rec.nSize, item.bytes)) continue;
        // The format is found again by name because a registered number may differ from one
        // Windows session to the next.
        item.nFormat = GetClipboadFormatType(NameOf(rec));
        if (item.nFormat) pClip->SetData(item);
    }
    return pClip->Close() ? 1 : 0;
}

CString CCashCollection::GetOutputFullPath(const CString& strId, CString& strExt)
{
    std::lock_guard lock(m_cs);
    if (m_pBackend) return m_pBackend->GetOutputFullPath(strId, strExt);
    const int64_t nIndex = SearchNL(strId);
    if (nIndex < 0) return CString();
    const TD_CASH_ITEM& item = m_arrCash[size_t(nIndex)];
    if (!IsCapture(item)) {
        const CString strPath = GetCashFullPath(item, 1);
        return strPath.IsEmpty() ? CString(item.szPath) : strPath;
    }
    CString strBase;
    strBase.Format(u"%s\\%s", m_strCashFolder.GetString(), item.szID);
    std::vector<TD_CLIPBOARD_ITEM> records;
    if (!LoadClipboardArray(strBase + u".cb", records)) return CString();
    auto formatFile = [&](const TD_CLIPBOARD_ITEM& rec) {
        CString strPath;
        strPath.Format(u"%s.%02d", strBase.GetString(), rec.nNo);
        return strPath;
    };
    const TD_CLIPBOARD_ITEM* pEps = nullptr;
    // There is no break, so the last saved EPS record counts. It points into records, which must
    // not change while pEps is in use.
    for (const TD_CLIPBOARD_ITEM& rec : records)
        if (rec.nSave == 1 && NameOf(rec) == kEps) pEps = &rec;
    if (pEps) {
        const CString strPath = formatFile(*pEps);
        // A capture with an EPS record whose file is gone yields nothing; the DIB is not tried in
        // its place.
        if (!kw::FileExists(strPath)) return CString();
        strExt = u".EPS";
        return strPath;
    }
    const CString strBmp = strBase + u".BMP";
    for (const TD_CLIPBOARD_ITEM& rec : records) {
        // Where file names ignore case, as Windows does by default, this is the ".bmp" a DIB
        // capture already wrote, so the conversion runs just when that file is absent. After one
        // success, further DIB records are passed over.
        if (rec.nSave == 1 && NameOf(rec) == kDib && !kw::FileExists(strBmp))
            ConvertFilesDIBtoBMP(formatFile(rec), strBmp);
    }
    if (!kw::FileExists(strBmp)) return CString();
    strExt = u".BMP";
    return strBmp;
}

// Takes no lock itself, so the caller must hold it while the item is looked up and altered.
int CCashCollection::SwitchClipbordImage(const CString& strId, CKWFrameBuffer* pFb)
{
    if (!pFb || pFb->IsBuffer()) return 0;
    const int64_t nIndex = SearchNL(strId);
    if (nIndex < 0) return 0;
    TD_CASH_ITEM& item = m_arrCash[size_t(nIndex)];
    if (!IsCapture(item)) return 0;
    CString strBase;
    strBase.Format(u"%s\\%s", m_strCashFolder.GetString(), item.szID);
    CImgFile img;
    if (img.SaveImage(pFb, (strBase + u".tga").GetString()) != 0) return 0;
    // The item changes only after the TGA is saved, so a failed save leaves the capture's record
    // untouched.
    CopyText(item.szPath, CString(kClipboard) + u".tga");
    // The unsigned difference may wrap, and adding it wraps back: with nSize 5000, a TGA of 300
    // and a BMP of 800, the result is 4500.
    item.nSize += FileSize(strBase + u".tga") - FileSize(strBase + u".bmp");
    return 1;
}
