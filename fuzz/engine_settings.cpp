// The engine's settings files beside the program; the first byte picks the
// reader: even the environment file "CptDraw.Env", odd the engine INI file
// "CptDraw2.ini" with its tags. The program folder and $KW_ROOT are the
// process's private folder. The INI input is read after a first [Initial]
// section naming a private output folder, so no input makes folders
// outside it (the first section and key of a name win).

#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/command/CptDrawEnv.h"
#include "engine/command/CptDrawIni.h"
#include "fuzz/FuzzSupport.h"
#include "platform/CodePage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    if (cb < 1) return 0;
    const std::string strFolder = kwfuzz::Folder();
    ::setenv("KW_PROGRAM_DIR", strFolder.c_str(), 1);
    ::setenv("KW_ROOT", (strFolder + "/root").c_str(), 1);
    const std::string strInput(reinterpret_cast<const char*>(pData + 1), cb - 1);
    if (pData[0] % 2 == 0) {
        kwfuzz::WriteInput("CptDraw.Env", pData + 1, cb - 1);
        CCptDrawEnv env;
        env.Initial();
        CCptDrawEnv copy(env);
        (void)copy.GetSetCptDrawSafetyEriaXsiz();
        return 0;
    }
    const std::u16string strHead = u"[Initial]\r\nOutputTempFolder=" + std::u16string(CString(strFolder + "/out").GetString()) + u"\r\n";
    std::string strFile;
    if (strInput.compare(0, 2, "\xFF\xFE") == 0)
        strFile = "\xFF\xFE" + kw::Utf16UnitsToLeBytes(strHead) + strInput.substr(2);
    else if (strInput.compare(0, 3, "\xEF\xBB\xBF") == 0)
        strFile = "\xEF\xBB\xBF" + kw::Utf16ToUtf8(strHead) + strInput.substr(3);
    else
        strFile = kw::Utf16ToUtf8(strHead) + strInput;
    kwfuzz::WriteInput("CptDraw2.ini", reinterpret_cast<const uint8_t*>(strFile.data()), strFile.size());
    CCptDrawIni ini;
    ini.Initial();
    for (int i = 0; i < ini.GetTagCount(); ++i) {
        ini.GetTagName(i);
        ini.GetTagComment(i);
    }
    return 0;
}
