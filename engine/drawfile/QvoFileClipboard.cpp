// Objects and texts through the clipboard as draw-file text, and duplicates
// of the selection and of one object through the same form.

#include <algorithm>
#include <string>

#include "engine/drawfile/QvoFile.h"
#include "engine/drawfile/QvoFileLines.h"
#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawAnime.h"
#include "engine/objects/CptDrawGroup.h"
#include "engine/objects/CptDrawSlide.h"
#include "engine/objects/CptDrawText.h"
#include "platform/Clipboard.h"
#include "platform/Format.h"
#include "platform/MemFile.h"

using kw::qvo::TagOf;

namespace {

// Turns the selection into draw-file records in a memory stream and builds objects back from such
// records with the class's own loaders. Copying writes a header line with the copy point and video
// mode, then the records; pasting walks the clipboard items in order and puts them either into the
// active text object or into the active layer. The two duplicate routines make the same round trip
// with neither clipboard nor header line. Both ways of inserting into a layer work out the insert
// position and only then clear the selection, because the position is derived from it.
constexpr int kDecorateMax = 12;

// Copies the whole stream from its start, wherever the position stands, and leaves the position at
// the end. An empty stream gives an empty string without a read.
std::string BytesOf(CMemFile& mem)
{
    std::string bytes(static_cast<size_t>(mem.GetLength()), '\0');
    mem.Seek(0, CFile::begin);
    if (!bytes.empty()) mem.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

// A memory stream over a clip, positioned at its start.
std::unique_ptr<CMemFile> StreamOf(const std::string& bytes)
{
    return std::make_unique<CMemFile>(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()),
                                      1024);
}

// The fixed width lets positions of nested groups be joined without separators: 37 gives "0037",
// and 5003 followed by member 4 gives "50030004".
CString Number4(UINT n) { return CString(KwFormat(u"%04d", int(n))); }

} // namespace

// The selected pieces in clip order: full-form ids, higher layers first and
// within a layer the lower object number first.
static void WriteSelectedPieces(CQvoFile& qvo, CLayerCtrl* pDocument, CFile* pFile)
{
    auto& active = pDocument->GetActiveObjectArray();
    const int nCurrent = pDocument->GetActiveLayer();
    // Ids below 10000 carry no layer, so the active layer is put in front: with active layer 2, id
    // 5005 becomes 3 * 10000 + 5005 = 35005. The array is a reference, so the document's own
    // selection is rewritten to the full form too.
    if (nCurrent != -1) {
        for (UINT& id : active)
            if (id < 10000) id = UINT(nCurrent + 1) * 10000 + id;
    }
    // A copy is sorted, so the order of the selection in the document stays as it is.
    std::vector<UINT> ids = active;
    // For example 25003, 35007, 35002 comes out as 35002, 35007, 25003.
    std::stable_sort(ids.begin(), ids.end(), [](UINT a, UINT b) {
        if (a / 10000 != b / 10000) return a / 10000 > b / 10000;
        return a % 10000 < b % 10000;
    });
    for (UINT id : ids) {
        CLayer* pLayer = pDocument->GetLayer(int(id / 10000) - 1);
        // An id whose layer or object cannot be found is passed over and the rest are still
        // written.
        if (!pLayer) continue;
        const UINT nNumber = id % 10000;
        CCptDrawObject* p = pLayer->GetObjectW(int(nNumber));
        if (!p) continue;
        // The range of the object number decides which kind of record is written. Slides have two
        // ranges, told apart by the last argument of SaveSlide; a number outside all four ranges
        // writes nothing.
        if (nNumber >= 1000 && nNumber < 3000) {
            qvo.SaveSlide(pFile, p, 0);
        } else if (nNumber >= 3000 && nNumber < 5000) {
            qvo.SaveAnime(pFile, p, u"", 0);
        } else if (nNumber >= 5000 && nNumber < 7000) {
            // Type 10 is a group. An open group with selected members gives only those members; a
            // closed one, or an open one with none selected, is written whole.
            auto* pGroup = p->GetType() == 10 ? static_cast<CCptDrawGroup*>(p) : nullptr;
            if (pGroup && pGroup->IsOpen() && pGroup->GetActiveObjectCnt() > 0) qvo.SaveGroupActiveItem(pFile, p, u"");
            else qvo.SaveItem(pFile, p, 0, 1, u"", pDocument);
        } else if (nNumber >= 7000 && nNumber < 9000) {
            qvo.SaveSlide(pFile, p, 1);
        }
    }
}

