#pragma once
// A composite caption: a back and a front caption of the scene store, named
// by scene-store number and address in a ".COMP" info file, shown together.
// The maker turns the file into a 3D scene of the output interface (each
// part a stored scene, both joined into the current scene) or into one
// 1920 x 1080 picture (the front part's picture over the back part's).
// A maker lives for one call: construct, LoadSystemEnv, one operation.

#include "platform/CString.h"
#include "system/base/CptSystemEnv.h"
#include "system/base/VyrRecords.h"

class CKWFrameBuffer;
class CKwOutputInterface;

class CKwMakeComp {
public:
    CKwMakeComp() = default;
    virtual ~CKwMakeComp() = default;

    // Reads "CptSystem.Env" of the program's folder (the working folder is
    // left alone).
    void LoadSystemEnv();
    // 1 built; 0 when the info file cannot be read (no scene touched) or
    // the part loaded first cannot be loaded (the scenes already emptied).
    // The caller holds the output's 3D render lock.
    int MakeComp3DScene(const char16_t* pszPath, CKwOutputInterface* pOutput);
    // 1 built, also with parts or pictures missing (they leave transparent
    // holes); 0, with the frame buffer unchanged, when the info file cannot
    // be read.
    int MakeCompImage(const char16_t* pszPath, CKWFrameBuffer* pFb);

private:
    friend struct CKwMakeCompProbe;  // tests reach the path steps

    void MakePartPaths(const char16_t* pszPath, const VYR_COMP_INFO& info, CString& strBack, CString& strFront) const;
    // The part's ".DAT" path, or empty when its store cannot be found.
    CString MakePartPath(const char16_t* pszPath, int nStore, int nCode) const;
    // The store root (lower case, ending in "\") that holds the info file
    // itself, or empty.
    CString FindLocalStoreRoot(const char16_t* pszPath) const;
    CString FindStoreFolderByNo(int nStore) const;
    CString FindStoreFolderByPath(const char16_t* pszPath) const;
    int LoadPartScene(const char16_t* pszPart, CKwOutputInterface* pOutput) const;
    void LoadPartImageScene(const char16_t* pszPart, const VYR_EVENT_INFO_W& event, CKwOutputInterface* pOutput) const;
    void LoadPart3DScene(const char16_t* pszPart, CKwOutputInterface* pOutput) const;
    void LoadPartImage(const char16_t* pszPart, CKWFrameBuffer* pFb) const;

    CCptSystemEnv m_SystemEnv;
};
