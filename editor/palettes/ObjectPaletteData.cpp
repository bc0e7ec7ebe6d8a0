/*
 * Keeps one page of the object palette in step with its folder, where page.txt holds the title,
 * lock, type and order and four numbered files hold a cell. Callers name a position, which
 * PosToCell maps through m_nOrder to the cell number used in file names and arrays. Refresh
 * compares file times with the stored ones and reads again what differs. The methods that change a
 * cell write its files first and then take the values back through ReadCell, so memory follows the
 * disk. GetThumbnail makes pictures on demand and caches one per cell until ClearCell drops it.
 */
#include "editor/palettes/ObjectPaletteData.h"

// page.txt and the ".sta" files come from folders that other machines
// write. The readers refuse a file larger than any real one before reading
// it, take only names and fields they know, keep numbers and positions
// inside their tables and leave the record as it was when a file is no
// page or no cell. Everything this record writes or deletes lies inside its
// own page folder: the names are fixed and the cell numbers 0 to 99.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <system_error>

#include "editor/app/AppUtilities.h"
#include "editor/app/CptDrawApp.h"
#include "engine/command/CptDrawIni.h"
#include "engine/drawfile/QvoFile.h"
#include "engine/objects/CptDrawObject.h"
#include "engine/objects/DrawInfo.h"
#include "engine/scenestore/CashCollection.h"
#include "engine/scenestore/QvsFile.h"
#include "platform/CrtNumbers.h"
#include "platform/File.h"
#include "platform/PlainFile.h"
#include "platform/SafeWrite.h"
#include "platform/TempFolder.h"
#include "platform/WinPath.h"
#include "raster/ImgFile.h"
#include "system/base/CptEnvFile.h"
#include "system/base/KwTextFile.h"
#include "system/base/VyrFiles.h"
#include "system/base/VyrLog.h"

namespace fs = std::filesystem;

