/*
 * Runs the open and save dialogs, adds a preview panel to them, and remembers folders and panel
 * settings between runs. Each public function at the end describes its dialog in a DialogSpec and
 * goes through RunDialog, which builds a CCptDrawFileDialog, seeds it from the shared state and
 * calls DoModal. While the dialog is open, a newly highlighted file or a changed panel control
 * leads to OnFileNameChange or OnLayerChange, which fill the preview. OnFileNameOK saves the
 * panel's settings, and RunDialog then hands back paths, folder and layer.
 */
#include "editor/controls/CptDrawFileDialog.h"

#include "editor/controls/CptDrawButton.h"
#include "editor/controls/CptDrawComboBox.h"
#include "editor/controls/CptDrawEdit.h"
#include "editor/controls/QtStrings.h"
#include "engine/drawfile/QvoFile.h"
#include "raster/ImgFile.h"
#include "raster/ImgFileLTEx.h"
#include "system/base/KwTextFile.h"
#include "system/base/VyrFiles.h"

#include <QFileDialog>
#include <QDir>
#include <QGridLayout>
#include <QLineEdit>
#include <QTimer>

#include <algorithm>
#include <cstdlib>

namespace {

CString FromQ(const QString& s) { return CString(reinterpret_cast<const char16_t*>(s.utf16())); }

// Both stay empty until set: without a query EPS counts as unsupported, and without a hook nothing
// is called when a dialog opens.
std::function<bool()> s_fnEpsQuery;
std::function<void(CCptDrawFileDialog&)> s_fnShownHook;

constexpr int IDC_PREVIEW = 1201;
constexpr int IDC_PREVIEW_PICTURES = 1202;
constexpr int IDC_PREVIEW_KEY = 1203;
constexpr int IDC_OPTION = 1204;
constexpr int IDC_FIT = 1205;
constexpr int IDC_KEY_BACK = 1206;
constexpr int IDC_INFO = 1207;
constexpr int IDC_LAYER = 1208;
constexpr int IDC_LAYER_LABEL = 10050;

// The child template 207 without the preview, which is the preview
// control's own class.
const KwDlgItem s_templateItems[] = {
    {1119, u"BUTTON", u"", BS_GROUPBOX, 0, 0, 282, 108},
    {IDC_LAYER, u"COMBOBOX", u"", CBS_DROPDOWNLIST | WS_TABSTOP, 134, 112, 53, 60},
    {IDC_FIT, u"COMBOBOX", u"", CBS_DROPDOWNLIST | WS_TABSTOP, 90, 126, 48, 60},
    {IDC_OPTION, u"BUTTON", u"オプション", BS_AUTOCHECKBOX | WS_TABSTOP, 141, 127, 57, 12},
    {IDC_PREVIEW_PICTURES, u"BUTTON", u"画像ファイルもプレビュー", BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE, 90, 138,
     75, 12},
    {IDC_PREVIEW_KEY, u"BUTTON", u"表示のキーを抜く", BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE, 171, 138, 57, 12},
    {IDC_KEY_BACK, u"COMBOBOX", u"", CBS_DROPDOWNLIST | WS_TABSTOP | WS_VISIBLE, 231, 138, 48, 60},
    {IDC_INFO, u"EDIT", u"", ES_READONLY | ES_AUTOHSCROLL | WS_VISIBLE, 90, 153, 189, 12},
    {IDC_LAYER_LABEL, u"STATIC", u"レイヤー選択", SS_LEFT | WS_VISIBLE, 92, 113, 38, 10},
};
// In dialog units of the whole template, like the item table; the constructor moves it up by
// s_nSystemArea, from 108 to 0.
constexpr RECT s_rcPreview{3, 108, 3 + 84, 108 + 57};
// Of the 171 units of height, 63 remain for the panel once the system area is taken off.
const CSize s_sizeTemplate(282, 171);
// The hidden group box marks where the system dialog keeps its own
// controls: the whole width above this line. Here the system dialog lays
// those out itself, and the panel holds the part of the template below
// the line, moved up by it.
constexpr int s_nSystemArea = 108;

std::vector<KwDlgItem> PanelItems()
{
    std::vector<KwDlgItem> items;
    // Works on a copy of each item, so the table keeps its template positions.
    for (KwDlgItem item : s_templateItems) {
        // The group box lies wholly in the removed area, so it keeps its place but loses its
        // height. The others move up: the layer box goes from 112 to 4.
        if (item.nID == 1119)
            item.cy = 0;
        else
            item.y -= s_nSystemArea;
        items.push_back(item);
    }
    return items;
}

} // namespace

