#pragma once
// The caption document: one caption window's caption, held by the engine's
// command object, with what the engine does not keep itself: the file
// identity of the caption, the modified flag and the title that shows it,
// the display state the view paints with, and the undo and redo snapshots.

#include <functional>
#include <memory>
#include <vector>

#include "editor/document/DocEditCommand.h"
#include "editor/proof/ProofBridge.h"
#include "engine/command/CptDrawCommand.h"
#include "engine/primitives/DblGeometry.h"
#include "platform/CString.h"
#include "platform/MemFile.h"
#include "platform/qt/DocView.h"
#include "raster/KWFrameBuffer.h"

class CLayerCtrl;

// Update hints of UpdateAllViews.
constexpr LPARAM HINT_DOC_OPENED = 32778;
constexpr LPARAM HINT_DOC_SAVED = 32779;
constexpr LPARAM HINT_DRAWING_REPLACED = 32780;
constexpr LPARAM HINT_AUTOTEXT_APPLIED = 32781;
constexpr LPARAM HINT_LAYER_SELECTED = 32782;
constexpr LPARAM HINT_SELECTION_CHANGED = 32783;
constexpr LPARAM HINT_OBJECT_EDITED = 32784;
constexpr LPARAM HINT_OBJECTS_ADDED = 32785;
constexpr LPARAM HINT_EDIT_COMMAND = 32786;
constexpr LPARAM HINT_LAYERS_CHANGED = 32787;
constexpr LPARAM HINT_PROPERTIES_CHANGED = 32788;

// Undo labels: string-table ids, the selection labels 19976 to 19979.
constexpr UINT IDS_UNDO_NEW = 19969;
constexpr UINT IDS_UNDO_OPEN = 19970;
constexpr UINT IDS_UNDO_OVERWRITE = 19971;
constexpr UINT IDS_UNDO_SAVE_AS = 19972;
constexpr UINT IDS_UNDO_SELECT_LAYER = 19976;
constexpr UINT IDS_UNDO_SELECT_OBJECT = 19977;
constexpr UINT IDS_UNDO_SELECT_VERTEX = 19978;
constexpr UINT IDS_UNDO_SELECT_TEXT = 19979;
constexpr UINT IDS_UNDO_TEXT_ADD = 19984;
constexpr UINT IDS_UNDO_ACTION = 19999;
constexpr UINT IDS_UNDO_TEXT_PROPERTY = 20008;

// The main window commands the document posts.
constexpr UINT ID_REALTIME_APPLY = 32850;

// The texts of the undo labels join the program's string table; the
// document registers them when the first one is built.
void RegisterDocumentStrings();

class CCptDrawObject;
class CLayer;

class CCptDrawDoc : public CDocument {
public:
    CCptDrawDoc();
    ~CCptDrawDoc() override;
    CCptDrawDoc(const CCptDrawDoc&) = delete;
    CCptDrawDoc& operator=(const CCptDrawDoc&) = delete;

    // ---- the caption's engine objects ----
    CCptDrawCommand* GetCommand() { return &m_CptDrawCommand; }
    CLayerCtrl* GetLayerCtrl() { return m_CptDrawCommand.GetLayerCtrl(); }

    // ---- framework entry points ----
    // The argument is not used: the title is composed from the path and the
    // modified flag.
    void SetTitle(const CString& strTitle) override;
    void SetPathName(const CString& strPath, BOOL bAddToMRU = TRUE) override;
    void SetModifiedFlag(BOOL bModified = TRUE) override;
    BOOL OnNewDocument() override;
    BOOL OnOpenDocument(const char16_t* pszPathName) override;
    // Every save goes through DoFileSave and DoSave; this writes nothing.
    BOOL OnSaveDocument(const char16_t* pszPathName) override;
    void OnDocumentEvent(int nEvent) override;
    BOOL DoFileSave() override;
    // With a path: FALSE and nothing done; without: the save under a new name.
    BOOL DoSave(const char16_t* pszPathName, BOOL bReplace = TRUE);

