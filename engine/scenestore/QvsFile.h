#pragma once
// CQvsFile files the document of one CLayerCtrl into the scene store as the
// file set of an address and reads such a set back. One object serves one
// operation. It also owns the process-wide table of 3D render channels and
// the 3D lock: outside that lock the renderer always has channel 0
// selected.
//
// The save lock is a ".iolock" file held open with exclusive sharing,
// which on this platform is an open-file-description lock. It excludes
// other saves on this machine and on machines whose network file system
// carries POSIX locks (NFSv4, SMB3 with POSIX extensions); it cannot meet
// the share modes of Windows peers.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/drawfile/QvoFile.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"

class CFile;
class CLayerCtrl;
class CLayer;
class CCptDrawObject;
class CCptDrawGroup;
class CKWFrameBuffer;
class CLumora3DRender;
class CLumora3DCommon;
class CErrorMessenger;
struct VYR_EVENT_INFO_W;
struct VYR_EX3D_INFO;
struct VYR_LAYER_INFO;
struct VYR_MOVIE_INFO_W;
struct VYR_SCROLL_INFO;
struct VYR_ZOOM_INFO;
struct VYR_ANIME_INFO;
struct VYR_SLIDE_INFO;

// A save's own processor work ends when its files are written; what is
// left (the save lock, the switch of the set into place, the disk's flush,
// the old set's removal) mostly waits for the disk. While one of these
// lives on a thread, a save of an address set on that thread calls it at
// that moment, once, so that a caller letting saves run a few at a time
// can start the next save meanwhile. The one made last on a thread is the
// one called.
class CQvsSaveWrittenNotice {
public:
    CQvsSaveWrittenNotice(void (*pfnWritten)(void*), void* pContext);
    ~CQvsSaveWrittenNotice();
    CQvsSaveWrittenNotice(const CQvsSaveWrittenNotice&) = delete;
    CQvsSaveWrittenNotice& operator=(const CQvsSaveWrittenNotice&) = delete;

    // Calls this thread's notice, if it has one not called yet.
    static void Tell();

private:
    void (*const m_pfnWritten)(void*);
    void* const m_pContext;
    bool m_bTold = false;
    CQvsSaveWrittenNotice* const m_pOuter;
};

class CQvsFile {
public:
    CQvsFile();
    CQvsFile(const CQvsFile&) = delete;
    CQvsFile& operator=(const CQvsFile&) = delete;
    virtual ~CQvsFile();

    // ---- Canvas formats ----
    static int GetVideoType(CLayerCtrl* pLayerCtrl);
    static int GetBW(int nCode);
    static int GetBH(int nCode);
    static CString GetText(const char16_t* pBuffer, int nCount);
    static CString GetText(const char* pBuffer, int nCount);
    CString ConvFormatPath(const CString& strPath);

    // ---- 3D channels and log ----
    static void Init3D(int nChannels);
    void LockCh();
    void UnlockCh();
    void Lock3D();
    void Unlock3D();
    void Save3DLog();
    CString Make3DErrorMsg(CErrorMessenger* pMessenger, int nIndex);

    // ---- Document through the draw file ----
    int LoadFile(CFile* pFile);
    int SaveFile(CFile* pFile);
    // Through a memory file; the document stays as it was when it cannot
    // be saved there.
    int ChangeVideoFormat(DWORD dwMode, int nChangeMode);

    // Folder ends with a backslash; failures are ignored.
    void DeleteQvsFiles(const CString& strFolder, const CString& strName);