void KwSetEpsPictureSupportQuery(std::function<bool()> fn) { s_fnEpsQuery = std::move(fn); }
bool KwIsEpsPictureSupported() { return s_fnEpsQuery && s_fnEpsQuery(); }
void KwSetFileDialogShownHook(std::function<void(CCptDrawFileDialog&)> fn) { s_fnShownHook = std::move(fn); }

// One state for the whole process, created at the first call. Every dialog reads and writes this
// same object, which is how a setting reaches the next dialog.
CCptDrawFileDialogState& CptDrawFileDialogState()
{
    static CCptDrawFileDialogState s_state;
    return s_state;
}

// Builds name and pattern pairs separated by bars and ended by two bars, the form MfcFilterToQt
// takes apart.
CString GetPictureFilter(bool bMovies)
{
    const bool bEps = KwIsEpsPictureSupported();
    CString strFilter(u"全ての対応フォーマット|*.TGA;*.VDA;*.ICB;*.VST;*.BMP;*.RLE;*.DIB;*.JPG;*.JPEG;*.JPE;*.PCT;"
                      u"*.PICT;*.PSD;*.PDD;*.TIF;*.TIFF;*.GIF;*.PNG;*.JPF;*.JPX;*.JP2;*.JPC");
    // The first entry's pattern list is still open here. Extra patterns must join it before the
    // next piece, whose leading bar closes it.
    if (bEps)
        strFilter += u";*.AI3;*.AI4;*.AI5;*.AI6;*.AI7;*.AI8;*.PS;*.EPS;*.AI;*.EPSF;*.EPSP";
    if (bMovies)
        strFilter += u";*.mov;*.avi";
    strFilter += u"|Targa (*.TGA;*.VDA;*.ICB;*.VST)|*.TGA;*.VDA;*.ICB;*.VST|BMP (*.BMP;*.RLE;*.DIB)|*.BMP;*.RLE;*.DIB|"
                 u"JPEG (*.JPG;*.JPEG;*.JPE)|*.JPG;*.JPEG;*.JPE|PICT ファイル (*.PCT;*.PICT)|*.PCT;*.PICT|"
                 u"Photoshop (*.PSD;*.PDD)|*.PSD;*.PDD|TIFF (*.TIF;*.TIFF)|*.TIF;*.TIFF|GIF (*.GIF)|*.GIF|"
                 u"PNG (*.PNG)|*.PNG|JPEG 2000 (*.JPF;*.JPX;*.JP2;*.JPC)|*.JPF;*.JPX;*.JP2;*.JPC|";
    // The optional entries follow the ten fixed ones, so filter indexes 1 to 10 mean the same
    // entry whether or not EPS or movies are offered.
    if (bEps)
        strFilter += u"汎用 EPS (*.AI3;*.AI4;*.AI5;*.AI6;*.AI7;*.AI8;*.PS;*.EPS;*.AI;*.EPSF;*.EPSP)|"
                     u"*.AI3;*.AI4;*.AI5;*.AI6;*.AI7;*.AI8;*.PS;*.EPS;*.AI;*.EPSF;*.EPSP|";
    if (bMovies)
        strFilter += u"動画 (*.MOV;*.AVI)|*.MOV;*.AVI|";
    strFilter += u"全てのファイル形式|*.*||";
    return strFilter;
}

CString GetImageFilter()
{
    return CString(u"全ての対応フォーマット|*.TGA;*.VDA;*.ICB;*.VST;*.BMP;*.RLE;*.DIB;*.JPG;*.JPEG;*.JPE;*.TIF;*.TIFF;"
                   u"*.PNG;|Targa (*.TGA;*.VDA;*.ICB;*.VST)|*.TGA;*.VDA;*.ICB;*.VST|BMP (*.BMP;*.RLE;*.DIB)|"
                   u"*.BMP;*.RLE;*.DIB|JPEG (*.JPG;*.JPEG;*.JPE)|*.JPG;*.JPEG;*.JPE|TIFF (*.TIF;*.TIFF)|*.TIF;*.TIFF|"
                   u"PNG (*.PNG)|*.PNG|全てのファイル形式|*.*||");
}

