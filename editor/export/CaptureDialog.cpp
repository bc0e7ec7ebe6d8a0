/*
 * Shows the capture dialog and, on a press of the grab button, takes one still from the video port
 * into m_fbImage. Clicks reach OnCommand through the notify handlers set in OnInitDialog, and
 * OnCapture then takes the choices, asks for a file name if needed, sets up the port, grabs and
 * saves. The choices live in one static record, read on opening and written by OnCapture and both
 * closing handlers, so they outlast the dialog object. Without m_pVideo a grab ends once the
 * choices and path are taken.
 */
#include "editor/export/CaptureDialog.h"

#include <algorithm>

#include "editor/app/PaintingWait.h"
#include "editor/controls/CptDrawFileDialog.h"
#include "editor/export/KwVideoPort.h"
#include "platform/qt/DocView.h"
#include "raster/ImgFile.h"

namespace {

constexpr LONG kCaptureWidth = 1920, kCaptureHeight = 1080;
constexpr int kCaptureSaveTries = 3;

} // namespace

CCaptureDialog::CRemembered& CCaptureDialog::Remembered()
{
    static CRemembered s_remembered;
    return s_remembered;
}

CCaptureDialog::CCaptureDialog(QWidget* pParent)
    : CKwTemplateDialog(280, CSize(186, 92), u"Meiryo UI", 9, pParent)
{
    setWindowTitle(QString::fromUtf16(u"入力映像の取り込み"));
}

CCaptureDialog::~CCaptureDialog() = default;

BOOL CCaptureDialog::OnInitDialog()
{
    CKwTemplateDialog::OnInitDialog();
    // BS_RADIOBUTTON does not check itself on a click; OnCommand does it through CheckPair.
    const DWORD kRadio = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_RADIOBUTTON | BS_PUSHLIKE;
    const DWORD kPush = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
    CreateItems({
        {IDC_CAPTURE_FILL, u"BUTTON", u"FILLのみ", kRadio, 7, 7, 84, 16},
        {IDC_CAPTURE_FILLKEY, u"BUTTON", u"FILL & KEY", kRadio, 95, 7, 84, 16},
        {IDC_CAPTURE_FRAME, u"BUTTON", u"FRAME", kRadio, 7, 27, 84, 16},
        {IDC_CAPTURE_FIELD, u"BUTTON", u"FIELD", kRadio, 95, 27, 84, 16},
        {IDC_CAPTURE_SAVE, u"BUTTON", u"ファイルとして保存", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 7, 49,
         172, 12},
        {IDC_CAPTURE_GRAB, u"BUTTON", u"取り込み", kPush | BS_DEFPUSHBUTTON, 7, 69, 84, 16},
        {IDCANCEL, u"BUTTON", u"閉じる", kPush, 95, 69, 84, 16},
    });
    for (UINT nID : {IDC_CAPTURE_FILL, IDC_CAPTURE_FILLKEY, IDC_CAPTURE_FRAME, IDC_CAPTURE_FIELD, IDC_CAPTURE_SAVE,
                     IDC_CAPTURE_GRAB}) {
        auto* pButton = static_cast<CButton*>(Item(nID));
        pButton->SetNotifyHandler([this, nID](CWnd*, UINT nCode) {
            if (nCode == BN_CLICKED) OnCommand(nID);
        });
    }
    const CRemembered& r = Remembered();
    CheckPair(IDC_CAPTURE_FILL, r.nFillKey != 0 ? 1 : 0);
    CheckPair(IDC_CAPTURE_FRAME, r.nField != 0 ? 1 : 0);
    static_cast<CButton*>(Item(IDC_CAPTURE_SAVE))->SetCheck(r.nSaveFile != 0 ? BST_CHECKED : BST_UNCHECKED);
    SetDefID(IDC_CAPTURE_GRAB);
    return TRUE;
}

// Looks at the first button alone and takes the second as its opposite, which holds because
// CheckPair sets both together.
int CCaptureDialog::SecondChecked(UINT nFirst) const
{
    return static_cast<CButton*>(Item(nFirst))->GetCheck() == BST_CHECKED ? 0 : 1;
}

// The second button's id must be the first's plus 1, as with 8001 and 8002.
void CCaptureDialog::CheckPair(UINT nFirst, int nSecond)
{
    static_cast<CButton*>(Item(nFirst))->SetCheck(nSecond ? BST_UNCHECKED : BST_CHECKED);
    static_cast<CButton*>(Item(nFirst + 1))->SetCheck(nSecond ? BST_CHECKED : BST_UNCHECKED);
}

