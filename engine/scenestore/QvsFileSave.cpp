// Filing the open document into the scene store as the file set of one
// address. A save is taken in one of two ways: under the address's save
// lock, writing the new set straight into a staging folder beside the
// address, or into a private temporary folder first, so that the store is
// touched only once everything was written and then under the lock for the
// copy into the staging folder alone. Either way the address's folder is
// switched to the new set in one step once every file is whole (see
// platform/FolderSwitch.h): a save that fails, meets a full store or is
// killed leaves the old set as it was. Every early return after the lock,
// the temporary folder or the staging folder was taken gives them back.

#include "engine/scenestore/QvsFile.h"
#include "engine/scenestore/QvsFileKinds.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/layers/LayerStep.h"
#include "engine/objects/CptDrawMovie.h"
#include "engine/scenestore/Autotext.h"
#include "platform/Clock.h"
#include "platform/File.h"
#include "platform/FolderSwitch.h"
#include "platform/ShellFiles.h"
#include "platform/TempFolder.h"
#include "platform/WinPath.h"
#include "raster/KWFrameBuffer.h"
#include "system/base/VyrFiles.h"
#include "system/base/VyrRecords.h"

namespace kw_qvs {
void ApplySaveFilters(CQvsFile& file, CKWFrameBuffer* pFb, int nCode);
CKWFrameBuffer* PictureToFilter(CQvsFile& file, CKWFrameBuffer& copy, CKWFrameBuffer* pShown, int nCode);
CKWFrameBuffer* SavePictures(CQvsFile& file, CLayerCtrl* pCtrl, int bCanvasOnly, int nCode, CKWFrameBuffer& composite,
                             CKWFrameBuffer& full, CKWFrameBuffer*& pComposite, bool& bSame);
void SaveStill(CQvsFile& file, const CString& strPath, CKWFrameBuffer* pFull, CKWFrameBuffer* pComposite, int nCode,
               CString& strPicture);
}

namespace {

constexpr int kItemMovie = 15;
constexpr int kFirstObject = 5000;
constexpr int kStepsMax = 99;
constexpr int kPlaneKept = 9999;
constexpr int kTitleChars = 40;

bool IsFolder(const CString& strPath)
{
    std::error_code ec;
    return std::filesystem::is_directory(kw::LocalPath(strPath), ec);
}

bool IsPlaneLayer(int n) { return n != 0 && n != kPlaneKept; }

// Whether a layer puts anything on the picture: a hidden or empty layer
// takes no plane.
bool LayerDraws(CLayer* pLayer)
{
    if (!pLayer || !pLayer->GetShow()) return false;
    if (!pLayer->GetObjectsArray().empty()) return true;
    return pLayer->GetLayerMode() == 0 &&
           (!pLayer->GetAnimeArray().empty() || !pLayer->GetSlideInArray().empty() ||
            !pLayer->GetSlideOutArray().empty());
}

// A document filed as its layers coming in together for the time of a
// save: one step takes every drawing layer in on a plane of its own, and
// the caption's in effect is that of its steps. Everything is put back
// before the draw file is written, so the document stays as the operator
// made it.
class CLayersTogether {
public:
    explicit CLayersTogether(CLayerCtrl* pCtrl) : m_pCtrl(pCtrl)
    {
        int nPlanes[2] = {-1, -1};
        const int n = CQvsFile::TogetherPlanes(pCtrl, nPlanes);
        if (n <= 0) return;
        m_bActive = true;
        m_nInType = pCtrl->GetGlobalInEffectType();
        m_nInPattern = pCtrl->GetGlobalInEffectPattern();
        m_nInDir = pCtrl->GetGlobalInEffectDir();
        m_nInSpeed = pCtrl->GetGlobalInEffectSpeed();
        m_nWaitType = pCtrl->GetLayerWaitType();
        m_nThumbnail = pCtrl->GetLayerThumbnailStep();
        // Each plane comes in and plays its layer to the end of its action
        // (a 3D layer's scene, a movie, a roll), as the editor shows it.
        constexpr int16_t kInStart = 1, kActionEnd = 3;
        CLayerStep step;
        for (int p = 0; p < n; ++p) {
            step.SetPlane(p, int16_t(nPlanes[p] + 1), kInStart, kActionEnd);
            step.SetLayerID(p, pCtrl->GetLayerID(nPlanes[p]).GetString());
        }
        pCtrl->AddLayerStep(step);
        pCtrl->SetLayerMode(1);
        pCtrl->SetLayerWaitType(1);
        pCtrl->SetLayerThumbnailStep(0);
        pCtrl->SetGlobalInEffectType(12);
        pCtrl->SetGlobalInEffectPattern(0);
        pCtrl->SetGlobalInEffectDir(0);
        pCtrl->SetGlobalInEffectSpeed(0);
    }
    ~CLayersTogether() { Restore(); }
    CLayersTogether(const CLayersTogether&) = delete;
    CLayersTogether& operator=(const CLayersTogether&) = delete;

