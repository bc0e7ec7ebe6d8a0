// Writes what a display test of the graph maker needs, with the engine's
// and the document's own writers: 13 bar chart templates "t01".."t13" in
// the first kind's folder of the template tree, and the data file a GUI
// run for the graph file would have saved ("前回データ").
//   ChartTemplateWriter <template folder> <graph file>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/CodePage.h"
#include "tools/CptGraphCreate/CptGraphCommandLine.h"
#include "tools/CptGraphCreate/CptGraphCreateDoc.h"
#include "tools/CptGraphCreate/tests/ChartTemplateObjects.h"

int main(int argc, char** argv)
{
    if (argc != 3) return 2;
    const std::string strFolder = std::string(argv[1]) + "/" + CString(ChartKindTable[0].pszName).ToUtf8();
    std::filesystem::create_directories(strFolder);
    for (int i = 1; i <= 13; ++i) {
        char szName[16];
        std::snprintf(szName, sizeof szName, "/t%02d.qvo", i);
        if (!charttest::WriteDrawFile(CString(strFolder + szName), charttest::ChartObjects(1, 3, 2))) return 1;
    }
    CCptGraphCommandLine line;
    line.m_strOutputPath = CString(std::string(argv[2]));
    CCptGraphCreateDoc doc;
    doc.SetPaths(cptgraph::PathsFor(line));
    if (!doc.LoadTemplate(CString(strFolder + "/t01.qvo"), 1)) return 1;
    doc.StoreCells({CString(u"\t東\t西"), CString(u"a\t10\t20"), CString(u"b\t30\t40")}, 0, 0);
    return doc.SaveDataFile() ? 0 : 1;
}
