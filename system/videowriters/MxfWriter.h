#pragma once
// The MXF file writer: one file from frames already coded as JPEG 2000
// field pictures (CToshibaJ2KCtrl), with the sound of up to four WAV files.
// Driven as Open, WriteFrame once per frame in frame order, Close, by one
// thread at a time. Its part writers (MxfPartWriters.h) write through its
// one output file while they are attached to it.
//
// The file is written under a temporary name beside the target and renamed
// over it only when Close has written its last byte: a save that fails, or
// a writer destroyed before Close, leaves the target as it was and no
// temporary behind.

#include "platform/CString.h"
#include "platform/File.h"
#include "platform/SafeWrite.h"
#include "platform/WinTypes.h"
#include "system/videowriters/MxfAudioInput.h"
#include "system/videowriters/MxfPartWriters.h"
#include "system/videowriters/VideoWriteProgress.h"

class CMxfWriter {
public:
    CMxfWriter();
    ~CMxfWriter();
    CMxfWriter(const CMxfWriter&) = delete;
    CMxfWriter& operator=(const CMxfWriter&) = delete;

    // Kinds: 0 movie with sound, 1 movie, 3 still without key, 4 still.
    // The non-null WAV paths fill the sound inputs from the first on.
    BOOL Open(const char16_t* pszPath, int nKind, int nSoundDelay, int nFrames, const char16_t* pszWav1,
              const char16_t* pszWav2, const char16_t* pszWav3, const char16_t* pszWav4, int nSpare);
    // Each picture is a JP2 file of the field coder; kind 3 stores only
    // the two colour fields.
    BOOL WriteFrame(const BYTE* pColor1, int nColor1, const BYTE* pColor2, int nColor2, const BYTE* pKey1, int nKey1,
                    const BYTE* pKey2, int nKey2);
    BOOL Close();

    void ResetAudioInputs();
    // Gives the path to the first free input; FALSE when all four are taken.
    BOOL AddAudioInput(const char16_t* pszPath);

    const CString& GetMessage() const { return m_strMessage; }
    void SetProgress(VideoWriteProgress progress) { m_progress = std::move(progress); }
    // Off by default (see CMxfHeaderMetadataWriter::SetStandardPackageRef);
    // read by Open.
    void SetStandardPackageRef(bool bOn) { m_bStandardPackageRef = bOn; }

    // First member: the output file every attached part writer uses.
    CFile m_file;

private:
    BOOL Fail(const CString& strText);
    BOOL WriteFrameSteps(const BYTE* pColor1, int nColor1, const BYTE* pColor2, int nColor2, const BYTE* pKey1,
                         int nKey1, const BYTE* pKey2, int nKey2);
    BOOL CloseSteps();
    BOOL WriteSound(int nFrames);
    void Report(int nWritten);
    void Discard();

    CString m_strPath;
    CString m_strMessage;
    int m_nKind = 1;
    int m_nSpare = 100;
    int m_nBodyCount = 0;
    int m_nGroupFrame = 0;
    int m_nFramesRemaining = 0;
    int m_nSoundDelay = 0;
    int m_nStarted = 0;
    CMxfHeaderPartitionWriter m_headerPartition;
    CMxfHeaderMetadataWriter m_metadata;
    CMxfBodyPartitionWriter m_bodyPartition;
    CMxfEssenceWriter m_essence;
    CMxfFooterPartitionWriter m_footerPartition;
    CMxfFooterWriter m_footer;
    CMxfAudioInput m_inputs[4];

    // The temporary the file is written to until Close renames it.
    kw::CTempBeside m_temp;
    CString m_strTempPath;
    int m_nFramesAnnounced = 0;
    int m_nFramesWritten = 0;
    int m_nUnsounded = 0; // frames of the current group whose sound is not yet written
    VideoWriteProgress m_progress;
    bool m_bStandardPackageRef = false;
};