    void Restore()
    {
        if (!m_bActive) return;
        m_bActive = false;
        m_pCtrl->RemoveAllLayerStep();
        m_pCtrl->SetLayerMode(0);
        m_pCtrl->SetLayerWaitType(m_nWaitType);
        m_pCtrl->SetLayerThumbnailStep(m_nThumbnail);
        m_pCtrl->SetGlobalInEffectType(m_nInType);
        m_pCtrl->SetGlobalInEffectPattern(m_nInPattern);
        m_pCtrl->SetGlobalInEffectDir(m_nInDir);
        m_pCtrl->SetGlobalInEffectSpeed(m_nInSpeed);
    }

private:
    CLayerCtrl* m_pCtrl;
    bool m_bActive = false;
    int m_nInType = 0, m_nInPattern = 0, m_nInDir = 0, m_nInSpeed = 0;
    int m_nWaitType = 0, m_nThumbnail = 0;
};

// The document title as the record carries it: without tabs and line
// breaks (characters 7 to 13), at most the field's width.
void PutTitle(const CString& strTitle, char16_t (&field)[kTitleChars])
{
    std::u16string s;
    for (char16_t c : strTitle.str())
        if (c < 7 || c > 13) s.push_back(c);
    std::fill(std::begin(field), std::end(field), u'\0');
    std::copy_n(s.begin(), std::min<size_t>(s.size(), kTitleChars), field);
}

uint8_t ClampByte(int n) { return uint8_t(std::clamp(n, 0, 255)); }

uint8_t AutotextFlags(CLayerCtrl& ctrl)
{
    uint8_t n = 0;
    if (ctrl.GetAutoTextUpdateOpen()) n |= 0x02;
    if (ctrl.GetAutoTextUpdateNext()) n |= 0x04;
    if (ctrl.GetAutoTextUpdateOa()) n |= 0x08;
    if (ctrl.GetAutoTextUpdateNextRealtime()) n |= 0x10;
    if (ctrl.GetAutoTextUpdateOaRealtime()) n |= 0x20;
    if (ctrl.GetAutoTextUpdateNoRender()) n |= 0x40;
    return n == 0 ? 1 : n;
}

void PutEffect(VYR_EVENT_EFFECT_W& e, int nType, int nPattern, int nSpeed, int nDir)
{
    e.Type = nType;
    e.Pattern = nPattern;
    e.Speed = nSpeed;
    e.Dir = nDir;
}

// A movie object first among the layer's objects whose sound lies beside
// it as a ".wav" file.
bool HasMovieSound(CLayer* pLayer)
{
    if (!pLayer) return false;
    auto* pMovie = dynamic_cast<CCptDrawMovie*>(pLayer->GetObjectW(kFirstObject));
    if (!pMovie || pMovie->GetType() != kItemMovie) return false;
    return CVyrFiles::FileStat(CQvsFile::PathRenameExt(pMovie->GetMoviePath(), u".wav").GetString()) != 0;
}

bool Has3DSound(CLayer* pLayer)
{
    if (!pLayer) return false;
    for (int i = 0; i < CLayer::SOUND_MAX; ++i)
        if (!pLayer->Get3DSoundPath(i).IsEmpty()) return true;
    return false;
}

// What a save holds that must be given back on every way out: the staging
// folder goes while the lock is still held, so that no later save of the
// address finds it half removed.
class CSaveHold {
public:
    explicit CSaveHold(CQvsFile& qvs) : m_qvs(qvs) {}
    ~CSaveHold() { Release(); }
    CSaveHold(const CSaveHold&) = delete;
    CSaveHold& operator=(const CSaveHold&) = delete;

