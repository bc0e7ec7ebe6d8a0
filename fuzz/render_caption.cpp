// A caption folder as the render library's caption object opens it: the
// first byte picks the item's main file (its extension gives the kind) and
// which side files exist, the second the record's size code and effects;
// then pieces, each a 16-bit little-endian length and its bytes: the draw
// file, the item record (".dat"), the scroll, zoom, anime, movie-link and
// slide files, the still picture and the lock list. The object opens the
// caption with and without its lock, checks it, gives a thumbnail and a
// scroll page, and closes it with the lock list in use. The caption
// renderer (the software renderer's channels) then builds the caption's in
// and out scenes from those records, and looks for a cut object in the
// draw file.

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "render/MainRender.h"
#include "render/QvoObject.h"
#include "render/VyrRenderLibrary.h"
#include "system/base/Render3DService.h"
#include "system/base/VyrFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    if (cb < 2) return 0;
    static const char* const s_main[] = {"A001-HD.tga", "A001.SCD", "A001.ZOOM", "A001.AND",
                                         "A001.LIK", "A001.lm3d", "A001.lay", "A001.tga"};
    static const char* const s_files[] = {"A001.qvo", "A001.dat", "A001.SCD", "A001.ZOOM", "A001.AND",
                                          "A001.LIK", "CptEvIn.SLD", "CptEvOut.SLD", "A001-HD.tga",
                                          "A001.lck2"};
    const int nMain = pData[0] & 7;
    const int bRecord = (pData[0] & 8) != 0;
    const int nFlags = pData[1];
    pData += 2, cb -= 2;

    // An unreadable picture is tried three times 250 ms apart.
    kwfuzz::UseNoSleepClock();
    static const std::string s_folder = kwfuzz::Folder();
    std::filesystem::remove_all(s_folder);
    std::filesystem::create_directories(s_folder);
    for (const char* pszName : s_files) {
        std::vector<uint8_t> piece;
        if (!kwfuzz::NextPiece(pData, cb, piece)) break;
        kwfuzz::WriteInput(pszName, piece.data(), piece.size());
    }
    if (!bRecord) {
        // The record of the item, made so that its kind and effects are
        // the input's; the side files stay as the input wrote them.
        VYR_EVENT_INFO_W event{};
        const std::string strName = s_main[nMain];
        std::copy(strName.begin(), strName.end(), event.FileName);
        event.SizeCode = (nFlags & 7) % 7;
        event.AnimeStartWaitMode = (nFlags >> 3) & 3;
        event.InEffect.Type = (nFlags & 0x20) ? 6 : 2;
        event.InEffect.Speed = 30;
        event.OutEffect.Type = (nFlags & 0x40) ? 6 : 3;
        event.OutEffect.Speed = 20;
        CVyrFiles::SaveEventInfo(kwfuzz::WriteInputWide("A001.dat", nullptr, 0).GetString(), &event);
    }

    CVyrFiles::SetRetry(0, 0);
    CVyrRenderLibrary& lib = VyrRenderLibrary();
    lib.m_bDbLock = 2;
    lib.m_nPlugInType = (nFlags & 0x80) ? 1 : 0;
    lib.m_bNoError = nFlags & 1;
    const CString strPath(CString((s_folder + "/A001.qvo").c_str()));
    // One renderer for the run (the software renderer's four channels); its
    // pages kept to what a run may hold.
    // It is installed, so that the render library beside the program is
    // not loaded instead.
    static const bool s_bRender = (KwSetLumora3DRenderLibrary(nullptr, nullptr),
                                   CMainRender::s_nMaxTableBytes = int64_t(64) << 20, lib.m_mainRender.Initialize(4),
                                   lib.m_mainRender.Initialize3D(), true);
    (void)s_bRender;
    {
        CQvoObject obj(30, (nFlags >> 1) & 1);
        obj.Open(strPath, (nFlags >> 2) & 1);
        obj.Check();
        std::vector<DWORD> pixels(32 * 18);
        obj.GetThumbnail(pixels.data(), 32, 18, 1.0);
        CKWFrameBuffer page;
        if (obj.m_bSceneStore) obj.GetScrollDivImage(&page, 1920, 1080);
        obj.SetImageTake(1, 10);
        CMainRender& render = lib.m_mainRender;
        if (obj.m_bLoaded && !obj.m_stillImage.IsBuffer()) {
            obj.m_info.nOutLength = obj.m_info.nOutLength % 64;
            render.SwitchRender(&obj);
            render.SetRender(&obj, 0, 100);
            render.StepRender(&obj, 0, 3);
            render.SwitchRender(&obj);
            render.SetRender(&obj, 1, 100);
        }
        CMainRender::HasCutObject(strPath);
        obj.Close();
    }
    return 0;
}
