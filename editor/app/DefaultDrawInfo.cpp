/*
 * Reads the four default objects from a palette file and writes them back. Load remembers the path
 * and lets ReadItems match each PALETTE_ITEM line with the ITEM_BASE after it; the flags on the
 * palette line choose the slot, and Replace swaps the object in. SaveDefaults builds the whole
 * file in memory from the current objects and writes it in one go. The slots own their objects, so
 * a pointer obtained from a getter dangles once its slot is replaced.
 */
#include "editor/app/DefaultDrawInfo.h"

#include <cstdlib>
#include <exception>

#include "editor/app/PaintingWait.h"
#include "engine/drawfile/QvoFile.h"
#include "engine/objects/CptDrawGroup.h"
#include "engine/objects/CptDrawObject.h"
#include "engine/objects/CptDrawPicture.h"
#include "engine/objects/CptDrawText.h"
#include "platform/File.h"
#include "platform/InvalidArgException.h"
#include "platform/MemFile.h"
#include "platform/SafeWrite.h"
#include "system/base/VyrFiles.h"
#include "system/base/VyrLog.h"

namespace {

constexpr LONG kKindText = 1;

// Written to the palette line after the tag and a 0. Counting the tag as field 0, the flags are
// fields 2 to 6, of which ReadItems looks at 2 to 5.
struct CPaletteSlot {
    int aFlags[5];
    const char16_t* pszTitle;
};
// The order must match the objects array in SaveDefaults, which is indexed in step with this one.
constexpr CPaletteSlot kSlots[4] = {
    {{1, 0, 0, 0, 0}, u"デフォルトテキスト"},
    {{0, 1, 0, 0, 0}, u"デフォルト画像"},
    {{0, 0, 1, 0, 0}, u"デフォルト図形"},
    {{0, 0, 0, 1, 0}, u"デフォルトグループ"},
};

CString TagOf(const CString& strLine)
{
    CString strTag;
    CQvoFile::CSV_Read_Top(strLine, strTag);
    return strTag;
}

} // namespace

CDefaultDrawInfo::CDefaultDrawInfo()
    : m_pDefaultText(new CCptDrawText), m_pDefaultPicture(new CCptDrawPicture),
      m_pDefaultFigure(new CCptDrawObject), m_pDefaultGroup(new CCptDrawGroup)
{
}

CDefaultDrawInfo::~CDefaultDrawInfo()
{
    delete m_pDefaultText;
    delete m_pDefaultPicture;
    delete m_pDefaultFigure;
    delete m_pDefaultGroup;
}

void CDefaultDrawInfo::Replace(CCptDrawObject*& pSlot, CCptDrawObject* pObject)
{
    // Without this test, setting the object a slot already holds would delete it and keep the dead
    // pointer. A null object is accepted and leaves the slot empty.
    if (pSlot == pObject) return;
    delete pSlot;
    pSlot = pObject;
}

BOOL CDefaultDrawInfo::Load(const CString& strPath, int nCreateFontSizeHeight, int nEnable3D, int nEnableMovie,
                            int nEnableXR7700, int nEnableLegacy)
{
    CString strLog;
    strLog.Format(u"環境設定ファイル読み込み( %s )", strPath.GetString());
    CVyrLog::AddGlobalLog(0, 0, u"DrawInfo", strLog, 1);
    // Stored before the file is opened, so SaveDefaults has a target even when this load fails.
    m_strPath = strPath;

    CFile file;
    if (strPath.IsEmpty() || !file.Open(strPath, CFile::modeRead | CFile::shareDenyNone)) return FALSE;
    CQvoFile qvo;
    // A static call, unlike the switches set on qvo, so the setting is not tied to this one
    // reader.
    CQvoFile::SetConvFontSizeSelToHeight(nCreateFontSizeHeight);
    qvo.SetIsEnable3DSupport(nEnable3D);
    qvo.SetIsEnableMovieSupport(nEnableMovie);
    qvo.SetIsEnableXR7700Support(nEnableXR7700);
    qvo.SetIsEnableLegacySupport(nEnableLegacy);

    // An item the draw-file reader cannot take (its failures are raised)
    // ends the reading: what was placed before it stays.
    bool bDamaged = false;
    try {
        ReadItems(qvo, file);
    } catch (CFileException* e) {
        e->Delete();
        bDamaged = true;
    } catch (CInvalidArgException* e) {
        e->Delete();
        bDamaged = true;
    } catch (const std::exception&) {
        bDamaged = true;
    }
    // Abort closes the file without throwing, so both outcomes can share it.
    file.Abort();
    if (bDamaged) {
        strLog.Format(u"環境設定ファイル読み込み( %s ) = error", strPath.GetString());
        CVyrLog::AddGlobalLog(2, 0, u"DrawInfo", strLog, 1);
        return FALSE;
    }
    return TRUE;
}