namespace {

constexpr const char16_t* kPageFile = u"page.txt";
// The order matters: WriteCellFiles pairs these by index with its writers and moves index 0, the
// line, into place last.
constexpr const char16_t* kCellExts[4] = {u".sta", u".dat", u".qvd", u".tga"};
// A real page.txt is about 2 kB and a ".sta" line a few hundred bytes.
constexpr uintmax_t kPageFileMax = 1 << 20;
constexpr uintmax_t kCellFileMax = 64 << 10;
constexpr int kThumbEmpty = 64;

bool IsPaletteCell(int nCell) { return nCell >= 0 && nCell < OBJPALETTE_CELL_MAX; }

// Modification time in whole seconds; false when the file has no status.
bool PaletteFileTime(const CString& strPath, int64_t& t)
{
    // The error code form keeps a missing file from throwing. On failure t is left alone, so the
    // caller's earlier value stands.
    std::error_code ec;
    const auto ft = fs::last_write_time(kw::LocalPath(strPath), ec);
    if (ec) return false;
    const auto sys = std::chrono::file_clock::to_sys(ft);
    t = std::chrono::duration_cast<std::chrono::seconds>(sys.time_since_epoch()).count();
    return true;
}

bool PaletteFolderExists(const CString& strPath)
{
    std::error_code ec;
    return !strPath.IsEmpty() && fs::is_directory(kw::LocalPath(strPath), ec);
}

// A regular file no larger than nMax bytes.
bool FileWithin(const CString& strPath, uintmax_t nMax)
{
    std::error_code ec;
    const fs::path p = kw::LocalPath(strPath);
    if (!fs::is_regular_file(p, ec)) return false;
    const uintmax_t n = fs::file_size(p, ec);
    return !ec && n <= nMax;
}

// Titles are stored in comma-separated fields; one holding a comma or a
// quote is written as a quoted field, which both readers honour, so every
// other title stays byte for byte as before.
CString CsvTitle(const CString& strTitle)
{
    // A title such as Box 1 is returned unchanged, while A,B would otherwise be read back as two
    // fields and shift the kind and sizes after it.
    if (strTitle.FindOneOf(u",\"") < 0) return strTitle;
    return CKwTextFile::DecString(strTitle.GetString());
}

// UTF-16LE with its byte-order mark, written whole or not at all.
int WriteUtf16Whole(const CString& strPath, const CString& strText)
{
    std::string bytes = "\xFF\xFE";
    bytes.reserve(2 + size_t(strText.GetLength()) * 2);
    // The low byte goes first, so the letter A (0x0041) becomes 41 00. A character outside the
    // basic plane is two units and is written as such.
    for (int i = 0; i < strText.GetLength(); ++i) {
        const char16_t ch = strText[i];
        bytes.push_back(char(ch & 0xFF));
        bytes.push_back(char(ch >> 8));
    }
    return kw::SafeWriteFile(strPath, bytes.data(), bytes.size()) == CFileException::none ? 1 : 0;
}

int PaletteNumber(const CString& str) { return _wtoi(str.GetString()); }

// The frame-buffer size the cell line records for the object.
CSize ObjectFbSize(CCptDrawObject* pObject)
{
    CKWFrameBuffer* pFb = pObject->GetFrameBuffer();
    // A nonzero IsBuffer is taken throughout this code to mean that the frame buffer has no
    // pixels, despite its name.
    if (!pFb || pFb->IsBuffer()) return CSize(0, 0);
    return pFb->GetWH();
}

// The stored thumbnail: the object's pixels with a margin of a twentieth of
// its size on each side, or a transparent square without pixels.
int SaveCellPicture(const CString& strPath, CCptDrawObject* pObject)
{
    CKWFrameBuffer fb;
    CKWFrameBuffer* pSrc = pObject->GetFrameBuffer();
    if (pSrc && !pSrc->IsBuffer()) {
        // The division is a whole-number one: 200 by 100 gets margins of 10 and 5 and a picture of
        // 220 by 110, while a side under 20 pixels gets no margin.
        const LONG w = LONG(pSrc->GetWidth()), h = LONG(pSrc->GetHeight());
        if (fb.CreateFrameBuffer(w + 2 * (w / 20), h + 2 * (h / 20), 1) != 0) return 0;
        fb.FbCopy(pSrc, 0, 0, w, h, w / 20, h / 20, 0);
    } else if (fb.CreateFrameBuffer(kThumbEmpty, kThumbEmpty, 1) != 0) {
        return 0;
    }
    CImgFile img;
    // SaveImage reports success as 0, whereas the cell writers here return 1, so the result is
    // turned round.
    return img.SaveImage(&fb, strPath.GetString()) == 0 ? 1 : 0;
}

int SaveCellImages(const CString& strPath, CCptDrawObject* pObject)
{
    CCashCollection& cash = *CDrawInfo::GetCashCollection();
    // The collection and its output array are shared, so the lock is held from the first clear to
    // the last. Clearing before keeps earlier entries out of this cell's file, and clearing after
    // leaves none behind for the next user.
    cash.Lock();
    cash.ClearOutputArray();
    CQvsFile qvs;
    qvs.SaveQvd_Obj(pObject);
    const int nResult = cash.SaveOutputArray(strPath.GetString(), 1);
    cash.ClearOutputArray();
    cash.Unlock();
    return nResult ? 1 : 0;
}

// A target that nobody may write (or that is no file) refuses the cell, as
// the platform's rewrite of a read-only file does.
bool TargetWritable(const CString& strPath)
{
    std::error_code ec;
    const fs::path p = kw::LocalPath(strPath);
    // symlink_status doesn't follow links, so a link counts as no regular file and is refused. A
    // missing target is fine because the cell may be new. One write bit, whoever it is for, is
    // enough.
    const fs::file_status st = fs::symlink_status(p, ec);
    if (ec || st.type() == fs::file_type::not_found) return true;
    if (st.type() != fs::file_type::regular) return false;
    return (st.permissions() & (fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write)) !=
           fs::perms::none;
}

// A unique empty file beside the cell, with the cell's extension so that
// the writers choose the same format. Empty on failure.
CString MakeScratch(const CString& strFolder, int nCell, const char16_t* pszExt)
{
    CString strPrefix;
    // Cell 7 gives the prefix .007-. Having the scratch file in the page's own folder lets the
    // later rename replace the target without copying across volumes.
    strPrefix.Format(u".%03d-", nCell);
    return CString(kw::CreateTempFileIn(kw::LocalPath(strFolder), strPrefix.ToUtf8().c_str(),
                                        CString(pszExt).ToUtf8().c_str()));
}

} // namespace