// Returns 1 once the clipboard has been set. It returns 0 with the clipboard untouched when
// nothing is selected, or when a text is being edited with no characters selected.
long CQvoFile::ClipbordCopy(CLayerCtrl* pDocument, int32_t x, int32_t y, int32_t nAttribute)
{
    if (!pDocument || pDocument->GetActiveObjectArray().empty()) return 0;
    CMemFile mem(4096);
    // ClipbordPaste_Objects reads these fields back by position: the copy point gives the distance
    // to move, the video mode tells whether the sizes differ.
    WriteLine(CString(KwFormat(u"%s,%d,%d,%d,%d,", u"CLIP_HEADER", x, y, m_nVideoMode, 0)), &mem);
    std::vector<KwClipboardItem> items;

    CCptDrawObject* pOne = pDocument->GetOneActiveObject();
    if (pOne && pOne->GetType() == 1) {
        auto* pText = static_cast<CCptDrawText*>(pOne);
        const bool bEdit = pText->GetEdit() == 1;
        CString strPlain;
        if (bEdit) {
            // In edit mode a nonzero nAttribute asks for the formatted characters. With 0 the
            // stream is left out and only plain text goes to the clipboard.
            if (nAttribute) {
                // The object record of the selected characters alone: no 3D
                // lines and no closing empty line.
                const int32_t nLock = pText->GetLock() > 0 ? int32_t(pText->GetLock()) : 0;
                const int32_t nVisible = pText->GetVisible() != 0 ? 1 : 0;
                SaveItemBase(&mem, pText, nLock, nVisible, u"\t");
                SaveText(&mem, pText, u"\t", 1);
                const _KWK_FILTER filterAll = pText->GetFilterAll();
                SaveFilterAll(&mem, &filterAll, u"\t");
                const _KWK_BRUSH face = pText->GetFace();
                SaveFill(&mem, &face, u"\t");
                SaveLayerdFace(&mem, pText, u"\t");
                const _KWK_FILTER filterFace = pText->GetFilterFace();
                SaveFilter(&mem, &filterFace, u"\t");
                // At most kDecorateMax decorations are written, each followed directly by its own
                // filter.
                const int nDecorates = std::min(pText->GetDecorateCnt(), kDecorateMax);
                for (int i = 0; i < nDecorates; ++i) {
                    _KWK_DECORATE decorate = pText->GetDecorate(i);
                    SaveDecorate(&mem, &decorate, u"\t");
                    const _KWK_FILTER filter = pText->GetFilterDecorate(i);
                    SaveFilter(&mem, &filter, u"\t");
                }
            }
            strPlain = pText->GetSelectText();
            if (strPlain.IsEmpty()) return 0;
        } else {
            SaveItem(&mem, pText, 0, 1, u"", pDocument);
            strPlain = pText->GetText();
        }
        if (bEdit && nAttribute == 0) {
            items.push_back(KwMakeUnicodeTextItem(strPlain));
        } else {
            // The object form goes in ahead of the plain text because pasting takes the first item
            // it recognises, in list order. Swapped, a paste would take the bare characters and
            // lose the formatting.
            items.push_back(KwClipboardItem{m_cfKwTextObject, BytesOf(mem)});
            if (!strPlain.IsEmpty()) items.push_back(KwMakeUnicodeTextItem(strPlain));
        }
        KwGetClipboard()->SetItems(items);
        return 1;
    }

    // Several objects, or one that is not a text, go out as records alone, with no plain text
    // beside them.
    WriteSelectedPieces(*this, pDocument, &mem);
    items.push_back(KwClipboardItem{m_cfKwTextObject, BytesOf(mem)});
    KwGetClipboard()->SetItems(items);
    return 1;
}

