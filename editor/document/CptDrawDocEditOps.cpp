// The small edit operations the canvas view, the main frame and the panes
// call instead of driving the engine themselves. Each runs the document's
// edit pattern: a refusal leaves the document untouched; a result that went
// ahead marks it modified (unless a selection only changed), takes the
// snapshot and sends one hint.
#include "editor/document/CptDrawDoc.h"

#include <array>
#include <cmath>

#include "editor/app/CptDrawApp.h"
#include "editor/document/CptDrawDocInternal.h"
#include "editor/document/DocEditBoxes.h"
#include "editor/document/DocEditSeams.h"
#include "editor/document/DocEditTables.h"
#include "editor/tools/ImageProcDialog.h"
#include "editor/tools/WylLogoMaskDialog.h"
#include "engine/command/CptDrawCommand.h"
#include "engine/layers/Layer.h"
#include "engine/objects/CptDrawLogo.h"
#include "engine/objects/CptDrawPicture.h"
#include "engine/objects/CptDrawText.h"
#include "platform/MessageBox.h"

namespace {

constexpr int KIND_PICTURE = 9;
constexpr int KIND_LOGO = 81;

// The image pixels that lie outside the caption on one axis: the picture
// starts at dPos with nTrimNear pixels cut from its near side and shows
// nSize image pixels in dShown caption pixels.
void OutsideCounts(int nSize, int nTrimNear, int nTrimFar, double dPos, double dShown, double dBase, int& nNear,
                   int& nFar)
{
    nNear = nFar = 0;
    const int nVisible = nSize - nTrimNear - nTrimFar;
    if (nVisible <= 0) return;
    const double s = dShown / nVisible;
    if (s <= 0) return;
    const double d0 = dPos - nTrimNear * s;
    nNear = std::max(0, static_cast<int>(std::floor(-d0 / s)));
    nFar = std::max(0, static_cast<int>(std::floor((d0 + nSize * s - dBase) / s)));
}

} // namespace

// The generic label "レイヤー選択" keeps a layer selection an ordinary,
// modified step: it names what happened and is never merged with the
// selection steps, as a selection label would be.
int CCptDrawDoc::SelectLayerWithUndo(CLayer* pLayer)
{
    if (GetCommand()->SelectLayer(pLayer) == 0) return 0;
    EditSucceeded(TRUE, KW_EDIT_LABEL_TEXT, u"レイヤー選択", HINT_LAYER_SELECTED);
    return 1;
}

int CCptDrawDoc::AddPictureObject(int x, int y, const char16_t* pszFile)
{
    if (GetCommand()->AddNewPix(CDblPoint{double(x), double(y)}, pszFile, 0, 0) == 0) return 0;
    EditSucceeded(TRUE, 19985, nullptr, HINT_LAYERS_CHANGED);
    return 1;
}

int CCptDrawDoc::AddMovieObject(int x, int y, const char16_t* pszFile)
{
    if (GetCommand()->AddNewMovie(CDblPoint{double(x), double(y)}, pszFile) == 0) return 0;
    EditSucceeded(TRUE, 19998, nullptr, HINT_LAYERS_CHANGED);
    return 1;
}

int CCptDrawDoc::AddSplineCurve(std::vector<CDblPoint>& points)
{
    if (GetCommand()->AddNewSplineCurve(&points) == 0) return 0;
    EditSucceeded(TRUE, 19993, nullptr, HINT_LAYERS_CHANGED);
    return 1;
}

namespace {

// A selection result: 1 objects (hint 32783), 2 a layer change with it
// (32782); the document stays unmodified.
int SelectionResult(CCptDrawDoc& doc, int nResult)
{
    if (nResult == 1 || nResult == 2)
        doc.EditSucceeded(FALSE, 19977, nullptr, nResult == 1 ? HINT_SELECTION_CHANGED : HINT_LAYER_SELECTED);
    return nResult != 0;
}

} // namespace

int CCptDrawDoc::SelectObjectWithUndo(CCptDrawObject* pObject, int nMode)
{
    return SelectionResult(*this, GetCommand()->SelectObject(pObject, nMode));
}

int CCptDrawDoc::SelectObjectAtPoint(POINT pt, int nMode)
{
    return SelectionResult(*this, GetCommand()->SelectObject(&pt, nMode));
}

int CCptDrawDoc::SetRollLength(int nLength)
{
    if (GetCommand()->SetActiveLayerScrollLength(nLength) == 0) return 0;
    EditSucceeded(TRUE, KW_EDIT_LABEL_TEXT, u"長尺ロール長さ指定", HINT_EDIT_COMMAND);
    return 1;
}

int CCptDrawDoc::DropSelectedObjects(const char16_t* pszTarget, BOOL bFlag)
{
    if (GetCommand()->DropActiveObject(pszTarget, bFlag) == 0) return 0;
    EditSucceeded(TRUE, KW_EDIT_LABEL_TEXT, u"オブジェクトの並び順変更", HINT_LAYERS_CHANGED);
    return 1;
}

