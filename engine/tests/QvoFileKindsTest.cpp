// The kind lines of figures, pictures and movies, groups, logos and effect
// clips: what they write, how they read back, and what older or other
// writers' lines read as.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/drawfile/QvoFile.h"
#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawAfterEffects.h"
#include "engine/objects/CptDrawBox.h"
#include "engine/objects/CptDrawContImage.h"
#include "engine/objects/CptDrawGroup.h"
#include "engine/objects/CptDrawLine.h"
#include "engine/objects/CptDrawLogo.h"
#include "engine/objects/CptDrawMovie.h"
#include "engine/objects/CptDrawPicture.h"
#include "engine/objects/CptDrawPoly.h"
#include "engine/objects/CptDrawVideo.h"
#include "engine/primitives/EngineLimits.h"
#include "engine/scenestore/MovieFrames.h"
#include "engine/tests/LogLines.h"
#include "engine/tests/MediaTestFiles.h"
#include "engine/tests/QvoFileTestSupport.h"
#include "platform/MemFile.h"

using qvotest::CLineFile;
using qvotest::Lines;

namespace {

// A reader whose header revision a test can set, as the header would.
class CRevisionQvo : public CQvoFile {
public:
    // The tests call the loader of one kind directly, with no header line in front of it, so the
    // revision has to be put in by hand before the load. The movie test uses 9000 for a current
    // file and 2 for an older one.
    void SetRevision(int32_t n) { m_nHeaderRevision = n; }
};

// Change mode 2 scales each axis by the ratio of the canvas sizes.
CQvoFile Changing(int32_t nDocMode, int32_t nFileMode)
{
    // The first mode is that of the document being loaded into, the second that of the canvas the
    // file was written for. Changing(2, 0) turns a width of 7 into 14, and Changing(2, 4) turns 5
    // into 2.5.
    CQvoFile qvo;
    qvo.SetVideoMode(nDocMode);
    qvo.SetChangeMode(2);
    qvo.SetChangeSize(nFileMode);
    return qvo;
}

// Reads the whole file from its start, wherever the position stood, and leaves the position at the
// end. A caller that wants to load from the file afterwards must seek back to the beginning first.
std::string Bytes(CMemFile& file)
{
    file.SeekToBegin();
    std::string bytes(static_cast<size_t>(file.GetLength()), '\0');
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

// The lines without the ITEM_BASE lines, whose frame-buffer rectangles
// come from creating the object.
std::string KindBytes(const std::string& bytes)
{
    std::string out;
    size_t nStart = 0;
    // Each step takes one line up to and including its LF, so the kept lines join up again byte
    // for byte. Text after the last LF is not copied.
    for (size_t nEnd; (nEnd = bytes.find('\n', nStart)) != std::string::npos; nStart = nEnd + 1) {
        const std::string line = bytes.substr(nStart, nEnd + 1 - nStart);
        // The search covers the whole line because records are indented with tabs, more of them
        // inside groups. A match at column zero would let the indented lines through.
        if (line.find("ITEM_BASE,") == std::string::npos) out += line;
    }
    return out;
}

// Saves the object as a record, loads it back and saves the copy: the two
// records must be the same bytes (the kind lines only, with bKindOnly).
// Returns the copy.
std::unique_ptr<CCptDrawObject> RoundTrip(CQvoFile& qvo, CCptDrawObject* pObject, std::string* pBytes = nullptr,
                                          bool bKindOnly = false)
{
    CMemFile first;
    qvo.SaveItem(&first, pObject, 0, 1, u"", nullptr);
    // Saving leaves the position behind the last byte, so the file must be rewound before it can
    // be read.
    first.SeekToBegin();
    CString strLine;
    // LoadItem works from a line that is already read, the ITEM_BASE line here, and takes the
    // following lines from the file itself.
    EXPECT_EQ(qvo.ReadLine(strLine, &first), 1);
    CCptDrawObject* p = nullptr;
    qvo.LoadItem(strLine, &first, &p);
    // The pointer goes in as null, so the object that comes back is a new one, and it is owned
    // from here on. The loaders called directly in later tests are given an existing object to
    // fill instead.
    std::unique_ptr<CCptDrawObject> back(p);
    // A load that made nothing ends here, before the second save would use the null pointer.
    // Callers assert on the result before they cast it.
    if (!back) return back;
    CMemFile again;
    qvo.SaveItem(&again, back.get(), 0, 1, u"", nullptr);
    // The first file is read in full only now, after the load has moved its position; Bytes
    // rewinds by itself.
    const std::string bytes = Bytes(first);
    if (bKindOnly)
        EXPECT_EQ(KindBytes(Bytes(again)), KindBytes(bytes));
    else
        EXPECT_EQ(Bytes(again), bytes);
    if (pBytes) *pBytes = bytes;
    return back;
}

// The ITEM_EX line a writer produced for the object, without indentation.
CString KindLine(CQvoFile& qvo, CCptDrawObject* pObject, size_t nLine = 1)
{
    CMemFile file;
    qvo.SaveItem(&file, pObject, 0, 1, u"", nullptr);
    const auto lines = Lines(file);
    if (lines.size() <= nLine) return CString();
    std::u16string line = lines[nLine];
    line.erase(0, line.find_first_not_of(u'\t'));
    return CString(line.c_str());
}

} // namespace

TEST(QvoFileKinds, FiguresRoundTripExactly)
{
    CQvoFile qvo;
    qvo.SetUTF8Flag(1);

    CCptDrawRect rect;
    // The coordinates are fractions that both a double and four decimals hold exactly, such as
    // 400.125 written as 400.1250. Loading therefore gives the same value back, and the record
    // saved from the copy can match byte for byte.
    rect.SetLeft(10.25), rect.SetTop(-3.5), rect.SetRight(400.125), rect.SetBottom(300);
    rect.SetVertexType(2), rect.SetRadiusX(7), rect.SetRadiusY(9);
    auto r = RoundTrip(qvo, &rect);
    ASSERT_NE(r, nullptr);
    auto* pRect = static_cast<CCptDrawRect*>(r.get());
    EXPECT_DOUBLE_EQ(pRect->GetLeft(), 10.25);
    EXPECT_DOUBLE_EQ(pRect->GetTop(), -3.5);
    EXPECT_DOUBLE_EQ(pRect->GetRight(), 400.125);
    EXPECT_EQ(pRect->GetVertexType(), 2);
    EXPECT_EQ(pRect->GetRadiusX(), 7);
    EXPECT_EQ(pRect->GetRadiusY(), 9);
    // Coordinates are written with four decimals even when whole, as 300.0000 shows, while the
    // vertex type and the two radii follow as plain integers 2, 7 and 9.
    EXPECT_EQ(KindLine(qvo, &rect), u"ITEM_EX,10.2500,-3.5000,400.1250,300.0000,2,7,9,0,0,");

    CCptDrawEllipse ellipse;
    ellipse.SetLeft(1), ellipse.SetBottom(50), ellipse.SetSector(1), ellipse.SetDegStart(30.5), ellipse.SetDegEnd(-90);
    auto e = RoundTrip(qvo, &ellipse);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(static_cast<CCptDrawEllipse*>(e.get())->GetSector(), 1);
    EXPECT_DOUBLE_EQ(static_cast<CCptDrawEllipse*>(e.get())->GetDegStart(), 30.5);
    EXPECT_DOUBLE_EQ(static_cast<CCptDrawEllipse*>(e.get())->GetDegEnd(), -90);

    CCptDrawRegPolygon star;
    star.SetRight(80), star.SetBottom(80), star.SetVertex(5), star.SetAddReg(12.5), star.SetSerrate(1);
    star.SetEvenPer(40), star.SetEvenAddReg(-3.25);
    auto s = RoundTrip(qvo, &star);
    ASSERT_NE(s, nullptr);
    auto* pStar = static_cast<CCptDrawRegPolygon*>(s.get());
    EXPECT_EQ(pStar->GetVertex(), 5);
    EXPECT_EQ(pStar->GetSerrate(), 1);
    EXPECT_DOUBLE_EQ(pStar->GetEvenPer(), 40);
    EXPECT_DOUBLE_EQ(pStar->GetEvenAddReg(), -3.25);

    CCptDrawLine line;
    line.SetPoint1({5, 6}), line.SetPoint2({700.5, -8});
    auto l = RoundTrip(qvo, &line);
    ASSERT_NE(l, nullptr);
    EXPECT_DOUBLE_EQ(static_cast<CCptDrawLine*>(l.get())->GetPoint2().x, 700.5);
    EXPECT_DOUBLE_EQ(static_cast<CCptDrawLine*>(l.get())->GetPoint2().y, -8);

    // A closed Bezier curve keeps its points, selection and options.
    CCptDrawBezierCurve bezier;
    // The first point lies at the origin on purpose: its pair of zeros must come back as a point
    // and not be taken for the end of the list.
    for (CDblPoint pt : {CDblPoint{0, 0}, CDblPoint{10.5, 20}, CDblPoint{30, -4}, CDblPoint{40, 40}}) bezier.Add(pt);
    bezier.SetSelect(3);
    bezier.SetOption1(1);
    bezier.SetOption2(1);
    auto b = RoundTrip(qvo, &bezier);
    ASSERT_NE(b, nullptr);
    auto* pBezier = static_cast<CCptDrawBezierCurve*>(b.get());
    EXPECT_EQ(pBezier->GetType(), 8);
    ASSERT_EQ(pBezier->GetSize(), 4);
    EXPECT_DOUBLE_EQ(pBezier->GetAt(1).x, 10.5);
    EXPECT_EQ(pBezier->GetSelect(), 3);
    EXPECT_EQ(pBezier->GetOption1(), 1);
    // The line holds the count 4, the selection 3, both options, two zeros, the four pairs and
    // then the bare 0,0 end mark. The pair 0.0000,0.0000 right after the head is the first point.
    EXPECT_EQ(KindLine(qvo, &bezier),
              u"ITEM_EX,4,3,1,1,0,0,0.0000,0.0000,10.5000,20.0000,30.0000,-4.0000,40.0000,40.0000,0,0,");
}

TEST(QvoFileKinds, RadiiScaleAndRoundHalfAwayFromZero)
{
    // 1920 wide from 720 doubles widths; 1920 x 1080 from 3840 x 2160
    // halves both axes.
    CQvoFile doubling = Changing(2, 0);
    // The factors are asserted before the table is used, because the expected radii are worked out
    // from them. If the modes stood for other canvas sizes, the test would stop here and not blame
    // the rounding.
    ASSERT_DOUBLE_EQ(doubling.ChangeSizeX(7.0), 14.0);
    CQvoFile half = Changing(2, 4);
    // 2.5 and -2.5 are exact halves, which is where rounding rules differ. Rounding to even would
    // give 2 and -2, and adding a half and taking the floor would give 3 and -2; the expected
    // radii are 3 and -3.
    ASSERT_DOUBLE_EQ(half.ChangeSizeX(5.0), 2.5);
    ASSERT_DOUBLE_EQ(half.ChangeSizeY(-5.0), -2.5);
    const struct { CQvoFile* qvo; const char* line; LONG nX, nY; } cases[] = {
        {&doubling, "ITEM_EX,0,0,0,0,0,7,0,", 14, 0},
        {&half, "ITEM_EX,0,0,0,0,0,5,-5,", 3, -3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        CLineFile lf({c.line, "NEXT"});
        CCptDrawRect rect;
        // The loader takes the address of an object pointer. Pointed at the local rectangle, it
        // fills that one, and the checks below read the results straight from it.
        CCptDrawObject* p = &rect;
        EXPECT_EQ(c.qvo->LoadRect(lf.m_strLine, &lf.m_file, &p), 1);
        EXPECT_EQ(rect.GetRadiusX(), c.nX);
        EXPECT_EQ(rect.GetRadiusY(), c.nY);
        // A kind loader reads one line ahead and leaves it in the string for its caller. If it
        // stopped on its own line or went one too far, the record that follows would be lost.
        EXPECT_EQ(lf.m_strLine, u"NEXT");
    }
}

TEST(QvoFileKinds, PointListsFromOtherWriters)
{
    // Only the pairs a line holds are points: a count above them reads the
    // pairs present and never the end mark, so no stray point lands at the
    // canvas origin.
    const struct { const char* what; const char* line; std::vector<CDblPoint> points; int nSelect; } cases[] = {
        {"a count above the pairs, end mark after them", "ITEM_EX,5,0,0,0,0,0,1,2,3,4,0,0,", {{1, 2}, {3, 4}}, 0},
        {"a count above the pairs, no end mark", "ITEM_EX,3,0,0,0,0,0,1,2,3", {{1, 2}}, 0},
        {"a point at the origin before the end mark", "ITEM_EX,3,0,0,0,0,0,0.0000,0.0000,0,0,", {{0, 0}}, 0},
        {"selection past the points ignored", "ITEM_EX,3,5,0,0,0,0,1,1,2,2,3,3,0,0,", {{1, 1}, {2, 2}, {3, 3}}, 0},
        {"selection within taken", "ITEM_EX,3,3,0,0,0,0,1,1,2,2,3,3,0,0,", {{1, 1}, {2, 2}, {3, 3}}, 3},
        {"longer lines", "ITEM_EX,2,1,0,0,9,9,1,1,2,2,0,0,77,88,\"x\",", {{1, 1}, {2, 2}}, 1},
        {"bare zeros within the count are points", "ITEM_EX,2,0,0,0,0,0,0,0,5,5,0,0,", {{0, 0}, {5, 5}}, 0},
        {"no count", "ITEM_EX,-4,0,0,0,0,0,1,1,", {}, 0},
        {"a count beyond the line", "ITEM_EX,2000000000,0,0,0,0,0,1,1,", {{1, 1}}, 0},
    };
    // Points start behind the count, the selection and four more fields. With count 5 and
    // "1,2,3,4,0,0," the pairs (1,2) and (3,4) are points and the closing zeros are the end mark.
    // With count 3 and "1,2,3" the single 3 makes no pair and is dropped.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CQvoFile qvo;
        CLineFile lf({c.line, "NEXT"});
        CCptDrawPolygon poly;
        EXPECT_EQ(qvo.LoadPoly(lf.m_strLine, &lf.m_file, &poly), 1);
        // The size is asserted before the loop indexes the points. For the count of 2000000000 it
        // also shows that the list follows the pairs on the line and not the number claimed.
        ASSERT_EQ(size_t(poly.GetSize()), c.points.size());
        for (size_t i = 0; i < c.points.size(); ++i) {
            EXPECT_DOUBLE_EQ(poly.GetAt(int(i)).x, c.points[i].x) << i;
            EXPECT_DOUBLE_EQ(poly.GetAt(int(i)).y, c.points[i].y) << i;
        }
        // The selection may equal the number of points: 3 of 3 is taken, while 5 of 3 falls back
        // to 0.
        EXPECT_EQ(poly.GetSelect(), c.nSelect);
        EXPECT_EQ(lf.m_strLine, u"NEXT");
    }
}

TEST(QvoFileKinds, PictureLayoutsToldApartByPositions24To28)
{
    // Positions 1..23 as a current writer leaves them, then the tail.
    const std::string head = "ITEM_EX,\"C:\\p\\a.png\",1,2,30,40,1,2,3,4,5,6,7,8,9,10,\"id\",11,64,32,2,0,1,";
    const struct { const char* what; std::string tail; int nFlipH, nHsbB, n3DKey, nTrim, nLayer; } cases[] = {
        {"current", "1,0,0,0,5,6,1,1,7,8,9,10,3,", 1, 5, 6, 7, 3},
        {"older: key mask at 24", "6,", 0, 0, 6, 0, 0},
        {"zeros at 24 to 28 are the current layout", "0,0,0,0,0,6,0,0,0,0,0,0,", 0, 0, 6, 0, 0},
        {"empty 24", ",0,0,0,0,6,", 0, 0, 6, 0, 0},
    };
    // In the current tail the flip is at 24, the HSB value 5 at 28, the key mask 6 at 29, the left
    // trim 7 at 32 and the layer 3 at 36. The older tail has its key mask at 24 and nothing behind
    // it, so all the other values must read as 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CQvoFile qvo;
        CLineFile lf({head + c.tail, "NEXT"});
        CCptDrawPicture pic;
        CCptDrawObject* p = &pic;
        EXPECT_EQ(qvo.LoadPicture(lf.m_strLine, &lf.m_file, &p), 1);
        EXPECT_EQ(pic.GetFilePath(), u"C:\\p\\a.png");
        EXPECT_EQ(pic.GetFilePathID(), u"id");
        EXPECT_DOUBLE_EQ(pic.GetPicWidth(), 30);
        EXPECT_EQ(pic.GetOrgWidth(), 64);
        EXPECT_EQ(pic.GetDefFitBase(), 2);
        EXPECT_EQ(pic.GetFlipH(), c.nFlipH);
        EXPECT_EQ(pic.GetConvertHsbB(), c.nHsbB);
        // The same 6 is expected in all four cases, though it stands at position 24 in the older
        // layout and at 29 in the others. Taking one layout for the other would turn the mask into
        // a flip or lose it.
        EXPECT_EQ(pic.Get3DKeyMask(), c.n3DKey);
        EXPECT_EQ(pic.GetTrimLeft(), c.nTrim);
        EXPECT_EQ(pic.GetLayerNo(), c.nLayer);
    }
}

