// Another terminal of a programme store, for the tests of the programme
// operations. "hold <folder> <address hex> <port>" holds that terminal's
// lock file in the folder, answers "held" and keeps it until its input
// closes. "add <location> <first code> <count>" answers "ready", waits for
// "go", then adds that many records to the location's "PROGRAM.MST", each
// tried again while another terminal holds the list, and answers
// "added <refusals>" (or "failed <code>"). "update <file>" opens an order
// system database file for update, as the order system does while it
// writes one, answers "held" and keeps it until its input closes. "deny
// <file>" opens a file for reading while refusing every writer, answers
// "held" and keeps it until its input closes.

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "editor/scenestore/UVADBAccess.h"
#include "platform/File.h"
#include "programme/data/QvsProgramJobs.h"
#include "programme/data/QvsScSelectInit.h"
#include "system/base/QvsFileLock.h"

namespace {

int Hold(const char* pszFolder, const char* pszAddress, const char* pszPort)
{
    CQvsFileLock lock;
    const auto dwIP = static_cast<DWORD>(std::strtoul(pszAddress, nullptr, 16));
    const auto dwPort = static_cast<DWORD>(std::strtoul(pszPort, nullptr, 10));
    if (!lock.LockQvsOpen(CString(pszFolder), dwIP, dwPort)) {
        std::cout << "refused" << std::endl;
        return 1;
    }
    std::cout << "held" << std::endl;
    std::string strLine;
    while (std::getline(std::cin, strLine)) {
    }
    lock.LockQvsClose();
    return 0;
}

int Add(const char* pszLocation, int nFirst, int nCount)
{
    CQvsScSelectInit engine;
    std::cout << "ready" << std::endl;
    std::string strLine;
    if (!std::getline(std::cin, strLine) || strLine != "go") return 1;
    int nRefusals = 0;
    for (int nCode = nFirst; nCode < nFirst + nCount; ++nCode) {
        char szName[32];
        std::snprintf(szName, sizeof szName, "P%d", nCode);
        engine.GetJobRecord().strName = CString(szName);
        // A host whose update was refused while the list was busy tries
        // again; a refusal never writes.
        int nTries = 0;
        while (!engine.AddProgramListRecord(CString(pszLocation), nCode)) {
            ++nRefusals;
            if (++nTries == 50) {
                std::cout << "failed " << nCode << std::endl;
                return 1;
            }
        }
    }
    std::cout << "added " << nRefusals << std::endl;
    return 0;
}

int Update(const char* pszFile)
{
    CUVADBAccess db(CUVADBAccess::programmeBuild);
    if (!db.OpenUpdate(CString(pszFile).GetString())) {
        std::cout << "refused" << std::endl;
        return 1;
    }
    std::cout << "held" << std::endl;
    std::string strLine;
    while (std::getline(std::cin, strLine)) {
    }
    db.Close();
    return 0;
}

int Deny(const char* pszFile)
{
    CFile file;
    if (!file.Open(CString(pszFile).GetString(), CFile::modeRead | CFile::shareDenyWrite)) {
        std::cout << "refused" << std::endl;
        return 1;
    }
    std::cout << "held" << std::endl;
    std::string strLine;
    while (std::getline(std::cin, strLine)) {
    }
    file.Close();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string strMode = argc > 1 ? argv[1] : "";
    if (strMode == "hold" && argc == 5) return Hold(argv[2], argv[3], argv[4]);
    if (strMode == "update" && argc == 3) return Update(argv[2]);
    if (strMode == "deny" && argc == 3) return Deny(argv[2]);
    if (strMode == "add" && argc == 5) return Add(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
    std::cerr << "usage: ProgrammePeer hold <folder> <address hex> <port> | add <location> <first> <count> | update <file> | deny <file>\n";
    return 2;
}
