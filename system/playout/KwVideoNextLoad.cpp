// The load thread of the Next stage and its steps: which files of a stored
// caption are read, under which names and into which parts of the next
// slot, then the conversion to the output size, the placement, the layers
// of a layered caption, the next info picture and the normalisation.
//
// The caption's records are outside input. Every name is the record's
// folder joined to a base name and an extension (SplitEventPath drops a
// drive or folder in the event's file name), so a record cannot send the
// loader outside the caption's folder; names are joined, never formatted,
// so a '%' in a folder or name is only a character. Piece counts and the
// size of a joined roll are checked before anything is allocated.
#include "system/playout/KwVideo.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>

#include "platform/WinPath.h"
#include "raster/ImgFile.h"
#include "system/base/VyrFiles.h"
#include "system/pictures/KwMakeComp.h"

namespace {

// Atomic because SetNextCancelPointHook may be called on one thread while the load thread reads
// the pointer.
std::atomic<CKwVideo::NEXTCANCELPOINTHOOK> s_pfnCancelPointHook = nullptr;

using std::u16string;

// Formats 2 and 3 share "-HD". An unknown format gives an empty suffix instead of an access
// outside the table.
const char16_t* Suffix(int nFormat)
{
    static const char16_t* const s_suffix[] = {u"", u"-SD", u"-HD", u"-HD", u"-4K", u"-8K"};
    return nFormat >= 0 && nFormat <= 5 ? s_suffix[nFormat] : u"";
}

const char16_t* Direction(int nDir) { return nDir == 0 ? u"HR" : nDir == 1 ? u"VR" : u""; }

// The caption's roll suffix: "-" stands for format 0's empty one.
u16string RollSuffix(int nFormat, int nDir)
{
    // Format 0 in direction 1 gives "-VR" and format 2 in direction 0 gives "-HDHR".
    return u16string(nFormat == 0 ? u"-" : Suffix(nFormat)) + Direction(nDir);
}

// A layer roll of another direction has the resolution suffix alone.
u16string LayerRollSuffix(int nFormat, int nDir)
{
    // For another direction format 0 gives an empty suffix, without the "-" that RollSuffix would
    // put there; format 2 gives "-HD".
    return nDir == 0 || nDir == 1 ? RollSuffix(nFormat, nDir) : u16string(Suffix(nFormat));
}

u16string TwoDigits(int n)
{
    // 7 becomes "07". Only the last two digits survive, so 103 would become "03"; piece and layer
    // limits must not exceed 100 if the names are to stay distinct.
    return u16string{char16_t(u'0' + n / 10 % 10), char16_t(u'0' + n % 10)};
}

u16string LayerName(int i) { return u"Lay" + TwoDigits(i); }

// Ignores case for the letters A to Z only, so ".scd" matches ".SCD". Both texts must also end
// together, which is why the last comparison is needed: ".SCDX" does not match ".SCD".
bool SameExt(const char16_t* pszExt, const char16_t* pszWant)
{
    for (; *pszExt && *pszWant; ++pszExt, ++pszWant) {
        const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c; };
        if (lower(*pszExt) != lower(*pszWant)) return false;
    }
    return *pszExt == *pszWant;
}

template <size_t N>
void CopyPath(char16_t (&szDst)[N], const u16string& str)
{
    const size_t n = std::min(str.size(), N - 1);
    std::copy_n(str.data(), n, szDst);
    std::fill(szDst + n, szDst + N, u'\0');
}

void Trace(const NEXT_LOAD_INFO* p, const u16string& str)
{
    CKwVideoBase::AddGlobalLogL3(p->logLevel, 0, str.c_str(), p->logFlush);
}

// An error line written at log level 1 and up.
void ErrorL1(const NEXT_LOAD_INFO* p, const u16string& str)
{
    CKwVideoBase::AddGlobalLogL1(p->logLevel, 2, str.c_str(), p->logFlush);
}

void ErrorL2(const NEXT_LOAD_INFO* p, const u16string& str)
{
    CKwVideoBase::AddGlobalLogL2(p->logLevel, 2, str.c_str(), p->logFlush);
}

