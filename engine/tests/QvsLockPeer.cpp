// A second process for the save-lock tests: takes the lock of the scene
// named by its arguments (folder, name), answers "locked" or "failed",
// and lets it go when its standard input ends or brings a line.

#include <cstdio>
#include <iostream>
#include <string>

#include "engine/scenestore/QvsFile.h"
#include "platform/File.h"

int main(int argc, char** argv)
{
    if (argc < 3) return 2;
    CQvsFile qvs;
    CFile lock;
    const int bLocked = qvs.Lock(lock, CString(argv[1]), CString(argv[2]));
    std::cout << (bLocked ? "locked" : "failed") << std::endl;
    std::string strLine;
    std::getline(std::cin, strLine);
    if (bLocked) qvs.Unlock(lock);
    std::cout << "unlocked" << std::endl;
    return 0;
}
