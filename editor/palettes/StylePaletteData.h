#pragma once
// One style palette page: a ".cdp" file of up to 100 cells, each keeping a
// style as a draw object with a title and a few flags. The pane owns one
// record per page; the page control shows one of them.

#include <cstdint>
#include <vector>

#include "platform/CString.h"
#include "platform/WinTypes.h"
#include "raster/KWFrameBuffer.h"

class CCptDrawObject;
class CCptDrawText;
class CFile;
class CQvoFile;

class CStylePaletteData {
public:
    static constexpr int kCellCount = 100;

    CStylePaletteData() = default;
    CStylePaletteData(const CStylePaletteData&) = delete;
    CStylePaletteData& operator=(const CStylePaletteData&) = delete;
    virtual ~CStylePaletteData();

    void Clear();
    // True when the file was opened; a missing or unreadable file leaves an
    // empty, unloaded page titled by the file's base name.
    bool ReadFile(const CString& strPath);
    // 1 when the whole page was written. A failure leaves the file as it
    // was (the page is written beside it and renamed over it) and the
    // record as it is, with its file time unchanged.
    int WriteFile();
    // Writes the page's header and cells to pFile as WriteFile does; the
    // cell whose writing failed, or -1 when the whole page was written.
    int WritePage(CFile* pFile);
    // Empties the cell, then keeps a style object made from pSource; 0 for
    // an index above 99.
    int SetCell(int nIndex, CCptDrawObject* pSource, int n3D);

    static CCptDrawObject* MakeStyleObject(CCptDrawObject* pSource);
    static void RenderThumbnail(CCptDrawObject* pObject, CKWFrameBuffer* pTarget, LONG nWidth, LONG nHeight);
    // "Aj" for a text whose caret font is not a Japanese one, else "あ".
    static const char16_t* ThumbnailSampleText(CCptDrawText* pText);
    static int CreateEmptyPageFile(const CString& strPath, const CString& strTitle, int nIcon, int nPageLock);
    static void WritePaletteHeader(CQvoFile* pQvo, CFile* pFile, const CString& strTitle, int nIcon, int nPageLock);
    static bool WritePaletteItem(CQvoFile* pQvo, CFile* pFile, const CString& strTitle, int nLock, int nText,
                                 int nPicture, int nFigure, int nGroup, int n3D, CCptDrawObject* pObject);
    // The palette list: INI section "Palette", "PaletteCount" and
    // "Palette01", "Palette02", ... with the pages' paths.
    static void LoadPaletteList(const CString& strIniPath, std::vector<CString>& arrPaths);
    static void SavePaletteList(const CString& strIniPath, const std::vector<CString>& arrPaths);
    // "%s\\%s.cdp" of the palette folder and a page title.
    static CString MakePagePath(const CString& strFolder, const CString& strTitle);

    CString m_strPath;
    int m_bLoaded = 0;
    int64_t m_FileTime = 0;
    CString m_strTitle;
    int m_nIcon = 0;
    int m_nPageLock = 0;
    int m_nLock[kCellCount] = {};
    int m_nText[kCellCount] = {};
    int m_nPicture[kCellCount] = {};
    int m_nFigure[kCellCount] = {};
    int m_nGroup[kCellCount] = {};
    CString m_strCellTitle[kCellCount];
    CCptDrawObject* m_pObject[kCellCount] = {};
    CKWFrameBuffer m_Thumbnail[kCellCount];
    int m_n3D[kCellCount] = {};

    // The cell without object, flags or title.
    void EmptyCell(int nIndex);

private:
    void ReadCells(CQvoFile& qvo, CFile& file);
};
