// Filling the bound document from files: a new canvas, a draw file with
// its image pack, an old layout file, or a caption of the scene store,
// which opens from its draw file, its caption picture, its roll picture or
// as a movie caption, whichever its record and the files' ages call for.
// The record and the side files are read through their own checked
// readers; a caption whose files are missing or unreadable fails with the
// operator's message, also written to the log.

#include "engine/scenestore/QvsFile.h"
#include "engine/scenestore/QvsFileKinds.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawMovie.h"
#include "engine/objects/CptDrawPicture.h"
#include "engine/objects/DrawInfo.h"
#include "engine/scenestore/CashCollection.h"
#include "platform/TempFolder.h"
#include "platform/WinPath.h"
#include "raster/ImgFile.h"
#include "raster/KWFrameBuffer.h"
#include "system/base/VyrFiles.h"
#include "system/base/VyrRecords.h"

namespace fs = std::filesystem;

namespace {

constexpr int kItemPicture = 9;
constexpr int kFirstObject = 5000;
constexpr int kTitleChars = 40;
// These are compared with what GetEventPathType answers. A kind without a branch of its own in
// OpenDat, kKindEx3D among them, takes the common route through draw file or caption picture;
// kKindEx3D matters again in ApplyEventInfo.
constexpr int kKindRoll = 1;
constexpr int kKindMovie = 4;
constexpr int kKindEx3D = 5;
constexpr int kKindRecorder = 7;
constexpr int kKindComposite = 8;

// The parts of a stored caption's path; its own extension never counts.
struct SCENE_PATH {
    // "D:\S\A.dat" and "D:\S\A.qvo" give the same Base(), "D:\S\A", to which each side file's
    // ending is added.
    explicit SCENE_PATH(const CString& strPath) { kw::SplitPath(strPath, &D, &S, &N, nullptr); }
    CString Base() const { return D + S + N; }
    CString D, S, N;
};

CString PicturePath(const SCENE_PATH& p, int nCode) { return p.Base() + kw_qvs::PictureSuffix(nCode); }

// Tile nTile of a roll stored in pieces, or the whole roll (nTile < 0).
CString RollPath(const SCENE_PATH& p, int nCode, const VYR_SCROLL_INFO_W& roll, int nTile)
{
    // The picture's ending without ".TGA"; a roll always has its "-".
    const CString strPicture = kw_qvs::PictureSuffix(nCode);
    // Cuts the four characters of ".TGA": "-SD.TGA" leaves "-SD", while plain ".TGA" leaves
    // nothing and gets "-" below. A horizontal roll's tile 3 is then Base() + "-SDHR03.tga", or
    // Base() + "-HR03.tga" for the plain ending.
    const CString strFormat = strPicture.Left(strPicture.GetLength() - 4);
    CString s = p.Base() + (strFormat.IsEmpty() ? CString(u"-") : strFormat);
    s += roll.RollDir == 0 ? u"HR" : u"VR";
    if (nTile >= 0) {
        CString strNumber;
        strNumber.Format(u"%02d", nTile);
        s += strNumber;
    }
    return s + u".tga";
}

// The file whose age stands for the whole roll: tile 0 ("...HR00.tga") when the roll is split,
// otherwise the single picture without a number. OpenDat and CheckOpenDat both ask here, so they
// judge the same file.
CString FirstRollPath(const SCENE_PATH& p, int nCode, const VYR_SCROLL_INFO_W& roll)
{
    return RollPath(p, nCode, roll, roll.RollSplitCount > 0 ? 0 : -1);
}

struct FILE_FACTS {
    bool bExists = false;
    fs::file_time_type time{};
    uintmax_t nSize = 0;
};

// Errors go into ec and do not throw. A path that is no regular file leaves the defaults, with
// bExists false.
FILE_FACTS Facts(const CString& strPath)
{
    FILE_FACTS f;
    std::error_code ec;
    const fs::path local(kw::LocalPath(strPath));
    if (!fs::is_regular_file(local, ec)) return f;
    f.bExists = true;
    f.time = fs::last_write_time(local, ec);
    f.nSize = fs::file_size(local, ec);
    // A failed file_size answers the largest uintmax_t, which would pass for a huge file; 0 is
    // stored instead, and bExists stays true.
    if (ec) f.nSize = 0;
    return f;
}

// The files of one save are one whole: a save stamps its set with one
// time, and a set written by a writer that did not (or copied by a tool
// that gave each file the time of its copy) still lies within moments.
// Only a picture written clearly after its draw file, which is a picture
// edited apart, counts as newer.
constexpr auto kOneSave = std::chrono::seconds(2);

// False when either file is absent, so callers test bExists themselves where that matters. The
// comparison is strict: against a draw file of 10:00:00, a picture of 10:00:02 is not newer, one
// of 10:00:03 is.
bool Newer(const FILE_FACTS& a, const FILE_FACTS& b)
{
    return a.bExists && b.bExists && a.time > b.time + kOneSave;
}

// The record is zeroed first, so a failed read does not leave stack contents in it. On false,
// OpenDat and CheckOpenDat go on as for a caption that is no roll.
bool LoadRoll(const SCENE_PATH& p, VYR_SCROLL_INFO_W& roll)
{
    std::memset(&roll, 0, sizeof roll);
    return CVyrFiles::LoadScrollInfo((p.Base() + u".SCD").GetString(), &roll) != 0;
}

CString Title40(const VYR_EVENT_INFO_W& r) { return VyrFieldText(r.Title, kTitleChars); }

// Copies the record's in and out effects and its audio onto one layer; used by the movie branch of
// OpenDat and by ApplyEventInfo for captions that are not in layer mode 1.
void SetLayerEffects(CLayer* pLayer, const VYR_EVENT_INFO_W& r)
{
    pLayer->SetInEffectType(r.InEffect.Type);
    pLayer->SetInEffectPattern(r.InEffect.Pattern);
    pLayer->SetInEffectSpeed(r.InEffect.Speed);
    pLayer->SetInEffectDir(r.InEffect.Dir);
    pLayer->SetOutEffectType(r.OutEffect.Type);
    pLayer->SetOutEffectPattern(r.OutEffect.Pattern);
    pLayer->SetOutEffectSpeed(r.OutEffect.Speed);
    pLayer->SetOutEffectDir(r.OutEffect.Dir);
    pLayer->SetAudioNo(r.GlobalAudioNo);
    pLayer->SetAudioDelay(r.GlobalAudioDelay);
}

} // namespace

