#pragma once
// The caption document. Until the document part fills it, it has the
// framework's behaviour only; the members other parts already call exist.

#include <functional>
#include <vector>

#include "editor/document/DocEditCommand.h"
#include "engine/primitives/DblGeometry.h"
#include "platform/qt/DocView.h"

class CKWFrameBuffer;
class CCptDrawCommand;
class CCptDrawObject;
class CLayer;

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

    // ---- edit commands: the command pattern, the edit operations the view
    // and the panes call, placement, distribution, move and conversion ----
    // Runs one row of an edit table; the engine's result.
    int RunEditCommand(const CDocEditCommand& row);
    // The pattern's steps after a call that went ahead: modified flag (when
    // bModified), snapshot with the label, one hint to every view.
    void EditSucceeded(BOOL bModified, UINT nLabel, const char16_t* pszLabel, LPARAM lHint);
    // The document's edit tables (undo and redo, selection, deletion,
    // visibility, lock, grouping, order, placement, distribution, move and
    // conversion), as its command map holds them.
    static const std::vector<CDocEditCommand>& EditCommandTable();

    // Each answers 1 when the engine went ahead and 0 when it refused,
    // unless said otherwise; a refusal leaves the document untouched.
    int SelectLayerWithUndo(CLayer* pLayer);
    int AddPictureObject(int x, int y, const char16_t* pszFile);
    int AddMovieObject(int x, int y, const char16_t* pszFile);
    int AddSplineCurve(std::vector<CDblPoint>& points);
    // Both answer whether the engine's result was nonzero.
    int SelectObjectWithUndo(CCptDrawObject* pObject, int nMode);
    int SelectObjectAtPoint(POINT pt, int nMode);
    int SetRollLength(int nLength);
    int DropSelectedObjects(const char16_t* pszTarget, BOOL bFlag);
    int AlignToLayer(int nPlacement);
    // Both answer the engine's result.
    int SetObjectName(const char16_t* pszName);
    int SetObjectName2(const char16_t* pszName);
    // 1 when the key changed the selection or the text, else 0.
    int TextKeyDown(UINT nKey, UINT nRepeat, UINT nFlags);
    int SetTextFont(const char16_t* pszFace);
    int SetTextScaleW(int nPercent);
    int SetTextScaleH(int nPercent);
    int ChangeLogoId(const char16_t* pszName, const char16_t* pszFile, int nMode, BOOL bFlag);
    int CopyObjectPalette(const char16_t* pszCellFile, const char16_t* pszDataFile, const char16_t* pszImageFile,
                          int nAtPoint, double x, double y);
    // The engine's result; a failure is shown to the operator.
    int SaveQvoWithMessage(const char16_t* pszPath);
    // The layer's position in the caption's layer list, or -1.
    int FindLayerIndex(CLayer* pLayer);
    int EditPictureImage();
    int EditLogoMask();
    // Runs a dialog of an edit command inside the application's modal
    // guard; the dialog's answer.
    static int RunModalGuarded(const std::function<int()>& fnDoModal);
    // The row of a whole-area placement: the usable area's edges, the
    // engine call and the snapshot "全面配置".
    static CDocEditCommand AlignToLayerRow(UINT nID, int nPlacement);
    // The usable area for whole-area placement as fractions of the layer:
    // left, top, right, bottom.
    void GetPlacementEdges(double e[4]);
    // The caption's engine object, as the edit operations reach it.
    CCptDrawCommand& EditEngine();
    // ---- end of the edit-command block ----
};
