/*
 * Carries out the requests that read, write, copy or export captions as files. A handler decodes
 * its packet structure at fixed offsets, logs the request, puts the packet's paths through
 * IsPathAllowed, does the work on the channel's engine where a caption is needed, and ends in
 * Outcome, which logs the result text and hands back the result code. The engine is the state that
 * commands on a channel share: an empty qvo in an image or movie request means the caption an
 * earlier command left there. RegisterCaptionFileHandlers ties the handlers to their command
 * numbers.
 */
#include "tools/CptWebConv2/CaptionFileCommands.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "engine/command/CptDrawCommand.h"
#include "engine/command/CptDrawEnv.h"
#include "engine/scenestore/QvsFile.h"
#include "platform/Clock.h"
#include "platform/ShellFiles.h"
#include "platform/WinPath.h"
#include "raster/ImgFileLT.h"
#include "raster/KWFrameBuffer.h"
#include "system/base/VyrFiles.h"
#include "system/base/VyrRecords.h"
#include "engine/objects/CptDrawAnime.h"
#include "engine/objects/CptDrawContImage.h"
#include "engine/objects/CptDrawGroup.h"
#include "engine/layers/Layer.h"
#include "tools/CptWebConv2/CaptionFiling.h"
#include "tools/CptWebConv2/HqxMovie.h"
#include "tools/CptWebConv2/ImageCommands.h"
#include "tools/CptWebConv2/MovieSave.h"
#include "tools/CptWebConv2/LogText.h"
#include "tools/CptWebConv2/QvsPaths.h"
#include "tools/CptWebConv2/ServerChannels.h"
#include "tools/CptWebConv2/VyrThreadLog.h"