namespace {

// Errors go to the operator's string and, without line breaks, to the log.
void Fail(CQvsFile& qvs, CString& strError, const CString& strMessage)
{
    strError = strMessage;
    CString strLine = strMessage;
    // Only "\r" is taken out here because WriteLog removes "\n" itself. The operator's text in
    // strError keeps its breaks.
    strLine.Replace(u"\r", u"");
    qvs.WriteLog(2, strLine);
}

void FailPath(CQvsFile& qvs, CString& strError, const char16_t* pszFormat, const CString& strPath)
{
    CString strMessage;
    strMessage.Format(pszFormat, strPath.GetString());
    Fail(qvs, strError, strMessage);
}

// Puts the reader's own text below the message after an empty line, if it has any. It asks
// m_QvoFile for its error, so call it right after the failed load, before that object is used
// again.
void FailDrawFile(CQvsFile& qvs, CString& strError, const CString& strPath)
{
    CString strMessage;
    strMessage.Format(u"QVOファイル(%s)の読込に失敗しました。", strPath.GetString());
    const CString strLast = qvs.m_QvoFile.GetErrMsg();
    if (!strLast.IsEmpty()) strMessage += u"\n\n" + strLast;
    Fail(qvs, strError, strMessage);
}

// A draw file that loaded with objects refused (beyond the engine's
// limits) hands the reader's text on, so the caller can say what is
// missing; the load itself succeeded.
void KeepRefusal(CQvsFile& qvs, CString& strError)
{
    if (qvs.m_QvoFile.GetRefusals() > 0) strError = qvs.m_QvoFile.GetErrMsg();
}

// Loads the image pack beside the draw file, the same path with ".qvd". The result is not looked
// at, so a pack that does not load does not by itself fail the open.
void LoadPack(const CString& strPath)
{
    CDrawInfo::GetCashCollection()->LoadOutputFile(CQvsFile::PathRenameExt(strPath, u".qvd").GetString());
}

// Clears title and template before the canvas is made, so nothing of the previous document's
// stays. Requires m_pLayerCtrl to be set; OpenNew and OpenDat check it first.
int NewCanvas(CQvsFile& qvs)
{
    qvs.m_pLayerCtrl->SetTitle(CString());
    qvs.m_pLayerCtrl->SetTemplate(CString());
    return qvs.m_QvoFile.CreateLayerCtrl(qvs.m_pLayerCtrl, 1);
}

// A picture object of the first layer showing strFile (its cache id).
void AddPictureObject(CLayerCtrl* pCtrl, const CString& strFile, const CString& strId, LONG x, LONG y, LONG w,
                      LONG h)
{
    // The new object belongs to pObject until AddObject accepts it, and is freed on every other
    // way out. The caller is not told when no object was added.
    std::unique_ptr<CCptDrawObject> pObject(pCtrl->NewObject(kItemPicture));
    auto* pPicture = dynamic_cast<CCptDrawPicture*>(pObject.get());
    if (!pPicture) return;
    pPicture->SetFilePath(strFile, strId, 1);
    pPicture->SetPicX(x);
    pPicture->SetPicY(y);
    pPicture->SetPicWidth(w);
    pPicture->SetPicHeight(h);
    pPicture->Create();
    if (pCtrl->AddObject(pPicture)) pObject.release();
}

} // namespace