    // ---- File operations, save lock and save log ----
    int Lock(CFile& file, const CString& strFolder, const CString& strName);
    void Unlock(CFile& file);
    bool _remove_retry(const CString& strPath);
    bool _rename_retry(const CString& strOld, const CString& strNew);
    int CopyFiles(const CStringArray& arrFrom, const CStringArray& arrTo);
    int DeleteFolder(const CString& strFolder);
    bool CreateTempFolder();
    void DeleteTempFolder();
    bool CopyFolderFromTemp(const CString& strFrom, const CString& strTo);
    bool CopyFolderBandLimit(const CString& strFrom, const CString& strTo);
    static CString AbsoluteToRelativePath(const CString& strPath, const CString& strBase);
    static CString MakePath(const char16_t* pszDrive, const char16_t* pszDir, const char16_t* pszName,
                            const char16_t* pszExt);
    static CString PathRenameExt(const CString& strPath, const char16_t* pszExt);
    static int GetEventPathType(const VYR_EVENT_INFO_W& info);
    int SaveImageFile(const CString& strPath, CKWFrameBuffer* pFb);
    // The format holds one "%s", which takes the file name of the path.
    void AddErrorLog(const CString& strPath, const char16_t* pszFormat);
    void WriteLog(int nLevel, const CString& strText);
    void WriteLogFormat(int nLevel, const char16_t* pszFormat, ...);

    // ---- Object list ----
    int SaveObjectText(const CString& strPath, CLayerCtrl* pLayerCtrl, const CString& strExtra);
    int SaveObjectText_Group(CCptDrawGroup* pGroup, CFile* pFile, int& nNumber, int bVisible, int bLocked,
                             const CString& strBase);
    int SaveObjectText_Object(CCptDrawObject* pObject, CFile* pFile, int& nNumber, int bVisible, int bLocked,
                              const CString& strBase);
    int WriteObjectTextLine(CCptDrawObject* pObject, CFile* pFile, int nNumber, int bLocked, int nKind, int nIndex,
                            const CString& strValue);

    // ---- Side files, the layer record and take count, checks before a save ----
    // Writers answer 1 when written; a failure goes into the error lists.
    int SaveDat(const CString& strPath, const VYR_EVENT_INFO_W* pEvent);
    int SaveScroll(const CString& strPath, const CString& strImageName, CLayer* pLayer);
    int SaveZoom(const CString& strPath, const CString& strImageName, CLayer* pLayer);
    int SaveAnime(const CString& strPath, const CString& strImageName, const std::vector<CCptDrawObject*>& frames);
    int SaveSlide(const CString& strPath, const std::vector<CCptDrawObject*>& pieces);
    int SaveLink(const CString& strPath, const CString& strMoviePath, int nLoopCount, int nEndMode);
    // Stamps the signature into the caller's record before writing it.
    int SaveLay(const CString& strPath, VYR_LAYER_INFO* pInfo);
    int SaveCutInfo(const CString& strPath, CLayer* pLayer, CLumora3DCommon* pScene);
    int SaveLm3d(const CString& strPath, CLayer* pLayer, CLumora3DCommon* pScene);
    int SaveEx3d(const CString& strPath, CLayer* pLayer, int nMotionLength);
    int LoadScroll(const CString& strPath, CLayer* pLayer);
    int LoadEx3D(const CString& strPath, CLayer* pLayer);
    int LoadMovie(const CString& strPath, VYR_MOVIE_INFO_W* pInfo);
    void StructureScroll(CLayer* pLayer, VYR_SCROLL_INFO* pInfo);
    void StructureZoom(CLayer* pLayer, VYR_ZOOM_INFO* pInfo);
    // nCount: the records wanted on entry, lowered to the array's size.
    void StructureAnime(const std::vector<CCptDrawObject*>& frames, VYR_ANIME_INFO* pOut, int& nCount);
    void StructureSlide(const std::vector<CCptDrawObject*>& pieces, VYR_SLIDE_INFO* pOut, int& nCount);
    // Append the usable entries to out and the reasons for the others to
    // the message; 1 when out is not empty.
    int CreateSafeAnimeArray(std::vector<CCptDrawObject*>& out, const std::vector<CCptDrawObject*>& frames,
                             CString& strMessage);
    int CreateSafeSlideArray(std::vector<CCptDrawObject*>& out, const std::vector<CCptDrawObject*>& pieces,
                             CString& strMessage);
    static void CopyEx3DtoLayer(const VYR_EX3D_INFO* pInfo, CLayer* pLayer);
    static void CopyEx3DtoInfo(CLayer* pLayer, int nMotionLength, VYR_EX3D_INFO* pInfo);
    // Switch the layer's 3D-texture NTSC limiting on (only when this
    // object's NTSC filter is set, with its four levels) or off.
    void Set3DLayerNtscFilter(CLayer* pLayer);
    void Reset3DLayerNtscFilter(CLayer* pLayer);
    // The common cycle end, in fields, of the endless anime frames; 0 when
    // there is none, 2147483647 when the cycles never meet.
    int CheckAnimeCommonMultiple(const std::vector<CCptDrawObject*>& frames);
    // pInfo zeroed by the caller.
    static void MakeLayerInfo(VYR_LAYER_INFO* pInfo, CLayerCtrl* pLayerCtrl);
    // Reads strBasePath + "Lay%02d.DAT" per layer; at least 1.
    int CalcLayerTakeCount(const CString& strBasePath);
    // 1 when the document may be saved; asks the operator through the
    // message-box host.
    int CheckSave();