    bool Lock(const CString& strFolder, const CString& strName)
    {
        m_bLocked = m_qvs.Lock(m_file, strFolder, strName) != 0;
        return m_bLocked;
    }
    void Unlock()
    {
        m_switch.Discard();
        if (m_bLocked) m_qvs.Unlock(m_file);
        m_bLocked = false;
    }
    // Each save its own folder, so that two programs of one user saving at
    // once never mix their sets.
    bool MakeTempFolder() { return m_temp.Create(m_qvs.m_strTempFolder); }
    CString TempFolder() const { return m_temp.GetPath() + u"\\"; }
    void DropTempFolder() { m_temp.Remove(); }
    kw::CFolderSwitch& Switch() { return m_switch; }
    void Release()
    {
        m_switch.Discard();
        DropTempFolder();
        Unlock();
    }

private:
    CQvsFile& m_qvs;
    CFile m_file;
    bool m_bLocked = false;
    kw::CHeldFolder m_temp;
    kw::CFolderSwitch m_switch;
};

void EmptyErrors(CQvsFile& qvs)
{
    qvs.m_arrErrorPath.clear();
    qvs.m_arrErrorMsg.clear();
}

// Puts the pre-rendered movie M + ".wrk2" in M's place, keeping the old
// one as M + ".wrk" until the new one is there. A movie that lies in the
// address's folder T goes into the staging folder instead, so that it is
// switched in with the rest of the set.
bool ReplaceMovie(CQvsFile& qvs, const CString& strMovie, const CString& T, const CString& strStaging)
{
    const CString strOld = strMovie + u".wrk", strNew = strMovie + u".wrk2";
    const int nSep = std::max(strMovie.ReverseFind(u'\\'), strMovie.ReverseFind(u'/'));
    if (nSep >= 0 && strMovie.Left(nSep + 1).CompareNoCase(T) == 0) {
        if (qvs._rename_retry(strNew, strStaging + strMovie.Mid(nSep + 1))) return true;
        EmptyErrors(qvs);
        qvs.AddErrorLog(strMovie, u"プリレンダ動画の保存に失敗しました。(%s)");
        return false;
    }
    qvs._remove_retry(strOld);
    qvs._rename_retry(strMovie, strOld);
    if (!qvs._rename_retry(strNew, strMovie)) {
        qvs._rename_retry(strOld, strMovie);
        qvs._remove_retry(strNew);
        qvs._remove_retry(strOld);
        EmptyErrors(qvs);
        qvs.AddErrorLog(strMovie, u"プリレンダ動画の保存に失敗しました。(%s)");
        return false;
    }
    qvs._remove_retry(strNew);
    qvs._remove_retry(strOld);
    return true;
}

// The entries of the address's folder that the new set carries over: what
// a save does not remove before it writes, except the TimerParts folder
// and the work files of a pre-rendered movie.
bool KeptBySave(const std::u16string& strEntry, bool bFolder, const CString& strName, const CString& strMovieName)
{
    const CString f(strEntry);
    if (bFolder) return f.CompareNoCase(u"TimerParts") != 0;
    if (!strMovieName.IsEmpty() &&
        (f.CompareNoCase(strMovieName + u".wrk") == 0 || f.CompareNoCase(strMovieName + u".wrk2") == 0))
        return false;
    return !kw_qvs::IsSceneFileName(f, strName);
}

// A file of the editor's save that could not be put in place, with its
// writer's message.
void RecordEndingFailure(CQvsFile& qvs, const CString& B, const CString& strEnding)
{
    if (strEnding.CompareNoCase(u".qvo") == 0) qvs.AddErrorLog(B + strEnding, u"ＱＶＯファイル(%s)の保存に失敗しました。");
    else if (strEnding.CompareNoCase(u".qvd") == 0)
        qvs.AddErrorLog(B + strEnding, u"画像埋め込みファイル(%s)の保存に失敗しました。");
    else qvs.AddErrorLog(B + strEnding, u"画像ファイル(%s)の保存に失敗しました。");
}

// Gives every file of the new set one time, so that no reader takes a
// picture of this save for one edited after its draw file: the copy from
// the temporary folder and the writers leave each file the moment it was
// finished, in no order a reader can rely on.
void StampSet(const CString& strStaging)
{
    namespace fs = std::filesystem;
    const fs::file_time_type t = fs::file_time_type::clock::now();
    std::error_code ec;
    fs::recursive_directory_iterator it(kw::LocalPath(strStaging), ec);
    for (fs::recursive_directory_iterator end; !ec && it != end; it.increment(ec)) {
        std::error_code ecFile;
        if (it->is_regular_file(ecFile)) fs::last_write_time(it->path(), t, ecFile);
    }
}

constexpr int kHeldTries = 3;
constexpr DWORD kHeldWait = 300;

constexpr int kSwitchTries = 4;
constexpr DWORD kSwitchWait = 500;

// Carries the old set's other files into the staging folder and switches
// it in; tried again while another opener holds a file that is replaced.
bool SwitchIn(CQvsFile& qvs, kw::CFolderSwitch& sw, const CString& T, const CString& strName, const CString& M)
{
    const int nSep = std::max(M.ReverseFind(u'\\'), M.ReverseFind(u'/'));
    const CString strMovieName = M.Mid(nSep + 1);
    auto keep = [&](const std::u16string& strEntry, bool bFolder) {
        return KeptBySave(strEntry, bFolder, strName, strMovieName);
    };
    for (int n = 1; n <= kSwitchTries; ++n) {
        if (!sw.KeepOthers(keep)) return false;
        const int nCause = sw.Commit();
        if (nCause == CFileException::none) return true;
        if (nCause != CFileException::sharingViolation) return false;
        qvs.WriteLogFormat(1, u"テンポラリからのコピー(%s → %s) リトライ%d", sw.GetStaging().GetString(), T.GetString(), n);
        Sleep(kSwitchWait);
    }
    return false;
}

thread_local CQvsSaveWrittenNotice* t_pWrittenNotice = nullptr;

} // namespace

