#pragma once
// The writer of a file output's frames: numbered stills, an animated GIF,
// QuickTime movies through the movie host, AVI files, and Matrox AVI and
// XDCAM MXF through the writer library KwXOpen64, chosen by the extension
// of the output path. Every call hands a command to the writer's control
// thread; Open and Close wait for it, Write does not, so the failure of a
// frame is answered by the next call.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/CString.h"
#include "platform/WinTypes.h"
#include "raster/KWFrameBuffer.h"
#include "outside/KwXOpen64/KwXOpen64Api.h"

class CMakeAviCtrl;
class CMxfWriter;
class CGVHQCtrl;
class CQtMovieFile;
class CKWAnimatedGIF;

enum {
    KWSAVE_SUCCESS = 0,
    KWSAVE_ERROR_PARAM = 1,
    KWSAVE_ERROR_LIBRARY = 2,
    KWSAVE_ERROR_OPEN = 3,
    KWSAVE_ERROR_WRITE = 4,
};

// What the file outputs of this process spent, stage by stage, added up
// for measuring: the engine's drawing and capture of each frame, its wait
// for the writer to take the frame, the writer's own work on each frame
// (coding and the file), and the closes. Nanoseconds of the steady clock.
struct KW_FILE_OUTPUT_TIMES {
    std::atomic<int64_t> nFrames {0}, nDrawNs {0}, nHandOverNs {0}, nWriteNs {0}, nCloseNs {0};
    void Reset() { nFrames = 0, nDrawNs = 0, nHandOverNs = 0, nWriteNs = 0, nCloseNs = 0; }
};
KW_FILE_OUTPUT_TIMES& KwFileOutputTimes();
// Nanoseconds of the steady clock, for the totals above.
int64_t KwStageNow();

class CKwOutputSaveImage {
public:
    CKwOutputSaveImage();
    virtual ~CKwOutputSaveImage();
    CKwOutputSaveImage(const CKwOutputSaveImage&) = delete;
    CKwOutputSaveImage& operator=(const CKwOutputSaveImage&) = delete;

    // 1, or 0 when the control thread cannot be started.
    int Init();
    // plExtended: the eight extended settings (quality, crop flag, crop x,
    // y, width, height, cropped file width, height); null means all 0.
    int Open(const char16_t* pszPath, int64_t nTotalFrames, int64_t nStartNumber, int64_t nOption, int nWidth,
             int nHeight, int64_t nHours, int64_t nMinutes, int64_t nSeconds, int64_t nFrames,
             const char16_t* pszAudio1, const char16_t* pszAudio2, const char16_t* pszAudio3,
             const char16_t* pszAudio4, int64_t nAudioDelay, const int64_t* plExtended, int64_t nStepsPerFrame,
             int nWriterOption);
    // The frame is read on the control thread: keep it unchanged until the
    // next call returns.
    int Write(int64_t nFrameNumber, CKWFrameBuffer* pFrame);
    int Close();

    static const char16_t* GetErrorText(int nError);
    // Whether a file of these settings can be written, before a caption is
    // counted: the kind of the extension, its conditions (the total frames
    // aside, which the counting pass has still to find) and a folder that
    // takes a new file. 0 or the error code Open or Write would give;
    // strRule then says which rule the settings break and why.
    static int CheckTarget(const char16_t* pszPath, int64_t nOption, int nWidth, int nHeight, CString& strRule);
    // CheckTarget without the folder: whether the kind of the extension
    // writes these settings at all, for a program that makes the folder
    // only once it writes.
    static int CheckKind(const char16_t* pszPath, int64_t nOption, int nWidth, int nHeight, CString& strRule);
    // The kind of an extension (".png", any case), 0 when it has none.
    static int KindOfExtension(const CString& strExt);

    // Where the writer library is loaded from: empty for
    // "<program folder>/libKwXOpen64.so", else an absolute path.
    void SetLibraryPath(const CString& strPath) { m_strLibraryPath = strPath; }

    // The JPEG 2000 coder of one field pair (CToshibaJ2KCtrl::EncodeFrame's
    // arguments without the coder object); tests put their own in.
    using ENCODE_FUNC = std::function<BOOL(const uint8_t* pBGRA, uint32_t nWidth, uint32_t nHeight, uint8_t* pBuffer1,
                                           int32_t* pnLength1, uint8_t* pBuffer2, int32_t* pnLength2, double dQ)>;
    void SetEncoder(ENCODE_FUNC fnEncode) { m_fnEncode = std::move(fnEncode); }
    // The encoders of every HQ movie opened after the call (see
    // CGVHQCore::SetWriteEncoders); -1, the default, takes one on a single
    // processor, else one more than the processors the program may run on,
    // at most four. 0 codes each frame with an encoder of its own, as the
    // movie writer once did.
    static void SetHqEncoders(int n) { s_nHqEncoders = n; }
    static int HqEncoders();
    // How many of the five slots are used (1 to 5); for measuring.
    void SetEncoderSlots(int nSlots) { m_nSlotsUsed = nSlots < 1 ? 1 : nSlots > kSlots ? kSlots : nSlots; }
    // Automatic quality: false when the result of quality dQ stands, else
    // dQ becomes the quality of the next try.
    static bool ReduceQuality(double& dQ, int64_t nColour, int64_t nKey);
    static constexpr int64_t kAimBytes = 830122;
    static constexpr int kSlots = 5;

