/*
 * Runs a modal motion editor dialog over a 3D scene taken from a file path, a caller's live scene
 * or a memory file. Each entry point gets its scene ready and passes it to RunDialog, which
 * rewinds the tree and calls either a test callback or an entry looked up in a separately loaded
 * UI module. The result then decides what happens to the scene: OK writes it back where the entry
 * point saves at all, while cancel restores a live scene from its snapshot. Handler, sound flag,
 * test hooks and module entry are process-wide state.
 */
#include "scene3d/Lumora3DMotionEditorR/Lumora3DMotionEditorR.h"

#include <dlfcn.h>

#include <cmath>
#include <mutex>
#include <numbers>

#include "platform/CString.h"
#include "platform/DebugOutput.h"
#include "platform/File.h"
#include "platform/MemFile.h"
#include "platform/PlainFile.h"
#include "scene3d/Lumora3DCommon/ErrorRecoder.h"
#include "scene3d/Lumora3DCommon/Lumora3DCommon.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DScene.h"

namespace {

constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;
// Distinct from OK and cancel: a run that ends with it neither saves nor restores a scene.
constexpr int kNoDialog = -1;

MEditorCommonRHandler s_pHandler = nullptr;
void* s_pContext = nullptr;
int s_soundEnabled = 1;
// tan(22.5 degrees) is about 0.41421, so the value is about 0.0767.
const float s_fViewScale = static_cast<float>(std::tan(std::numbers::pi / 8.0) * 200.0 / 1080.0);

MEditorDialogRun s_pTestRun = nullptr;
void* s_pTestContext = nullptr;
CString s_strTestFolder;
bool s_bTestFolder = false;

std::mutex s_moduleLock;
MEditorUiEntry s_pEntry = nullptr;   // guarded by s_moduleLock

void LogLine(const CString& strText)
{
    CString strLine = u"Lumora3DMotionEditorR: " + strText + u"\n";
    OutputDebugStringW(strLine.GetString());
}

CString LibraryFolder()
{
    if (s_bTestFolder) return s_strTestFolder;
    // Looking up this function's own address yields the path of the binary that holds it, so
    // "/a/b/x.so" gives "/a/b". A path without a slash gives an empty string, which UiEntry
    // reports as unknown.
    Dl_info info {};
    if (!::dladdr(reinterpret_cast<void*>(&LibraryFolder), &info) || !info.dli_fname) return CString();
    CString strPath(info.dli_fname);
    const int nSlash = strPath.ReverseFind(u'/');
    return nSlash < 0 ? CString() : strPath.Left(nSlash);
}

// The module's entry, loaded once and kept; a module that is missing is
// looked for again on the next run, so installing it needs no restart.
MEditorUiEntry UiEntry()
{
    std::lock_guard lock(s_moduleLock);
    // A test folder bypasses the kept entry here and is not stored below, so a test's module never
    // replaces the regular one.
    if (s_pEntry && !s_bTestFolder) return s_pEntry;
    const CString strFolder = LibraryFolder();
    if (strFolder.IsEmpty()) {
        LogLine(u"the dialog cannot be created: the library's folder is unknown");
        return nullptr;
    }
    const CString strPath = strFolder + u"/" + CString(MEDITOR_UI_MODULE);
    // RTLD_NOW makes a module with unresolved functions fail here instead of in the middle of a
    // dialog. On success the handle stays open, because the entry points into the module.
    void* hModule = ::dlopen(strPath.ToUtf8().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!hModule) {
        LogLine(u"the dialog cannot be created: no module " + kw::LoggableText(strPath));
        return nullptr;
    }
    auto pEntry = reinterpret_cast<MEditorUiEntry>(::dlsym(hModule, MEDITOR_UI_ENTRY));
    if (!pEntry) {
        LogLine(u"the dialog cannot be created: no entry " + CString(MEDITOR_UI_ENTRY) + u" in " + strPath);
        ::dlclose(hModule);
        return nullptr;
    }
    if (!s_bTestFolder) s_pEntry = pEntry;
    return pEntry;
}

// Step 3 of every export: the root at time 0 for the whole tree, then the
// dialog over it.
int RunDialog(CLumora3DCommon* pScene, const char16_t* pszFolder, int nSceneLayerMotions = 1)
{
    CVyr3DScene* pRoot = pScene->GetRoot();
    if (pRoot) pRoot->SetTime(0.0f, 1);
    // The record lives on this stack frame, so it is valid only until the run returns. The folder
    // in it is never null, but the root can be.
    const MEditorRunInfo info {pScene, pRoot, pszFolder ? pszFolder : u"", nSceneLayerMotions};
    if (s_pTestRun) return s_pTestRun(s_pTestContext, &info);
    MEditorUiEntry pEntry = UiEntry();
    if (!pEntry) return kNoDialog;
    return pEntry(&info);
}

// True when a file stands at the path: what cannot be read there is then
// the caller's, not a new scene's to replace.
bool FileExists(const char16_t* pszPath)
{
    CFile file;
    CFileException error;
    if (file.Open(pszPath, CFile::modeRead | CFile::shareDenyNone, &error)) {
        file.Close();
        return true;
    }
    return error.m_cause != CFileException::fileNotFound && error.m_cause != CFileException::badPath;
}

} // namespace

