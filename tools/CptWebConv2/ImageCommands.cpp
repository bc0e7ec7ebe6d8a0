/*
 * Serves six network commands that create caption objects or change their media, rectangles and 3D
 * transitions. A handler reads its fields at fixed byte offsets of the packet's structure, builds
 * a request line for the journal and returns a result code that is journalled as well. Media edits
 * run as a callback on the objects a tag addresses. The callback can only answer changed or
 * unchanged, so a refused load is also noted in a captured flag, which afterwards turns the result
 * into 3. HasContImage is separate from the commands and only inspects a group.
 */
#include "tools/CptWebConv2/ImageCommands.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawAnime.h"
#include "engine/objects/CptDrawContImage.h"
#include "engine/objects/CptDrawGroup.h"
#include "engine/objects/CptDrawMovie.h"
#include "engine/objects/CptDrawPicture.h"
#include "engine/objects/DrawInfo.h"
#include "engine/scenestore/CashCollection.h"
#include "platform/Clock.h"
#include "system/base/VyrFiles.h"
#include "tools/CptWebConv2/LogText.h"
#include "tools/CptWebConv2/ObjectEditFrame.h"
#include "tools/CptWebConv2/ServerChannels.h"
#include "tools/CptWebConv2/TagAddress.h"
#include "tools/CptWebConv2/TextCommands.h"

