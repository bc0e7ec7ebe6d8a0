/*
 * Puts the line-settings page on screen and moves data between its window and the model it
 * inherits. A table in dialog units gives the base page its controls; on init the buttons get
 * their skins, the model then fills in texts, states and visibility, and ApplyModel comes last to
 * carry the result to the window. Clicks are routed by id range to the model's rules or to the
 * picture chooser. Before values are read, ReadBackModel has to refresh the model from the
 * controls.
 */
#include "programme/editors/ProgramTabPage4.h"

#include "editor/controls/CptDrawFileDialog.h"
#include "platform/WinPath.h"
#include "programme/controls/KWButton.h"
#include "programme/controls/KWEdit.h"
#include "programme/controls/KWStatic.h"
#include "programme/controls/QvsWaitCursor.h"
#include "programme/data/QvsScSelectInit.h"

#include <QFileDialog>

namespace {

using M = CProgramTabPage4Model;
using I = QVS_PAGE_ITEM;

// Template 521 in dialog units. The lock's cover lies under the line
// boxes, so the boxes stay in sight on its darker face.
std::vector<QVS_PAGE_ITEM> Template()
{
    std::vector<QVS_PAGE_ITEM> items = {
        {M::IDC_SETTINGS_GROUP, I::kGroup, 0, u"系統設定", 4, 4, 396, 182, M::IDC_SETTINGS_CAPTION},
        {M::IDC_LINE_GROUP, I::kGroup, 0, u"系統選択", 10, 14, 236, 52, M::IDC_LINE_CAPTION},
        {M::IDC_NEXT_GROUP, I::kGroup, 0, u"NEXTタイトル表示", 252, 14, 144, 52, M::IDC_NEXT_CAPTION},
        {M::IDC_LOCK_COVER, I::kLabel, 0, u"", 14, 24, 138, 38},
    };
    // Columns are 34 units apart and boxes 32 wide, so the fourth line box runs from x 118 to 150
    // and still lies within the lock cover, which spans 14 to 152.
    for (int i = 0; i < 4; ++i) {
        items.push_back({M::IDC_LINE_A + i, I::kButton, 1, u"", 16 + 34 * i, 26, 32, 14});
        items.push_back({M::IDC_LINE_B + i, I::kButton, 1, u"", 16 + 34 * i, 44, 32, 14});
        items.push_back({M::IDC_NEXT_A + i, I::kButton, 1, u"", 258 + 34 * i, 26, 32, 14});
        items.push_back({M::IDC_NEXT_B + i, I::kButton, 1, u"", 258 + 34 * i, 44, 32, 14});
    }
    // The template label and the template load box share one rectangle on purpose: SetScrData
    // shows the load box only when creating below programme level, and the label in the other
    // modes.
    const std::vector<QVS_PAGE_ITEM> rest = {
        {M::IDC_LOCK, I::kButton, 0, u"ロック", 156, 26, 86, 32},
        {M::IDC_PAGE_LABEL, I::kLabel, 0, u"", 12, 74, 70, 12},
        {M::IDC_PAGE_50, I::kButton, 5, u"", 86, 74, 36, 12},
        {M::IDC_PAGE_100, I::kButton, 5, u"", 124, 74, 40, 12},
        {M::IDC_PAGE_200, I::kButton, 5, u"", 166, 74, 40, 12},
        {M::IDC_ITEM_MAX_LABEL, I::kLabel, 0, u"", 12, 92, 70, 12},
        {M::IDC_ITEM_MAX, I::kEdit, 0, u"", 86, 92, 50, 12},
        {M::IDC_TEMPLATE_LABEL, I::kLabel, 0, u"", 12, 110, 70, 12},
        {M::IDC_TEMPLATE_LOAD, I::kButton, 1, u"", 12, 110, 70, 12},
        {M::IDC_TEMPLATE_NAME, I::kEdit, 0, u"", 86, 110, 150, 12},
        {M::IDC_HIDE_AFTER_END, I::kButton, 1, u"", 12, 128, 150, 12},
        {M::IDC_BACK_LABEL, I::kLabel, 0, u"", 12, 146, 70, 12},
        {M::IDC_BACK_IMAGE, I::kEdit, 0, u"", 86, 146, 280, 12},
        {M::IDC_BACK_OPEN, I::kButton, 0, u"", 370, 146, 16, 12},
        {M::IDC_FORWARD_LABEL, I::kLabel, 0, u"", 12, 164, 70, 12},
        {M::IDC_FORWARD_IMAGE, I::kEdit, 0, u"", 86, 164, 280, 12},
        {M::IDC_FORWARD_OPEN, I::kButton, 0, u"", 370, 164, 16, 12},
    };
    items.insert(items.end(), rest.begin(), rest.end());
    return items;
}

// One hook for all pages, since it is static; an empty function means the real dialog is used.
CProgramTabPage4::OPEN_FILE s_fnOpenFile;

bool AskOpenFile(const CString& strFolder, const CString& strName, const CString& strFilter, CString& strChosen,
                 QWidget* pParent)
{
    if (s_fnOpenFile) return s_fnOpenFile(strFolder, strName, strFilter, strChosen);
    QFileDialog dlg(pParent);
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    // The filter text is in the MFC form, pairs of description and patterns parted by bars with a
    // double bar at the end, which Qt does not read.
    dlg.setNameFilters(MfcFilterToQt(strFilter));
    if (!strFolder.IsEmpty()) dlg.setDirectory(QString::fromStdString(strFolder.ToUtf8()));
    if (!strName.IsEmpty()) dlg.selectFile(QString::fromUtf16(strName.GetString()));
    // On cancel strChosen is left as it was, so the caller must test the result before using it.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return false;
    strChosen = CString(dlg.selectedFiles().front().toStdString());
    return true;
}

} // namespace