    // ---- the save pipeline ----
    // Both arguments of each are not read; 1 when saved, 0 otherwise.
    int DoFileSaveOverWrite(int nA, int nB);
    int DoFileSaveNew(int nA);
    void SaveAfter(UINT nLabelId, int nResult);
    void CloseWorkspaceAfterSave();

    // ---- undo snapshots ----
    // The label is pszLabel when given, else the string of nLabelId.
    void AddUndo(UINT nLabelId, int bDropCurrent = 0, const char16_t* pszLabel = nullptr);
    // n + 1 steps back or forward; nothing unless n is below the list's length.
    void Undo(int n = 0);
    void Redo(int n = 0);

    // ---- display defaults by video type, and the document side of the
    // view's setter interface ----
    // The zoom, grid and align-layer values of the caption's video type;
    // both pictures are rebuilt before the next paint.
    void ApplyBaseZoom();
    int GetVideoType() { return m_CptDrawCommand.GetVideoType(); }
    void SetAlign(int nX, int nY)
    {
        m_nAlignLayerX = nX;
        m_nAlignLayerY = nY;
    }
    // Index 0 to 5: X1, Y1, X2, Y2, V, H; 0 for another index.
    double GetSafeArea(int i) const;
    void SetSafeArea(int i, double d);

    // ---- proofreading ----
    // The texts of the text objects in the order and with the separators
    // of the engine's running text count (ReplaceTextW).
    CString GetProofText();
    // Fills m_JustRight; 1 on success (an empty caption succeeds without
    // the program, a skipped run with the skipped flag set).
    int RunProofreading(const CString& strXmlPath);
    // Before a save: 1 when the save may go on.
    virtual int CheckProof();
    CJustRight m_JustRight;

    // ---- members whose bodies live with the parts that use them ----
    // The draw-file open dialog of a free caption; FALSE on Cancel.
    virtual BOOL DoOpenQvoDlg(CString& strPath);
    // Reads a draw file into this caption (the crash backup among them).
    virtual BOOL OpenQvoFile(const char16_t* pszPath);
    // Hands a movie clip of the caption to the movie-management program.
    virtual void StartReelhouseForMovie();

protected:
    // The package pane's view of an entry path.
    virtual void OpenPackageEntry(const CString& strPath);
    // Whether the path is an entry of the package open in the package
    // pane.
    virtual int IsSequenceDrawFileName(const CString& strPath);

private:
    // Built before and destroyed after every other member.
    CCptDrawCommand m_CptDrawCommand;

public:
    // ---- file identity and state ----
    // The path itself is the framework's (GetPathName). A second copy: set
    // with the path on open, by SetPathName and by a save under a new name.
    CString m_strSavedPath2;
    CString m_strTitleText;
    // 0 a free draw file, 1 a package entry.
    int m_nOpenMode = 0;
    CString m_strStoreRoot;
    // ---- scene-store and schedule state (modes 2 and 3) ----
    // No command of this editor sets mode 2 or 3 yet: the state stays empty
    // and the saves below answer 0.
    CString m_strStoreName;        // display name of the scene store
    int m_nStoreArea = 0;
    int m_nStoreNumber = 0;
    CString m_strScheduleLocation;
    CString m_strScheduleProgram;
    CString m_strScheduleBroadcast;
    int m_nSchedulePage = -1;      // -1 no page
    CString m_strSchedulePageLabel;
    // The store folder with a trailing separator; in schedule mode followed
    // by location (when set), programme and broadcast, each with one.
    virtual CString GetComposedName() const;
    // Each answers 1 when saved, 0 otherwise.
    virtual int SaveDatQvs(int nArea, int nNumber, int nFlag);
    virtual int SaveDatSchedule(int nArea, int nNumber, int nFlag1, int nFlag2);
    // The next free address of the current page; 0 with "無効なページです。"
    // without a page.
    virtual int GetScheduleFreeAddr(int nFlag, int* pnArea, int* pnNumber);
    // The item value handed on to SendQvsCommand.
    virtual int AppendItemData(int nArea, int nNumber, int nFlag);
    virtual int SaveAddPlayList(int nFlag1, int nFlag2, int nFlag3);
    // The notice to the other workstations after a save.
    virtual void SendQvsCommand(int nKind, int nPlayList, int nItem);
    // Set by the frame's routing when a save command reaches this document.
    int m_bSaveByCommand = 0;

