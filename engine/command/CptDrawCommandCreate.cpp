// The clipboard and the commands that make new objects on the canvas.
#include "engine/command/CptDrawCommand.h"

#include <algorithm>

#include "engine/command/CptDrawJournal.h"
#include "engine/drawfile/QvoFile.h"
#include "engine/layers/Layer.h"
#include "engine/objects/CptDraw3D.h"
#include "engine/objects/CptDrawAnime.h"
#include "engine/objects/CptDrawBox.h"
#include "engine/objects/CptDrawContImage.h"
#include "engine/objects/CptDrawLine.h"
#include "engine/objects/CptDrawLogo.h"
#include "engine/objects/CptDrawMovie.h"
#include "engine/objects/CptDrawPicture.h"
#include "engine/objects/CptDrawPoly.h"
#include "engine/objects/CptDrawSlide.h"
#include "engine/objects/CptDrawText.h"
#include "engine/objects/CptDrawTimer.h"
#include "engine/objects/CptDrawVideo.h"
#include "engine/primitives/DrawChar.h"
#include "engine/primitives/KWRound.h"
#include "engine/scenestore/CashCollection.h"
#include "engine/scenestore/QvsFile.h"

namespace {

// The Windows virtual-key code for Delete (VK_DELETE), in the form OnKeyDown is given it by
// ClipbordCut.
constexpr int kDeleteKey = 46;

// The nearest-int box over two points, whatever the drag direction.
struct IntBox {
    int left, top, right, bottom;
};
IntBox BoxOf(CDblPoint p1, CDblPoint p2)
{
    // Both points are rounded before they are compared, so the edges are whole pixels and left <=
    // right, top <= bottom hold for the result. A drag from (30.2, 5) to (10.7, 40) gives left 11,
    // top 5, right 30, bottom 40.
    const int x1 = RoundHalfAway(p1.x), y1 = RoundHalfAway(p1.y);
    const int x2 = RoundHalfAway(p2.x), y2 = RoundHalfAway(p2.y);
    return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

// A text box narrower or lower than 20 pixels is widened about its middle
// to about 100.
void Widen(int& a, int& b)
{
    const int n = b - a;
    if (n >= 20) return;
    // Integer halving makes the result 100 or 99 long. A span from 100 to 110 has n = 10 and d =
    // 45 and becomes 55 to 155; with n = 15, d is 42 and the new length is 99. An empty span grows
    // by 50 each way. The caller must pass the lower edge first, which BoxOf ensures.
    const int d = (100 - n) / 2;
    a -= d;
    b += d;
}

} // namespace

// Maps the canvas base width to an aspect mode. The width is cut to an int and must match a listed
// value exactly; one that is not listed, such as 1440, falls back to s_DefaultFormat. The picture
// commands test for mode 0, while AddNewText stores the result whatever it is.
int CCptDrawCommand::CanvasAspectMode()
{
    switch (int(m_LayerCtrl.GetBaseWidth())) {
    case 720: return 0;
    case 864:
    case 1280:
    case 1920:
    case 3840:
    case 7680: return 1;
    default: return s_DefaultFormat;
    }
}

// The common tail of most AddNew commands: renders the object, hands it to the layer control and
// selects it. It takes over pObject, so a caller must not touch the pointer afterwards, whatever
// comes back. Position, size and style have to be set before the call because Create runs first.
// bAdd goes on to SelectObject.
int CCptDrawCommand::AddNewFinish(CCptDrawObject* pObject, int bAdd)
{
    pObject->Create();
    const int nNumber = m_LayerCtrl.AddObject(pObject);
    // Number 0 means the layer control did not take the object, so it still belongs to this method
    // and is freed here.
    if (nNumber == 0) {
        delete pObject;
        return 0;
    }
    m_LayerCtrl.SelectObject(UINT(nNumber), bAdd);
    return 1;
}

int CCptDrawCommand::ClipbordCopy(int x, int y, BOOL bFlag)
{
    CptDrawJournal(u"ClipbordCopy( %d, %d, %s )", x, y, JournalBool(bFlag));
    CQvsFile qvs;
    InitializeQvsFile(&qvs);
    // The work is done by the m_QvoFile inside a temporary CQvsFile, which InitializeQvsFile has
    // to set up first. Any result other than 1 is reported as 0.
    return qvs.m_QvoFile.ClipbordCopy(&m_LayerCtrl, x, y, bFlag) == 1 ? 1 : 0;
}

int CCptDrawCommand::ClipbordCut(int x, int y, BOOL bFlag)
{
    CptDrawJournal(u"ClipbordCut( %d, %d, %s )", x, y, JournalBool(bFlag));
    CQvsFile qvs;
    InitializeQvsFile(&qvs);
    // The copy comes before the delete, so when it does not succeed the objects stay on the
    // canvas.
    if (qvs.m_QvoFile.ClipbordCopy(&m_LayerCtrl, x, y, bFlag) != 1) return 0;
    // A text in edit takes the Delete key itself and deletes characters.
    if (m_LayerCtrl.OnKeyDown(kDeleteKey, 0, 0)) return 1;
    // Reached only if no object handled the key, so the active object is deleted as a whole.
    return m_LayerCtrl.DeleteActiveObject() ? 1 : 0;
}

// Pastes along one of two routes. If the collection can take the clipboard as a picture, a new
// picture object is made for it and the result is 2. Otherwise the clipboard goes to the draw file
// code, whose own result is passed back.
UINT CCptDrawCommand::ClipbordPaste(int x, int y, BOOL bFlag, BOOL bInsert)
{
    CptDrawJournal(u"ClipbordPaste( %d, %d, %s, %s )", x, y, JournalBool(bFlag), JournalBool(bInsert));
    // An empty id says that the collection stored no picture, which selects the draw file route.
    const CString strId = CDrawInfo::GetCashCollection()->AppendClipboard();
    if (strId.IsEmpty()) {
        CQvsFile qvs;
        InitializeQvsFile(&qvs);
        return UINT(qvs.m_QvoFile.ClipbordPaste(&m_LayerCtrl, x, y, bFlag, bInsert));
    }
    auto* pPic = static_cast<CCptDrawPicture*>(m_LayerCtrl.NewObject(9));
    if (pPic == nullptr) return 0;
    pPic->LoadID(strId);
    pPic->SetPicX(x);
    pPic->SetPicY(y);
    // The picture keeps the aspect mode it already has unless the canvas is in mode 0 and
    // s_PixLoadAspect is set as well.
    if (CanvasAspectMode() == 0 && s_PixLoadAspect) pPic->SetAspectMode(0);
    if (bInsert) {
        CQvsFile qvs;
        InitializeQvsFile(&qvs);
        CLayer* pLayer = m_LayerCtrl.GetActiveLayerPtr();
        // With bInsert set, the picture goes to a found place inside the active layer instead of
        // through AddNewFinish. An empty place is not an error: control falls through to the
        // ordinary add below.
        const CString strPlace = qvs.m_QvoFile.FindInsertIndex(&m_LayerCtrl, pLayer, bInsert);
        if (!strPlace.IsEmpty()) {
            qvs.m_QvoFile.InsertObject(pLayer, pPic, strPlace, &m_LayerCtrl);
            m_LayerCtrl.RenewActiveObject(1);
            return 2;
        }
    }
    AddNewFinish(pPic);
    return 2;
}

// Makes a text object that starts in edit mode. With nBox set, p1 and p2 span a text box; without
// it p2 has no effect and the text simply starts at p1.
int CCptDrawCommand::AddNewText(CDblPoint p1, CDblPoint p2, int nBox)
{
    CptDrawJournal(u"AddNewText( (%f,%f), (%f,%f), %d )", p1.x, p1.y, p2.x, p2.y, nBox);
    // The defaults are initialised before NewObject makes the object, the same order as in the
    // picture and figure commands.
    if (s_NewStyleMode == 1) InitializeDefaultTxt();
    auto* pText = static_cast<CCptDrawText*>(m_LayerCtrl.NewObject(1));
    if (pText == nullptr) return 0;
    pText->SetBasePos(RoundHalfAway(p1.x), RoundHalfAway(p1.y));
    pText->SetEdit(1);
    if (nBox) {
        IntBox box = BoxOf(p1, p2);
        // Width and height are widened independently. A plain click at (200, 200) gives a box from
        // 150 to 250 both ways, while a drag 5 wide and 30 high gets a new width but keeps its
        // height.
        Widen(box.left, box.right);
        Widen(box.top, box.bottom);
        pText->SetTextBoxType(5);
        pText->SetTextBoxLeft(box.left);
        pText->SetTextBoxTop(box.top);
        pText->SetTextBoxRight(box.right);
        pText->SetTextBoxBottom(box.bottom);
    } else {
        // Type 0 has no box, so its four edges are cleared.
        pText->SetTextBoxType(0);
        pText->SetTextBoxLeft(0);
        pText->SetTextBoxTop(0);
        pText->SetTextBoxRight(0);
        pText->SetTextBoxBottom(0);
        // Fitting modes above 3 are dropped for text without a box, together with their width and
        // height; modes up to 3 are kept.
        if (pText->GetFittingMode() > 3) {
            pText->SetFittingMode(0);
            pText->SetFittingWidth(0);
            pText->SetFittingHeight(0);
        }
    }
    pText->SetAspectMode(CanvasAspectMode());
    // The setting replaces the justification only where it is still 0 and the direction is 0, so
    // text that already has another value keeps it.
    if (s_TextHJustified == 2 && pText->GetHJustified() == 0 && pText->GetDir() == 0) pText->SetHJustified(3);
    pText->SetTextDrawMode(1);
    pText->SetLastSpaceMode(1);
    return AddNewFinish(pText) ? 1 : 0;
}

// Starts a new, empty-box text one line after the selected one. Exactly one object must be active
// and it must be a text (type 1); otherwise nothing is made and 0 is returned.
int CCptDrawCommand::AddNewNextLineText()
{
    CptDrawJournal(u"AddNewNextLineText()");
    CCptDrawObject* pObject = m_LayerCtrl.GetActiveObjectCnt() == 1 ? m_LayerCtrl.GetOneActiveObject() : nullptr;
    if (pObject == nullptr || pObject->GetType() != 1) return 0;
    auto* pText = static_cast<CCptDrawText*>(pObject);
    // The last character supplies the font height, the line spacing and the base of the last line.
    // An empty text has none, so the caret character stands in for it.
    CDrawChar* pChar = pText->GetLength() > 0 ? pText->GetTextDrawChar(pText->GetLength() - 1) : nullptr;
    if (pChar == nullptr) {
        pChar = pText->GetCaretDrawChar();
        if (pChar == nullptr) return 0;
        // The caret character is given fresh metrics and the text's own base position before its
        // line base is read below.
        pChar->RenewTextMetric();
        pChar->SetBasePos(pText->GetBasePosX(), pText->GetBasePosY());
    }
    const double dFont = pChar->GetLogFont().lfHeight;
    const double dSpace = pChar->GetLineSpace();
    // The step is font height plus line space. From a line base of (100, 200) with height 40 and
    // space 10, the new text starts at (100, 250). With a non-zero direction the step goes left
    // instead, to (50, 200).
    CDblPoint pt{pChar->GetLineBaseX(), pChar->GetLineBaseY() + dFont + dSpace};
    if (pText->GetDir() != 0) pt = {pChar->GetLineBaseX() - dFont - dSpace, pChar->GetLineBaseY()};
    // AddNewText writes its own journal line, so this command leaves two entries.
    return AddNewText(pt, pt, 0);
}

// Loads a picture from a path and centres it on pt, then moves it to fit the active layer. bAdd is
// handed through to the selection.
int CCptDrawCommand::AddNewPix(CDblPoint pt, const char16_t* pszPath, int32_t nOption, BOOL bAdd)
{
    CptDrawJournal(u"AddNewPix( (%f,%f), %s, %d, %s )", pt.x, pt.y, pszPath, nOption, JournalBool(bAdd));
    if (s_NewStyleMode == 1) InitializeDefaultPix();
    auto* pPic = static_cast<CCptDrawPicture*>(m_LayerCtrl.NewObject(9));
    if (pPic == nullptr) return 0;
    const int w = int(m_LayerCtrl.GetActiveLayerWidth());
    const int h = int(m_LayerCtrl.GetActiveLayerHeight());
    // Loading has to come before the placing, which reads the picture's width and height.
    pPic->Load(CString(pszPath ? pszPath : u""), nOption);
    double x = RoundHalfAway(pt.x - pPic->GetPicWidth() / 2);
    double y = RoundHalfAway(pt.y - pPic->GetPicHeight() / 2);
    // The far edge is checked first and 0 is applied last, so a picture larger than the layer
    // starts at 0. On a layer 1920 wide, a picture 400 wide centred at 1850 starts at 1650, passes
    // the edge and is moved to 1520. One 2400 wide would get -480 and ends at 0.
    if (x + pPic->GetPicWidth() > w) x = w - pPic->GetPicWidth();
    if (y + pPic->GetPicHeight() > h) y = h - pPic->GetPicHeight();
    pPic->SetPicX(std::max(0.0, x));
    pPic->SetPicY(std::max(0.0, y));
    if (CanvasAspectMode() == 0 && s_PixLoadAspect) pPic->SetAspectMode(0);
    return AddNewFinish(pPic, bAdd);
}

// Adds a picture from an image in memory. The image is stored in the collection and the object
// refers to it by the id it gets back. Here pt is the top left corner, not the centre, and the
// position is not fitted to the layer.
int CCptDrawCommand::AddNewPixEmb(CDblPoint pt, CKWFrameBuffer* pImage, const char16_t* pszName, int32_t nValue)
{
    CptDrawJournal(u"AddNewPixEmb( (%f,%f), 0x%08X, %s, %d )", pt.x, pt.y, JournalPtr(pImage), pszName, nValue);
    if (s_NewStyleMode == 1) InitializeDefaultPix();
    if (pImage == nullptr) return 0;
    const CString strName(pszName ? pszName : u"");
    const CString strId = CDrawInfo::GetCashCollection()->AppendImage(pImage, strName);
    // Tested before NewObject, so a failed store leaves no object to free.
    if (strId.IsEmpty()) return 0;
    auto* pPic = static_cast<CCptDrawPicture*>(m_LayerCtrl.NewObject(9));
    if (pPic == nullptr) return 0;
    pPic->SetFilePath(strName + u".tga", strId, 0);
    pPic->SetPicX(pt.x);
    pPic->SetPicY(pt.y);
    pPic->SetPicWidth(pImage->GetWidth());
    pPic->SetPicHeight(pImage->GetHeight());
    if (CanvasAspectMode() == 0 && s_PixLoadAspect) pPic->SetAspectMode(0);
    return AddNewFinish(pPic);
}

// Shared body of the rectangle, ellipse and regular polygon commands, which write the journal
// themselves. nCode selects both the object NewObject makes and the cast below, so the two must
// agree: 4 is a rectangle, 5 an ellipse, and any other code is handled as a regular polygon.
int CCptDrawCommand::AddNewBox(int nCode, CDblPoint p1, CDblPoint p2, int nOption)
{
    if (s_NewStyleMode == 1) InitializeDefaultFig();
    auto* pBox = static_cast<CCptDrawBox*>(m_LayerCtrl.NewObject(nCode));
    if (pBox == nullptr) return 0;
    const IntBox box = BoxOf(p1, p2);
    pBox->SetLeft(box.left);
    pBox->SetTop(box.top);
    pBox->SetRight(box.right);
    pBox->SetBottom(box.bottom);
    if (nCode == 4) {
        auto* pRect = static_cast<CCptDrawRect*>(pBox);
        pRect->SetVertexType(nOption ? 1 : 0);
        // The radii are set for either vertex type.
        pRect->SetRadiusX(20);
        pRect->SetRadiusY(20);
    } else if (nCode == 5) {
        auto* pEllipse = static_cast<CCptDrawEllipse*>(pBox);
        pEllipse->SetSector(nOption ? 1 : 0);
        // A sector runs from 45 to 0 degrees; a whole ellipse has both angles at 0.
        pEllipse->SetDegStart(nOption ? 45.0 : 0.0);
        pEllipse->SetDegEnd(0.0);
    } else {
        auto* pPolygon = static_cast<CCptDrawRegPolygon*>(pBox);
        // With the option set the shape is a serrated one of ten vertices, otherwise a triangle.
        pPolygon->SetVertex(nOption ? 10 : 3);
        pPolygon->SetSerrate(nOption ? 1 : 0);
        pPolygon->SetEvenPer(50.0);
    }
    return AddNewFinish(pBox);
}

int CCptDrawCommand::AddNewRect(CDblPoint p1, CDblPoint p2, int nCorners)
{
    CptDrawJournal(u"AddNewRect( (%f,%f), (%f,%f), %d )", p1.x, p1.y, p2.x, p2.y, nCorners);
    return AddNewBox(4, p1, p2, nCorners);
}

int CCptDrawCommand::AddNewEllipse(CDblPoint p1, CDblPoint p2, int nSector)
{
    CptDrawJournal(u"AddNewEllipse( (%f,%f), (%f,%f), %d )", p1.x, p1.y, p2.x, p2.y, nSector);
    return AddNewBox(5, p1, p2, nSector);
}

int CCptDrawCommand::AddNewRegPolygon(CDblPoint p1, CDblPoint p2, int nStar)
{
    CptDrawJournal(u"AddNewRegPolygon( (%f,%f), (%f,%f), %d )", p1.x, p1.y, p2.x, p2.y, nStar);
    return AddNewBox(6, p1, p2, nStar);
}

// Shared body of the polygon, polyline, spline and Bezier commands. The caller's vector is only
// read. A null vector counts as empty, and too few points (under four for a Bezier curve, under
// two for the rest) return 0 before an object is made.
int CCptDrawCommand::AddNewPoints(int nCode, std::vector<CDblPoint>* pPoints)
{
    if (s_NewStyleMode == 1) InitializeDefaultFig();
    const bool bBezier = nCode == 8;
    const size_t n = pPoints ? pPoints->size() : 0;
    if (n < (bBezier ? 4u : 2u)) return 0;
    auto* pPoly = static_cast<CCptDrawPoly*>(m_LayerCtrl.NewObject(nCode));
    if (pPoly == nullptr) return 0;
    pPoly->RemoveAll();
    // A Bezier curve is a start point and whole segments of three points.
    const size_t nUse = bBezier ? 3 * ((n - 1) / 3) + 1 : n;
    // Nine Bezier points give 3 * (8 / 3) + 1 = 7, so the last two, which do not fill a segment,
    // are left out. The other kinds use every point.
    for (size_t i = 0; i < nUse; ++i) {
        const CDblPoint p = (*pPoints)[i];
        // Bezier points keep their fractions; the points of the other kinds are rounded to whole
        // pixels.
        pPoly->Add(bBezier ? p : CDblPoint{double(RoundHalfAway(p.x)), double(RoundHalfAway(p.y))});
    }
    return AddNewFinish(pPoly);
}

int CCptDrawCommand::AddNewPolygon(std::vector<CDblPoint>* pPoints)
{
    CptDrawJournal(u"AddNewPolygon( 0x%08X )", JournalPtr(pPoints));
    return AddNewPoints(7, pPoints);
}

int CCptDrawCommand::AddNewPolyline(std::vector<CDblPoint>* pPoints)
{
    CptDrawJournal(u"AddNewPolyline( 0x%08X )", JournalPtr(pPoints));
    return AddNewPoints(3, pPoints);
}

int CCptDrawCommand::AddNewSplineCurve(std::vector<CDblPoint>* pPoints)
{
    CptDrawJournal(u"AddNewSplineCurve( 0x%08X )", JournalPtr(pPoints));
    return AddNewPoints(14, pPoints);
}

int CCptDrawCommand::AddNewBezierCurve(std::vector<CDblPoint>* pPoints)
{
    CptDrawJournal(u"AddNewBezierCurve( 0x%08X )", JournalPtr(pPoints));
    return AddNewPoints(8, pPoints);
}

int CCptDrawCommand::AddNewLine(CDblPoint p1, CDblPoint p2)
{
    CptDrawJournal(u"AddNewLine( (%f,%f), (%f,%f) )", p1.x, p1.y, p2.x, p2.y);
    if (s_NewStyleMode == 1) InitializeDefaultFig();
    auto* pLine = static_cast<CCptDrawLine*>(m_LayerCtrl.NewObject(2));
    if (pLine == nullptr) return 0;
    // The ends are rounded but not sorted, so the line keeps the direction in which it was drawn.
    pLine->SetPoint1({double(RoundHalfAway(p1.x)), double(RoundHalfAway(p1.y))});
    pLine->SetPoint2({double(RoundHalfAway(p2.x)), double(RoundHalfAway(p2.y))});
    return AddNewFinish(pLine);
}

int CCptDrawCommand::AddNew3D(CDblPoint pt, const char16_t* pszPath)
{
    CptDrawJournal(u"AddNew3D( (%f,%f), %s )", pt.x, pt.y, pszPath);
    auto* p3D = static_cast<CCptDraw3D*>(m_LayerCtrl.NewObject(16));
    if (p3D == nullptr) return 0;
    // The flag that marks a model placed by this command; the draw file
    // carries it as the first value of the object's line.
    p3D->SetModelFlag(1);
    p3D->SetModelPath(CString(pszPath ? pszPath : u""));
    // The point is the centre of the model and is stored unrounded.
    p3D->SetCenterX(pt.x);
    p3D->SetCenterY(pt.y);
    return AddNewFinish(p3D);
}

// Makes no object through NewObject: it selects what the rectangle picks and groups that
// selection. If nothing is picked, it returns 0 without grouping.
int CCptDrawCommand::AddNewGroup(CDblPoint p1, CDblPoint p2)
{
    CptDrawJournal(u"AddNewGroup( (%f,%f), (%f,%f) )", p1.x, p1.y, p2.x, p2.y);
    if (s_NewStyleMode == 1) InitializeDefaultGrp();
    // Sorting the corners first makes the rectangle valid for a drag in any direction.
    const CDblPoint a{std::min(p1.x, p2.x), std::min(p1.y, p2.y)};
    const CDblPoint b{std::max(p1.x, p2.x), std::max(p1.y, p2.y)};
    const RECT rc{RoundHalfAway(a.x), RoundHalfAway(a.y), RoundHalfAway(b.x), RoundHalfAway(b.y)};
    m_LayerCtrl.SelectObject(rc, 0, 0);
    if (m_LayerCtrl.GetActiveObjectCnt() == 0) return 0;
    m_LayerCtrl.GroupActiveObject(0, s_GroupCountLimit);
    return 1;
}

// Makes an out slide when nOut is set, otherwise an in slide. That choice governs the object code,
// the sign of the mode and the list it is added to, and the three must stay in step. The separate
// add calls are why the tail of AddNewFinish is repeated here.
int CCptDrawCommand::AddNewSlide(CDblPoint p1, CDblPoint p2, int nOut)
{
    CptDrawJournal(u"AddNewSlide( (%f,%f), (%f,%f), %d )", p1.x, p1.y, p2.x, p2.y, nOut);
    auto* pSlide = static_cast<CCptDrawSlide*>(m_LayerCtrl.NewObject(nOut ? 98 : 97));
    if (pSlide == nullptr) return 0;
    const IntBox box = BoxOf(p1, p2);
    pSlide->SetDstX(box.left);
    // Source and destination start at the same corner.
    pSlide->SetSrcX(box.left);
    pSlide->SetDstY(box.top);
    pSlide->SetSrcY(box.top);
    pSlide->SetSrcWidth(box.right - box.left);
    pSlide->SetSrcHeight(box.bottom - box.top);
    // The sign tells the directions apart: with s_SlideInitMode at 3, an in slide gets 3 and an
    // out slide -3.
    pSlide->SetSlideMode(nOut ? -s_SlideInitMode : s_SlideInitMode);
    pSlide->SetDir(s_SlideInitDir);
    pSlide->SetSpeedDelay(s_SlideInitSpeed);
    pSlide->Create();
    const int nNumber = nOut ? m_LayerCtrl.AddOutSlide(pSlide) : m_LayerCtrl.AddInSlide(pSlide);
    if (nNumber == 0) {
        delete pSlide;
        return 0;
    }
    m_LayerCtrl.SelectObject(UINT(nNumber), 0);
    return 1;
}

int CCptDrawCommand::AddNewAnime(CDblPoint pt, const char16_t* pszPath, BOOL bKeepInside)
{
    CptDrawJournal(u"AddNewAnime( (%f,%f), %s, %s )", pt.x, pt.y, pszPath, JournalBool(bKeepInside));
    auto* pAnime = static_cast<CCptDrawAnime*>(m_LayerCtrl.NewObject(12));
    if (pAnime == nullptr) return 0;
    // Loaded first because the centring below needs the base size.
    pAnime->Load(CString(pszPath ? pszPath : u""));
    double x = RoundHalfAway(pt.x - pAnime->GetAnimeBaseWidth() / 2);
    double y = RoundHalfAway(pt.y - pAnime->GetAnimeBaseHeight() / 2);
    if (bKeepInside) {
        x = std::max(0.0, x);
        y = std::max(0.0, y);
        const double w = m_LayerCtrl.GetBaseWidth(), h = m_LayerCtrl.GetBaseHeight();
        // The fit uses the current size, while the centring used the base size. Without
        // bKeepInside the position stays as centred, even if it lies partly off the canvas.
        if (x + pAnime->GetAnimeWidth() > w) x = w - pAnime->GetAnimeWidth();
        if (y + pAnime->GetAnimeHeight() > h) y = h - pAnime->GetAnimeHeight();
    }
    pAnime->SetAnimeX(x);
    pAnime->SetAnimeY(y);
    pAnime->Create();
    // Animations enter the layer control through AddAnime, so AddNewFinish, which calls AddObject,
    // cannot be used.
    const int nNumber = m_LayerCtrl.AddAnime(pAnime);
    if (nNumber == 0) {
        delete pAnime;
        return 0;
    }
    m_LayerCtrl.SelectObject(UINT(nNumber), 0);
    return 1;
}

int CCptDrawCommand::AddNewMovie(CDblPoint pt, const char16_t* pszPath)
{
    CptDrawJournal(u"AddNewMovie( (%f,%f), %s )", pt.x, pt.y, pszPath);
    auto* pMovie = static_cast<CCptDrawMovie2*>(m_LayerCtrl.NewObject(17));
    if (pMovie == nullptr) return 0;
    // Until it has been added the movie belongs to this method, so each early return from here on
    // deletes it.
    if (!pMovie->Load(CString(pszPath ? pszPath : u""))) {
        delete pMovie;
        return 0;
    }
    const double w = pMovie->GetMovieOrgWidth(), h = pMovie->GetMovieOrgHeight();
    // The movie starts at its original size, and that size is used to centre it on pt and fit it
    // to the canvas.
    pMovie->SetMovieWidth(w);
    pMovie->SetMovieHeight(h);
    double x = std::max(0.0, pt.x - w / 2), y = std::max(0.0, pt.y - h / 2);
    if (x + w > m_LayerCtrl.GetBaseWidth()) x = m_LayerCtrl.GetBaseWidth() - w;
    if (y + h > m_LayerCtrl.GetBaseHeight()) y = m_LayerCtrl.GetBaseHeight() - h;
    pMovie->SetMovieX(x);
    pMovie->SetMovieY(y);
    CLayer* pLayer = m_LayerCtrl.GetActiveLayerPtr();
    // Without an active layer, or on a layer in mode 1, the movie is refused. The test follows the
    // load, so a file that cannot be loaded never changes the layer's mode.
    if (pLayer == nullptr || pLayer->GetLayerMode() == 1) {
        delete pMovie;
        return 0;
    }
    // A movie plays only on a 3D layer.
    if (pLayer->GetLayerMode() == 0) pLayer->SetLayerMode(2);
    return AddNewFinish(pMovie);
}

int CCptDrawCommand::AddNewContImage(CDblPoint pt, CStringArray& aFiles)
{
    // This check must stay ahead of the journal call, which reads the first file name.
    if (aFiles.empty()) return 0;
    CptDrawJournal(u"AddNewContImage( (%f,%f), %s )", pt.x, pt.y, aFiles[0].GetString());
    auto* pImage = static_cast<CCptDrawContImage*>(m_LayerCtrl.NewObject(18));
    if (pImage == nullptr) return 0;
    if (!pImage->Load(aFiles)) {
        delete pImage;
        return 0;
    }
    pImage->SetImageW(pImage->GetImageBaseW());
    pImage->SetImageH(pImage->GetImageBaseH());
    // Centred on pt without rounding or fitting: a 200 by 100 image at (500, 300) is placed at
    // (400, 250).
    pImage->SetImageX(pt.x - pImage->GetImageBaseW() / 2);
    pImage->SetImageY(pt.y - pImage->GetImageBaseH() / 2);
    return AddNewFinish(pImage);
}

int CCptDrawCommand::AddNewVideo(CDblPoint p1, CDblPoint p2)
{
    CptDrawJournal(u"AddNewVideo( (%f,%f), (%f,%f) )", p1.x, p1.y, p2.x, p2.y);
    auto* pVideo = static_cast<CCptDrawVideo*>(m_LayerCtrl.NewObject(19));
    if (pVideo == nullptr) return 0;
    pVideo->SetVideoX(p1.x);
    pVideo->SetVideoY(p1.y);
    pVideo->SetVideoWidth(p2.x - p1.x);
    pVideo->SetVideoHeight(p2.y - p1.y);
    const double w = m_LayerCtrl.GetBaseWidth(), h = m_LayerCtrl.GetBaseHeight();
    // The four points are the corners of the whole canvas, not of the video's own rectangle. They
    // run by column: on a 1920 by 1080 canvas (0, 0), (0, 1080), (1920, 0), (1920, 1080).
    pVideo->SetVideoPoint1X(0);
    pVideo->SetVideoPoint1Y(0);
    pVideo->SetVideoPoint2X(0);
    pVideo->SetVideoPoint2Y(h);
    pVideo->SetVideoPoint3X(w);
    pVideo->SetVideoPoint3Y(0);
    pVideo->SetVideoPoint4X(w);
    pVideo->SetVideoPoint4Y(h);
    return AddNewFinish(pVideo);
}

int CCptDrawCommand::AddNewTxtTimer(CDblPoint pt)
{
    CptDrawJournal(u"AddNewTxtTimer( (%f,%f) )", pt.x, pt.y);
    auto* pTimer = static_cast<CCptDrawTimer*>(m_LayerCtrl.NewObject(21));
    if (pTimer == nullptr) return 0;
    pTimer->SetTimerX(pt.x);
    pTimer->SetTimerY(pt.y);
    return AddNewFinish(pTimer);
}

int CCptDrawCommand::AddNewPixTImer(CDblPoint pt, const char16_t* pszPath)
{
    CptDrawJournal(u"AddNewPixTimer( (%f,%f), %s )", pt.x, pt.y, pszPath);
    auto* pTimer = static_cast<CCptDrawPixTimer*>(m_LayerCtrl.NewObject(20));
    if (pTimer == nullptr) return 0;
    // The position is set before Load, since Load already renders.
    pTimer->SetTimerX(pt.x);
    pTimer->SetTimerY(pt.y);
    // Loading the digit parts renders the timer already.
    pTimer->Load(CString(pszPath ? pszPath : u""));
    // Added directly, because AddNewFinish would call Create on a timer that is already rendered.
    const int nNumber = m_LayerCtrl.AddObject(pTimer);
    if (nNumber == 0) {
        delete pTimer;
        return 0;
    }
    m_LayerCtrl.SelectObject(UINT(nNumber), 0);
    return 1;
}

int CCptDrawCommand::AddNewLogo(CDblPoint p1, CDblPoint p2)
{
    CptDrawJournal(u"AddNewLogo( (%f,%f), (%f,%f) )", p1.x, p1.y, p2.x, p2.y);
    auto* pLogo = static_cast<CCptDrawLogo*>(m_LayerCtrl.NewObject(81));
    if (pLogo == nullptr) return 0;
    double l = std::min(p1.x, p2.x), t = std::min(p1.y, p2.y);
    double w = std::max(p1.x, p2.x) - l, h = std::max(p1.y, p2.y) - t;
    // A drag with no width or no height counts as a click. Both sizes are then replaced by the
    // original ones and the logo is centred on the point: with an original size of 200 by 100, a
    // click at (500, 400) gives left 400 and top 350.
    if (w == 0 || h == 0) {
        w = CCptDrawLogo::GetOriginalWidth();
        h = CCptDrawLogo::GetOriginalHeight();
        l = RoundHalfAway(l - w / 2);
        t = RoundHalfAway(t - h / 2);
    }
    pLogo->FitLogo(0, l, t, w, h);
    // The logo is added and selected before Create, the reverse of the order in AddNewFinish, so
    // that the refresh below can come in between.
    const int nNumber = m_LayerCtrl.AddObject(pLogo);
    if (nNumber == 0) {
        delete pLogo;
        return 0;
    }
    m_LayerCtrl.SelectObject(UINT(nNumber), 0);
    // Every logo shares the logo data, so all of them are refreshed before
    // the new one renders.
    m_LayerCtrl.UpdateLogoObject(0);
    pLogo->Create();
    return 1;
}
