// The graph maker's cell readers: the same bytes as a data file, as a CSV
// file and, decoded as pasted text, stored at a block place taken from the
// first two bytes; then once more as the form pastes clipboard text (code
// page 932, split into lines); the cells are then copied out and saved
// again.

#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "platform/CString.h"
#include "platform/CodePage.h"
#include "platform/GlobalMemory.h"
#include "tools/CptGraphCreate/CptGraphCreateDoc.h"
#include "tools/CptGraphCreate/CptGraphCsv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    CCptGraphCreateDoc doc;
    CCptGraphPaths paths;
    paths.m_strDataPath = kwfuzz::WriteInputWide("data.txt", pData, cb);
    doc.SetPaths(paths);
    doc.m_nTemplateSeries = CCptGraphCreateDoc::kMaxSeries;
    doc.LoadDataFile();
    doc.ImportCsv(paths.m_strDataPath);

    const int nRow = cb > 0 ? pData[0] % 110 : 0;
    const int nColumn = cb > 1 ? pData[1] % 25 : 0;
    const std::string text(reinterpret_cast<const char*>(pData), cb);
    CStringArray lines;
    CString strAll(kw::Utf8ToUtf16(text));
    for (int nStart = 0; nStart <= strAll.GetLength();) {
        int nEnd = strAll.Find(u'\n', nStart);
        if (nEnd < 0) nEnd = strAll.GetLength();
        lines.push_back(strAll.Mid(nStart, nEnd - nStart));
        nStart = nEnd + 1;
    }
    doc.StoreCells(lines, nRow, nColumn);
    doc.StoreCells(cptgraph::SplitLines(CString(kw::Cp932ToUtf16(text))), nColumn, nRow);
    GlobalFree(doc.CopyCells(RECT{0, 0, 30, 120}));
    paths.m_strDataPath = CString(kwfuzz::Folder() + "/out-Data.txt");
    doc.SetPaths(paths);
    doc.SaveDataFile();
    return 0;
}