CQvsSaveWrittenNotice::CQvsSaveWrittenNotice(void (*pfnWritten)(void*), void* pContext)
    : m_pfnWritten(pfnWritten), m_pContext(pContext), m_pOuter(t_pWrittenNotice)
{
    t_pWrittenNotice = this;
}

CQvsSaveWrittenNotice::~CQvsSaveWrittenNotice() { t_pWrittenNotice = m_pOuter; }

void CQvsSaveWrittenNotice::Tell()
{
    CQvsSaveWrittenNotice* p = t_pWrittenNotice;
    if (!p || p->m_bTold) return;
    p->m_bTold = true;
    p->m_pfnWritten(p->m_pContext);
}

int CQvsFile::SaveDat(const CString& strRoot, int nArea, int nNumber, VYR_EVENT_INFO_W* pEvent,
                      VYR_EVENT_INFO_W* pOldEvent)
{
    const char16_t cArea = CVyrFiles::QvsAreaNoToChar(nArea);
    CString strFolder, strName;
    strFolder.Format(u"%s%c\\%03d\\", strRoot.GetString(), cArea, nNumber);
    strName.Format(u"%c%03d", cArea, nNumber);
    kw::RecoverFolderSwitch(strFolder);
    kw::ShellCreateFolder(strFolder);
    if (IsFolder(strFolder)) return SaveDat(strFolder, strName, nArea, nNumber, pEvent, pOldEvent);
    EmptyErrors(*this);
    AddErrorLog(strFolder, u"ＤＢフォルダ(%s)の構築に失敗しました。");
    return 0;
}