// Empties the target and reads it; an empty result is a failure too.
bool ReadPicture(const u16string& strPath, CKWFrameBuffer* pFb)
{
    // Emptied first so that a failed read cannot leave the previous picture in the target and pass
    // for a success.
    pFb->DeleteFrameBuffer();
    return CImgFile::LoadImg(strPath.c_str(), pFb, nullptr) == 0 && !pFb->IsBuffer();
}

bool Cancelled(NEXT_LOAD_INFO* p, const char16_t* pszPoint)
{
    // The pointer is read once into a local, so a hook removed between the test and the call
    // cannot lead to a call through null.
    if (CKwVideo::NEXTCANCELPOINTHOOK pfn = s_pfnCancelPointHook) pfn(p, pszPoint);
    std::atomic_ref<int32_t> cancel(p->cancel);
    if (cancel.load() == 0) return false;
    CKwVideoBase::AddGlobalLogL2(p->logLevel, 1, pszPoint, p->logFlush);
    // The request is used up here and a second test would find nothing, so a caller that gets true
    // must end the load with 2 straight away.
    cancel.store(0);
    return true;
}

// The offset of piece i along the roll.
void PieceOffset(int i, int nDir, int nFormat, LONG& x, LONG& y)
{
    // Pieces are set one base picture size apart: if the base width is 1920, piece 3 of a
    // direction 0 roll starts at x = 5760. In any direction other than 0 and 1 all pieces lie at
    // the origin.
    x = nDir == 0 ? LONG(i) * CKwVideo::GetBaseImageSizeW(nFormat) : 0;
    y = nDir == 1 ? LONG(i) * CKwVideo::GetBaseImageSizeH(nFormat) : 0;
}

// The record's size of a joined roll must be covered by the pieces laid
// end to end, so the record cannot ask for more memory than the pieces
// justify.
bool JoinedSizeFits(const VYR_SCROLL_INFO_W& scroll, int nFormat, const CKWFrameBuffer* pPieces)
{
    const int n = scroll.RollSplitCount;
    // The count is tested before the loop because it decides how far pPieces is read.
    if (n < 1 || n > KWVIDEO_SCROLL_MAX || scroll.RollWidth < 1 || scroll.RollHeight < 1 ||
        CKwVideo::GetBaseImageSizeW(nFormat) < 1)
        return false;
    int64_t nRight = 0, nBottom = 0;
    for (int i = 0; i < n; ++i) {
        LONG x, y;
        PieceOffset(i, scroll.RollDir, nFormat, x, y);
        // The furthest edge counts, not the sum of the sizes. Two pieces in direction 0 with a
        // base width of 1920, the second 500 wide, reach 1920 + 500 = 2420, so a roll width of
        // 2421 is refused. The sums are 64-bit so that they cannot overflow.
        nRight = std::max<int64_t>(nRight, int64_t(x) + pPieces[i].GetWidth());
        nBottom = std::max<int64_t>(nBottom, int64_t(y) + pPieces[i].GetHeight());
    }
    return scroll.RollWidth <= nRight && scroll.RollHeight <= nBottom;
}

// Pastes the pieces held in pPieces into pTarget at the roll's size and
// empties them; the piece count becomes 0.
bool JoinPieces(VYR_SCROLL_INFO_W& scroll, int nFormat, CKWFrameBuffer* pPieces, CKWFrameBuffer* pTarget)
{
    pTarget->DeleteFrameBuffer();
    // The size test comes first because RollWidth and RollHeight come from the record and go
    // straight into the allocation.
    if (!JoinedSizeFits(scroll, nFormat, pPieces) ||
        pTarget->CreateFrameBuffer(scroll.RollWidth, scroll.RollHeight, 1) != 0)
        return false;
    for (int i = 0; i < scroll.RollSplitCount; ++i) {
        CKWFrameBuffer& piece = pPieces[i];
        LONG x, y;
        PieceOffset(i, scroll.RollDir, nFormat, x, y);
        // An empty piece is skipped and leaves its place in the roll unpainted. Each piece is
        // freed as soon as it has been pasted, so the memory in use shrinks as the join goes on.
        if (!piece.IsBuffer()) pTarget->FbCopy(&piece, 0, 0, LONG(piece.GetWidth()), LONG(piece.GetHeight()), x, y, 0);
        piece.DeleteFrameBuffer();
    }
    // A count of 0 tells the later steps that the roll is one picture; ThreadNextLoad and
    // ThreadNext_Load_Layer test it to avoid joining twice.
    scroll.RollSplitCount = 0;
    return true;
}

