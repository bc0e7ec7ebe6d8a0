#pragma once

// The private programme store of the programme benchmarks: the settings a
// selection engine starts from, in a temporary folder that stands for the
// program folder and $KW_ROOT, and the engine, which the benchmark starts
// once its folders are in place. The engine's log is off: a run's cost is
// the files.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/ComputerName.h"
#include "platform/TempFolder.h"
#include "programme/data/QvsScSelectInit.h"

class CQvsBenchStore {
public:
    // strQvsFolder is the value of SETQVSFOLDER, strCommonSet a line of the
    // system settings' [CommonSet].
    CQvsBenchStore(const std::string& strName, const std::string& strQvsFolder, const std::string& strCommonSet)
        : strRoot(kw::TempFolder() + "/" + strName)
    {
        std::filesystem::remove_all(strRoot);
        const std::string strProgram = strRoot + "/prog/";
        std::filesystem::create_directories(strProgram);
        std::filesystem::create_directories(strRoot + "/root/D");
        ::setenv("KW_PROGRAM_DIR", strProgram.c_str(), 1);
        ::setenv("KW_ROOT", (strRoot + "/root").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (strRoot + "/config").c_str(), 1);
        Write(strProgram + "CptSystem.Env", "SETQVSFOLDER=" + strQvsFolder + "\r\nSETQVSLOGFOLDER=D:\\LOG\r\n"
                                            "SETHARDINFORMATION=7F.00.00.01,," + KwGetComputerName().ToUtf8() + "\r\n");
        Write(strProgram + "CptSystem.ini",
              "\xEF\xBB\xBF[CommonSet]\r\n" + strCommonSet + "\r\n[QvsPrgMent]\r\nLogOut=0\r\n");
        Write(strProgram + "CptItemLink.ini", "");
        Write(strProgram + "SKIN.INI", "");
        Write(strProgram + "CptDraw.Env", "SETCPTDRAWFOLDERQVSBACKUP=D:\\BACKUP\\\r\n");
    }
    ~CQvsBenchStore() { std::filesystem::remove_all(strRoot); }
    CQvsBenchStore(const CQvsBenchStore&) = delete;
    CQvsBenchStore& operator=(const CQvsBenchStore&) = delete;

    static void Write(const std::string& strPath, const std::string& strBytes)
    {
        std::ofstream(strPath, std::ios::binary) << strBytes;
    }

    std::string strRoot;
    CQvsScSelectInit engine;
};
