#pragma once
// The plug-in's own class for one caption file (not the drawing engine's
// draw-file class of the same name): it opens the caption through the
// render library, describes it to the host as a video stream, renders its
// frames into the host's pictures, copies it, and makes new empty
// captions. Every render-library call goes through the binding table.

#include <cstdint>
#include <string>

#include "connector/EdiusHost.h"
#include "render/VyrRender64.h"

namespace OVRINCaptoConnector {

// The lock wait's limit in milliseconds of the platform clock.
constexpr uint32_t QVO_LOCK_TIMEOUT_MS = 3000;

class CQvoFile {
public:
    CQvoFile() = default;
    // Unlocks and closes a held handle.
    ~CQvoFile();
    CQvoFile(const CQvoFile&) = delete;
    CQvoFile& operator=(const CQvoFile&) = delete;

    // Binds the render library (1 when the binding is complete, else 0)
    // and lets it go again (always 1).
    static int Initialize();
    static int Finalize();

    // The render library's canvas code for a new caption of that size and
    // pixel aspect ratio (0 to 5).
    static unsigned int CanvasFormatCode(int nWidth, int nHeight, double dRatio);
    static int MakeNewQvo(const std::u16string& strPath, int nWidth, int nHeight, double dRatio);
    static int CallCaptoEditor(const std::u16string& strPath);
    // "CaptoBoard" when the library cannot tell.
    static std::u16string GetCaptoEditorName();
    static int GetCaptoEditorBackgroundImagePath(std::u16string& strOut);
    static int GetCaptoDefaultSaveFolder(std::u16string& strOut);

    int Open(const std::u16string& strPath, edius::ICtsPlugInSequenceSettingSuite* pSetting);
    // The path is not read: the open handle is described.
    int ReadVideoInfo(edius::ICtsPlugInServiceFactory* pFactory, edius::ICtsPlugInSequenceSettingSuite* pSetting,
                      edius::ICtsVideoInfo** ppVideoInfo, int* pnLength, const std::u16string& strPath);
    // 1 once the caption is locked; 0 when another process kept it for the
    // lock timeout (QVO_LOCK_TIMEOUT_MS unless set, which a test of the
    // give-up does).
    int WaitLock(VYRQVOHANDLE hQvo);
    void SetLockTimeout(uint32_t nMs) { m_nLockTimeoutMs = nMs; }
    int RenewQvo(VYRQVOHANDLE hQvo);
    // nTotal counts project frames; nRateNum : nRateDen is the project's
    // frame rate. Bits 16 to 23 of nFlags name the kind of request.
    int GetQvoImage(edius::ICtsPix* pDest, int64_t nFrame, int64_t nTotal, edius::ICtsPlugInServiceFactory* pFactory,
                    uint32_t nFlags, int32_t nRateNum, int32_t nRateDen);
    int Copy(std::u16string& strNewPath, const std::u16string& strFolder);
    std::u16string GetFileFullPathForCopy() const { return m_strFileFullPath_forCopy; }
    VYRQVOHANDLE GetQvoHandle() const { return m_hQvoHandle; }

private:
    void Close();

    VYRQVOHANDLE m_hQvoHandle = nullptr;
    std::u16string m_strFileFullPath_forCopy;
    uint32_t m_nLockTimeoutMs = QVO_LOCK_TIMEOUT_MS;
};

namespace qvofile {

// S_OK, or E_FAIL when the folder cannot be made or the caption not written.
edius::HRESULT CreateEmptyFile(const std::u16string& strPath, int nWidth, int nHeight, double dRatio);
// "YYYYMMDD-NNNN.qvo" from the local date and one process-wide counter.
std::u16string MakeNewFileName();

// A rendered frame of nWidth x nHeight BGRA pixels (rows without padding)
// as the host's 'BGR3' rows of nPitch bytes (at least nWidth * 3), and its
// alpha as the host's 16-bit samples in rows of nPitch bytes (at least
// nWidth * 2): 255 becomes 4096 (opaque), any other value a * 16. The
// bytes of a row past its pixels are left as they are.
void BgraToBgrRows(const uint8_t* pBgra, int32_t nWidth, int32_t nHeight, uint8_t* pRows, int32_t nPitch);
void BgraToAlphaPlane(const uint8_t* pBgra, int32_t nWidth, int32_t nHeight, uint8_t* pPlane, int32_t nPitch);

}  // namespace qvofile

}  // namespace OVRINCaptoConnector
