#include "editor/autotext/ExdataPreview.h"

#include "datareaders/DataSheetReader.h"
#include "engine/scenestore/Autotext.h"
#include "platform/CodePage.h"

BOOL LoadExdataPreview(const CString& strPath, ExdataPreviewRows& rows)
{
    using namespace OVRIN::plumo_extension;
    rows.clear();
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
