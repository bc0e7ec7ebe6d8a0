#pragma once
// "印刷設定" (dialog 225): the application's print settings — what is
// printed behind the caption, the four page margins in millimetres and
// whether a long roll prints screen by screen. The opener fills m_values
// and takes them back after IDOK; the dialog writes nothing itself. GUI
// thread only; modal on the opener's stack.

#include "editor/controls/DialogSeam.h"
#include "editor/controls/KwTemplateDialog.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"

class CBrushPreviewStatic;

// The print values of the registry profile: background, margins and the
// scroll option.
struct CPrintSetupValues {
    int nBackType = 0;
    COLORREF crBackColor = 0;
    CString strBackPath;
    int nTop = 0;
    int nBottom = 0;
    int nLeft = 0;
    int nRight = 0;
    int nScroll = 0;
};

constexpr UINT IDC_PRINT_BACK_TYPE = 3102;
constexpr UINT IDC_PRINT_BACK_PREVIEW = 3103;
constexpr UINT IDC_PRINT_MARGIN_TOP = 3106;
constexpr UINT IDC_PRINT_MARGIN_BOTTOM = 3108;
constexpr UINT IDC_PRINT_MARGIN_LEFT = 3110;
constexpr UINT IDC_PRINT_MARGIN_RIGHT = 3112;
constexpr UINT IDC_PRINT_SCROLL = 3113;

class CPrintSetup2Dialog : public CKwTemplateDialog, public CDialogTestHook<CPrintSetup2Dialog> {
public:
    explicit CPrintSetup2Dialog(QWidget* pParent = nullptr);
    ~CPrintSetup2Dialog() override;

    int DoModal() { return Hook() ? Hook()(*this) : CKwTemplateDialog::DoModal(); }
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint point) override;
    void OnSelChangeType();
    // The margin edit lost the focus: read, clamped, written back.
    void OnKillFocusMargin(UINT nID);
    void UpdatePreview();
    CWnd* Item(UINT nID) const { return GetDlgItem(static_cast<int>(nID)); }
    CBrushPreviewStatic& Preview() const { return *m_pPreview; }

    // The integer at the start of the margin edit's text; 0 when empty.
    int ReadMargin(UINT nID) const;
    // "%dmm", selected, caret shown, input method off.
    void WriteMargin(UINT nID, int nValue);

    CPrintSetupValues m_values;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;
    // The colour dialog (mode 1) and the picture file dialog; IDOK when
    // chosen. Tests answer in their place.
    virtual int ChooseColor(DWORD& crColor, int& nMode);
    virtual int ChoosePicture(CString& strPath);

private:
    // The margin edit that has the focus, 0 for none.
    UINT FocusedMargin() const;
    void StepMargin(UINT nID, int nStep);

    CBrushPreviewStatic* m_pPreview = nullptr;
    int m_nShownType = 0;
};