    // ---- Pictures, filters, export images, the draw file and the image pack ----
    // P is the scene folder plus the scene name, without extension.
    int SaveImage(const CString& strPath, int bNoRoll);
    int SaveTga(const CString& strPath, CKWFrameBuffer* pFb, int nCode, CString& strName, int bNoSd);
    int SaveIco(const CString& strPath, CKWFrameBuffer* pFb, int nCode);
    int SaveRollTga(const CString& strPath, CKWFrameBuffer* pFb, int nCode, int nRollType, CString& strName);
    int SaveRollTgaDiv(const CString& strPath, int nCode, CLayer* pLayer, CLayerCtrl* pLayerCtrl, CString& strName);
    int Save3DTga(const CString& strPath, CLumora3DCommon* pScene, CLayer* pLayer, int nCode, int nCaptureFrame);
    int FlickerFillter(CKWFrameBuffer* pFb);
    int Key0Filter(CKWFrameBuffer* pFb);
    int NtscFilter(CKWFrameBuffer* pFb, int bOn);
    int NtscFilter(CKWFrameBuffer* pFb);
    int MakeExportImage(CKWFrameBuffer* pFb);
    int MakeExportImage_0(CKWFrameBuffer* pFb);
    int MakeExportImage_1(CKWFrameBuffer* pFb);
    int MakeExportImage_2(CKWFrameBuffer* pFb);
    int MakeExportImage_3(CKWFrameBuffer* pFb);
    // nStep 0-based; planes 0 both, 1 plane 1 only, 2 plane 2 only.
    void GetStepThumbnail(CKWFrameBuffer* pFb, int nStep, int nPlanes);
    int SaveQvo(const CString& strPath, CLayerCtrl* pLayerCtrl);
    int SaveQvd(const CString& strPath, CLayerCtrl* pLayerCtrl);
    // Needs no bound controller: the object palette packs on a stack object.
    int SaveQvd_Obj(CCptDrawObject* pObject);

