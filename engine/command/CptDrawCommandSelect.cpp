// The selection, point, arrangement and alignment commands: thin journaled
// hand-offs to the controller's selection model.

#include "engine/command/CptDrawCommand.h"

#include <climits>

#include "engine/command/CptDrawJournal.h"
#include "engine/drawfile/QvoFile.h"
#include "engine/objects/CptDrawObject.h"
#include "engine/objects/CptDrawPoly.h"
#include "engine/scenestore/QvsFile.h"

namespace {

// The point-list kinds whose points can be selected one by one: polyline,
// polygon, Bezier curve, spline curve.
bool IsPointListKind(LONG nType) { return nType == 3 || nType == 7 || nType == 8 || nType == 14; }

constexpr LONG kTypePicture = 9;

} // namespace

int CCptDrawCommand::SelectObject(CCptDrawObject* pObject, int nAdd)
{
    const CString strTag = pObject ? pObject->GetTagName() : CString();
    CptDrawJournal(u"SelectObject( %s, %d )", strTag.GetString(), nAdd);
    if (pObject == nullptr) return 0;
    return m_LayerCtrl.SelectObject(pObject, nAdd);
}

int CCptDrawCommand::SelectObject(const char16_t* pszTagName, int nAdd)
{
    CptDrawJournal(u"SelectObject( %s, %d )", pszTagName, nAdd);
    return m_LayerCtrl.SelectObject(CString(pszTagName ? pszTagName : u""), nAdd);
}

int CCptDrawCommand::SelectObject(const POINT* pPt, int nMode)
{
    CptDrawJournal(u"SelectObject( (%d,%d), %d )", pPt->x, pPt->y, nMode);
    return m_LayerCtrl.SelectObject(*pPt, nMode, s_clickMode, m_dScale);
}

int CCptDrawCommand::SelectObjectNoLog(const POINT* pPt, int nMode)
{
    return m_LayerCtrl.SelectObject(*pPt, nMode, s_clickMode, m_dScale);
}

int CCptDrawCommand::SelectObject(RECT* pRect, int nMode)
{
    CptDrawJournal(u"SelectObject( (%d,%d,%d,%d), %d )", pRect->left, pRect->top, pRect->right, pRect->bottom,
                   nMode);
    return m_LayerCtrl.SelectObject(*pRect, nMode, s_clickMode.ClickMode == 3 ? 1 : 0);
}

int CCptDrawCommand::SelectObjectLayerAll()
{
    CptDrawJournal(u"SelectObjectLayerAll()");
    return m_LayerCtrl.EditSelectAll();
}

int CCptDrawCommand::SelectObjectAll()
{
    CptDrawJournal(u"SelectObjectAll()");
    return m_LayerCtrl.EditSelectAll2();
}

int CCptDrawCommand::SelectAppend(int nDirection)
{
    CptDrawJournal(u"SelectAppend( %d )", nDirection);
    if (m_LayerCtrl.GetActiveObjectCntTotal() == 0) return 0;
    const RECT rc = m_LayerCtrl.GetActiveObjectGroupRect();
    // The edge that stays is the selection's far edge on that side; every
    // other edge is open to the plane's end.
    RECT area = {INT_MIN, INT_MIN, INT_MAX, INT_MAX};
    switch (nDirection) {
    case 0: area.right = rc.right; break;
    case 1: area.bottom = rc.bottom; break;
    case 2: area.left = rc.left; break;
    case 3: area.top = rc.top; break;
    default: break;
    }
    return m_LayerCtrl.SelectObject(area, 2, 0);
}

int CCptDrawCommand::SelectNextObject()
{
    CptDrawJournal(u"SelectNextObject()");
    return m_LayerCtrl.EditSelectNext();
}

int CCptDrawCommand::SelectBackObject()
{
    CptDrawJournal(u"SelectBackObject()");
    return m_LayerCtrl.EditSelectBack();
}

int CCptDrawCommand::DeselectAllObject()
{
    CptDrawJournal(u"DeselectAllObject()");
    if (m_LayerCtrl.GetActiveObjectCntTotal() == 0) return 0;
    m_LayerCtrl.UnSelectAllObject();
    return 1;
}