int CQvsFile::OpenNew()
{
    if (!m_pLayerCtrl) return 0;
    return NewCanvas(*this);
}

// Success is told by the return value alone: after a load with refused objects strError holds text
// although the result is not 0.
int CQvsFile::OpenQvo(const CString& strPath, int bSetTitle, CString& strError)
{
    if (!m_pLayerCtrl) return 0;
    // A save killed while it renamed its files into place is finished
    // first, so the draw file is read with its own pack and pictures.
    CString strDrive, strDir, strName;
    kw::SplitPath(strPath, &strDrive, &strDir, &strName, nullptr);
    kw::CHeldFileSet::RecoverCommitted(strDrive + strDir + strName);
    // The pack goes into the cache before the draw file is read, the same order as in the append
    // calls and OpenDat.
    LoadPack(strPath);
    const int nResult = m_QvoFile.Load(strPath.GetString(), m_pLayerCtrl, m_nOpenSelectReset);
    if (nResult == 0) {
        FailDrawFile(*this, strError, strPath);
        return 0;
    }
    KeepRefusal(*this, strError);
    if (bSetTitle) {
        CString strName;
        kw::SplitPath(strPath, nullptr, nullptr, &strName, nullptr);
        m_pLayerCtrl->SetTitle(strName);
    }
    return nResult;
}

int CQvsFile::OpenLay(const CString& strPath, CString& strError)
{
    if (!m_pLayerCtrl) return 0;
    const int nResult = m_QvoFile.LoadLay(strPath.GetString(), m_pLayerCtrl);
    if (nResult == 0) {
        CString strMessage;
        strMessage.Format(u"LAYファイル(%s)の読込に失敗しました。", strPath.GetString());
        const CString strLast = m_QvoFile.GetErrMsg();
        if (!strLast.IsEmpty()) strMessage += u"\n\n" + strLast;
        Fail(*this, strError, strMessage);
        return 0;
    }
    CString strName;
    kw::SplitPath(strPath, nullptr, nullptr, &strName, nullptr);
    m_pLayerCtrl->SetTitle(strName);
    return nResult;
}