extern "C" int DoModalDUvidevE(const char16_t* pszPath, const char16_t* pszFolder)
{
    CLumora3DCommon* pScene = CreateLumora3DCommon(1);
    if (!pScene) return kIdCancel;
    bool bSave = false;
    if (!pszPath) {
        pScene->MakeNewScene();
    } else if (pScene->Load3DScene(pszPath)) {
        bSave = true;
    } else {
        // With no file at the path, OK creates one from the new scene; a file that exists but
        // fails to load leaves bSave false.
        bSave = !FileExists(pszPath);
        pScene->MakeNewScene();
    }
    const int nResult = RunDialog(pScene, pszFolder);
    if (nResult == kIdOk && pszPath) {
        if (bSave) pScene->Save3DScene(pszPath);
        else LogLine(u"not saved: the scene file could not be read and stays as it was: " + kw::LoggableText(CString(pszPath)));
    }
    ReleaseLumora3DCommon(pScene);
    return nResult;
}

extern "C" int DoModalMEditorCommonR(CLumora3DCommon* pScene, const char16_t* pszFolder)
{
    // An installed handler replaces the whole run, including the null check and the snapshot, so
    // it can receive a null scene.
    if (s_pHandler) return s_pHandler(s_pContext, pScene, pszFolder);
    if (!pScene) return kIdCancel;
    // Done before the snapshot, so cancelling on a scene that started empty goes back to this new
    // one.
    if (!pScene->GetScene()) pScene->MakeNewScene();
    // Without a snapshot a cancelled run could not be undone, so no run.
    CMemFile* pSnapshot = pScene->SaveToMemFile();
    if (!pSnapshot) {
        LogLine(u"the dialog cannot be created: no snapshot of the scene could be taken");
        return kNoDialog;
    }
    // The caller's scene is a caption's: its layers are made anew from the
    // caption at every opening and only its objects' motions go back.
    const int nResult = RunDialog(pScene, pszFolder, 0);
    if (nResult == kIdCancel) {
        // The restore has to read from the start, wherever writing the snapshot left the position.
        pSnapshot->Seek(0, CFile::begin);
        pScene->Load3DSceneFromMemFile(pSnapshot);
    }
    pScene->DeleteMemFile(pSnapshot);
    return nResult;
}

extern "C" int DoModalMEditorMemR(CMemFile* pFile, const char16_t* pszFolder)
{
    CLumora3DCommon* pScene = CreateLumora3DCommon(1);
    if (!pScene) return kIdCancel;
    if (!pFile || !pScene->Load3DSceneFromMemFile(pFile)) {
        ReleaseLumora3DCommon(pScene);
        return kIdCancel;
    }
    const int nResult = RunDialog(pScene, pszFolder);
    // Written into the same file the scene was loaded from, and only on OK; any other result
    // leaves the saving out.
    if (nResult == kIdOk) pScene->Save3DSceneToMemFile(pFile);
    ReleaseLumora3DCommon(pScene);
    return nResult;
}

extern "C" void SetSoundEnabled(int bEnabled)
{
    s_soundEnabled = bEnabled;
}

extern "C" int GetSoundEnabled()
{
    return s_soundEnabled;
}

extern "C" void SetMEditorCommonRHandler(MEditorCommonRHandler pHandler, void* pContext)
{
    s_pHandler = pHandler;
    s_pContext = pContext;
}

CErrorRecoder& GetMEditorErrorRecoder()
{
    // Built on the first call and shared by all later callers.
    static CErrorRecoder s_errorRecorder;
    return s_errorRecorder;
}

float GetMEditorViewScale()
{
    return s_fViewScale;
}

void SetMEditorDialogRunForTest(MEditorDialogRun pRun, void* pContext)
{
    s_pTestRun = pRun;
    s_pTestContext = pContext;
}

void SetMEditorModuleFolderForTest(const char16_t* pszFolder)
{
    // UiEntry reads both values under this lock. Null returns to the library's own folder, while
    // an empty string keeps test mode on and makes UiEntry fail for want of a folder.
    std::lock_guard lock(s_moduleLock);
    s_bTestFolder = pszFolder != nullptr;
    s_strTestFolder = pszFolder ? CString(pszFolder) : CString();
}
