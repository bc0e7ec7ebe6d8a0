#pragma once
// The programme master "QVS.MST" of a programme folder: the programme's
// title, area shortcuts, transition effects, sounds, conversion settings,
// line flags, page layout, template and preview pictures. The programme
// operations, the selection windows and the editors read it, change the
// public values and write it back; each thread uses its own object.
//
// The file comes from any workstation of the store: it is read only up to
// a size bound, every value is checked against its range as it is read,
// and a file that cannot be read loads as the reset values with the
// engine's page defaults. A save replaces the file whole.

#include <memory>

#include "platform/CString.h"

class CCptEnvFile;
class CQvsScSelectInit;

struct QVS_EFFECT_ENTRY {
    int nNo = 0;
    int nDir = 0;
    int nSpeed = 0;
    CString strFile;
};

struct QVS_SOUND_ENTRY {
    int nDelay = 0;     // fields
    CString strTitle;
};

class CQVSProgramDataEnv {
public:
    static constexpr int kAreaCount = 6;
    static constexpr int kAreaMax = 29;
    static constexpr int kEffectKinds = 10;
    static constexpr int kEffectEntries = 5;
    static constexpr int kSoundCount = 8;
    static constexpr int kLineGroup = 4;

    // The effect kinds as the programme editor lists them.
    static const char16_t* const s_effectKindNames[kEffectKinds];

    CQVSProgramDataEnv();
    virtual ~CQVSProgramDataEnv();
    CQVSProgramDataEnv(const CQVSProgramDataEnv&) = delete;
    CQVSProgramDataEnv& operator=(const CQVSProgramDataEnv&) = delete;

    // The engine whose settings decide the page defaults and the written
    // lines; not owned. Load, Save and CopyMaster need it.
    void SetEngine(const CQvsScSelectInit* pEngine) { m_pEngine = pEngine; }
    const CQvsScSelectInit* GetEngine() const { return m_pEngine; }

    void ResetValues();
    // A text holding any of / ; * ? < > | is stored empty.
    void SetPaths(const CString& strLocation, const CString& strFolder);
    CString GetLocation() const { return m_strLocation; }
    CString GetFolder() const { return m_strFolder; }

    // Reads folder + "\QVS.MST"; 0 only without an engine.
    int Load();
    // Writes folder + "QVS.MST"; 0 with the error text set.
    int Save();
    // The location ends with a backslash.
    int CopyMaster(const CString& strLocation, const CString& strSource, const CString& strDestination);

    CString GetTemplate() const { return m_strTemplate; }
    // A template set here is written by the next Save whatever this
    // workstation's settings say about the line.
    void SetTemplate(const CString& strTemplate);
    CString GetBackImagePath() const { return m_strBackImagePath; }
    CString GetForwardImagePath() const { return m_strForwardImagePath; }
    CString GetNextTitleFlag() const { return m_strNextTitleFlag; }
    CString GetErrorText() const { return m_strErrorText; }
    CString GetLastErrorText() const { return GetErrorText(); }

    void ParseLine(const CString& strLine);
    // 0 without sorting when a shortcut exceeds 29.
    int SortAreaShortcuts();
    // 0 when an area shortcut, taken as unsigned, is above 29.
    int BuildText(CString& strText) const;

    // ---- values the owners read and set directly
    CString m_strProgramTitle;
    int m_nAreaShortcut[kAreaCount] = {};
    QVS_EFFECT_ENTRY m_effects[kEffectKinds][kEffectEntries];
    int m_nSoundDefault = 1;
    QVS_SOUND_ENTRY m_sounds[kSoundCount];
    int m_nHD2SD = 3;
    int m_nSD2HD = 3;
    int m_nUxlCount = 260;
    int m_nCurrenderFlag = 1;
    int m_nTouchConnectFlag = 0;
    int m_nLineFlagA[kLineGroup] = {};   // T1A, T2A, T3A, T4A
    int m_nLineFlagB[kLineGroup] = {};   // T1B, T2B, T3B, T4B
    int m_nPageMaxFlag = -1;             // 0: 50 entries per page, 1: 100, 2: 200
    int m_nPageMax = -1;
    CString m_strTemplate;
    int m_nProgramVisible = 0;
    CString m_strBackImagePath;
    CString m_strForwardImagePath;
    CString m_strNextTitleFlag;

private:
    const CQvsScSelectInit* m_pEngine = nullptr;
    std::unique_ptr<CCptEnvFile> m_pEnvFile;
    CString m_strLocation;
    CString m_strFolder;
    CString m_strErrorText;
    // Which of the settings-dependent lines (bit 0 for "ProgSystemFlag" to
    // bit 7 for "NextTitleFlag") the loaded file carried: they are written
    // back whatever this workstation's settings, so a save here never drops
    // another terminal's page layout or pictures.
    unsigned m_nLoadedTail = 0;
};