// The pieces of a divided roll, named stem + two digits + ".TGA", read
// into pPieces: kept there (piece 0 also in pOA) when divided rolls are in
// use, else joined into pOA.
int LoadPieces(NEXT_LOAD_INFO* p, const u16string& strStem, int nFormat, VYR_SCROLL_INFO_W& scroll,
               CKWFrameBuffer* pOA, CKWFrameBuffer* pPieces)
{
    const int n = scroll.RollSplitCount;
    const auto path = [&](int i) { return strStem + TwoDigits(i) + u".TGA"; };
    // Tested before the first read, since the count comes from the roll's file and is used as an
    // index into pPieces.
    if (n < 1 || n > KWVIDEO_SCROLL_MAX) {
        ErrorL1(p, u"ThreadNext_LoadImage Error! " + strStem);
        return 1;
    }
    for (int i = 0; i < n; ++i) {
        Trace(p, u"ThreadNext_LoadImage " + path(i));
        if (!ReadPicture(path(i), &pPieces[i])) {
            ErrorL1(p, u"ThreadNext_LoadImage Error! " + path(i));
            return 1;
        }
    }
    // Here RollSplitCount keeps its value, which marks the pieces in pPieces as valid; the joining
    // branch below sets it to 0.
    if (p->divScrollUse) {
        *pOA = pPieces[0];
        return 0;
    }
    if (!JoinPieces(scroll, nFormat, pPieces, pOA)) {
        ErrorL1(p, u"ThreadNext_LoadImage Error! " + path(0));
        return 1;
    }
    return 0;
}

// The caption format an output format shows without conversion; -1 for
// formats that never convert.
int NativeFormat(int nOutput)
{
    switch (nOutput) {
    case 1: case 2: return 2;
    case 3: case 4: return 3;
    case 5: case 6: return 0;
    case 7: return 4;
    case 8: return 5;
    default: return -1;
    }
}

// The two move values follow the sub-picture switch in the record.
bool HasMove(const VYR_EVENT_INFO_W& e) { return e.Reserve224[0] != 0 || e.Reserve224[1] != 0; }

} // namespace

void CKwVideo::SetNextCancelPointHook(NEXTCANCELPOINTHOOK pfnHook) { s_pfnCancelPointHook = pfnHook; }

// ---------------------------------------------------------------------------
// The thread