CObjectPaletteData::CObjectPaletteData()
{
    m_bLoaded = 0;
    m_nType = 0;
    m_nLock = 0;
    m_timePage = 0;
    for (int i = 0; i < OBJPALETTE_CELL_MAX; ++i) {
        // Until a page.txt says otherwise, position and cell number are the same.
        m_nOrder[i] = i;
        m_nCellKind[i] = m_nCellWidth[i] = m_nCellHeight[i] = m_nCellProtect[i] = 0;
        m_timeCell[i] = 0;
    }
}

void CObjectPaletteData::ResetPageInfo()
{
    m_strTitle.Empty();
    m_nType = 0;
    m_nLock = 0;
    m_timePage = 0;
    for (int i = 0; i < OBJPALETTE_CELL_MAX; ++i) m_nOrder[i] = i;
}

// Returns the cell to empty, which the rest of the code recognises by kind 0. The zero time makes
// Refresh see an existing line file as changed, and the cached thumbnail goes because it may show
// the old object.
void CObjectPaletteData::ClearCell(int nCell)
{
    if (!IsPaletteCell(nCell)) return;
    m_strCellTitle[nCell].Empty();
    m_nCellKind[nCell] = m_nCellWidth[nCell] = m_nCellHeight[nCell] = m_nCellProtect[nCell] = 0;
    m_timeCell[nCell] = 0;
    m_fbThumb[nCell].DeleteFrameBuffer();
}

void CObjectPaletteData::ClearAll()
{
    m_strPath.Empty();
    m_bLoaded = 0;
    m_bPageMissing = false;
    ResetPageInfo();
    for (int i = 0; i < OBJPALETTE_CELL_MAX; ++i) ClearCell(i);
}

// Turns a position into a cell number, or -1 when either is out of range. If m_nOrder[0] is 4,
// position 0 shows the files numbered 004.
int CObjectPaletteData::PosToCell(int nPos) const
{
    if (!IsPaletteCell(nPos)) return -1;
    const int nCell = m_nOrder[nPos];
    return IsPaletteCell(nCell) ? nCell : -1;
}

CString CObjectPaletteData::PagePath() const
{
    CString str;
    str.Format(u"%s\\%s", m_strPath.GetString(), kPageFile);
    return str;
}

CString CObjectPaletteData::CellPath(const CString& strFolder, int nCell, const char16_t* pszExt)
{
    CString str;
    // Numbers are padded to three digits, so cell 7 with .sta is 007.sta in the folder.
    str.Format(u"%s\\%03d%s", strFolder.GetString(), nCell, pszExt);
    return str;
}

CString CObjectPaletteData::CellPath(int nCell, const char16_t* pszExt) const
{
    return CellPath(m_strPath, nCell, pszExt);
}