namespace {

// Answers a preview of a fixed frame count for any existing movie file.
class CCountingMovies final : public CMovieFrameSource {
public:
    // The object registers itself as the movie frame source for as long as it lives. The
    // destructor sets the source to null and does not bring back an earlier one, so two of these
    // must not be alive at the same time.
    explicit CCountingMovies(uint32_t nFrames) : m_nFrames(nFrames) { SetMovieFrameSource(this); }
    ~CCountingMovies() override { SetMovieFrameSource(nullptr); }
    // Touches no buffer; the movie test works from the preview's frame count alone.
    int ReadFrame(const CString&, CKWFrameBuffer*, int) override { return 1; }
    int LoadPreview(const CString&, CKWFrameBuffer* pFb, uint32_t* pCount) override
    {
        // An earlier buffer is released before the new 16 x 9 one is made, so the same frame
        // buffer can be passed in more than once.
        pFb->DeleteFrameBuffer();
        pFb->CreateFrameBuffer(16, 9, 0);
        *pCount = m_nFrames;
        // The movie loader takes the frame count along with this 0, as the expected original frame
        // count of 300 shows.
        return 0;
    }
    uint32_t m_nFrames;
};

// Adds nothing to the media fixture; it gives the tests that need files on disk a suite name of
// their own.
class QvoFileMedia : public CMediaFilesTest {};

} // namespace

