#pragma once
// "入力映像の取り込み" (dialog 280): one still grabbed from the board's video
// input through the playout engine, fill only or fill with key, as a frame
// or a field, and optionally saved as a Targa file. The main frame starts
// the engine's capture before DoModal, ends it afterwards and places the
// last picture. The choices are remembered for the editor process however
// the dialog ends. GUI thread only; modal on the frame's stack.

#include "editor/controls/DialogSeam.h"
#include "editor/controls/KwTemplateDialog.h"
#include "platform/CString.h"
#include "raster/KWFrameBuffer.h"

class CKwVideoPort;

constexpr UINT IDC_CAPTURE_FILL = 8001;
constexpr UINT IDC_CAPTURE_FILLKEY = 8002;
constexpr UINT IDC_CAPTURE_FRAME = 8011;
constexpr UINT IDC_CAPTURE_FIELD = 8012;
constexpr UINT IDC_CAPTURE_GRAB = 8031;
constexpr UINT IDC_CAPTURE_SAVE = 8032;

class CCaptureDialog : public CKwTemplateDialog, public CDialogTestHook<CCaptureDialog> {
public:
    explicit CCaptureDialog(QWidget* pParent = nullptr);
    ~CCaptureDialog() override;

    int DoModal() { return Hook() ? Hook()(*this) : CKwTemplateDialog::DoModal(); }
    BOOL OnCommand(UINT nID) override;
    // Button 8031.
    void OnCapture();
    CWnd* Item(UINT nID) const { return GetDlgItem(static_cast<int>(nID)); }

    // The choices kept from one opening to the next; the main frame gives
    // them their first values at its first use (bSet).
    struct CRemembered {
        bool bSet = false;
        int nFillKey = 0;
        int nField = 0;
        int nSaveFile = 0;
        CString strFolder;
    };
    static CRemembered& Remembered();

    CKwVideoPort* m_pVideo = nullptr;   // set by the opener, not owned
    CString m_strLastPath;              // empty when the last grab was not saved
    CKWFrameBuffer m_fbImage;           // the last grab; empty when none or its save failed
    // The pause between two tries to save the grab.
    DWORD m_dwSaveRetryMs = 300;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    // The radio pair's state: 1 when the second is checked.
    int SecondChecked(UINT nFirst) const;
    void CheckPair(UINT nFirst, int nSecond);
    void RememberChoices();
};