    int GetKind() const { return m_nKind; }
    int GetGifDelay() const { return m_dwGifDelay; }

private:
    enum { CMD_OPEN = 1, CMD_CLOSE = 2, CMD_WRITE = 3, CMD_END = 4 };

    void HandOver(int nCommand);
    bool WaitDone(std::unique_lock<std::mutex>& lock, DWORD dwMilliseconds);
    void ThreadMain();
    void RunOpen();
    void RunWrite();
    void RunClose();
    void RunEnd();
    bool LoadLibrary();
    void FreeLibrary();
    bool TryOpen(const CString& strPath, const std::function<bool()>& fnOpen);
    bool SaveStill(const CString& strPattern, CKWFrameBuffer* pPicture);
    bool WritePicture(CKWFrameBuffer* pPicture, int nWriter);
    struct CEncoderSlot {
        int nFrame = 0;  // 0: free
        std::vector<uint8_t> pixels;
        int nWidth = 0, nHeight = 0, nQuality = 0;
        std::thread thread;
        bool bFailed = false;
    };
    bool HandToEncoder(int nFrame, const CKWFrameBuffer* pPicture);
    bool JoinSlot(CEncoderSlot& slot);
    void EncodeSlot(CEncoderSlot* pSlot);
    bool IsRgbk() const { return (m_nOption & 0x0F) == 2; }
    bool Is60p() const { return (m_nOption & 0xF00) == 0x100; }

    // In the order of the writer's record.
    int m_nKind = 0;
    CString m_strPath;
    CString m_strFillPath, m_strKeyPath;
    int64_t m_nFrameNumber = 0;
    int64_t m_nStartNumber = 0;
    int64_t m_nTotalFrames = 0;
    int64_t m_nOption = 0;
    int m_nWidth = 0, m_nHeight = 0;
    int64_t m_nTimeCode[4] = {};
    CString m_strAudio[4];
    int64_t m_nAudioDelay = 0;
    int64_t m_nQuality = 0;
    int64_t m_nCropFlag = 0;
    int64_t m_nCropX = 0, m_nCropY = 0, m_nCropWidth = 0, m_nCropHeight = 0;
    int64_t m_nStepsPerFrame = 1;
    int m_nWriterOption = 0;
    CKWFrameBuffer* m_pFrame = nullptr;
    int m_nCommand = 0;
    std::unique_ptr<std::thread> m_pThread;
    std::mutex m_lock;  // the callers; also guards the flags below
    std::condition_variable m_cv;
    bool m_bDone = false, m_bRequest = false;
    int m_nError = 0;
    std::unique_ptr<CMakeAviCtrl> m_pAvi[2];
    std::unique_ptr<CGVHQCtrl> m_pHq[2];
    std::unique_ptr<CQtMovieFile> m_pMovie[2];
    void* m_hLibrary = nullptr;
    KWXOPEN_INIT m_pfnXOpenInit = nullptr;
    KWXOPEN_CLOSE m_pfnXOpenClose = nullptr;
    KWXOPEN_OPENWRITE m_pfnOpenWriteVideoFile = nullptr;
    KWXOPEN_WRITEFRAME m_pfnWriteVideoFrame = nullptr;
    KWXOPEN_WRITEFRAME m_pfnWriteVideoFrameXDCAM = nullptr;
    KWXOPEN_CLOSEWRITE m_pfnCloseWriteVideoFile = nullptr;
    std::unique_ptr<CKWAnimatedGIF> m_pGif[2];
    int m_nNextMxfFrame = 0;
    int m_nNextFrameToWrite = 0;
    std::unique_ptr<CMxfWriter> m_pMxf;
    CEncoderSlot m_slots[kSlots];
    std::condition_variable_any m_slotChanged;  // with the process-wide slot lock
    ENCODE_FUNC m_fnEncode;
    int m_nSlotsUsed = kSlots;

    CString m_strLibraryPath;
    DWORD m_dwGifDelay = 0;
    static inline std::atomic<int> s_nHqEncoders {-1};
    CKWFrameBuffer m_cropped;
};
