#pragma once
// The font replacer's start-up pieces without a window toolkit: the
// default-folder strategies, the command-server folder providers, the
// draw-file name rules and scan, the program folder, its version text and
// the log's start.

#include <vector>

#include "platform/CString.h"

namespace OVRIN::QvoFontChanger {

// What a strategy changes on the main dialog, so the strategies stay free
// of the window toolkit.
class IDefaultFolderDialog {
public:
    virtual ~IDefaultFolderDialog() = default;
    virtual void HideItem(int nId) = 0;
    virtual void SetItemText(int nId, const CString& strText) = 0;
    virtual void BringToForeground() = 0;
};

class DefaultFolder {
public:
    virtual bool IsByCommandLine() = 0;
    virtual void ApplyToDialog(IDefaultFolderDialog& dialog) = 0;
    virtual CString GetDefaultFolder() = 0;
    virtual ~DefaultFolder() = default;
};

class DefaultFolderByCmdLine : public DefaultFolder {
public:
    explicit DefaultFolderByCmdLine(const CString& strCmdLine) : m_strCmdLine(strCmdLine) {}
    bool IsByCommandLine() override { return true; }
    // Programme mode is hidden: the editor started us on one folder.
    void ApplyToDialog(IDefaultFolderDialog& dialog) override;
    CString GetDefaultFolder() override;

private:
    CString m_strCmdLine;
};

class DefaultFolderByEnvFile : public DefaultFolder {
public:
    // strExeFolder ends with its separator; "CptDraw.Env" is read there.
    explicit DefaultFolderByEnvFile(const CString& strExeFolder) : m_strExeFolder(strExeFolder) {}
    bool IsByCommandLine() override { return false; }
    void ApplyToDialog(IDefaultFolderDialog&) override {}
    CString GetDefaultFolder() override;

private:
    CString m_strExeFolder;
};

class CWC2Folder {
public:
    virtual CString GetFolder() = 0;
    virtual ~CWC2Folder() = default;
};

class DefaultCWC2Folder : public CWC2Folder {
public:
    explicit DefaultCWC2Folder(const CString& strExeFolder) : m_strExeFolder(strExeFolder) {}
    CString GetFolder() override { return m_strExeFolder; }

private:
    CString m_strExeFolder;
};

class CustomCWC2Folder : public CWC2Folder {
public:
    // nSection 0 reads "CaptoInProgram", 1 "TemplateQvo", of strIniPath.
    CustomCWC2Folder(int nSection, const CString& strIniPath);
    CString GetFolder() override { return m_strFolder; }
    bool IsFound() const { return m_bFound; }

private:
    CString m_strFolder;
    bool m_bFound = false;
};

// The provider of a mode (0 programme, 1 folder): the configured folder,
// else the program's own. The setting read is logged either way.
CWC2Folder* MakeCWC2Folder(int nSection, const CString& strExeFolder);

// The server program in a provider's folder, as given to the controller.
CString CWC2ProgramPath(const CString& strFolder);

class QvoFileNameChecker {
public:
    virtual bool IsTargetName(const CString& strName) = 0;
    virtual ~QvoFileNameChecker() = default;
};

// Programme mode: a three-digit address before the extension.
class ProgramQvoFileNameChecker : public QvoFileNameChecker {
public:
    bool IsTargetName(const CString& strName) override;
};

class SpecifiedQvoFileNameChecker : public QvoFileNameChecker {
public:
    bool IsTargetName(const CString& strName) override;
};

// Depth first; entries in ascending name order without regard to case, and
// a symbolic link to a folder is not followed.
void ScanQvoFiles(std::vector<CString>& files, const CString& strFolder, QvoFileNameChecker& checker);

// The running program's folder with its separator ($KW_PROGRAM_DIR when
// set, as for the system's other programs).
CString GetExeFolder();
CString GetFileVersionText();

struct InitLogResult {
    CString strLogPath;
    CString strError;
};
// This computer's name, and errno when it cannot be had (empty name).
using ComputerNameSource = CString (*)(int& nError);
CString SystemComputerName(int& nError);
// Reads "CptSystem.Env" of strExeFolder and sets the global log path;
// strLogPath is empty on failure, strError then says why.
InitLogResult InitLog(const CString& strExeFolder, const CString& strProgramName,
                      ComputerNameSource pfnComputerName = &SystemComputerName);

} // namespace OVRIN::QvoFontChanger