// Merges a draw file into the current canvas through Composite instead of replacing it, so the
// title is left alone. AppendLayerQvo does the same without an offset and with 2 as the last
// argument.
int CQvsFile::AppendQvo(const CString& strPath, int nOffsetX, int nOffsetY, CString& strError)
{
    if (!m_pLayerCtrl) return 0;
    LoadPack(strPath);
    const int nResult = m_QvoFile.Composite(strPath.GetString(), m_pLayerCtrl, nOffsetX, nOffsetY, 0);
    if (nResult == 0) FailDrawFile(*this, strError, strPath);
    else KeepRefusal(*this, strError);
    return nResult;
}

int CQvsFile::AppendLayerQvo(const CString& strPath, CString& strError)
{
    if (!m_pLayerCtrl) return 0;
    LoadPack(strPath);
    const int nResult = m_QvoFile.Composite(strPath.GetString(), m_pLayerCtrl, 0, 0, 2);
    if (nResult == 0) FailDrawFile(*this, strError, strPath);
    else KeepRefusal(*this, strError);
    return nResult;
}

// Fills the caller's *pEvent as well as the document. The order of choice is the movie caption
// first, then the roll picture, then draw file or caption picture. bForceQvo prefers an existing
// draw file over newer pictures; it does not help where there is no draw file.
int CQvsFile::OpenDat(const CString& strPath, VYR_EVENT_INFO_W* pEvent, int bForceQvo, CString& strError)
{
    CLayerCtrl* pCtrl = m_pLayerCtrl;
    if (!pCtrl || !pEvent) return 0;
    const SCENE_PATH p(strPath);
    VYR_EVENT_INFO_W& r = *pEvent;
    const CString strDat = p.Base() + u".dat";
    if (!CVyrFiles::LoadEventInfo(strDat.GetString(), &r)) {
        FailPath(*this, strError, u"ＤＢ情報ファイル(%s)の取得に失敗しました。", strDat);
        return 0;
    }
    const int nKind = GetEventPathType(r);
    // Recorder and composite captions are turned away before the canvas is touched, so the open
    // document stays as it was.
    if (nKind == kKindRecorder) {
        Fail(*this, strError, u"レコーダー素材は編集できません。");
        return 0;
    }
    if (nKind == kKindComposite) {
        Fail(*this, strError, u"合成テロップ素材は編集できません。");
        return 0;
    }
    const CString Q = p.Base() + u".qvo";
    const FILE_FACTS qvo = Facts(Q);

    if (nKind == kKindMovie) {
        VYR_MOVIE_INFO_W movie;
        std::memset(&movie, 0, sizeof movie);
        const CString strLink = p.Base() + u".lik";
        if (!CVyrFiles::LoadMovieInfo(strLink.GetString(), &movie)) {
            FailPath(*this, strError, u"動画情報ファイル(%s)の取得に失敗しました。", strLink);
            return 0;
        }
        // The mode is set before NewCanvas because the canvas is made by the same m_QvoFile
        // object.
        m_QvoFile.SetVideoMode(r.SizeCode);
        NewCanvas(*this);
        auto pMovie = std::make_unique<CCptDrawMovie>();
        pMovie->SetWnd(pCtrl->GetWnd());
        pMovie->SetMoviePath(VyrFieldText(movie.MoviePath, 261));
        // A negative size is raised to 0 before the cast; -1 would otherwise become 4294967295.
        pMovie->SetMovieWidth(uint32_t(std::max(GetBW(r.SizeCode), 0)));
        pMovie->SetMovieHeight(uint32_t(std::max(GetBH(r.SizeCode), 0)));
        pMovie->SetMovieLoopCnt(movie.MovieLoopCnt);
        pMovie->SetMovieEndMode(movie.MovieEndMode);
        CKWFrameBuffer picture;
        // LoadImg answers 0 for success. The picture of the record's format is tried first, then
        // the plain ".TGA"; if neither loads, the movie still opens, without a picture.
        if (CImgFile::LoadImg(PicturePath(p, r.SizeCode).GetString(), &picture, nullptr) != 0)
            CImgFile::LoadImg((p.Base() + u".TGA").GetString(), &picture, nullptr);
        if (!picture.IsBuffer()) pMovie->SetImage(&picture);
        pMovie->Create();
        CLayer* pLayer = pCtrl->GetLayerCount() > 0 ? pCtrl->GetLayer(0) : nullptr;
        if (!pLayer) return 0;
        // Layer mode 1 goes with control mode 2 set below, the same pairing that Normalize derives
        // for a single layer.
        pLayer->SetLayerMode(1);
        pLayer->InvalidateObject();
        pMovie->Initialize3D();
        // Ownership passes to the layer's object array here, so everything that needs pMovie is
        // done before this line.
        pLayer->GetObjectsArray().push_back(pMovie.release());
        SetLayerEffects(pLayer, r);
        pCtrl->SetLayerMode(2);
        pCtrl->SetActiveLayer(0);
        pCtrl->SelectObject(UINT(kFirstObject), 0);
        pCtrl->SetTitle(Title40(r));
        return 1;
    }

    VYR_SCROLL_INFO_W roll;
    // roll is filled only for a roll caption; the && keeps LoadRoll from running for other kinds,
    // and roll is read only inside this block.
    if (nKind == kKindRoll && LoadRoll(p, roll)) {
        const CString R = FirstRollPath(p, r.SizeCode, roll);
        const FILE_FACTS rollFacts = Facts(R);
        // With a draw file the roll picture wins only when clearly newer and not overruled by
        // bForceQvo; without one it is enough that it exists. Draw file 10:00:00 and roll 10:00:01
        // open the draw file, roll 10:00:05 opens the picture.
        const bool bRoll = qvo.bExists ? (Newer(rollFacts, qvo) && !bForceQvo) : rollFacts.bExists;
        if (bRoll) {
            CKWFrameBuffer picture;
            // The picture is read and put into the cache before NewCanvas, so a failure up to
            // there leaves the current canvas in place. A nonzero IsBuffer() counts as no usable
            // picture, here and in the other branches.
            if (CImgFile::LoadImg(R.GetString(), &picture, nullptr) != 0 || picture.IsBuffer()) {
                FailPath(*this, strError, u"長尺ロール画像ファイル(%s)の読込に失敗しました。", R);
                return 0;
            }
            CCashCollection* pCash = CDrawInfo::GetCashCollection();
            const CString strId = pCash->AppendImage(&picture, u"back");
            if (strId.IsEmpty()) {
                FailPath(*this, strError, u"長尺ロール画像ファイル(%s)の埋め込みに失敗しました。", R);
                return 0;
            }
            m_QvoFile.SetVideoMode(r.SizeCode);
            NewCanvas(*this);
            CLayer* pLayer = pCtrl->GetLayerCount() > 0 ? pCtrl->GetLayer(0) : nullptr;
            if (!pLayer) return 0;
            // The roll type is the direction plus one: direction 0, horizontal, gives type 1, and
            // direction 1 gives type 2.
            pLayer->SetRollType(roll.RollDir + 1);
            pLayer->SetRollStep(roll.RollStep);
            pLayer->SetRollDir(roll.RollDir);
            pLayer->SetRollStartMode(roll.RollStartMode);
            pLayer->SetRollTiming(roll.RollTiming);
            pLayer->SetRollWait(roll.RollWait);
            pLayer->SetRollQuality(roll.RollQuality);
            pLayer->SetRollSpec(roll.RollSpec);
            pLayer->SetRollLimit(0);
            pLayer->SetRollLimitAreaX(0);
            pLayer->SetRollLimitAreaY(0);
            pLayer->SetRollLimitAreaW(0);
            pLayer->SetRollLimitAreaH(0);
            const LONG w = LONG(picture.GetWidth()), h = LONG(picture.GetHeight());
            if (roll.RollSplitCount > 0) {
                const bool bHorizontal = roll.RollDir == 0;
                // Tiles are placed one canvas width or height apart, not by their own size: with a
                // base width of 1920, tile 2 of a horizontal roll starts at x = 3840. Each tile is
                // given the size of the first one.
                const LONG bw = LONG(pLayer->GetBaseWidth()), bh = LONG(pLayer->GetBaseHeight());
                for (int i = 0; i < roll.RollSplitCount; ++i) {
                    // Tile 0 is the picture already embedded above and reuses its id; the later
                    // tiles are read from their own files.
                    CString strFile = u"back.tga", strTileId = strId;
                    if (i > 0) {
                        strFile = RollPath(p, r.SizeCode, roll, i);
                        strTileId = pCash->AppendFileCompel(strFile);
                        if (strTileId.IsEmpty()) {
                            FailPath(*this, strError, u"長尺ロール画像ファイル(%s)の読込に失敗しました。", strFile);
                            return 0;
                        }
                    }
                    AddPictureObject(pCtrl, strFile, strTileId, bHorizontal ? i * bw : 0, bHorizontal ? 0 : i * bh,
                                     w, h);
                }
                // A split roll takes its full extent from the record, since w and h measure just
                // one tile; an unsplit roll takes the picture's size.
                pLayer->SetWidth(roll.RollWidth);
                pLayer->SetHeight(roll.RollHeight);
            } else {
                AddPictureObject(pCtrl, u"back.tga", strId, 0, 0, w, h);
                pLayer->SetWidth(w);
                pLayer->SetHeight(h);
            }
            pCtrl->SetTitle(Title40(r));
            return 1;
        }
    }

    const CString I = PicturePath(p, r.SizeCode);
    const FILE_FACTS picture = Facts(I);
    // With neither draw file nor picture the caption opens as a blank canvas, and the record's
    // settings below are not applied.
    if (!qvo.bExists && !picture.bExists) return NewCanvas(*this);
    // The draw file is preferred unless the picture is clearly newer; bForceQvo overrides even
    // that. The else branch therefore covers an absent draw file as well as a picture edited
    // apart.
    if (qvo.bExists && (!Newer(picture, qvo) || bForceQvo)) {
        LoadPack(Q);
        if (!m_QvoFile.Load(strPath.GetString(), pCtrl, m_nOpenSelectReset)) {
            FailDrawFile(*this, strError, strPath);
            return 0;
        }
    } else {
        CKWFrameBuffer fb;
        // As with the roll, loading and embedding come before NewCanvas, so a bad picture does not
        // cost the current canvas.
        if (CImgFile::LoadImg(I.GetString(), &fb, nullptr) != 0 || fb.IsBuffer()) {
            FailPath(*this, strError, u"画像ファイル(%s)の読込に失敗しました。", I);
            return 0;
        }
        const CString strId = CDrawInfo::GetCashCollection()->AppendImage(&fb, u"back");
        if (strId.IsEmpty()) {
            FailPath(*this, strError, u"画像ファイル(%s)の埋め込みに失敗しました。", I);
            return 0;
        }
        m_QvoFile.SetVideoMode(r.SizeCode);
        NewCanvas(*this);
        AddPictureObject(pCtrl, u"back.tga", strId, 0, 0, LONG(fb.GetWidth()), LONG(fb.GetHeight()));
    }

    // Runs after the load so that the record's title, effects and audio replace those the draw
    // file brought along.
    ApplyEventInfo(pCtrl, &r, p.D, p.S, p.N);
    // One bit per switch, with bit 0x01 not read here: 0x0A (0x08 + 0x02) turns on Open and Oa and
    // sets the other four to 0.
    const uint8_t f = r.AutoTextUpdateFlags;
    pCtrl->SetAutoTextUpdateOpen(f & 0x02 ? 1 : 0);
    pCtrl->SetAutoTextUpdateNext(f & 0x04 ? 1 : 0);
    pCtrl->SetAutoTextUpdateOa(f & 0x08 ? 1 : 0);
    pCtrl->SetAutoTextUpdateNextRealtime(f & 0x10 ? 1 : 0);
    pCtrl->SetAutoTextUpdateOaRealtime(f & 0x20 ? 1 : 0);
    pCtrl->SetAutoTextUpdateNoRender(f & 0x40 ? 1 : 0);
    pCtrl->SetAutoTextUpdateNextTime(r.AutoTextUpdateNextTime);
    pCtrl->SetAutoTextUpdateOaTime(r.AutoTextUpdateOaTime);
    return 1;
}