int CObjectPaletteData::LoadPageInfo()
{
    if (!PaletteFolderExists(m_strPath)) return 0;
    const CString strPage = PagePath();
    if (!FileWithin(strPage, kPageFileMax)) return 0;
    CCptEnvFile env;
    if (!env.Load(strPage.GetString())) return 0;
    // Lines with other names are skipped, and a field without a line keeps its present value. That
    // is why Refresh calls ResetPageInfo first.
    for (int i = 0; i < env.GetEnvCount(); ++i) {
        const CString strLine = env.GetEnvLine(i);
        const CString strName = CCptEnvFile::GetEnvName(strLine.GetString());
        if (strName == u"TITLE") {
            m_strTitle = CCptEnvFile::GetEnvData(strLine.GetString(), 0);
        } else if (strName == u"LOCK") {
            m_nLock = PaletteNumber(CCptEnvFile::GetEnvData(strLine.GetString(), 0));
        } else if (strName == u"TYPE") {
            m_nType = PaletteNumber(CCptEnvFile::GetEnvData(strLine.GetString(), 0));
        } else if (strName == u"SORT") {
            const int p = PaletteNumber(CCptEnvFile::GetEnvData(strLine.GetString(), 0));
            const int c = PaletteNumber(CCptEnvFile::GetEnvData(strLine.GetString(), 1));
            // The file counts from 1 and the arrays from 0: SORT=1,5 puts cell 4 at position 0.
            // Pairs outside the table are dropped, and a later line for the same position wins.
            if (p >= 1 && p <= OBJPALETTE_CELL_MAX && c >= 1 && c <= OBJPALETTE_CELL_MAX) m_nOrder[p - 1] = c - 1;
        }
    }
    // Remembering the time of the file just read keeps the next Refresh from reading it again.
    PaletteFileTime(strPage, m_timePage);
    return 1;
}

int CObjectPaletteData::SavePageInfo()
{
    CString strLog;
    strLog.Format(u"オブジェクトパレットファイル書き込み( %s )", kw::LoggableText(m_strPath).GetString());
    CVyrLog::AddGlobalLog(0, 0, u"ObjectPalette", strLog.GetString(), 1);
    if (m_strPath.IsEmpty()) return 0;
    std::error_code ec;
    // This makes the last folder level only. Its result isn't checked, because without the folder
    // the write below fails and returns 0.
    fs::create_directory(kw::LocalPath(m_strPath), ec);

    CString strText, strLine;
    strLine.Format(u"%s=%s\n", u"TITLE", CsvTitle(m_strTitle).GetString());
    strText += strLine;
    strLine.Format(u"%s=%d\n", u"LOCK", m_nLock);
    strText += strLine;
    strLine.Format(u"%s=%d\n", u"TYPE", m_nType);
    strText += strLine;
    for (int i = 0; i < OBJPALETTE_CELL_MAX; ++i) {
        // An entry outside the table gets no line, so the position falls back to its default order
        // when the page is next read after a reset.
        if (!IsPaletteCell(m_nOrder[i])) continue;
        strLine.Format(u"%s=%d,%d\n", u"SORT", i + 1, m_nOrder[i] + 1);
        strText += strLine;
    }
    strText.Replace(u"\n", u"\r\n");
    const CString strPage = PagePath();
    if (!WriteUtf16Whole(strPage, strText)) return 0;
    // Taking over the new time keeps the next Refresh from reporting this object's own write as a
    // change.
    PaletteFileTime(strPage, m_timePage);
    m_bPageMissing = false;
    return 1;
}

int CObjectPaletteData::ReadCell(int nCell)
{
    if (!IsPaletteCell(nCell) || m_strPath.IsEmpty()) return 0;
    const CString strPath = CellPath(nCell, u".sta");
    if (!FileWithin(strPath, kCellFileMax)) return 0;
    CKwTextFile file;
    if (!file.Open(strPath.GetString(), 0x1 | 0x100)) return 0;
    CString strLine;
    int nRead = 0;
    try {
        nRead = file.ReadString(strLine);
    } catch (CFileException* e) {
        // A read error is handled like an empty file: the cell's values stay as they were and the
        // caller gets 0.
        e->Delete();
        nRead = 0;
    }
    if (!nRead) {
        file.Abort();
        return 0;
    }
    const char16_t* psz = strLine.GetString();
    // The three leading fields must match before anything is stored, so a foreign file can't leave
    // the cell half overwritten.
    if (CKwTextFile::GetCsvData(psz, 0) != u"OBJECT_PALETTE_CELL" || CKwTextFile::GetCsvData(psz, 1) != u"QVO4" ||
        CKwTextFile::GetCsvData(psz, 2) != u"OBJECT") {
        file.Abort();
        return 0;
    }
    m_strCellTitle[nCell] = CKwTextFile::GetCsvData(psz, 3);
    m_nCellKind[nCell] = PaletteNumber(CKwTextFile::GetCsvData(psz, 4));
    m_nCellWidth[nCell] = PaletteNumber(CKwTextFile::GetCsvData(psz, 5));
    m_nCellHeight[nCell] = PaletteNumber(CKwTextFile::GetCsvData(psz, 6));
    m_nCellProtect[nCell] = PaletteNumber(CKwTextFile::GetCsvData(psz, 7));
    // The time is asked of the open file, so it belongs to the line just read. A later look at the
    // path could pick up a newer file's time and hide that file from Refresh.
    CFileStatus status;
    if (file.GetStatus(status)) m_timeCell[nCell] = status.m_mtime;
    else PaletteFileTime(strPath, m_timeCell[nCell]);
    file.Abort();
    return 1;
}

