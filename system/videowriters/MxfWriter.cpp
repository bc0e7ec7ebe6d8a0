/*
 * Builds an MXF file from parts, each written by a member writer that is given the same temporary
 * path and this object as owner. Open writes the header partition and metadata, WriteFrame adds
 * body partitions, content packages and sound, and CloseSteps adds the footer, patches its
 * position into earlier partition packs and renames the result. A non-empty m_strTempPath marks a
 * save in progress; WriteFrame and Close refuse to run without it. Once the temporary exists,
 * failures go through Fail, which keeps the message and drops the temporary, so a failed save has
 * to start again at Open.
 */
#include "system/videowriters/MxfWriter.h"

#include <iterator>
#include <memory>
#include <new>

namespace {

constexpr int kGroupFrames = 30;
constexpr UINT kMaxErrorText = 1024;

// The exception object serves only to format the system's text for the cause. It is a temporary
// that is never thrown, so it needs no Delete.
CString FileErrorText(int nCause, const char16_t* pszPath)
{
    char16_t szText[kMaxErrorText] = {};
    CFileException(nCause, -1, pszPath).GetErrorMessage(szText, kMaxErrorText);
    return CString(szText);
}

}  // namespace

CMxfWriter::CMxfWriter()
{
    ResetAudioInputs();
}

CMxfWriter::~CMxfWriter()
{
    Discard();
}

void CMxfWriter::ResetAudioInputs()
{
    for (CMxfAudioInput& input : m_inputs) input.Reset();
}

// Takes the first input that has no path yet. Open empties all four before adding its own, so a
// path given here before Open is lost.
BOOL CMxfWriter::AddAudioInput(const char16_t* pszPath)
{
    for (CMxfAudioInput& input : m_inputs) {
        if (input.IsSet()) continue;
        input.Reset();
        input.SetPath(pszPath);
        return TRUE;
    }
    return FALSE;
}

// Lets go of the output file before the temporary is discarded. Emptying the path also ends the
// save: WriteFrame and Close fail from then on until Open sets it again. It also runs with nothing
// open, as from Open on a new writer or from the destructor after a finished Close.
void CMxfWriter::Discard()
{
    m_file.Abort();
    kw::DiscardTempFile(m_temp);
    m_strTempPath.Empty();
}

BOOL CMxfWriter::Fail(const CString& strText)
{
    m_strMessage = strText;
    Discard();
    return FALSE;
}

// The announced count is passed as Open received it, so a clip that runs longer reports more
// frames written than announced.
void CMxfWriter::Report(int nWritten)
{
    if (!m_progress) return;
    try {
        m_progress(nWritten, m_nFramesAnnounced);
    } catch (...) {
        // A display that fails must not fail the save.
    }
}

BOOL CMxfWriter::Open(const char16_t* pszPath, int nKind, int nSoundDelay, int nFrames, const char16_t* pszWav1,
                      const char16_t* pszWav2, const char16_t* pszWav3, const char16_t* pszWav4, int nSpare)
{
    // A save still unfinished is given up here, so the two argument checks below can return
    // without going through Fail.
    Discard();
    if (pszPath == nullptr) {
        m_strMessage = u"MXFファイルパスが指定されていません";
        return FALSE;
    }
    m_strPath = pszPath;
    if (nKind != 0 && nKind != 1 && nKind != 3 && nKind != 4) {
        m_strMessage = u"MXFファイルの種別が違います";
        return FALSE;
    }
    m_nKind = nKind;
    m_nSpare = nSpare;
    ResetAudioInputs();
    // Null paths leave no gap: if only the second and fourth are given, they become inputs 0 and
    // 1.
    for (const char16_t* pszWav : {pszWav1, pszWav2, pszWav3, pszWav4}) {
        if (pszWav != nullptr) AddAudioInput(pszWav);
    }

    // The old file stays until Close renames the finished one over it.
    // A target that another opener holds is refused now, not at the end
    // of a long save.
    const int nCause = kw::CreateTempBeside(m_strPath, m_temp);
    if (nCause != CFileException::none) return Fail(FileErrorText(nCause, m_strPath.GetString()));
    // The header partition writer creates the file anew on the output file.
    m_temp.m_file.Abort();
    m_strTempPath = CString(m_temp.GetTempPath());

    // The part writers are members and outlive a save; what they hold from the previous file must
    // not reach this one.
    m_headerPartition.Reset();
    m_metadata.Reset();
    m_bodyPartition.Reset();
    m_essence.Reset();
    m_footerPartition.Reset();
    m_footer.Reset();

    if (m_nKind == 0) {
        // Every AES3 descriptor states input 0's sample size, so the other
        // inputs are brought to that size rather than written as they are.
        if (m_inputs[0].Prepare() < 0) return Fail(m_inputs[0].GetMessage());
        const int nBits = m_inputs[0].GetBitsPerSample();
        for (size_t i = 1; i < std::size(m_inputs); ++i) {
            if (m_inputs[i].Prepare(nBits) < 0) return Fail(m_inputs[i].GetMessage());
        }
    }
    m_nSoundDelay = nSoundDelay;
    m_nFramesRemaining = nFrames;
    m_nFramesAnnounced = nFrames;
    m_nFramesWritten = 0;
    m_nUnsounded = 0;
    m_nBodyCount = 0;

    const char16_t* pszTemp = m_strTempPath.GetString();
    m_headerPartition.SetFilePath(pszTemp);
    m_headerPartition.SetKind(m_nKind);
    m_headerPartition.SetOwner(this);
    if (!m_headerPartition.Write()) return Fail(m_headerPartition.GetErrorText());

    m_metadata.SetFilePath(pszTemp);
    m_metadata.SetKind(m_nKind);
    m_metadata.SetOwner(this);
    m_metadata.SetStandardPackageRef(m_bStandardPackageRef);
    for (int i = 0; i < 4; ++i) m_metadata.SetSampleBits(i, m_inputs[i].GetBitsPerSample());
    if (!m_metadata.Write() || !m_metadata.PatchHeaderByteCount(true)) return Fail(m_metadata.GetErrorText());

    // Discard leaves this flag alone. Clearing it here makes the first WriteFrame attach the body
    // and essence writers to the new temporary.
    m_nStarted = 0;
    return TRUE;
}

