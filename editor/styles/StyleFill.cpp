/*
 * Carries out the fill edits shared by the style panels: colour, gradation and texture dialogs,
 * picking a colour from the canvas, and converting the colour and key texts. The dialog functions
 * write the brush only after OK, so a cancel leaves it as it was. For picking, a panel calls
 * BeginSyringeCapture, then ShowSyringeCursor and PickSyringeColor with points in its own
 * coordinates, and finally EndSyringeCapture.
 */
#include "editor/styles/StyleFill.h"

#include <QCursor>

#include <algorithm>

#include "editor/app/CptDrawAppMain.h"
#include "editor/controls/CptDrawColorDialog.h"
#include "editor/controls/CptDrawFileDialog.h"
#include "editor/document/CptDrawDoc.h"
#include "editor/frame/MainFrame.h"
#include "editor/styles/GradationDialog.h"
#include "editor/styles/StylePanel.h"
#include "editor/tools/TextureDialog.h"
#include "editor/view/CptDrawView.h"
#include "engine/command/CptDrawCommand.h"
#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/DrawInfo.h"
#include "engine/primitives/KWRound.h"
#include "engine/scenestore/CashCollection.h"
#include "platform/CrtNumbers.h"

namespace {

CMainFrame* AppMainFrame()
{
    const CCptDrawAppMain* pApp = GetCptDrawAppMain();
    return pApp != nullptr ? pApp->GetMainFrame() : nullptr;
}

} // namespace

DWORD GetBrushColor(const _KWK_BRUSH& brush)
{
    // Widened to DWORD before shifting, because a byte of 128 or more shifted by 24 as an int
    // would reach the sign bit. The bytes 255, 16, 32, 48 give 0xFF102030.
    return (DWORD(brush.solid[0]) << 24) | (DWORD(brush.solid[1]) << 16) | (DWORD(brush.solid[2]) << 8) | brush.solid[3];
}

void SetBrushColor(_KWK_BRUSH& brush, DWORD dwColor)
{
    brush.solid[0] = static_cast<BYTE>(dwColor >> 24);
    brush.solid[1] = static_cast<BYTE>(dwColor >> 16);
    brush.solid[2] = static_cast<BYTE>(dwColor >> 8);
    brush.solid[3] = static_cast<BYTE>(dwColor);
}

// Walks from the main frame to the active layer; a null at any step means no 3D layer and gives 0.
int IsActiveLayer3D()
{
    const CMainFrame* pFrame = AppMainFrame();
    CCptDrawDoc* pDoc = pFrame != nullptr ? pFrame->GetActiveCaption() : nullptr;
    CCptDrawCommand* pCommand = pDoc != nullptr ? pDoc->GetCommand() : nullptr;
    CLayerCtrl* pCtrl = pCommand != nullptr ? pCommand->GetLayerCtrl() : nullptr;
    if (pCtrl == nullptr) return 0;
    const CLayer* pLayer = pCtrl->GetLayer(pCtrl->GetActiveLayer());
    return pLayer != nullptr && pLayer->GetLayerMode() == 2 ? 1 : 0;
}

BOOL ChooseTextureFile(_KWK_BRUSH& brush)
{
    // The dialog works on this copy of the path, so the brush is untouched until a file is chosen.
    CString strPath(brush.szTextureFile);
    if (!OpenTextureFileDialog(strPath, IsActiveLayer3D())) return FALSE;
    CopyBrushField(brush.szTextureFile, strPath);
    // The cache gets the full path, even where the brush field had to cut it.
    CopyBrushField(brush.szCashName, CDrawInfo::GetCashCollection()->AppendFile(strPath));
    return TRUE;
}

BOOL EditBrushColor(_KWK_BRUSH& brush, QWidget* pParent)
{
    CCptDrawColorDialog dlg(GetBrushColor(brush), 0, pParent);
    if (dlg.DoModal() != IDOK) return FALSE;
    SetBrushColor(brush, dlg.GetColor());
    return TRUE;
}

BOOL EditBrushGradation(_KWK_BRUSH& brush, CStylePanel* pOwner, int nOwnerKind)
{
    CGradationDialog dlg(&brush, pOwner);
    // The owner and its kind are set before DoModal, so they are in place while the dialog runs.
    dlg.m_nOwnerKind = nOwnerKind;
    dlg.m_pOwner = pOwner;
    if (dlg.DoModal() != IDOK) return FALSE;
    brush = dlg.m_brWork;
    return TRUE;
}