int CQvsFile::SaveDat(const CString& strFolder, const CString& strName, int nArea, int nNumber,
                      VYR_EVENT_INFO_W* pEvent, VYR_EVENT_INFO_W* pOldEvent)
{
    CString T = strFolder;
    if (T.Right(1) != u"\\") T += u"\\";
    EmptyErrors(*this);
    kw::RecoverFolderSwitch(strFolder);
    if (!IsFolder(strFolder)) {
        AddErrorLog(T, u"フォルダ(%s)がありません。");
        return 0;
    }
    CLayerCtrl* pCtrl = m_pLayerCtrl;
    if (!pCtrl) return 0;
    m_arrPreviewTga.clear();
    m_bPreRenderLoop = 0;
    CString M;
    if (pCtrl->GetLayerMode() == 3 && pCtrl->GetLayerCount() > 0 && pCtrl->GetLayer(0) &&
        pCtrl->GetLayer(0)->Get3DPreRender()) {
        std::lock_guard pre(s_csPre);
        M = kw_qvs::PreRenderForSave(*this, T, strName);
    }

    const bool bTemp = !m_strTempFolder.IsEmpty();
    CSaveHold hold(*this);
    kw::CFolderSwitch& sw = hold.Switch();
    if (bTemp) {
        if (!hold.MakeTempFolder()) {
            EmptyErrors(*this);
            AddErrorLog(T, u"テンポラリフォルダ作成に失敗しました。(%s)");
            return 0;
        }
    } else {
        if (!hold.Lock(strFolder, strName)) {
            EmptyErrors(*this);
            AddErrorLog(T, u"保存のロックに失敗しました。(%s)");
            return 0;
        }
        if (!sw.Begin(strFolder)) {
            EmptyErrors(*this);
            AddErrorLog(T, u"テンポラリフォルダ作成に失敗しました。(%s)");
            return 0;
        }
        if (!M.IsEmpty() && !ReplaceMovie(*this, M, T, sw.GetStaging())) return 0;
    }

    VYR_EVENT_INFO_W record;
    std::memset(&record, 0, sizeof record);
    CVyrFiles::LoadEventInfo((T + strName + u".dat").GetString(), &record);
    if (pOldEvent) *pOldEvent = record;
    VYR_EVENT_INFO_W* pRecord = &record;
    if (pEvent) {
        std::copy(std::begin(pEvent->Caller128), std::end(pEvent->Caller128), record.Caller128);
        record.Caller196 = pEvent->Caller196;
        *pEvent = record;
        pRecord = pEvent;
    }
    VYR_EVENT_INFO_W& r = *pRecord;
    const int16_t nOldEditFlag = r.EditFlag;
    const int8_t nOldAudioMode = r.AudioMode;
    r.ParaParaFlag = 0;
    pCtrl->AllEcoCreate();
    // Nothing is removed from the address before the switch: the files of
    // the old set that the new one does not write stay out of the staging
    // folder, as DeleteQvsFiles would have removed them.
    const CString W = bTemp ? hold.TempFolder() : sw.GetStaging();

    CLayersTogether together(pCtrl);
    int bWritten = 0;
    switch (pCtrl->GetLayerMode()) {
    case 0: bWritten = SaveDat_0(W, strName, &r); break;
    case 1: bWritten = SaveDat_1(W, strName, &r); break;
    case 2: bWritten = SaveDat_2(W, strName, &r); break;
    case 3: bWritten = SaveDat_3(W, strName, &r, M); break;
    default: break;
    }
    if (!bWritten) return 0;

    if (CheckMovieAudio()) {
        r.AudioMode = nOldAudioMode == 1 ? 1 : 2;
        if (nOldAudioMode == 0) r.AudioOption = 0;
    } else {
        r.AudioMode = 0;
        r.AudioOption = 0;
    }
    r.SubCaptionMode = CheckSubCaptoMode(pCtrl);
    PutTitle(pCtrl->GetTitle(), r.Title);
    r.Use = 1;
    r.Addr = nArea * 1000 + nNumber;
    r.SizeCode = GetVideoType(pCtrl);
    r.GlobalAudioNo = pCtrl->GetGlobalAudioNo();
    r.GlobalAudioDelay = pCtrl->GetGlobalAudioDelay();
    PutEffect(r.InEffect, pCtrl->GetGlobalInEffectType(), pCtrl->GetGlobalInEffectPattern(),
              pCtrl->GetGlobalInEffectSpeed(), pCtrl->GetGlobalInEffectDir());
    PutEffect(r.OutEffect, pCtrl->GetGlobalOutEffectType(), pCtrl->GetGlobalOutEffectPattern(),
              pCtrl->GetGlobalOutEffectSpeed(), pCtrl->GetGlobalOutEffectDir());
    SYSTEMTIME now{};
    GetLocalTime(&now);
    r.SaveDate = now.wYear * 10000 + now.wMonth * 100 + now.wDay;
    r.SaveTime = now.wHour * 10000 + now.wMinute * 100 + now.wSecond;
    r.SaveDate2 = r.SaveDate;
    r.GlobalOverlayMode = pCtrl->GetGlobalOverlayMode();
    r.DirectPlay = pCtrl->GetDirectPlay();
    r.TitleDraw = int16_t(pCtrl->GetTitleDraw());
    r.DebugAudioDelay = int16_t(pCtrl->GetDebugAudioDelay());
    r.AnimeStartWaitMode = m_nAnimeStartWaitMode2;
    r.EditFlag = m_nEditFlag != -1 ? int16_t(m_nEditFlag) : int16_t(nOldEditFlag != 0 ? 4 : 0);
    std::memset(r.Reserve180, 0, sizeof r.Reserve180);
    r.Reserve194 = 0;
    r.AutoTextUpdateFlags = 0;
    if (pCtrl->GetAutoText()->GetTargetSize() > 0) {
        r.AutoTextUpdateFlags = AutotextFlags(*pCtrl);
        r.AutoTextUpdateNextTime = ClampByte(pCtrl->GetAutoTextUpdateNextTime());
        r.AutoTextUpdateOaTime = ClampByte(pCtrl->GetAutoTextUpdateOaTime());
    }

    together.Restore();
    SaveDat(W + strName + u".dat", &r);
    SaveQvd(W + strName + u".qvd", pCtrl);
    SaveQvo(W + strName + u".qvo", pCtrl);
    SaveObjectText(W + u"Object.txt", pCtrl, M);
    pCtrl->ReleaseCompositeFB();
    pCtrl->ReleaseLayersFB();
    CQvsSaveWrittenNotice::Tell();

    // A set with a failed file never reaches the store.
    if (!m_arrErrorPath.empty()) return 0;
    if (bTemp) {
        if (!hold.Lock(strFolder, strName)) {
            EmptyErrors(*this);
            AddErrorLog(T, u"保存のロックに失敗しました。(%s)");
            return 0;
        }
        if (!sw.Begin(strFolder) || (!M.IsEmpty() && !ReplaceMovie(*this, M, T, sw.GetStaging()))) {
            if (m_arrErrorPath.empty()) AddErrorLog(T, u"テンポラリフォルダ作成に失敗しました。(%s)");
            return 0;
        }
        if (!CopyFolderFromTemp(W, sw.GetStaging())) {
            EmptyErrors(*this);
            AddErrorLog(T, u"テンポラリからのコピーに失敗しました。(%s)");
            return 0;
        }
        hold.DropTempFolder();
    }
    StampSet(sw.GetStaging());
    if (!SwitchIn(*this, sw, T, strName, M)) {
        EmptyErrors(*this);
        AddErrorLog(T, u"テンポラリからのコピーに失敗しました。(%s)");
        return 0;
    }
    hold.Unlock();
    return 1;
}

