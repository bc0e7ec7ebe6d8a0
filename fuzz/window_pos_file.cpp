// Files the editor's application object reads from other machines and
// earlier runs; the first byte picks the reader: even a window-position
// file loaded over the layout section (then saved out again, so that what
// the import made goes through the export), odd a caption's lock file
// with this computer's lines taken out. The registry store, $KW_ROOT and
// the program folder are the process's private folder.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "editor/app/CptDrawApp.h"
#include "editor/app/WindowPosFile.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    if (cb < 1) return 0;
    static std::unique_ptr<CCptDrawApp> s_pApp;
    const std::string strFolder = kwfuzz::Folder();
    if (!s_pApp) {
        ::setenv("KW_PROGRAM_DIR", strFolder.c_str(), 1);
        ::setenv("KW_ROOT", (strFolder + "/root").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (strFolder + "/config").c_str(), 1);
        s_pApp = std::make_unique<CCptDrawApp>();
        s_pApp->m_CptDrawIni.Initial();
        s_pApp->m_strRegName = s_pApp->m_CptDrawIni.GetRegName();
        s_pApp->SetRegistryKeyName();
    }
    if (pData[0] % 2 == 0) {
        const CString strPath = kwfuzz::WriteInputWide("WindowPosRegist00.ini", pData + 1, cb - 1);
        s_pApp->LoadWindowPosFile(strPath);
        SaveWindowPosFile(CString(strFolder + "/out.ini"), u"out");
        return 0;
    }
    kwfuzz::WriteInput("cap.LCK", pData + 1, cb - 1);
    s_pApp->UnLockEdit(CString(strFolder + "/cap.qvo"), FALSE);
    return 0;
}