uint32_t CKwVideo::ThreadNextLoad(NEXT_LOAD_INFO* p)
{
    // Results are 0 for success, 1 for failure and 2 for cancelled. Before a failing return
    // failStep names the stage: 20 for the data files, 21 for the pictures, 22 for the resize and
    // 23 for the placement.
    if (p == nullptr || p->data == nullptr) return 1;
    DATA_INFO& d = *p->data;
    char16_t szName[_MAX_FNAME], szExt[_MAX_EXT];
    SplitEventPath(&d.event, nullptr, 0, nullptr, 0, szName, _MAX_FNAME, szExt, _MAX_EXT);

    // The data files must be read before the pictures, because the roll's direction and piece
    // count decide the picture names.
    if (ThreadNext_LoadDat(p, szName, szExt) != 0) {
        p->failStep = 20;
        return 1;
    }
    if (Cancelled(p, u"ThreadNext LoadDatEnd Cancel")) return 2;

    const int nNative = NativeFormat(p->format);
    // Output format 3 shows caption format 3 directly, so a caption with SizeCode 0 is converted
    // there, while output format 5 takes it as it is. An output format without a native one gives
    // -1 and never converts.
    const bool bConvert = nNative >= 0 && nNative != d.event.SizeCode;
    const bool bMove = HasMove(d.event);

    CKWFrameBuffer workOA, workNext, work2OA, work2Next;
    // Without conversion or placement the pictures are read straight into the slot. Otherwise they
    // go into workOA and workNext, from there through the resize into the slot or, if a placement
    // follows, into work2OA and work2Next, and from those into the slot.
    CKWFrameBuffer* pOA = bConvert || bMove ? &workOA : d.imageOA;
    CKWFrameBuffer* pNext = bConvert || bMove ? &workNext : d.imageNext;
    if (ThreadNext_LoadImage(p, szName, szExt, pOA, pNext, d.imageScroll) != 0) {
        p->failStep = 21;
        return 1;
    }
    if (Cancelled(p, u"ThreadNext LoadImageEnd Cancel")) return 2;

    if (bConvert) {
        CKWFrameBuffer* pDstOA = bMove ? &work2OA : d.imageOA;
        CKWFrameBuffer* pDstNext = bMove ? &work2Next : d.imageNext;
        // Pieces that were kept apart have to become one picture before the resize. The target
        // workOA holds only the copy of piece 0 that LoadPieces put there, so it can be replaced.
        if (GetEventPathType(&d.event) == actionScroll && d.scroll.RollSplitCount != 0 &&
            !JoinPieces(d.scroll, d.event.SizeCode, d.imageScroll, &workOA)) {
            ErrorL1(p, u"ThreadNext Error! ImageResize-ScrollDiv");
            p->failStep = 22;
            return 1;
        }
        // The resize step's own result is passed on as the thread's, so a 2 from it is taken as a
        // cancel and not as an error.
        if (const int n = ThreadNext_ResizeImage(p, &workOA, &workNext, pDstOA, pDstNext); n != 0) {
            p->failStep = 22;
            return uint32_t(n);
        }
        // Freed before the next step so that the source and the resized pictures are not both held
        // for the rest of the load.
        workOA.DeleteFrameBuffer();
        workNext.DeleteFrameBuffer();
        if (const int n = ThreadNext_ResizeDat(p); n != 0) {
            p->failStep = 22;
            return uint32_t(n);
        }
    }
    if (Cancelled(p, u"ThreadNext ResizeEnd Cancel")) return 2;

    if (bMove) {
        // After a conversion the current pictures are in the second pair of buffers; without one
        // they are still in the first.
        CKWFrameBuffer* pSrcOA = bConvert ? &work2OA : &workOA;
        CKWFrameBuffer* pSrcNext = bConvert ? &work2Next : &workNext;
        if (ThreadNext_MoveImage(p, pSrcOA, pSrcNext, d.imageOA, d.imageNext) != 0 || ThreadNext_MoveDat(p) != 0) {
            p->failStep = 23;
            return 1;
        }
        for (CKWFrameBuffer* pWork : {&workOA, &workNext, &work2OA, &work2Next}) pWork->DeleteFrameBuffer();
    }
    if (Cancelled(p, u"ThreadNext MoveEnd Cancel")) return 2;

    if (SameExt(szExt, u".lay")) {
        // ThreadNext_Load_Layer sets failStep itself, so only its result is passed on here.
        if (const int n = ThreadNext_Load_Layer(p, bConvert, bMove); n != 0) return uint32_t(n);
    }
    MakeNextInfoImage(p);
    // Comes last, when the caption and its layers are complete; EndManualNextLaod makes the same
    // call for a manual load. No cancel test follows, so a request arriving from here on does not
    // stop the load.
    CheckDataInfo(&d, p->movieUse, p->use3D, p->key0Mode, p->loopCount, p->startWaitMode);
    if (NEXTCANCELPOINTHOOK pfn = s_pfnCancelPointHook) pfn(p, u"ThreadNext End");
    Trace(p, u"ThreadNext End");
    return 0;
}

// ---------------------------------------------------------------------------
// The caption's files