// The pictures, the image pack and the draw file are written under
// temporary names beside their targets and put in place only once every
// one was written, the draw file last: a save killed or failed on the way
// (a full disk) leaves the old caption with its own pictures.
int CQvsFile::SaveQvo(const CString& strPath, int bPictures)
{
    EmptyErrors(*this);
    CString strDrive, strDir, strName;
    kw::SplitPath(strPath, &strDrive, &strDir, &strName, nullptr);
    const CString B = MakePath(strDrive, strDir, strName, u"");
    CLayerCtrl* pCtrl = m_pLayerCtrl;
    if (!pCtrl) return 0;
    kw::CHeldFileSet set;
    if (!set.Begin(B)) {
        AddErrorLog(B + u".qvo", u"ＱＶＯファイル(%s)の保存に失敗しました。");
        return 0;
    }
    const CString W = set.GetPrefix();
    if (bPictures) {
        const int nCode = GetVideoType(pCtrl);
        CKWFrameBuffer composite, full;
        CKWFrameBuffer* pComposite = &composite;
        bool bSame = false;
        CKWFrameBuffer* pFull = kw_qvs::SavePictures(*this, pCtrl, 1, nCode, composite, full, pComposite, bSame);
        if (!bSame) kw_qvs::ApplySaveFilters(*this, pComposite, nCode);
        kw_qvs::ApplySaveFilters(*this, pFull, nCode);
        CString strPicture;
        kw_qvs::SaveStill(*this, W, pFull, bSame ? pFull : pComposite, nCode, strPicture);
    }
    SaveQvd(W + u".qvd", pCtrl);
    SaveQvo(W + u".qvo", pCtrl);
    pCtrl->ReleaseCompositeFB();
    pCtrl->ReleaseLayersFB();
    // The operator is told the files' own names.
    const int nSep = std::max(W.ReverseFind(u'\\'), W.ReverseFind(u'/'));
    const CString strTempName = W.Mid(nSep + 1);
    for (CString& str : m_arrErrorMsg) str.Replace(strTempName, strName);
    for (CString& str : m_arrErrorPath) str.Replace(W, B);
    if (!m_arrErrorPath.empty()) return 0;
    // A file held open by another program is waited for as a write of it
    // would be; still held, nothing of the set is put in place.
    std::vector<CString> held = set.HeldTargets();
    for (int n = 1; n < kHeldTries && !held.empty(); ++n) {
        Sleep(kHeldWait);
        held = set.HeldTargets();
    }
    for (const CString& strEnding : held) RecordEndingFailure(*this, B, strEnding);
    if (!held.empty()) return 0;
    for (const CString& strEnding : set.Commit(u".qvo")) RecordEndingFailure(*this, B, strEnding);
    return m_arrErrorPath.empty() ? 1 : 0;
}

