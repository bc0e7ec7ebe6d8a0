#pragma once
// "放送複写": where a broadcast is copied to. The caller sets the source
// (location path ending in "\", location name, programme, broadcast, whether
// it is static), the window's three location lists and the engine, and runs
// it modally:
//   -1  cancelled (the Cancel button or the close box);
//    1  a line folder of the destination broadcast exists and the operator
//       agreed to have it deleted before the copy;
//    0  a new destination: its programme folder exists now and holds a
//       copy of the source programme's master, retitled, without template.
// With 0 and 1 the four destination results are set; the same-location
// flag only with 0. The broadcast folders are copied by the caller.
// Enter and Escape do nothing, so only the buttons and the close box end
// it. GUI thread only.

#include "editor/controls/KwTemplateDialog.h"
#include "platform/CString.h"
#include "platform/MessageTarget.h"
#include "programme/controls/KWButton.h"
#include "programme/controls/KWEdit.h"
#include "programme/controls/KWStatic.h"

class CKWComboCtrl;
class CQvsScSelectInit;
class QEvent;
class QObject;

class CCpyBroadCast : public CKwTemplateDialog {
public:
    static constexpr UINT IDD = 12035;
    enum : int {
        IDC_SOURCE_LABEL = 1007, IDC_DEST_LABEL = 1008, IDC_GENRE_LABEL = 1009, IDC_PROGRAM_LABEL = 1010,
        IDC_NAME_LABEL = 1011, IDC_GENRE_COMBO = 1017, IDC_PROGRAM_COMBO = 1215, IDC_NAME = 1168,
        IDC_RESTORE = 1183,
    };
    enum : UINT {
        // lParam: the placeholder id of the combo whose list closed.
        WM_COMBO_CLOSED = WM_USER + 112,
        WM_GENRE_NOTICE = WM_USER + 113,
        WM_PROGRAM_NOTICE = WM_USER + 114,
    };

    explicit CCpyBroadCast(QWidget* pParent = nullptr);
    ~CCpyBroadCast() override;

    BOOL OnCommand(UINT nID) override;
    void OnBnClickedOk();
    void OnBnClickedRestore();
    // WM_SIZE: the layout of the client size, once initialised.
    void OnSize(int cx, int cy);
    // The genre's programmes into the programme combo; strShow empty shows
    // the first (or nothing).
    void FillProgramCombo(const CString& strGenre, const CString& strShow);

    CKWComboCtrl* GetGenreCombo() const { return m_pGenreCombo; }
    CKWComboCtrl* GetProgramCombo() const { return m_pProgramCombo; }
    CKWButton& GetOkButton() { return m_ok; }
    CKWButton& GetCancelButton() { return m_cancel; }
    CKWButton& GetRestoreButton() { return m_restore; }
    CKWEdit& GetNameEdit() { return m_edit; }
    KWStatic& GetLabel(int nID) { return m_labels[nID - IDC_SOURCE_LABEL]; }

    // ---- in declaration order as the dialog defines them
    int m_rcGenreOpen[4] = {};       // left, top, width, open height
    int m_rcProgramOpen[4] = {};
    int m_nSameLocation = 0;         // result, with end code 0 only
    int m_nInitialized = 0;
    CKWComboCtrl* m_pGenreCombo = nullptr;     // owned
    CKWComboCtrl* m_pProgramCombo = nullptr;   // owned
    CKWButton m_ok, m_cancel, m_restore;
    KWStatic m_labels[5];                      // 1007 .. 1011
    CKWEdit m_edit;
    // Set by the caller.
    CString m_strSourceLocationPath;
    CString m_strSourceLocationName;
    CString m_strSourceProgram;
    CString m_strSourceBroadcast;
    CStringArray m_arrFolder, m_arrScFolder, m_arrName;   // only the last two are read
    CQvsScSelectInit* m_pEngine = nullptr;                // not owned
    int m_nStaticSource = 0;
    // Results.
    CString m_strDestScFolder;
    CString m_strDestLocationName;
    CString m_strDestProgram;
    CString m_strDestBroadcast;

protected:
    BOOL OnInitDialog() override;
    void OnCancel() override;
    void OnPaint() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void resizeEvent(QResizeEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    CKWComboCtrl* MakeCombo(CStatic& place, UINT nMessage);
    // The combo notices (lParam 0 opened, 1 chosen, 2 closed unchosen).
    void OnComboNotice(CKWComboCtrl* pCombo, LPARAM lParam);
    void OnComboClosed(int nPlaceholder);
    // A combo back at its closed place.
    void PlaceClosed(CKWComboCtrl* pCombo);
    void CloseOpenLists();
    CString SecondPathOf(const CString& strGenre) const;
    // The new destination programme's folder with the source's master,
    // retitled and without template: false after the failure's box.
    bool MakeProgramFolder(const CString& strProgramFolder);
    void Refuse(const CString& strText, const CString& strCaption);
    void FocusName();
    void Log(int nLevel, int nType, const CString& strText) const;
    COLORREF BackColor() const;

    // The template's placeholders of the two combos.
    CStatic m_placeGenre, m_placeProgram;
    // The combos' closed places, set by the layout.
    CRect m_rcGenreBase, m_rcProgramBase;
    bool m_bFilterInstalled = false;
    // Set while the dialog closes one list because another opens: that
    // closing enables nothing.
    bool m_bSwitchingLists = false;
};
