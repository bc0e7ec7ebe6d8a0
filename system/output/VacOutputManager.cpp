#include "system/output/VacOutputManager.h"

#include "raster/KWFrameBuffer.h"
#include "system/output/Plumo3DOutputCtrls.h"
#include "system/output/VacLineCtrl.h"

namespace ovrin::plumo {

CVacOutputManager::CVacOutputManager() : CLogWrite(u"CVacOutputManager", kLogOutputCtrl) {}

CVacOutputManager::~CVacOutputManager() = default;

// ---- Backgrounds -------------------------------------------------------------

void CVacOutputManager::ChangeHwCtrlBackground(int nLine, BackgroundType nType)
{
    if (IsLine(nLine) && m_pLineCtrl[nLine] != nullptr) m_pLineCtrl[nLine]->ChangeHwBackground(nType);
}

void CVacOutputManager::ChangePvCtrlBackground(int nLine, BackgroundType nType, DWORD dwColor, CKWFrameBuffer* pPicture)
{
    CPlumo3D_PreviewCtrl* pPreview = IsLine(nLine) ? m_pPvCtrl[nLine] : nullptr;
    if (pPreview == nullptr) return;
    const auto colour = [pPreview](float r, float g, float b) {
        pPreview->ChangeBGColor(r, g, b, 1.0f);
        pPreview->SetBGSwitch(0);
    };
    switch (nType) {
    case BackgroundType::Black: colour(0.0f, 0.0f, 0.0f); break;
    case BackgroundType::White: colour(1.0f, 1.0f, 1.0f); break;
    case BackgroundType::Gray: colour(0.5f, 0.5f, 0.5f); break;
    case BackgroundType::Color:
        colour(float((dwColor >> 16) & 0xFF) / 255.0f, float((dwColor >> 8) & 0xFF) / 255.0f,
               float(dwColor & 0xFF) / 255.0f);
        break;
    case BackgroundType::Image:
        if (pPicture != nullptr && pPicture->GetBufferByte() != nullptr) {
            pPreview->SetBGTexture(pPicture->GetBufferByte(), int(pPicture->GetWidth()), int(pPicture->GetHeight()),
                                   32);
            pPreview->SetBGSwitch(1);
        }
        break;
    default: break;
    }
}

int64_t CVacOutputManager::ChangeBackground(int nLine, int nTarget, BackgroundType nType, DWORD dwColor,
                                            CKWFrameBuffer* pPicture)
{
    if (nLine < 0 || nLine >= m_nMaxLine || !IsLine(nLine)) return ERROR_OUTCTRL_INVALID_VALUE;
    int64_t nHardware = ERROR_OUTCTRL_INTERNAL_ERROR, nPreview = ERROR_OUTCTRL_INTERNAL_ERROR;
    if (nTarget == 0 || nTarget == 1) {
        if (nType == BackgroundType::Linear || nType == BackgroundType::Black || nType == BackgroundType::Input1) {
            ChangeHwCtrlBackground(nLine, nType);
            m_nHwBackground[nLine] = nType;
            nHardware = SUCCESS;
        } else {
            nHardware = ERROR_OUTCTRL_INVALID_VALUE;
        }
    }
    if (nTarget == 0 || nTarget == 2) {
        if (nType >= BackgroundType::Black && nType <= BackgroundType::Image) {
            ChangePvCtrlBackground(nLine, nType, dwColor, pPicture);
            m_nPvBackground[nLine] = nType;
            nPreview = SUCCESS;
        } else {
            nPreview = ERROR_OUTCTRL_INVALID_VALUE;
        }
    }
    return nHardware == SUCCESS || nPreview == SUCCESS ? SUCCESS : ERROR_OUTCTRL_INVALID_VALUE;
}

// ---- Queries -------------------------------------------------------------------

BackgroundType CVacOutputManager::GetPvBackground(int nLine) const
{
    return IsLine(nLine) ? m_nPvBackground[nLine] : BackgroundType::Linear;
}

BackgroundType CVacOutputManager::GetHwBackground(int nLine) const
{
    return IsLine(nLine) ? m_nHwBackground[nLine] : BackgroundType::Linear;
}

int CVacOutputManager::GetLineHwMode(int nLine) const
{
    return IsLine(nLine) ? m_nLineHwMode[nLine] : -1;
}

} // namespace ovrin::plumo
