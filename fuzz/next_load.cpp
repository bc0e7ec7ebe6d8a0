// A stored caption's folder as the playout engine's load thread reads it:
// the caption's record file, its pictures (whole, rolls and roll pieces),
// and one layer's event record, record file and picture. The first byte
// picks the caption kind, the second its format and the load's options;
// then up to five pieces, each a 16-bit little-endian length and its bytes:
// the record file, the picture, the layer's event record, the layer's
// record file and the layer's picture. The load runs on this thread into a
// slot made as the engine makes it.

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "raster/KWFrameBuffer.h"
#include "system/playout/KwVideo.h"

namespace {

struct CSlot {
    DATA_INFO data;
    DATA_LAYER_INFO layers[KWVIDEO_LAYER_MAX];
    CKWFrameBuffer oa, sub, next, next2;
    CKWFrameBuffer scroll[KWVIDEO_SCROLL_MAX];
    CKWFrameBuffer layerImage[KWVIDEO_LAYER_MAX];
    std::vector<CKWFrameBuffer> layerScroll = std::vector<CKWFrameBuffer>(KWVIDEO_LAYER_MAX * KWVIDEO_SCROLL_MAX);

    void Reset()
    {
        std::memset(static_cast<void*>(&data), 0, sizeof(data));
        std::memset(static_cast<void*>(layers), 0, sizeof(layers));
        for (CKWFrameBuffer* p : {&oa, &sub, &next, &next2}) p->DeleteFrameBuffer();
        for (auto& fb : scroll) fb.DeleteFrameBuffer();
        for (auto& fb : layerImage) fb.DeleteFrameBuffer();
        for (auto& fb : layerScroll) fb.DeleteFrameBuffer();
        data.imageOA = data.imageBase = &oa;
        data.imageSub = &sub, data.imageNext = &next, data.imageNext2 = &next2;
        data.imageScroll = scroll;
        data.layers = layers;
        for (int i = 0; i < KWVIDEO_LAYER_MAX; ++i) {
            layers[i].image = &layerImage[i];
            layers[i].imageScroll = &layerScroll[size_t(i) * KWVIDEO_SCROLL_MAX];
        }
    }
};

void Write(const std::string& name, const std::vector<uint8_t>& bytes)
{
    kwfuzz::WriteInput(name, bytes.data(), bytes.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    if (cb < 2) return 0;
    static const char* const s_ext[] = {".TGA", ".SCD", ".AND", ".ZOOM", ".lay", ".LIK"};
    static const char* const s_suffix[] = {"", "-SD", "-HD", "-HD", "-4K", "-8K"};
    const int nKind = pData[0] % 6, nFlags = pData[1], nFormat = (nFlags & 7) % 6;
    pData += 2, cb -= 2;

    // A folder of this input's files only.
    static const std::string s_folder = kwfuzz::Folder();
    std::filesystem::remove_all(s_folder);
    std::filesystem::create_directories(s_folder);

    std::vector<uint8_t> record, picture, layerEvent, layerRecord, layerPicture;
    kwfuzz::NextPiece(pData, cb, record);
    kwfuzz::NextPiece(pData, cb, picture);
    kwfuzz::NextPiece(pData, cb, layerEvent);
    kwfuzz::NextPiece(pData, cb, layerRecord);
    kwfuzz::NextPiece(pData, cb, layerPicture);

    const std::string mainName = nKind == 4 ? "CptEvLay" : "A001";
    Write(mainName + s_ext[nKind], record);
    Write("CptEvIn.SLD", record);
    const std::string rsuffix = nFormat == 0 ? "-" : s_suffix[nFormat];
    for (const std::string& name :
         {std::string(s_suffix[nFormat]), rsuffix + "HR", rsuffix + "VR", std::string("-Anime")}) {
        Write("X001" + name + ".TGA", picture);
        for (int i = 0; i < 3 && name != "-Anime"; ++i) Write("X001" + name + "0" + char('0' + i) + ".TGA", picture);
    }
    if (!layerEvent.empty()) {
        Write("Lay00.DAT", layerEvent);
        for (const char* ext : {".SCD", ".AND", ".ZOOM", ".LIK", "In.SLD"}) Write(std::string("Lay00") + ext, layerRecord);
        for (int f = 0; f < 6; ++f) {
            const std::string r = f == 0 ? "-" : s_suffix[f];
            for (const std::string& name : {std::string(s_suffix[f]), r + "HR", r + "VR"})
                Write("Lay00" + name + ".TGA", layerPicture);
        }
    }

    static CSlot* s_pSlot = new CSlot;
    s_pSlot->Reset();
    DATA_INFO& d = s_pSlot->data;
    const std::u16string strName = u"A001" + std::u16string(s_ext[nKind], s_ext[nKind] + std::strlen(s_ext[nKind]));
    std::copy(strName.begin(), strName.end(), d.event.FileName);
    d.event.SizeCode = nFormat;
    d.event.InEffect.Type = (nFlags & 0x20) ? 6 : 1;

    auto pInfo = std::make_unique<NEXT_LOAD_INFO>();
    std::memset(static_cast<void*>(pInfo.get()), 0, sizeof(NEXT_LOAD_INFO));
    pInfo->format = (nFlags & 0x10) ? 6 : 2;
    pInfo->sdUpFormat = CKwVideo::formatSidePanel;
    pInfo->sdwDownFormat = pInfo->hdDownFormat = CKwVideo::formatLetterBox;
    pInfo->divScrollUse = (nFlags & 8) ? 0 : 1;
    pInfo->movieUse = pInfo->use3D = 1;
    const CString strFolder(s_folder + "/");
    std::copy_n(strFolder.GetString(), std::min<size_t>(strFolder.GetLength(), 260), pInfo->folder);
    std::copy_n(u"X001", 4, pInfo->fileName);
    pInfo->data = &d;
    CKwVideo::ThreadNextLoad(pInfo.get());
    return 0;
}
