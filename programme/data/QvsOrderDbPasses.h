#pragma once
// The order system's order and user database files kept in step with the
// programme and broadcast folders: when a window deletes or renames a
// programme or a broadcast, the order database file of that location,
// broadcast and programme and the user database files of the users who
// ordered from it are deleted or rewritten. The two programme selection
// windows forward their members of the same names here; their log texts
// carry the window's class name and they differ in a few steps (chosen at
// construction).
//
// Each pair: the order database routine empties and fills the login-ID
// array; only when it answered true does the caller run the user database
// routine once per entry, in order.
//
// The files and their records are outside input. A login ID from a record
// becomes part of a path, so one holding a separator, a drive colon, "."
// or ".." or a control character is never used; every path is checked to
// lie under its root after its "." and ".." are resolved; a root that is
// unset, "\" or not absolute makes every routine touch nothing. A key
// matches a location, programme and broadcast only part by part, so
// MORNING never takes MORNING2's orders and SC1 never XSC1's.
//
// No widget header: the passes run in fuzz targets too.

#include <cstdint>
#include <vector>

#include "platform/CString.h"
#include "platform/WinTypes.h"

class CQvsScSelectInit;

// The order system's login IDs (the first column of its user file), read
// again only when the file's last-write time changed.
class CQvsLoginIdList {
public:
    // bLog: the engine's log switch.
    void UpdateLoginIDList(const CQvsScSelectInit& engine);
    const CStringArray& GetList() const { return m_list; }
    void SetList(const CStringArray& list) { m_list = list; }

private:
    CStringArray m_list;
    bool m_bHaveTime = false;
    int64_t m_nTime = 0;
};

// The roots the passes work under, each ending in "\".
struct QVS_ORDER_DB_ROOTS {
    CString strOrderDataDir;
    CString strUserDir;
    bool bLog = true;
};

class CQvsOrderDbPasses {
public:
    enum WINDOW { kTx, kAbc };

    // The roots and the log switch are read from the engine at each call.
    CQvsOrderDbPasses(WINDOW window, const CQvsScSelectInit& engine);
    // Fixed roots (the fuzz target).
    CQvsOrderDbPasses(WINDOW window, const QVS_ORDER_DB_ROOTS& roots);

    void UpdateLoginIDList();
    CQvsLoginIdList& LoginIds() { return m_ids; }
    // True when the ID is in the list, exactly or as the start of an entry
    // (strOut then that entry); strOut is the ID otherwise, and is left as
    // it was for an empty ID.
    bool MatchLoginId(const CString& strId, CString& strOut) const;

    // Programme delete.
    bool GetOrderByUserData(const CString& strLocation, const CString& strBroadcast, const CString& strProgram,
                            CStringArray& ids);
    bool UserDataDelete(const CString& strId, const CString& strBroadcast, const CString& strProgram);
    // Broadcast delete. bRemove false: the IDs only, the file kept (for a
    // delete that removes the users' copies before the file that names them).
    bool GetOrderByUserDataPtn02(const CString& strLocation, const CString& strBroadcast, const CString& strProgram,
                                 CStringArray& ids, bool bRemove = true);
    bool UserDataDeletePtn02(const CString& strId, const CString& strBroadcast, const CString& strProgram,
                             const CString& strLocation);
    // Programme rename.
    bool GetOrderByUserDataReName(const CString& strLocation, const CString& strBroadcast, const CString& strOldProgram,
                                  const CString& strNewProgram, CStringArray& ids);
    bool UserDataReName(const CString& strId, const CString& strBroadcast, const CString& strOldProgram,
                        const CString& strNewProgram);
    // Broadcast rename. The location path (field 2 of the records) is
    // looked at by the Tx window only. The user file may hold several
    // locations' records: only the keys of strLocation are renamed.
    bool GetOrderByUserDataPtn02ReName(const CString& strLocationPath, const CString& strLocation,
                                       const CString& strProgram, const CString& strOldBroadcast,
                                       const CString& strNewBroadcast, CStringArray& ids);
    bool UserDataReNameRtn02(const CString& strId, const CString& strProgram, const CString& strOldBroadcast,
                             const CString& strNewBroadcast, const CString& strLocation);

    // The four paths ("%s\%s\%s.dat" and "%s%s\Order\%s\%s.dat" and their
    // folders).
    static CString OrderFile(const CString& strRoot, const CString& strLocation, const CString& strBroadcast,
                             const CString& strProgram);
    static CString OrderFolder(const CString& strRoot, const CString& strLocation, const CString& strBroadcast);
    static CString UserFile(const CString& strRoot, const CString& strId, const CString& strBroadcast,
                            const CString& strProgram);
    static CString UserFolder(const CString& strRoot, const CString& strId, const CString& strBroadcast);
    // True when the stored path lies strictly below the root once "." and
    // ".." are resolved and holds no control character.
    static bool IsUnderRoot(const CString& strRoot, const CString& strPath);
    // A root the passes may work under: set, absolute, not a bare "\".
    static bool IsUsableRoot(const CString& strRoot);
    // A login ID that can stand as one folder name.
    static bool IsPlainId(const CString& strId);
    // Key parts A\B\C: A the location, B the programme, C up to its first
    // "." the broadcast (case-sensitive).
    static bool KeyMatches(const CString& strKey, const CString& strLocation, const CString& strProgram,
                           const CString& strBroadcast);

private:
    QVS_ORDER_DB_ROOTS Roots() const;
    void Log(int nLevel, int nType, const CString& strMessage) const;
    CString Name(const char16_t* pszRoutine) const;
    // The order root when usable, else empty after a level-1 line.
    bool OrderRoot(const char16_t* pszRoutine, CString& strRoot) const;
    bool UserRoot(const char16_t* pszRoutine, const CString& strId, CString& strRoot) const;
    void AppendId(const CString& strField, CStringArray& ids) const;
    void RemoveIfEmpty(const CString& strRoot, const CString& strFolder) const;
    // Up to 5 rounds of 5 rename attempts, never over an existing target.
    bool RenameRounds(const CString& strFrom, const CString& strTo) const;

    WINDOW m_window;
    const CQvsScSelectInit* m_pEngine = nullptr;
    QVS_ORDER_DB_ROOTS m_roots;
    CQvsLoginIdList m_ids;
};
