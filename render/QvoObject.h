#pragma once
// CQvoObject: the caption object behind a handle. It holds one caption as
// the library's hosts see it: the document of a draw file or the records
// of a scene-store item, the pictures, the size and lengths, the take
// marks, and the file lock that keeps other programs from rewriting the
// caption while a host uses it. Every call runs under the library lock;
// the object has no lock of its own.
//
// A scene-store item's files come from another machine: their readers
// check every count against what was read, a record's file name is used
// only as a name inside the caption's own folder, and an anime record's
// path is only stored.

#include <cstdint>
#include <vector>

#include "engine/layers/LayerCtrl.h"
#include "platform/CString.h"
#include "platform/File.h"
#include "raster/KWFrameBuffer.h"
#include "system/drawfile/QvoConvert.h"
#include "system/base/VyrRecords.h"

struct HWND__;
using HWND = HWND__*;
class CMainRender;

class CQvoObject {
public:
    static constexpr int kMaxRecords = 128;
    static constexpr int kMaxTakes = 100;
    // No file time equals it, so an object that never loaded reports its
    // file as changed as soon as the file can be examined.
    static constexpr int64_t kNoTime = INT64_MIN;

    struct INFO {
        char16_t szTitle[128];
        int32_t nWidth;
        int32_t nHeight;
        int32_t nInLength;
        int32_t nOutLength;
        int32_t nRawInLength;
        int32_t nRawOutLength;
    };

    CQvoObject(int nRate = 0, int nFieldMode = 0);
    virtual ~CQvoObject();
    CQvoObject(const CQvoObject&) = delete;
    CQvoObject& operator=(const CQvoObject&) = delete;

    // 0, or the failure of the lock or of the load.
    int Open(const CString& strPath, int bLock);
    // Releases the caption's lock entry, its files and its scenes. 0.
    int Close();
    // 0, 4 the draw file is missing and no item record opened, 5 the draw
    // file cannot be opened.
    int Lock();
    void Unlock();
    // 0, 3 the locked file cannot be examined, 4 the file is missing,
    // 0x8001 the file changed since it was loaded.
    int Check();
    // 0, or 3, 4, 5, 6, 7, 13, 14, 16 (the empty caption and 0 with the
    // no-error flag).
    int Renew();
    int Clear();
    int SetEmptyCaption();
    // 0, 2 the index is above 99, 8 nothing is loaded.
    int SetImageTake(uint64_t nIndex, unsigned int nFrame);
    static int GetEventPathType(const VYR_EVENT_INFO_W* pInfo);

    CString GetLockListPath() const;
    CString GetLockName() const;
    void AddLockList();
    void RemoveLockList();

    // Pictures: 0, 7 no picture can be made, 8 nothing loaded.
    int GetThumbnail(DWORD* pPixels, int nWidth, int nHeight, double dScale);
    int GetScrollOneImage(CKWFrameBuffer* pPicture);
    int GetScrollDivImage(CKWFrameBuffer* pPicture, int x, int y);
    void NtscFilter(CKWFrameBuffer* pPicture) const;
    static void ConvertVideoLevel(CKWFrameBuffer* pPicture);
    // 1 loaded, 0 not (missing, or unreadable after three tries).
    static int LoadImageFile(const CString& strPath, CKWFrameBuffer* pPicture);

    // Records made from a draw file's objects: at most 128 are taken.
    static void MakeEventInfo(const CString& strTitle, CLayerCtrl* pDocument, VYR_EVENT_INFO_W* pInfo);
    static void MakeSlideInfo(int nWidth, int nHeight, const std::vector<CCptDrawObject*>& objects,
                              VYR_SLIDE_INFO* pRecords, int& nCount);
    static void MakeAnimeInfo(int nWidth, int nHeight, const std::vector<CCptDrawObject*>& objects,
                              VYR_ANIME_INFO_W* pRecords, int& nCount);
    // 1/60 s.
    static int CalcAnimeLength(const VYR_ANIME_INFO_W* pRecords, int nCount);
    // Host frames at nRate; 1/60 s for a rate of 0 or less.
    static int CalcSlideLength(const VYR_SLIDE_INFO* pRecords, int nCount, int nRate);

    // The fields, in their defined order.
    int m_nUseCount = 0;
    HWND m_hOwnerWnd = nullptr;
    CMainRender* m_pMainRender = nullptr;
    int m_bDebug = 0;
    int m_bNoError = 0;
    int m_bDbLock = 0;
    int m_nRate = 0;
    int m_nEffectiveRate = 0;
    int m_nFieldMode = 0;
    int m_nCaptureMode = 0;
    int m_nNtscFlag = 0;
    int m_nNtscRgb100 = 255;
    int m_nNtscRgb0 = 0;
    int m_nNtscUplevel = 130;
    int m_nNtscLolevel = -40;
    CString m_strPackageFolder;
    CString m_strPath;
    CQvoConvert m_packageDocument;
    int m_bSceneStore = 0;
    int m_bDrawFile = 0;
    CFile m_fileRecord;
    CFile m_fileDraw;
    int64_t m_tLoaded = kNoTime;
    int64_t m_tLastCheck = 0;
    CLayerCtrl m_document;
    INFO m_info{};
    VYR_EVENT_INFO_W m_eventInfo{};
    VYR_MOVIE_INFO_W m_movieInfo{};
    VYR_ZOOM_INFO_W m_zoomInfo{};
    VYR_SCROLL_INFO_W m_scrollInfo{};
    VYR_ANIME_INFO_W m_animeInfo[kMaxRecords]{};
    int m_nAnimeCount = 0;
    VYR_SLIDE_INFO m_inSlide[kMaxRecords]{};
    int m_nInSlideCount = 0;
    VYR_SLIDE_INFO m_outSlide[kMaxRecords]{};
    int m_nOutSlideCount = 0;
    CKWFrameBuffer m_animeImage;
    CKWFrameBuffer m_stillImage;
    CKWFrameBuffer m_orgStillImage;
    int m_n3DState = 0;
    int m_bRateConverted = 0;
    int m_bMovie = 0;
    int m_bRenderThreadStep = 0;
    int m_bCutObject = 0;
    int m_nTakeMark[kMaxTakes]{};
    int m_nTakePos[kMaxTakes]{};
    int m_bLoaded = 0;
    int m_bLocked = 0;
    // The files the loaded caption's items name (CollectItemFiles), as
    // the caption holds them.
    std::vector<CString> m_itemFiles;
    // A caption of layers that each play their own motion, which no one
    // picture keeps: the layers its in part brings, front first, as
    // 0-based layer indexes (of the document, or of the item's "Lay%02d"
    // files). Empty for a caption played as one picture.
    std::vector<int> m_layerParts;

private:
    void FindLayerParts(const CString& strFolder);
    // m_itemFiles from what the draw file's reader resolved and the
    // loaded document's and records' own paths.
    void CollectItemFiles(const std::vector<CString>& resolved, const CString& strFolder);
    int RenewItem(const CString& strFolder, const CString& strBase, int& nResult);
    int LoadItemSlides(const CString& strFolder, const char16_t* pszName, VYR_SLIDE_INFO* pRecords, int& nCount);
    int ComposeStill();
    int Relock();
    void UnlockLine();
    int64_t ConvertLength(int64_t nRaw) const;
    CString GetBase() const;
    void ReadLockList(std::vector<CString>& lines) const;
    void WriteLockList(const std::vector<CString>& lines) const;
};