namespace {

// A draw file may still be arriving from the program that sent the request.
constexpr int kReadChecks = 3;
// In milliseconds. The first check comes at once, so three checks wait 2 * 250 = 500 ms at most
// before the file counts as missing.
constexpr DWORD kReadCheckWait = 250;

// The event record's 16-bit fields the information update writes.
constexpr size_t kSkipAt = 184, kDailyAt = 146, kWipeTypeAt = 150;

// The pointer returned points into strSafe, so that buffer must outlive the Format call that uses
// it. Two texts in one Format need two buffers, or the second call would overwrite the first.
const char16_t* Safe(const CString& str, CString& strSafe)
{
    strSafe = LogSafeText(str);
    return strSafe;
}

// Returns nResult unchanged, so that a handler can log and answer in one return statement. Any
// code other than 0 is logged as a failure, whatever its text says.
int Outcome(CCommandContext& c, int nResult, const CString& strText)
{
    c.server.Line(strText, nResult == 0 ? 0 : 1, 0, u"Command");
    return nResult;
}

CString WithFileName(const char16_t* pszFailure, const CString& strPath)
{
    CString s, t;
    s.Format(u"%s ファイル名[ %s ]", pszFailure, Safe(strPath, t));
    return s;
}

// A mark left set makes the next save without a qvo of its own answer 4 (PrecedingCommandFailed),
// so caption read and write clear it before they touch a file. Channel numbers of 0 and below, and
// contexts without a mark, are left alone.
void ClearMark(CCommandContext& c)
{
    if (c.nChannel > 0 && c.pMark) c.pMark->store(0);
}

bool Exists(const CString& strPath) { return CVyrFiles::FileStat(strPath.GetString()) != FALSE; }

// "A001" beside "A001.dat" (in any case): the draw file is a stored scene.
bool IsSceneDrawFile(const CString& strPath)
{
    // The extension is split off first, so the length test sees only the stem: "A001" has the four
    // characters, while "A0012" is refused by its length and "AB01" by the digit loop.
    CString strDrive, strDir, strName;
    kw::SplitPath(strPath, &strDrive, &strDir, &strName, nullptr);
    if (strName.GetLength() != 4 || !CVyrFiles::CheckQvsAreaChar(strName[0], 0)) return false;
    for (int i = 1; i < 4; ++i)
        if (strName[i] < u'0' || strName[i] > u'9') return false;
    // The .dat is looked for in the draw file's own folder: C:\S\A001.qvo counts as a scene only
    // while C:\S\A001.dat exists.
    return Exists(strDrive + strDir + strName + u".dat");
}

// Answers 0 when the engine took the file, 2 when the path is refused or the file never appears,
// and 1 when the engine fails or the flag is unknown. Flag 0 replaces the channel's caption; flags
// 1 and 2 add to it, so a failure there does not call OpenNew.
int CaptionRead(CCommandContext& c)
{
    const CString strPath = ReadTextField(c.packet.structure, 0);
    const int nFlag = ReadIntField(c.packet.structure, 522);
    CString s, t;
    s.Format(u"テロップ読み込み[ch=%d][qvo=%s][flag=%d]", c.nChannel, Safe(strPath, t), nFlag);
    c.server.Line(s, 0, 0, u"Command");
    ClearMark(c);
    bool bFound = c.server.IsPathAllowed(c, strPath);
    // A refused path starts with bFound false, so it neither waits nor has its file looked for.
    for (int i = 0; bFound && i < kReadChecks; ++i) {
        if (i > 0) Sleep(kReadCheckWait);
        bFound = Exists(strPath);
        if (bFound) break;
        // While checks remain, bFound is set back to true just to keep the loop going. With three
        // checks, a miss at i = 0 or 1 goes on (1 < 3, 2 < 3), and a miss at i = 2 leaves it false
        // (3 < 3), which ends the loop as not found.
        bFound = i + 1 < kReadChecks;
    }
    if (!bFound) {
        // A failed replacement starts a new caption, so that a later command with an empty qvo
        // does not take the caption held before for the one requested here.
        if (nFlag == 0) c.engine.OpenNew();
        return Outcome(c, 2, WithFileName(u"失敗(QVOファイルパス不正)", strPath));
    }
    int nOpened = 0;
    switch (nFlag) {
    case 0:
        // A stored scene goes through OpenDat, which needs an event record to fill; that record is
        // dropped here, since only the caption matters to this command.
        if (IsSceneDrawFile(strPath)) {
            VYR_EVENT_INFO_W info{};
            nOpened = c.engine.OpenDat(strPath, &info, 0);
        } else {
            nOpened = c.engine.OpenQvo(strPath, 0);
        }
        break;
    case 1: nOpened = c.engine.AppendQvo(strPath, 0, 0); break;
    case 2: nOpened = c.engine.AppendLayerQvo(strPath); break;
    // An unknown flag leaves nOpened at 0 and so ends as result 1, with the caption in the engine
    // untouched.
    default: break;
    }
    if (nOpened != 0) return Outcome(c, 0, u"成功");
    if (nFlag == 0) c.engine.OpenNew();
    return Outcome(c, 1, u"失敗(内部エラー)");
}

int CaptionWrite(CCommandContext& c)
{
    const CString strPath = ReadTextField(c.packet.structure, 0);
    const int nFlag = ReadIntField(c.packet.structure, 522);
    CString s, t;
    s.Format(u"テロップ書き込み[ch=%d][qvo=%s][flag=%d]", c.nChannel, Safe(strPath, t), nFlag);
    c.server.Line(s, 0, 0, u"Command");
    ClearMark(c);
    if (!c.server.IsPathAllowed(c, strPath)) return Outcome(c, 1, u"失敗");
    CStringArray written;
    // SaveQvo counts as successful only when it returns exactly 1. The list of written files is
    // required by the call and not used afterwards.
    return c.engine.SaveQvo(strPath, nFlag != 0 ? 1 : 0, written) == 1 ? Outcome(c, 0, u"成功")
                                                                       : Outcome(c, 1, u"失敗");
}

// Overwrites two bytes of the record at byte offset nAt, which must leave room for them inside
// VYR_EVENT_INFO. memcpy keeps this valid whatever the alignment or declared type of the field.
void PutField16(VYR_EVENT_INFO& info, size_t nAt, int nValue)
{
    if (nValue == -1) return;
    // Only the low 16 bits are kept: 70000 is stored as 70000 - 65536 = 4464. To store all ones
    // the packet must send 65535, because -1 has already returned above.
    const uint16_t v = uint16_t(uint32_t(nValue));
    std::memcpy(reinterpret_cast<uint8_t*>(&info) + nAt, &v, sizeof v);
}

// Loads the whole event record, patches up to three fields and writes the whole record back, so
// everything else in it returns as it was read. Answers 1 when the record could not be loaded and
// 2 when it could not be saved.
int CaptionInfoUpdate(CCommandContext& c)
{
    const std::vector<uint8_t>& st = c.packet.structure;
    const CString strPath = ReadTextField(st, offsetof(CAPTION_INFO_RECORD, dat));
    const int nSkip = ReadIntField(st, offsetof(CAPTION_INFO_RECORD, pskp)),
              nDaily = ReadIntField(st, offsetof(CAPTION_INFO_RECORD, pdaily)),
              nWipeType = ReadIntField(st, offsetof(CAPTION_INFO_RECORD, wttype));
    CString s, t;
    s.Format(u"テロップ情報更新[ch=%d][dat=%s][pskp=%d][pdaily=%d][wttype=%d]", c.nChannel, Safe(strPath, t), nSkip,
             nDaily, nWipeType);
    c.server.Line(s, 0, 0, u"Command");
    VYR_EVENT_INFO info{};
    // The order matters: the file is opened only once its path has passed the roots. A refused
    // path gets the same answer as an unreadable file.
    if (!c.server.IsPathAllowed(c, strPath) || !CVyrFiles::LoadEventInfo(strPath.GetString(), &info))
        return Outcome(c, 1, WithFileName(u"失敗(DATファイル読込失敗)", strPath));
    PutField16(info, kSkipAt, nSkip);
    PutField16(info, kDailyAt, nDaily);
    PutField16(info, kWipeTypeAt, nWipeType);
    // A read-only record stays as it is even for a process that could write it.
    if (IsReadOnlyFile(strPath) || !CVyrFiles::SaveEventInfo(strPath.GetString(), &info))
        return Outcome(c, 2, WithFileName(u"失敗(DATファイル保存失敗)", strPath));
    return Outcome(c, 0, u"成功");
}

// Copies the files of one stored caption into the history folder under a name from
// MakeHistoryFileName. Source and target are both built from the packet's names, area and address,
// so both are tested before anything is copied.
int HistorySave(CCommandContext& c, const CCptDrawEnv& env)
{
    const std::vector<uint8_t>& st = c.packet.structure;
    const CString strDb = ReadTextField(st, offsetof(CAPTION_HISTORY_RECORD, db)),
                  strOpt = ReadTextField(st, offsetof(CAPTION_HISTORY_RECORD, opt)),
                  strProg = ReadTextField(st, offsetof(CAPTION_HISTORY_RECORD, prog)),
                  strBcas = ReadTextField(st, offsetof(CAPTION_HISTORY_RECORD, bcas));
    const int nArea = ReadIntField(st, offsetof(CAPTION_HISTORY_RECORD, area)),
              nAddress = ReadIntField(st, offsetof(CAPTION_HISTORY_RECORD, addr));
    CString s, t1, t2, t3, t4;
    s.Format(u"テロップの履歴保存[ch=%d][db=%s][opt=%s][prog=%s][bcas=%s][area=%d][addr=%d]", c.nChannel,
             Safe(strDb, t1), Safe(strOpt, t2), Safe(strProg, t3), Safe(strBcas, t4), nArea, nAddress);
    c.server.Line(s, 0, 1, u"Command");
    // The trailing backslash is taken off so that the same text can serve as the root in the
    // target test below. An empty setting ends the command with 1.
    const CString strHistory = WithoutBackslash(env.GetSetCptDrawFolderQvsBackup());
    if (strHistory.IsEmpty()) return Outcome(c, 1, u"失敗(バックアップパスが無効)");
    const char16_t cArea = CVyrFiles::QvsAreaNoToChar(nArea);
    const CString strSourceFolder = MakeQvsFolderPath(strDb, strOpt, strProg, strBcas, nArea, nAddress);
    const CString strTargetFolder = MakeQvsBackupFolderPath(env, strDb, strOpt, strProg, strBcas);
    // cArea is 0 for an area number that has no letter; without this test the source name would
    // begin with a zero character.
    if (cArea == 0 || strSourceFolder.IsEmpty()) return Outcome(c, 1, u"失敗");
    CString strSourceName;
    strSourceName.Format(u"%c%s", int(cArea), CVyrFiles::QvsAddrIntToStr(nAddress).GetString());
    const CString strSource = strSourceFolder + strSourceName;
    const CString strTarget = strTargetFolder + MakeHistoryFileName(nArea, nAddress);
    // The files to copy share this folder and stem and differ only in extension, so the .qvo path
    // stands for all of them.
    if (!c.server.IsPathAllowed(c, strSource + u".qvo")) return Outcome(c, 1, u"失敗");
    // The targets are built from the packet's names under the history
    // folder and must stay there.
    if (c.bFromPacket && !IsPacketPathAllowed(strTarget, {kw::LocalPath(strHistory)})) {
        CString strLine, t;
        strLine.Format(u"パスが許可されたフォルダの外[%s]", Safe(strTarget, t));
        c.server.Line(strLine, 1, 0, u"Command");
        return Outcome(c, 1, u"失敗");
    }
    // A missing file is no failure (a caption without its picture); one
    // that exists and was not copied is.
    CStringArray from, to;
    // from and to grow together, so equal indexes are always a source and its target; CopyFiles
    // and the check after it depend on that pairing.
    for (const char16_t* pszExt : {u".qvo", u".qvd", u".png"}) {
        if (!Exists(strSource + pszExt)) continue;
        from.push_back(strSource + pszExt);
        to.push_back(strTarget + pszExt);
    }
    if (from.empty()) return Outcome(c, 0, u"成功");
    CQvsFile file;
    c.engine.InitializeQvsFile(&file);
    // Here a nonzero return is success, unlike the frame buffer calls further down, where 0 is.
    if (file.CopyFiles(from, to) != 0) return Outcome(c, 0, u"成功");
    for (size_t i = 0; i < from.size(); ++i) {
        // CopyFiles gives one result for the whole list, so the targets that are absent show which
        // sources to name in the log.
        if (Exists(to[i])) continue;
        CString strLine, t;
        strLine.Format(u"履歴ファイルのコピー失敗[%s]", Safe(from[i], t));
        c.server.Line(strLine, 1, 0, u"Command");
    }
    return Outcome(c, 1, u"失敗");
}

// The sizes come from the packet: no picture larger than twice the largest
// caption format is made for one.
bool IsImageSize(int w, int h)
{
    // The area limit is 7680 * 4320 * 2 = 66,355,200 pixels. 16384 x 4050 just reaches it and
    // passes, while 8192 x 8192 = 67,108,864 is refused although each side is within its own
    // limit.
    constexpr int64_t kMaxSide = 16384, kMaxArea = int64_t(7680) * 4320 * 2;
    return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide && int64_t(w) * h <= kMaxArea;
}

// pszExt must include the dot. The whole extension is compared without regard to case, so ".JPG"
// matches ".jpg" but ".jpeg" needs a test of its own.
bool HasExtension(const CString& strPath, const char16_t* pszExt)
{
    CString strExt;
    kw::SplitPath(strPath, nullptr, nullptr, nullptr, &strExt);
    return strExt.CompareNoCase(pszExt) == 0;
}

// Exports the caption as a picture, cuts it, scales it and saves it, in that order. Answers 2 when
// a named caption does not open, 3 when the target path is refused or cannot be written, and 1
// when a step in between fails.
int StillImageSave(CCommandContext& c)
{
    const std::vector<uint8_t>& st = c.packet.structure;
    const CString strQvo = ReadTextField(st, offsetof(IMAGE_SAVE_RECORD, qvo)),
                  strPath = ReadTextField(st, offsetof(IMAGE_SAVE_RECORD, path));
    const auto field = [&](size_t at) { return ReadIntField(st, at); };
    const int nQual = field(offsetof(IMAGE_SAVE_RECORD, qual)), nOpt = field(offsetof(IMAGE_SAVE_RECORD, opt)),
              nTrim = field(offsetof(IMAGE_SAVE_RECORD, trim)), x = field(offsetof(IMAGE_SAVE_RECORD, x)),
              y = field(offsetof(IMAGE_SAVE_RECORD, y)), w = field(offsetof(IMAGE_SAVE_RECORD, w)),
              h = field(offsetof(IMAGE_SAVE_RECORD, h)), nSize = field(offsetof(IMAGE_SAVE_RECORD, size)),
              nWidth = field(offsetof(IMAGE_SAVE_RECORD, width)), nHeight = field(offsetof(IMAGE_SAVE_RECORD, height));
    CString s, t1, t2;
    s.Format(u"静止画保存[ch=%d][qvo=%s][path=%s][qual=%d][opt=%d][trim=%d(%d,%d,%d,%d)][size=%d(%d,%d)]",
             c.nChannel, Safe(strQvo, t1), Safe(strPath, t2), nQual, nOpt, nTrim, x, y, w, h, nSize, nWidth,
             nHeight);
    c.server.Line(s, 0, 0, u"Command");
    // The outcome has never had its closing parenthesis; readers of the log match it so.
    if (!strQvo.IsEmpty() && (!c.server.IsPathAllowed(c, strQvo) || c.engine.OpenQvo(strQvo, 0) == 0))
        return Outcome(c, 2, u"失敗(DOSファイルオープンエラー");
    if (!c.server.IsPathAllowed(c, strPath)) return Outcome(c, 3, u"失敗(画像ファイル保存失敗)");
    // Comes after the path test, so that a refused path creates no folder.
    cptwebconv2::CreateFileFolder(strPath);
    auto pImage = std::make_unique<CKWFrameBuffer>();
    if (c.engine.GetExportImage(pImage.get()) == 0) return Outcome(c, 1, u"失敗(内部エラー)");
    // Cutting comes before scaling, so x, y, w and h are pixels of the exported image, while width
    // and height are those of the saved picture. A 960 x 540 cut with size 1920 x 1080 is thus
    // enlarged twofold. Only the value 1 switches either step on.
    if (nTrim == 1) {
        auto pCut = std::make_unique<CKWFrameBuffer>();
        // IsImageSize runs first, so no buffer is requested for a size it refuses.
        // CreateFrameBuffer and SizeChange return 0 for success, GetExportImage returns 0 for
        // failure.
        if (!IsImageSize(w, h) || pCut->CreateFrameBuffer(w, h, 1) != 0) return Outcome(c, 1, u"失敗(内部エラー)");
        pCut->FbCopy(pImage.get(), x, y, w, h, 0, 0, 0);
        pImage = std::move(pCut);
    }
    if (nSize == 1) {
        // Scaling needs a second buffer as its destination; the move afterwards frees the unscaled
        // image.
        auto pScaled = std::make_unique<CKWFrameBuffer>();
        if (!IsImageSize(nWidth, nHeight) || pImage->SizeChange(pScaled.get(), nWidth, nHeight) != 0)
            return Outcome(c, 1, u"失敗(内部エラー)");
        pImage = std::move(pScaled);
    }
    // What the option means depends on the extension: for .tga it is opt reduced to 0 or 1, for
    // .jpg and .jpeg it is qual, and for other extensions it stays 0.
    LONG nOption = 0;
    if (HasExtension(strPath, u".tga"))
        nOption = nOpt != 0 ? 1 : 0;
    else if (HasExtension(strPath, u".jpg") || HasExtension(strPath, u".jpeg"))
        nOption = nQual;
    const CCptWebConv2Settings& settings = c.server.Settings();
    CImgFileLT saver;
    // nRetryCount counts the repeats after the first try: 2 gives up to three tries, and 0 gives
    // one.
    for (int i = 0; i <= settings.nRetryCount; ++i) {
        if (saver.SaveImage(pImage.get(), strPath, nOption) == 0) return Outcome(c, 0, u"成功");
        CString strLine, t;
        strLine.Format(u"画像ファイル(%s)の保存失敗", Safe(strPath, t));
        c.server.Line(strLine, 1, 0, u"Command");
        // A negative wait is raised to 0 first, since -1 converted to DWORD would be INFINITE and
        // the channel would never wake.
        Sleep(DWORD(std::max(settings.nRetryWait, 0)));
    }
    return Outcome(c, 3, u"失敗(画像ファイル保存失敗)");
}

// The numbered form names its frames by a pattern; more frames than this
// are refused before any is looked at.
constexpr int64_t kMaxPatternFrames = 1000000;

// Builds a movie from image files, without using the channel's engine. The writer asks for each
// frame's path by index through a callback, so the two forms differ only in how an index becomes a
// path. Every failure answers 1.
int HqxMovie(CCommandContext& c)
{
    const std::vector<uint8_t>& st = c.packet.structure;
    constexpr size_t kFiles = offsetof(HQX_MOVIE_RECORD, files);
    const CString strPath = ReadTextField(st, offsetof(HQX_MOVIE_RECORD, path));
    const int nRate = ReadIntField(st, offsetof(HQX_MOVIE_RECORD, frameRate)),
              nTotal = ReadIntField(st, offsetof(HQX_MOVIE_RECORD, total)),
              nThumb = ReadIntField(st, offsetof(HQX_MOVIE_RECORD, thumFrame));
    // The dispatcher matched the list form's count to the entries received.
    const bool bNumbered = c.packet.bFullForm39;
    // In the list form, neither the count nor the data is trusted alone. A structure of 534 + 3 *
    // 522 = 2100 bytes holds three entries, so a count of 5 gives min(5, 3) = 3. The size test
    // before the subtraction keeps a short structure from wrapping around to a huge number. In the
    // numbered form this is only the one name to log.
    const size_t nListed = bNumbered ? (nTotal >= 1 ? 1 : 0)
                                     : std::min<size_t>(size_t(std::max<int64_t>(c.packet.nCount, 0)),
                                                        st.size() > kFiles ? (st.size() - kFiles) / kHqxFileEntryBytes : 0);
    CString s, t;
    s.Format(u"GVHQX動画の生成[ch=%d][path=%s][frameRate=%d][total=%d][thumFrame=%d]", c.nChannel, Safe(strPath, t),
             nRate, nTotal, nThumb);
    for (size_t i = 0; i < nListed; ++i) {
        CString strEntry;
        strEntry.Format(u"[path=%s]", Safe(ReadTextField(st, kFiles + kHqxFileEntryBytes * i), t));
        s += strEntry;
    }
    c.server.Line(s, 0, 1, u"Command");
    auto failed = [&] { return Outcome(c, 1, u"失敗(動画生成失敗)"); };
    if (!c.server.IsPathAllowed(c, strPath)) return failed();
    cptwebconv2::CreateFileFolder(strPath);
    // Each file is checked against the roots as its turn comes: a path
    // outside them is a file that does not load.
    auto allowed = [&c](const CString& strFile) { return c.server.IsPathAllowed(c, strFile) ? strFile : CString(); };
    bool bWritten = false;
    if (bNumbered) {
        CString strPattern;
        LONG nStart = 0;
        // The total is tested before CheckNumberFile, which fills the pattern and the first
        // number. The lower bound also makes the cast of nTotal to size_t below sound.
        if (nTotal < 1 || nTotal > kMaxPatternFrames ||
            !CCptDrawAnime::CheckNumberFile(ReadTextField(st, kFiles), strPattern, nStart))
            return failed();
        bWritten = WriteHqxMovieFromImages(strPath, nRate, size_t(nTotal), [&](size_t i) {
            // Frame i carries the number nStart + i: a first file numbered 5 with a total of 3
            // asks for 5, 6 and 7.
            return allowed(CCptDrawAnime::FormatAnimeFileName(strPattern, LONG(nStart + int64_t(i))));
        });
    } else {
        bWritten = WriteHqxMovieFromImages(strPath, nRate, nListed,
                                           [&](size_t i) { return allowed(ReadTextField(st, kFiles + kHqxFileEntryBytes * i)); });
    }
    return bWritten ? Outcome(c, 0, u"成功") : failed();
}

// Looks through the four object lists of each layer and stops at the first hit. Null layers are
// skipped, and a null object fails both casts and is passed over.
bool HasContImageInLayers(CCptDrawCommand& engine)
{
    CLayerCtrl& layers = *engine.GetLayerCtrl();
    for (int i = 0; i < layers.GetLayerCount(); ++i) {
        CLayer* pLayer = layers.GetLayer(i);
        if (!pLayer) continue;
        for (auto* pList : {&pLayer->GetObjectsArray(), &pLayer->GetAnimeArray(), &pLayer->GetSlideInArray(),
                            &pLayer->GetSlideOutArray()}) {
            for (CCptDrawObject* pObject : *pList) {
                if (dynamic_cast<CCptDrawContImage*>(pObject)) return true;
                // An image inside a group is not in the layer's own list, so groups are handed to
                // HasContImage.
                if (auto* pGroup = dynamic_cast<CCptDrawGroup*>(pObject); pGroup && HasContImage(pGroup)) return true;
            }
        }
    }
    return false;
}

// Makes the movie by way of a temporary scene: the caption is saved as temp.dat, and
// WriteMovieFile then works from that file through the movie host. Every failure answers 1.
int MovieSave(CCommandContext& c)
{
    const std::vector<uint8_t>& st = c.packet.structure;
    auto field = [&st](size_t nOffset) { return ReadIntField(st, nOffset); };
    const CString strQvo = ReadTextField(st, offsetof(MOVIE_SAVE_RECORD, qvo)),
                  strPath = ReadTextField(st, offsetof(MOVIE_SAVE_RECORD, path));
    const int nRate = field(offsetof(MOVIE_SAVE_RECORD, frate)), nQual = field(offsetof(MOVIE_SAVE_RECORD, qual)),
              nOpt = field(offsetof(MOVIE_SAVE_RECORD, opt)), nTrim = field(offsetof(MOVIE_SAVE_RECORD, trim)),
              x = field(offsetof(MOVIE_SAVE_RECORD, x)), y = field(offsetof(MOVIE_SAVE_RECORD, y)),
              w = field(offsetof(MOVIE_SAVE_RECORD, w)), h = field(offsetof(MOVIE_SAVE_RECORD, h)),
              nSize = field(offsetof(MOVIE_SAVE_RECORD, size)), nWidth = field(offsetof(MOVIE_SAVE_RECORD, width)),
              nHeight = field(offsetof(MOVIE_SAVE_RECORD, height));
    CString s, t1, t2;
    s.Format(u"動画保存[ch=%d][qvo=%s][path=%s][frate=%d][qual=%d][opt=%d][trim=%d(%d,%d,%d,%d)][size=%d(%d,%d)]",
             c.nChannel, Safe(strQvo, t1), Safe(strPath, t2), nRate, nQual, nOpt, nTrim, x, y, w, h, nSize, nWidth,
             nHeight);
    c.server.Line(s, 0, 1, u"Command");
    auto failed = [&] { return Outcome(c, 1, u"失敗(内部エラー)"); };
    // A named caption that does not open is no movie of the one held before.
    if (!strQvo.IsEmpty() && (!c.server.IsPathAllowed(c, strQvo) || c.engine.OpenQvo(strQvo, 0) == 0)) return failed();
    if (!c.server.IsPathAllowed(c, strPath)) return failed();
    ICptWebConv2MovieHost* pHost = c.server.MovieHost();
    // Tested before the caption is normalised or its layer changed, so a server without a host
    // leaves both alone.
    if (!pHost) return failed();
    c.engine.Normalize();
    CLayerCtrl& layers = *c.engine.GetLayerCtrl();
    CLayer* pLayer0 = nullptr;
    int nPreRender = 0;
    bool bContImage = false;
    // Outside layer mode 3 pLayer0 stays null and bContImage false, whatever the layers contain.
    if (layers.GetLayerMode() == 3) {
        pLayer0 = layers.GetLayer(0);
        nPreRender = pLayer0 ? pLayer0->Get3DPreRender() : 0;
        // Switched off for both the temporary save and the movie, then put back near the end. A
        // return added in between would leave the channel's caption with the setting lost.
        if (nPreRender != 0) pLayer0->Set3DPreRender(0);
        bContImage = HasContImageInLayers(c.engine);
    }
    cptwebconv2::CreateFileFolder(strPath);
    CString strTemp;
    // The channel number is part of the folder, so channels working at the same time do not
    // overwrite each other's temp.dat.
    strTemp.Format(u"%s\\OVRIN\\CptWebConv2\\Ch%d", kw::RoamingAppDataFolder().GetString(), c.nChannel);
    kw::ShellCreateFolder(strTemp);
    VYR_EVENT_INFO_W info{};
    CStringArray errors;
    // Starts as a failure, so that a failed SaveDat skips the movie but still reaches the line
    // that restores the layer.
    int nResult = 1;
    if (c.engine.SaveDat((strTemp + u"\\").GetString(), u"temp", 0, 0, &info, nullptr, errors) != 0)
        nResult = WriteMovieFile(*pHost, info, strTemp + u"\\temp.dat", strPath, nRate, nQual, nOpt, nTrim, x, y, w, h,
                                 nSize, nWidth, nHeight, bContImage);
    if (pLayer0 && nPreRender != 0) pLayer0->Set3DPreRender(nPreRender);
    return nResult == 0 ? Outcome(c, 0, u"成功") : failed();
}

} // namespace

// Handler 32 holds the drawing environment through a shared pointer, which keeps it alive as long
// as the handler itself. Initial runs once, here, and not again for each command.
void RegisterCaptionFileHandlers(CCptWebConv2Channels& channels)
{
    auto env = std::make_shared<CCptDrawEnv>();
    env->Initial();
    channels.RegisterHandler(7, [](CCommandContext& c) { return StillImageSave(c); });
    channels.RegisterHandler(8, [](CCommandContext& c) { return MovieSave(c); });
    channels.RegisterHandler(9, [](CCommandContext& c) { return CaptionInfoUpdate(c); });
    channels.RegisterHandler(10, [](CCommandContext& c) { return CaptionRead(c); });
    channels.RegisterHandler(32, [env](CCommandContext& c) { return HistorySave(c, *env); });
    channels.RegisterHandler(39, [](CCommandContext& c) { return HqxMovie(c); });
    channels.RegisterHandler(51, [](CCommandContext& c) { return CaptionWrite(c); });
}
