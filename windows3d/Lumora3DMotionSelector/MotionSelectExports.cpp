/*
 * Puts the motion dialog behind plain functions that answer a failure with a value instead of an
 * exception. The two one-shot calls build a dialog on the stack, give it the image or scene first,
 * then the root and path, and return what DoModal answers. The create and release pair instead
 * leaves a heap dialog with the caller, who must hand it back to be deleted.
 */
#include "windows3d/Lumora3DMotionSelector/MotionSelectExports.h"

#include <new>

#include "windows3d/Lumora3DMotionSelector/MotionSelectDlg.h"
#include "system/base/VyrLog.h"

namespace {

// No exception leaves an export: a failure is the export's failure answer.
template <typename F>
int Guarded(const char16_t* pszWhat, F&& fn)
{
    try {
        return fn();
    } catch (...) {
        CVyrLog::AddGlobalLog(2, 0, u"CMotionSelect_Dlg", pszWhat, 1);
        return -1;
    }
}

int RunOnce(CMotionSelect_Dlg& dlg, const char16_t* pszRoot, const char16_t* pszPath)
{
    dlg.SetInitialPath(pszRoot, pszPath);
    return dlg.DoModal();
}

} // namespace

int DoModalMotionSelect_Handle(CMemFile* pImage, int nId, const char16_t* pszRoot, const char16_t* pszPath)
{
    return Guarded(u"DoModalMotionSelect_Handle failed", [&] {
        // The dialog is built inside the lambda, so an exception from its constructor also ends as
        // -1.
        CMotionSelect_Dlg dlg;
        dlg.SetSceneImageObject(pImage, static_cast<UINT>(nId));
        return RunOnce(dlg, pszRoot, pszPath);
    });
}

int DoModalMotionSelect_Common(CLumora3DCommon* pScene, int nId, const char16_t* pszRoot, const char16_t* pszPath)
{
    return Guarded(u"DoModalMotionSelect_Common failed", [&] {
        CMotionSelect_Dlg dlg;
        dlg.SetCommonSceneObject(pScene, static_cast<UINT>(nId));
        return RunOnce(dlg, pszRoot, pszPath);
    });
}

CMotionSelect* CreateMotionSelectDialog()
{
    try {
        return new CMotionSelect_Dlg;
    } catch (...) {
        return nullptr;
    }
}

int ReleaseMotionSelectDialog(CMotionSelect* pSelect)
{
    // The cast gives null for a foreign class, and deleting null does nothing.
    delete dynamic_cast<CMotionSelect_Dlg*>(pSelect);
    return 1;
}