    // ---- Image files of a scene ----
    // Copies every file the caption's layers refer to into strFolder (ending
    // in a backslash) and points the references there. Decides before
    // touching anything: a missing or clashing file, or a failed copy,
    // answers 0 with every reference as it was. The lines that explain a
    // refusal stay in m_arrCopyImageReport for the caller.
    int CopyImageFiles(const CString& strFolder, CLayerCtrl* pLayerCtrl);
    int CopyImageFilesSearchAnime(CCptDrawObject* pAnime, CStringArray& arrSrc, CStringArray& arrDst,
                                  CStringArray& arrReport, const CString& strFolder);
    int CopyImageFilesSearchObject(CCptDrawObject* pObject, CStringArray& arrSrc, CStringArray& arrDst,
                                   CStringArray& arrReport, const CString& strFolder);
    int CopyImageFilesSearchFile(const CString& strSrc, const CString& strDst, CStringArray& arrSrc,
                                 CStringArray& arrDst, CStringArray& arrReport);
    int CopyImageFilesSearchFile(const CString& strSrc, CStringArray& arrSrc, CStringArray& arrDst,
                                 CStringArray& arrReport, const CString& strFolder);
    static CString CopyImageFilesPathChange(const CString& strPath, const CString& strFolder);
    void CopyImageFilesRenameObject(CCptDrawObject* pObject, const CString& strFolder);
    // Continuous-image sequences between their folder and the local copy
    // folder; toFolder 0 copies them there, non-zero points them back.
    int IsReplaceContImagePath() const;
    int ReplaceContImagePath(int bToFolder);
    int ReplaceContImagePath_Group(CCptDrawGroup* pGroup, int bToFolder);
    int ReplaceContImagePath_ContImage(CCptDrawObject* pContImage, int bToFolder);
    static int ReplacePath(const CString& strPath, CString& strOut, const CString& strPrefix,
                           const CString& strReplace);
    int CopyContImageFile(const CString& strSrc, const CString& strDst);
    static int IsSameFile(const CString& strA, const CString& strB);
    int CopyFile2(const CString& strSrc, const CString& strDst, int bMakeFolders);
    CStringArray m_arrCopyImageReport;

    // ---- 3D captions ----
    // The pre-rendered movie's path; with a preview folder its folder is
    // made and stale work files of an earlier movie are removed.
    CString Make3DScneMoviePath(const CString& strFolder, const CString& strName);
    int Make3DScneMovieFileTga(const CString& strFolder, int nNumber, CKWFrameBuffer* pFb);
    // A scene on m_p3DCommon that plays the movie; 0 without a layer or object.
    int Make3DScneMovieScene(const CString& strMoviePath);
    // 1 when a visible video object is shown outside any hidden or
    // 3D-textured group.
    short CheckSubCaptoMode(CLayerCtrl* pLayerCtrl);
    short CheckSubCaptoMode_Layer(CLayer* pLayer);
    short CheckSubCaptoMode_Group(CCptDrawGroup* pGroup);
    // Steps the scene on the held channel to its end, two fields a frame:
    // frames, takes and whether it loops; 0 (frames 1, takes 1) when a
    // file the scene uses is missing. Runs with the 3D channel taken.
    int Calc3DLayer(int& nFrames, int& nTakes, int& nLoop);
    // The extended-3D key motion and timing of the layer added to the
    // scene; nFrames, the motion's frames on entry, becomes the caption's.
    void AttachEx3D(CLayer* pLayer, CLumora3DCommon* pScene, int& nFrames);
    // 1 when the layer's scene was pre-rendered into the movie.
    int PreRender3DCapto(CLayer* pLayer, const CString& strMoviePath);
    // nFrames + 1 frames of the played scene into an HQX movie; runs with
    // the 3D channel taken and lets it go for 10 ms between frames.
    int Make3DScneMovieFile(const CString& strPath, int nFrames);