int CQvsFile::TogetherPlanes(CLayerCtrl* pLayerCtrl, int nPlanes[2])
{
    if (!pLayerCtrl || pLayerCtrl->GetLayerMode() != 0 || pLayerCtrl->GetLayerCount() < 2 ||
        pLayerCtrl->GetLayerStepSize() != 0)
        return 0;
    int n = 0;
    bool bMotion = false;
    for (int i = 0; i < pLayerCtrl->GetLayerCount(); ++i) {
        CLayer* pLayer = pLayerCtrl->GetLayer(i);
        if (!LayerDraws(pLayer)) continue;
        bMotion = bMotion || pLayer->GetLayerMode() == 1 || pLayer->GetLayerMode() == 2;
        if (n < 2) nPlanes[n] = i;
        ++n;
    }
    if (!bMotion) return 0;
    return n > 2 ? -1 : n;
}

int CQvsFile::CalcParaParaFlag(CLayerCtrl* pLayerCtrl)
{
    if (!pLayerCtrl) return 0;
    const int n = std::min(pLayerCtrl->GetLayerStepSize(), kStepsMax);
    if (n <= 0) return 1;
    int nAnswer = 1;
    int nTakeType = 0, nTakeWait = 0, nType = 0, nPattern = 0, nSpeed = 0;
    for (int i = 0; i < n && nAnswer == 1; ++i) {
        const CLayerStep& s = pLayerCtrl->GetLayerStep(i);
        const int n1 = s.GetPlane1LayerNo(), n2 = s.GetPlane2LayerNo();
        const bool bPlane1 = IsPlaneLayer(n1) && n2 == 0 && s.GetPlane1StartState() == 1 && s.GetPlane1EndState() == 5;
        const bool bPlane2 = IsPlaneLayer(n2) && n1 != 0 && s.GetPlane2StartState() == 1 && s.GetPlane2EndState() == 5;
        if (!bPlane1 && !bPlane2) {
            nAnswer = 0;
            break;
        }
        CLayer* pLayer = n1 >= 1 && n1 <= pLayerCtrl->GetLayerCount() ? pLayerCtrl->GetLayer(n1 - 1) : nullptr;
        if (!pLayer || pLayer->GetLayerMode() != 0 || pLayer->GetRollType() != 0 || pLayer->GetZoomType() != 0 ||
            !pLayer->GetAnimeArray().empty()) {
            nAnswer = 0;
            break;
        }
        if (i == 0) continue;
        const int v[5] = {s.GetTakeType(), s.GetTakeWait(), pLayer->GetInEffectType(), pLayer->GetInEffectPattern(),
                          pLayer->GetInEffectSpeed()};
        if (i == 1) {
            nTakeType = v[0], nTakeWait = v[1], nType = v[2], nPattern = v[3], nSpeed = v[4];
        } else if (v[0] != nTakeType || v[1] != nTakeWait || v[2] != nType || v[3] != nPattern || v[4] != nSpeed) {
            nAnswer = 0;
        }
    }
    if (nAnswer == 1 && nTakeType > 2) nAnswer = nTakeType == 4 ? 1 : 0;
    return nAnswer;
}

