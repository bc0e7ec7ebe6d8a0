// Text, environment and system-environment files: the text-file class in
// each of its encodings, the environment-file parser and the system
// environment read from a folder. The first byte picks the reader.

#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "system/base/CptEnvFile.h"
#include "system/base/CptSystemEnv.h"
#include "system/base/KwTextFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    if (cb < 1) return 0;
    const uint8_t byChoice = pData[0];
    switch (byChoice % 3) {
    case 0: {
        // "r" with deny-none sharing in each of the encodings (UNICODE,
        // UTF-8, UTF-16LE), read line by line with the CSV helpers.
        static const UINT s_modes[] = {0x10101, 0x20101, 0x40101};
        const CString strPath = kwfuzz::WriteInputWide("in.txt", pData + 1, cb - 1);
        CKwTextFile file;
        if (!file.Open(strPath, s_modes[(byChoice / 3) % 3])) return 0;
        CString strLine;
        for (int n = 0; n < 100000 && file.ReadString(strLine); ++n) {
            CKwTextFile::GetCsvData(strLine, n % 5);
            CKwTextFile::DecString(strLine);
        }
        break;
    }
    case 1: {
        const CString strPath = kwfuzz::WriteInputWide("in.env", pData + 1, cb - 1);
        CCptEnvFile env;
        if (!env.Load(strPath)) return 0;
        for (int i = 0; i < env.GetEnvCount(); ++i) {
            const CString strLine = env.GetEnvLine(i);
            CCptEnvFile::GetEnvName(strLine);
            for (int f = 0; f < 4; ++f) CCptEnvFile::GetEnvData(strLine, f);
        }
        break;
    }
    default: {
        kwfuzz::WriteInput("CptSystem.Env", pData + 1, cb - 1);
        CCptSystemEnv env;
        env.Initial(CString(kwfuzz::Folder()));
        CString strFolder, strSecond;
        for (int i = 0; i < 4; ++i) env.GetQVSList(strFolder, strSecond, i);
        break;
    }
    }
    return 0;
}
