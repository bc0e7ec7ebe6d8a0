// The checks made before a document goes into the scene store: it is
// looked at as the playout side will see it, refused when it cannot be
// played, and the operator is told about content that will not play as
// drawn or asked when a limit of the playout side is exceeded. Every box
// goes through the program's message-box host.

#include "engine/scenestore/QvsFile.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/layers/LayerStep.h"
#include "engine/objects/CptDrawAnime.h"
#include "platform/MessageBox.h"

namespace {

// Decides whether a document may be saved, answering 1 to go on and 0 to stop. The layer mode
// selects the checks: a single layer is examined directly, a step sequence has its layer numbers
// and thumbnail step validated before its layers are examined in turn, and a third kind only has
// its sounds counted. Plain reports let the save go on, while a refusal or a cancelled question
// stops it. The common anime cycle is worked out from the array that the anime report has filled.
constexpr int kFieldsPerSecond = 30;
constexpr int kCommonMultiplePasses = 1000;
constexpr int kSpecialPlane = 9999;
constexpr int kSoundMax = 10;

void ShowOk(const CString& strText) { KwMessageBox(strText, CString(), MB_OK); }

} // namespace

// Finds the first field at which the animes with loop count 0 end a cycle together, moving those
// that lag forward until none is behind the furthest. Ends of 10 and 15 with cycles of the same
// lengths become 20 and 30 in the first pass, 30 and 30 in the second, and the third moves
// nothing, so the result is 30. With no such anime the result is 0.
int CQvsFile::CheckAnimeCommonMultiple(const std::vector<CCptDrawObject*>& frames)
{
    struct CYCLE {
        int64_t nEnd, nCycle;
    };
    std::vector<CYCLE> cycles;
    for (CCptDrawObject* pObject : frames) {
        const auto* pAnime = dynamic_cast<const CCptDrawAnime*>(pObject);
        if (!pAnime || pAnime->GetLoopCnt() != 0) continue;
        const int64_t s = pAnime->GetStartWait(), w = pAnime->GetAnimeWait(), n = pAnime->GetSceneCnt();
        int64_t s1 = s, w1 = w;
        // Halving is integer division, so a wait of 5 becomes 2. Modes 2 and 3 keep both waits
        // whole; in the remaining modes m_nAnimeStartWaitMode decides about the start wait alone.
        if (m_nAnimeStartWaitMode2 == 1) {
            s1 = s / 2;
            w1 = w / 2;
        } else if (m_nAnimeStartWaitMode2 != 2 && m_nAnimeStartWaitMode2 != 3) {
            s1 = m_nAnimeStartWaitMode == 1 ? s : s / 2;
        }
        // Later cycles halve the wait in the first mode only.
        const int64_t w2 = m_nAnimeStartWaitMode2 == 1 ? w / 2 : w;
        // A scene takes its wait plus one field, and the start wait enters the first end only:
        // with whole waits, start 6, wait 4 and 3 scenes give an end of 21 and a cycle of 15.
        cycles.push_back({s1 + (w1 + 1) * n, (w2 + 1) * n});
    }
    if (cycles.empty()) return 0;
    int64_t T = 0;
    for (const CYCLE& c : cycles) T = std::max(T, c.nEnd);
    for (int nPass = 0;; ++nPass) {
        bool bMoved = false;
        for (CYCLE& c : cycles) {
            if (c.nEnd >= T) continue;
            c.nEnd += c.nCycle;
            T = std::max(T, c.nEnd);
            bMoved = true;
        }
        if (!bMoved) break;
        // Some ends never meet, such as 10 and 15 with cycles of 10 each, and would loop for ever.
        // INT_MAX stands for that case.
        if (nPass + 1 >= kCommonMultiplePasses) return INT_MAX;
    }
    return int(std::min<int64_t>(T, INT_MAX));
}