    // ---- display state ----
    double m_dZoom = 1.0;
    int m_nGridX = 20;
    int m_nGridY = 20;
    int m_bWorkAreaMode = 0;
    CKWFrameBuffer m_fbDisplay;
    CKWFrameBuffer m_fbOverlay;
    CKWFrameBuffer m_fbCanvasBackground;
    int m_bOverlayDirty = 1;
    int m_bBackgroundDirty = 1;
    int m_nDisplayFilter = 0;
    int m_bShowForeground = 1;
    int m_bShowForegroundPicture = 1;
    int m_bShowCenterMark = 1;
    int m_bShowSafetyFrame = 1;
    int m_bShowSafetyVLine = 1;
    int m_bShowSafetyHLine = 1;
    int m_bShowWylSafety = 1;
    int m_bShowWorkArea = 1;
    CString m_strForegroundPicture;
    int m_nBackground = 5;
    DWORD m_clrBackground = 0xFF00FF00;
    CString m_strBackgroundPicture;
    DWORD m_clrLattice1 = 0xFF8C8C8C;
    DWORD m_clrLattice2 = 0xFF5A5A5A;
    DWORD m_clrGuide = 0x7F00FF00;
    double m_dSafeX1 = 0, m_dSafeY1 = 0, m_dSafeX2 = 0, m_dSafeY2 = 0, m_dSafeV = 0, m_dSafeH = 0;
    int m_nAlignLayerX = 0;
    int m_nAlignLayerY = 0;
    CString m_strComparePicture;
    int m_nPasteCount = -1;
    // The pictures last loaded for the background and the overlay.
    CString m_strLoadedBackgroundPicture;
    CString m_strLoadedOverlayPicture;

