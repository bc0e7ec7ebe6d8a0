// Files the editor's application layer reads; the first byte picks the
// reader: 0 a programme's event page list "EventEx.DAT", 1 the default
// draw-attribute file, 2 a draw file searched for the images it uses.

#include <cstdint>
#include <filesystem>
#include <string>

#include "editor/app/AppUtilities.h"
#include "editor/app/DefaultDrawInfo.h"
#include "editor/app/EventExData.h"
#include "engine/command/CptSystemIni.h"
#include "engine/scenestore/CashCollection.h"
#include "fuzz/FuzzSupport.h"
#include "platform/MemFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    if (cb < 1) return 0;
    switch (pData[0] % 3) {
    case 0: {
        const std::string strFolder = kwfuzz::Folder();
        std::filesystem::create_directories(strFolder + "/a/b/c");
        kwfuzz::WriteInput("a/b/c/EventEx.DAT", pData + 1, cb - 1);
        CCptSystemIni ini;
        ini.Initial();
        int nFlag = 0, nMax = 0;
        CStringArray titles, parents;
        std::vector<int> order;
        LoadEventExData(ini, CString(strFolder), u"a", u"b", u"c", nFlag, nMax, titles, order, parents);
        break;
    }
    case 1: {
        CDefaultDrawInfo info;
        info.Load(kwfuzz::WriteInputWide("DrawInfo.dat", pData + 1, cb - 1), 0, 1, 1, 1, 1);
        break;
    }
    default: {
        CCashCollection cash;
        CMemFile file(pData + 1, UINT(cb - 1));
        MarkUsedImages(&cash, &file);
        break;
    }
    }
    return 0;
}