const char16_t* const CProgramTabPage4::s_pszImageFilter =
    u"全ての対応フォーマット|*.TGA;*.VDA;*.IBC;*.VST;*.BMP;*.RLE;*.DIB;*.JPG;*.JPEG;*.JPE;*.PCT;*.PICT|"
    u"Targa (*.TGA;*.VDA;*.IBC;*.VST)|*.TGA;*.VDA;*.IBC;*.VST|BMP (*.BMP;*.RLE;*.DIB)|*.BMP;*.RLE;*.DIB|"
    u"JPEG (*.JPG;*.JPEG;*.JPE)|*.JPG;*.JPEG;*.JPE|PICT (*.PCT;*.PICT)|*.PCT;*.PICT||";

void CProgramTabPage4::SetOpenFileHook(OPEN_FILE fn) { s_fnOpenFile = std::move(fn); }

CProgramTabPage4::CProgramTabPage4() : CQvsTabPage(IDD, CSize(404, 190), Template()) { m_pModel = this; }

CProgramTabPage4::~CProgramTabPage4() = default;

// The order matters. InitControls hides the line boxes and gives them default texts, SetScrData
// then shows the used ones with the engine's captions, and ApplyModel must follow both because
// they change only the model. Without an engine the skin paths are empty.
BOOL CProgramTabPage4::OnInitPage()
{
    CQvsWaitCursor wait;
    CQvsScSelectInit* pEngine = Engine();
    const CString strOff = pEngine != nullptr ? pEngine->GetSkinPath(0) : CString();
    const CString strOn = pEngine != nullptr ? pEngine->GetSkinPath(1) : CString();
    for (int nID = IDC_LINE_A; nID <= IDC_NEXT_B + 3; ++nID) {
        // The line and NEXT ids are two blocks, 1098..1105 and 1116..1123; the ids between them
        // belong to other controls, so 1106..1115 are passed over.
        if (nID > IDC_LINE_B + 3 && nID < IDC_NEXT_A) continue;
        if (CKWButton* p = GetButton(nID)) p->SetTexts(strOn, strOff);
    }
    for (int nID : {int(IDC_PAGE_50), int(IDC_PAGE_100), int(IDC_PAGE_200), int(IDC_TEMPLATE_LOAD),
                    int(IDC_HIDE_AFTER_END)})
        if (CKWButton* p = GetButton(nID)) p->SetTexts(strOn, strOff);
    // There is no null test for these three, so their ids must stay in Template().
    for (int nID : {int(IDC_BACK_OPEN), int(IDC_FORWARD_OPEN), int(IDC_LOCK)}) {
        CKWButton* p = GetButton(nID);
        p->SetColorType(0);
        if (nID != IDC_LOCK && pEngine != nullptr)
            p->SetTexts(pEngine->GetOpenButtonSkinPath(0), pEngine->GetOpenButtonSkinPath(1));
    }
    GetButton(IDC_LOCK)->m_nFontSize = 300;
    if (KWStatic* pCover = GetLabel(IDC_LOCK_COVER)) pCover->m_crTop = pCover->m_crBottom = 0x3C3C3C;
    for (int nID = IDC_PAGE_LABEL; nID <= IDC_FORWARD_LABEL; ++nID)
        if (KWStatic* p = GetLabel(nID)) p->ModifyStyleEx(WS_EX_STATICEDGE, 0);

    InitControls();
    if (m_nProgramLevel == 0) {
        // The NEXT boxes take the place of the preview rows.
        const CRect rcLabel = ItemRect(IDC_BACK_LABEL);
        // InitControls has hidden the preview rows at this level, so their space is free. Each box
        // keeps its x; the A row goes to the label's top and the B row 40 lower, in window
        // coordinates rather than dialog units.
        for (int i = 0; i < 8; ++i) {
            CWnd* p = GetDlgItem(IDC_NEXT_A + i);
            p->move(p->x(), rcLabel.top + (i < 4 ? 0 : 40));
        }
    }
    SetScrData();
    ApplyModel();
    return TRUE;
}

