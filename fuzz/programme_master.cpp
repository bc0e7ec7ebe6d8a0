// The programme master and the playlist extension file as another
// workstation may leave them: the input is two pieces (kwfuzz::NextPiece),
// written as "QVS.MST" and "EventEx.Dat" in a folder private to the
// process, each loaded, saved and loaded again until the text settles; a
// file saved from what was read must read back to the same values.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/Clock.h"
#include "programme/data/QVSProgramDataEnv.h"
#include "programme/data/QvsScData.h"
#include "programme/data/QvsScSelectInit.h"
#include "system/base/VyrLog.h"

namespace {

void WriteBytes(const std::string& strPath, const std::vector<uint8_t>& bytes)
{
    std::ofstream(strPath, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                   static_cast<std::streamsize>(bytes.size()));
}

std::string ReadBytes(const std::string& strPath)
{
    std::ifstream in(strPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// One load and save of each file; the files' bytes afterwards. The
// objects serve every round, as their loads reset all they hold.
std::string Round(CQVSProgramDataEnv& env, CQvsScDataEx& ex, const CString& strFolder)
{
    env.SetPaths(u"", strFolder);
    env.Load();
    env.SetPaths(u"", strFolder + u"\\");
    // A loaded master's areas are always in range, and nothing else can
    // refuse the write into the private folder.
    if (!env.Save()) std::abort();

    ex.m_nDefaultPageMax = 40;
    ex.m_nDefaultPageMaxFlag = 0;
    ex.SetFolder(strFolder + u"\\");
    ex.Load();
    ex.SetFolder(strFolder + u"\\");
    ex.Save();
    const std::string strLocal = kwfuzz::Folder() + "/D/prog";
    return ReadBytes(strLocal + "/QVS.MST") + '\0' + ReadBytes(strLocal + "/EventEx.Dat");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    static const CString s_folder = [] {
        // The readers' retries after a refused open, write or rename wait
        // 100 ms each (up to seconds an input): the waits pass at once.
        kwfuzz::UseNoSleepClock();
        CVyrLog::SetHookFuncInfo([](void*, SYSTEMTIME, int, int, const char16_t*, const char16_t*, int) -> int64_t {
            return 1;
        }, nullptr);
        // The files' folders are stored paths, "D:" a private one.
        ::setenv("KW_ROOT", kwfuzz::Folder().c_str(), 1);
        std::filesystem::create_directories(kwfuzz::Folder() + "/D/prog");
        return CString(u"D:\\prog");
    }();
    static CQvsScSelectInit s_engine;
    static CQVSProgramDataEnv s_env;
    static CQvsScDataEx s_ex;
    s_env.SetEngine(&s_engine);
    std::vector<uint8_t> master, ex;
    kwfuzz::NextPiece(pData, cb, master);
    kwfuzz::NextPiece(pData, cb, ex);
    const std::string strFolder = kwfuzz::Folder() + "/D/prog";
    WriteBytes(strFolder + "/QVS.MST", master);
    WriteBytes(strFolder + "/EventEx.Dat", ex);

    // The first save may lose what the file cannot carry (characters
    // outside the code page, an unquoted text's quotes); after that the
    // text is its own fixed point.
    Round(s_env, s_ex, s_folder);
    const std::string strSecond = Round(s_env, s_ex, s_folder);
    if (Round(s_env, s_ex, s_folder) != strSecond) std::abort();
    return 0;
}