namespace {

constexpr const char16_t* kBadImagePath = u"失敗(画像ファイルパス不正) ";
// The width of one text field in the structure: a tag at 0 puts the next field at 522, a tag at 4
// puts it at 526. List entries follow each other at the same distance.
constexpr size_t kPathBytes = 522;
// The first file of a continuous-image list may still be arriving.
constexpr int kFirstFileTries = 3;
// Milliseconds between two tries. Three tries have two waits between them, so a missing file costs
// about half a second.
constexpr DWORD kFirstFileWait = 250;

const std::vector<uint8_t>& Fields(const CCommandContext& c) { return c.packet.structure; }
int Int(const CCommandContext& c, size_t at) { return ReadIntField(Fields(c), at); }
CLayerCtrl* Ctrl(const CCommandContext& c) { return c.engine.GetLayerCtrl(); }
// The returned pointer points into strSafe, so it is good only while that string lives unchanged.
// Two texts in one Format call need two strings, which is why the callers keep both t and u: with
// one shared string the second call would overwrite the first text.
const char16_t* Safe(const CString& str, CString& strSafe)
{
    strSafe = LogSafeText(str);
    return strSafe;
}

CString FileText(const CString& strPath)
{
    CString s, t;
    s.Format(u"ファイル名[ %s ]", Safe(strPath, t));
    return s;
}

// The channel's preceding-command-failed mark becomes 3 unless another
// failure already holds it; the window thread's engines have none.
void MarkFailed(CCommandContext& c)
{
    if (!c.pMark) return;
    // The exchange stores 3 only over a 0. When it finds another value it copies that into nClear,
    // which is dropped here, and the earlier mark stays.
    int64_t nClear = 0;
    c.pMark->compare_exchange_strong(nClear, 3);
}

// A load the engine refused: one line naming the file.
void LineLoadRefused(CCommandContext& c, const CString& strPath)
{
    CString s, t;
    s.Format(u"ファイルを読み込めない[%s]", Safe(strPath, t));
    c.server.Line(s, 1, 0, u"Command");
}

bool FileExists(const CString& strPath) { return CVyrFiles::FileStat(strPath.GetString()) != FALSE; }

// Answers 0 when the object was added, 1 when it could not be made or placed, and 2 when the tag
// is taken and the client asked for that check.
int CreateObject(CCommandContext& c)
{
    const int nType = Int(c, 0);
    const CString strTag = ReadTextField(Fields(c), 4);
    const int nExist = Int(c, 526);
    CString s, t;
    s.Format(u"オブジェクトの生成[ch=%d][type=%d][tag=%s][exist=%d]", c.nChannel, nType, Safe(strTag, t), nExist);
    JournalObjectRequest(c.server, s);
    CLayerCtrl* pCtrl = c.engine.GetLayerCtrl();
    // Only the value 1 asks for the duplicate check; with any other value a second object may get
    // the same tag. A lookup that fails counts as not found, and creation goes on.
    if (nExist == 1) {
        CTaggedObjects found;
        CString strError;
        if (FindTaggedObjectsByName(pCtrl, strTag, found, strError) && !found.objects.empty())
            return JournalObjectResult(c.server, 2, u"失敗(既に存在する)");
    }
    // A missing layer control gives a null object too, so the one test below covers both cases and
    // pCtrl is known to be valid at AddObject.
    CCptDrawObject* pObject = pCtrl ? pCtrl->NewObject(nType) : nullptr;
    if (!pObject) return JournalObjectResult(c.server, 1, u"失敗(内部エラー)");
    pObject->SetTagName(strTag);
    if (!pCtrl->AddObject(pObject)) {   // a caption without an active layer
        // A refused object still belongs to this function. After a successful add it must not be
        // deleted or used here any more.
        delete pObject;
        return JournalObjectResult(c.server, 1, u"失敗(内部エラー)");
    }
    return JournalObjectResult(c.server, 0, u"成功");
}

// Layout: tag at 0, path at 522, flag at 1044. Answers 0 for a change, 2 when no object took it,
// and 3 for a path or file that cannot be used.
int ImagePath(CCommandContext& c)
{
    const CString strTag = ReadTextField(Fields(c), 0);
    const CString strPath = ReadTextField(Fields(c), 522);
    const int nFlag = Int(c, 1044);
    CString s, t, u;
    s.Format(u"オブジェクト画像ファイルパス変更[ch=%d][tag=%s][path=%s][flag=%d]", c.nChannel, Safe(strTag, t),
             Safe(strPath, u), nFlag);
    JournalObjectRequest(c.server, s);
    // The order of the two tests matters: the existence test touches the disk and must not run for
    // a path outside the roots.
    if (!c.server.IsPathAllowed(c, strPath) || !FileExists(strPath))
        return JournalObjectResult(c.server, 3, kBadImagePath + FileText(strPath));
    bool bRefused = false;
    const CObjectEditOutcome outcome = ApplyObjectEdit(Ctrl(c), strTag, [&](CCptDrawObject& o) {
        if (auto* pPicture = dynamic_cast<CCptDrawPicture*>(&o)) {
            CString strCash;
            // With a nonzero flag the file is also put into the cash collection and the picture
            // gets the name it has there; otherwise the picture gets an empty name.
            if (nFlag != 0) strCash = CDrawInfo::GetCashCollection()->AppendFileCompel(strPath);
            pPicture->SetFilePath(strPath, strCash, 0);
            // The fit comes after the new path is set, so that it works on the new image; it uses
            // the picture's own default mode and base.
            pPicture->Fit(int(pPicture->GetDefFitMode()), int(pPicture->GetDefFitBase()));
            return OBJECT_EDIT_CHANGED;
        }
        if (auto* pAnime = dynamic_cast<CCptDrawAnime*>(&o)) {
            // A first file that gives no picture would leave a sequence of
            // no size: the anime keeps the one it has.
            const SIZE size = CCptDrawAnime::GetFileSize(strPath);
            if (size.cx <= 0 || size.cy <= 0) {
                LineLoadRefused(c, strPath);
                bRefused = true;
                return OBJECT_EDIT_UNCHANGED;
            }
            // The size is read before Load and put back after it, so the new sequence is shown as
            // large as the old one. Fractions are cut toward zero: a width of 319.8 comes back as
            // 319.
            const double w = pAnime->GetAnimeWidth(), h = pAnime->GetAnimeHeight();
            pAnime->Load(strPath);
            pAnime->SetAnimeWidth(std::trunc(w));
            pAnime->SetAnimeHeight(std::trunc(h));
            return OBJECT_EDIT_CHANGED;
        }
        // Its list comes only with the list command.
        if (dynamic_cast<CCptDrawContImage*>(&o)) MarkFailed(c);
        return OBJECT_EDIT_UNCHANGED;
    });
    int nResult = outcome.nResult;
    // A refused load reports its object as unchanged, which can end as 2, no such object. The flag
    // tells the two apart and the client gets 3 with the file name. A result of 0 stays 0 even if
    // one of several objects refused the file.
    if (nResult == 2 && bRefused) nResult = 3;
    switch (nResult) {
    case 0: return JournalObjectResult(c.server, 0, u"成功");
    case 2:
        return JournalObjectResult(c.server, 2, CString(u"失敗(該当オブジェクトなし) ") +
                                                     LogSafeText(outcome.strLookupError));
    // Takes 3 and whatever other code the edit gave; the code is passed on as it is, with the path
    // in the text.
    default: return JournalObjectResult(c.server, nResult, kBadImagePath + FileText(strPath));
    }
}

// Layout: tag at 0, three delays and the count at 522 to 534, then one path of 522 bytes per entry
// from 538 on. Nothing is changed until every path has passed the roots and the first file has
// been found.
int ContImageList(CCommandContext& c)
{
    const CString strTag = ReadTextField(Fields(c), 0);
    const int nStartDelay = Int(c, 522), nDispDelay = Int(c, 526), nChangeDelay = Int(c, 530), nCount = Int(c, 534);
    // The dispatcher has matched the count to the entries received; the
    // list is built from what the structure holds and no more.
    const size_t cbEntries = Fields(c).size() > 538 ? Fields(c).size() - 538 : 0;
    // The smaller of the packet's count and the whole entries that fit is used, with a negative
    // count taken as 0. A structure of 1600 bytes leaves 1062 for entries, so 1062 / 522 gives 2
    // even if the count says 3, and the partial third is never read.
    const size_t nEntries = std::min<size_t>(size_t(std::max<int64_t>(c.packet.nCount, 0)), cbEntries / kPathBytes);
    CStringArray list;
    list.reserve(nEntries);
    for (size_t i = 0; i < nEntries; ++i) list.push_back(ReadTextField(Fields(c), 538 + kPathBytes * i));
    // The list can be empty, and front() on an empty vector is undefined; the request line is
    // still written, with an empty path.
    const CString strFirst = list.empty() ? CString() : list.front();
    CString s, t, u;
    s.Format(u"連続静止画パス変更[ch=%d][tag=%s][start_delay=%d][disp_delay=%d][change_delay=%d][count=%d][path=%s]",
             c.nChannel, Safe(strTag, t), nStartDelay, nDispDelay, nChangeDelay, nCount, Safe(strFirst, u));
    JournalObjectRequest(c.server, s);
    // Shared by the failures found before the edit: each sets the channel's mark and answers 3
    // with the path concerned.
    auto fileFailure = [&](const CString& strPath) {
        MarkFailed(c);
        return JournalObjectResult(c.server, 3, kBadImagePath + FileText(strPath));
    };
    if (list.empty()) return fileFailure(CString());
    // Every file of the list is read in its time, not only the first.
    for (const CString& strPath : list)
        if (!c.server.IsPathAllowed(c, strPath)) return fileFailure(strPath);
    bool bFirst = false;
    // The first try comes at once and the waits lie before the second and third. The loop stops as
    // soon as the file is there, and later files of the list are not waited for.
    for (int i = 0; i < kFirstFileTries && !bFirst; ++i) {
        if (i > 0) Sleep(kFirstFileWait);
        bFirst = FileExists(strFirst);
    }
    if (!bFirst) return fileFailure(strFirst);

    bool bRefused = false;
    const CObjectEditOutcome outcome = ApplyObjectEdit(Ctrl(c), strTag, [&](CCptDrawObject& o) {
        auto* pCont = dynamic_cast<CCptDrawContImage*>(&o);
        if (!pCont) return OBJECT_EDIT_UNCHANGED;
        // The load comes before the delays, so a refused list leaves the object's old timing alone
        // as well.
        if (!pCont->Load(list)) {
            LineLoadRefused(c, strFirst);
            bRefused = true;
            return OBJECT_EDIT_UNCHANGED;
        }
        // A negative delay means keep the present one; 0 is a real value and is set.
        if (nStartDelay >= 0) pCont->SetStartDelay(nStartDelay);
        if (nDispDelay >= 0) pCont->SetDispDelay(nDispDelay);
        if (nChangeDelay >= 0) pCont->SetChangeDelay(nChangeDelay);
        return OBJECT_EDIT_CHANGED;
    });
    int nResult = outcome.nResult;
    // As for the single image: 2 becomes 3 when an object was found but would not load the list.
    if (nResult == 2 && bRefused) nResult = 3;
    switch (nResult) {
    case 0: return JournalObjectResult(c.server, 0, u"成功");
    case 2:
        return JournalObjectResult(c.server, 2,
                                   CString(u"失敗(該当オブジェクトなし)") + LogSafeText(outcome.strLookupError));
    default: return JournalObjectResult(c.server, nResult, kBadImagePath + FileText(strFirst));
    }
}

// No path comes with this command, so there is nothing to check between request and edit, and
// RunObjectEdit is given the request line, the tag and the callback together.
int PictureRect(CCommandContext& c)
{
    const CString strTag = ReadTextField(Fields(c), 0);
    const int x = Int(c, 522), y = Int(c, 526), w = Int(c, 530), h = Int(c, 534);
    CString s, t;
    s.Format(u"静止画オブジェクトの座標変更[ch=%d][tag=%s][x=%d][y=%d][w=%d][h=%d]", c.nChannel, Safe(strTag, t), x,
             y, w, h);
    // Any addressed entry counts: the command answers 0 whenever the
    // lookup gave entries.
    return RunObjectEdit(c, s, strTag, [&](CCptDrawObject& o) {
        if (auto* pPicture = dynamic_cast<CCptDrawPicture*>(&o)) {
            pPicture->SetPicX(x), pPicture->SetPicY(y);
            pPicture->SetPicWidth(w), pPicture->SetPicHeight(h);
        }
        return OBJECT_EDIT_CHANGED;
    });
}

// Layout: tag at 0, path at 522, then eight integers from 1044 to 1072. No existence test is made
// here; a missing file shows up as a refused load.
int MovieProperties(CCommandContext& c)
{
    const CString strTag = ReadTextField(Fields(c), 0);
    const CString strPath = ReadTextField(Fields(c), 522);
    const int x = Int(c, 1044), y = Int(c, 1048), w = Int(c, 1052), h = Int(c, 1056), nDelay = Int(c, 1060),
              nLoop = Int(c, 1064), nReturn = Int(c, 1068), nRestart = Int(c, 1072);
    CString s, t, u;
    s.Format(u"動画オブジェクトのプロパティ変更[ch=%d][tag=%s][path=%s][x=%d][y=%d][width=%d][height=%d][delay=%d]"
             u"[loopCount=%d][loopReturnFrame=%d][loopRestartFrame=%d]",
             c.nChannel, Safe(strTag, t), Safe(strPath, u), x, y, w, h, nDelay, nLoop, nReturn, nRestart);
    JournalObjectRequest(c.server, s);
    if (!c.server.IsPathAllowed(c, strPath)) return JournalObjectResult(c.server, 3, u"失敗");
    // Two flags, because a tag can address several movies: one records that some load was refused,
    // the other that some movie took the file.
    bool bRefused = false, bMovieChanged = false;
    const CObjectEditOutcome outcome = ApplyObjectEdit(Ctrl(c), strTag, [&](CCptDrawObject& o) {
        auto* pMovie = dynamic_cast<CCptDrawMovie2*>(&o);
        if (!pMovie) return OBJECT_EDIT_CHANGED;   // any entry counts, as for the rectangle
        // The engine clears a movie before it reads the new file: a file
        // it cannot read is tried first on a movie of its own.
        CCptDrawMovie2 trial;
        // The short circuit protects the object: its own Load, which clears it first, runs only
        // after the trial movie has read the same file.
        if (!trial.Load(strPath) || !pMovie->Load(strPath)) {
            LineLoadRefused(c, strPath);
            bRefused = true;
            return OBJECT_EDIT_UNCHANGED;
        }
        // The settings follow a successful load only, so a movie whose trial load fails keeps its
        // old rectangle, loop and delay along with its old file.
        pMovie->SetMovieX(x), pMovie->SetMovieY(y);
        pMovie->SetMovieWidth(w), pMovie->SetMovieHeight(h);
        pMovie->SetMovieLoop(nLoop);
        pMovie->SetMovieDelay(nDelay);
        // Held at the last frame: -1 and any count past the movie mean it.
        pMovie->SetMovieStartFrame(nReturn);
        pMovie->SetMovieEndFrame(nRestart);
        bMovieChanged = true;
        return OBJECT_EDIT_CHANGED;
    });
    int nResult = outcome.nResult;
    // The result cannot be tested for 2 here as in the image commands. Entries that are no movies
    // count as changed, so a tag that also addresses one of those could give 0 although the only
    // movie refused the file. The flags decide instead: 3 when a load was refused and no movie
    // changed.
    if (bRefused && !bMovieChanged) nResult = 3;
    return JournalObjectResult(c.server, nResult, ObjectResultText(nResult, outcome.strLookupError, u"失敗"));
}

// One transition's six settings; -1 leaves a setting as it was.
void SetTransition(CDrawInfo& info, bool bIn, const int64_t (&v)[6])
{
    using SETTER = void (CDrawInfo::*)(LONGLONG);
    // Both tables must keep the order of the values array that Transition fills: type, direction,
    // take, speed, delay, fade. The index alone links a value to its setter.
    static constexpr SETTER s_in[6] = {&CDrawInfo::Set3DTrangition_In_Type,  &CDrawInfo::Set3DTrangition_In_Dir,
                                       &CDrawInfo::Set3DTrangition_In_Take,  &CDrawInfo::Set3DTrangition_In_Speed,
                                       &CDrawInfo::Set3DTrangition_In_Delay, &CDrawInfo::Set3DTrangition_In_Fade};
    static constexpr SETTER s_out[6] = {&CDrawInfo::Set3DTrangition_Out_Type,  &CDrawInfo::Set3DTrangition_Out_Dir,
                                        &CDrawInfo::Set3DTrangition_Out_Take,  &CDrawInfo::Set3DTrangition_Out_Speed,
                                        &CDrawInfo::Set3DTrangition_Out_Delay, &CDrawInfo::Set3DTrangition_Out_Fade};
    // Values of 3, -1, -1, -1, 10, -1 set the type to 3 and the delay to 10 and leave the other
    // four settings alone.
    for (size_t i = 0; i < 6; ++i)
        if (v[i] != -1) (info.*(bIn ? s_in : s_out)[i])(v[i]);
}

int Transition(CCommandContext& c)
{
    const CString strTag = ReadTextField(Fields(c), 0);
    // 0 addresses the transition in and 1 the transition out. Any other number changes nothing,
    // yet the answer is 0 once the tag has been found.
    const int nType = Int(c, 522);
    // no, dir, take, speed, delay, fade
    const int64_t values[6] = {Int(c, 526), Int(c, 530), Int(c, 534), Int(c, 538), Int(c, 542), Int(c, 546)};
    CString s, t;
    s.Format(u"オブジェクト3Dエフェクト変更[ch=%d][tag=%s][type=%d][no=%d][dir=%d][take=%d][speed=%d][delay=%d][fade=%d]",
             c.nChannel, Safe(strTag, t), nType, int(values[0]), int(values[1]), int(values[2]), int(values[3]),
             int(values[4]), int(values[5]));
    JournalObjectRequest(c.server, s);
    // The objects are looked up directly and not through ApplyObjectEdit, as no edit outcome is
    // needed: finding at least one entry decides the result.
    CTaggedObjects found;
    CString strError;
    if (!LookUpObjects(Ctrl(c), strTag, found, strError) || found.objects.empty())
        return JournalObjectResult(c.server, 2, ObjectResultText(2, strError, u"失敗"));
    // Enclosing groups play their members' transitions, so they take the
    // settings alike. Transitions are read at playout: nothing is rendered.
    if (nType == 0 || nType == 1)
        for (CCptDrawObject* p : found.objects)
            if (p) SetTransition(*p, nType == 0, values);
    return JournalObjectResult(c.server, 0, u"成功");
}

} // namespace

