// Draw-file lines as the object readers meet them: each line is read
// (CR, LF or CR LF ends) and handed by its tag to the fill, decoration,
// layered-face and filter readers, and what they read is written back.
// The first byte sets the reader: bit 0 UTF-8, bit 1 3D support, bit 2
// movie support, bit 3 a canvas change (mode from bits 4-6), bit 7
// relative references.

#include <cstdint>

#include "engine/drawfile/QvoFile.h"
#include "engine/objects/DrawInfo.h"
#include "platform/MemFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    if (cb == 0) return 0;
    const uint8_t nSelector = pData[0];
    CMemFile file(pData + 1, static_cast<UINT>(cb - 1));
    CMemFile out;
    CQvoFile qvo;
    qvo.SetUTF8Flag(nSelector & 1);
    qvo.SetIsEnable3DSupport((nSelector >> 1) & 1);
    qvo.SetIsEnableMovieSupport((nSelector >> 2) & 1);
    if (nSelector & 8) {
        qvo.SetChangeMode((nSelector >> 4) & 7);
        qvo.SetChangeSize(0);
    }
    qvo.SetRelativePath(nSelector >> 7, u"D:\\Base");

    CString strLine;
    int32_t nResult = qvo.ReadLine(strLine, &file);
    while (nResult) {
        CString strTag;
        CQvoFile::CSV_Read_Top(strLine, strTag);
        if (strTag == u"ITEM_FILL") {
            _KWK_BRUSH brush;
            CDrawInfo::InitBrush(&brush, 0);
            nResult = qvo.LoadFill(strLine, &file, &brush);
            qvo.SaveFill(&out, &brush, u"");
        } else if (strTag == u"ITEM_EDGE" || strTag == u"ITEM_SHDW" || strTag == u"ITEM_BOARD") {
            _KWK_DECORATE deco;
            CDrawInfo::InitDecorate(&deco);
            nResult = qvo.LoadDecorate(strLine, &file, &deco);
            qvo.SaveDecorate(&out, &deco, u"\t");
        } else if (strTag == u"ITEM_LAYERED_FACE") {
            CDrawInfo info;
            nResult = qvo.LoadLayerdFace(strLine, &file, &info);
            qvo.SaveLayerdFace(&out, &info, u"");
        } else if (strTag == u"ITEM_FILTER_ALL" || strTag == u"ITEM_FILTER_DATA") {
            _KWK_FILTER filter;
            CDrawInfo::InitFilter(&filter);
            nResult = strTag == u"ITEM_FILTER_ALL" ? qvo.LoadFilterAll(strLine, &file, &filter)
                                                   : qvo.LoadFilter(strLine, &file, &filter);
            qvo.SaveFilterAll(&out, &filter, u"");
        } else {
            nResult = qvo.ReadLine(strLine, &file);
        }
    }
    return 0;
}
