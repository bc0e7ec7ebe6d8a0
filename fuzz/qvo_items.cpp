// Object records as a layer reader meets them: every ITEM_BASE line starts
// a record that LoadItem reads with its kind lines (figures, pictures and
// movies, nested groups, logos and sponsors, effect clips), and each object
// made is written back. The first byte sets the reader: bit 0 UTF-8, bit 1
// back copy, bit 2 revision 2 instead of the current one, bit 3 a canvas
// change (mode from bits 4-6), bit 7 relative references.

#include <cstdint>
#include <memory>

#include "engine/drawfile/QvoFile.h"
#include "engine/objects/CptDrawObject.h"
#include "platform/MemFile.h"

namespace {

class CFuzzQvo : public CQvoFile {
public:
    void SetRevision(int32_t n) { m_nHeaderRevision = n; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    if (cb == 0) return 0;
    const uint8_t nSelector = pData[0];
    CMemFile file(pData + 1, static_cast<UINT>(cb - 1));
    CMemFile out;
    CFuzzQvo qvo;
    qvo.SetUTF8Flag(nSelector & 1);
    qvo.SetBackCopy((nSelector >> 1) & 1);
    if (nSelector & 4) qvo.SetRevision(2);
    if (nSelector & 8) {
        qvo.SetChangeMode((nSelector >> 4) & 7);
        qvo.SetChangeSize(0);
    }
    qvo.SetRelativePath(nSelector >> 7, u"D:\\Base");
    qvo.RegistCurrentFolder(u"D:\\Base\\a.qvo");

    CString strLine;
    int32_t nResult = qvo.ReadLine(strLine, &file);
    while (nResult) {
        CString strTag;
        CQvoFile::CSV_Read_Top(strLine, strTag);
        if (strTag == u"ITEM_BASE") {
            CCptDrawObject* p = nullptr;
            nResult = qvo.LoadItem(strLine, &file, &p);
            std::unique_ptr<CCptDrawObject> owner(p);
            if (p) qvo.SaveItem(&out, p, 0, 1, u"", nullptr);
        } else {
            nResult = qvo.ReadLine(strLine, &file);
        }
    }
    return 0;
}