TEST_F(QvoFileMedia, MovieFramesHeldToTheMovieAndDoubledInOlderFiles)
{
    // The file holds a small image and no movie. It only has to exist, since the frame count comes
    // from the source registered on the next line.
    WriteImage(u"C:\\m\\clip.mov", 1, 1);
    CCountingMovies movies(300);
    const struct { int32_t nRevision; const char* frames; int nStart, nEnd; } cases[] = {
        {9000, "500,-1,", 299, 299},
        {9000, "100,200,", 100, 200},
        {2, "100,200,", 200, 299},
    };
    // With 300 frames the last index is 299, so a start of 500 is held to 299 and an end of -1
    // reads as 299. At revision 2 the numbers are doubled first: 100 becomes 200, and 200 becomes
    // 400, which is then held to 299.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frames);
        CRevisionQvo qvo;
        // The revision must be set before the load, because the loader decides by it whether the
        // frame numbers are doubled.
        qvo.SetRevision(c.nRevision);
        CLineFile lf({std::string("ITEM_EX,\"C:\\m\\clip.mov\",1,2,30,40,0,0,1,0,") + c.frames, "NEXT"});
        CCptDrawMovie2 movie;
        CCptDrawObject* p = &movie;
        EXPECT_EQ(qvo.LoadMovie2(lf.m_strLine, &lf.m_file, &p), 1);
        EXPECT_EQ(movie.GetMovieOrgFrame(), 300u);
        EXPECT_EQ(movie.GetMovieStartFrame(), c.nStart);
        EXPECT_EQ(movie.GetMovieEndFrame(), c.nEnd);
        EXPECT_DOUBLE_EQ(movie.GetMovieHeight(), 40);
    }
}

