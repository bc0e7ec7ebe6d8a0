#pragma once
// The editor's application object: the engine's four settings objects, the
// registry profile's values with the layout reset flags they give, the
// window-position files and the editor's own edit-lock list. Window thread
// only; no part of it touches the toolkit.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/command/CptDrawEnv.h"
#include "engine/command/CptDrawIni.h"
#include "engine/command/CptSystemEnv2.h"
#include "engine/command/CptSystemIni.h"
#include "engine/objects/DrawInfoRecords.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"

// One caption this editor holds an edit lock on.
struct CAPTO_LOCK {
    char16_t szPath[260];   // canonical full path, NUL-terminated
    BYTE reserved[8];
    int64_t tmModify;       // the file's modification time when the lock was taken
};
static_assert(sizeof(CAPTO_LOCK) == 536);
static_assert(offsetof(CAPTO_LOCK, reserved) == 520);
static_assert(offsetof(CAPTO_LOCK, tmModify) == 528);

class CCptDrawApp {
public:
    CCptDrawApp();
    virtual ~CCptDrawApp();
    CCptDrawApp(const CCptDrawApp&) = delete;
    CCptDrawApp& operator=(const CCptDrawApp&) = delete;

    static constexpr const char16_t* m_pszAppName = u"CptBoard";
    static constexpr int PROFILE_VERSION = 700;

    // ---- Registry profile ----
    // The base profile: "Software\Korrin\" + the profile name, or the plain
    // profile "Software\Korrin\CptBoard" when that name is empty.
    void SetBaseRegistryKey();
    // The user profile; without a login user it is the base profile.
    void SetRegistryKeyName();
    // "Software\Korrin\<profile>", the key every profile value lies under.
    CString GetAppRegistryKey() const;
    // The framework's own section of the current profile, without a
    // closing separator; pszSectionAdd is appended below it.
    CString GetRegSectionPath(const char16_t* pszSectionAdd = u"") const;
    // Deletes the framework's stored state (its section and subkeys).
    void CleanState();

    // CWinApp's profile functions on the current profile; an empty section
    // names the profile key itself.
    UINT GetProfileInt(const char16_t* pszSection, const char16_t* pszEntry, int nDefault) const;
    CString GetProfileString(const char16_t* pszSection, const char16_t* pszEntry,
                             const char16_t* pszDefault = nullptr) const;
    BOOL GetProfileBinary(const char16_t* pszSection, const char16_t* pszEntry, BYTE** ppData, UINT* pBytes) const;
    BOOL WriteProfileInt(const char16_t* pszSection, const char16_t* pszEntry, int nValue);
    BOOL WriteProfileString(const char16_t* pszSection, const char16_t* pszEntry, const char16_t* pszValue);
    BOOL WriteProfileBinary(const char16_t* pszSection, const char16_t* pszEntry, const BYTE* pData, UINT nBytes);

    void LoadProfile();
    void SaveProfile();

    // ---- Window-position files ----
    BOOL LoadWindowPosByNumber(int n);
    BOOL LoadWindowPosFile(const char16_t* pszPath);

    // ---- Edit locks ----
    BOOL UnLockEdit(const char16_t* pszPath, BOOL bRemove);
    CString GetLockListPath() const;
    void SaveLockList();
    // The clean-up after a run that did not end: every absolute path of
    // "LockList.dat" loses this computer's lock line, then the list file
    // is deleted.
    void CleanLockList();

private:
    // The "Custom" section of LoadProfile and SaveProfile.
    void LoadProfileCustom();
    void SaveProfileCustom();
    static int ColorDialogType();

public:
    // ---- Data ----
    CCptSystemEnv2 m_CptSystemEnv2;
    CCptSystemIni m_CptSystemIni;
    CCptDrawEnv m_CptDrawEnv;
    CCptDrawIni m_CptDrawIni;

    CString m_strRegName;             // copy of the engine INI's RegName
    CString m_strRegistryKey;         // company key, "Korrin" once selected
    CString m_strProfileName;         // the profile below the company key
    CString m_strRegSection = u"Workspace";
    CString m_strLoginUserId;         // never set in this program
    CString m_strLoginUserName;

    // Layout reset flags 1-11 (index 0-10), set by LoadProfile.
    int m_bResetFlag[11] = {};
    int m_bSaveAtExit = 1;

    // Root values.
    int m_nVerWin = PROFILE_VERSION;  // window-layout version, replaced by a loaded layout
    int m_nInitWndowPos = 0;          // number + 1 of the layout loaded at start

    // "View" values beside the display defaults (EditorAppState().display).
    int m_nPasteMoveCountX = 0;
    int m_nPasteMoveCountY = 0;
    int m_nCopyTextAttr = 0;
    int m_nPasteNext = 0;
    int m_nClickMode = 2;
    // Safe-area frame: "1X1.0", "1Y1.0", "1X2.0", "1Y2.0", "3W.0", "4H.0",
    // as fractions of the caption.
    double m_dSafety[6] = {};
    DWORD m_crSafetyColor = 0x7F00FF00;

    // "Print"
    int m_nPrintBackgroundType = 0;
    DWORD m_crPrintBackgroundColor = 0xFF000000;
    CString m_strPrintBackgroundPath;
    int m_nPrintMarginLeft = 20;
    int m_nPrintMarginTop = 20;
    int m_nPrintMarginRight = 20;
    int m_nPrintMarginBottom = 20;
    int m_nPrintScroll = 0;
    // "Preview"
    int m_nPreviewBackground = -1;
    // "Save"
    int m_nSaveProof = 0;
    int m_nSaveAfterClose = 1;
    // "Backup"
    int m_bBackupEnable = 1;
    int m_nBackupInterval = 60;       // seconds
    // "Color": written, replaced at load by "Custom" / "ColorType".
    int m_nColorType = 3;
    // "Custom": brush slots 1-100; null marks a free slot.
    std::unique_ptr<_KWK_BRUSH> m_pCustomBrush[100];
    // "Export"
    CString m_strExportFolder;
    int m_nExportExt = 0, m_nExportFormat = 0, m_nExportTop = 0, m_nExportEnd = 0, m_nExportWait = 0;
    int m_nExportType = 0, m_nExportWidth = 0, m_nExportHeight = 0;
    int m_nExportTcHour = 0, m_nExportTcMinute = 0, m_nExportTcSecond = 0, m_nExportTcFrame = 0;

    // The own edit locks, mirrored to "LockList.dat".
    std::vector<CAPTO_LOCK> m_arrLock;
};

// The application object of this process: the one constructed last and
// still alive; null before.
CCptDrawApp* GetCptDrawApp();

// The crash backup: the roaming application-data folder followed by
// "\OVRIN\CptBoard\backup.qvo"; empty without that folder.
CString GetBackupFilePath();
