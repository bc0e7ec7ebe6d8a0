// A second workstation for the scene-store file tests. Modes:
//   reserve <record file> <folder> <page> <count>: opens the record file
//   for searching, prints "ready", waits for a line, then reserves count
//   addresses of the page (200 a page), printing each, and ends.

#include "editor/scenestore/KWFileDBAccess.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    const std::string strMode = argc > 1 ? argv[1] : "";
    if (strMode == "reserve" && argc > 5) {
        CKWFileDBAccess db;
        if (!db.OpenFile(CString(argv[2]), CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary, FALSE, 0))
            return 2;
        std::printf("ready\n");
        std::fflush(stdout);
        char c;
        while (read(0, &c, 1) > 0 && c != '\n') {
        }
        const int nPage = std::atoi(argv[4]);
        for (int i = std::atoi(argv[5]); i > 0; --i) {
            std::printf("%s\n", db.FindFreeAddress(CString(argv[3]), nPage, TRUE, 200).ToUtf8().c_str());
            std::fflush(stdout);
        }
        return 0;
    }
    return 1;
}
