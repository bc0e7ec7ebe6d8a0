#pragma once
// A program folder for a test: $KW_PROGRAM_DIR points at a fresh folder in
// which the fake tool (editor_fake_tool) stands under the names the editor
// starts, with its log in the same folder. The environment is put back
// when the object goes.

#include <initializer_list>
#include <string>
#include <vector>

class CFakeProgramDir {
public:
    explicit CFakeProgramDir(std::initializer_list<const char*> names = {});
    ~CFakeProgramDir();
    CFakeProgramDir(const CFakeProgramDir&) = delete;
    CFakeProgramDir& operator=(const CFakeProgramDir&) = delete;

    // Links the fake tool into the folder under the name.
    void AddTool(const char* pszName);
    const std::string& Dir() const { return m_strDir; }
    std::string PathOf(const std::string& strName) const { return m_strDir + "/" + strName; }
    // The lines the fake tools wrote so far.
    std::vector<std::string> LogLines() const;
    // The messages (from column 58) of the system log's lines in every
    // file of the folder's "logs", as the programs under test write them.
    std::vector<std::u16string> SystemLogMessages() const;
    bool SystemLogged(const std::u16string& strMessage) const;

private:
    std::string m_strDir;
    std::string m_strOldProgramDir;
    std::string m_strOldLog;
    bool m_bHadProgramDir = false;
    bool m_bHadLog = false;
};
