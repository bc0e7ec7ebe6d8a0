#pragma once
// The editor's one file dialog, with its preview panel (a non-native
// QFileDialog with the panel of template 207 added), the functions that open
// it for each kind of file, and the path functions the whole editor uses.

#include "editor/controls/KwTemplateDialog.h"
#include "platform/CString.h"
#include "raster/KWFrameBuffer.h"
#include "system/playout/ui/ImageStatic.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QFileDialog;
class CCptDrawButton;
class CCptDrawComboBox;
class CCptDrawEdit;
class CCptDrawStatic;

// ---- Path functions ------------------------------------------------------

CString GetPathFolder(const CString& strPath);
CString GetPathTitle(const CString& strPath);
CString GetPathFileName(const CString& strPath);
CString GetPathExtension(const CString& strPath);
CString GetPathWithoutExtension(const CString& strPath);
CString ReplacePathExtension(const CString& strPath, const CString& strExtension);
CString MakeSafeFileName(const CString& strText);
// 0 usable, 1 empty, 2 a whole reserved device name (any case), 3 a
// character a file name may not hold.
int CheckFileName(const CString& strName);

// ---- Process-wide state --------------------------------------------------

enum EKwFileFolder {
    KWFOLDER_QVO = 0, KWFOLDER_PICTURE, KWFOLDER_SAVE, KWFOLDER_TEXTURE, KWFOLDER_IMAGE, KWFOLDER_MOVIE,
    KWFOLDER_MODEL, KWFOLDER_COUNT
};

struct CCptDrawFileDialogState {
    CString strFolders[KWFOLDER_COUNT];
    int nPictureFilterIndex = 1;     // 1-based, as the dialog's filter index
    int nPreviewPictures = 1;        // check box 1202
    int nPreviewKey = 0;             // check box 1203
    int nKeyBack = 0;                // combo 1206
};
// The editor's start-up fills it; the dialogs read and update it.
CCptDrawFileDialogState& CptDrawFileDialogState();

// Whether the image loader's EPS picture support is on. The engine's
// start-up owns the switch; until it exists the editor installs a reader
// here (none: off).
void KwSetEpsPictureSupportQuery(std::function<bool()> fn);
bool KwIsEpsPictureSupported();

// ---- Filters -------------------------------------------------------------

CString GetPictureFilter(bool bMovies);
CString GetImageFilter();
// "Name|patterns|Name|patterns||" as Qt name filters "Name (patterns)".
QStringList MfcFilterToQt(const CString& strFilter);

// ---- The dialog ----------------------------------------------------------

constexpr DWORD OFN_READONLY = 0x1;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x2;
constexpr DWORD OFN_HIDEREADONLY = 0x4;
constexpr DWORD OFN_ALLOWMULTISELECT = 0x200;
constexpr DWORD OFN_FILEMUSTEXIST = 0x1000;
constexpr DWORD OFN_ENABLESIZING = 0x00800000;

class CCptDrawFileDialog {
public:
    CCptDrawFileDialog(BOOL bOpenFileDialog, const CString& strDefExt, const CString& strFileName, DWORD dwFlags,
                       const CString& strFilter, QWidget* pParent = nullptr);
    ~CCptDrawFileDialog();

    // The panel of template 207: its controls by id.
    CKwTemplateDialog& GetPanel() { return *m_pPanel; }
    QFileDialog& GetFileDialog() { return *m_pDialog; }
    CImageStatic& GetPreview() { return *m_pPreview; }
    CWnd* GetItem(int nID) const { return m_pPanel->GetDlgItem(nID); }

    void SetInitialDir(const CString& strFolder) { m_strInitialDir = strFolder; }
    void SetFilterIndex(int nIndex) { m_nFilterIndex = nIndex; }

    // 1 OK, 2 Cancel.
    int DoModal();
    CString GetPathName() const;
    std::vector<CString> GetPathNames() const { return m_paths; }

    // Steps of the window's life, also driven by tests.
    BOOL OnInitDialog();
    void OnFileNameChange(const CString& strPath);
    void OnLayerChange();
    BOOL OnFileNameOK();
    CString GetInfoText() const;

    int m_nLayerIndex = 0;

private:
    void ShowLayerSelector(bool bShow);
    CString InitialFilePath() const;

    std::unique_ptr<QFileDialog> m_pDialog;
    CKwTemplateDialog* m_pPanel = nullptr;
    CImageStatic* m_pPreview = nullptr;
    CString m_strInitialPath;
    CString m_strCurrentPath;
    CString m_strInitialDir;
    int m_nFilterIndex = 1;
    BOOL m_bOpen;
    std::vector<CString> m_paths;
};

// ---- Dialog functions (true when OK was pressed) -------------------------

bool OpenQvoFileDialog(CString& strPath);
bool SaveQvoFileDialog(CString& strPath);
bool OpenPictureFileDialog(CString& strPath, QWidget* pParent, int* pnLayerIndex);
bool OpenPictureFilesDialog(std::vector<CString>& paths, int* pnLayerIndex);
bool SaveFileDialogWithPreview(CString& strPath, const CString& strDefExt, const CString& strFilter, QWidget* pParent);
bool OpenImageFileDialog(CString& strPath, QWidget* pParent);
bool OpenImageFilesDialog(std::vector<CString>& paths);
bool OpenAviFileDialog(CString& strPath);
bool OpenMovieFileDialog(CString& strPath);
bool OpenTextureFileDialog(CString& strPath, int nMovies);
bool OpenColladaFileDialog(CString& strPath);

// Called with the dialog once it is shown and modal; tests drive it from
// here (a null hook leaves it to the operator).
void KwSetFileDialogShownHook(std::function<void(CCptDrawFileDialog&)> fn);
