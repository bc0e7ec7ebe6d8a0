#pragma once
// The caption document. Until the document part fills it, it has the
// framework's behaviour only; the members other parts already call exist.

#include "platform/qt/DocView.h"

class CKWFrameBuffer;

class CCptDrawDoc : public CDocument {
public:
    CCptDrawDoc() = default;
    // 0 a free draw file, 1 a package entry.
    int m_nOpenMode = 0;
    // The draw-file open dialog of a free caption; FALSE on Cancel.
    virtual BOOL DoOpenQvoDlg(CString& strPath) { (void)strPath; return FALSE; }
    // Reads a draw file into this caption (the crash backup among them).
    virtual BOOL OpenQvoFile(const char16_t* pszPath) { return OnOpenDocument(pszPath); }

    // ---- the canvas picture: display and print pictures, zoom, grid, work
    // area, the background and guide builders, format conversion ----
    // The zoom is kept within 0.1 to 4.0.
    void SetZoom(double z);
    void SetGridSizeX(int x);
    void SetGridSizeY(int y);
    void SetWorkAreaMode(int bOn);
    // The picture of the visible part (x0, y0, w x h caption pixels) at
    // cw x ch; owned by the document, valid until the next call.
    CKWFrameBuffer* GetDisplayImage(int x0, int y0, int w, int h, int cw, int ch);
    // 1 done, 0 when no picture memory was had. Page 0 is the whole print
    // picture, page n >= 1 one caption-sized page.
    int RenderPrintImage(CKWFrameBuffer* pOut, int nPage);
    void MakeBackgroundImage(CKWFrameBuffer* pOut, int nKind, DWORD clr, const CString& strPicture);
    void MakeOverlayImage();
    void ApplyBaseZoom();
    // The fitting question for a conversion to video type 0 or 1: the
    // chosen conversion kind, -1 on Cancel.
    int AskFormatConversion(int nTarget);
};