int CObjectPaletteData::Refresh()
{
    if (m_strPath.IsEmpty()) return 0;
    if (!PaletteFolderExists(m_strPath)) {
        // A vanished folder is reported once: ClearAll also empties the path, so the next call
        // returns at the first test.
        if (!m_bLoaded) return 0;
        ClearAll();
        return 1;
    }
    int bChanged = 0;
    int64_t t = 0;
    const bool bPage = PaletteFileTime(PagePath(), t);
    // A page.txt that stays missing is no change; only its vanishing or
    // appearing is.
    if ((bPage && t != m_timePage) || (!bPage && !m_bPageMissing)) {
        // The reset comes before the load so that a title or order missing from the new file, or a
        // page.txt that is gone, leaves defaults and not the old values.
        ResetPageInfo();
        LoadPageInfo();
        bChanged = 1;
    }
    m_bPageMissing = !bPage;
    for (int n = 0; n < OBJPALETTE_CELL_MAX; ++n) {
        const bool bCell = PaletteFileTime(CellPath(n, u".sta"), t);
        // A missing line file counts as a change only while the cell still has a kind, so empty
        // cells aren't reported on every call. For a cell that is gone, ClearCell does the work
        // and ReadCell simply returns 0.
        if ((bCell && t != m_timeCell[n]) || (!bCell && m_nCellKind[n] != 0)) {
            ClearCell(n);
            ReadCell(n);
            bChanged = 1;
        }
    }
    return bChanged;
}

int CObjectPaletteData::WriteCellLine(const CString& strPath, const CString& strTitle, int nWidth, int nHeight,
                                      int nKind, int nProtect)
{
    CString strLine;
    // The kind stands before the sizes, unlike in the parameter list, and ReadCell takes fields 3
    // to 7 in this order. A title Box, kind 2, 200 by 100 and unprotected ends in Box,2,200,100,0.
    strLine.Format(u"OBJECT_PALETTE_CELL,QVO4,OBJECT,%s,%d,%d,%d,%d", CsvTitle(strTitle).GetString(), nKind, nWidth,
                   nHeight, nProtect);
    return WriteUtf16Whole(strPath, strLine);
}

int CObjectPaletteData::WriteCellDrawFile(const CString& strPath, CCptDrawObject* pObject, CLayerCtrl* pController)
{
    CFile file;
    if (!CVyrFiles::FileOpen(&file, strPath.GetString(),
                             CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive | CFile::typeBinary))
        return 0;
    CCptDrawIni defaults;
    const CCptDrawApp* pApp = GetCptDrawApp();
    // The support switches come from the application's settings. Without an application object a
    // default-made CCptDrawIni stands in, and it must outlive the reference, hence the local
    // above.
    const CCptDrawIni& ini = pApp ? pApp->m_CptDrawIni : defaults;
    CQvoFile qvo;
    qvo.SetVideoMode(0);
    qvo.SetChangeMode(1);
    qvo.SetUTF8Flag(1);
    qvo.SetIsEnable3DSupport(ini.GetSupportEnable3D());
    qvo.SetIsEnableMovieSupport(ini.GetSupportEnableMovie());
    qvo.SetIsEnableXR7700Support(ini.GetSupportEnableXR7700());
    qvo.SetIsEnableLegacySupport(ini.GetSupportEnableLegacy());
    int nResult = 1;
    try {
        qvo.SaveItem(&file, pObject, 0, 1, u"", pController);
    } catch (CFileException* e) {
        e->Delete();
        nResult = 0;
    }
    try {
        file.Flush();
    } catch (CFileException* e) {
        e->Delete();
    }
    // Abort closes the file without throwing, so it can run after a failed save as well as a good
    // one.
    file.Abort();
    return nResult;
}

