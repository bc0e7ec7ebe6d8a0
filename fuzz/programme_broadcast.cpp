// What the broadcast writer reads of another workstation's files: the
// input is two pieces (kwfuzz::NextPiece), a NEXT title flag text read pair
// by pair, and an "EventEx.Dat" left in a line folder that a template copy
// brought, updated with that text. The pairs are flags; an update that
// succeeded leaves a file that reads again.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "fuzz/ProgrammeStoreTarget.h"
#include "programme/data/QvsScData.h"
#include "programme/editors/QvsBroadcastWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    CQvsScSelectInit& engine = kwfuzz::ProgrammeEngine("D/prog/B.T1A");
    std::vector<uint8_t> text, file;
    kwfuzz::NextPiece(pData, cb, text);
    kwfuzz::NextPiece(pData, cb, file);

    const CString strText(std::string(text.begin(), text.end()));
    int nA[4], nB[4];
    QvsReadNextTitlePairs(strText, nA, nB);
    for (int n = 0; n < 4; ++n)
        if ((nA[n] != 0 && nA[n] != 1) || (nB[n] != 0 && nB[n] != 1)) std::abort();

    const std::string strLocal = kwfuzz::Folder() + "/D/prog/B.T1A";
    std::filesystem::create_directories(strLocal);
    std::ofstream(strLocal + "/EventEx.Dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    CQvsBroadcastWriter writer(u"CMakeOaDate");
    writer.m_pEngine = &engine;
    writer.m_line.strNextTitleFlag = strText;
    writer.LogClosingLines();
    CString strError;
    if (writer.MakeOtherFile(u"D:\\prog\\B.T1A\\", strError)) {
        CQvsScDataEx back;
        back.SetFolder(u"D:\\prog\\B.T1A\\");
        if (!back.Load()) std::abort();
    }
    return 0;
}
