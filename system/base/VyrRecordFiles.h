#pragma once
// The readers and writers of the programme-data record files: event
// records and the schedule slots of "Event.QVS", programme files, the
// caption action files beside a stored caption, the auto-play, option,
// comment and recorder files, and the scene-store root of a caption.
// Everything goes through the retrying file operations of CVyrFiles, so a
// failure is the result 0 with the last file error and its log line.
//
// Readers check every count a file carries against the caller's capacity
// and against the bytes the file holds; a record is handed to the caller
// only when it arrived as the format requires. Texts converted to code
// page 932 never end in half a double-byte character.
//
// CVyrFiles derives from this class, so callers name these operations
// CVyrFiles::SaveEventInfo and so on.

#include "platform/CString.h"
#include "platform/File.h"
#include "platform/WinTypes.h"
#include "system/base/VyrRecords.h"

class CCptSystemEnv;

class CVyrRecordFiles {
public:
    // Event records and schedule slots. Nothing happens for a null pointer.
    static void WCtoMBEventEffect(const VYR_EVENT_EFFECT_W* pSrc, VYR_EVENT_EFFECT* pDst);
    static void MBtoWCEventEffect(const VYR_EVENT_EFFECT* pSrc, VYR_EVENT_EFFECT_W* pDst);
    static void WCtoMBEventInfo(const VYR_EVENT_INFO_W* pSrc, VYR_EVENT_INFO* pDst);
    static void MBtoWCEventInfo(const VYR_EVENT_INFO* pSrc, VYR_EVENT_INFO_W* pDst);

    static int SaveEventInfo(const char16_t* pszPath, const VYR_EVENT_INFO* pInfo);
    static int SaveEventInfo(const char* pszPathAnsi, const VYR_EVENT_INFO* pInfo);
    static int SaveEventInfo(const char16_t* pszPath, const VYR_EVENT_INFO_W* pInfo);
    static int SaveEventInfo(CFile* pFile, const VYR_EVENT_INFO* pInfo);
    static int SaveEventInfo(CFile* pFile, const VYR_EVENT_INFO_W* pInfo);
    static int LoadEventInfo(const char16_t* pszPath, VYR_EVENT_INFO* pInfo);
    static int LoadEventInfo(const char* pszPathAnsi, VYR_EVENT_INFO* pInfo);
    static int LoadEventInfo(const char16_t* pszPath, VYR_EVENT_INFO_W* pInfo);
    static int LoadEventInfo(CFile* pFile, VYR_EVENT_INFO* pInfo);
    static int LoadEventInfo(CFile* pFile, VYR_EVENT_INFO_W* pInfo);

    // Slot i of the schedule file lies at byte i x 512.
    static int SaveEventQvs(const char16_t* pszPath, const VYR_EVENT_INFO* pInfo, int nFirst, int nCount);
    static int SaveEventQvs(const char* pszPathAnsi, const VYR_EVENT_INFO* pInfo, int nFirst, int nCount);
    static int SaveEventQvs(const char16_t* pszPath, const VYR_EVENT_INFO_W* pInfo, int nFirst, int nCount);
    static int SaveEventQvs(CFile* pFile, const VYR_EVENT_INFO* pInfo, int nFirst, int nCount);
    static int SaveEventQvs(CFile* pFile, const VYR_EVENT_INFO_W* pInfo, int nFirst, int nCount);
    static int LoadEventQvs(const char16_t* pszPath, VYR_EVENT_INFO* pInfo, int nFirst, int nCount);
    static int LoadEventQvs(const char* pszPathAnsi, VYR_EVENT_INFO* pInfo, int nFirst, int nCount);
    static int LoadEventQvs(const char16_t* pszPath, VYR_EVENT_INFO_W* pInfo, int nFirst, int nCount);
    static int LoadEventQvs(CFile* pFile, VYR_EVENT_INFO* pInfo, int nFirst, int nCount);
    static int LoadEventQvs(CFile* pFile, VYR_EVENT_INFO_W* pInfo, int nFirst, int nCount);

