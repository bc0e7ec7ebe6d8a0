#pragma once
// The history folders other systems keep for a programme's broadcasts,
// removed before the programme or broadcast goes or is written over: the
// caption editor's backup history (its backup folder, the location path
// written with "_" for ":" and "\") and the order system's web history (its
// temporary save folder, the location's last folder name). The windows'
// members of the same names forward here with their work list.
//
// A run is one call on the window's thread, in a delete progress dialog
// (unshown when none can be made); Cancel is honoured between folders and
// between paths, and what was removed stays removed. A base folder that is
// unset, "\" or not absolute makes a run touch nothing. Results: 1 when
// every listed folder was dealt with (also none), 0 after a cancel or a
// path that could not be removed.

#include <vector>

#include "platform/CString.h"
#include "programme/windows/QvsCopyDeleteEngine.h"

class CQvsHistoryCleanup {
public:
    enum WINDOW { kTx, kAbc };

    // pEngine (may be null: nothing is configured then) gives the two base
    // folders and the log switch.
    CQvsHistoryCleanup(WINDOW window, IQvsEngineUi& ui, const CQvsScSelectInit* pEngine);

    // Each line folder's history of each broadcast of the work list.
    int DoDeleteCptDrawHistory(const std::vector<QVS_ENGINE_ITEM>& work);
    int DoDeleteWebHistory(const std::vector<QVS_ENGINE_ITEM>& work);
    // Each programme's history of the work list, whole.
    int DoDeleteCptDrawHistory01(const std::vector<QVS_ENGINE_ITEM>& work);
    int DoDeleteWebHistory01(const std::vector<QVS_ENGINE_ITEM>& work);
    // The line folders' histories of the named broadcasts of one programme.
    int DoDeleteCptDrawHistory01(const CString& strLocationPath, const CString& strProgram,
                                 const CStringArray& broadcasts);
    int DoDeleteWebHistory01(const CString& strLocationPath, const CString& strProgram,
                             const CStringArray& broadcasts);

    // A location path (ending in "\") as the caption editor writes it in
    // its history paths, and as the web history does.
    static CString CptDrawLocationPart(const CString& strLocationPath);
    static CString WebLocationPart(const CString& strLocationPath);

private:
    enum KIND { kCptDraw, kWeb };
    struct CNames {
        CString strAbort, strRemoval, strError;
    };
    // One (location path, programme, broadcast or empty for the whole
    // programme) per folder to look for.
    struct CWanted {
        CString strLocationPath, strProgram, strBroadcast;
        bool bLines = true;
    };

    int Run(KIND kind, const char16_t* pszRoutine, const char16_t* pszRemovalRoutine,
            const std::vector<CWanted>& wanted);
    // 1, or 0 after a cancel or a failed removal.
    int RemoveFolder(IQvsProgress& progress, const CString& strFolder, const CNames& names);
    bool CancelCheck(IQvsProgress& progress);
    void Fail(const CNames& names, const char16_t* pszCall, const CString& strPath, int nError);
    void Log(int nLevel, int nType, const CString& strMessage) const;

    WINDOW m_window;
    IQvsEngineUi& m_ui;
    const CQvsScSelectInit* m_pEngine;
};