int CCptDrawCommand::SelectPoint(int n)
{
    CCptDrawObject* pObject = m_LayerCtrl.GetOneActiveObject();
    if (pObject == nullptr || !IsPointListKind(pObject->GetType())) return 0;
    auto* pPoly = static_cast<CCptDrawPoly*>(pObject);
    if (n == pPoly->GetSelect()) return 0;
    CptDrawJournal(u"SelectPoint( %d )", n);
    if (n >= 0 && n <= pPoly->GetSize()) pPoly->SetSelect(n);
    return 1;
}

int CCptDrawCommand::SelectNextPoint()
{
    CptDrawJournal(u"SelectNextPoint()");
    return m_LayerCtrl.EditSelPointNext();
}

int CCptDrawCommand::SelectBackPoint()
{
    CptDrawJournal(u"SelectBackPoint()");
    return m_LayerCtrl.EditSelPointBack();
}

int CCptDrawCommand::MoveActiveObject(int dx, int dy, BOOL bSnap)
{
    CptDrawJournal(u"MoveActiveObject( %d, %d, %s )", dx, dy, JournalBool(bSnap));
    return m_LayerCtrl.MoveActiveObject(dx, dy, bSnap);
}

int CCptDrawCommand::ResizeActiveObject(double dWidth, double dHeight, int nAnchor, BOOL bKeep)
{
    CptDrawJournal(u"ResizeActiveObject( %f, %f, %d, %s )", dWidth, dHeight, nAnchor, JournalBool(bKeep));
    return m_LayerCtrl.ResizeActiveObject(dWidth, dHeight, nAnchor, bKeep);
}

int CCptDrawCommand::CopyActiveObject(int dx, int dy, BOOL bNote, BOOL bFlag)
{
    CptDrawJournal(u"CopyActiveObject( %d, %d, %s, %s )", dx, dy, JournalBool(bNote), JournalBool(bFlag));
    CQvsFile file;
    InitializeQvsFile(&file);
    return int(file.m_QvoFile.CopyActiveObject(&m_LayerCtrl, dx, dy, bFlag));
}

int CCptDrawCommand::MoveActivePoint(int nHandle, CDblPoint pt, int nMode)
{
    CptDrawJournal(u"MoveActivePoint( %d, (%f,%f), %d )", nHandle, pt.x, pt.y, nMode);
    return m_LayerCtrl.MoveActivePoint(nHandle, pt, nMode);
}

int CCptDrawCommand::MoveActiveObjectPoint(UINT nPointCode, int nAmount)
{
    CptDrawJournal(u"MoveActiveObjectPoint( %d, %d )", int(nPointCode), nAmount);
    return m_LayerCtrl.MoveActiveObjectPoint(nPointCode, nAmount);
}

int CCptDrawCommand::DeleteActiveObject()
{
    CptDrawJournal(u"DeleteActiveObject()");
    // A text in edit takes the Delete key as a character deletion.
    if (m_LayerCtrl.OnKeyDown(46, 0, 0) != 0) return 1;
    return m_LayerCtrl.DeleteActiveObject();
}

int CCptDrawCommand::SetActiveObjectName(const char16_t* pszName, const char16_t* pszName2)
{
    CptDrawJournal(u"SetActiveObjectName( %s, %s )", pszName, pszName2);
    m_LayerCtrl.ChangeActiveObjectTagName(pszName, pszName2);
    return 1;
}

int CCptDrawCommand::SetActiveObjectName(const char16_t* pszName)
{
    CptDrawJournal(u"SetActiveObjectName( %s )", pszName);
    m_LayerCtrl.ChangeActiveObjectTagName(pszName, nullptr);
    return 1;
}

int CCptDrawCommand::SetActiveObjectName2(const char16_t* pszName2)
{
    CptDrawJournal(u"SetActiveObjectName2( %s )", pszName2);
    m_LayerCtrl.ChangeActiveObjectTagName(nullptr, pszName2);
    return 1;
}

int CCptDrawCommand::GetActiveObjectVisible()
{
    CCptDrawObject* pObject = m_LayerCtrl.GetFirstActiveObject();
    return pObject ? pObject->GetVisible() : 0;
}