int CKwVideo::ThreadNext_LoadDat(NEXT_LOAD_INFO* p, const char16_t* pszName, const char16_t* pszExt)
{
    DATA_INFO& d = *p->data;
    const u16string strFolder = p->folder, strName = pszName ? pszName : u"";
    const auto read = [&](const u16string& strPath, auto fnRead) {
        Trace(p, u"ThreadNext_LoadDat " + strPath);
        if (fnRead(strPath.c_str())) return true;
        ErrorL2(p, u"ThreadNext_LoadDat Error! " + strPath);
        return false;
    };
    bool bOk = true;
    // The event's extension selects the one data file to read. Most are named after the event, but
    // .vfx and .lay captions use the fixed names CptEvIn.vfx and CptEvLay.lay. An extension not
    // listed needs no data file and counts as success.
    if (SameExt(pszExt, u".SCD")) {
        bOk = read(strFolder + strName + u".SCD", [&](const char16_t* s) { return CVyrFiles::LoadScrollInfo(s, &d.scroll); });
    } else if (SameExt(pszExt, u".ZOOM")) {
        bOk = read(strFolder + strName + u".ZOOM", [&](const char16_t* s) { return CVyrFiles::LoadZoomInfo(s, &d.zoom); });
    } else if (SameExt(pszExt, u".AND")) {
        // Set to the capacity of the array before the read, as the slide counts are further down,
        // because the reader is given the count along with the array.
        d.animeCount = KWVIDEO_ANIME_MAX;
        bOk = read(strFolder + strName + u".AND",
                   [&](const char16_t* s) { return CVyrFiles::LoadAnimeInfo(s, d.anime, d.animeCount); });
    } else if (SameExt(pszExt, u".vfx")) {
        bOk = read(strFolder + u"CptEvIn.vfx", [&](const char16_t* s) { return CVyrFiles::Load3DDveInfo(s, &d.dve3D); });
    } else if (SameExt(pszExt, u".LIK")) {
        bOk = read(strFolder + strName + u".LIK", [&](const char16_t* s) { return CVyrFiles::LoadMovieInfo(s, &d.movie); });
    } else if (SameExt(pszExt, u".lay")) {
        bOk = read(strFolder + u"CptEvLay.lay",
                   [&](const char16_t* s) { return CVyrFiles::LoadLayerInfo(s, &d.layerInfo); });
    } else if (SameExt(pszExt, u".lm3d") || SameExt(pszExt, u".COMP")) {
        // Only the path is recorded for these two; the file is not opened in this step.
        const u16string strPath = strFolder + strName + pszExt;
        CopyPath(d.scenePath, strPath);
        Trace(p, u"ThreadNext_LoadDat " + strPath + u" NoLoad");
    }
    if (!bOk) return 1;
    // Effect type 6 needs a slide list whatever the caption's extension, so this test stands apart
    // from the chain above. A caption with type 6 at both ends reads both lists, and either one
    // failing fails the load.
    if (d.event.InEffect.Type == 6) {
        d.slideInCount = KWVIDEO_SLIDE_MAX;
        if (!read(strFolder + u"CptEvIn.SLD",
                  [&](const char16_t* s) { return CVyrFiles::LoadSlideInfo(s, d.slideIn, d.slideInCount); }))
            return 1;
    }
    if (d.event.OutEffect.Type == 6) {
        d.slideOutCount = KWVIDEO_SLIDE_MAX;
        if (!read(strFolder + u"CptEvOut.SLD",
                  [&](const char16_t* s) { return CVyrFiles::LoadSlideInfo(s, d.slideOut, d.slideOutCount); }))
            return 1;
    }
    return 0;
}