// Tells beforehand what OpenDat would meet, without touching the document. 0: no record or nothing
// to open; 1: movie, or draw file up to date; 2: picture only; 3: draw file with a clearly newer
// picture, where the caller has a choice to make; 4: recorder; 5: composite.
int CQvsFile::CheckOpenDat(const CString& strPath)
{
    const SCENE_PATH p(strPath);
    VYR_EVENT_INFO_W r;
    std::memset(&r, 0, sizeof r);
    if (!CVyrFiles::LoadEventInfo((p.Base() + u".dat").GetString(), &r)) return 0;
    const int nKind = GetEventPathType(r);
    if (nKind == kKindMovie) return 1;
    if (nKind == kKindRecorder) return 4;
    if (nKind == kKindComposite) return 5;
    const FILE_FACTS qvo = Facts(p.Base() + u".qvo");
    VYR_SCROLL_INFO_W roll;
    if (nKind == kKindRoll && LoadRoll(p, roll)) {
        const FILE_FACTS rollFacts = Facts(FirstRollPath(p, r.SizeCode, roll));
        if (qvo.bExists) return Newer(rollFacts, qvo) ? 3 : 1;
        return rollFacts.bExists ? 2 : 0;
    }
    const FILE_FACTS picture = Facts(PicturePath(p, r.SizeCode));
    if (qvo.bExists) {
        // An empty draw file has nothing to choose, so a newer picture beside it is reported as 2,
        // like a picture alone.
        if (Newer(picture, qvo)) return qvo.nSize != 0 ? 3 : 2;
        return 1;
    }
    return picture.bExists ? 2 : 0;
}