TEST(QvoFileKinds, MovieLineWithEmptyLoopAndEndMode)
{
    CQvoFile qvo;
    CLineFile lf({"ITEM_EX,\"a.mov\",720,486,,,", "NEXT"});
    CCptDrawMovie movie;
    // Both values are preset to 9, so the expected 1 can only come from the loader. An empty field
    // that left the object alone would still show 9.
    movie.SetMovieLoopCnt(9), movie.SetMovieEndMode(9);
    CCptDrawObject* p = &movie;
    EXPECT_EQ(qvo.LoadMovie(lf.m_strLine, &lf.m_file, &p), 1);
    EXPECT_EQ(movie.GetMovieWidth(), 720u);
    EXPECT_EQ(movie.GetMovieLoopCnt(), 1);
    EXPECT_EQ(movie.GetMovieEndMode(), 1);
}

TEST(QvoFileKinds, ContinuousImageFilesAndVideoRescaling)
{
    CQvoFile qvo;
    qvo.SetUTF8Flag(1);
    CCptDrawContImage cont;
    // The three names hold a comma, double quotes and characters beyond ASCII, the cases in which
    // splitting a line at commas or converting its text could damage a name.
    for (const char16_t* psz : {u"C:\\seq\\a,1.tga", u"b \"2\".tga", u"連番3.tga"}) cont.AddFileList(psz);
    cont.SetImageW(100), cont.SetLoopCount(3);
    std::string bytes;
    auto back = RoundTrip(qvo, &cont, &bytes);
    ASSERT_NE(back, nullptr);
    auto* pCont = static_cast<CCptDrawContImage*>(back.get());
    ASSERT_EQ(pCont->GetFileListSize(), 3);
    EXPECT_EQ(pCont->GetFileListData(0), u"C:\\seq\\a,1.tga");
    EXPECT_EQ(pCont->GetFileListData(1), u"b \"2\".tga");
    EXPECT_EQ(pCont->GetFileListData(2), u"連番3.tga");
    EXPECT_EQ(pCont->GetLoopCount(), 3);
    // A quote inside a name is written as two quotes within the quoted field, and the line is
    // indented with three tabs and ends in CR LF. Reading undoes the doubling, as the second name
    // above shows.
    EXPECT_NE(bytes.find("\t\t\tIMAGE_FILE,\"b \"\"2\"\".tga\"\r\n"), std::string::npos);

    // 720 x 486 into 1920 x 1080: widths by the horizontal factor, heights
    // by the vertical one.
    CQvoFile change = Changing(2, 0);
    // After the position, the size 72 x 48.6 and the channel 2, the line lists four corner points:
    // (0,0), (72,0), (72,48.6) and (0,48.6).
    CLineFile lf({"ITEM_EX,0,0,72,48.6,2,0,0,72,0,72,48.6,0,48.6,", "NEXT"});
    CCptDrawVideo video;
    CCptDrawObject* p = &video;
    EXPECT_EQ(change.LoadVideo(lf.m_strLine, &lf.m_file, &p), 1);
    EXPECT_DOUBLE_EQ(video.GetVideoWidth(), change.ChangeSizeX(72.0));
    EXPECT_DOUBLE_EQ(video.GetVideoHeight(), change.ChangeSizeY(48.6));
    // Guards the two checks above: if both factors were equal, a loader that scaled the width by
    // the vertical factor would pass unnoticed.
    EXPECT_NE(change.ChangeSizeX(72.0) / 72.0, change.ChangeSizeY(48.6) / 48.6);
    EXPECT_EQ(video.GetVideoChannel(), 2);
    // A corner is a place on the canvas and goes through ChangePointY, while the height is a
    // length and goes through ChangeSizeY.
    EXPECT_DOUBLE_EQ(video.GetVideoPoint3Y(), change.ChangePointY(48.6));
}

