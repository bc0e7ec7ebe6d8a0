// Draw files as chart templates: the first byte picks the chart kind, the
// rest is the template, loaded and built with a fixed table of values
// (negative, zero and large ones, twelve items over four series).

#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "platform/CString.h"
#include "tools/CptGraphCreate/CptGraphCreateDoc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    if (cb < 1) return 0;
    const int nKind = pData[0] % 12;
    CCptGraphCreateDoc doc;
    CCptGraphPaths paths;
    paths.m_strOutputPath = CString(kwfuzz::Folder() + "/out.qvo");
    paths.m_strCompanionPath = CString(kwfuzz::Folder() + "/out.qvd");
    paths.m_strDataPath = CString(kwfuzz::Folder() + "/out-Data.txt");
    doc.SetPaths(paths);
    const CString strTemplate = kwfuzz::WriteInputWide("template.qvo", pData + 1, cb - 1);
    if (!doc.LoadTemplate(strTemplate, nKind)) return 0;
    CStringArray lines{CString(u"\tA\tB\tC\tD")};
    for (int t = 0; t < 12; ++t) {
        CString str;
        str.Format(u"item%d\t%d\t%d\t-%d\t%d", t, t * 37 - 100, t % 3 ? 0 : 250000, t * 5, 100 + t);
        lines.push_back(str);
    }
    doc.StoreCells(lines, 0, 0);
    doc.BuildChart();
    doc.BuildChart();
    return 0;
}