// Turns "A|*.a;*.b|B|*.c||" into "A (*.a *.b)" and "B (*.c)".
QStringList MfcFilterToQt(const CString& strFilter)
{
    QStringList filters;
    const QStringList parts = ToQString(strFilter).split(QLatin1Char('|'));
    // Steps over name and pattern pairs. The closing bars leave empty parts behind, and the empty
    // name among them ends the loop.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty())
            break;
        // Empty pieces are skipped because a list may end in a semicolon, as the first one of
        // GetImageFilter does.
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        // The name keeps its own text; Qt reads the patterns from the last
        // parentheses, so they are given there.
        filters << parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return filters;
}

// The system dialog, non-native so that the panel can be added; its OK runs
// the panel's OnFileNameOK first.
class CKwQFileDialog : public QFileDialog {
public:
    CKwQFileDialog(QWidget* pParent, CCptDrawFileDialog* pOwner) : QFileDialog(pParent), m_pOwner(pOwner) {}
    void accept() override
    {
        // The base accept() may still keep the dialog open, for instance to enter a typed folder,
        // so OnFileNameOK can run more than once per dialog.
        if (m_pOwner->OnFileNameOK())
            QFileDialog::accept();
    }

private:
    // Not owned: the owner holds this dialog and so outlives it.
    CCptDrawFileDialog* m_pOwner;
};

CCptDrawFileDialog::CCptDrawFileDialog(BOOL bOpenFileDialog, const CString& strDefExt, const CString& strFileName,
                                       DWORD dwFlags, const CString& strFilter, QWidget* pParent)
    : m_strInitialPath(strFileName), m_bOpen(bOpenFileDialog)
{
    m_pDialog = std::make_unique<CKwQFileDialog>(pParent, this);
    QFileDialog& dlg = *m_pDialog;
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    dlg.setAcceptMode(bOpenFileDialog ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    if (bOpenFileDialog)
        dlg.setFileMode((dwFlags & OFN_ALLOWMULTISELECT) != 0 ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    else
        dlg.setFileMode(QFileDialog::AnyFile);
    // The Qt option is the reverse of the flag: asking before an overwrite means leaving the
    // option off.
    dlg.setOption(QFileDialog::DontConfirmOverwrite, (dwFlags & OFN_OVERWRITEPROMPT) == 0);
    dlg.setOption(QFileDialog::ReadOnly, false);
    // The suffix is handed over without its point, so ".qvo" and "qvo" come to the same.
    CString strExt = strDefExt;
    if (!strExt.IsEmpty() && strExt[0] == u'.')
        strExt = strExt.Mid(1);
    dlg.setDefaultSuffix(ToQString(strExt));
    // The list shows each filter by its name alone, as the filter gives it.
    dlg.setOption(QFileDialog::HideNameFilterDetails, true);
    dlg.setNameFilters(MfcFilterToQt(strFilter));
    // Patterns match names in any case, as on the original file system.
    dlg.setFilter(dlg.filter() & ~QDir::CaseSensitive);

    // Created without a parent; joining the layout, or setParent below, gives it to the dialog,
    // which then deletes it.
    m_pPanel = new CKwTemplateDialog(207, s_sizeTemplate, u"Meiryo UI", 9);
    m_pPanel->CreateItems(PanelItems());
    m_pPreview = new CImageStatic(m_pPanel);
    m_pPreview->SetDlgCtrlID(IDC_PREVIEW);
    m_pPanel->PlaceItem(m_pPreview, RECT{s_rcPreview.left, s_rcPreview.top - s_nSystemArea, s_rcPreview.right,
                                         s_rcPreview.bottom - s_nSystemArea});
    m_pPreview->show();
    // Dialog units turn into pixels here. The result is set as a minimum so that the layout cannot
    // squeeze the template's controls.
    RECT rc{0, 0, s_sizeTemplate.cx, s_sizeTemplate.cy - s_nSystemArea};
    m_pPanel->MapDialogRect(&rc);
    m_pPanel->setMinimumSize(rc.right, rc.bottom);
    // Below the system dialog's own controls, across its whole width.
    if (auto* pGrid = qobject_cast<QGridLayout*>(dlg.layout()))
        pGrid->addWidget(m_pPanel, pGrid->rowCount(), 0, 1, -1);
    else
        m_pPanel->setParent(&dlg);
    m_pPanel->show();

    // The check boxes are read inside OnFileNameChange, so running it again for the current file
    // applies a change. For a layered picture this also puts the layer choice back to the first
    // entry.
    auto rerun = [this](CWnd*, UINT) { OnFileNameChange(m_strCurrentPath); };
    GetItem(IDC_PREVIEW_PICTURES)->SetNotifyHandler(rerun);
    GetItem(IDC_PREVIEW_KEY)->SetNotifyHandler(rerun);
    // A combo box also reports events such as opening its list; without this test each of them
    // would load the picture again.
    GetItem(IDC_KEY_BACK)->SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == CBN_SELCHANGE)
            OnFileNameChange(m_strCurrentPath);
    });
    GetItem(IDC_LAYER)->SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == CBN_SELCHANGE)
            OnLayerChange();
    });
    // With the panel as context the connection ends when the panel is destroyed.
    QObject::connect(&dlg, &QFileDialog::currentChanged, m_pPanel,
                     [this](const QString& path) { OnFileNameChange(FromQ(path)); });
}