TEST_F(QvoFileMedia, BackPictureRedirectTakesTheDrawFilesFolder)
{
    // Only C:\cap gets a file of this name. The path in the line, on D:, is never created, so a
    // path that stays on D: was kept as recorded and not found on disk.
    WriteImage(u"C:\\cap\\Back.TGA", 2, 2);
    const std::string line = "ITEM_EX,\"D:\\store\\A\\123\\Back.TGA\",0,0,0,0,";
    const struct { const char* what; bool bBackCopy; const char16_t* pszFolderOf; const char16_t* pszExpected; } cases[] = {
        {"redirected beside the draw file", true, u"C:\\cap\\x.qvo", u"C:\\cap\\Back.TGA"},
        {"no such file beside it", true, u"C:\\other\\x.qvo", u"D:\\store\\A\\123\\Back.TGA"},
        {"no folder recorded: never the working folder", true, nullptr, u"D:\\store\\A\\123\\Back.TGA"},
        {"back copy off", false, u"C:\\cap\\x.qvo", u"D:\\store\\A\\123\\Back.TGA"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CQvoFile qvo;
        qvo.SetBackCopy(c.bBackCopy ? 1 : 0);
        // The function is given the path of a draw file, and its folder is what counts:
        // C:\cap\x.qvo makes the loader look for C:\cap\Back.TGA. The null case skips the call, so
        // no folder is recorded at all.
        if (c.pszFolderOf) qvo.RegistCurrentFolder(c.pszFolderOf);
        CLineFile lf({line, "NEXT"});   // a memory file: it names no path
        CCptDrawPicture pic;
        CCptDrawObject* p = &pic;
        qvo.LoadPicture(lf.m_strLine, &lf.m_file, &p);
        EXPECT_EQ(pic.GetFilePath(), c.pszExpected);
    }
}

TEST(QvoFileKinds, NestedGroupsRoundTripWithTheirMembers)
{
    CQvoFile qvo;
    qvo.SetUTF8Flag(1);
    auto* pInner = new CCptDrawGroup();
    auto* pA = new CCptDrawRect();
    pA->SetRight(10), pA->SetBottom(10);
    auto* pB = new CCptDrawLine();
    pB->SetPoint2({5, 5});
    pInner->AddGroup(pA);
    pInner->AddGroup(pB);
    // The inner group gets a fill flag and the outer one a hollow-out flag, so the checks can tell
    // whether each group got its own settings back and not those of the other.
    pInner->SetFillOn(1);
    CCptDrawGroup outer;
    auto* pFirst = new CCptDrawEllipse();
    pFirst->SetRight(20), pFirst->SetBottom(20);
    auto* pLast = new CCptDrawRect();
    pLast->SetRadiusX(3);
    outer.AddGroup(pFirst);
    outer.AddGroup(pInner);
    outer.AddGroup(pLast);
    outer.SetHollowOut(1);

    std::string bytes;
    // The ITEM_BASE lines are left out of the comparison, since they may differ between the built
    // group and the loaded one; the kind lines must still be equal.
    auto back = RoundTrip(qvo, &outer, &bytes, true);
    ASSERT_NE(back, nullptr);
    auto* pGroup = static_cast<CCptDrawGroup*>(back.get());
    EXPECT_EQ(pGroup->GetHollowOut(), 1);
    // The count is asserted before members are fetched by index. The types then prove the order: 5
    // is the ellipse, 10 the inner group and 4 the rectangle, as they were added.
    ASSERT_EQ(pGroup->GetObjectCnt(), 3);
    EXPECT_EQ(pGroup->GetObjectW(0)->GetType(), 5);
    ASSERT_EQ(pGroup->GetObjectW(1)->GetType(), 10);
    EXPECT_EQ(pGroup->GetObjectW(2)->GetType(), 4);
    auto* pBackInner = static_cast<CCptDrawGroup*>(pGroup->GetObjectW(1));
    EXPECT_EQ(pBackInner->GetFillOn(), 1);
    ASSERT_EQ(pBackInner->GetObjectCnt(), 2);
    EXPECT_EQ(pBackInner->GetObjectW(1)->GetType(), 2);
    // The first ITEM_EX in the record must be the outer group's own line with its count of 3, so a
    // group writes its line before those of its members.
    EXPECT_EQ(bytes.find("\tITEM_EX,3,"), bytes.find("\tITEM_EX,"));
    // Each nesting moves the text two tabs to the right: the outer GROUP_START has two tabs and
    // its members three, the inner one has four and its members five. A blank line follows each
    // GROUP_START.
    EXPECT_NE(bytes.find("\n\t\tGROUP_START\r\n\r\n\t\t\tITEM_BASE,5,"), std::string::npos);
    EXPECT_NE(bytes.find("\n\t\t\t\tGROUP_START\r\n\r\n\t\t\t\t\tITEM_BASE,4,"), std::string::npos);
}

TEST(QvoFileKinds, GroupsNestedBeyondTheLimitAreDropped)
{
    // A draw file of one layer: a rectangle inside nested groups, then a
    // rectangle named "after". A nesting beyond the limit drops the whole
    // nested object, with the reader's error text and one log line; the
    // object after it still loads. Ten thousand levels, which overflowed
    // the stack, are refused without reading their members.
    using kw::limits::kGroupDepthMax;
    // A real save supplies the header and layer lines, so only the nested groups have to be built
    // as text.
    CQvoFile writer;
    CLayerCtrl doc;
    writer.CreateLayerCtrl(&doc, 1);
    auto* pAfter = new CCptDrawRect();
    pAfter->SetTagName(u"after");
    doc.GetLayer(0)->AddObject2(pAfter);
    CMemFile saved;
    ASSERT_EQ(writer.Save(&saved, &doc), 1);
    const std::string base = qvotest::MemBytes(saved);
    // Steps back from the first ITEM_BASE to the start of its line. Text inserted there lands in
    // front of the whole record of "after", indentation included.
    const size_t nAt = base.rfind('\n', base.find("ITEM_BASE")) + 1;

    const struct { const char* what; int nDepth; bool bKept; } cases[] = {
        {"at the limit", kGroupDepthMax, true},
        {"one level beyond", kGroupDepthMax + 1, false},
        {"ten thousand levels", 10000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from a fresh copy of the saved bytes, so the nestings do not pile up.
        std::string bytes = base;
        bytes.insert(nAt, qvotest::NestedGroups(c.nDepth));
        CQvoFile qvo;
        CLayerCtrl back;
        CLogLines log;
        // The load reports success even when the nested object is dropped; the refusal shows only
        // in the object count, the error text and the log.
        ASSERT_EQ(qvotest::LoadDocument(qvo, back, bytes), 1);
        const auto& objects = back.GetLayer(0)->GetObjectsArray();
        ASSERT_EQ(objects.size(), c.bKept ? 2u : 1u);
        // The object named "after" is last in both outcomes, which shows that the reader found the
        // true end of the refused groups and did not take their remaining lines for its own.
        EXPECT_EQ(objects.back()->GetTagName(), u"after");
        if (!c.bKept) {
            // The message must speak of nesting and give the limit, 64, as a number.
            EXPECT_NE(qvo.GetErrMsg().Find(u"入れ子"), -1);
            EXPECT_NE(qvo.GetErrMsg().Find(u"64"), -1);
            ASSERT_EQ(log.lines.size(), 1u);
            EXPECT_NE(log.lines[0].find(qvo.GetErrMsg().GetString()), std::u16string::npos);
            // With the nesting dropped there is no group at index 0 to measure or to save again.
            continue;
        }
        EXPECT_TRUE(qvo.GetErrMsg().IsEmpty());
        EXPECT_EQ(qvotest::GroupDepth(objects[0]), c.nDepth);
        // Everything that walks the loaded document does so within the
        // limit: saved and read again, the nesting is whole.
        CMemFile again;
        ASSERT_EQ(qvo.Save(&again, &back), 1);
        again.SeekToBegin();
        CLayerCtrl twice;
        ASSERT_EQ(qvo.Load(&again, &twice, 0, 1, 0, 0, 0), 1);
        ASSERT_EQ(twice.GetLayer(0)->GetObjectsArray().size(), 2u);
        EXPECT_EQ(qvotest::GroupDepth(twice.GetLayer(0)->GetObjectsArray()[0]), c.nDepth);
    }
}

TEST(QvoFileKinds, GroupsReachingFarPlacesHaveNoBody)
{
    // Two groups nested around a point list whose point lies at the far
    // end in y (a file found by fuzzing, whose frame took minutes to
    // compose): the group draws nothing, and its members are written back
    // as read. The same point near the canvas gives the group a body.
    const struct { const char* pszY; LONG nHeightAtLeast; } cases[] = {{"0xFFFFFF1", 0}, {"0x3E8", 1}};
    // The hexadecimal 0xFFFFFF1 is 268435441 and 0x3E8 is 1000. The point line claims 9 points but
    // holds one pair, with an empty x and this number as y. Line ends are mixed, LF first and CR
    // later, and both must split the lines.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszY);
        const std::string bytes = std::string("ITEM_BASE,10\nITEM_EX\nGROUP_START\nITEM_BASE,10\nITEM_EX\nGROUP_START\r"
                                              "ITEM_BASE,3\rITEM_EX,9,,,,.,,,") + c.pszY;
        CMemFile file(reinterpret_cast<const BYTE*>(bytes.data()), UINT(bytes.size()));
        CQvoFile qvo;
        CString strLine;
        ASSERT_NE(qvo.ReadLine(strLine, &file), 0);
        CCptDrawObject* p = nullptr;
        // The result is not checked, because the bytes stop without any GROUP_END. What matters is
        // that the object read so far is still handed out.
        qvo.LoadItem(strLine, &file, &p);
        std::unique_ptr<CCptDrawObject> owner(p);
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(p->GetType(), 10);
        // The width and height checked below are those of the created object, so Create has to
        // come first.
        p->Create();
        if (c.nHeightAtLeast == 0) {
            EXPECT_EQ(p->GetWidth(), 0);
            EXPECT_EQ(p->GetHeight(), 0);
        } else {
            EXPECT_GE(p->GetHeight(), c.nHeightAtLeast);
        }
        CMemFile out;
        qvo.SaveItem(&out, p, 0, 1, u"", nullptr);
        // The saved text must contain the y value in decimal, so the far point survives although
        // the group has no body.
        EXPECT_NE(Bytes(out).find(c.nHeightAtLeast == 0 ? "268435441" : "1000"), std::string::npos);
        if (c.nHeightAtLeast != 0) {
            EXPECT_GE(p->GetWidth(), 1);
        }
    }
}

TEST(QvoFileKinds, GroupLinesFromOtherWriters)
{
    // A group line followed directly by a fill has no members; foreign
    // lines between the members are passed over.
    const struct { const char* what; std::vector<std::string> lines; int nMembers; const char16_t* pszLeft; int nResult; } cases[] = {
        {"no members", {"ITEM_EX,0,0,1,", "ITEM_FILL,7,0,0", "NEXT"}, 0, u"ITEM_FILL,7,0,0", 1},
        {"foreign lines", {"ITEM_EX,1,", "GROUP_START", "LOGO_MASK,1,", "ITEM_BASE,4,\"Rect\"", "ITEM_EX,0,0,5,5,",
                           "TEXT_END", "GROUP_END", "NEXT"}, 1, u"NEXT", 1},
        {"no end", {"ITEM_EX,1,", "GROUP_START", "ITEM_BASE,4,\"Rect\"", "ITEM_EX,0,0,5,5,"}, 1, nullptr, 0},
    };
    // In the first case no GROUP_START follows, so the fill line is left in the string for the
    // caller. In the second the LOGO_MASK and TEXT_END lines are skipped without ending the member
    // list. In the third the input runs out, which gives 0 but keeps the rectangle already read.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CQvoFile qvo;
        CLineFile lf(c.lines);
        auto* pGroup = new CCptDrawGroup();
        std::unique_ptr<CCptDrawObject> owner(pGroup);
        CCptDrawObject* p = pGroup;
        EXPECT_EQ(qvo.LoadGroup(lf.m_strLine, &lf.m_file, &p), c.nResult);
        EXPECT_EQ(pGroup->GetObjectCnt(), c.nMembers);
        // Loaded members start out unselected, whatever the lines held.
        EXPECT_EQ(pGroup->GetActiveObjectCnt(), 0);
        // The case that runs out of input gives no expected line, since nothing is left to hand
        // on.
        if (c.pszLeft) { EXPECT_EQ(lf.m_strLine, c.pszLeft); }
    }
}