int CCptDrawDoc::SetObjectName(const char16_t* pszName)
{
    const int nResult = GetCommand()->SetActiveObjectName(pszName);
    if (nResult != 0) EditSucceeded(TRUE, 20001, nullptr, HINT_PROPERTIES_CHANGED);
    return nResult;
}

int CCptDrawDoc::SetObjectName2(const char16_t* pszName)
{
    const int nResult = GetCommand()->SetActiveObjectName2(pszName);
    if (nResult != 0) EditSucceeded(TRUE, 20001, nullptr, HINT_PROPERTIES_CHANGED);
    return nResult;
}

int CCptDrawDoc::TextKeyDown(UINT nKey, UINT nRepeat, UINT nFlags)
{
    // Where the caret and the selection of the one text being edited stand.
    const auto caret = [this] {
        std::array<LONG, 4> a{-1, -1, -1, -1};
        CCptDrawObject* p = GetCommand()->GetLayerCtrl()->GetOneActiveObject();
        if (p != nullptr && p->GetType() == 1 && GetCommand()->GetLayerCtrl()->GetActiveObjectCnt() == 1) {
            const auto* t = static_cast<const CCptDrawText*>(p);
            a = {t->GetEdit(), t->GetCaretChar(), t->GetStartChar(), t->GetEndChar()};
        }
        return a;
    };
    const std::array<LONG, 4> before = caret();
    // 1: the character selection moved; 2: the text changed.
    const int nResult = GetCommand()->DoActiveTextKeyDown(nKey, nRepeat, nFlags);
    if (nResult == 1) {
        // A key the text takes without moving anything (a letter, whose
        // character follows with its own update, or Delete at the end) is
        // recorded as the selection step it is, but the views and panes
        // would only show again what they show.
        const std::array<LONG, 4> after = caret();
        if (after[0] != -1 && after == before) AddUndo(19979, 0, nullptr);
        else EditSucceeded(FALSE, 19979, nullptr, HINT_PROPERTIES_CHANGED);
    } else if (nResult == 2) {
        EditSucceeded(TRUE, 19983, nullptr, HINT_PROPERTIES_CHANGED);
    }
    return nResult == 1 || nResult == 2 ? 1 : 0;
}

int CCptDrawDoc::SetTextFont(const char16_t* pszFace)
{
    if (GetCommand()->SetActiveTextFont(pszFace, -1) == 0) return 0;
    EditSucceeded(TRUE, 20008, nullptr, HINT_PROPERTIES_CHANGED);
    return 1;
}

int CCptDrawDoc::SetTextScaleW(int nPercent)
{
    if (GetCommand()->SetActiveTextScaleW(nPercent) == 0) return 0;
    EditSucceeded(TRUE, 20008, nullptr, HINT_PROPERTIES_CHANGED);
    return 1;
}

int CCptDrawDoc::SetTextScaleH(int nPercent)
{
    if (GetCommand()->SetActiveTextScaleH(nPercent) == 0) return 0;
    EditSucceeded(TRUE, 20008, nullptr, HINT_PROPERTIES_CHANGED);
    return 1;
}

int CCptDrawDoc::ChangeLogoId(const char16_t* pszName, const char16_t* pszFile, int nMode, BOOL bFlag)
{
    int nResult;
    if (bFlag) {
        // The catalogue's edge preset for this caption's template, else
        // for template 1; none gives no edge in opaque black.
        const CWylInfo& info = CWylInfo::Get();
        const CString strTemplate = GetCommand()->GetLayerCtrl()->GetTemplate();
        const CWylInfo::CLogo* pEntry = nullptr;
        for (const auto& logo : info.m_arrLogo)
            if (logo.nKind == 1 && logo.strTemplateId == strTemplate) { pEntry = &logo; break; }
        if (pEntry == nullptr)
            for (const auto& logo : info.m_arrLogo)
                if (logo.nKind == 1 && logo.strTemplateId == CString(u"1")) { pEntry = &logo; break; }
        int nValue = 0;
        DWORD dwColor = 0xFF000000;
        if (pEntry != nullptr) {
            const int k = (nMode & 0xFF) == 0 ? 0 : 1;
            if (!pEntry->arrValue[k].empty()) nValue = pEntry->arrValue[k][0];
            if (!pEntry->arrColor[k].empty()) dwColor = pEntry->arrColor[k][0];
        }
        nResult = GetCommand()->ChangeActiveLogoID2(pszName, pszFile, nMode != 0, nValue, dwColor);
    } else {
        nResult = GetCommand()->ChangeActiveLogoID(pszName, pszFile, nMode != 0);
    }
    if (nResult == 0) return 0;
    EditSucceeded(TRUE, 20011, nullptr, HINT_PROPERTIES_CHANGED);
    return 1;
}