// Picture names are built from p->fileName, the name given to NextLoad, whereas ThreadNext_LoadDat
// uses the name in the event record; the two may differ.
int CKwVideo::ThreadNext_LoadImage(NEXT_LOAD_INFO* p, const char16_t*, const char16_t* pszExt, CKWFrameBuffer* pOA,
                                   CKWFrameBuffer* pNext, CKWFrameBuffer* pScroll)
{
    DATA_INFO& d = *p->data;
    const u16string strFolder = p->folder, strBase = p->fileName;
    const int nFormat = d.event.SizeCode;
    u16string strOA, strNext;
    const bool bRoll = SameExt(pszExt, u".SCD");
    if (SameExt(pszExt, u".AND")) {
        // With the base name "A01" and SizeCode 2 the files are "A01-HD.TGA" and "A01-Anime.TGA";
        // the second carries no resolution suffix.
        strOA = strBase + Suffix(nFormat) + u".TGA";
        strNext = strBase + u"-Anime.TGA";
    } else if (SameExt(pszExt, u".COMP")) {
        // A .COMP caption has no finished picture to read: it is composed into pOA from the .COMP
        // file. pNext is emptied because nothing fills it here.
        pOA->DeleteFrameBuffer();
        pNext->DeleteFrameBuffer();
        CKwMakeComp comp;
        comp.LoadSystemEnv();
        comp.MakeCompImage((strFolder + strBase + u".COMP").c_str(), pOA);
        return 0;
    } else if (bRoll && d.scroll.RollSplitCount != 0) {
        return LoadPieces(p, strFolder + strBase + RollSuffix(nFormat, d.scroll.RollDir), nFormat, d.scroll, pOA,
                          pScroll);
    } else if (bRoll) {
        strOA = strBase + RollSuffix(nFormat, d.scroll.RollDir) + u".TGA";
    } else {
        strOA = strBase + Suffix(nFormat) + u".TGA";
    }
    const std::pair<const u16string*, CKWFrameBuffer*> reads[] = {{&strOA, pOA}, {&strNext, pNext}};
    for (const auto& [pName, pTarget] : reads) {
        // Only a .AND caption names a next picture; for the others the entry is empty and pNext
        // stays untouched.
        if (pName->empty()) continue;
        const u16string strPath = strFolder + *pName;
        Trace(p, u"ThreadNext_LoadImage " + strPath);
        if (!ReadPicture(strPath, pTarget)) {
            ErrorL1(p, u"ThreadNext_LoadImage Error! " + strPath);
            return 1;
        }
        Trace(p, u"ThreadNext_LoadImage " + strPath + u" Success");
    }
    if (bRoll) {
        // A size of 0 in the roll's file means "as large as the picture", and any other value is
        // kept. Divided rolls have returned before this point, so they must carry their own size.
        if (d.scroll.RollWidth == 0) d.scroll.RollWidth = int32_t(pOA->GetWidth());
        if (d.scroll.RollHeight == 0) d.scroll.RollHeight = int32_t(pOA->GetHeight());
    }
    return 0;
}

// ---------------------------------------------------------------------------
// The layers

