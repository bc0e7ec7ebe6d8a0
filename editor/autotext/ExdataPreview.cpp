#include "editor/autotext/ExdataPreview.h"

#include "datareaders/DataSheetReader.h"
#include "datareaders/ReaderLimits.h"
#include "engine/scenestore/Autotext.h"
#include "platform/CodePage.h"
#include "system/base/VyrLog.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// The preview holds a text for every cell beside the reader's table, and a
// table the reader just accepts would have its preview cost nearly as much
// again. So the preview's texts (at most two bytes a byte of cell text)
// are counted with the table under the reader's own bound on a table.
bool PreviewFits(const OVRIN::plumo_extension::CellTable& table)
{
    using OVRIN::plumo_extension::Cell;
    uint64_t nCells = 0, nTextBytes = 0;
    for (const std::vector<Cell>& row : table) {
        nCells += row.size();
        for (const Cell& cell : row) nTextBytes += cell.text.size();
    }
    const uint64_t nTable = table.size() * sizeof(std::vector<Cell>) + nCells * sizeof(Cell) + nTextBytes;
    const uint64_t nPreview =
        table.size() * sizeof(std::vector<CString>) + nCells * sizeof(CString) + 2 * nTextBytes;
    return nTable + nPreview <= OVRIN::plumo_extension::dataSheetReaderLimits().maxTableBytes;
}

// A preview is a glance at a file: its reading, table and texts are held
// to a budget well below the program's own bound on a table (a workbook's
// raw cells and shared strings count against it too), so a few kilobytes
// of commas or a small workbook cannot make the dialog hold hundreds of
// megabytes.
constexpr uint64_t kPreviewTableBytes = uint64_t(24) << 20;

} // namespace

BOOL LoadExdataPreview(const CString& strPath, ExdataPreviewRows& rows)
{
    using namespace OVRIN::plumo_extension;
    rows.clear();
    DataSheetReaderLimits limits = dataSheetReaderLimits();
    limits.maxTableBytes = std::min(limits.maxTableBytes, kPreviewTableBytes);
    const ThreadReaderLimits previewLimits(limits);
    DataSheetReader* pReader = createDataSheetReader(strPath.GetString());
    if (pReader == nullptr) return FALSE;
    CellTable table;
    bool bAnalyzed = false;
    try {
        pReader->setLogger(&CAutotext::WriteLog);
        bAnalyzed = pReader->analyze(table, [] { return false; });
    } catch (...) {
        // A reader must not take the dialog down; the file counts as unread.
        bAnalyzed = false;
    }
    if (bAnalyzed && !PreviewFits(table)) {
        CVyrLog::AddGlobalLog(1, 0, u"CAutotextSettingExdataDialog",
                              u"LoadExdataPreview: the table and its preview together pass the table limit; no preview", 1);
        bAnalyzed = false;
    }
    if (bAnalyzed) {
        const bool bUtf8 = pReader->getEncoding() == 1;
        rows.reserve(table.size());
        for (const std::vector<Cell>& row : table) {
            std::vector<CString>& texts = rows.emplace_back();
            texts.reserve(row.size());
            for (const Cell& cell : row) {
                if (cell.illegal != 0) {
                    texts.emplace_back(u"#ERROR");
                    continue;
                }
                CString strText;
                if (bUtf8)
                    CAutotext::UTF8toString(cell.text, strText);
                else
                    strText = CString(kw::Cp932ToUtf16(cell.text));
                texts.push_back(CAutotext::UnescapeCsvField(strText));
            }
        }
    }
    releaseDataSheetReader(pReader);
    return bAnalyzed ? TRUE : FALSE;
}