TEST(QvoFileKinds, SelectedMembersOfAnOpenGroupInAscendingOrder)
{
    CCptDrawGroup group;
    for (int i = 0; i < 3; ++i) {
        auto* p = new CCptDrawRect();
        // The horizontal radius serves as a name tag: 10 to 12 for the outer rectangles, 20 and 21
        // for those in the subgroup. It turns up in the saved line and tells which member was
        // written.
        p->SetRadiusX(10 + i);
        group.AddGroup(p);
    }
    auto* pSub = new CCptDrawGroup();
    for (int i = 0; i < 2; ++i) {
        auto* p = new CCptDrawRect();
        p->SetRadiusX(20 + i);
        pSub->AddGroup(p);
    }
    group.AddGroup(pSub);
    group.SetOpen(1);
    // The members are selected in the order 3, 2, 0, so output in ascending order cannot come from
    // the order of selection.
    group.SelectObject(3, 1);
    // The subgroup is open as well, so its selected member is written in place of the subgroup as
    // a whole.
    pSub->SetOpen(1);
    pSub->SelectObject(1, 1);
    group.SelectObject(2, 1);
    group.SelectObject(0, 1);
    group.SelectObject(9, 1);   // names no member: skipped

    CQvoFile qvo;
    CMemFile file;
    qvo.SaveGroupActiveItem(&file, &group, u"\t");
    std::vector<std::u16string> kinds;
    for (const auto& line : Lines(file))
        if (line.rfind(u"\t\t\tITEM_EX,", 0) == 0) kinds.push_back(line.substr(3));
    ASSERT_EQ(kinds.size(), 3u);
    // Matches vertex type 0, the tagged horizontal radius and vertical radius 0. The order is 10,
    // 12, then 21 from the subgroup at index 3; the unselected 11 and 20 must not appear.
    EXPECT_NE(kinds[0].find(u",0,10,0,"), std::u16string::npos);
    EXPECT_NE(kinds[1].find(u",0,12,0,"), std::u16string::npos);
    EXPECT_NE(kinds[2].find(u",0,21,0,"), std::u16string::npos);
}

