#pragma once
// The still-image and movie export dialogs as the document's export
// commands use them: each carries the members the document fills and
// reads (dialog seams: see DialogSeam.h).

#include "editor/controls/DialogSeam.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"
#include "raster/KWFrameBuffer.h"

class QWidget;

// Dialog 222 "静止画保存": given the caption's video type, the selection
// rectangle (none when nothing is selected) and the export picture; it
// saves stills itself, and its placement picture holds pixels after
// "作画に配置".
class CExportPixDialog : public CDialogSeam<CExportPixDialog> {
public:
    explicit CExportPixDialog(QWidget* pParent = nullptr) : CDialogSeam(pParent) {}

    int m_nVideoType = 0;
    int m_bSelection = 0;
    int m_nSelX = 0, m_nSelY = 0, m_nSelW = 0, m_nSelH = 0;
    CKWFrameBuffer m_fbExport;
    CKWFrameBuffer m_fbPlacement;
};

// Dialog 223 "動画ファイル出力": given a title and a size; after IDOK the
// title, folder, file format (0 TGA sequence, 1 TIFF sequence, 2 QuickTime,
// 3 GVHQX, 4 MXF), output form (0 progressive 30 fps, 1 interlaced top
// first, 2 interlaced bottom first, 3 progressive 60 fps), the frames
// dropped at the start and at the end, the take-wait frames, the size
// choice (0 source size, 1 the size given) and the start time code.
class CExportMovieDialog : public CDialogSeam<CExportMovieDialog> {
public:
    explicit CExportMovieDialog(QWidget* pParent = nullptr) : CDialogSeam(pParent) {}

    CString m_strTitle;
    CString m_strFolder;
    int m_nFileFormat = 0;
    int m_nOutputForm = 0;
    int m_nTopBlank = 0;
    int m_nBottomBlank = 0;
    int m_nWait = 0;
    int m_nSizeMode = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nHour = 0, m_nMinute = 0, m_nSecond = 0, m_nFrame = 0;
};