int CQvsFile::CheckMovieAudio()
{
    CLayerCtrl* pCtrl = m_pLayerCtrl;
    if (!pCtrl) return 0;
    if (pCtrl->GetLayerCount() == 1 && pCtrl->GetLayer(0)) {
        const int nMode = pCtrl->GetLayer(0)->GetLayerMode();
        if (pCtrl->GetLayerMode() == 0 && nMode == 2) pCtrl->SetLayerMode(3);
        else if (pCtrl->GetLayerMode() == 3 && nMode == 0) pCtrl->SetLayerMode(0);
    }
    CLayer* pFirst = pCtrl->GetLayerCount() > 0 ? pCtrl->GetLayer(0) : nullptr;
    switch (pCtrl->GetLayerMode()) {
    case 1:
        for (int i = 0; i < pCtrl->GetLayerStepSize(); ++i) {
            const CLayerStep& s = pCtrl->GetLayerStep(i);
            for (int p = 0; p < 2; ++p) {
                if (!IsPlaneLayer(s.GetLayerNo(p))) continue;
                const int nIndex = pCtrl->SearchLayerID(s.GetLayerID(p).GetString());
                CLayer* pLayer = nIndex >= 0 ? pCtrl->GetLayer(nIndex) : nullptr;
                if (!pLayer) continue;
                if ((pLayer->GetLayerMode() == 2 && Has3DSound(pLayer)) || HasMovieSound(pLayer)) return 1;
            }
        }
        return 0;
    case 2: return HasMovieSound(pFirst) ? 1 : 0;
    case 3: return Has3DSound(pFirst) ? 1 : 0;
    default: return 0;
    }
}