void CQvsFile::ApplyEventInfo(CLayerCtrl* pLayerCtrl, const VYR_EVENT_INFO_W* pEvent, const CString& strDrive,
                              const CString& strDir, const CString& strName)
{
    if (!pLayerCtrl || !pEvent) return;
    const VYR_EVENT_INFO_W& r = *pEvent;
    pLayerCtrl->SetTitle(Title40(r));
    // In layer mode 1 effects and audio belong to the caption as a whole and go to the control; in
    // other modes they go to the first layer, if there is one.
    if (pLayerCtrl->GetLayerMode() == 1) {
        pLayerCtrl->SetGlobalInEffectType(r.InEffect.Type);
        pLayerCtrl->SetGlobalInEffectPattern(r.InEffect.Pattern);
        pLayerCtrl->SetGlobalInEffectSpeed(r.InEffect.Speed);
        pLayerCtrl->SetGlobalInEffectDir(r.InEffect.Dir);
        pLayerCtrl->SetGlobalOutEffectType(r.OutEffect.Type);
        pLayerCtrl->SetGlobalOutEffectPattern(r.OutEffect.Pattern);
        pLayerCtrl->SetGlobalOutEffectSpeed(r.OutEffect.Speed);
        pLayerCtrl->SetGlobalOutEffectDir(r.OutEffect.Dir);
        pLayerCtrl->SetGlobalAudioNo(r.GlobalAudioNo);
        pLayerCtrl->SetGlobalAudioDelay(r.GlobalAudioDelay);
    } else if (CLayer* pLayer = pLayerCtrl->GetLayerCount() > 0 ? pLayerCtrl->GetLayer(0) : nullptr) {
        // A path without a drive letter (a network path) reloads neither.
        if (!strDrive.IsEmpty() && !strDir.IsEmpty() && !strName.IsEmpty()) {
            const CString strBase = strDrive + strDir + strName;
            // The draw file's roll or 3D settings are replaced by those of the side file; other
            // kinds have none to reload.
            switch (GetEventPathType(r)) {
            case kKindRoll: LoadScroll(strBase + u".SCD", pLayer); break;
            case kKindEx3D: LoadEx3D(strBase + u".ex3D", pLayer); break;
            default: break;
            }
        }
        // Set after the side file is loaded, so the record's effects and audio have the last word.
        SetLayerEffects(pLayer, r);
    }
    pLayerCtrl->SetGlobalOverlayMode(r.GlobalOverlayMode);
    pLayerCtrl->SetDirectPlay(r.DirectPlay);
    pLayerCtrl->SetTitleDraw(int(r.TitleDraw));
}