    // Programme files. The loaders return an array to be freed with
    // delete[], or null with nCount 0 (no record) or -1 (failure).
    static int SaveProgramInfo(const char16_t* pszPath, const VYR_PROGRAM_INFO* pInfo, int nCount);
    static int SaveProgramInfo(const char* pszPathAnsi, const VYR_PROGRAM_INFO* pInfo, int nCount);
    static int SaveProgramInfo(const char16_t* pszPath, const VYR_PROGRAM_INFO_W* pInfo, int nCount);
    static int SaveProgramInfo(CFile* pFile, const VYR_PROGRAM_INFO* pInfo, int nCount);
    static int SaveProgramInfo(CFile* pFile, const VYR_PROGRAM_INFO_W* pInfo, int nCount);
    static VYR_PROGRAM_INFO* LoadProgramInfoA(const char* pszPathAnsi, int& nCount);
    static VYR_PROGRAM_INFO* LoadProgramInfoA(CFile* pFile, int& nCount);
    static VYR_PROGRAM_INFO_W* LoadProgramInfoW(const char16_t* pszPath, int& nCount);
    static VYR_PROGRAM_INFO_W* LoadProgramInfoW(CFile* pFile, int& nCount);
    static void FillProgramInfo(const VYR_PROGRAM_INFO* pSrc, VYR_PROGRAM_INFO* pDst);
    static void WCtoMBProgramInfo(const VYR_PROGRAM_INFO_W* pSrc, VYR_PROGRAM_INFO* pDst);
    static void MBtoWCProgramInfo(const VYR_PROGRAM_INFO* pSrc, VYR_PROGRAM_INFO_W* pDst);

    // Caption action files.
    static void WCtoMBScrollInfo(const VYR_SCROLL_INFO_W* pSrc, VYR_SCROLL_INFO* pDst);
    static void MBtoWCScrollInfo(const VYR_SCROLL_INFO* pSrc, VYR_SCROLL_INFO_W* pDst);
    static void WCtoMBZoomInfo(const VYR_ZOOM_INFO_W* pSrc, VYR_ZOOM_INFO* pDst);
    static void MBtoWCZoomInfo(const VYR_ZOOM_INFO* pSrc, VYR_ZOOM_INFO_W* pDst);
    static void WCtoMBAnimeInfo(const VYR_ANIME_INFO_W* pSrc, VYR_ANIME_INFO* pDst);
    static void MBtoWCAnimeInfo(const VYR_ANIME_INFO* pSrc, VYR_ANIME_INFO_W* pDst);
    static void WCtoMBMovieInfo(const VYR_MOVIE_INFO_W* pSrc, VYR_MOVIE_INFO* pDst);
    static void MBtoWCMovieInfo(const VYR_MOVIE_INFO* pSrc, VYR_MOVIE_INFO_W* pDst);

    static int SaveScrollInfo(const char16_t* pszPath, const VYR_SCROLL_INFO_W* pInfo);
    static int SaveScrollInfo(const char16_t* pszPath, const VYR_SCROLL_INFO* pInfo);
    static int SaveScrollInfo(const char* pszPathAnsi, const VYR_SCROLL_INFO* pInfo);
    // A 300-byte file of the older form leaves the image size and split
    // count as they were (zero through the UTF-16 form).
    static int LoadScrollInfo(const char16_t* pszPath, VYR_SCROLL_INFO_W* pInfo);
    static int LoadScrollInfo(const char16_t* pszPath, VYR_SCROLL_INFO* pInfo);
    static int LoadScrollInfo(const char* pszPathAnsi, VYR_SCROLL_INFO* pInfo);
    static int SaveZoomInfo(const char16_t* pszPath, const VYR_ZOOM_INFO_W* pInfo);
    static int SaveZoomInfo(const char16_t* pszPath, const VYR_ZOOM_INFO* pInfo);
    static int SaveZoomInfo(const char* pszPathAnsi, const VYR_ZOOM_INFO* pInfo);
    static int LoadZoomInfo(const char16_t* pszPath, VYR_ZOOM_INFO_W* pInfo);
    static int LoadZoomInfo(const char16_t* pszPath, VYR_ZOOM_INFO* pInfo);
    static int LoadZoomInfo(const char* pszPathAnsi, VYR_ZOOM_INFO* pInfo);
    // nCount: the capacity of pInfo on entry, the records read on return.
    static int LoadSlideInfo(const char16_t* pszPath, VYR_SLIDE_INFO* pInfo, int& nCount);
    static int LoadSlideInfo(const char* pszPathAnsi, VYR_SLIDE_INFO* pInfo, int& nCount);
    static int LoadAnimeInfo(const char16_t* pszPath, VYR_ANIME_INFO* pInfo, int& nCount);
    static int LoadAnimeInfo(const char16_t* pszPath, VYR_ANIME_INFO_W* pInfo, int& nCount);
    static int LoadAnimeInfo(const char* pszPathAnsi, VYR_ANIME_INFO* pInfo, int& nCount);
    static int SaveMovieInfo(const char16_t* pszPath, const char16_t* pszMoviePath, int nLoopCnt, int nEndMode);
    static int SaveMovieInfo(const char16_t* pszPath, const char* pszMoviePathAnsi, int nLoopCnt, int nEndMode);
    static int SaveMovieInfo(const char* pszPathAnsi, const char* pszMoviePathAnsi, int nLoopCnt, int nEndMode);
    static int LoadMovieInfo(const char16_t* pszPath, VYR_MOVIE_INFO_W* pInfo);
    static int LoadMovieInfo(const char* pszPathAnsi, VYR_MOVIE_INFO* pInfo);
    static int SaveCompInfo(const char16_t* pszPath, const VYR_COMP_INFO* pInfo);
    static int SaveCompInfo(const char* pszPathAnsi, const VYR_COMP_INFO* pInfo);
    static int LoadCompInfo(const char16_t* pszPath, VYR_COMP_INFO* pInfo);
    static int LoadCompInfo(const char* pszPathAnsi, VYR_COMP_INFO* pInfo);
    static int LoadLayerInfo(const char16_t* pszPath, VYR_LAYER_INFO* pInfo);
    static int LoadLayerInfo(const char* pszPathAnsi, VYR_LAYER_INFO* pInfo);
    static int Load3DDveInfo(const char16_t* pszPath, VYR_3DDVE_INFO* pInfo);
    static int Load3DDveInfo(const char* pszPathAnsi, VYR_3DDVE_INFO* pInfo);