TEST(QvoFileKinds, LogosWithMasksAndQuotedFields)
{
    CQvoFile qvo;
    qvo.SetUTF8Flag(1);
    CCptDrawLogo logo;
    logo.SetLogoNo(4);
    logo.SetLogoID(u"id,\"x\"");
    logo.SetLogoPath(u"C:\\logos\\a,b.png");
    logo.SetLogoX(10), logo.SetLogoY(20), logo.SetLogoW(300), logo.SetLogoH(60);
    logo.SetIsMono(false), logo.SetIsFullKey(true);
    // The braces zero all the points, so the corners that are not set below have defined values
    // when the mask is written.
    LOGO_MASK_AREA rect{};
    rect.nKind = 1, rect.nCount = 4;
    rect.pt[2] = {30, 40};
    LOGO_MASK_AREA poly{};
    poly.nKind = 2, poly.nCount = 3;
    poly.pt[0] = {1, 2}, poly.pt[1] = {5, 2}, poly.pt[2] = {3, 7.5};
    // The getter returns a reference, so this assignment replaces the logo's whole mask list.
    logo.GetLogoMask() = {rect, poly};
    auto back = RoundTrip(qvo, &logo);
    ASSERT_NE(back, nullptr);
    auto* pLogo = static_cast<CCptDrawLogo*>(back.get());
    EXPECT_EQ(pLogo->GetType(), 81);
    EXPECT_EQ(pLogo->GetLogoID(), u"id,\"x\"");
    EXPECT_EQ(pLogo->GetLogoPath(), u"C:\\logos\\a,b.png");
    EXPECT_DOUBLE_EQ(pLogo->GetLogoH(), 60);
    EXPECT_FALSE(pLogo->GetIsMono());
    EXPECT_TRUE(pLogo->GetIsFullKey());
    ASSERT_EQ(pLogo->GetLogoMask().size(), 2u);
    EXPECT_EQ(pLogo->GetLogoMask()[0].nKind, 1);
    EXPECT_DOUBLE_EQ(pLogo->GetLogoMask()[0].pt[2].y, 40);
    EXPECT_EQ(pLogo->GetLogoMask()[1].nCount, 3);
    EXPECT_DOUBLE_EQ(pLogo->GetLogoMask()[1].pt[2].y, 7.5);

    // Mask points are lengths: scaled without the canvas offset.
    CQvoFile change = Changing(2, 0);
    // The mask claims 101 points and supplies all of them, so the expected 100 is the loader's own
    // bound and not a shortage of fields. Index 99 is then the last point kept.
    std::string masks = "LOGO_MASK,2,101,0,0,0,0,0,";
    for (int i = 0; i < 101; ++i) masks += "10,10,";
    CLineFile lf({"ITEM_EX,1,id,a.png,0,0,1,1,1,0,", masks, "NEXT"});
    CCptDrawLogo scaled;
    CCptDrawObject* p = &scaled;
    EXPECT_EQ(change.LoadLogo(lf.m_strLine, &lf.m_file, &p), 1);
    ASSERT_EQ(scaled.GetLogoMask().size(), 1u);
    EXPECT_EQ(scaled.GetLogoMask()[0].nCount, 100);
    EXPECT_DOUBLE_EQ(scaled.GetLogoMask()[0].pt[99].x, change.ChangeSizeX(10.0));
    EXPECT_DOUBLE_EQ(scaled.GetLogoMask()[0].pt[0].y, change.ChangeSizeY(10.0));
    EXPECT_EQ(lf.m_strLine, u"NEXT");
}

