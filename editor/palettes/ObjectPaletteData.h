#pragma once
// One page of the object palette: a folder of up to 100 cells, each cell
// four files ("%03d.sta" its line, ".dat" the draw object, ".qvd" the
// images it uses, ".tga" its thumbnail) and the page's "page.txt". The
// folders may be shared by several editors; a record notices what others
// changed only by comparing modification times (Refresh). Positions 0 to
// 99 are what the user sees; the order table maps them to cell numbers,
// and every operation on a position maps it first. GUI thread only.

#include <cstdint>

#include "platform/CString.h"
#include "raster/KWFrameBuffer.h"

class CCptDrawObject;
class CLayerCtrl;

constexpr int OBJPALETTE_CELL_MAX = 100;

class CObjectPaletteData {
public:
    CObjectPaletteData();

    // All return 1 for success (or "changed"), 0 otherwise.
    void ResetPageInfo();
    void ClearCell(int nCell);
    void ClearAll();
    int LoadPageInfo();
    int SavePageInfo();
    // The cell's fields are left as they were when the file is no cell.
    int ReadCell(int nCell);
    int Refresh();
    static int WriteCellLine(const CString& strPath, const CString& strTitle, int nWidth, int nHeight, int nKind,
                             int nProtect);
    static int WriteCellDrawFile(const CString& strPath, CCptDrawObject* pObject, CLayerCtrl* pController);
    int SetCell(int nPos, CCptDrawObject* pObject, CLayerCtrl* pController);
    int SetCellProtect(int nPos, int nProtect);
    int CopyCell(int nPos, const CString& strSrcFolder, int nSrcCell);
    // The cell's thumbnail at w x h, kept until the cell is cleared or
    // another size is asked for; null for an empty cell or an unreadable
    // picture.
    CKWFrameBuffer* GetThumbnail(int nPos, int nWidth, int nHeight);

    // Cell number shown at the position; -1 outside 0 to 99.
    int PosToCell(int nPos) const;
    // "%s\%s" of the page folder and "page.txt"; "%s\%03d<ext>" of the
    // folder and the cell number.
    CString PagePath() const;
    CString CellPath(int nCell, const char16_t* pszExt) const;
    static CString CellPath(const CString& strFolder, int nCell, const char16_t* pszExt);

    CString m_strPath;
    int m_bLoaded;
    CString m_strTitle;
    int m_nType;
    int m_nLock;
    int64_t m_timePage;
    int m_nOrder[OBJPALETTE_CELL_MAX];
    CString m_strCellTitle[OBJPALETTE_CELL_MAX];
    int m_nCellKind[OBJPALETTE_CELL_MAX];
    int m_nCellWidth[OBJPALETTE_CELL_MAX];
    int m_nCellHeight[OBJPALETTE_CELL_MAX];
    int m_nCellProtect[OBJPALETTE_CELL_MAX];
    int64_t m_timeCell[OBJPALETTE_CELL_MAX];
    CKWFrameBuffer m_fbThumb[OBJPALETTE_CELL_MAX];

private:
    int WriteCellFiles(int nCell, CCptDrawObject* pObject, CLayerCtrl* pController);
    // page.txt was missing at the last check, so its absence is no news.
    bool m_bPageMissing = false;
};