// Returns 0 when nothing was pasted, 1 when text went into the active text object and 2 when
// objects were added to the layer.
long CQvoFile::ClipbordPaste(CLayerCtrl* pDocument, int32_t x, int32_t y, int32_t nTextFirst, int32_t nAtSelection)
{
    m_nChangeFlag = 0;
    m_nRefusals = 0;
    if (!pDocument) return 0;
    CLayer* pLayer = pDocument->GetActiveLayerPtr();
    // A layer of mode 1 takes no paste at all, not even characters into a text.
    if (!pLayer || pLayer->GetLayerMode() == 1) return 0;
    std::vector<KwClipboardItem> data;
    if (!KwGetClipboard()->GetItems(data)) return 0;
    CCptDrawObject* pOne = pDocument->GetOneActiveObject();
    auto* pText = pOne && pOne->GetType() == 1 ? static_cast<CCptDrawText*>(pOne) : nullptr;

    long nResult = 0;
    // With nTextFirst a single selected text gets the clip first, and the objects path follows
    // only if that gave 0. Without it, a text being edited takes the clip with no fallback, and
    // any other state pastes objects.
    if (nTextFirst) {
        if (pText) nResult = ClipbordPaste_Text(pDocument, pText, x, y, data);
        if (!nResult) nResult = ClipbordPaste_Objects(pDocument, pLayer, x, y, nAtSelection, data);
    } else if (pText && pText->GetEdit() == 1) {
        nResult = ClipbordPaste_Text(pDocument, pText, x, y, data);
    } else {
        nResult = ClipbordPaste_Objects(pDocument, pLayer, x, y, nAtSelection, data);
    }
    if (nResult) pDocument->SetInvalidate(1);
    return nResult;
}

int32_t CQvoFile::ClipbordPaste_Text(CLayerCtrl* pDocument, CCptDrawText* pText, int32_t, int32_t,
                                     const std::vector<KwClipboardItem>& data)
{
    if (!pText) return 0;
    const KwClipboardItem* pAnsi = nullptr;
    for (const KwClipboardItem& item : data) {
        if (item.nFormat == m_cfKwTextObject) {
            // The runs are read from the clip's first TEXT_START line on:
            // the record lines before it would end the run reader's search.
            auto mem = StreamOf(item.bytes);
            CString strLine;
            for (;;) {
                // The place before each line is kept because the tag is known only after the line
                // has been read. The run reader starts at the TEXT_START line itself, so the
                // stream goes back to it.
                const ULONGLONG nAt = mem->GetPosition();
                if (!ReadLine(strLine, mem.get())) break;
                if (TagOf(strLine) == u"TEXT_START") {
                    mem->Seek(LONGLONG(nAt), CFile::begin);
                    LoadTextData(strLine, mem.get(), pText);
                    // Runs refused there were left out; the text keeps the rest.
                    m_strRefusal.Empty();
                    break;
                }
            }
            pDocument->RefreshActiveObject();
            return 1;
        }
        if (item.nFormat == CF_UNICODETEXT) {
            pText->AddText(KwReadUnicodeText(item.bytes));
            pDocument->RefreshActiveObject();
            return 1;
        }
        // ANSI text is only remembered here, since a richer item may still follow in the list; it
        // is used when the loop finds none.
        if (item.nFormat == CF_TEXT && !pAnsi) pAnsi = &item;
    }
    if (!pAnsi) return 0;
    pText->AddText(KwReadAnsiText(pAnsi->bytes));
    pDocument->RefreshActiveObject();
    return 1;
}

