#pragma once
// The render library's frame: its state, its one lock, the start and the
// end, and the exports that need no caption. Every member runs with the
// library lock held by its caller, the C exports (VyrRender64.h), which
// take it once on entry; a start on first use runs inside the lock of the
// export that asked for it.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/CString.h"
#include "render/MainRender.h"

struct HWND__;
using HWND = HWND__*;
class CQvoObject;

// The one background movie write. The writer thread is owned here: the
// end asks it to stop and joins it before any caption object goes, so no
// object is deleted under a running writer.
struct CVyrMovieJob {
    CQvoObject* pHandle = nullptr;
    CString strPath;
    int nFrameCount = 0;
    std::atomic<int> nProgress{0};
    std::atomic<int> nCancel{0};
    std::atomic<int64_t> nStatus{0};
    void* pEvent = nullptr;
    std::thread writer;

    // Joins a writer that has ended, then clears every field.
    void Reset();
    // Sets the cancel request of a running write and waits for its writer.
    void CancelAndJoin();
};

class CVyrRenderLibrary {
public:
    CVyrRenderLibrary() = default;
    ~CVyrRenderLibrary();
    CVyrRenderLibrary(const CVyrRenderLibrary&) = delete;
    CVyrRenderLibrary& operator=(const CVyrRenderLibrary&) = delete;

    // The start: 0 (also when started already), 3 when the hidden windows
    // cannot be made.
    int Initialize();
    // The end: always 0. lock is the caller's one hold of the library
    // lock, let go while a running movie writer is joined.
    int Finalize(std::unique_lock<std::recursive_mutex>& lock);
    // 0, or 2 for a type above 3 (the kind then stays).
    int SetPlugInType(unsigned int nType);
    // The five queries: 0, 2 for a null or too small buffer (untouched);
    // the editor's name starts the library first and gives a failed
    // start's code.
    int GetCaptoDefaultSaveFolder(char16_t* pszBuffer, unsigned int nSize);
    int GetImageDefaultSaveFolder(char16_t* pszBuffer, unsigned int nSize);
    int GetCaptoEditorBackgroundImagePath(char16_t* pszBuffer, unsigned int nSize);
    int GetCaptoEditorName(char16_t* pszBuffer, unsigned int nSize);
    int GetCaptoEditorPath(char16_t* pszBuffer, unsigned int nSize);
    // 0 started, 2 null path, 11 no program (Editor\Path empty, relative or
    // not startable); the editor is not awaited.
    int CallCaptoEditor(const char16_t* pszQvoPath);
    void InitLog(const char16_t* pszName, int32_t nDays);
    void WriteLog(const char16_t* pszText);

    // The state, zero at load unless stated.
    int m_bInitialized = 0;
    int m_bDebug = 0;
    int m_bNoError = 0;
    int m_bDbLock = 0;
    int m_bManualTake = 0;
    std::atomic<int> m_bSequential{0};
    int m_nPlugInType = 0;
    int m_nNtscFlag = 0;
    int m_nNtscRgb100 = 255;
    int m_nNtscRgb0 = 0;
    int m_nNtscUplevel = 130;
    int m_nNtscLolevel = -40;
    HWND m_hWnd1 = nullptr;
    HWND m_hWnd2 = nullptr;
    int m_nBuffMax = 100;

    CMainRender m_mainRender;
    std::vector<CQvoObject*> m_arrOpen;
    std::vector<CQvoObject*> m_arrPackage;
    std::vector<CQvoObject*> m_arrClosed;
    std::vector<int64_t> m_arrCloseTime;
    CVyrMovieJob m_movieJob;

private:
    int Query(const char16_t* pszExport, const char16_t* pszSubKey, const char16_t* pszValue, bool bDocuments,
              char16_t* pszBuffer, unsigned int nSize);
    void DestroyWindows();
};

// The library's one object and its lock (recursive: a start on first use
// runs inside the lock of the export that asked for it).
CVyrRenderLibrary& VyrRenderLibrary();
std::recursive_mutex& VyrRenderLock();
