#pragma once
// CColladaPool: the imported models of one scene object, so that every
// imported-model object that names the same file draws from one loaded
// model. 128 slots; a slot once filled keeps its model object until the
// pool goes, and a released or failed model (empty path) makes its slot
// free for the next new file. Relative paths name files beside the
// library; stored Windows paths go through the drive map. Nothing here
// changes the current directory.

#include <memory>

class CGetErrorRecoder;
class CImportData;

class CColladaPool {
public:
    enum { kSlots = 128 };

    explicit CColladaPool(CGetErrorRecoder* pErrorOwner);
    virtual ~CColladaPool();
    CColladaPool(const CColladaPool&) = delete;
    CColladaPool& operator=(const CColladaPool&) = delete;

    // The loaded model whose file is the file the path names (full paths
    // compared without regard to case, slot 0 first), or null.
    CImportData* Find(const char16_t* pszPath);
    // 1 when the file's model is loaded (already, by exactly this path
    // string, or now), else 0.
    int Load(const char16_t* pszPath);

    // Uses of a loaded model by its path as given: each object's load
    // adds one, its destruction gives it back, and the model is released
    // when its last use goes. A use names the load it counted (the token
    // AddUse gives), so a use from before a release gives nothing back of
    // a later load.
    int AddUse(const char16_t* pszPath);
    void ReleaseUse(const char16_t* pszPath, int nToken);
    int GetUseCount(const char16_t* pszPath) const;
    // Releases now, whoever uses it, the first model loaded by exactly this
    // path: its Release result, 1 when none matches. Its slot stays for
    // later loads.
    int ReleasePath(const char16_t* pszPath);
    void ReleaseAll();

    // Written by the scene interface's SetImportPoolMode.
    int& CacheMode() { return m_nCacheMode; }
    CImportData* SlotForTest(int nSlot) const;

private:
    int SlotOfPath(const char16_t* pszPath) const;

    std::unique_ptr<CImportData*[]> m_ppSlots;
    int m_anUses[kSlots] = {};
    int m_anLoads[kSlots] = {};         // counts every load and release of a slot
    int m_nCacheMode = 1;
    CGetErrorRecoder* m_pErrorOwner;
};