// Brings the control's mode and its global effect fields into line with the layers. Without a
// first layer nothing changes.
void CQvsFile::Normalize()
{
    CLayerCtrl* pCtrl = m_pLayerCtrl;
    if (!pCtrl || pCtrl->GetLayerCount() == 0) return;
    CLayer* pFirst = pCtrl->GetLayer(0);
    if (!pFirst) return;
    if (pCtrl->GetLayerCount() == 1) {
        const int nMode = pFirst->GetLayerMode();
        // A single layer decides the control's mode: 1 becomes 2, 2 becomes 3, anything else 0.
        // Mode 1 cannot result here, so a one-layer caption goes on to the copy from its first
        // layer.
        pCtrl->SetLayerMode(nMode == 1 ? 2 : nMode == 2 ? 3 : 0);
    } else {
        // Mode 1 needs at least two layers and a layer step; several layers without steps get 0.
        pCtrl->SetLayerMode(pCtrl->GetLayerStepSize() > 0 ? 1 : 0);
    }
    if (pCtrl->GetLayerMode() != 1) {
        // Types 0 and 12 are changed to 1 on the layer itself before the copy, so layer and global
        // value agree: a layer with 12 ends with 1 in both places.
        if (pFirst->GetInEffectType() == 0 || pFirst->GetInEffectType() == 12) pFirst->SetInEffectType(1);
        pCtrl->SetGlobalInEffectType(pFirst->GetInEffectType());
        pCtrl->SetGlobalInEffectPattern(pFirst->GetInEffectPattern());
        pCtrl->SetGlobalInEffectDir(pFirst->GetInEffectDir());
        pCtrl->SetGlobalInEffectSpeed(pFirst->GetInEffectSpeed());
        pCtrl->SetGlobalInEffect2dv(pFirst->GetInEffect2dv());
        pCtrl->SetGlobalInEffect3dv(pFirst->GetInEffect3dv());
        pCtrl->SetGlobalOutEffectType(pFirst->GetOutEffectType());
        pCtrl->SetGlobalOutEffectPattern(pFirst->GetOutEffectPattern());
        pCtrl->SetGlobalOutEffectDir(pFirst->GetOutEffectDir());
        pCtrl->SetGlobalOutEffectSpeed(pFirst->GetOutEffectSpeed());
        pCtrl->SetGlobalOutEffect2dv(pFirst->GetOutEffect2dv());
        pCtrl->SetGlobalOutEffect3dv(pFirst->GetOutEffect3dv());
        pCtrl->SetGlobalAudioNo(pFirst->GetAudioNo());
        pCtrl->SetGlobalAudioDelay(pFirst->GetAudioDelay());
    } else if (pCtrl->GetGlobalInEffectType() == 0) {
        pCtrl->SetGlobalInEffectType(12);
    }
}
