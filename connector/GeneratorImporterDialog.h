#pragma once
// The importer's setup dialog: made on the host's window thread when the
// host opens a clip's setup. While it initialises it saves the sequence's
// picture under the playback cursor as the caption editor's background,
// starts the editor on the clip's caption file, shrinks itself to nothing
// and clicks its own OK, which tells the host that the parameter changed
// and that the setup is done.
//
// The host may destroy the setup from inside the close-setup notification
// that OK sends. The dialog then goes only after its own handler returned:
// Release never deletes it under running code of its own.
//
// Keyboard routing: a Qt dialog takes Tab, Enter and Escape itself in any
// Qt host, so no message hook sends the keys of this modeless dialog
// through the plug-in, and no set of dialog windows is kept for one.

#include <QDialog>

#include <cstdint>
#include <mutex>
#include <string>

#include "connector/EdiusHost.h"
#include "connector/GeneratorImporterSetup.h"
#include "platform/WinTypes.h"

class QLineEdit;
class QPushButton;

namespace OVRINCaptoConnector {

// The dialog's resource and its items.
constexpr UINT IDD_GENERATOR_IMPORTER = 20000;
constexpr UINT IDC_STATIC_Y = 20000, IDC_STATIC_U = 20001, IDC_STATIC_V = 20002;
constexpr UINT IDC_EDIT_Y = 20003, IDC_EDIT_U = 20004, IDC_EDIT_V = 20005;
constexpr UINT IDC_BUTTON_SETTING = 20006;
constexpr UINT IDOK_BUTTON = 1, IDCANCEL_BUTTON = 2;

class CGeneratorImporterDialog;

// Where the dialog's timers run: Qt's timers unless a host of the tests
// holds them, which then calls Tick itself.
class IGeneratorImporterTimers {
public:
    virtual ~IGeneratorImporterTimers() = default;
    virtual void SetTimer(CGeneratorImporterDialog* pDialog, UINT nIDEvent, UINT nElapse) = 0;
    virtual void KillTimer(CGeneratorImporterDialog* pDialog, UINT nIDEvent) = 0;
};
// Null returns to Qt's timers; only while no dialog lives.
void SetGeneratorImporterTimers(IGeneratorImporterTimers* pTimers);

class CGeneratorImporterDialog : public QDialog {
public:
    // Takes references to the renderer and the factory, asks for the
    // notifier and reads the importer's file name and parameter.
    CGeneratorImporterDialog(uint64_t nInstance, edius::IKwUnknown* pRenderer,
                             edius::ICtsPlugInServiceFactory* pFactory);
    ~CGeneratorImporterDialog() override;

    // Builds the window from resource 20000 (owned by pParent when given)
    // and runs OnInitDialog. False when no window was made.
    bool Create(QWidget* pParent);
    // The window goes and its timers end; the object stays for Release.
    void DestroyWindow();
    // The owner lets go: deleted at once when none of its handlers runs,
    // else once the outermost has returned.
    void Release();
    // Writes the current parameter where the importer's is, under the lock.
    void Apply();

    // A timer's tick, as Qt's timer or the tests' timers give it.
    void Tick(UINT nIDEvent) { CHandler h(this); OnTimer(nIDEvent); }
    QWidget* GetDlgItem(UINT nID) const;
    bool IsHostInactive() const { return m_bHostInactive; }
    bool HasFiveSecondsPassed() const { return m_bFiveSeconds; }

    // The items' dialog units: positions, then sizes.
    static QRect ItemRect(UINT nID);

protected:
    virtual BOOL OnInitDialog();
    void OnTimer(UINT nIDEvent);
    void OnKillfocusEditV();
    void OnActivateApp(BOOL bActive);
    void OnOK();
    void OnCancel();
    edius::HRESULT NotifyeChangeParameter();
    edius::HRESULT NotifyeCloseSetup(int32_t nOk);

    void accept() override;
    void reject() override;
    void showEvent(QShowEvent* pEvent) override;
    void closeEvent(QCloseEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;
    void timerEvent(QTimerEvent* pEvent) override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    // Counts the dialog's own code on the stack around each entry from Qt
    // or the host, and lets a pending Release delete it after the last.
    class CHandler {
    public:
        explicit CHandler(CGeneratorImporterDialog* p) : m_p(p) { ++m_p->m_nHandlerDepth; }
        ~CHandler();
        CHandler(const CHandler&) = delete;
        CHandler& operator=(const CHandler&) = delete;

    private:
        CGeneratorImporterDialog* m_p;
    };

    void SetTimer(UINT nIDEvent, UINT nElapse);
    void KillTimer(UINT nIDEvent);
    void PostOkClick();
    BOOL SaveBackground(edius::ICtsPix* pSource, edius::ICtsCorePixColorSpaceConverter* pConverter,
                        const std::u16string& strPath, bool bPath);

    uint64_t m_nInstance;
    edius::IKwUnknown* m_pIPlugInRenderer;
    edius::ICtsPlugInServiceFactory* m_pServiceFactory;
    edius::ICtsPlugInNotifierSuite* m_pIPlugInNotifier = nullptr;
    std::mutex m_lock;  // guards the three parameter fields
    CGeneratorImporterParameter* m_pParameter = nullptr;
    uint32_t m_nSavedParameter = 0;
    uint32_t m_nCurrentParameter = 0;
    std::u16string m_strFileName;
    bool m_bShown = false;
    bool m_bHostInactive = false;
    bool m_bFiveSeconds = false;

    QLineEdit* m_pEdit[3] = {};
    QPushButton* m_pSetting = nullptr;
    QPushButton* m_pOk = nullptr;
    QPushButton* m_pCancel = nullptr;
    int m_nQtTimer[4] = {};  // Qt's id per timer 1 to 3, 0 when stopped
    int m_nHandlerDepth = 0;
    bool m_bWindowGone = false;  // DestroyWindow ran
    bool m_bReleased = false;    // the owner let go
};

// The maker the importer's create setup calls. Null without a Qt widget
// application: a host that runs none can show no dialog.
IGeneratorImporterSetup* CreateGeneratorImporterSetup(uint64_t nInstance, edius::IKwUnknown* pRenderer,
                                                      edius::ICtsPlugInServiceFactory* pFactory);
// Registers the maker, when the host runs a Qt widget application (Startup
// calls it); otherwise the importer makes no setup.
void RegisterGeneratorImporterDialog();

}  // namespace OVRINCaptoConnector