int CKwVideo::ThreadNext_Load_Layer(NEXT_LOAD_INFO* p, int bConvert, int bMove)
{
    DATA_INFO& d = *p->data;
    // The count comes from a file and is used as an index into the slot's layer arrays: -1 becomes
    // 0 and a value above the limit becomes KWVIDEO_LAYER_MAX.
    d.layerCount = std::clamp<int>(d.layerInfo.LayerCount, 0, KWVIDEO_LAYER_MAX);
    const u16string strFolder = p->folder;
    for (int i = 0; i < d.layerCount; ++i) {
        DATA_LAYER_INFO& layer = d.layers[i];
        const u16string strLayer = LayerName(i), strPath = strFolder + strLayer + u".DAT";
        Trace(p, u"ThreadNext_Load_Layer " + strPath);
        if (!CVyrFiles::LoadEventInfo(strPath.c_str(), &layer.event)) {
            ErrorL2(p, u"ThreadNext_Load_Layer Error! " + strPath);
            p->failStep = 20;
            return 1;
        }
        // The cancel is tested after each step of each layer, so NextStopThread waits for one step
        // at most and not for all the layers.
        if (Cancelled(p, u"ThreadNext_Load_Layer LoadDatEnd Cancel")) return 2;
        if (const int n = ThreadNext_Layer_LoadDat(p, &layer, strLayer.c_str()); n != 0) {
            p->failStep = 20;
            return n;
        }
        // Declared inside the loop so that each layer starts with empty work buffers and nothing
        // carries over from the one before.
        CKWFrameBuffer work, work2;
        CKWFrameBuffer* pTarget = bConvert || bMove ? &work : layer.image;
        if (ThreadNext_Layer_LoadImage(p, &layer, strLayer.c_str(), pTarget, layer.imageScroll) != 0) {
            p->failStep = 21;
            return 1;
        }
        if (Cancelled(p, u"ThreadNext_Load_Layer LoadImage Cancel")) return 2;
        // bConvert was decided from the caption's SizeCode, so all layers are resized or none,
        // whatever size a layer's own record gives.
        if (bConvert) {
            CKWFrameBuffer* pDst = bMove ? &work2 : layer.image;
            // The same rule as for the caption: pieces kept apart are joined into the work buffer
            // before the resize, which takes one picture.
            if (GetEventPathType(&layer.event) == actionScroll && layer.scroll.RollSplitCount != 0 &&
                !JoinPieces(layer.scroll, layer.event.SizeCode, layer.imageScroll, &work)) {
                ErrorL1(p, u"ThreadNext_Load_Layer Error! ImageResize-ScrollDiv");
                p->failStep = 21;
                return 1;
            }
            if (const int n = ThreadNext_Layer_ResizeImage(p, &layer, &work, pDst); n != 0) {
                p->failStep = 22;
                return n;
            }
            work.DeleteFrameBuffer();
            if (const int n = ThreadNext_Layer_ResizeDat(p, &layer); n != 0) {
                p->failStep = 22;
                return n;
            }
        }
        if (Cancelled(p, u"ThreadNext_Load_Layer ResizeEnd Cancel")) return 2;
        if (bMove) {
            // Follows the path the picture took: work2 after a conversion, otherwise work.
            CKWFrameBuffer* pWork = bConvert ? &work2 : &work;
            if (ThreadNext_Layer_MoveImage(p, &layer, pWork, layer.image) != 0 ||
                Threadnext_Layer_MoveDat(p, &layer) != 0) {
                p->failStep = 23;
                return 1;
            }
            pWork->DeleteFrameBuffer();
        }
        if (Cancelled(p, u"ThreadNext_Load_Layer MoveEnd Cancel")) return 2;
    }
    return 0;
}

int CKwVideo::ThreadNext_Layer_LoadDat(NEXT_LOAD_INFO* p, DATA_LAYER_INFO* pLayer, const char16_t* pszName)
{
    DATA_LAYER_INFO& l = *pLayer;
    // Layer files are all named after the layer, including the slide lists: layer 0 reads
    // "Lay00.SCD" and "Lay00In.SLD", where the caption itself uses the fixed name "CptEvIn.SLD".
    const u16string strStem = u16string(p->folder) + pszName;
    const auto read = [&](const u16string& strPath, auto fnRead) {
        Trace(p, u"ThreadNext_Layer_LoadDat " + strPath);
        if (fnRead(strPath.c_str())) return true;
        ErrorL1(p, u"ThreadNext_Layer_LoadDat Error! " + strPath);
        return false;
    };
    bool bOk = true;
    // The type follows from the layer's own event record, which ThreadNext_Load_Layer must have
    // read before this call.
    switch (GetEventPathType(&l.event)) {
    case actionScroll:
        bOk = read(strStem + u".SCD", [&](const char16_t* s) { return CVyrFiles::LoadScrollInfo(s, &l.scroll); });
        break;
    case actionZoom:
        bOk = read(strStem + u".ZOOM", [&](const char16_t* s) { return CVyrFiles::LoadZoomInfo(s, &l.zoom); });
        break;
    case actionAnime:
        l.animeCount = KWVIDEO_ANIME_MAX;
        bOk = read(strStem + u".AND",
                   [&](const char16_t* s) { return CVyrFiles::LoadAnimeInfo(s, l.anime, l.animeCount); });
        break;
    case actionMovie:
        bOk = read(strStem + u".LIK", [&](const char16_t* s) { return CVyrFiles::LoadMovieInfo(s, &l.movie); });
        break;
    // Only the path is kept, so a missing scene file is not noticed in this step.
    case action3D: CopyPath(l.scenePath, strStem + u".lm3d"); break;
    case actionLayer: return 1;   // a layer cannot itself be layered
    default: break;
    }
    if (!bOk) return 1;
    if (l.event.InEffect.Type == 6) {
        l.slideInCount = KWVIDEO_SLIDE_MAX;
        if (!read(strStem + u"In.SLD",
                  [&](const char16_t* s) { return CVyrFiles::LoadSlideInfo(s, l.slideIn, l.slideInCount); }))
            return 1;
    }
    if (l.event.OutEffect.Type == 6) {
        l.slideOutCount = KWVIDEO_SLIDE_MAX;
        if (!read(strStem + u"Out.SLD",
                  [&](const char16_t* s) { return CVyrFiles::LoadSlideInfo(s, l.slideOut, l.slideOutCount); }))
            return 1;
    }
    return 0;
}

