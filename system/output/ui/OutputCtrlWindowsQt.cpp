/*
 * Implements the factory through which output controls create, show and destroy their debug
 * windows, as one static object handed over at registration. Each call does its widget work inside
 * KwOnGuiThread, whose lambdas may use the caller's locals because it returns only after they have
 * run.
 */
#include "system/output/ui/OutputCtrlWindowsQt.h"

#include <QPointer>

#include <memory>

#include "system/base/ui/GuiThread.h"
#include "system/output/ui/OutctrlDebugDlg.h"
#include "system/output/ui/OutctrlMngDebugDlg.h"

using namespace ovrin::plumo;

// What a window handle points to. The QPointer becomes null when the dialog is deleted, so a
// handle can outlive its dialog; the handle itself is freed by Destroy.
struct ovrin::plumo::KwOutputCtrlWindow {
    QPointer<CDialogEx> pDialog;
};

namespace {

// Must equal the IDD values of the two dialogs.
constexpr int kOutputDebug = 2010, kManagerDebug = 2012;

class CKwOutputCtrlWindowsQt : public IKwOutputCtrlWindows {
public:
    HKWOUTCTRLWND Create(int nTemplate, IOutputCtrl* pOwner) override
    {
        if (nTemplate != kOutputDebug || pOwner == nullptr) return nullptr;
        HKWOUTCTRLWND hMade = nullptr;
        KwOnGuiThread([&] {
            auto* pDialog = new COutctrlDebugDlg;
            // Set before CreateDlg, so the dialog has its owner from its first tick on.
            pDialog->SetOwner(pOwner);
            if (!pDialog->CreateDlg(nullptr)) {
                // A failed creation leaves hMade null, which the caller gets as its result.
                delete pDialog;
                return;
            }
            auto pWindow = std::make_unique<KwOutputCtrlWindow>();
            pWindow->pDialog = pDialog;
            hMade = pWindow.release();
        });
        return hMade;
    }

    // The dialog keeps a pointer to the lock, so the lock must outlive the window.
    HKWOUTCTRLWND Create(int nTemplate, CVacOutputManager* pOwner, std::recursive_mutex& lock) override
    {
        if (nTemplate != kManagerDebug || pOwner == nullptr) return nullptr;
        HKWOUTCTRLWND hMade = nullptr;
        KwOnGuiThread([&] {
            auto* pDialog = new COutctrlMngDebugDlg;
            pDialog->SetOwner(pOwner, &lock);
            if (!pDialog->CreateDlg(nullptr)) {
                delete pDialog;
                return;
            }
            auto pWindow = std::make_unique<KwOutputCtrlWindow>();
            pWindow->pDialog = pDialog;
            hMade = pWindow.release();
        });
        return hMade;
    }

    void Show(HKWOUTCTRLWND hWindow) override
    {
        if (hWindow == nullptr) return;
        KwOnGuiThread([hWindow] {
            if (CDialogEx* pDialog = hWindow->pDialog.data()) {
                pDialog->show();
                pDialog->raise();
            }
        });
    }

    void Destroy(HKWOUTCTRLWND hWindow) override
    {
        if (hWindow == nullptr) return;
        // The dialog goes first, because the lambda reads it through the handle. Deleting null
        // does nothing if it is already gone.
        KwOnGuiThread([hWindow] { delete hWindow->pDialog.data(); });
        delete hWindow;
    }
};

// Defined before s_unload, so it is destroyed after it and still exists when the unload check
// runs.
CKwOutputCtrlWindowsQt s_windows;

// Unloading this library takes the factory away while its code is there.
struct COutputCtrlWindowsUnload {
    ~COutputCtrlWindowsUnload()
    {
        // Another factory registered in the meantime is left in place.
        if (KwGetOutputCtrlWindows() == &s_windows) KwSetOutputCtrlWindows(nullptr);
    }
} s_unload;

} // namespace

void KwRegisterOutputCtrlWindows() { KwSetOutputCtrlWindows(&s_windows); }