// Each file goes first to a scratch name beside the cell; only when all
// four were written do they replace the cell's files, the line last so
// that another editor's refresh finds the new cell complete. A failure
// leaves the old cell as it was.
int CObjectPaletteData::WriteCellFiles(int nCell, CCptDrawObject* pObject, CLayerCtrl* pController)
{
    CString strTarget[4], strScratch[4];
    // All four targets are tested before any scratch file is made, so a refusal leaves nothing to
    // clean up.
    for (int i = 0; i < 4; ++i) {
        strTarget[i] = CellPath(nCell, kCellExts[i]);
        if (!TargetWritable(strTarget[i])) return 0;
    }
    // Names that are empty were either not made yet or already moved into place, so the same
    // cleanup serves every failure below.
    auto removeScratch = [&] {
        std::error_code ec;
        for (const CString& s : strScratch)
            if (!s.IsEmpty()) fs::remove(s.ToUtf8(), ec);
    };
    for (int i = 0; i < 4; ++i) {
        strScratch[i] = MakeScratch(m_strPath, nCell, kCellExts[i]);
        if (strScratch[i].IsEmpty()) {
            removeScratch();
            return 0;
        }
    }
    const CSize size = ObjectFbSize(pObject);
    // The chain stops at the first writer that fails. The last argument of the line, 0, is the
    // protection, so a newly stored cell starts unprotected.
    const bool bWritten = WriteCellLine(strScratch[0], pObject->GetTagName(), size.cx, size.cy,
                                        pObject->GetType(), 0) &&
                          WriteCellDrawFile(strScratch[1], pObject, pController) &&
                          SaveCellImages(strScratch[2], pObject) && SaveCellPicture(strScratch[3], pObject);
    if (!bWritten) {
        removeScratch();
        return 0;
    }
    for (int i : {1, 2, 3, 0}) {
        std::error_code ec;
        // The scratch name is already a local path and goes in as it is, while the target still
        // needs LocalPath. The rename replaces an existing file.
        fs::rename(strScratch[i].ToUtf8(), kw::LocalPath(strTarget[i]), ec);
        if (ec) {
            removeScratch();
            return 0;
        }
        strScratch[i].Empty();
    }
    return 1;
}

int CObjectPaletteData::SetCell(int nPos, CCptDrawObject* pObject, CLayerCtrl* pController)
{
    const int nCell = PosToCell(nPos);
    if (nCell < 0 || !pObject || !PaletteFolderExists(m_strPath)) return 0;
    if (!WriteCellFiles(nCell, pObject, pController)) return 0;
    // Clearing waits until the files are in place, so a failed write keeps the cell's values and
    // thumbnail. ReadCell then fills the cell from the new line.
    ClearCell(nCell);
    return ReadCell(nCell);
}

int CObjectPaletteData::SetCellProtect(int nPos, int nProtect)
{
    const int nCell = PosToCell(nPos);
    if (nCell < 0 || m_strPath.IsEmpty()) return 0;
    // Just the line file is rewritten, from the values in memory with the new protection. The
    // picture hasn't changed, so there is no ClearCell here and the cached thumbnail stays.
    if (!WriteCellLine(CellPath(nCell, u".sta"), m_strCellTitle[nCell], m_nCellWidth[nCell], m_nCellHeight[nCell],
                       m_nCellKind[nCell], nProtect))
        return 0;
    return ReadCell(nCell);
}

