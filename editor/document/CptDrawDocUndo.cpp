// Undo and redo keep whole snapshots of the caption in draw-file form, not
// reversible operations. Pictures stay out of the snapshots (they name
// image-cache ids), so taking a snapshot is also where images that no
// snapshot of any open caption needs may leave the cache.

#include "editor/document/CptDrawDoc.h"

#include "editor/app/AppUtilities.h"
#include "editor/document/CptDrawDocInternal.h"
#include "engine/command/CptDrawIni.h"
#include "engine/objects/DrawInfo.h"
#include "engine/scenestore/CashCollection.h"

#include <algorithm>
#include <new>

namespace {

// Growth step handed to each snapshot's memory file.
constexpr UINT kSnapshotGrowBytes = 8192;
// Caps the undo list alone; the current state is held apart in m_pSnapshot, so 51 states can exist
// at once.
constexpr size_t kMaxUndo = 50;
constexpr uint64_t kDefaultCacheLimitMiB = 500;

// A range test, so the string ids between these two must stay contiguous and belong to selection
// labels only.
bool IsSelectionLabel(UINT nId) { return nId >= IDS_UNDO_SELECT_LAYER && nId <= IDS_UNDO_SELECT_TEXT; }

// Null is skipped because a document without a current snapshot passes an empty m_pSnapshot.
void MarkFile(CCashCollection& cache, CMemFile* pFile)
{
    if (pFile != nullptr) MarkUsedImages(&cache, pFile);
}

}  // namespace

