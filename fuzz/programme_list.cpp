// The location's programme list "PROGRAM.MST" as another terminal may
// leave it, through the three updates of the programme operations: the
// input is the file; a record is added, re-coded and retitled, then the
// records are written back in reverse order as the display-order dialog
// writes them. An update never shortens the file, adds at most one record
// and leaves whole records only; the reordering writes exactly the
// records read, permuted, and nothing when the records given as read are
// not the file's.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "fuzz/ProgrammeStoreTarget.h"
#include "programme/data/QvsProgramJobs.h"
#include "programme/data/QvsScSelectInit.h"
#include "system/base/VyrFiles.h"

namespace {

std::string Bytes(const std::string& strPath)
{
    std::ifstream in(strPath, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

uintmax_t SizeOf(const std::string& strPath)
{
    std::error_code ec;
    const uintmax_t n = std::filesystem::file_size(strPath, ec);
    return ec ? 0 : n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    CQvsScSelectInit& s_engine = kwfuzz::ProgrammeEngine("D/list");
    const std::string strFile = kwfuzz::WriteInput("D/list/PROGRAM.MST", pData, cb);
    CQvsJobRecord& job = s_engine.GetJobRecord();
    job.strLocation = u"D:\\list";
    job.strName = u"番組\"名";
    job.nCode = cb > 0 ? pData[0] % 16 : 0;
    job.nNewCode = job.nCode + 1;
    const uintmax_t nBefore = cb;
    if (!s_engine.AddProgramListRecord(job.strLocation, job.nCode)) return 0;
    const uintmax_t nAdded = SizeOf(strFile);
    const uintmax_t nWhole = nBefore / 256 * 256;
    if (nAdded < nBefore || nAdded > (nWhole + 256 > nBefore ? nWhole + 256 : nBefore)) std::abort();
    if (!s_engine.ChangeProgramListCode() || !s_engine.ChangeProgramListTitle()) std::abort();
    if (SizeOf(strFile) != nAdded) std::abort();

    int nCount = -1;
    std::unique_ptr<VYR_PROGRAM_INFO[]> pRead(CVyrFiles::LoadProgramInfoA("D:\\list\\PROGRAM.MST", nCount));
    if (nCount < 0) return 0;
    const std::vector<VYR_PROGRAM_INFO> read(pRead.get(), pRead.get() + nCount);
    std::vector<VYR_PROGRAM_INFO> reversed(read.rbegin(), read.rend());
    const std::string strBefore = Bytes(strFile);
    CString strError;
    // Records given as read that are not the file's: nothing written.
    if (!read.empty()) {
        std::vector<VYR_PROGRAM_INFO> stale(read);
        stale.front().Flag ^= 1;
        if (s_engine.RewriteProgramList(u"D:\\list", stale, reversed, strError) || Bytes(strFile) != strBefore)
            std::abort();
    }
    if (!s_engine.RewriteProgramList(u"D:\\list", read, reversed, strError)) return 0;
    const std::string strAfter = Bytes(strFile);
    if (strAfter.size() != strBefore.size()) std::abort();
    const size_t n = read.size();
    for (size_t i = 0; i < n; ++i)
        if (std::memcmp(strAfter.data() + 256 * i, strBefore.data() + 256 * (n - 1 - i), 256) != 0) std::abort();
    if (strAfter.compare(256 * n, std::string::npos, strBefore, 256 * n, std::string::npos) != 0) std::abort();
    return 0;
}
