// The order system's database files as the programme selection windows
// meet them: three pieces, an order database file, a user database file
// and a login list, run through the four pairs of passes (delete, broadcast
// delete, rename, broadcast rename in both windows' forms) in the roots
// D:\ORDER\ and D:\USER\. The login IDs come from the records and become
// folder names, so files placed outside the roots must stay untouched.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/Clock.h"
#include "programme/data/QvsOrderDbPasses.h"
#include "system/base/VyrLog.h"

namespace fs = std::filesystem;

namespace {

void Put(const std::string& strPath, const std::vector<uint8_t>& bytes)
{
    fs::create_directories(fs::path(strPath).parent_path());
    std::ofstream(strPath, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
}

std::string Read(const std::string& strPath)
{
    std::ifstream in(strPath, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Files an ID such as "..\x" or "..\..\D\x" would reach.
const char* const s_sentinels[] = {"D/x/Order/B/P.dat", "D/Order/B/P.dat", "x/Order/B/P.dat", "D/sentinel.dat"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    static const bool s_ready = [] {
        // The readers' retries after a refused open, write or rename wait
        // 100 ms each (up to seconds an input): the waits pass at once.
        static kwfuzz::CNoSleepClock s_clock;
        KwSetClock(&s_clock);
        CVyrLog::SetHookFuncInfo([](void*, SYSTEMTIME, int, int, const char16_t*, const char16_t*, int) -> int64_t {
            return 1;
        }, nullptr);
        ::setenv("KW_ROOT", kwfuzz::Folder().c_str(), 1);
        for (const char* s : s_sentinels) Put(kwfuzz::Folder() + "/" + s, {'k', 'e', 'e', 'p'});
        return true;
    }();
    (void)s_ready;
    const std::string strD = kwfuzz::Folder() + "/D";
    std::vector<uint8_t> order, user, list;
    const uint8_t* p = pData;
    size_t n = cb;
    kwfuzz::NextPiece(p, n, order);
    kwfuzz::NextPiece(p, n, user);
    kwfuzz::NextPiece(p, n, list);

    CStringArray ids;
    const std::string strList(list.begin(), list.end());
    size_t nStart = 0;
    while (nStart < strList.size()) {
        size_t nEnd = strList.find('\n', nStart);
        if (nEnd == std::string::npos) nEnd = strList.size();
        const std::string strLine = strList.substr(nStart, nEnd - nStart);
        ids.push_back(CString(strLine.substr(0, strLine.find(',')).c_str()));
        nStart = nEnd + 1;
    }

    QVS_ORDER_DB_ROOTS roots;
    roots.strOrderDataDir = u"D:\\ORDER\\";
    roots.strUserDir = u"D:\\USER\\";
    for (int nPair = 0; nPair < 5; ++nPair) {
        std::error_code ec;
        fs::remove_all(strD + "/ORDER", ec);
        fs::remove_all(strD + "/USER", ec);
        Put(strD + "/ORDER/SC1/B/P.dat", order);
        Put(strD + "/USER/U/Order/B/P.dat", user);
        CQvsOrderDbPasses passes(nPair == 4 ? CQvsOrderDbPasses::kAbc : CQvsOrderDbPasses::kTx, roots);
        passes.LoginIds().SetList(ids);
        CStringArray found;
        switch (nPair) {
        case 0:
            if (passes.GetOrderByUserData(u"SC1", u"B", u"P", found))
                for (const CString& id : found) passes.UserDataDelete(id, u"B", u"P");
            passes.UserDataDelete(u"U", u"B", u"P");
            break;
        case 1:
            if (passes.GetOrderByUserDataPtn02(u"SC1", u"B", u"P", found))
                for (const CString& id : found) passes.UserDataDeletePtn02(id, u"B", u"P", u"SC1");
            passes.UserDataDeletePtn02(u"U", u"B", u"P", u"SC1");
            break;
        case 2:
            if (passes.GetOrderByUserDataReName(u"SC1", u"B", u"P", u"Q", found))
                for (const CString& id : found) passes.UserDataReName(id, u"B", u"P", u"Q");
            passes.UserDataReName(u"U", u"B", u"P", u"Q");
            break;
        default:
            if (passes.GetOrderByUserDataPtn02ReName(u"D:\\DATA\\SC1\\", u"SC1", u"P", u"B", u"C", found))
                for (const CString& id : found) passes.UserDataReNameRtn02(id, u"P", u"B", u"C", u"SC1");
            passes.UserDataReNameRtn02(u"U", u"P", u"B", u"C", u"SC1");
            break;
        }
        for (const char* s : s_sentinels)
            if (Read(kwfuzz::Folder() + "/" + s) != "keep") std::abort();
    }
    return 0;
}
