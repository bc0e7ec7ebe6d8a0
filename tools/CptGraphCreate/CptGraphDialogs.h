#pragma once
// The graph maker's two modal dialogs, both in the program's dark look and
// both kept by the view for the whole run: CTemplateDlg picks a chart kind
// and a template of that kind from picture tiles, CFormatDlg sets the
// decimals and the thousands separators of the value format. The kind and
// path chosen last survive between openings of the template dialog, so the
// next opening starts where the last one ended.
//
// The template tree: one folder per chart kind, named as the kind, under
// the template folder; a template is a draw file "*.qvo" (any case of the
// extension) with its picture "<name>.jpg" beside it. Templates are listed
// by name in ascending order without regard to case.

#include "editor/controls/KwTemplateDialog.h"

class CImageStatic;
class CKWButton;
class CKWListCtrl;
class CKWScrollBar;
class CKWSpinCtrl;
class KWStatic;

// The common background: the dialog's colour, then two etched frames, one
// around everything but the last 38 pixels and one around the last 37.
void DrawDialogFrame(CDC& dc, int nWidth, int nHeight);

// Cancel and OK at the bottom right of a client of W x H, in the schemes
// and text size the graph maker's dialogs give them.
void PlaceDialogButtons(CKWButton& cancel, CKWButton& ok, int nWidth, int nHeight);

class CTemplateDlg : public CKwTemplateDialog {
public:
    static constexpr UINT IDD = 312;
    static constexpr UINT WM_KIND_CHOSEN = 1025;
    static constexpr UINT WM_TILES_SCROLLED = 1031;
    static constexpr int kTileCount = 12;
    static constexpr UINT IDC_TILE = 3000;
    static constexpr UINT IDC_TILE_LABEL = 3100;
    static constexpr COLORREF kLabelColor = 0x4D4D4D;
    static constexpr COLORREF kSelectionColor = 0xB46E37;

    // strTemplateFolder ends with a separator (or is empty).
    CTemplateDlg(const CString& strTemplateFolder, QWidget* pParent = nullptr);
    ~CTemplateDlg() override;

    // "%s\%s.qvo" of the folder and the accepted template's name.
    CString GetTemplatePath() const { return m_strPath; }
    int GetKind() const { return m_nKind; }
    // The table's name of the chosen kind; empty for a number not in it.
    CString GetKindName() const;

    // Steps of the dialog, public for the view's tests and the dialog's own.
    void ShowKind(int64_t nRow);
    void Refresh();
    void OnTileClick(int k);
    void OnTilesScrolled();
    // Accepts the selected template; nothing without a selection.
    void Accept();

    CKWListCtrl* m_pKindList = nullptr;
    CImageStatic* m_pTiles[kTileCount] = {};
    KWStatic* m_pLabels[kTileCount] = {};
    CKWScrollBar* m_pScroll = nullptr;
    CKWButton* m_pOK = nullptr;
    CKWButton* m_pCancel = nullptr;
    CString m_strTemplateFolder;
    CString m_strFolder;
    CStringArray m_arrNames;
    int m_nSelect = -1;
    int m_nFirst = 0;
    int m_nKind = 0;
    CString m_strPath;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override { Accept(); }
    void OnPaint() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void CreateControls();
    void SetLabelColor(int nIndex, COLORREF cr);
    void StartSelection();
};

class CFormatDlg : public CKwTemplateDialog {
public:
    static constexpr UINT IDD = 317;
    static constexpr UINT IDC_FORMAT_LABEL = 1036;
    static constexpr UINT IDC_FORMAT_THOUSANDS = 1060;

    // The check box's pictures: unchecked, checked.
    CFormatDlg(const CString& strCheckOffImage, const CString& strCheckOnImage, QWidget* pParent = nullptr);
    ~CFormatDlg() override;

    // The spin lives while the dialog is open.
    int DoModal();

    int m_nDecimals = 0;
    int m_bThousands = 0;
    KWStatic* m_pLabel = nullptr;
    CKWSpinCtrl* m_pSpin = nullptr;
    CKWButton* m_pCheck = nullptr;
    CKWButton* m_pOK = nullptr;
    CKWButton* m_pCancel = nullptr;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnPaint() override;

private:
    CString m_strCheckOffImage;
    CString m_strCheckOnImage;
};
