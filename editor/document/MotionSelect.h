#pragma once
// The motion selector of the 3D add-on library: a modal dialog that lists
// the motion files of a folder tree and previews them on scene objects. The
// library is loaded on first use from the program's folder and bound by the
// names of its two entries; without it the selector cannot be had.

#include <functional>

#include "platform/WinTypes.h"

class CLumora3DCommon;
class CMemFile;

// The selector's operations, in the library's slot order. The selector
// previews on one source at a time: a second setter replaces the first and
// its object list.
class CMotionSelect {
public:
    virtual void SetCommonSceneObjects(CLumora3DCommon* pScene, const UINT* pIds, int nCount) = 0;
    virtual void SetCommonSceneObject(CLumora3DCommon* pScene, UINT nId) = 0;
    // A scene image from CLumora3DCommon::SaveToMemFile; on OK the selector
    // writes its preview scene back into it.
    virtual void SetSceneImageObjects(CMemFile* pImage, const UINT* pIds, int nCount) = 0;
    virtual void SetSceneImageObject(CMemFile* pImage, UINT nId) = 0;
    // A null argument leaves that one unchanged; the initial path is the
    // result until a motion loads.
    virtual void SetInitialPath(const char16_t* pszRoot, const char16_t* pszMotion) = 0;
    virtual void SetLineMotionOptions(int bLine, int bRandom, int nValue1, int nValue2) = 0;
    // Folder, a backslash and the file name; owned by the selector.
    virtual const char16_t* GetMotionPath() = 0;
    // 1 when the operator chose a motion, 2 on cancel, -1 without a window.
    virtual int DoModal() = 0;

    // The names the caption editor calls them by.
    void SetSceneHandleObjects(void* hScene, const UINT* pIds, int nCount)
    {
        SetSceneImageObjects(static_cast<CMemFile*>(hScene), pIds, nCount);
    }
    void SetSceneHandleObject(void* hScene, UINT nId) { SetSceneImageObject(static_cast<CMemFile*>(hScene), nId); }
    void SetFolders(const char16_t* pszRoot, const char16_t* pszInitial) { SetInitialPath(pszRoot, pszInitial); }
    void SetCharacterOptions(int bCharacter, int bRandom, int nDelay, int nOption)
    {
        SetLineMotionOptions(bCharacter, bRandom, nDelay, nOption);
    }
    const char16_t* GetSelectedMotion() { return GetMotionPath(); }

protected:
    virtual ~CMotionSelect() = default;
};

// The library's two entries; both null when the library or either entry
// is missing (each missing name is logged once).
struct CMotionSelectEntries {
    CMotionSelect* (*pfnCreate)() = nullptr;
    int (*pfnRelease)(CMotionSelect*) = nullptr;
};
CMotionSelectEntries MotionSelectEntries();

// Tests put entries of their own in place of the library's; empty entries
// put the library back.
void SetMotionSelectEntriesForTest(const CMotionSelectEntries* pEntries);
