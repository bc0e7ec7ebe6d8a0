// The item-link file, a schedule-link file and an order-status file as
// other workstations and the order system may leave them: the input is
// three pieces (kwfuzz::NextPiece), written as "ITEMLINK.DAT", "links.DAT"
// and an order-status file in a folder private to the process ("D:\links"
// under a private drive map), then loaded, queried, changed and saved.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor/scenestore/UVADBAccess.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/ProgrammeStoreTarget.h"
#include "programme/data/ItemCoopeRation.h"
#include "programme/data/QvsScSelectInit.h"
#include "programme/data/SchLinkData.h"

namespace {

void WriteBytes(const std::string& strPath, const std::vector<uint8_t>& bytes)
{
    std::ofstream(strPath, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                   static_cast<std::streamsize>(bytes.size()));
}

void ItemLinks(const CQvsScSelectInit& engine)
{
    CItemCoopeRation link;
    link.SetEngine(&engine);
    link.m_strItemLinkFolder = u"D:\\links\\";
    if (!link.Load()) return;
    const int nCount = link.GetCount();
    link.m_strLocationPath = u"D:\\S\\";
    for (int n = -1; n <= nCount; ++n) {
        link.GetFormattedId(n);
        link.GetItemName(n);
        link.GetEntry(n);
        for (int k = 0; k < 4; ++k) link.GetLineFlagA(k, n), link.GetLineFlagB(k, n);
        link.FindProgram(link.GetProgramName(n));
    }
    if (nCount > 0) {
        const CString strCode = link.m_arrColumns[0][0], strSub = link.m_arrColumns[1][0];
        // The first entry finds itself, unless its texts hold a NUL, where
        // a comparison with a C string ends.
        const bool bPlain = strCode.str().find(u'\0') == std::u16string::npos &&
                            strSub.str().find(u'\0') == std::u16string::npos;
        if (bPlain && link.FindEntry(strCode, strSub) != 0) std::abort();
        link.GetLocationName(strCode, strSub);
        link.UpdateEntry(link.GetProgramName(0), u"N", strCode, strSub, 2, u"1", u"", u"", u"", u"", u"", u"", u"",
                         u"D:\\S\\");
        link.RemoveEntry(strCode, strSub);
    }
    link.AddEntry(u"A", u"1", u"2", 3, u"", u"", u"", u"", u"", u"", u"", u"", u"");
    const int nSaved = link.GetCount();
    if (!link.Save()) return;
    // What was written reads back to no more entries than were written.
    CItemCoopeRation back;
    back.SetEngine(&engine);
    back.m_strItemLinkFolder = link.m_strItemLinkFolder;
    if (back.Load() && back.GetCount() > nSaved) std::abort();
}

void ScheduleLinks()
{
    CSchLinkData data;
    data.m_strFolder = u"D:\\links\\";
    data.m_strName = u"links";
    data.Load();
    for (int nRow = 0; nRow < CSchLinkData::kRows; ++nRow)
        for (int nCell = 0; nCell < CSchLinkData::kCells; ++nCell) data.GetCellHead(nRow, nCell), data.GetCellTail(nRow, nCell);
}

void OrderStatus()
{
    CUVADBAccess db(CUVADBAccess::programmeBuild);
    if (!db.OpenUpdate(u"D:\\links\\order.dat")) return;
    const UINT nRecords = db.GetRecordCount();
    for (UINT n = 0; n <= nRecords; ++n) {
        const CString strRecord = db.GetRecord(n);
        for (UINT f = 0; f <= 19; ++f) db.GetField(strRecord, f);
    }
    db.SetRecordKey(0, u"LOC\\新\\B");
    if (nRecords > 0 && !db.DeleteRecord(nRecords - 1)) std::abort();
    db.Save();
    db.Close();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    CQvsScSelectInit& s_engine = kwfuzz::ProgrammeEngine("D/links");
    std::vector<uint8_t> items, schedule, order;
    kwfuzz::NextPiece(pData, cb, items);
    kwfuzz::NextPiece(pData, cb, schedule);
    kwfuzz::NextPiece(pData, cb, order);
    const std::string strFolder = kwfuzz::Folder() + "/D/links";
    WriteBytes(strFolder + "/ITEMLINK.DAT", items);
    WriteBytes(strFolder + "/links.DAT", schedule);
    WriteBytes(strFolder + "/order.dat", order);
    ItemLinks(s_engine);
    ScheduleLinks();
    OrderStatus();
    return 0;
}
