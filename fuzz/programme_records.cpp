// The programme-data record files of the system library: event, schedule,
// programme, action, layer, 3D, auto-play and text files. The first byte
// picks the reader, the rest is the file.

#include <cstdint>
#include <memory>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "system/base/VyrRecordFiles.h"

namespace {

// make_unique<T>() value-initialises, so a plain record reaches its loader zeroed. The unique_ptr
// is a temporary that lives to the end of the full expression, so the pointer from get() stays
// valid during the call and the record is freed right after it.
template <class T>
std::unique_ptr<T> Blank()
{
    return std::make_unique<T>();
}

} // namespace

// Loader results are ignored, so a run fails only when a loader itself misbehaves. The remainder
// spreads the selector over all readers: byte 20 gives 3, the programme list, and byte 33 gives
// 16, the default branch.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    // Without a selector byte there is nothing to pick, and cb - 1 would wrap round to a huge
    // size.
    if (cb < 1) return 0;
    const CString strPath = kwfuzz::WriteInputWide("in.dat", pData + 1, cb - 1);
    const char16_t* psz = strPath.GetString();
    int nCount = 0;
    switch (pData[0] % 17) {
    case 0: CVyrRecordFiles::LoadEventInfo(psz, Blank<VYR_EVENT_INFO>().get()); break;
    case 1: CVyrRecordFiles::LoadEventInfo(psz, Blank<VYR_EVENT_INFO_W>().get()); break;
    case 2: {
        std::vector<VYR_EVENT_INFO_W> slots(4);
        CVyrRecordFiles::LoadEventQvs(psz, slots.data(), 1, 3);
        break;
    }
    // The returned array belongs to the caller; delete[] accepts null, so a null result needs no
    // test.
    case 3: delete[] CVyrRecordFiles::LoadProgramInfoW(psz, nCount); break;
    case 4: CVyrRecordFiles::LoadScrollInfo(psz, Blank<VYR_SCROLL_INFO_W>().get()); break;
    case 5: CVyrRecordFiles::LoadZoomInfo(psz, Blank<VYR_ZOOM_INFO_W>().get()); break;
    case 6: {
        std::vector<VYR_SLIDE_INFO> slides(8);
        // nCount is still 0 here, so it must take the array's size before the call.
        nCount = static_cast<int>(slides.size());
        CVyrRecordFiles::LoadSlideInfo(psz, slides.data(), nCount);
        break;
    }
    case 7: {
        std::vector<VYR_ANIME_INFO_W> anime(8);
        nCount = static_cast<int>(anime.size());
        CVyrRecordFiles::LoadAnimeInfo(psz, anime.data(), nCount);
        break;
    }
    case 8: CVyrRecordFiles::LoadMovieInfo(psz, Blank<VYR_MOVIE_INFO_W>().get()); break;
    case 9: CVyrRecordFiles::LoadCompInfo(psz, Blank<VYR_COMP_INFO>().get()); break;
    case 10: CVyrRecordFiles::LoadLayerInfo(psz, Blank<VYR_LAYER_INFO>().get()); break;
    case 11: CVyrRecordFiles::Load3DDveInfo(psz, Blank<VYR_3DDVE_INFO>().get()); break;
    case 12: CVyrRecordFiles::LoadAutoPlayInfo(psz, Blank<VYR_AUTOPLAY_INFO>().get()); break;
    case 13: CVyrRecordFiles::LoadTouchOptInfo(psz, Blank<VYR_TOUCH_OPT_INFO>().get()); break;
    case 14: CVyrRecordFiles::LoadAutoPlayTimeInfo(psz, Blank<VYR_AUTOPLAY_TIMESET_INFO>().get()); break;
    case 15: {
        CString strText;
        CVyrRecordFiles::LoadCommentTxt(psz, strText);
        break;
    }
    default: {
        CString strText;
        CVyrRecordFiles::LoadRecorderInfo(psz, strText);
        break;
    }
    }
    return 0;
}