// A new text object with the document's defaults holding the text, moved by
// the paste point and placed at the insert position.
static long PasteNewText(CQvoFile& qvo, CLayerCtrl* pDocument, const CString& strText, int32_t x, int32_t y,
                         const CString& strInsertPos)
{
    CCptDrawObject* p = pDocument->NewObject(1);
    auto* pText = dynamic_cast<CCptDrawText*>(p);
    // Until the object is handed to the layer it belongs to this function, so both failure exits
    // delete it.
    if (!pText) {
        delete p;
        return 0;
    }
    pText->AddText(strText);
    pText->Move(x, y, 1, 1);
    pText->Create();
    pDocument->UnSelectAllObject();
    CLayer* pLayer = pDocument->GetActiveLayerPtr();
    if (!pLayer) {
        delete pText;
        return 0;
    }
    // An empty position means there is no place to insert at, and the text is added to the layer
    // as a new object, then selected by the number it was given.
    if (!strInsertPos.IsEmpty()) {
        qvo.InsertObject(pLayer, pText, strInsertPos, pDocument);
        pDocument->RenewActiveObject(1);
    } else {
        if (pLayer->GetLayerMode() != 2) pText->Initialize3D();
        const int nNumber = pLayer->AddObject2(pText);
        pDocument->SelectObject(UINT(nNumber), 1);
    }
    return 2;
}

long CQvoFile::ClipbordPaste_Objects(CLayerCtrl* pDocument, CLayer* pLayer, int32_t x, int32_t y,
                                     int32_t nAtSelection, const std::vector<KwClipboardItem>& data)
{
    if (!pDocument || !pLayer) return 0;
    // This must come before the selection is cleared below, because the position is read from the
    // selected objects.
    const CString strInsertPos = FindInsertIndex(pDocument, pLayer, nAtSelection);
    const KwClipboardItem* pAnsi = nullptr;
    for (const KwClipboardItem& item : data) {
        // The test against 0 keeps an item without a format from matching a format member that is
        // itself 0.
        if (item.nFormat != 0 && (item.nFormat == m_cfKwTextObject || item.nFormat == m_cfKwObject)) {
            auto mem = StreamOf(item.bytes);
            pDocument->UnSelectAllObject();
            CString strLine;
            ReadLine(strLine, mem.get());
            if (TagOf(strLine) != u"CLIP_HEADER") return 0;
            const int32_t nCopyX = CnvInt(CSV_Read(strLine, 1), 0);
            const int32_t nCopyY = CnvInt(CSV_Read(strLine, 2), 0);
            const int32_t nFormat = CnvInt(CSV_Read(strLine, 3), 0);
            if (nFormat != m_nVideoMode) SetChangeSize(nFormat);
            LoadAddObject(strLine, mem.get(), pLayer, strInsertPos, pDocument, 0);
            // Only the new objects move, as the old selection was cleared before loading. Copied
            // at (100, 200) and pasted at (130, 180), they shift by 30 and -20.
            pDocument->MoveActiveObject(x - nCopyX, y - nCopyY, 1);
            pDocument->RenewActiveObject(1);
            return 2;
        }
        if (item.nFormat == CF_UNICODETEXT)
            return PasteNewText(*this, pDocument, KwReadUnicodeText(item.bytes), x, y, strInsertPos);
        if (item.nFormat == CF_TEXT && !pAnsi) pAnsi = &item;
    }
    if (!pAnsi) return 0;
    return PasteNewText(*this, pDocument, KwReadAnsiText(pAnsi->bytes), x, y, strInsertPos);
}

// Gives the place of the last selected object in pLayer as joined four-digit numbers, or an empty
// string when nAtSelection is 0 or no selected object lies in that layer.
CString CQvoFile::FindInsertIndex(CLayerCtrl* pDocument, CLayer* pLayer, int32_t nAtSelection)
{
    if (!nAtSelection || !pDocument || !pLayer) return CString();
    // The walk below runs backwards, so the selection has to be in order for the first hit to be
    // the last object.
    pDocument->SortActiveObject();
    const auto& active = pDocument->GetActiveObjectArray();
    for (auto it = active.rbegin(); it != active.rend(); ++it) {
        const UINT id = *it;
        const int nLayer = id < 10000 ? pDocument->GetActiveLayer() : int(id / 10000) - 1;
        if (pDocument->GetLayer(nLayer) != pLayer) continue;
        const UINT nNumber = id % 10000;
        CCptDrawObject* p = pLayer->GetObjectW(int(nNumber));
        if (!p) continue;
        CString strPos = Number4(nNumber);
        if (p->GetType() == 10) strPos += FindInsertIndex_Group(static_cast<CCptDrawGroup*>(p));
        return strPos;
    }
    return CString();
}