// m_pPreview is only borrowed. The dialog deletes it when the members are destroyed, after this
// body, so it is still valid here.
CCptDrawFileDialog::~CCptDrawFileDialog()
{
    // The panel lives in the system dialog; the preview's load ends first.
    m_pPreview->ClearImage();
}

void CCptDrawFileDialog::ShowLayerSelector(bool bShow)
{
    GetItem(IDC_LAYER)->setVisible(bShow);
    GetItem(IDC_LAYER_LABEL)->setVisible(bShow);
}

CString CCptDrawFileDialog::GetInfoText() const { return GetItem(IDC_INFO)->GetWindowText(); }

// DoModal calls this itself, after the start folder and file are set and before the dialog runs.
BOOL CCptDrawFileDialog::OnInitDialog()
{
    auto* pFit = static_cast<CComboBox*>(GetItem(IDC_FIT));
    // The lists are emptied first, so a second DoModal on the same object does not double their
    // entries.
    pFit->ResetContent();
    for (const char16_t* psz : {u"そのまま", u"左右合わせ", u"上下合わせ", u"最小合わせ", u"最大合わせ", u"元サイズ"})
        pFit->AddString(CString(psz));
    // The order matters: OnFileNameChange uses the selected index to look up its key colour.
    auto* pKeyBack = static_cast<CComboBox*>(GetItem(IDC_KEY_BACK));
    pKeyBack->ResetContent();
    for (const char16_t* psz : {u"そのまま", u"黒", u"白"})
        pKeyBack->AddString(CString(psz));

    const CCptDrawFileDialogState& state = CptDrawFileDialogState();
    // The saved settings must be in the controls before OnFileNameChange runs below, since it
    // reads them from there.
    static_cast<CButton*>(GetItem(IDC_PREVIEW_PICTURES))->SetCheck(state.nPreviewPictures);
    static_cast<CButton*>(GetItem(IDC_PREVIEW_KEY))->SetCheck(state.nPreviewKey);
    pKeyBack->SetCurSel(state.nKeyBack);

    // This is the object name Qt gives the name field. If it is not found, the focus stays where
    // it is.
    if (auto* pName = m_pDialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        pName->setFocus(Qt::OtherFocusReason);

    if (GetPathExtension(m_strInitialPath).CompareNoCase(u".psd") != 0) {
        m_nLayerIndex = 0;
        ShowLayerSelector(false);
        // The system dialog shows the initial file chosen without telling of
        // it: its preview and information show from the start, as for a file
        // the operator picks.
        const CString strInitial = InitialFilePath();
        if (!strInitial.IsEmpty())
            OnFileNameChange(strInitial);
    } else {
        // OnFileNameChange sets the layer back to 0, so the caller's layer is kept aside and
        // selected again once the list has been filled. OnLayerChange then shows that layer.
        const int nLayerIndex = m_nLayerIndex;
        OnFileNameChange(m_strInitialPath);
        auto* pLayer = static_cast<CComboBox*>(GetItem(IDC_LAYER));
        pLayer->SetCurSel(nLayerIndex);
        OnLayerChange();
    }
    return TRUE;
}

// The initial file name as a path: a bare name lies in the folder the
// dialog starts in; a pattern names no file.
CString CCptDrawFileDialog::InitialFilePath() const
{
    if (m_strInitialPath.IsEmpty() || m_strInitialPath.Find(u'*') >= 0 || m_strInitialPath.Find(u'?') >= 0)
        return CString();
    if (m_strInitialPath.Find(u'/') >= 0)
        return m_strInitialPath;
    // A folder set by the caller wins over the one the dialog is in.
    const CString strFolder = !m_strInitialDir.IsEmpty() ? m_strInitialDir : FromQ(m_pDialog->directory().absolutePath());
    if (strFolder.IsEmpty())
        return CString();
    // A slash is added only where the folder has none at its end: "/a" and "/a/" both give
    // "/a/b.tga" for "b.tga".
    return strFolder[strFolder.GetLength() - 1] == u'/' ? strFolder + m_strInitialPath
                                                         : strFolder + CString(u"/") + m_strInitialPath;
}

void CCptDrawFileDialog::OnFileNameChange(const CString& strPath)
{
    // Stored before anything can fail, because the panel's handlers and OnLayerChange work on this
    // path later.
    m_strCurrentPath = strPath;
    // Also tells the end of the method whether there was something to show: as long as it is
    // empty, the preview is cleared.
    CString strInfo;
    auto* pLayer = static_cast<CComboBox*>(GetItem(IDC_LAYER));
    if (!strPath.IsEmpty() && CVyrFiles::FileStat(strPath.GetString())) {
        const CString strExt = GetPathExtension(strPath);
        if (strExt.CompareNoCase(u".qvo") == 0) {
            CString strLine;
            CKwTextFile file;
            if (CVyrFiles::FileOpenR(&file, strPath.GetString()) == 1) {
                CVyrFiles::FileReadString(&file, strLine);
                CVyrFiles::FileClose(&file);
            }
            const CString strTag = CQvoFile::CSV_Read(strLine, 0);
            // The tag in the first field decides where the size code stands: field 3 for QVO3 and
            // QVO4, field 8 for QVO2. With any other tag it stays -1, nothing is loaded and the
            // info stays empty.
            int nField = -1;
            if (strTag == u"QVO4") {
                strInfo = u"Qvo File Ver.4";
                nField = 3;
            } else if (strTag == u"QVO3") {
                strInfo = u"Qvo File Ver.3";
                nField = 3;
            } else if (strTag == u"QVO2") {
                strInfo = u"Qvo File Ver.2";
                nField = 8;
            }
            if (nField >= 0) {
                const CString strCode = CQvoFile::CSV_Read(strLine, nField);
                // Text that is no number gives 0, the first size in the table.
                const int nCode = std::atoi(strCode.ToUtf8().c_str());
                static const char16_t* const kSizes[] = {u" SD", u" SD-WIDE", u" HD1080", u" HD720", u" 4K", u" 8K"};
                // Only codes 0 to 5 index the table; others leave the version text without a size.
                if (nCode >= 0 && nCode <= 5)
                    strInfo += kSizes[nCode];
                // The preview comes from a bitmap of the same name beside the file, "a/b.bmp" for
                // "a/b.qvo". Code 0 passes 2 as the second argument, other codes 1.
                if (nCode != -1)
                    m_pPreview->LoadImg(ReplacePathExtension(strPath, CString(u".bmp")), nCode == 0 ? 2 : 1);
            }
            ShowLayerSelector(false);
            m_nLayerIndex = 0;
        } else {
            bool bLayers = false;
            if (strExt.CompareNoCase(u".psd") == 0) {
                // Removes the layers of the file shown before.
                pLayer->ResetContent();
                CStringArray names;
                CImgFileLTEx::LoadLayerNames(strPath.GetString(), names);
                // Entry 0 stands for all layers together, which moves the file's own layers up by
                // one: its layer 0 is entry 1. A file without layer names leaves the list empty
                // and the selector hidden.
                if (!names.empty()) {
                    pLayer->AddString(CString(u"全レイヤー"));
                    for (const CString& strName : names)
                        pLayer->AddString(strName);
                    bLayers = true;
                }
                pLayer->SetCurSel(0);
            }
            m_nLayerIndex = 0;
            ShowLayerSelector(bLayers);

            // In the order of the key background box: green for its first entry, then black and
            // white.
            static const DWORD kKeyColours[] = {0xFF00FF00, 0xFF000000, 0xFFFFFFFF};
            if (static_cast<CButton*>(GetItem(IDC_PREVIEW_KEY))->GetCheck() != 0) {
                m_pPreview->SetKeyMode(3);
                const int nBack = static_cast<CComboBox*>(GetItem(IDC_KEY_BACK))->GetCurSel();
                // No selection gives -1, which falls back to the first colour.
                m_pPreview->SetKeyColor(kKeyColours[nBack >= 0 && nBack < 3 ? nBack : 0]);
            } else {
                m_pPreview->SetKeyMode(1);
            }
            // With the box unchecked no picture is read, so the info stays empty and the preview
            // is cleared below.
            if (static_cast<CButton*>(GetItem(IDC_PREVIEW_PICTURES))->GetCheck() != 0) {
                CKWFrameBuffer fb;
                // 0 means the picture was loaded; only then is there a size to report.
                if (CImgFile::LoadImg(strPath.GetString(), &fb, nullptr) == 0) {
                    m_pPreview->SetFrameBuffer(&fb, 0);
                    strInfo.Format(u"W=%d : H=%d", static_cast<int>(fb.GetWidth()), static_cast<int>(fb.GetHeight()));
                }
            }
        }
    }
    if (strInfo.IsEmpty())
        m_pPreview->ClearImage();
    GetItem(IDC_INFO)->SetWindowText(strInfo);
}

// Reloads the preview for the selected layer and leaves the info text as it was.
void CCptDrawFileDialog::OnLayerChange()
{
    const int nSel = static_cast<CComboBox*>(GetItem(IDC_LAYER))->GetCurSel();
    // No selection counts as entry 0, all layers.
    m_nLayerIndex = nSel < 0 ? 0 : nSel;
    bool bShown = false;
    if (static_cast<CButton*>(GetItem(IDC_PREVIEW_PICTURES))->GetCheck() != 0) {
        // Entry 0 is the whole picture, so the file's own count is one lower: entry 3 loads layer
        // 2.
        if (m_nLayerIndex >= 1) {
            CImgFileLTEx img;
            if (img.LoadLayer(m_strCurrentPath.GetString(), m_nLayerIndex - 1) == 0) {
                m_pPreview->SetFrameBuffer(img.GetImg(), 0);
                bShown = true;
            }
        } else {
            CKWFrameBuffer fb;
            if (CImgFile::LoadImg(m_strCurrentPath.GetString(), &fb, nullptr) == 0) {
                m_pPreview->SetFrameBuffer(&fb, 0);
                bShown = true;
            }
        }
    }
    if (!bShown)
        m_pPreview->ClearImage();
}

BOOL CCptDrawFileDialog::OnFileNameOK()
{
    // Reached only through accept(), so cancelling leaves the remembered settings as they were.
    CCptDrawFileDialogState& state = CptDrawFileDialogState();
    state.nPreviewPictures = static_cast<CButton*>(GetItem(IDC_PREVIEW_PICTURES))->GetCheck();
    state.nPreviewKey = static_cast<CButton*>(GetItem(IDC_PREVIEW_KEY))->GetCheck();
    state.nKeyBack = static_cast<CComboBox*>(GetItem(IDC_KEY_BACK))->GetCurSel();
    const int nSel = static_cast<CComboBox*>(GetItem(IDC_LAYER))->GetCurSel();
    m_nLayerIndex = nSel < 0 ? 0 : nSel;
    return TRUE;
}

namespace {

// The names in the dialog's name field: each between quotes when several
// were typed, else the field's text.
QStringList TypedNames(const QFileDialog& dlg)
{
    const auto* pEdit = dlg.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    const QString strText = pEdit ? pEdit->text().trimmed() : QString();
    // Without quotes the whole text is one name, even with spaces in it.
    if (!strText.contains(u'"')) return strText.isEmpty() ? QStringList() : QStringList{strText};
    QStringList names;
    const QStringList parts = strText.split(u'"');
    // Splitting at the quotes puts the names at odd places: "a" "b" gives an empty part, a, a
    // space, b and an empty part.
    for (qsizetype i = 1; i < parts.size(); i += 2)
        if (!parts[i].isEmpty()) names << parts[i];
    return names;
}

// The chosen files in the order their names were typed: the dialog lists
// several in the order its list selected them, and its list selects a
// typed name only once its folder listing, on a thread of its own, has
// come to it, so a busy machine turned red, green, blue into green, red,
// blue. Files chosen otherwise keep the dialog's order, after them.
QStringList InTypedOrder(QStringList files, const QStringList& typed)
{
    // The rank is the place among the typed names, or their count for a file that was not typed,
    // which puts it last. The slash in front of the name keeps "a.tga" from matching "ba.tga".
    const auto rank = [&](const QString& strFile) {
        for (qsizetype i = 0; i < typed.size(); ++i)
            if (strFile == typed[i] || strFile.endsWith(u'/' + typed[i])) return i;
        return typed.size();
    };
    // Must be stable, since files that were not typed share one rank and have to keep the dialog's
    // order. Typed red, green, blue and listed green, red, blue, the files rank 1, 0, 2 and come
    // out as typed.
    std::stable_sort(files.begin(), files.end(),
                     [&](const QString& a, const QString& b) { return rank(a) < rank(b); });
    return files;
}

} // namespace

int CCptDrawFileDialog::DoModal()
{
    QFileDialog& dlg = *m_pDialog;
    // Set before the file is selected, because a bare name is looked up in the dialog's current
    // folder.
    if (!m_strInitialDir.IsEmpty())
        dlg.setDirectory(ToQString(m_strInitialDir));
    const QStringList filters = dlg.nameFilters();
    // The index counts from 1; 0 or a number past the end leaves the dialog's own choice of
    // filter.
    if (m_nFilterIndex >= 1 && m_nFilterIndex <= filters.size())
        dlg.selectNameFilter(filters[m_nFilterIndex - 1]);
    const CString strName = GetPathFileName(m_strInitialPath);
    // A pattern such as "*.tga" is not offered as a file. A name with a folder is passed whole, so
    // it can lead away from the start folder.
    if (!strName.IsEmpty() && strName.Find(u'*') < 0)
        dlg.selectFile(ToQString(m_strInitialPath.Find(u'/') >= 0 ? m_strInitialPath : strName));
    OnInitDialog();
    if (s_fnShownHook) {
        // The timer can fire only once exec() runs its event loop, so the hook is called with the
        // dialog already open.
        QTimer::singleShot(0, m_pPanel, [this] { s_fnShownHook(*this); });
    }
    const int nResult = dlg.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
    // A preview load may still be running when the dialog closes; it is waited for before the
    // result is handled.
    m_pPreview->WaitLoad();
    // Cleared after a cancel too, so paths of an earlier run cannot be taken for a new choice.
    m_paths.clear();
    if (nResult == IDOK) {
        for (const QString& s : InTypedOrder(dlg.selectedFiles(), TypedNames(dlg)))
            m_paths.push_back(FromQ(s));
    }
    return nResult;
}

// The first of several files, or an empty string after a cancel.
CString CCptDrawFileDialog::GetPathName() const { return m_paths.empty() ? CString() : m_paths.front(); }

namespace {

// What sets one kind of dialog apart. nFolder indexes the remembered folders of the shared state,
// and bStoreFolder tells whether OK updates that entry.
struct DialogSpec {
    BOOL bOpen;
    const char16_t* pszDefExt;
    DWORD dwFlags;
    int nFolder;
    bool bStoreFolder;
};

constexpr DWORD kOpenFlags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_ENABLESIZING;
constexpr DWORD kSaveFlags = OFN_OVERWRITEPROMPT | OFN_ENABLESIZING;

// One run of the dialog: the folder of its kind, and after OK the chosen
// paths and the folder stored back. Cancel changes nothing.
bool RunDialog(const DialogSpec& spec, const CString& strFileName, const CString& strFilter, QWidget* pParent,
               int nFilterIndex, int* pnLayerIndex, std::vector<CString>& paths)
{
    CCptDrawFileDialogState& state = CptDrawFileDialogState();
    CCptDrawFileDialog dlg(spec.bOpen, CString(spec.pszDefExt), strFileName, spec.dwFlags, strFilter, pParent);
    // The layer goes both ways: in as the one to show first, and back to the caller only after OK.
    dlg.m_nLayerIndex = pnLayerIndex != nullptr ? *pnLayerIndex : 0;
    dlg.SetInitialDir(state.strFolders[spec.nFolder]);
    dlg.SetFilterIndex(nFilterIndex);
    if (dlg.DoModal() != IDOK)
        return false;
    paths = dlg.GetPathNames();
    // An accepted dialog without a path counts as cancelled, so callers may take front() after
    // true.
    if (paths.empty())
        return false;
    // The first path stands for all of them when several were chosen.
    if (spec.bStoreFolder)
        state.strFolders[spec.nFolder] = GetPathFolder(paths.front());
    if (pnLayerIndex != nullptr)
        *pnLayerIndex = dlg.m_nLayerIndex;
    return true;
}

// strPath goes in as the name to start with and is replaced only when the dialog was accepted.
bool RunOne(const DialogSpec& spec, CString& strPath, const CString& strFilter, QWidget* pParent, int nFilterIndex = 1,
            int* pnLayerIndex = nullptr)
{
    std::vector<CString> paths;
    if (!RunDialog(spec, strPath, strFilter, pParent, nFilterIndex, pnLayerIndex, paths))
        return false;
    strPath = paths.front();
    return true;
}

const CString kQvoFilter(u"QVO Files (*.qvo)|*.qvo|All Files (*.*)|*.*||");

} // namespace

bool OpenQvoFileDialog(CString& strPath)
{
    return RunOne({TRUE, u".qvo", kOpenFlags, KWFOLDER_QVO, true}, strPath, kQvoFilter, nullptr);
}

bool SaveQvoFileDialog(CString& strPath)
{
    return RunOne({FALSE, u".qvo", kSaveFlags, KWFOLDER_QVO, true}, strPath, kQvoFilter, nullptr);
}

bool OpenPictureFileDialog(CString& strPath, QWidget* pParent, int* pnLayerIndex)
{
    // The starting filter is the remembered picture filter index, which the texture dialog uses
    // too.
    return RunOne({TRUE, u".tga", kOpenFlags, KWFOLDER_PICTURE, true}, strPath, GetPictureFilter(false), pParent,
                  CptDrawFileDialogState().nPictureFilterIndex, pnLayerIndex);
}

bool OpenPictureFilesDialog(std::vector<CString>& paths, int* pnLayerIndex)
{
    // "*.tga" is a pattern, so the dialog starts with no file selected. paths is replaced only
    // after OK.
    return RunDialog({TRUE, u".tga", kOpenFlags | OFN_ALLOWMULTISELECT, KWFOLDER_PICTURE, true}, CString(u"*.tga"),
                     GetPictureFilter(false), nullptr, CptDrawFileDialogState().nPictureFilterIndex, pnLayerIndex,
                     paths);
}

bool SaveFileDialogWithPreview(CString& strPath, const CString& strDefExt, const CString& strFilter, QWidget* pParent)
{
    std::vector<CString> paths;
    // The folder is only read, not stored back, so a save elsewhere does not move the next start.
    // The spec points into strDefExt, which lives until the dialog is done.
    const DialogSpec spec{FALSE, strDefExt.GetString(), kSaveFlags, KWFOLDER_SAVE, false};
    if (!RunDialog(spec, strPath, strFilter, pParent, 1, nullptr, paths))
        return false;
    strPath = paths.front();
    return true;
}

bool OpenImageFileDialog(CString& strPath, QWidget* pParent)
{
    return RunOne({TRUE, u".tga", kOpenFlags, KWFOLDER_IMAGE, true}, strPath, GetImageFilter(), pParent);
}

bool OpenImageFilesDialog(std::vector<CString>& paths)
{
    // Starts on filter 1, the entry for all supported formats, not on the remembered picture
    // filter.
    return RunDialog({TRUE, u".tga", kOpenFlags | OFN_ALLOWMULTISELECT, KWFOLDER_IMAGE, true}, CString(u"*.tga"),
                     GetImageFilter(), nullptr, 1, nullptr, paths);
}

bool OpenAviFileDialog(CString& strPath)
{
    return RunOne({TRUE, u".avi", kOpenFlags, KWFOLDER_MOVIE, true}, strPath, CString(u"動画 (*.AVI)|*.AVI||"), nullptr);
}

bool OpenMovieFileDialog(CString& strPath)
{
    // Shares its folder with OpenAviFileDialog, so a choice in one moves the start of the other.
    return RunOne({TRUE, u".avi", kOpenFlags, KWFOLDER_MOVIE, true}, strPath,
                  CString(u"動画 (*.MOV;*.AVI)|*.MOV;*.AVI|AVIファイル (*.avi)|*.avi|QuickTimeファイル (*.mov)|*.mov|"
                          u"All Files (*.*)|*.*||"),
                  nullptr);
}

bool OpenTextureFileDialog(CString& strPath, int nMovies)
{
    // Any nonzero nMovies adds the movie patterns to the first entry and a movie entry of its own.
    return RunOne({TRUE, u".tga", kOpenFlags, KWFOLDER_TEXTURE, true}, strPath, GetPictureFilter(nMovies != 0),
                  nullptr, CptDrawFileDialogState().nPictureFilterIndex);
}

bool OpenColladaFileDialog(CString& strPath)
{
    return RunOne({TRUE, u".dae", kOpenFlags, KWFOLDER_MODEL, true}, strPath, CString(u"OpenCOLLADA (*.dae)|*.dae||"),
                  nullptr);
}