    // ---- undo snapshots: the caption in draw-file form ----
    // The present state; none before the first snapshot.
    std::unique_ptr<CMemFile> m_pSnapshot;
    CString m_strSnapshotLabel;
    UINT m_nSnapshotLabelId = 0;
    // Oldest first, at most 50.
    std::vector<std::unique_ptr<CMemFile>> m_undoFiles;
    std::vector<CString> m_undoLabels;
    std::vector<UINT> m_undoLabelIds;
    // The entry redone next last.
    std::vector<std::unique_ptr<CMemFile>> m_redoFiles;
    std::vector<CString> m_redoLabels;
    std::vector<UINT> m_redoLabelIds;

private:
    // The caption written into a new snapshot file; null when the engine
    // refuses.
    std::unique_ptr<CMemFile> TakeSnapshot();
    // Every snapshot's images kept in the image cache, the rest freed,
    // once the cache has reached its limit.
    static void SweepImageCache();
    // Undo (from the undo list to the redo list) or redo.
    void MoveSnapshots(int n, bool bUndo);
    void DeleteSnapshots();

public:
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
    // The row of a whole-area placement: the usable area's edges, the
    // engine call and the snapshot "全面配置".
    static CDocEditCommand AlignToLayerRow(UINT nID, int nPlacement);
    // The usable area for whole-area placement as fractions of the layer:
    // left, top, right, bottom.
    void GetPlacementEdges(double e[4]);

private:
    // Puts the edit tables into the command map as the document is built,
    // after every member they reach.
    struct CEditMapInstaller {
        explicit CEditMapInstaller(CCptDrawDoc& doc);
    };
    CEditMapInstaller m_editMapInstaller{*this};

public:
    // ---- end of the edit-command block ----

private:
    // The background for the canvas (with the work-area margin when asked)
    // or for the print (never).
    void BuildBackground(CKWFrameBuffer* pOut, int nKind, DWORD clr, const CString& strPicture, bool bWorkArea);
    void StoreGridDefaults();
    void UpdateWorkAreaButtons();
    void OnFileFormat(const char16_t* pszHandler, int nTarget);
    int AddFormatCommands();
    // Scratch pictures of the display picture, kept so that a paint reuses
    // their memory.
    CKWFrameBuffer m_fbDisplayWork, m_fbFilterPart;
    // What the display picture was last made from. A paint from the same
    // inputs composes and zooms again only the part of the caption that
    // changed, so a typed letter costs its own pixels, not the canvas's.
    struct CDisplayInputs {
        int x0 = 0, y0 = 0, w = 0, h = 0, cw = 0, ch = 0, ox = 0, oy = 0;
        const CKWFrameBuffer* pComposite = nullptr;
        DWORD dwCompositeW = 0, dwCompositeH = 0;
        int nFilter = 0, nBackground = 0, bForeground = 0;
        bool operator==(const CDisplayInputs&) const = default;
    };
    CDisplayInputs m_displayInputs;
    bool m_bDisplayMade = false;
    // The display picture's pixels within rc (display work coordinates)
    // composed from the composite C at (ox, oy): background, caption and
    // the overlay, as every paint composes them.
    void ComposeDisplayPart(CKWFrameBuffer& T, CKWFrameBuffer* C, int ox, int oy, const CRect& rc);
    // The format commands join the document's command map as it is built.
    int m_nFormatCommands = AddFormatCommands();

public:
    // ---- text attribute, text layout and layer commands ----
    // Their rows, as the command map holds them (the font command, the
    // font-list commands and the layer-kind choice are handlers of their
    // own).
    static const std::vector<CDocEditCommand>& TextLayerCommandTable();
    // The font dialog on the caret's face, then the set-font operation.
    void OnTextFontDialog();
    // The face of font-list entry nID - 34306; nothing past the list.
    void OnTextFontList(UINT nID);
    // The layer-kind choice: with neither 3D nor movie layers allowed a 2D
    // layer at once, otherwise the chosen kind's command.
    void OnNewLayerChoice();

private:
    struct CTextLayerMapInstaller {
        explicit CTextLayerMapInstaller(CCptDrawDoc& doc);
    };
    CTextLayerMapInstaller m_textLayerMapInstaller{*this};

public:
    // ---- end of the text attribute, text layout and layer block ----

    // ---- file commands, opening and appending draw files, autotext now,
    // item strings; tag names, picture links, slides and logos ----
    // Adds the draw file's layers and objects to this caption at the last
    // window position (moved by half the caption in work-area mode).
    void AppendQvoFile(const char16_t* pszPath);
    // The autotext data for the present time; 1 when applied, else 0.
    int ApplyAutoTextNow();
    // Appends the caption's item strings as the environment setting
    // SetCptDrawInputEventAuto chooses them.
    void GetItemStrings(CStringArray& arr);
    // The logo edge box's starting values: the first logo's edge width and
    // the catalogue's preset for it (both 0 without a logo).
    void GetLogoEdgeValues(int& nWidth, int& nPreset);

private:
    // Puts the file, tag, picture, slide and logo commands into the command
    // map as the document is built.
    struct CFileMapInstaller {
        explicit CFileMapInstaller(CCptDrawDoc& doc);
    };
    CFileMapInstaller m_fileMapInstaller{*this};

public:
    // ---- end of the file-command block ----
    // ---- layer and caption settings, 3D attribute commands: their
    // commands join the command map as the document is built ----
private:
    struct CLayerSettingsInstaller {
        explicit CLayerSettingsInstaller(CCptDrawDoc& doc);
    };
    CLayerSettingsInstaller m_layerSettingsInstaller{*this};
    struct CProperty3DInstaller {
        explicit CProperty3DInstaller(CCptDrawDoc& doc);
    };
    CProperty3DInstaller m_property3DInstaller{*this};

public:


private:
    // ---- still-image and movie export, the picture embedding commands
    // and the graph tool ----
    struct CExportMapInstaller {
        explicit CExportMapInstaller(CCptDrawDoc& doc);
    };
    CExportMapInstaller m_exportMapInstaller{*this};

public:
    // ---- end of the export block ----
};