// Adds the last selected member of the group and goes on into that member if it is a group too.
// The position ends at the first level with nothing selected.
CString CQvoFile::FindInsertIndex_Group(CCptDrawGroup* pGroup)
{
    if (!pGroup) return CString();
    const int64_t nCount = pGroup->GetActiveObjectCnt();
    if (nCount <= 0) return CString();
    const UINT m = pGroup->GetActiveObjectNo(nCount - 1);
    // A member number past the end of the group also ends the position here.
    if (m >= UINT(pGroup->GetObjectCnt())) return CString();
    CCptDrawObject* pMember = pGroup->GetObjectW(int(m));
    if (!pMember) return CString();
    CString strPos = Number4(m);
    if (pMember->GetType() == 10) strPos += FindInsertIndex_Group(static_cast<CCptDrawGroup*>(pMember));
    return strPos;
}

long CQvoFile::CopyActiveObject(CLayerCtrl* pDocument, int32_t dx, int32_t dy, int32_t nAtSelection)
{
    if (!pDocument || pDocument->GetActiveObjectArray().empty()) return 0;
    CMemFile mem(4096);
    // The records are written while the selection still stands; it is cleared only after the
    // insert position is known.
    WriteSelectedPieces(*this, pDocument, &mem);
    mem.Seek(0, CFile::begin);
    CLayer* pLayer = pDocument->GetActiveLayerPtr();
    if (!pLayer || pLayer->GetLayerMode() == 1) return 0;
    const CString strInsertPos = FindInsertIndex(pDocument, pLayer, nAtSelection);
    pDocument->UnSelectAllObject();
    CString strLine;
    // There is no header line in this stream, so the line handed over is empty and the records
    // start at the first byte.
    LoadAddObject(strLine, &mem, pLayer, strInsertPos, pDocument, 0);
    pDocument->MoveActiveObject(dx, dy, 1);
    pDocument->RenewActiveObject(1);
    return 1;
}

// Returns a new object that has been put in no layer, or null when nothing could be written or
// read back. The type picks the pair of saver and loader: 11 for slides, 12 for animations, the
// item form for the rest.
CCptDrawObject* CQvoFile::CopyObject(CCptDrawObject* pObject)
{
    if (!pObject) return nullptr;
    CMemFile mem(4096);
    const LONG nType = pObject->GetType();
    auto* pSlide = nType == 11 ? dynamic_cast<CCptDrawSlide*>(pObject) : nullptr;
    // The same value goes to SaveSlide and LoadSlide, so a slide is read back in the direction it
    // was written.
    const int32_t nOut = pSlide && pSlide->GetSlideFlag() ? 1 : 0;
    if (nType == 11) SaveSlide(&mem, pObject, nOut);
    else if (nType == 12) SaveAnime(&mem, pObject, u"", 0);
    else SaveItem(&mem, pObject, 0, 1, u"", nullptr);
    mem.Seek(0, CFile::begin);
    CString strLine;
    // The loaders expect the first line of the record to have been read already.
    if (!ReadLine(strLine, &mem)) return nullptr;
    CCptDrawObject* pCopy = nullptr;
    if (nType == 11) LoadSlide(strLine, &mem, &pCopy, nOut);
    else if (nType == 12) LoadAnime(strLine, &mem, &pCopy);
    else LoadItem(strLine, &mem, &pCopy);
    if (pCopy) pCopy->Create();
    return pCopy;
}
