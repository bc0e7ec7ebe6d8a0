/*
 * Checks two movie objects: CCptDrawMovie2, which shows a preview and holds a start and an end
 * frame, and CCptDrawMovie, which stays locked in place and shows a still, a given image or a
 * placeholder. Previews come from one registered CMovieFrameSource; CFakeMovies installs itself as
 * that source while it lives, and without a source the loaders return error codes. The files
 * written as movies are 1 x 1 images, which is enough because the fake never opens them.
 */
#include "engine/objects/CptDrawMovie.h"

#include <gtest/gtest.h>

#include "engine/scenestore/MovieFrames.h"
#include "engine/tests/MediaTestFiles.h"

namespace {

// Serves one preview of a fixed size and frame count for any existing
// file, and records what was asked.
class CFakeMovies final : public CMovieFrameSource {
public:
    // Construction registers the fake and destruction sets the source to null, so no dangling
    // pointer remains. Keep just one alive at a time: a second would replace the first, and
    // destroying either clears the registration.
    CFakeMovies(LONG w, LONG h, uint32_t nFrames) : m_w(w), m_h(h), m_nFrames(nFrames) { SetMovieFrameSource(this); }
    ~CFakeMovies() override { SetMovieFrameSource(nullptr); }
    int ReadFrame(const CString&, CKWFrameBuffer* pFb, int nFrame) override
    {
        m_nLastFrame = nFrame;
        pFb->DeleteFrameBuffer();
        pFb->CreateFrameBuffer(m_w, m_h, 1);
        return 0;
    }
    int LoadPreview(const CString& strPath, CKWFrameBuffer* pFb, uint32_t* pCount) override
    {
        m_strAsked = strPath;
        // A frame count of 0 plays an unreadable movie. It returns before the buffer or the count
        // is touched.
        if (m_nFrames == 0) return 3;
        pFb->DeleteFrameBuffer();
        pFb->CreateFrameBuffer(m_w, m_h, 0);
        pFb->ClearCol(0xFF336699);
        *pCount = m_nFrames;
        return 0;
    }
    LONG m_w, m_h;
    uint32_t m_nFrames;
    int m_nLastFrame = -1;
    CString m_strAsked;
};

class CptDrawMovieFiles : public CMediaFilesTest {
protected:
    void WriteMovie(const CString& strPath) { WriteImage(strPath, 1, 1); }
};

TEST_F(CptDrawMovieFiles, LoaderCodesWithoutAMovieHost)
{
    WriteMovie(u"C:\\m\\clip.mov");
    CKWFrameBuffer fb;
    // The odd start value reveals any write to the count by a failing call; it must still be 7 at
    // the end.
    uint32_t n = 7;
    // Code 1 means the file does not exist; code 3 means it exists but no frame could be had from
    // it.
    EXPECT_EQ(LoadMoviePreviewFrame(u"C:\\m\\none.mov", &fb, &n), 1);
    EXPECT_EQ(LoadMoviePreviewFrame(u"C:\\m\\clip.mov", &fb, &n), 3);
    EXPECT_EQ(ReadMovieFileFrame(u"C:\\m\\none.avi", &fb, 0), 1);
    EXPECT_EQ(ReadMovieFileFrame(u"C:\\m\\clip.mov", &fb, 0), 3);
    EXPECT_EQ(n, 7u);

    CCptDrawMovie2 m;
    EXPECT_EQ(m.Load(u"C:\\m\\clip.mov"), 0);
    EXPECT_EQ(m.GetMovieOrgFrame(), 0u);
    EXPECT_EQ(m.Load(u"C:\\m\\none.mov"), 0);
    // A failed Load still stores the path.
    EXPECT_EQ(m.GetMoviePath(), CString(u"C:\\m\\none.mov"));
}

TEST_F(CptDrawMovieFiles, Movie2LoadsThePreviewAndClampsTheRange)
{
    WriteMovie(u"C:\\m\\clip.mov");
    CFakeMovies movies(1920, 1080, 300);
    CCptDrawMovie2 m;
    EXPECT_EQ(m.GetType(), 17);
    EXPECT_EQ(m.GetLock(), 0);
    // Before a load both ratios are 1, since width and height are still 0 and could not be
    // divided.
    EXPECT_DOUBLE_EQ(m.GetMovieOrgAspectH(), 1);
    EXPECT_DOUBLE_EQ(m.GetMovieOrgAspectW(), 1);
    // Frame count 0: stored as given.
    m.SetMovieStartFrame(500);
    EXPECT_EQ(m.GetMovieStartFrame(), 500);

    m.SetMovieX(10), m.SetMovieY(20), m.SetMovieWidth(96), m.SetMovieHeight(54);
    ASSERT_EQ(m.Load(u"C:\\m\\clip.mov"), 1);
    EXPECT_EQ(movies.m_strAsked, CString(u"C:\\m\\clip.mov"));
    EXPECT_EQ(m.GetMovieOrgFrame(), 300u);
    EXPECT_EQ(m.GetMovieOrgWidth(), 1920u);
    EXPECT_DOUBLE_EQ(m.GetMovieOrgAspectH(), 1920.0 / 1080.0);
    EXPECT_DOUBLE_EQ(m.GetMovieOrgAspectW(), 1080.0 / 1920.0);
    EXPECT_DOUBLE_EQ(m.GetMovieX(), 10); // the rectangle is not changed
    EXPECT_EQ(m.GetSampleText(), CString(u"clip.mov"));

    // With 300 frames the last valid index is 299, and larger numbers are cut to it. A negative
    // number also goes to the last frame, not to the first.
    const struct { int n, stored; } cases[] = {{500, 299}, {300, 299}, {299, 299}, {0, 0}, {-1, 299}};
    for (const auto& c : cases) {
        m.SetMovieStartFrame(c.n);
        m.SetMovieEndFrame(c.n);
        EXPECT_EQ(m.GetMovieStartFrame(), c.stored) << c.n;
        EXPECT_EQ(m.GetMovieEndFrame(), c.stored) << c.n;
    }

    ASSERT_EQ(m.Create(), 1);
    EXPECT_EQ(m.GetX(), 10);
    EXPECT_EQ(m.GetWidth(), 96);
    EXPECT_EQ(m.GetHeight(), 54);
    EXPECT_EQ(m.GetFrameBuffer()->GetBufferDWord()[0], 0xFF336699u);

    // Copies carry the preview.
    CCptDrawMovie2 copy(m);
    ASSERT_EQ(copy.Create(), 1);
    EXPECT_EQ(copy.GetFrameBuffer()->GetBufferDWord()[0], 0xFF336699u);
    EXPECT_EQ(copy.GetMovieOrgFrame(), 300u);

    // The movie rules of the rectangle family: no handles while locked.
    m.SetLock(1);
    EXPECT_EQ(m.GetPointCnt(), 0);

    // An unreadable movie leaves a cleared rectangle.
    movies.m_nFrames = 0;
    // The failed load resets the movie's own size to 0 but keeps the rectangle of 96 x 54. The old
    // preview must not show through, hence the check for pixel 0.
    EXPECT_EQ(m.Load(u"C:\\m\\clip.mov"), 0);
    EXPECT_EQ(m.GetMovieOrgWidth(), 0u);
    ASSERT_EQ(m.Create(), 1);
    EXPECT_EQ(m.GetWidth(), 96);
    EXPECT_EQ(m.GetFrameBuffer()->GetBufferDWord()[0], 0u);
}

TEST_F(CptDrawMovieFiles, OldMovieIsLockedAndInert)
{
    // The vertical position follows the picture height: 480 lines are placed at y 3, 1080 lines at
    // y 0.
    const struct { uint32_t w, h; LONG y; } cases[] = {{720, 480, 3}, {1920, 1080, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.h);
        CCptDrawMovie m;
        EXPECT_EQ(m.GetType(), 15);
        EXPECT_EQ(m.GetLock(), 1);
        m.SetMoviePath(u"C:\\m\\old.avi");
        m.SetMovieWidth(c.w);
        m.SetMovieHeight(c.h);
        ASSERT_EQ(m.Create(), 1);
        EXPECT_EQ(m.GetX(), 0);
        EXPECT_EQ(m.GetY(), c.y);
        EXPECT_EQ(m.GetWidth(), LONG(c.w));
        EXPECT_EQ(m.GetHeight(), LONG(c.h));
        // The black placeholder carries the name and size in its lower part.
        const DWORD* p = m.GetFrameBuffer()->GetBufferDWord();
        EXPECT_EQ(p[0], 0xFF000000u);
        // Counting pixels that are not black proves that something was written on the placeholder,
        // but not what or where.
        size_t nLit = 0;
        for (size_t i = 0; i < size_t(c.w) * c.h; ++i) nLit += p[i] != 0xFF000000u;
        EXPECT_GT(nLit, 0u);

        // Moves, resizes, lock and visibility changes report success and do nothing.
        EXPECT_EQ(m.Move(50, 60, 0, 0), 1);
        EXPECT_EQ(m.MovePoint(4, {10, 10}, 0), 1);
        EXPECT_EQ(m.Resize({0, 0, 10, 10}, {0, 0, 20, 20}, 0), 1);
        EXPECT_EQ(m.MovePosition(0, 0, 0, 100, 100), 1);
        EXPECT_EQ(m.FitRect(3, 5, 5, 50, 50, 0), 1);
        EXPECT_EQ(m.MovePointAdd(KW_VK_RIGHT, 5), 1);
        const tagDBLPOINT snap = m.GetGridMoveAdd(3, 4, 10, 10);
        EXPECT_EQ(snap.x, 0);
        EXPECT_EQ(snap.y, 0);
        // Unlocking and hiding are ignored, so both getters still answer 1.
        m.SetLock(0);
        m.SetVisible(0);
        EXPECT_EQ(m.GetLock(), 1);
        EXPECT_EQ(m.GetVisible(), 1);
        EXPECT_EQ(m.GetPointCnt(), 0);
        EXPECT_EQ(m.GetX(), 0);
        EXPECT_EQ(m.GetY(), c.y);
        EXPECT_EQ(m.GetWidth(), LONG(c.w));
    }
}

TEST_F(CptDrawMovieFiles, OldMovieShowsItsStillOnceOrAGivenImage)
{
    // The still is found by the movie's path with the extension TGA; old.avi itself is not written
    // here. The object takes the still's width of 16, not the 720 set for the movie.
    WriteImage(u"C:\\m\\old.TGA", 16, 480, 0xFF0000FF);
    CCptDrawMovie m;
    m.SetMoviePath(u"C:\\m\\old.avi");
    m.SetMovieWidth(720), m.SetMovieHeight(480);
    ASSERT_EQ(m.Create(), 1);
    EXPECT_EQ(m.GetWidth(), 16);
    EXPECT_EQ(m.GetY(), 3);
    EXPECT_EQ(m.GetFrameBuffer()->GetBufferDWord()[0], 0xFF0000FFu);

    CKWFrameBuffer given(4, 4, 1);
    // An image set by the caller takes the place of the still at the next Create. It is 4 lines
    // high, so y returns to 0.
    m.SetImage(&given);
    ASSERT_EQ(m.Create(), 1);
    EXPECT_EQ(m.GetWidth(), 4);
    EXPECT_EQ(m.GetY(), 0);
}

} // namespace
