// The location's programme list "PROGRAM.MST" as another terminal may
// leave it, through the three updates of the programme operations: the
// input is the file; a record is added, re-coded and retitled. An update
// never shortens the file, adds at most one record and leaves whole
// records only.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "fuzz/ProgrammeStoreTarget.h"
#include "programme/data/QvsProgramJobs.h"
#include "programme/data/QvsScSelectInit.h"

namespace {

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
    return 0;
}