    // ---- Saving a scene, the writers by caption kind, opening ----
    // The store root R gives the folder R + area letter + "\" + three digits
    // + "\", made with its parents. The caller's records, when given, end
    // holding the record written and the one that was there before.
    int SaveDat(const CString& strRoot, int nArea, int nNumber, VYR_EVENT_INFO_W* pEvent,
                VYR_EVENT_INFO_W* pOldEvent);
    int SaveDat(const CString& strFolder, const CString& strName, int nArea, int nNumber,
                VYR_EVENT_INFO_W* pEvent, VYR_EVENT_INFO_W* pOldEvent);
    // The draw file, its image pack and (bPictures) its pictures beside it.
    int SaveQvo(const CString& strPath, int bPictures);
    static int CalcParaParaFlag(CLayerCtrl* pLayerCtrl);
    // A document of several layers without steps whose drawing layers hold
    // a 3D or movie layer plays each layer with its own motion, which no
    // single still keeps: the save files those layers as coming in
    // together, one plane each. Answers the number of layers so filed
    // (their indexes in nPlanes, front first), 0 for a document saved as it
    // is, -1 when more layers draw than the two planes take.
    static int TogetherPlanes(CLayerCtrl* pLayerCtrl, int nPlanes[2]);
    // Corrects a one-layer document's kind to its layer's before it answers.
    int CheckMovieAudio();
    // W ends with a backslash; each fills the kind's fields of the record.
    int SaveDat_0(const CString& strFolder, const CString& strName, VYR_EVENT_INFO_W* pEvent);
    int SaveDat_1(const CString& strFolder, const CString& strName, VYR_EVENT_INFO_W* pEvent);
    int SaveDat_2(const CString& strFolder, const CString& strName, VYR_EVENT_INFO_W* pEvent);
    int SaveDat_3(const CString& strFolder, const CString& strName, VYR_EVENT_INFO_W* pEvent,
                  const CString& strMovie);
    int SaveDat_Layer(const CString& strFolder, int nIndex);
    int OpenNew();
    int OpenQvo(const CString& strPath, int bSetTitle, CString& strError);
    int OpenLay(const CString& strPath, CString& strError);
    int OpenDat(const CString& strPath, VYR_EVENT_INFO_W* pEvent, int bForceQvo, CString& strError);
    // 0 no record, 1 draw file, 2 picture, 3 picture newer than the draw
    // file, 4 recorder material, 5 composite material.
    int CheckOpenDat(const CString& strPath);
    void ApplyEventInfo(CLayerCtrl* pLayerCtrl, const VYR_EVENT_INFO_W* pEvent, const CString& strDrive,
                        const CString& strDir, const CString& strName);
    int AppendQvo(const CString& strPath, int nOffsetX, int nOffsetY, CString& strError);
    int AppendLayerQvo(const CString& strPath, CString& strError);
    void Normalize();

    // ---- Members, in their fixed order ----
    CLayerCtrl* m_pLayerCtrl = nullptr;
    CQvoFile m_QvoFile;
    int m_bNtscFilter = 0;
    int m_nNtscWhite = 255;
    int m_nNtscBlack = 0;
    int m_nNtscUpper = 110;
    int m_nNtscLower = -15;
    int m_nFlickerCount = 0;
    int m_bKey0Filter = 0;
    int m_bSaveTif = 0;
    int m_bEmbedImages = 1;
    int m_nOpenSelectReset = 0;
    CString m_strBaseFolder;
    int m_bRollDivide = 0;
    int m_nAnimeStartWaitMode = 0;
    int m_nAnimeStartWaitMode2 = 0;
    int m_nScrollHMax = 65535;
    int m_nScrollVMax = 65535;
    int m_nLoopTakeCount = 0;
    int m_nAnimeCommonMultiple = 0;
    CLumora3DRender* m_p3DRender = nullptr;
    CLumora3DCommon* m_p3DCommon = nullptr;
    CKWFrameBuffer* m_pfb3DVideo = nullptr;
    int m_nEditFlag = -1;
    CString m_strPreviewFolder;
    CStringArray m_arrPreviewTga;
    int m_bPreRenderLoop = 0;
    CString m_strContImageCopyFolder;
    CString m_strContImageFolder;
    CString m_strTempFolder;
    int m_nBandLimit = 0;
    CStringArray m_arrErrorPath;
    CStringArray m_arrErrorMsg;
    int m_nChannel = -1;

    // ---- Process-wide 3D state ----
    static int s_chState[4];
    static int s_chMax;
    static std::recursive_mutex s_csRender3D;
    static std::recursive_mutex s_csPre;

protected:
    // The flicker filter's final copy after an odd number of passes; tests
    // count the copies here.
    virtual void FlickerCopyBack(CKWFrameBuffer* pDst, CKWFrameBuffer* pSrc);

private:
    void SaveMessengerLog(CErrorMessenger* pMessenger, const char16_t* pszFormat);
    void ReleaseChannel();
    static std::condition_variable_any s_cvChannelFreed;
};
