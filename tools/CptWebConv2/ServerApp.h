#pragma once
// The command server's application object: one instance per user (the
// mutex "CptWebConv2"), the start line and the server's own log file fed
// by the global log's hook, the four engine settings objects and the
// catalogue's logo values, and the end of the program. The dialog's work
// is CCptWebConv2DlgCore's.

#include "engine/command/CatalogueSettings.h"
#include "engine/command/CptDrawEnv.h"
#include "engine/command/CptDrawIni.h"
#include "engine/command/CptSystemEnv2.h"
#include "engine/command/CptSystemIni.h"
#include "platform/CString.h"
#include "platform/NamedSync.h"
#include "tools/CptWebConv2/VyrThreadLog.h"

inline constexpr char16_t CPTWEBCONV2_MUTEX_NAME[] = u"CptWebConv2";
inline constexpr char16_t CPTWEBCONV2_PROPERTY_NAME[] = u"CptWebConv2";

class CCptWebConv2App {
public:
    // strProgramFolder ends in its separator; the version texts stand for
    // the program's version block.
    CCptWebConv2App(CString strProgramFolder, CString strProgramPath, CString strFileVersion,
                    CString strInternalName);
    ~CCptWebConv2App();
    CCptWebConv2App(const CCptWebConv2App&) = delete;
    CCptWebConv2App& operator=(const CCptWebConv2App&) = delete;

    // The single instance: running when a server already runs, which is
    // then left alone; noRoom when the folder of named objects has no room
    // for its name (no server runs, and none can start).
    enum class EInstance { taken, running, noRoom };
    EInstance TakeInstance();
    // Stock mode, the start line and the title, the settings objects, the
    // log file and its hook, the end of stock mode, which replays the
    // lines stocked so far.
    void StartUp();
    // After the dialog: the engine's shut-down and the end line; the log
    // writer is stopped last, so the end line reaches the file.
    // bEngineStarted: the dialog started the engine.
    void End(bool bEngineStarted);

    const CString& GetProgramFolder() const { return m_strProgramFolder; }
    const CString& GetTitle() const { return m_strTitle; }
    const CString& GetFileVersion() const { return m_strFileVersion; }
    const CString& GetInternalName() const { return m_strInternalName; }

    CCptSystemEnv2 m_CptSystemEnv2;
    CCptSystemIni m_CptSystemIni;
    CCptDrawEnv m_CptDrawEnv;
    CCptDrawIni m_CptDrawIni;
    CCatalogueSettings m_catalogue;

private:
    const CString m_strProgramFolder, m_strProgramPath, m_strFileVersion, m_strInternalName;
    CString m_strTitle;
    CKwNamedMutex m_instance;
    cptwebconv2::CVyrThreadLog m_log;
    bool m_bHooked = false;
};
