#pragma once
// CMPLibPlugin_Still: a list of still images, or the images of a folder,
// played as frames (frame n is the n-th image). Loader threads decode the
// images in parallel through CZilImageFile, at most as many at once as
// loader threads are allowed. A sequence that fits in the ring is brought
// in one image at a time by IdleLoad.
//
// When the first image is wider than 1920 pixels and a temporary folder is
// set, a conversion thread scales every image to 1920 wide and writes it
// as a run-length Targa file "CMPL_tmp%05d.tga", and the sequence plays
// those files as they appear. The files go into a folder of this plug-in
// alone (mode 0700, made inside the temporary folder for each conversion
// and removed with the plug-in); each target is created there only when
// its name is new, so no file of another is replaced or followed through
// a link. A source that cannot be read writes no file: its frame then
// fails to load like a missing image.
//
// Locks: the list lock guards the two lists, the entry lock the entries;
// they are held together only where a request reads the path list.

#include <atomic>
#include <memory>
#include <mutex>
#include <semaphore>
#include <thread>
#include <vector>

#include "platform/CString.h"
#include "platform/Event.h"
#include "platform/TempFolder.h"
#include "scene3d/Lumora3DRender2/kit/MPLibPlugin.h"

class CZilImageFile;

class CMPLibPlugin_Still final : public CMPLibPluginBase, private CMPLibRing::COwner {
public:
    static constexpr int kMaxWidth = 1920;

    CMPLibPlugin_Still(int nLoaders, int nLength);
    ~CMPLibPlugin_Still() override;

    int GetPluginType() override { return 0; }
    void SetLoadThreadPriority(int nPriority) override;
    int SetPath(const CStringArray& paths) override;
    // Every "png", "jpeg", "jpg", "tga", "tif", "tiff" and "psd" file of
    // the folder (any case), in logical order.
    int SetPath(const char16_t* pszFolder) override;
    int GetBufferCount(int nKind) override;
    int RequestFrame(int nFrame) override;
    int IdleLoad() override;
    // The 3D render library's revision: a frame without an entry is looked
    // for every 4 ms within the wait; a folder whose first image cannot be
    // read records no read error; the reduction thread runs above normal.
    void SetRevisionOptions(bool bPollForEntry, bool bFolderReadError, bool bReduceAboveNormal)
    {
        m_bPollForEntry = bPollForEntry;
        m_bFolderReadError = bFolderReadError;
        m_bReduceAboveNormal = bReduceAboveNormal;
    }
    void* GetFrameBuffer(int nFrame, int nMilliseconds) override;
    void ReleaseFrame(int nFrame) override { ReleaseFrameEx(nFrame, 0); }
    void StopAll() override { ClearAllFrames(0); }
    void SetTempFolder(const char16_t* pszFolder) override;
    void CancelConvert(const CStringArray& paths) override;
    float GetConvertProgress() override { return m_fProgress.load(); }
    void SetErrorRecoder(CErrorRecoder* pRecoder) override;

    virtual void ReleaseFrameEx(int nFrame, int bForget);
    virtual void ClearAllFrames(int bForget);

    // Tests: the path list as it stands, the private folder of the
    // conversion (empty when none), whether a conversion thread exists,
    // and how often idle loaders were stopped.
    CStringArray GetPathListForTest();
    CString GetConvertFolderForTest();
    bool IsConvertingForTest();
    // Tests: waits until a running conversion has ended.
    void WaitConvertDoneForTest() { StopConversion(false); }
    int GetLoaderStopsForTest() const { return m_nLoaderStops.load(); }
    // Tests: called by each converter job before it reads its source.
    void SetConvertProbeForTest(void (*pfnProbe)(int nJob)) { m_pfnConvertProbe = pfnProbe; }

private:
    struct CEntry;
    struct CJob;
    class CImgLoad;
    class CImgConvert;

    std::unique_ptr<CBuffering> MakeLoader() override;
    void SetJob(CBuffering& loader, CMPLibRing::CEntry& entry) override;
    bool PrepareLoad(CMPLibRing::CEntry& entry, int nFrame) override;
    int LoaderPriority() override { return m_nPriority.load(); }

    void StopConversion(bool bCancel);
    void GiveEntriesImages();
    int FirstImage(bool bRecordError);
    void ConvertThread();
    void HandOver(CJob& job);

    std::mutex m_csLists;
    CStringArray m_paths;               // m_csLists
    CStringArray m_convert;             // m_csLists
    CKwEvent m_listEvent {TRUE, FALSE};
    CString m_strTempFolder;
    kw::CHeldFolder m_privateFolder;    // made and removed with no conversion running
    std::thread m_convertThread;
    std::atomic<bool> m_bCancel {false};
    std::atomic<float> m_fProgress {1.0f};
    std::atomic<int> m_nPriority {-1};
    int m_nLoadersAllowed;
    std::counting_semaphore<CMPLibRing::kMaxLoaders> m_loadSemaphore;
    CErrorRecoder* m_pRecoder = nullptr;
    bool m_bPollForEntry = false, m_bFolderReadError = true, m_bReduceAboveNormal = false;
    std::atomic<int> m_nLoaderStops {0};
    void (*m_pfnConvertProbe)(int) = nullptr;
    CMPLibRing m_ring;                  // last: its loaders go before what they use
};
