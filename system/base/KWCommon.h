#pragma once
// The three folder layouts of programme management, chosen by the key
// "ProgManagementFlag" of section "CommonSet" in "CptSystem.ini" beside the
// program: below a root R, layout 4 is R\A\B.S (suffix "T1A"), layout 3
// R\B\A\S (suffix "T1"), any other R\A\B. Takes a path apart into its
// scene store and names, and builds a programme's lock folder from them.
// The system environment is read from the programme folder when one is set,
// else from the program's own folder; the current directory is never
// changed.

#include "platform/CString.h"
#include "platform/WinTypes.h"

class CCptSystemEnv;

class CKWCommon {
public:
    CKWCommon();
    virtual ~CKWCommon();

    void SetProgramFolder(const char16_t* pszFolder);

    // False when the path has too few levels for the layout (the outputs
    // may then be partly filled) or the environment cannot be read. The
    // number stays unchanged when no scene store's second text matches.
    bool GetSCPathData(CString strPath, UINT& nQvsNo, CString& strFirst, CString& strSecond, CString& strSuffix);
    bool GetSCPathData(CString strPath, CString& strRoot, CString& strFirst, CString& strSecond,
                       CString& strSuffix);
    // Ends in "\"; empty when the environment cannot be read.
    CString GetSCLockDirPath(UINT nQvsNo, CString strFirst, CString strSecond, CString strSuffix);

protected:
    // The folder of the running program, ending in a separator.
    virtual CString GetModuleFolder() const;

private:
    int GetProgManagementFlag() const;
    int ReadSystemEnv(CCptSystemEnv& env) const;
    bool ParsePath(const CString& strPath, CString& strRoot, CString& strFirst, CString& strSecond,
                   CString& strSuffix) const;

    CString m_strProgramFolder;
};