    // Auto-play, option, comment and recorder files.
    static int SaveAutoPlayInfo(const char16_t* pszPath, const VYR_AUTOPLAY_INFO* pInfo);
    static int SaveAutoPlayInfo(const char* pszPathAnsi, const VYR_AUTOPLAY_INFO* pInfo);
    static int LoadAutoPlayInfo(const char16_t* pszPath, VYR_AUTOPLAY_INFO* pInfo);
    static int LoadAutoPlayInfo(const char* pszPathAnsi, VYR_AUTOPLAY_INFO* pInfo);
    static int SaveTouchOptInfo(const char16_t* pszPath, const VYR_TOUCH_OPT_INFO* pInfo);
    static int SaveTouchOptInfo(const char* pszPathAnsi, const VYR_TOUCH_OPT_INFO* pInfo);
    static int LoadTouchOptInfo(const char16_t* pszPath, VYR_TOUCH_OPT_INFO* pInfo);
    static int LoadTouchOptInfo(const char* pszPathAnsi, VYR_TOUCH_OPT_INFO* pInfo);
    static int SaveAutoPlayTimeInfo(const char16_t* pszPath, const VYR_AUTOPLAY_TIMESET_INFO* pInfo);
    static int SaveAutoPlayTimeInfo(const char* pszPathAnsi, const VYR_AUTOPLAY_TIMESET_INFO* pInfo);
    static int LoadAutoPlayTimeInfo(const char16_t* pszPath, VYR_AUTOPLAY_TIMESET_INFO* pInfo);
    static int LoadAutoPlayTimeInfo(const char* pszPathAnsi, VYR_AUTOPLAY_TIMESET_INFO* pInfo);
    static int SaveCommentTxt(const char16_t* pszPath, const char16_t* pszText);
    // A missing file is an empty comment, not a failure.
    static int LoadCommentTxt(const char16_t* pszPath, CString& strText);
    static int SaveRecorderInfo(const char16_t* pszPath, const char16_t* pszText);
    static int LoadRecorderInfo(const char16_t* pszPath, CString& strText);

    // The scene-store root (ending in a backslash) of the caption at
    // nAddress; empty when it cannot be found.
    static CString GetCompDBFolder(const char16_t* pszFullPath, const CCptSystemEnv* pEnv, int nAddress,
                                   int nStoreNumber);
    // The root (lower case, ending in a backslash) of the store that holds
    // a caption named by a store address ("a123" in "...\a\123\"), from
    // its folder and base name; empty for any other caption.
    static CString GetLocalCompDBFolder(const char16_t* pszFolder, const char16_t* pszTitle);

    // The takes a caption needs, from its event record alone (the tools'
    // entry to CCalcTakeCount); bFlag is the adjust flag.
    static int CalcEventInfoTakeCount(const VYR_EVENT_INFO_W* pInfo, int bFlag);
    static int CalcEventInfoTakeCount(const VYR_EVENT_INFO* pInfo, int bFlag);
};