BOOL CMxfWriter::WriteFrame(const BYTE* pColor1, int nColor1, const BYTE* pColor2, int nColor2, const BYTE* pKey1,
                            int nKey1, const BYTE* pKey2, int nKey2)
{
    // The caller treats an exception as a failed save as well: none leaves.
    try {
        // On FALSE the message is already set and the temporary already discarded.
        if (!WriteFrameSteps(pColor1, nColor1, pColor2, nColor2, pKey1, nKey1, pKey2, nKey2)) return FALSE;
    } catch (CFileException* e) {
        char16_t szText[kMaxErrorText] = {};
        e->GetErrorMessage(szText, kMaxErrorText);
        e->Delete();
        return Fail(CString(szText));
    } catch (const std::bad_alloc&) {
        return Fail(FileErrorText(CFileException::genericException, m_strPath.GetString()));
    }
    // Counted only after the frame, and any sound due behind it, has been written.
    Report(++m_nFramesWritten);
    return TRUE;
}

BOOL CMxfWriter::WriteFrameSteps(const BYTE* pColor1, int nColor1, const BYTE* pColor2, int nColor2,
                                 const BYTE* pKey1, int nKey1, const BYTE* pKey2, int nKey2)
{
    if (m_strTempPath.IsEmpty()) return Fail(FileErrorText(CFileException::invalidFile, m_strPath.GetString()));
    const char16_t* pszTemp = m_strTempPath.GetString();
    if (m_nStarted == 0) {
        m_bodyPartition.SetFilePath(pszTemp);
        m_bodyPartition.SetKind(m_nKind);
        m_bodyPartition.SetOwner(this);
        uint8_t material[16];
        // The essence writer takes over the number held by the metadata writer, so that both parts
        // of the file agree on it.
        m_metadata.GetMaterialNumber(material);
        m_essence.SetMaterialNumber(material);
        m_essence.SetFilePath(pszTemp);
        m_essence.SetKind(m_nKind);
        m_essence.SetOwner(this);
        if (m_nKind == 0 || m_nKind == 1) m_nGroupFrame = 0;
        if (m_nKind == 0) {
            m_essence.SetSoundDelay(m_nSoundDelay);
            m_essence.ClearSoundInputs();
            for (int i = 0; i < 4; ++i) {
                if (m_inputs[i].IsSet()) m_essence.SetSoundInput(i, &m_inputs[i]);
            }
            m_essence.ReadSoundBlocks(0);
        }
        m_nStarted = 1;
    }

    if (m_nKind == 0 || m_nKind == 1) {
        // For movies a body partition starts each group of 30 content packages: before frames 0,
        // 30, 60 and so on.
        if (m_nGroupFrame == 0) {
            ++m_nBodyCount;
            if (!m_bodyPartition.Write()) return Fail(m_bodyPartition.GetErrorText());
            m_footer.SetOffset(m_bodyPartition.GetFilePos(), 0);
        }
        if (!m_essence.WriteContentPackage(m_nGroupFrame, pColor1, nColor1, pColor2, nColor2, pKey1, nKey1, pKey2,
                                           nKey2))
            return Fail(m_essence.GetErrorText());
        m_nGroupFrame = (m_nGroupFrame + 1) % kGroupFrames;
    } else {
        // Each still picture gets a body partition of its own, and its package number within that
        // partition is 0.
        if (!m_bodyPartition.Write()) return Fail(m_bodyPartition.GetErrorText());
        if (!m_essence.WriteContentPackage(0, pColor1, nColor1, pColor2, nColor2, pKey1, nKey1, pKey2, nKey2))
            return Fail(m_essence.GetErrorText());
    }
    if (m_nKind != 0) return TRUE;

    ++m_nUnsounded;
    // Sound is due after a full group, when the counter has wrapped to 0, or after the last
    // announced frame. With 70 frames announced, the remaining count goes 70, 40, 10: sound for 30
    // frames follows the 30th and the 60th frame, and sound for 10 follows the 70th, where counter
    // and remainder are both 10.
    if (m_nGroupFrame == 0 || m_nGroupFrame == m_nFramesRemaining) {
        const int nFrames = m_nGroupFrame == m_nFramesRemaining ? m_nFramesRemaining : kGroupFrames;
        if (!WriteSound(nFrames)) return FALSE;
        m_nFramesRemaining -= kGroupFrames;
    }
    return TRUE;
}