int CCptDrawCommand::SetActiveObjectVisible(BOOL bShow)
{
    CptDrawJournal(u"SetActiveObjectVisible( %s )", JournalBool(bShow));
    return m_LayerCtrl.VisibleActiveObject(bShow, s_ObjectHideLock);
}

int CCptDrawCommand::SetActiveObjectLock(BOOL bLock)
{
    CptDrawJournal(u"SetActiveObjectLock( %s )", JournalBool(bLock));
    return m_LayerCtrl.LockActiveObject(bLock);
}

int CCptDrawCommand::GroupActiveObject(int nType)
{
    InitializeDefaultGrp();
    CptDrawJournal(u"GroupActiveObject( %d )", nType);
    return m_LayerCtrl.GroupActiveObject(nType, s_GroupCountLimit);
}

int CCptDrawCommand::UngroupActiveObject()
{
    CptDrawJournal(u"UngroupActiveObject()");
    return m_LayerCtrl.UnGroupActiveObject();
}

int CCptDrawCommand::DropActiveObject(const char16_t* pszInsertPath, BOOL bFlag)
{
    CptDrawJournal(u"DropActiveObject( %s, %s )", pszInsertPath, JournalBool(bFlag));
    return m_LayerCtrl.DropActiveObject2(CString(pszInsertPath ? pszInsertPath : u""), bFlag);
}

int CCptDrawCommand::DropActiveObject(int nIndex, BOOL bFlag)
{
    CptDrawJournal(u"DropActiveObject( %d, %s )", nIndex, JournalBool(bFlag));
    return m_LayerCtrl.DropActiveObject(nIndex, bFlag);
}

int CCptDrawCommand::MoveActiveObjectFront()
{
    CptDrawJournal(u"MoveActiveObjectFront()");
    return m_LayerCtrl.MDownActiveObject();
}

int CCptDrawCommand::MoveActiveObjectForward()
{
    CptDrawJournal(u"MoveActiveObjectForward()");
    return m_LayerCtrl.DownActiveObject();
}

int CCptDrawCommand::MoveActiveObjectBackward()
{
    CptDrawJournal(u"MoveActiveObjectBackward()");
    return m_LayerCtrl.UpActiveObject();
}

int CCptDrawCommand::MoveActiveObjectBack()
{
    CptDrawJournal(u"MoveActiveObjectBack()");
    return m_LayerCtrl.MUpActiveObject();
}

int CCptDrawCommand::AlignActiveObjectWithLayer(int nCode, double dLeft, double dTop, double dRight, double dBottom)
{
    CptDrawJournal(u"AlignActiveObjectWithLayer( %d, %f, %f, %f, %f )", nCode, dLeft, dTop, dRight, dBottom);
    return m_LayerCtrl.MoveActiveObjectFullPagePosition(nCode, dLeft, dTop, dRight, dBottom, 0);
}

int CCptDrawCommand::AlignActiveObjectWithObject(int nCode)
{
    CptDrawJournal(u"AlignActiveObjectWithObject( %d )", nCode);
    return m_LayerCtrl.MoveActiveObjectObjectPosition(nCode, 0);
}

int CCptDrawCommand::AlignActiveObjectWithKeyObject(int nCode)
{
    CptDrawJournal(u"AlignActiveObjectWithKeyObject( %d )", nCode);
    return m_LayerCtrl.MoveActiveObjectObjectPosition(nCode, 1);
}

int CCptDrawCommand::DistributeActiveObject(int nCode)
{
    CptDrawJournal(u"DistributeActiveObject( %d )", nCode);
    return m_LayerCtrl.MoveActiveObjectObjectPosAve(nCode);
}

int CCptDrawCommand::DistributeActiveObject2(int nCode, int nGap)
{
    CptDrawJournal(u"MoveActiveObjectObjectPosAve2( %d, %d )", nCode, nGap);
    return m_LayerCtrl.MoveActiveObjectObjectPosAve2(nCode, nGap);
}

double CCptDrawCommand::GetActivePropertyPicture_RotationAngle()
{
    CCptDrawObject* pObject = m_LayerCtrl.GetOneActiveObject();
    if (pObject == nullptr || pObject->GetType() != kTypePicture || pObject->GetLock() == 2) return 0.0;
    return pObject->GetRotationAngle();
}