TEST(QvoFileKinds, SponsorRecordReadsAsALogo)
{
    CQvoFile qvo;
    // Type 80 comes in and type 81 goes out. The old line gives edges, not a size: 100, 50, 300
    // and 150 become the position (100, 50) with a width of 200 and a height of 100. The id
    // "maker" is the file name without folder and extension.
    CLineFile lf({"ITEM_BASE,80,\"\",0,0,0,0,1,0,0,16,", "ITEM_EX,3,C:\\sp\\maker.tga,100,50,300,150,2,1,",
                  "LOGO_MASK,1,4,0,0,0,0,0,1,1,2,2,3,3,4,4,", "NEXT"});
    CCptDrawObject* p = nullptr;
    EXPECT_EQ(qvo.LoadItem(lf.m_strLine, &lf.m_file, &p), 1);
    std::unique_ptr<CCptDrawObject> owner(p);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetType(), 81);
    auto* pLogo = static_cast<CCptDrawLogo*>(p);
    EXPECT_EQ(pLogo->GetLogoNo(), 3);
    EXPECT_EQ(pLogo->GetLogoID(), u"maker");
    EXPECT_DOUBLE_EQ(pLogo->GetLogoX(), 100);
    EXPECT_DOUBLE_EQ(pLogo->GetLogoY(), 50);
    EXPECT_DOUBLE_EQ(pLogo->GetLogoW(), 200);
    EXPECT_DOUBLE_EQ(pLogo->GetLogoH(), 100);
    EXPECT_FALSE(pLogo->GetIsMono());
    EXPECT_TRUE(pLogo->GetIsFullKey());
    EXPECT_EQ(pLogo->GetLogoMask().size(), 1u);
    EXPECT_EQ(lf.m_strLine, u"NEXT");
    // Saving shows that the conversion is complete: the id is now a quoted field of its own, which
    // the record that was read did not have.
    EXPECT_NE(KindLine(qvo, p).Find(u"ITEM_EX,3,\"maker\","), -1) << "written back as a logo";
}

TEST(QvoFileKinds, AfterEffectsLine)
{
    CQvoFile qvo;
    qvo.RegistCurrentFolder(u"C:\\cap\\x.qvo");
    // The project path is relative and is joined to the registered folder, while the image path
    // has a drive and stays as it is. The sizes 320.7 and 200.2 lose their fractions, and the
    // blank before 29.9700 must not spoil the number.
    CLineFile lf({"ITEM_EX,ae\\p.aep,D:\\clips\\c.avi,1,2,320.7,200.2,15, 29.9700,0,0,", "NEXT"});
    CCptDrawAfterEffects ae;
    CCptDrawObject* p = &ae;
    EXPECT_EQ(qvo.LoadAfterEffects(lf.m_strLine, &lf.m_file, &p), 1);
    EXPECT_EQ(ae.GetAeAepPath(), u"C:\\cap\\ae\\p.aep");
    EXPECT_EQ(ae.GetAeImagePath(), u"D:\\clips\\c.avi");
    EXPECT_EQ(ae.GetAeFrame(), 15);
    EXPECT_DOUBLE_EQ(ae.GetAeFrameRate(), 29.97);
    EXPECT_EQ(ae.GetAeOrgWidth(), 320);
    EXPECT_EQ(ae.GetAeOrgHeight(), 200);
    // Frame 15 gives a display frame of 7, its half with the fraction dropped.
    EXPECT_EQ(ae.GetAeDispFrame(), 7);

    qvo.SetUTF8Flag(1);
    // A comma in the path makes the round trip depend on the field being quoted when it is
    // written.
    ae.SetAeAepPath(u"C:\\a,b\\p.aep");
    auto back = RoundTrip(qvo, &ae);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(static_cast<CCptDrawAfterEffects*>(back.get())->GetAeAepPath(), u"C:\\a,b\\p.aep");
    EXPECT_EQ(static_cast<CCptDrawAfterEffects*>(back.get())->GetAeDispFrame(), 7);
}
