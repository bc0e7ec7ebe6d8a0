#pragma once
// The motion selector of the 3D add-on library: a modal dialog that lists
// the motion files of a folder tree and previews them on scene objects. The
// library is loaded on first use from the program's folder and bound by the
// names of its two entries; without it the selector cannot be had.

#include <functional>

#include "platform/WinTypes.h"

class CLumora3DCommon;

// The selector's operations, in the library's slot order.
class CMotionSelect {
public:
    virtual void SetCommonSceneObjects(CLumora3DCommon* pScene, const UINT* pIds, int nCount) = 0;
    virtual void SetCommonSceneObject(CLumora3DCommon* pScene, UINT nId) = 0;
    virtual void SetSceneHandleObjects(void* hScene, const UINT* pIds, int nCount) = 0;
    virtual void SetSceneHandleObject(void* hScene, UINT nId) = 0;
    // A null argument leaves that one unchanged; the initial selection is
    // the result until a motion is chosen.
    virtual void SetFolders(const char16_t* pszRoot, const char16_t* pszInitial) = 0;
    virtual void SetCharacterOptions(int bCharacter, int bRandom, int nDelay, int nOption) = 0;
    // Folder, a backslash and the file name; owned by the selector.
    virtual const char16_t* GetSelectedMotion() = 0;
    // 1 when the operator chose a motion.
    virtual int DoModal() = 0;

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
