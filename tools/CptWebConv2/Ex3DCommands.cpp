/*
 * Changes the extended 3D settings of the engine's single 3D layer, either by loading them from a
 * file or by applying a request record and its frames. Both commands log the request first, then
 * look up the layer, and end in one outcome line where result 0 means success. Request frames are
 * copied out of the raw structure, then replace the layer's list or are merged into it.
 */
#include "tools/CptWebConv2/Ex3DCommands.h"

#include <algorithm>
#include <cstring>

#include "engine/command/CptDrawCommand.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/scenestore/QvsFile.h"
#include "platform/Clock.h"
#include "system/base/VyrFiles.h"
#include "tools/CptWebConv2/LogText.h"
#include "tools/CptWebConv2/ServerChannels.h"

namespace {

constexpr int kFileChecks = 3;
constexpr DWORD kFileCheckWait = 250;

// Null unless the engine holds exactly one layer and that layer is in mode 2; both commands turn
// null into result 1.
CLayer* Layer3D(CCptDrawCommand& engine)
{
    CLayerCtrl* pCtrl = engine.GetLayerCtrl();
    if (pCtrl->GetLayerCount() != 1) return nullptr;
    CLayer* pLayer = pCtrl->GetLayer(0);
    return pLayer && pLayer->GetLayerMode() == 2 ? pLayer : nullptr;
}

int Outcome(CCommandContext& c, int nResult, const char16_t* pszFailure)
{
    c.server.Line(nResult == 0 ? u"成功" : pszFailure, nResult == 0 ? 0 : 1, 0, u"Command");
    return nResult;
}

// The request's frames that lie within the structure, as the packet check
// left them; the tag ends at its NUL or its 51st unit.
CLayer::EX3D_FRAME ReadFrame(const std::vector<uint8_t>& st, size_t nAt)
{
    // Copied out because packed entries need not be aligned: entry 1 starts at 36 + 130 = 166, not
    // a multiple of 4.
    EX3D_SET_FRAME raw{};
    std::memcpy(&raw, st.data() + nAt, sizeof raw);
    CLayer::EX3D_FRAME f;
    f.pos = raw.pos, f.x = raw.x, f.y = raw.y, f.w = raw.w, f.h = raw.h, f.rotate = raw.rotate, f.take = raw.take;
    size_t n = 0;
    while (n < std::size(raw.tag) && raw.tag[n] != 0) ++n;
    f.tag = CString(std::u16string(raw.tag, n));
    return f;
}

} // namespace

// Take marks follow tags, not positions. Given own frames at 0 (taken) and 10 (taken, tag B) and a
// request of 10 with tag C and 20 with tag B, frame 10 becomes C and loses its mark, 20 is added
// and gets the mark B had, and frame 0, still first, is marked again.
void MergeEx3DFrames(std::vector<CLayer::EX3D_FRAME>& list, const std::vector<CLayer::EX3D_FRAME>& request)
{
    bool bPlaceholder = false;
    if (!list.empty() && list[0].take == 1 && list[0].skip == 0) {
        bPlaceholder = true;
        list[0].tag.Empty();
        list[0].take = 0;
    }
    // Collected before earlier additions are erased, so the mark of an erased frame survives if
    // the request brings its tag back.
    std::vector<CString> remembered;
    for (auto& e : list) {
        if (e.take == 1 && !e.tag.IsEmpty()) {
            remembered.push_back(e.tag);
            e.tag.Empty();
            e.take = 0;
        }
    }
    std::erase_if(list, [](const CLayer::EX3D_FRAME& e) { return e.skip != 0; });
    for (const auto& f : request) {
        // A frame already at this position keeps its geometry and changes only its tag; a position
        // given twice in the request ends with the later tag.
        auto it = std::find_if(list.begin(), list.end(), [&](const CLayer::EX3D_FRAME& e) { return e.pos == f.pos; });
        if (it != list.end()) {
            it->tag = f.tag;
        } else {
            CLayer::EX3D_FRAME e = f;
            e.skip = 1;
            list.push_back(e);
        }
    }
    if (bPlaceholder && list.empty()) {
        CLayer::EX3D_FRAME e;
        e.take = 1;
        e.skip = 1;
        list.push_back(e);
    }
    std::stable_sort(list.begin(), list.end(),
                     [](const CLayer::EX3D_FRAME& a, const CLayer::EX3D_FRAME& b) { return a.pos < b.pos; });
    if (bPlaceholder) list[0].take = 1;
    // Cut after sorting, so the highest positions are the ones dropped.
    if (list.size() > size_t(kEx3DMaxFrames)) list.resize(size_t(kEx3DMaxFrames));
    for (auto& e : list)
        if (std::find(remembered.begin(), remembered.end(), e.tag) != remembered.end()) e.take = 1;
}

