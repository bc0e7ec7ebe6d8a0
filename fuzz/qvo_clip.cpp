// Clipboard content as another program may have left it: the first byte
// picks the format the rest is offered under (0 our clip format, 1 the
// other writer's, 2 Unicode text, 3 ANSI text) and whether a text being
// edited takes it (bit 2) and the insert position follows the selection
// (bit 3); pasted into a document with a rectangle and a text, then saved.

#include <cstdint>
#include <string>

#include "engine/drawfile/QvoFile.h"
#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "platform/Clipboard.h"
#include "platform/MemFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    if (cb == 0) return 0;
    const uint8_t nSelector = pData[0];
    CQvoFile qvo;
    qvo.SetVideoMode(2);
    qvo.SetUTF8Flag(1);
    const UINT aFormats[] = {CQvoFile::m_cfKwTextObject, CQvoFile::m_cfKwObject, CF_UNICODETEXT, CF_TEXT};
    CKwMemoryClipboard clip;
    clip.SetItems({{aFormats[nSelector & 3], std::string(reinterpret_cast<const char*>(pData + 1), cb - 1)}});
    KwSetClipboard(&clip);

    CLayerCtrl document;
    qvo.CreateLayerCtrl(&document, 1);
    document.SetActiveLayer(0);
    CCptDrawObject* pText = document.NewObject(1);
    if (pText) {
        document.GetLayer(0)->AddObject2(pText);
        document.SelectObject(5000u, 0);
    }
    qvo.ClipbordPaste(&document, 10, 20, (nSelector >> 2) & 1, (nSelector >> 3) & 1);
    CMemFile out;
    qvo.Save(&out, &document);
    KwSetClipboard(nullptr);
    return 0;
}