BOOL EditBrushTexture(_KWK_BRUSH& brush, int b3DLayer, QWidget* pParent)
{
    CTextureDialog dlg(&brush, pParent);
    dlg.m_b3DLayer = b3DLayer;
    if (dlg.DoModal() != IDOK) return FALSE;
    brush = dlg.m_brWork;
    return TRUE;
}

CCptDrawView* GetActiveCanvasView()
{
    const CMainFrame* pFrame = AppMainFrame();
    CMDIChildWndEx* pChild = pFrame != nullptr ? pFrame->MDIGetActive() : nullptr;
    // The cast gives null when the active view is of another class, so callers have one null case
    // to handle.
    return pChild != nullptr ? dynamic_cast<CCptDrawView*>(pChild->GetActiveView()) : nullptr;
}

BOOL IsOverActiveCanvas(CPoint ptScreen)
{
    const CCptDrawView* pView = GetActiveCanvasView();
    if (pView == nullptr) return FALSE;
    // m_rcCanvas is in the view's own coordinates, so the screen point is converted first.
    // PtInRect leaves out the right and bottom edges.
    const QPoint q = pView->mapFromGlobal(QPoint(ptScreen.x, ptScreen.y));
    return pView->m_rcCanvas.PtInRect(CPoint(q.x(), q.y()));
}

void ShowSyringeCursor(QWidget* pPanel, CPoint point)
{
    const QPoint q = pPanel->mapToGlobal(QPoint(point.x, point.y));
    if (IsOverActiveCanvas(CPoint(q.x(), q.y())))
        pPanel->setCursor(EyedropperCursor());
    else
        pPanel->setCursor(Qt::ArrowCursor);
}

void BeginSyringeCapture(QWidget* pPanel)
{
    // The pointer is followed over the whole desktop while picking; the
    // pick itself reads our own canvas, never the screen.
    pPanel->setMouseTracking(true);
    // Tracking delivers moves without a pressed button, and the grab delivers them from outside
    // the panel. Each call needs a matching EndSyringeCapture, or the panel keeps the mouse.
    pPanel->grabMouse();
}

void EndSyringeCapture(QWidget* pPanel)
{
    // Releases the mouse only if this panel still holds it, so another widget's grab is not
    // disturbed. Tracking and cursor are reset in either case.
    if (QWidget::mouseGrabber() == pPanel) pPanel->releaseMouse();
    pPanel->setMouseTracking(false);
    pPanel->unsetCursor();
}

BOOL PickSyringeColor(QWidget* pPanel, CPoint point, DWORD& dwColor)
{
    const QPoint q = pPanel->mapToGlobal(QPoint(point.x, point.y));
    const CPoint ptScreen(q.x(), q.y());
    CCptDrawView* pView = GetActiveCanvasView();
    // When this returns FALSE, dwColor keeps the caller's value.
    if (pView == nullptr || !IsOverActiveCanvas(ptScreen)) return FALSE;
    dwColor = pView->PickSyringeColor(ptScreen);
    return TRUE;
}

DWORD ReadHexColorText(const CString& str)
{
    // The mask drops the top byte, so the result carries no key and the caller has to supply it.
    // The text "-1" reads as 0xFFFFFF.
    return static_cast<DWORD>(wcstol(str.GetString(), nullptr, 16)) & 0xFFFFFFu;
}

CString FormatKeyText(int nKey, int bPercent)
{
    CString str;
    // Percent text is coarser than the key: 127 and 128 both show as 50%, and ReadKeyText turns 50
    // back into 128. Reading back an unedited text can therefore change the key.
    if (bPercent)
        str.Format(u"%d%%", RoundHalfAway(nKey * 100.0 / 255.0));
    else
        str.Format(u"%d", nKey);
    return str;
}

int ReadKeyText(const CString& str, int bPercent)
{
    int nValue = _wtoi(str.GetString());
    if (bPercent) nValue = RoundHalfAway(nValue / 100.0 * 255.0);
    // Clamped after the scaling, so 150 percent, which scales to 383, becomes 255. Text without a
    // leading number gives 0.
    return std::clamp(nValue, 0, 255);
}