CRect CProgramTabPage4::ItemRect(int nID) const
{
    const CWnd* p = GetDlgItem(nID);
    return p != nullptr ? CRect(p->x(), p->y(), p->x() + p->width(), p->y() + p->height()) : CRect();
}

std::vector<CRect> CProgramTabPage4::FrameRects() const
{
    // The top edge moves down while the other three move outwards: (10, 20, 100, 80) becomes (8,
    // 24, 102, 82). The group boxes are hidden by the model but still supply the geometry.
    const auto grow = [](CRect rc) { return CRect(rc.left - 2, rc.top + 4, rc.right + 2, rc.bottom + 2); };
    std::vector<CRect> frames = {grow(ItemRect(IDC_SETTINGS_GROUP)), grow(ItemRect(IDC_LINE_GROUP))};
    if (GetProgManagementFlag() == 3 || m_nCreate == 1) frames.push_back(grow(ItemRect(IDC_NEXT_GROUP)));
    return frames;
}

void CProgramTabPage4::OnCommand(int nID)
{
    // Clicks on the NEXT boxes, the template load box and the end-visibility box need no action
    // here; their states are picked up by GetScrData.
    if (nID >= IDC_PAGE_50 && nID <= IDC_PAGE_200) OnBnClickedPageCount(nID);
    else if (nID == IDC_BACK_OPEN) OnBnClickedBackImage();
    else if (nID == IDC_FORWARD_OPEN) OnBnClickedForwardImage();
    else if (nID >= IDC_LINE_A && nID <= IDC_LINE_B + 3) OnBnClickedLine(nID);
    else if (nID == IDC_LOCK) OnBnClickedBtnLock();
}

void CProgramTabPage4::GetScrData()
{
    // The model's own GetScrData sees only the model's control states, so calling it without this
    // step would miss what the user typed or ticked.
    ReadBackModel();
    CProgramTabPage4Model::GetScrData();
}

int CProgramTabPage4::GetItemMax()
{
    ReadBackModel();
    return CProgramTabPage4Model::GetItemMax();
}

void CProgramTabPage4::OnBnClickedBackImage() { ChooseImage(IDC_BACK_IMAGE); }

void CProgramTabPage4::OnBnClickedForwardImage() { ChooseImage(IDC_FORWARD_IMAGE); }

// No current folder is changed, so there is none to put back afterwards.
void CProgramTabPage4::ChooseImage(int nEditID)
{
    const CString strPath = GetText(nEditID);
    CString strFolder, strName;
    if (!strPath.IsEmpty()) {
        CString strDrive, strDir, strFname, strExt;
        kw::SplitPath(strPath, &strDrive, &strDir, &strFname, &strExt);
        // A bare file name has no drive or directory; the folder then stays empty and the dialog
        // keeps its own starting place.
        if (!(strDrive + strDir).IsEmpty()) strFolder = CString(kw::LocalPath(strDrive + strDir));
        strName = strFname + strExt;
    }
    CString strChosen;
    // Only the edit's text changes here; the path member follows at the next GetScrData.
    if (AskOpenFile(strFolder, strName, CString(s_pszImageFilter), strChosen, this)) SetText(nEditID, strChosen);
}