bool HasContImage(const CCptDrawGroup* pGroup)
{
    // Groups nest as deep as a file made them: walked without recursion.
    std::vector<const CCptDrawGroup*> pending;
    // A null group leaves the stack empty, so the loop is skipped and the answer is false.
    if (pGroup) pending.push_back(pGroup);
    while (!pending.empty()) {
        const CCptDrawGroup* p = pending.back();
        // The entry is taken off before its members are looked at, because the loop below pushes
        // inner groups onto the same vector.
        pending.pop_back();
        for (int i = 0; i < p->GetObjectCnt(); ++i) {
            const CCptDrawObject* pMember = p->GetObjectW(i);
            if (!pMember) continue;
            // The first match ends the whole walk, so the order in which groups are visited has no
            // effect on the answer.
            if (dynamic_cast<const CCptDrawContImage*>(pMember)) return true;
            if (auto* pInner = dynamic_cast<const CCptDrawGroup*>(pMember)) pending.push_back(pInner);
        }
    }
    return false;
}

void RegisterImageHandlers(CCptWebConv2Channels& server)
{
    // The numbers are the command codes that select a handler. Each handler's offsets fit the
    // structure of its own code, so a code and its function must be changed together.
    server.RegisterHandler(18, &ImagePath);
    server.RegisterHandler(24, &ContImageList);
    server.RegisterHandler(28, &Transition);
    server.RegisterHandler(35, &CreateObject);
    server.RegisterHandler(38, &PictureRect);
    server.RegisterHandler(40, &MovieProperties);
}

void RegisterTextAndImageHandlers(CCptWebConv2Channels& server)
{
    RegisterTextHandlers(server);
    RegisterImageHandlers(server);
}
