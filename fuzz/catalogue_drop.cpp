// Data dragged onto the caption canvas from another program: the first
// byte picks the format (even the catalogue's template, odd its logo), the
// rest is the block; the canvas reads the catalogue item id from it.

#include <QByteArray>
#include <QMimeData>
#include <QString>

#include <cstdint>

#include "editor/view/CptDrawView.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    if (cb < 1) return 0;
    QMimeData data;
    data.setData((pData[0] & 1) ? QStringLiteral("application/x-ovrin-wyl-logo")
                                : QStringLiteral("application/x-ovrin-wyl-template"),
                 QByteArray(reinterpret_cast<const char*>(pData + 1), static_cast<qsizetype>(cb - 1)));
    int nId = 0;
    if (CCptDrawView::GetDroppedItemId(&data, nId) && cb < 5) __builtin_trap();
    return 0;
}
