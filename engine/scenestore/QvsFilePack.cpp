// The draw file of a scene and the image pack beside it. The pack holds
// every cached picture the caption refers to: pictures by their id and the
// textures of the brushes in use, collected into the image cache's output
// list under the cache's lock and written by the cache.
#include "engine/scenestore/QvsFile.h"

#include <string>

#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawGroup.h"
#include "engine/objects/CptDrawObject.h"
#include "engine/objects/CptDrawPicture.h"
#include "engine/objects/CptDrawText.h"
#include "engine/objects/DrawInfo.h"
#include "engine/scenestore/CashCollection.h"
#include "system/base/VyrLog.h"

namespace {

constexpr int kItemText = 1;
constexpr int kItemPicture = 9;
constexpr int kItemGroup = 10;
constexpr int kBrushTexture = 1;

void AddId(const CString& strId)
{
    if (!strId.IsEmpty()) CDrawInfo::GetCashCollection()->AddOutputArray(strId.GetString());
}

void AddTexture(const _KWK_BRUSH& brush)
{
    if (brush.nKind != kBrushTexture) return;
    const size_t n = std::char_traits<char16_t>::length(brush.szCashName);
    const size_t nMax = sizeof brush.szCashName / sizeof brush.szCashName[0];
    AddId(CString(std::u16string(brush.szCashName, n < nMax ? n : nMax).c_str()));
}

// The face, the layered face while it is switched on, and the decoration
// slots in use.
void AddTextures(const CDrawInfo& info)
{
    AddTexture(info.GetFace());
    if (info.GetEnableLayered()) AddTexture(info.GetLayerdFace());
    for (int i = 0; i < CDrawInfo::DecorateMax; ++i) {
        const _KWK_DECORATE decorate = info.GetDecorate(i);
        if (decorate.nKind != 0) AddTexture(decorate.brush);
    }
}

} // namespace

int CQvsFile::SaveQvo(const CString& strPath, CLayerCtrl* pLayerCtrl)
{
    WriteLogFormat(0, u"ＱＶＯファイル(%s)の保存", strPath.GetString());
    const int nResult = m_QvoFile.Save(strPath.GetString(), pLayerCtrl);
    if (nResult != 0) return nResult;
    AddErrorLog(strPath, u"ＱＶＯファイル(%s)の保存に失敗しました。");
    CString strError = m_QvoFile.GetErrMsg();
    if (!strError.IsEmpty()) {
        strError.Replace(u"\r", u"");
        WriteLog(2, strError);
        // The cause (a full disk, a folder that is gone) goes to the
        // operator too, on a line of its own after the file's.
        strError.Replace(u"\n", u" ");
        strError.Trim();
        m_arrErrorPath.push_back(strPath);
        m_arrErrorMsg.push_back(strError);
    }
    return 0;
}

int CQvsFile::SaveQvd(const CString& strPath, CLayerCtrl* pLayerCtrl)
{
    WriteLogFormat(0, u"画像埋め込みファイル(%s)の保存", strPath.GetString());
    CCashCollection& cash = *CDrawInfo::GetCashCollection();
    int nResult = 0;
    cash.Lock();
    try {
        cash.ClearOutputArray();
        if (pLayerCtrl)
            for (CLayer* pLayer : pLayerCtrl->GetLayerArray())
                if (pLayer)
                    for (CCptDrawObject* pObject : pLayer->GetObjectsArray()) SaveQvd_Obj(pObject);
        nResult = cash.SaveOutputArray(strPath.GetString(), m_bEmbedImages);
    } catch (...) {
        nResult = 0;
    }
    cash.Unlock();
    if (nResult == 0) AddErrorLog(strPath, u"画像埋め込みファイル(%s)の保存に失敗しました。");
    return nResult;
}

int CQvsFile::SaveQvd_Obj(CCptDrawObject* pObject)
{
    if (!pObject) return 1;
    switch (pObject->GetType()) {
    case kItemGroup:
        if (auto* pGroup = dynamic_cast<CCptDrawGroup*>(pObject))
            for (CCptDrawObject* pMember : pGroup->GetGroupArray()) SaveQvd_Obj(pMember);
        break;
    case kItemPicture:
        if (auto* pPicture = dynamic_cast<CCptDrawPicture*>(pObject)) AddId(pPicture->GetFilePathID());
        break;
    case kItemText:
        if (auto* pText = dynamic_cast<CCptDrawText*>(pObject))
            for (CDrawInfo* pChar : pText->GetDrawInfoArray())
                if (pChar) AddTextures(*pChar);
        break;
    default: break;
    }
    AddTextures(*pObject);
    return 1;
}
