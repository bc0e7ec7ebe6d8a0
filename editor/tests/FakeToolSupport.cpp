/*
 * Makes a temporary folder of links to the fake tool, points the environment at it for the life of
 * one object and reads back what the programs wrote there. The constructor saves the old variables
 * before it sets its own and links the tools last; the destructor puts the variables back, then
 * removes the folder. The log readers open the files anew on each call. The environment belongs to
 * the whole process, so objects that overlap must go in reverse order of their making.
 */
#include "editor/tests/FakeToolSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/CodePage.h"
#include "platform/tests/BuiltBeside.h"

namespace {

// bHad tells a variable that was unset from one that was set but empty.
void Restore(const char* pszName, bool bHad, const std::string& strOld)
{
    if (bHad) setenv(pszName, strOld.c_str(), 1);
    else unsetenv(pszName);
}

} // namespace

CFakeProgramDir::CFakeProgramDir(std::initializer_list<const char*> names)
{
    std::string strTemplate = (std::filesystem::temp_directory_path() / "kw_fake_tool_XXXXXX").string();
    // mkdtemp writes the final name over the X's in place, so strTemplate then holds the real
    // folder.
    if (mkdtemp(strTemplate.data()) != nullptr) m_strDir = strTemplate;
    if (const char* p = std::getenv("KW_PROGRAM_DIR")) {
        m_bHadProgramDir = true;
        m_strOldProgramDir = p;
    }
    if (const char* p = std::getenv("KW_FAKE_TOOL_LOG")) {
        m_bHadLog = true;
        m_strOldLog = p;
    }
    setenv("KW_PROGRAM_DIR", m_strDir.c_str(), 1);
    setenv("KW_FAKE_TOOL_LOG", PathOf("fake_tool.log").c_str(), 1);
    for (const char* pszName : names) AddTool(pszName);
}

CFakeProgramDir::~CFakeProgramDir()
{
    Restore("KW_PROGRAM_DIR", m_bHadProgramDir, m_strOldProgramDir);
    Restore("KW_FAKE_TOOL_LOG", m_bHadLog, m_strOldLog);
    std::error_code ec;
    if (!m_strDir.empty()) std::filesystem::remove_all(m_strDir, ec);
}

void CFakeProgramDir::AddTool(const char* pszName)
{
    std::error_code ec;
    std::filesystem::create_symlink(kwtest::BuiltBeside("editor_fake_tool"), PathOf(pszName), ec);
}

std::vector<std::string> CFakeProgramDir::LogLines() const
{
    std::vector<std::string> lines;
    std::ifstream in(PathOf("fake_tool.log"));
    for (std::string strLine; std::getline(in, strLine);) lines.push_back(strLine);
    return lines;
}

std::vector<std::u16string> CFakeProgramDir::SystemLogMessages() const
{
    std::vector<std::u16string> messages;
    // The "logs" folder must exist, as the iterator throws otherwise. Files come in no fixed
    // order.
    for (const auto& entry : std::filesystem::directory_iterator(PathOf("logs"))) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The log files are UTF-16LE behind their byte-order mark.
        const std::u16string text = kw::Utf16LeBytesToUnits(bytes.size() >= 2 ? bytes.substr(2) : bytes);
        size_t nStart = 0;
        // Takes only lines closed by CR LF. A line of 60 units gives its last 2; one of 58 or
        // fewer gives nothing.
        for (size_t nEnd; (nEnd = text.find(u"\r\n", nStart)) != std::u16string::npos; nStart = nEnd + 2)
            if (nEnd - nStart > 58) messages.push_back(text.substr(nStart + 58, nEnd - nStart - 58));
    }
    return messages;
}

bool CFakeProgramDir::SystemLogged(const std::u16string& strMessage) const
{
    for (const auto& m : SystemLogMessages())
        if (m == strMessage) return true;
    return false;
}