int CCptDrawDoc::CopyObjectPalette(const char16_t* pszCellFile, const char16_t* pszDataFile,
                                   const char16_t* pszImageFile, int nAtPoint, double x, double y)
{
    const CCptDrawApp* pApp = GetCptDrawApp();
    const int nPasteNext = pApp != nullptr ? pApp->m_nPasteNext : 0;
    if (GetCommand()->CopyObjectPalette(pszCellFile, pszDataFile, pszImageFile, nAtPoint, x, y, nPasteNext) == 0)
        return 0;
    EditSucceeded(TRUE, KW_EDIT_LABEL_TEXT, u"オブジェクトパレットのコピー", HINT_LAYERS_CHANGED);
    return 1;
}

int CCptDrawDoc::SaveQvoWithMessage(const char16_t* pszPath)
{
    CStringArray arrMessages;
    int nResult;
    {
        CWaitCursor wait;
        nResult = GetCommand()->SaveQvo(pszPath, 1, arrMessages);
    }
    if (nResult == 0) {
        CString strText = u"テロップの保存に失敗しました。";
        if (!arrMessages.empty()) {
            strText += u"\n";
            for (const CString& strLine : arrMessages) strText += CString(u"\n") + strLine;
        }
        AfxMessageBox(strText.GetString(), MB_ICONERROR);
    }
    return nResult;
}

int CCptDrawDoc::FindLayerIndex(CLayer* pLayer)
{
    CLayerCtrl* pCtrl = GetCommand()->GetLayerCtrl();
    for (int i = 0; i < pCtrl->GetLayerCount(); ++i)
        if (pCtrl->GetLayer(i) == pLayer) return i;
    return -1;
}

int CCptDrawDoc::EditPictureImage()
{
    CCptDrawObject* pObject = GetCommand()->GetLayerCtrl()->GetOneActiveObject();
    if (pObject == nullptr || pObject->GetType() != KIND_PICTURE) return 0;
    auto* pPicture = static_cast<CCptDrawPicture*>(pObject);
    CKWFrameBuffer* pImage = pPicture->GetOrgFrameBuffer();
    if (pImage == nullptr || pImage->IsBuffer()) return 0;

    const int W = int(pImage->GetWidth()), H = int(pImage->GetHeight());
    const int l = pPicture->GetTrimLeft(), t = pPicture->GetTrimTop();
    const int r = pPicture->GetTrimRight(), b = pPicture->GetTrimBottom();
    CImageProcDialog dlg;
    if (W - l - r > 0 && H - t - b > 0) {
        OutsideCounts(W, l, r, pPicture->GetX(), pPicture->GetWidth(), double(GetCommand()->GetBaseWidth()),
                      dlg.m_nOutLeft, dlg.m_nOutRight);
        OutsideCounts(H, t, b, pPicture->GetY(), pPicture->GetHeight(), double(GetCommand()->GetBaseHeight()),
                      dlg.m_nOutTop, dlg.m_nOutBottom);
    }
    dlg.m_fbImage = *pImage;
    dlg.m_nTrimLeft = l, dlg.m_nTrimTop = t, dlg.m_nTrimRight = r, dlg.m_nTrimBottom = b;
    if (RunEditDialog([&] { return dlg.DoModal(); }) != IDOK) return 0;

    if (l + t + r + b != 0) {
        if (GetCommand()->TrimActivePictureOrg(dlg.m_nTrimLeft, dlg.m_nTrimTop, dlg.m_nTrimRight,
                                               dlg.m_nTrimBottom) == 0)
            return 0;
    } else if (GetCommand()->UpdateActivePicture(&dlg.m_fbImage, dlg.m_nPosX, dlg.m_nPosY) == 0) {
        return 1;
    }
    EditSucceeded(TRUE, 20011, nullptr, HINT_PROPERTIES_CHANGED);
    return 1;
}

int CCptDrawDoc::EditLogoMask()
{
    CLayerCtrl* pCtrl = GetCommand()->GetLayerCtrl();
    CCptDrawObject* pObject = pCtrl->GetOneActiveObject();
    if (pObject == nullptr || pObject->GetType() != KIND_LOGO) return 0;
    CWylLogoMaskDialog dlg;
    dlg.m_pLayerCtrl = pCtrl;
    dlg.m_pLogo = static_cast<CCptDrawLogo*>(pObject);
    if (RunEditDialog([&] { return dlg.DoModal(); }) != IDOK) return 0;
    pObject->Create();
    pCtrl->RenewActiveObject(0);
    EditSucceeded(TRUE, KW_EDIT_LABEL_TEXT, u"エッジマスク変更", HINT_PROPERTIES_CHANGED);
    return 1;
}