int CKwVideo::ThreadNext_Layer_LoadImage(NEXT_LOAD_INFO* p, DATA_LAYER_INFO* pLayer, const char16_t* pszName,
                                         CKWFrameBuffer* pImage, CKWFrameBuffer* pScroll)
{
    DATA_LAYER_INFO& l = *pLayer;
    const u16string strStem = u16string(p->folder) + pszName;
    const bool bRoll = GetEventPathType(&l.event) == actionScroll;
    const int nFormat = l.event.SizeCode;
    // A divided layer roll goes through the same LoadPieces as the caption's, with the layer's own
    // SizeCode for names and offsets. For a still layer the caption decides: layer 1 of a format 4
    // caption is "Lay01-4K.TGA".
    if (bRoll && l.scroll.RollSplitCount != 0)
        return LoadPieces(p, strStem + LayerRollSuffix(nFormat, l.scroll.RollDir), nFormat, l.scroll, pImage,
                          pScroll);
    // A still layer is named after the caption's format, not its own.
    const u16string strPath = strStem +
                              (bRoll ? LayerRollSuffix(nFormat, l.scroll.RollDir)
                                     : u16string(Suffix(p->data->event.SizeCode))) +
                              u".TGA";
    Trace(p, u"ThreadNext_Layer_LoadImage " + strPath);
    if (!ReadPicture(strPath, pImage)) {
        ErrorL1(p, u"ThreadNext_Layer_LoadImage Error! " + strPath);
        return 1;
    }
    if (bRoll) {
        // As for the caption's roll, 0 is replaced by the size of the picture just read, which is
        // why this follows the read.
        if (l.scroll.RollWidth == 0) l.scroll.RollWidth = int32_t(pImage->GetWidth());
        if (l.scroll.RollHeight == 0) l.scroll.RollHeight = int32_t(pImage->GetHeight());
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Placement: the pictures are copied; no offset is applied

int CKwVideo::ThreadNext_MoveImage(NEXT_LOAD_INFO*, CKWFrameBuffer* pWorkOA, CKWFrameBuffer* pWorkNext,
                                   CKWFrameBuffer* pOA, CKWFrameBuffer* pNext)
{
    // An empty source is not copied, so the slot's buffer stays as NextPrepareSlot left it, empty.
    // This is the normal case for the next picture of a caption that has none.
    if (!pWorkOA->IsBuffer()) *pOA = *pWorkOA;
    if (!pWorkNext->IsBuffer()) *pNext = *pWorkNext;
    return 0;
}

int CKwVideo::ThreadNext_MoveDat(NEXT_LOAD_INFO*) { return 0; }

// With bMove set, the earlier steps wrote only into a work buffer, so this copy is what brings the
// layer's picture into the slot; the caller frees the work buffer straight afterwards.
int CKwVideo::ThreadNext_Layer_MoveImage(NEXT_LOAD_INFO*, DATA_LAYER_INFO*, CKWFrameBuffer* pWork,
                                         CKWFrameBuffer* pImage)
{
    *pImage = *pWork;
    return 0;
}

// The result 0 lets ThreadNext_Load_Layer carry on; any other value would end the load with
// failStep 23.
int CKwVideo::Threadnext_Layer_MoveDat(NEXT_LOAD_INFO*, DATA_LAYER_INFO*) { return 0; }