// nPos is a position in this page's order, but nSrcCell is a cell number and names the source
// files directly. All four files are copied, and the old values are dropped only once the copy has
// succeeded.
int CObjectPaletteData::CopyCell(int nPos, const CString& strSrcFolder, int nSrcCell)
{
    const int nCell = PosToCell(nPos);
    if (nCell < 0 || !IsPaletteCell(nSrcCell) || m_strPath.IsEmpty() || strSrcFolder.IsEmpty()) return 0;
    CStringArray sources, destinations;
    for (const char16_t* pszExt : kCellExts) {
        sources.push_back(CellPath(strSrcFolder, nSrcCell, pszExt));
        destinations.push_back(CellPath(nCell, pszExt));
    }
    if (!CopyFilesShell(nullptr, CString(u"オブジェクトパレットのコピー"), sources, destinations)) return 0;
    ClearCell(nCell);
    return ReadCell(nCell);
}

// The buffer returned belongs to this object. Its pixels last until the cell is cleared or a
// thumbnail of another size is asked for, so callers must not delete it or hold on to it.
CKWFrameBuffer* CObjectPaletteData::GetThumbnail(int nPos, int nWidth, int nHeight)
{
    const int nCell = PosToCell(nPos);
    if (nCell < 0 || m_nCellKind[nCell] == 0 || nWidth < 1 || nHeight < 1) return nullptr;
    CKWFrameBuffer& cache = m_fbThumb[nCell];
    // One size is cached per cell, and only an exact match is reused. Callers that alternate
    // between two sizes load the picture each time.
    if (!cache.IsBuffer() && LONG(cache.GetWidth()) == nWidth && LONG(cache.GetHeight()) == nHeight) return &cache;
    cache.DeleteFrameBuffer();

    CKWFrameBuffer picture;
    if (CImgFile::LoadImg(CellPath(nCell, u".tga").GetString(), &picture, nullptr) != 0 || picture.IsBuffer())
        return nullptr;
    const LONG pw = LONG(picture.GetWidth()), ph = LONG(picture.GetHeight());
    const POINT ptCheck = {10, 10};
    if (pw <= nWidth && ph <= nHeight) {
        if (cache.CreateFrameBuffer(nWidth, nHeight, 1) != 0) return nullptr;
        cache.ClearCross(ptCheck, 0xFF8C8C8C, 0xFF5A5A5A);
        // A picture that fits is centred and not enlarged: 40 by 30 in a space of 100 by 100
        // starts at 30,35.
        cache.FbCopy(&picture, 0, 0, pw, ph, (nWidth - pw) / 2, (nHeight - ph) / 2, 1);
        return &cache;
    }
    // The tighter side sets the factor, which keeps the proportions and crops nothing. 200 by 100
    // into 50 by 50 gives 4 and 2, so a 200 by 200 ground is made with the picture 50 down and
    // then reduced to 50 by 50. Rounding up keeps the ground from being smaller than the picture.
    const double g = std::max(double(pw) / nWidth, double(ph) / nHeight);
    const LONG ww = LONG(std::ceil(g * nWidth)), wh = LONG(std::ceil(g * nHeight));
    CKWFrameBuffer work;
    if (work.CreateFrameBuffer(ww, wh, 1) != 0) return nullptr;
    work.ClearCross(ptCheck, 0xFF8C8C8C, 0xFF5A5A5A);
    work.FbCopy(&picture, 0, 0, pw, ph, (ww - pw) / 2, (wh - ph) / 2, 1);
    if (work.SizeChange(&cache, nWidth, nHeight) != 0 || cache.IsBuffer()) {
        // The cache is emptied on failure so that the size test above can't accept an unfinished
        // result on the next call.
        cache.DeleteFrameBuffer();
        return nullptr;
    }
    return &cache;
}
