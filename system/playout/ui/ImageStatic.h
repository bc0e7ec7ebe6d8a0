#pragma once
// CImageStatic: a static control that shows one picture, from an image file
// decoded on a worker thread or from a frame buffer the caller holds. The
// picture is fitted into the client area at a chosen aspect, shown by a key
// display mode over a background colour, with small pictures drawn over
// it, and the result is kept as a cached picture so that a repaint is one
// blit.
//
// Everything but the loader runs on the GUI thread. Loaders of every image
// control in the process decode one file at a time (the system library's
// file-load lock). A loader holds the control's lock for its whole decode,
// so a call on the control waits for a decode in progress; stopping a
// loader lets go of the control's lock while it waits for the loader, and a
// loader that then finds the stop request ends without decoding. Each load
// carries a generation number, so the notice of a load that a later one
// replaced never reaps its successor.

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <QImage>

#include "platform/CString.h"
#include "platform/WinTypes.h"
#include "platform/qt/Wnd.h"
#include "raster/KWFrameBuffer.h"

class QIcon;
class QPixmap;

// The loaded notice a loader sends its control.
constexpr UINT WM_IMGSTC_LOADED = WM_USER + 256;

class CImageStatic : public CStatic {
public:
    // One picture drawn over the image. The picture stays the caller's: it
    // must stay valid while it is in the list.
    struct APPEND_IMAGE {
        int nType = 0;                    // 0 bitmap, 1 icon
        const QPixmap* hBitmap = nullptr;
        const QIcon* hIcon = nullptr;
        int x = 0;                        // top-left corner, client coordinates
        int y = 0;
        DWORD dwMaskColor = 0;            // bitmaps: the colour (0x00BBGGRR) shown as transparent
    };
    // The record a loader works from; it lives inside the control and is
    // refilled only once the previous loader has ended.
    struct LOAD_PARAM {
        CString strPath;
        std::atomic<int>* pbImageReady = nullptr;
        CKWFrameBuffer* pfbImage = nullptr;
        std::atomic<int> nStop{0};
        std::atomic<int> nDone{1};        // 1 when no loader runs
        CImageStatic* hWnd = nullptr;
        std::mutex* pcs = nullptr;
        unsigned nGeneration = 0;
    };

    explicit CImageStatic(QWidget* pParent = nullptr);
    ~CImageStatic() override;
    CImageStatic(const CImageStatic&) = delete;
    CImageStatic& operator=(const CImageStatic&) = delete;

    // Starts decoding the file; the picture changes when the loader reports.
    void LoadImg(const char16_t* pszPath, int nDispMode);
    // The path in code page 932.
    void LoadImg(const char* pszPath, int nDispMode);
    void LoadImg(const CString& strPath, int nDispMode) { LoadImg(strPath.GetString(), nDispMode); }
    // A deep copy: the caller keeps its buffer. A null or empty buffer shows
    // the background and the appended pictures only.
    void SetFrameBuffer(CKWFrameBuffer* pFb, int nDispMode);
    int ClearImage();
    void AddImage(const QIcon* hIcon, int x, int y);
    void AddImage(const QPixmap* hBitmap, int x, int y, DWORD dwMaskColor);
    void ClearAppendImage();
    DWORD GetKeyColor() const { return m_dwKeyColor; }
    void SetKeyColor(DWORD dwColor);
    int GetKeyMode() const { return m_nKeyMode; }
    void SetKeyMode(int nMode);
    // 0x00BBGGRR; 0xFFFFFFFF is the palette's button colour.
    void SetBackground(COLORREF crBackground);
    void SetHoldOption(int nHoldBitmap, int nHoldImage);

    // ---- Queries of the control's state ----
    int GetHoldBitmap() const { return m_nHoldBitmap; }
    int GetHoldImage() const { return m_nHoldImage; }
    COLORREF GetBackground() const { return m_crBackground; }
    int GetDispOption() const { return m_nDispMode; }
    int GetImageType() const { return m_nImageType; }
    // The path of the last file load; empty after a clear.
    CString GetLoadPath() const { return m_strImagePath; }
    // Whether the control has a picture of its image: decoded and ready,
    // or drawn into the cached picture and released since.
    bool HasImage() const;
    // The image at its own size while it is held; a loader fills it until
    // WaitLoad returns or its notice has come.
    const CKWFrameBuffer& GetImage() const { return m_fbImage; }
    // Waits for a running loader to end; its notice still comes through the
    // event loop.
    void WaitLoad();
    // Paints that composed the picture anew, and invalidations asked for.
    int GetComposeCount() const { return m_nComposes; }
    int GetInvalidateCount() const { return m_nInvalidates; }

    // Steps of a loader, for tests that hold a loader at one of them: run
    // with the loader's record. Set only while no loader runs.
    enum ELoadStep { loadStarted, loadBeforeLock, loadDecode, loadDecoded };
    static void SetLoadHook(std::function<void(ELoadStep, LOAD_PARAM&)> fnHook);

    static unsigned ThreadLoadImage(LOAD_PARAM* pParam);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The owner-drawn item's paint.
    void OnPaint() override;
    LRESULT OnImgStcLoaded(WPARAM wParam, LPARAM lParam);

private:
    // With m_cs held through the lock; lets go of it while it waits.
    void StopLoadThread(std::unique_lock<std::mutex>& lock);
    void InvalidateNoErase();
    void Append(const APPEND_IMAGE& item);
    // Draws the image fitted into W x H; false when nothing was drawn.
    bool DrawImage(QImage& view, int W, int H);
    void DrawAppended(QImage& view) const;

    int m_nHoldBitmap = 1;
    int m_nHoldImage = 0;
    int m_nImageType = -1;
    QImage m_bmpView;
    std::atomic<int> m_bImageReady{0};
    CKWFrameBuffer m_fbImage;
    CString m_strImagePath;
    int m_nDispMode = 0;
    int m_nKeyMode = 0;
    DWORD m_dwKeyColor = 0xFF000000;
    COLORREF m_crBackground = 0xFFFFFFFF;
    int m_bRedraw = 0;
    LOAD_PARAM m_LoadParam;
    std::thread m_pLoadThread;
    std::mutex m_cs;
    std::vector<APPEND_IMAGE> m_arrAppend;

    unsigned m_nGeneration = 0;
    bool m_bViewHasImage = false;
    int m_nComposes = 0;
    int m_nInvalidates = 0;
};