int CQvsFile::CheckSave()
{
    if (!m_pLayerCtrl) return 1;
    CLayerCtrl& ctrl = *m_pLayerCtrl;

    // The slide and anime report, the anime cycle question and the roll
    // message of one layer; 0 when the operator cancels.
    auto checkLayer = [this](CLayer* pLayer, bool bLogReport) -> int {
        // The anime array is filled along with its report text and read again by the cycle
        // question below; left empty, it gives a length of 0 and no question.
        std::vector<CCptDrawObject*> inSlides, outSlides, animes;
        CString strIn, strOut, strAnime;
        if (!pLayer->GetSlideInArray().empty()) CreateSafeSlideArray(inSlides, pLayer->GetSlideInArray(), strIn);
        if (!pLayer->GetSlideOutArray().empty()) CreateSafeSlideArray(outSlides, pLayer->GetSlideOutArray(), strOut);
        if (!pLayer->GetAnimeArray().empty()) CreateSafeAnimeArray(animes, pLayer->GetAnimeArray(), strAnime);
        CString strReport;
        if (!strIn.IsEmpty()) strReport += CString(u"[インスライド]\n") + strIn + u"\n";
        if (!strOut.IsEmpty()) strReport += CString(u"[アウトスライド]\n") + strOut + u"\n";
        if (!strAnime.IsEmpty()) strReport += CString(u"[アニメ]\n") + strAnime + u"\n";
        if (!strReport.IsEmpty()) {
            // Each section ends in a line feed, so the last one is cut off.
            strReport = strReport.Left(strReport.GetLength() - 1);
            ShowOk(strReport);
            if (bLogReport) WriteLog(1, strReport);
        }

        if (m_nAnimeCommonMultiple > 0) {
            const int T = CheckAnimeCommonMultiple(animes);
            // The product is taken in 64 bits so a large limit cannot overflow. With a limit of 10
            // seconds, 300 fields pass and 301 raise the question, where both figures read 10
            // because the division drops the remainder.
            if (int64_t(T) > int64_t(m_nAnimeCommonMultiple) * kFieldsPerSecond) {
                CString strMsg;
                strMsg.Format(u"アニメ尺の最少公倍数が%d秒(%d秒)をオーバーしています。\nそのまま保存しますか？",
                              m_nAnimeCommonMultiple, T / kFieldsPerSecond);
                WriteLog(1, strMsg);
                if (KwMessageBox(strMsg, CString(), MB_OKCANCEL) != IDOK) return 0;
            }
        }

        int nLimit = 0;
        if (pLayer->GetRollType() == 1 && m_nScrollHMax > 0 && pLayer->GetWidth() > m_nScrollHMax)
            nLimit = m_nScrollHMax;
        else if (pLayer->GetRollType() == 2 && m_nScrollVMax > 0 && pLayer->GetHeight() > m_nScrollVMax)
            nLimit = m_nScrollVMax;
        // This is a notice only, and the layer still passes. A limit of 0 or less turns the check
        // off for its direction.
        if (nLimit > 0) {
            CString strMsg;
            strMsg.Format(u"スクロールサイズが作画制限サイズ(%dpixel)をオーバーしています。\n"
                          u"この素材を送出できない可能性があります。",
                          nLimit);
            ShowOk(strMsg);
            WriteLog(1, strMsg);
        }
        return 1;
    };

    auto refuse = [this](const char16_t* pszText) {
        ShowOk(pszText);
        WriteLog(1, pszText);
        return 0;
    };

    switch (ctrl.GetLayerMode()) {
    case 0: {
        CLayer* pLayer = ctrl.GetLayerCount() > 0 ? ctrl.GetLayer(0) : nullptr;
        return pLayer ? checkLayer(pLayer, true) : 1;
    }
    case 1: {
        const int nSteps = ctrl.GetLayerStepSize();
        if (nSteps == 0) return refuse(u"レイヤーステップが設定されていません");
        const int nLayers = ctrl.GetLayerCount();
        for (int i = 0; i < nSteps; ++i) {
            const CLayerStep& step = ctrl.GetLayerStep(i);
            for (int p = 0; p < 2; ++p) {
                const int n = step.GetLayerNo(p);
                // Layer numbers are one-based and 0 stands for no layer, so with 3 layers the
                // values 0 to 3 pass and 4 is refused.
                if (n != kSpecialPlane && (n < 0 || n > nLayers))
                    return refuse(u"ステップに無効なレイヤーが指定されています");
            }
        }
        // The thumbnail step is one-based with 0 for none, so a value equal to the step count
        // names the last step.
        if (ctrl.GetLayerThumbnailStep() > nSteps) return refuse(u"無効なステップをサムネイルに指定しています");
        for (int i = 0; i < nLayers; ++i) {
            CLayer* pLayer = ctrl.GetLayer(i);
            // The first cancel ends the whole check, and later layers are not examined.
            if (pLayer && !checkLayer(pLayer, false)) return 0;
        }
        return 1;
    }
    case 3: {
        CLayer* pLayer = ctrl.GetLayerCount() > 0 ? ctrl.GetLayer(0) : nullptr;
        if (!pLayer) return 1;
        int nSounds = 0;
        for (int i = 0; i < CLayer::SOUND_MAX; ++i)
            if (!pLayer->Get3DSoundPath(i).IsEmpty()) ++nSounds;
        if (nSounds <= kSoundMax) return 1;
        // The text spells out the 10, so it has to change together with kSoundMax.
        const CString strMsg(u"音声ファイル数が最大数(10)をオーバーしています。\nそのまま保存しますか？");
        WriteLog(1, strMsg);
        return KwMessageBox(strMsg, CString(), MB_OKCANCEL) == IDOK ? 1 : 0;
    }
    default:
        return 1;
    }
}