void CDefaultDrawInfo::ReadItems(CQvoFile& qvo, CFile& file)
{
    CString strLine;
    int32_t nMore = qvo.ReadLine(strLine, &file);
    // Every path through the body leaves strLine at the line to look at next, so the loop does not
    // read at its top.
    while (nMore) {
        if (TagOf(strLine) != u"PALETTE_ITEM") {
            nMore = qvo.ReadLine(strLine, &file);
            continue;
        }
        const bool bText = CQvoFile::CnvInt(CQvoFile::CSV_Read(strLine, 2), 0) != 0;
        const bool bPicture = CQvoFile::CnvInt(CQvoFile::CSV_Read(strLine, 3), 0) != 0;
        const bool bFigure = CQvoFile::CnvInt(CQvoFile::CSV_Read(strLine, 4), 0) != 0;
        const bool bGroup = CQvoFile::CnvInt(CQvoFile::CSV_Read(strLine, 5), 0) != 0;
        CString strTag;
        // Skips ahead to the object data. Stopping at another PALETTE_ITEM as well lets an item
        // without data be dropped while the next one is still handled by the outer loop.
        do {
            nMore = qvo.ReadLine(strLine, &file);
            strTag = TagOf(strLine);
        } while (nMore && strTag != u"ITEM_BASE" && strTag != u"PALETTE_ITEM");
        if (!nMore || strTag != u"ITEM_BASE") continue;

        CCptDrawObject* pObject = nullptr;
        nMore = qvo.LoadItem(strLine, &file, &pObject);
        if (pObject == nullptr) continue;
        // The first matching flag wins. A text flag on an object of another type does not count,
        // so that object goes on to the remaining flags and is deleted if none is set.
        if (bText && pObject->GetType() == kKindText) SetDefaultText(pObject);
        else if (bPicture) SetDefaultPicture(pObject);
        else if (bFigure) SetDefaultFigure(pObject);
        else if (bGroup) SetDefaultGroup(pObject);
        else delete pObject;
    }
}

BOOL CDefaultDrawInfo::SaveDefaults()
{
    if (m_strPath.IsEmpty()) return FALSE;
    CQvoFile qvo;
    // All four are switched on here, whatever Load was given.
    qvo.SetIsEnable3DSupport(1);
    qvo.SetIsEnableMovieSupport(1);
    qvo.SetIsEnableXR7700Support(1);
    qvo.SetIsEnableLegacySupport(1);

    CMemFile mem(4096);
    CString strLine;
    strLine.Format(u"%s,%s,%d,%d,%d,%d,", u"PALETTE_HEADER", CQvoFile::SetString(u"デフォルト情報").GetString(), 0, 0,
                   0, 0);
    qvo.WriteLine(strLine, &mem);
    CCptDrawObject* const objects[4] = {m_pDefaultText, m_pDefaultPicture, m_pDefaultFigure, m_pDefaultGroup};
    for (int i = 0; i < 4; ++i) {
        // An empty slot gets no palette line at all, so the next Load leaves that slot as it is.
        if (objects[i] == nullptr) continue;
        const CPaletteSlot& slot = kSlots[i];
        strLine.Format(u"%s,%d,%d,%d,%d,%d,%d,%d,%d,%d,%s", u"PALETTE_ITEM", 0, slot.aFlags[0], slot.aFlags[1],
                       slot.aFlags[2], slot.aFlags[3], slot.aFlags[4], 0, 0, 0,
                       CQvoFile::SetString(slot.pszTitle).GetString());
        qvo.WriteLine(strLine, &mem);
        qvo.SaveItem(&mem, objects[i], 0, 1, u"\t", nullptr);
    }
    // The length has to be taken before Detach, which hands the buffer over and leaves the memory
    // file empty. The buffer is then this function's to free.
    const size_t nSize = size_t(mem.GetLength());
    BYTE* pData = mem.Detach();
    // Another program reading the file holds it only for a moment: the
    // write is retried as every open of the system is.
    int nCause = CFileException::none;
    // Only a sharing violation is retried. With a retry count of 3 there are at most four writes
    // and three waits; with 0 there is a single write.
    for (DWORD nTry = 0;; ++nTry) {
        nCause = kw::SafeWriteFile(m_strPath, pData, nSize);
        if (nCause != CFileException::sharingViolation || nTry >= CVyrFiles::GetRetryCount()) break;
        PaintingWait(nullptr, CVyrFiles::GetRetryWait());
    }
    std::free(pData);
    return nCause == CFileException::none ? TRUE : FALSE;
}