BOOL CMxfWriter::WriteSound(int nFrames)
{
    if (!m_essence.WriteSound(nFrames)) return Fail(m_essence.GetErrorText());
    m_nUnsounded = 0;
    return TRUE;
}

BOOL CMxfWriter::Close()
{
    try {
        if (!CloseSteps()) return FALSE;
    } catch (CFileException* e) {
        char16_t szText[kMaxErrorText] = {};
        e->GetErrorMessage(szText, kMaxErrorText);
        e->Delete();
        return Fail(CString(szText));
    }
    return TRUE;
}

BOOL CMxfWriter::CloseSteps()
{
    if (m_strTempPath.IsEmpty()) return Fail(FileErrorText(CFileException::invalidFile, m_strPath.GetString()));
    // A clip that ends before the frames announced still gets the sound of
    // its last, unfinished group, which the layout puts after its last
    // content package. More frames than announced get nothing more.
    if (m_nKind == 0 && m_nStarted != 0 && m_nUnsounded > 0 && m_nFramesRemaining > 0) {
        // With 70 frames announced and 40 written, 40 still count as remaining and 10 have no
        // sound, so sound for 10 frames is written.
        if (!WriteSound(m_nUnsounded)) return FALSE;
    }

    const char16_t* pszTemp = m_strTempPath.GetString();
    m_footerPartition.SetFilePath(pszTemp);
    m_footerPartition.SetKind(m_nKind);
    m_footerPartition.SetLastBodyPartition(m_bodyPartition.GetFilePos());
    m_footerPartition.SetOwner(this);
    if (!m_footerPartition.Write()) return Fail(m_footerPartition.GetErrorText());

    const uint64_t nFooter = m_footerPartition.GetFooterPos();
    m_footer.SetFooterPos(nFooter);
    m_footer.SetFilePath(pszTemp);
    m_footer.SetKind(m_nKind);
    m_footer.SetOwner(this);
    // The nothrow form turns a failed allocation into a null pointer, which can be reported
    // through Fail like other errors.
    std::unique_ptr<uint8_t[]> pCopy(new (std::nothrow) uint8_t[size_t(m_metadata.GetMetadataSize()) + 1]);
    if (!pCopy) return Fail(u"フッタのメタデータをコピーする為のNewに失敗しました。");
    m_metadata.CopyMetadata(pCopy.get());
    m_footer.SetMetadataCopy(m_metadata.GetMetadataSize(), pCopy.get());
    m_footer.SetOffset(m_bodyPartition.GetFilePos(), 0);
    const int nFooterWritten = m_footer.Write();
    // The pointer is taken back before the buffer is freed and before the result is looked at, so
    // either outcome leaves the footer writer without it.
    m_footer.SetMetadataCopy(0, nullptr);
    pCopy.reset();
    if (!nFooterWritten) return Fail(m_footer.GetErrorText());

    // The footer's position is known only now, so the partition packs written earlier are
    // completed in place, while the output file is still open.
    if (!m_headerPartition.PatchFooterPartition(nFooter)) return Fail(m_headerPartition.GetErrorText());
    // Without a frame there is no body partition pack to patch; the file
    // is complete all the same.
    if (m_nStarted != 0 && !m_bodyPartition.PatchFooterPartition(nFooter))
        return Fail(m_bodyPartition.GetErrorText());

    m_file.Close();
    const int nCause = kw::CommitTempFile(m_temp);
    // Emptied whether or not the rename worked, since the temporary has been handed over either
    // way. A second Close then fails instead of writing another footer.
    m_strTempPath.Empty();
    if (nCause != CFileException::none) return Fail(FileErrorText(nCause, m_strPath.GetString()));

    // Cleared only after the error text above, which needs the target's path.
    m_strPath.Empty();
    m_strMessage.Empty();
    m_nKind = 1;
    m_nBodyCount = 0;
    ResetAudioInputs();
    Report(m_nFramesWritten);
    return TRUE;
}
