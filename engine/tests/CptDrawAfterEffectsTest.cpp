/*
 * Checks how a clip object finds the picture for its displayed frame and draws it into a buffer of
 * the requested size. For an image sequence the frame number is added to the number in the file
 * name; for an AVI the frame is requested from the installed CMovieFrameSource. Path, size and
 * frame must be set before Create, which does the reading, so a later frame change needs another
 * Create.
 */
#include "engine/objects/CptDrawAfterEffects.h"

#include <gtest/gtest.h>

#include "engine/scenestore/MovieFrames.h"
#include "engine/tests/MediaTestFiles.h"

namespace {

TEST(CptDrawAfterEffects, SequenceAndAviNames)
{
    CCptDrawAfterEffects ae;
    EXPECT_EQ(ae.GetType(), 22);
    ae.SetAeImagePath(u"D:\\clips\\open\\open_0000.png");
    ae.SetAeAepPath(u"D:\\projects\\title.aep");
    EXPECT_EQ(ae.IsAviFile(), 0);
    EXPECT_EQ(ae.GetSequenceFilePath(0), CString(u"D:\\clips\\open\\open_0000.png"));
    // The frame counts from the number in the path and keeps its four digits: 0000 + 5 gives 0005,
    // and below 0009 + 1 gives 0010.
    EXPECT_EQ(ae.GetSequenceFilePath(5), CString(u"D:\\clips\\open\\open_0005.png"));
    EXPECT_EQ(ae.GetAviFileName(), CString(u"open.avi"));
    EXPECT_EQ(ae.GetAepTitle(), CString(u"title.aep"));

    // Text around the number is never read as a format.
    ae.SetAeImagePath(u"D:\\50%s\\a_0009.png");
    EXPECT_EQ(ae.GetSequenceFilePath(1), CString(u"D:\\50%s\\a_0010.png"));

    ae.SetAeImagePath(u"D:\\clips\\Open.AVI");
    // The extension is matched without regard to case, and an AVI keeps its own name as written.
    EXPECT_EQ(ae.IsAviFile(), 1);
    EXPECT_EQ(ae.GetAviFileName(), CString(u"Open.AVI"));
}

TEST(CptDrawAfterEffects, SixtyFramesTest)
{
    // 59.94 and 60 both count as 60 frames, but 60.01 is already outside.
    const struct { double rate; bool b60; } cases[] = {{59.94, true}, {60, true}, {29.97, false}, {60.01, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        CCptDrawAfterEffects ae;
        ae.SetAeFrameRate(c.rate);
        EXPECT_EQ(ae.IsFrameRate60(), c.b60);
    }
}

TEST(CptDrawAfterEffects, UnreadableClipShowsAClearedRectangle)
{
    CCptDrawAfterEffects ae;
    ae.SetAeImagePath(u"C:\\nowhere\\clip_0000.png");
    ae.SetAeX(10.4), ae.SetAeY(20.5), ae.SetAeWidth(40), ae.SetAeHeight(30);
    // Create succeeds even though the file cannot be read, so the object keeps its place and size
    // with a fully zero buffer. The position is rounded: 10.4 to 10 and 20.5 to 21.
    ASSERT_EQ(ae.Create(), 1);
    EXPECT_EQ(ae.IsCreated(), 1);
    EXPECT_EQ(ae.GetX(), 10);
    EXPECT_EQ(ae.GetY(), 21);
    CKWFrameBuffer* pFb = ae.GetFrameBuffer();
    ASSERT_EQ(pFb->GetWidth(), 40u);
    ASSERT_EQ(pFb->GetHeight(), 30u);
    for (DWORD i = 0; i < 40 * 30; ++i) ASSERT_EQ(pFb->GetBufferDWord()[i], 0u);
}

class CptDrawAfterEffectsFiles : public CMediaFilesTest {};

TEST_F(CptDrawAfterEffectsFiles, ShownFrameOfASequence)
{
    WriteImage(u"C:\\clips\\s\\s_0010.png", 8, 8, 0xFF0000FF);
    // There is no file 0011, so frame 2 shows green only if it is read as 10 + 2 and not as the
    // second file present.
    WriteImage(u"C:\\clips\\s\\s_0012.png", 8, 8, 0xFF00FF00);
    CCptDrawAfterEffects ae;
    ae.SetAeImagePath(u"C:\\clips\\s\\s_0010.png");
    ae.SetAeWidth(4), ae.SetAeHeight(4);
    ae.SetAeDispFrame(2);
    ae.Create();
    EXPECT_EQ(ae.GetFrameBuffer()->GetBufferDWord()[5], 0xFF00FF00u);
    ae.SetAeDispFrame(0);
    ae.Create();
    EXPECT_EQ(ae.GetFrameBuffer()->GetBufferDWord()[5], 0xFF0000FFu);
}

// Answers every frame request with a frame naming the frame number.
class CFrameSource : public CMovieFrameSource {
public:
    // Records what was asked for and replaces the buffer with a 2 x 2 frame whose colour carries
    // the frame number, so frame 7 becomes 0xFF000007. The result 0 stands for success.
    int ReadFrame(const CString& strPath, CKWFrameBuffer* pFb, int nFrame) override
    {
        m_strPath = strPath;
        m_nFrame = nFrame;
        pFb->DeleteFrameBuffer();
        pFb->CreateFrameBuffer(2, 2, 0);
        pFb->ClearCol(0xFF000000 | DWORD(nFrame));
        return 0;
    }
    int LoadPreview(const CString&, CKWFrameBuffer*, uint32_t*) override { return 3; }
    CString m_strPath;
    // Starts at -1, so that a source never asked differs from one asked for frame 0.
    int m_nFrame = -1;
};

TEST(CptDrawAfterEffects, AviFrameComesThroughTheMovieSeam)
{
    CFrameSource source;
    SetMovieFrameSource(&source);
    CCptDrawAfterEffects ae;
    ae.SetAeImagePath(u"C:\\clips\\open.avi");
    ae.SetAeDispFrame(7);
    // The same size as the source's frame, so the number in the colour can be read back from the
    // first pixel.
    ae.SetAeWidth(2), ae.SetAeHeight(2);
    ae.Create();
    // The source is a local object, so it is taken out again before the checks and before it goes
    // out of scope.
    SetMovieFrameSource(nullptr);
    EXPECT_EQ(source.m_nFrame, 7);
    EXPECT_EQ(source.m_strPath, CString(u"C:\\clips\\open.avi"));
    EXPECT_EQ(ae.GetFrameBuffer()->GetBufferDWord()[0], 0xFF000007u);
}

} // namespace