// Null means that saving answered 0 or memory ran out. Callers test for it before they touch the
// history, so a failed snapshot leaves the lists as they were.
std::unique_ptr<CMemFile> CCptDrawDoc::TakeSnapshot()
{
    try {
        auto pFile = std::make_unique<CMemFile>(kSnapshotGrowBytes);
        if (m_CptDrawCommand.SaveFile(pFile.get()) == 0) return nullptr;
        return pFile;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// Records the state as it stands now under the given label. The former current snapshot moves to
// the undo list, unless it is dropped, and the new one takes its place. The three undo vectors are
// parallel: an index means the same step in each, so they must grow and shrink together.
void CCptDrawDoc::AddUndo(UINT nLabelId, int bDropCurrent, const char16_t* pszLabel)
{
    const bool bSelection = IsSelectionLabel(nLabelId);
    if (bSelection && DocDrawIni().GetEnableSelectUndo() == 0) return;

    std::unique_ptr<CMemFile> pFile = TakeSnapshot();
    if (!pFile) return;

    // A run of selection changes leaves one step, not one per click.
    if (m_pSnapshot && (bDropCurrent != 0 || (bSelection && IsSelectionLabel(m_nSnapshotLabelId)))) {
        // A dropped snapshot never reaches the undo list, so the step before it becomes the one
        // Undo returns to.
        m_pSnapshot.reset();
        m_strSnapshotLabel.Empty();
        m_nSnapshotLabelId = 0;
    }
    if (m_pSnapshot) {
        m_undoFiles.push_back(std::move(m_pSnapshot));
        m_undoLabels.push_back(m_strSnapshotLabel);
        m_undoLabelIds.push_back(m_nSnapshotLabelId);
        // The oldest step sits at the front. Pushing a 51st erases index 0 from all three vectors.
        while (m_undoFiles.size() > kMaxUndo) {
            m_undoFiles.erase(m_undoFiles.begin());
            m_undoLabels.erase(m_undoLabels.begin());
            m_undoLabelIds.erase(m_undoLabelIds.begin());
        }
    }
    m_pSnapshot = std::move(pFile);
    m_strSnapshotLabel = pszLabel != nullptr ? CString(pszLabel) : KwLoadString(nLabelId);
    m_nSnapshotLabelId = nLabelId;

    // A new step starts a new branch, so the states ahead of it can no longer be reached. The
    // early returns above leave the redo lists intact.
    m_redoFiles.clear();
    m_redoLabels.clear();
    m_redoLabelIds.clear();

    // Runs last, so that the new snapshot is marked and the steps just discarded no longer hold
    // their images.
    SweepImageCache();
}

void CCptDrawDoc::SweepImageCache()
{
    const uint64_t nSetting = static_cast<uint64_t>(std::max(0, DocDrawIni().GetImageCashListCheckSize()));
    // The setting counts MiB; 0 or a negative value gives the default, 500 * 1024 * 1024 =
    // 524288000 bytes. The 64-bit type keeps large settings from overflowing.
    const uint64_t nLimit = (nSetting == 0 ? kDefaultCacheLimitMiB : nSetting) * 1024 * 1024;
    CCashCollection& cache = *CDrawInfo::GetCashCollection();
    if (cache.GetCashTotalSize() < nLimit) return;

    // The destructor unlocks on every way out, including an exception while marking.
    struct CCacheLock {
        CCashCollection& c;
        explicit CCacheLock(CCashCollection& r) : c(r) { c.Lock(); }
        ~CCacheLock() { c.Unlock(); }
    } lock(cache);
    cache.StartCheckUsed();
    // Any open caption's history may use an image, so every document of
    // every template is marked before anything is freed.
    const CWinAppEx* pApp = AfxGetApp();
    if (pApp != nullptr && pApp->m_pDocManager != nullptr) {
        for (const auto& pTemplate : pApp->m_pDocManager->GetTemplates()) {
            for (const auto& pDocument : pTemplate->GetDocuments()) {
                // Templates may hold other kinds of document; the cast yields null for those and
                // they are passed over.
                auto* pDoc = dynamic_cast<CCptDrawDoc*>(pDocument.get());
                if (pDoc == nullptr) continue;
                MarkFile(cache, pDoc->m_pSnapshot.get());
                for (const auto& pFile : pDoc->m_undoFiles) MarkFile(cache, pFile.get());
                for (const auto& pFile : pDoc->m_redoFiles) MarkFile(cache, pFile.get());
            }
        }
    }
    cache.EndCheckUsed();
}

namespace {

// Undo and redo are one move between two lists, the lists exchanged.
struct CSnapshotList {
    std::vector<std::unique_ptr<CMemFile>>& files;
    std::vector<CString>& labels;
    std::vector<UINT>& ids;

    void Push(std::unique_ptr<CMemFile> pFile, const CString& strLabel, UINT nId)
    {
        files.push_back(std::move(pFile));
        labels.push_back(strLabel);
        ids.push_back(nId);
    }
    // The list must not be empty: back() on an empty vector is undefined. MoveSnapshots checks the
    // size before it calls this.
    void PopInto(std::unique_ptr<CMemFile>& pFile, CString& strLabel, UINT& nId)
    {
        pFile = std::move(files.back());
        strLabel = labels.back();
        nId = ids.back();
        files.pop_back();
        labels.pop_back();
        ids.pop_back();
    }
};

}  // namespace

void CCptDrawDoc::Undo(int n)
{
    MoveSnapshots(n, true);
}

void CCptDrawDoc::Redo(int n)
{
    MoveSnapshots(n, false);
}

// n counts the steps skipped, so 0 moves one step. With undo A, B, C, current D and n = 2, redo
// receives D, C, B and A becomes current; Redo(0) then brings back B. Every snapshot leaving one
// list enters the other or becomes current, so the total is unchanged and the undo cap needs no
// test here.
void CCptDrawDoc::MoveSnapshots(int n, bool bUndo)
{
    CSnapshotList undo{m_undoFiles, m_undoLabels, m_undoLabelIds};
    CSnapshotList redo{m_redoFiles, m_redoLabels, m_redoLabelIds};
    CSnapshotList& from = bUndo ? undo : redo;
    CSnapshotList& to = bUndo ? redo : undo;
    if (n < 0 || static_cast<size_t>(n) >= from.files.size()) return;
    CWaitCursor wait;

    if (!m_pSnapshot) {
        // Without a current snapshot, the present state is saved first so that the opposite move
        // can return to it. On failure nothing has moved yet.
        m_pSnapshot = TakeSnapshot();
        if (!m_pSnapshot) return;
    }
    to.Push(std::move(m_pSnapshot), m_strSnapshotLabel, m_nSnapshotLabelId);
    for (int i = 0; i < n; ++i) {
        std::unique_ptr<CMemFile> pFile;
        CString strLabel;
        UINT nId = 0;
        from.PopInto(pFile, strLabel, nId);
        to.Push(std::move(pFile), strLabel, nId);
    }
    from.PopInto(m_pSnapshot, m_strSnapshotLabel, m_nSnapshotLabelId);

    // Read before LoadFile replaces the caption, to tell whether the base zoom has to be applied
    // again.
    const int nVideoType = m_CptDrawCommand.GetVideoType();
    // Saving left the file position at the end of the data, and loading has to start at the
    // beginning.
    m_pSnapshot->SeekToBegin();
    m_CptDrawCommand.LoadFile(m_pSnapshot.get());
    if (m_CptDrawCommand.GetVideoType() != nVideoType) ApplyBaseZoom();

    SetModifiedFlag(TRUE);
    UpdateAllViews(nullptr, HINT_AUTOTEXT_APPLIED);
}

void CCptDrawDoc::DeleteSnapshots()
{
    // The label and id of the current snapshot stay behind, which does no harm: AddUndo consults
    // them only while m_pSnapshot is set.
    m_pSnapshot.reset();
    m_undoFiles.clear();
    m_undoLabels.clear();
    m_undoLabelIds.clear();
    m_redoFiles.clear();
    m_redoLabels.clear();
    m_redoLabelIds.clear();
}