int Ex3DReadCommand(CCommandContext& c)
{
    const CString strPath = ReadTextField(c.packet.structure, 0);
    CString s;
    s.Format(u"拡張３D情報の読み込み[ch=%d][path=%s]", c.nChannel, LogSafeText(strPath).GetString());
    c.server.Line(s, 0, 1, u"Command");
    CLayer* pLayer = Layer3D(c.engine);
    if (!pLayer) return Outcome(c, 1, u"失敗(拡張３D情報無効)");
    bool bExists = false;
    // A path that is not allowed is never looked up and gives the same result 2 as a missing file.
    // An allowed one is checked up to three times, with at most 2 * 250 = 500 ms of sleep.
    if (c.server.IsPathAllowed(c, strPath)) {
        for (int i = 0; i < kFileChecks && !bExists; ++i) {
            if (i > 0) Sleep(kFileCheckWait);
            bExists = CVyrFiles::FileStat(strPath.GetString()) != FALSE;
        }
    }
    if (!bExists) return Outcome(c, 2, u"失敗(拡張３D情報ファイルなし)");
    CQvsFile file;
    c.engine.InitializeQvsFile(&file);
    return Outcome(c, file.LoadEx3D(strPath, pLayer) ? 0 : 3, u"失敗(拡張３D情報ファイルなし) ");
}

int Ex3DSetCommand(CCommandContext& c)
{
    const auto& st = c.packet.structure;
    EX3D_SET_RECORD r{};
    if (!st.empty()) std::memcpy(&r, st.data(), std::min(st.size(), sizeof r));
    // The packet check has placed every entry within the structure.
    const size_t nEntries = size_t(std::max<int64_t>(0, c.packet.nCount));
    std::vector<CLayer::EX3D_FRAME> frames;
    frames.reserve(std::min<size_t>(nEntries, kEx3DMaxFrames));
    CString s;
    s.Format(u"拡張３D情報の設定[ch=%d][speed_mode=%d][speed=%d][start_wait=%d][stop_wait=%d][opt=%d][lock=%d]"
             u"[frame=%d][take_inherit=%d][count=%d]",
             c.nChannel, r.speed_mode, r.speed, r.start_wait, r.stop_wait, r.opt, r.lock, r.frame, r.take_inherit,
             r.count);
    std::u16string line = s.str();
    for (size_t i = 0; i < nEntries; ++i) {
        const size_t nAt = sizeof(EX3D_SET_RECORD) + i * sizeof(EX3D_SET_FRAME);
        if (nAt + sizeof(EX3D_SET_FRAME) > st.size()) break;
        const CLayer::EX3D_FRAME f = ReadFrame(st, nAt);
        CString g;
        g.Format(u"[[pos=%d][x=%d][y=%d][w=%d][h=%d][rotate=%f][take=%d][tag=%s]]", f.pos, f.x, f.y, f.w, f.h,
                 double(f.rotate), f.take, LogSafeText(f.tag).GetString());
        line += g.str();
        // Entries past the 600th are still logged but not applied.
        if (frames.size() < size_t(kEx3DMaxFrames)) frames.push_back(f);
    }
    c.server.Line(CString(line), 0, 1, u"Command");

    CLayer* pLayer = Layer3D(c.engine);
    if (!pLayer) return Outcome(c, 1, u"失敗(拡張３D情報無効)");
    // -1 leaves both mode and speed alone; below, a negative wait or lock does the same for its
    // own setting.
    if (r.speed_mode != -1) {
        pLayer->SetEx3D_SpeedMode(r.speed_mode);
        pLayer->SetEx3D_Speed(r.speed);
    }
    if (r.start_wait >= 0) pLayer->SetEx3D_StartWait(r.start_wait);
    if (r.stop_wait >= 0) pLayer->SetEx3D_StopWait(r.stop_wait);
    if (r.lock >= 0) pLayer->SetEx3D_IsLock(r.lock);
    if (r.frame != 0) {
        auto& list = pLayer->GetEx3D_Frame();
        if (r.take_inherit == 0) {
            list = frames;
            // Cleared so that a later merge keeps these as the caption's own frames instead of
            // erasing them.
            for (auto& e : list) e.skip = 0;
        } else {
            MergeEx3DFrames(list, frames);
        }
    }
    return Outcome(c, 0, u"");
}