BOOL CCaptureDialog::OnCommand(UINT nID)
{
    switch (nID) {
    case IDC_CAPTURE_FILL:
    case IDC_CAPTURE_FRAME: CheckPair(nID, 0); return TRUE;
    // The second button steps back to its pair's first: 8012 becomes CheckPair(8011, 1).
    case IDC_CAPTURE_FILLKEY:
    case IDC_CAPTURE_FIELD: CheckPair(nID - 1, 1); return TRUE;
    case IDC_CAPTURE_SAVE: return TRUE;
    case IDC_CAPTURE_GRAB: OnCapture(); return TRUE;
    default: return CKwTemplateDialog::OnCommand(nID);
    }
}

void CCaptureDialog::RememberChoices()
{
    // Without controls, as when the dialog ends before OnInitDialog has made them, the earlier
    // choices stay.
    if (Item(IDC_CAPTURE_FILL) == nullptr) return;
    CRemembered& r = Remembered();
    r.nFillKey = SecondChecked(IDC_CAPTURE_FILL);
    r.nField = SecondChecked(IDC_CAPTURE_FRAME);
    r.nSaveFile = static_cast<CButton*>(Item(IDC_CAPTURE_SAVE))->GetCheck() == BST_CHECKED ? 1 : 0;
}

// Every way the dialog ends goes through one of these two.
void CCaptureDialog::OnOK()
{
    RememberChoices();
    CKwTemplateDialog::OnOK();
}

void CCaptureDialog::OnCancel()
{
    RememberChoices();
    CKwTemplateDialog::OnCancel();
}

void CCaptureDialog::OnCapture()
{
    CRemembered& r = Remembered();
    r.nFillKey = SecondChecked(IDC_CAPTURE_FILL);
    r.nField = SecondChecked(IDC_CAPTURE_FRAME);
    if (static_cast<CButton*>(Item(IDC_CAPTURE_SAVE))->GetCheck() == BST_CHECKED) {
        r.nSaveFile = 1;
        CCptDrawFileDialog dlg(FALSE, u".tga", m_strLastPath, OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_ENABLESIZING,
                               u"Targa File(*.tga)|*.tga||", this);
        dlg.SetInitialDir(r.strFolder);
        // Cancelling the file dialog gives up the grab before the buffer is touched, so the
        // previous picture and path stay.
        if (dlg.DoModal() != IDOK) return;
        m_strLastPath = dlg.GetPathName();
        // ReverseFind gives -1 when a separator is absent, so the later of the two wins. For
        // "/a/b.tga" nCut is 2 and the folder "/a/"; with no separator at all the folder is empty.
        const int nCut = std::max(m_strLastPath.ReverseFind(u'/'), m_strLastPath.ReverseFind(u'\\'));
        r.strFolder = m_strLastPath.Left(nCut + 1);
    } else {
        r.nSaveFile = 0;
        m_strLastPath.Empty();
    }
    if (m_pVideo == nullptr) return;
    m_pVideo->CaptureLine(r.nFillKey ? line3 : line1);
    m_pVideo->CaptureFreeze(r.nField ? 1 : 0);
    // The old picture goes first, so a failure from here on cannot leave it behind as if it were
    // the new one.
    m_fbImage.DeleteFrameBuffer();
    if (m_fbImage.CreateFrameBuffer(kCaptureWidth, kCaptureHeight, 1) != 0) return;
    // A refused grab leaves only the cleared buffer: no picture to place.
    if (m_pVideo->CaptureImage(&m_fbImage) != 0) {
        m_fbImage.DeleteFrameBuffer();
        return;
    }
    if (r.nSaveFile != 1) return;
    CWaitCursor wait;
    // A pause follows each failed try: with the default 300 ms, three failures ask for 900 ms of
    // waiting before the message.
    for (int nTry = 0; nTry < kCaptureSaveTries; ++nTry) {
        if (CImgFile().SaveImage(&m_fbImage, m_strLastPath.GetString()) == 0) return;
        PaintingWait(nullptr, m_dwSaveRetryMs);
    }
    AfxMessageBox(u"画像の保存に失敗しました。", MB_OK);
    m_fbImage.DeleteFrameBuffer();
}
