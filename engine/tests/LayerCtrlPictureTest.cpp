// Picture and motion commands of the selection: reloading image files,
// opening a picture's file (the editor or the desktop handler gets the file
// as one argument; anything but a plain image file is refused), naming the
// file to copy out, captures through the image cache, and motion files.
#include "engine/layers/LayerCtrl.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/layers/Layer.h"
#include "engine/objects/CptDrawBox.h"
#include "engine/objects/CptDrawPicture.h"
#include "engine/scenestore/CashCollection.h"
#include "engine/tests/CashTestSupport.h"
#include "engine/tests/CptDrawTextFixture.h"
#include "engine/tests/FakeCash.h"
#include "engine/tests/LayerDocFixture.h"
#include "engine/tests/MediaTestFiles.h"
#include "platform/MessageBox.h"

namespace {

// Stands in for the real message box. Each call appends to both vectors, so m_texts[i] and
// m_types[i] belong to the same box. The caption is dropped, and the IDOK answer means no test
// waits for a user.
class CBoxes final : public IKwMessageBoxHost {
public:
    int Show(const CString& strText, const CString&, UINT nType) override
    {
        m_texts.push_back(strText);
        m_types.push_back(nType);
        return IDOK;
    }
    std::vector<CString> m_texts;
    std::vector<UINT> m_types;
};

struct SLaunch {
    CString strProgram;
    std::vector<CString> args;
};
// File-level because FakeLaunch is a plain function and cannot reach the fixture. SetUp empties
// it, and a test that loops over cases must clear it again for each row.
std::vector<SLaunch> s_launches;

// Starts no process. It records the program and its arguments and answers 1, so a test can compare
// them one by one.
int FakeLaunch(const CString& strProgram, const std::vector<CString>& args)
{
    s_launches.push_back({strProgram, args});
    return 1;
}

// Swaps in the cache backend, the message box and the launcher, all of which live outside the
// fixture. Whatever SetUp installs, TearDown has to remove, or it would leak into the next test.
class LayerCtrlPicture : public CMediaFilesTest {
protected:
    void SetUp() override
    {
        CMediaFilesTest::SetUp();
        // The collection takes over the backend, so the raw pointer is read before the move.
        // m_pCash only borrows it and must not be used once TearDown has replaced the backend.
        auto p = std::make_unique<CFakeCash>();
        m_pCash = p.get();
        CDrawInfo::GetCashCollection()->SetBackend(std::move(p));
        KwSetMessageBoxHost(&m_boxes);
        CLayerCtrl::SetPictureLauncher(&FakeLaunch);
        CLayerCtrl::SetPictureEditor(CString());
        s_launches.clear();
        MakeDocument(doc, 1);
    }
    void TearDown() override
    {
        CLayerCtrl::SetPictureLauncher(nullptr);
        CLayerCtrl::SetPictureEditor(CString());
        // m_boxes is a member of the fixture, so the host pointer must be withdrawn before the
        // fixture is destroyed, or it would dangle.
        KwSetMessageBoxHost(nullptr);
        CDrawInfo::GetCashCollection()->SetBackend(nullptr);
        CMediaFilesTest::TearDown();
    }
    // A picture holding the path and id without loading anything.
    CCptDrawPicture* AddPicture(const CString& strPath, const CString& strId)
    {
        // The raw pointer goes to the layer and is not deleted by the tests. They keep it only to
        // look at the object later.
        auto* p = new CCptDrawPicture;
        p->SetFilePathOnly(strPath);
        p->SetFilePathID(strId);
        doc.GetLayer(0)->AddObject(p);
        return p;
    }
    // Writes the ids straight into the selection array instead of calling SelectObject. Object i
    // of the layer has the id 5000 + i, so three objects give 5000, 5001 and 5002. Call it again
    // after adding an object, because the array is not updated by itself.
    void SelectAll()
    {
        doc.GetActiveObjectArray().clear();
        for (int i = 0; i < doc.GetLayer(0)->GetObjectMax(); ++i) doc.GetActiveObjectArray().push_back(UINT(5000 + i));
    }
    static std::string Local(const CString& strPath) { return kw::MapPath(strPath); }
    static void WriteFile(const CString& strPath, const std::string& strData, bool bExecutable = false)
    {
        // An ofstream does not create directories, so the parent path has to exist first. Binary
        // mode writes the bytes as given, and the temporary stream is closed at the end of its
        // statement, before the permissions change.
        std::filesystem::create_directories(std::filesystem::path(Local(strPath)).parent_path());
        std::ofstream(Local(strPath), std::ios::binary) << strData;
        if (bExecutable)
            std::filesystem::permissions(Local(strPath), std::filesystem::perms::owner_exec,
                                         std::filesystem::perm_options::add);
    }

    CFakeCash* m_pCash = nullptr;
    CBoxes m_boxes;
    CSleepCounter m_clock;
    CLayerCtrl doc;
};

} // namespace

// The pictures are handled in selection order. In the first run a gets ID0, then b has no file, so
// c keeps its old id although its own file exists. The second run caches a again as ID1, which is
// why b ends up with ID2.
TEST_F(LayerCtrlPicture, ReloadStopsAtTheFirstMissingSource)
{
    WriteImage(u"C:\\p\\a.png", 4, 4);
    WriteImage(u"C:\\p\\c.png", 4, 4);
    CCptDrawPicture* a = AddPicture(u"C:\\p\\a.png", u"old");
    CCptDrawPicture* b = AddPicture(u"C:\\p\\b.png", u"old");
    CCptDrawPicture* c = AddPicture(u"C:\\p\\c.png", u"old");
    SelectAll();
    // Cleared first so that the later check for 0 shows the stopped reload left the flag alone,
    // and the check for 1 shows the complete one set it.
    doc.SetInvalidate(0);
    doc.ActivePictureReload();
    EXPECT_EQ(a->GetFilePathID(), u"ID0");  // cached again
    EXPECT_EQ(b->GetFilePathID(), u"old");
    EXPECT_EQ(c->GetFilePathID(), u"old");
    EXPECT_EQ(doc.GetInvalidate(), 0);  // nothing re-created or marked

    WriteImage(u"C:\\p\\b.png", 4, 4);
    // An empty id marks c as a picture that was not in the cache. Its file is present, so the id
    // staying empty comes from that rule and not from a failed load.
    c->SetFilePathID(CString());
    doc.ActivePictureReload();
    EXPECT_EQ(b->GetFilePathID(), u"ID2");
    EXPECT_EQ(c->GetFilePathID(), u"");  // not cached, so not added
    EXPECT_EQ(doc.GetInvalidate(), 1);

    // One block among the pictures is enough to turn the whole command off. The id "kept" would be
    // replaced if the reload still handled the pictures of a mixed selection.
    doc.GetLayer(0)->AddObject(Block(4, 0, 0, 10, 10));
    SelectAll();
    a->SetFilePathID(u"kept");
    doc.ActivePictureReload();  // not all pictures: nothing
    EXPECT_EQ(a->GetFilePathID(), u"kept");
}

// Each row builds a new document with one picture and opens it. An empty editor selects xdg-open,
// and a null program means that no launch may be recorded.
TEST_F(LayerCtrlPicture, OpenGivesThePictureFileAsOneArgument)
{
    // The space in the name is deliberate: a command line split at blanks would give three
    // arguments instead of two.
    WriteFile(u"C:\\p\\logo one.png", "png");
    WriteFile(u"C:\\p\\run.sh", "#!/bin/sh\n", true);
    // The extension is that of an image, but the execute permission alone is enough to have it
    // refused.
    WriteFile(u"C:\\p\\tool.png", "png", true);
    WriteFile(u"C:\\p\\app.desktop", "[Desktop Entry]\n");
    const struct {
        const char* what;
        const char16_t* path;
        const char16_t* editor;
        const char16_t* program;  // null: refused
    } cases[] = {
        {"image to the desktop handler", u"C:\\p\\logo one.png", u"", u"/usr/bin/xdg-open"},
        {"image to the editor", u"C:\\p\\logo one.png", u"/opt/paint/bin/paint", u"/opt/paint/bin/paint"},
        {"script refused", u"C:\\p\\run.sh", u"", nullptr},
        {"executable image refused", u"C:\\p\\tool.png", u"", nullptr},
        {"other file kinds refused", u"C:\\p\\app.desktop", u"", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MakeDocument(doc, 1);
        s_launches.clear();
        CLayerCtrl::SetPictureEditor(c.editor);
        AddPicture(c.path, CString());
        SelectAll();
        doc.ActivePictureOpen();
        if (!c.program) {
            EXPECT_TRUE(s_launches.empty());
            continue;
        }
        ASSERT_EQ(s_launches.size(), 1u);
        EXPECT_EQ(s_launches[0].strProgram, c.program);
        ASSERT_EQ(s_launches[0].args.size(), 2u);
        EXPECT_EQ(s_launches[0].args[0], c.program);
        EXPECT_EQ(s_launches[0].args[1].ToUtf8(), Local(c.path));
    }
    // Checked once after the loop, so it covers the refused rows too: they end without a message.
    EXPECT_TRUE(m_boxes.m_texts.empty());
}

// Three pictures are opened, and two boxes are expected at the end. The missing file and the
// capture each give one; the cached ID7, with neither a path nor a capture, gives none. The boxes
// pile up across the documents, so their order follows the order of the calls.
TEST_F(LayerCtrlPicture, OpenReportsAMissingFileAndPutsCapturesBack)
{
    AddPicture(u"C:\\p\\gone.png", CString());
    SelectAll();
    doc.ActivePictureOpen();
    EXPECT_TRUE(s_launches.empty());

    MakeDocument(doc, 1);
    // The fake treats an id as a capture when it is in this list. The picture has no path, so
    // opening it attaches the capture to the clipboard instead of launching a program.
    m_pCash->m_captures.push_back(u"CB1");
    AddPicture(CString(), u"CB1");
    SelectAll();
    doc.ActivePictureOpen();
    ASSERT_EQ(m_pCash->m_attached.size(), 1u);
    EXPECT_EQ(m_pCash->m_attached[0], u"CB1");

    MakeDocument(doc, 1);
    AddPicture(CString(), u"ID7");  // cached file, no capture: nothing
    SelectAll();
    doc.ActivePictureOpen();

    ASSERT_EQ(m_boxes.m_texts.size(), 2u);
    EXPECT_EQ(m_boxes.m_texts[0], u"オリジナルファイルがありません");
    EXPECT_EQ(m_boxes.m_texts[1], u"クリップボードにコピーしました。");
    EXPECT_EQ(m_boxes.m_types[0], MB_OK);
}

// For a file the path is split into name and extension: D:\\img\\logo.png gives "logo" and ".png".
// For a capture the name is "*" and the extension ".BMP", although the file behind it is cap.bmp.
// A missing file answers 0 but still hands back its path.
TEST_F(LayerCtrlPicture, CopyNamesTheFileToCopyOut)
{
    WriteFile(u"D:\\img\\logo.png", "png");
    WriteFile(u"C:\\cache\\cap.bmp", "bmp");
    m_pCash->m_strCapture = u"C:\\cache\\cap.bmp";
    m_pCash->m_files.emplace_back(u"CB1", u"?CLIPBOARD?.bmp");
    m_pCash->m_captures.push_back(u"CB1");
    const struct {
        const char* what;
        const char16_t* path;
        const char16_t* id;
        int result;
        const char16_t *outPath, *name, *ext;
    } cases[] = {
        {"a file that is not cached", u"D:\\img\\logo.png", u"", 1, u"D:\\img\\logo.png", u"logo", u".png"},
        {"a capture", u"", u"CB1", 1, u"C:\\cache\\cap.bmp", u"*", u".BMP"},
        {"a missing file", u"D:\\img\\gone.png", u"", 0, u"D:\\img\\gone.png", u"", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MakeDocument(doc, 1);
        AddPicture(c.path, c.id);
        SelectAll();
        // The name and extension start with junk, so the empty strings expected for the missing
        // file must have been written by the call.
        CString strPath, strName = u"x", strExt = u"y";
        EXPECT_EQ(doc.ActivePictureCopy(strPath, strName, strExt), c.result);
        EXPECT_EQ(strPath, c.outPath);
        EXPECT_EQ(strName, c.name);
        EXPECT_EQ(strExt, c.ext);
    }
    MakeDocument(doc, 1);
    doc.GetLayer(0)->AddObject(Block(4, 0, 0, 10, 10));
    SelectAll();
    CString strPath, strName, strExt;
    EXPECT_EQ(doc.ActivePictureCopy(strPath, strName, strExt), 0);
}

// The last argument chooses the target: 1 sets the child motion, which the text takes and the
// rectangle does not, and 0 sets the object's own motion. A group passes the file on to its picked
// members and keeps none itself.
TEST_F(LayerCtrlPicture, MotionFileGoesToEachObjectAsItsOwnCopy)
{
    WriteFile(u"C:\\m\\walk.mot", "MOTION");
    const std::string strFile = Local(u"C:\\m\\walk.mot");
    const CString path(strFile.c_str());
    auto* text = new CCptDrawText;
    doc.GetLayer(0)->AddObject(text);
    CTestBlock* rect = Block(4, 0, 0, 10, 10);
    doc.GetLayer(0)->AddObject(rect);
    auto* group = new CTestGroup;
    CTestBlock* member = Block(4, 0, 0, 10, 10);
    CTestBlock* other = Block(4, 0, 0, 10, 10);
    group->GetGroupArray() = {member, other};
    // Only the first member is picked, so "other" must stay without motion.
    group->Pick({0});
    doc.GetLayer(0)->AddObject(group);
    SelectAll();

    doc.SelectActiveObject3DMotion(path.GetString(), 1);
    EXPECT_EQ(rect->Get3DMotionLen(), 0);
    EXPECT_EQ(rect->Get3DChildMotionLen(), 0);
    ASSERT_EQ(text->Get3DChildMotionLen(), 6);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(text->Get3DChildMotion()), 6), "MOTION");

    doc.SelectActiveObject3DMotion(path.GetString(), 0);
    ASSERT_EQ(rect->Get3DMotionLen(), 6);
    ASSERT_EQ(member->Get3DMotionLen(), 6);
    EXPECT_EQ(other->Get3DMotionLen(), 0);
    EXPECT_EQ(group->Get3DMotionLen(), 0);
    // Equal lengths would also fit one shared buffer. Comparing the pointers shows that each
    // object holds its own.
    EXPECT_NE(rect->Get3DMotion(), member->Get3DMotion());
    EXPECT_NE(rect->Get3DMotion(), text->Get3DMotion());

    // A failed read leaves the motion already loaded in place, so the length is still the 6 bytes
    // of "MOTION".
    doc.SelectActiveObject3DMotion(u"/nonexistent/walk.mot", 0);  // unreadable: ignored
    EXPECT_EQ(rect->Get3DMotionLen(), 6);
}

namespace {
// Adds nothing to CCashTest and only gives the test below its own suite name.
class CashOutsideFiles : public CCashTest {};
} // namespace

TEST_F(CashOutsideFiles, WithoutABackendThereAreNoCapturesAndFilesAreFound)
{
    const std::string strSource = Dir("src") + "/a.png";
    Write(strSource, "picture");
    const CString strId = m_cash.AppendFile(CString(strSource.c_str()));
    ASSERT_FALSE(strId.IsEmpty());
    // Filled in beforehand to show that an ordinary file leaves the extension as the caller set
    // it. Its output path is simply its cache path, and an unknown id gives an empty path.
    CString strExt = u".keep";
    const CString strOut = m_cash.GetOutputFullPath(strId, strExt);
    EXPECT_EQ(strOut, m_cash.GetCashFullPath(strId));
    EXPECT_EQ(strExt, u".keep");
    EXPECT_EQ(m_cash.GetOutputFullPath(u"unknown", strExt), u"");
    EXPECT_EQ(m_cash.IsClipboardImage(strId), 0);
    // The attach call is made with the collection locked. The check between is an EXPECT, which
    // carries on after a failure, so Unlock is still reached; an ASSERT would return with the lock
    // held.
    m_cash.Lock();
    EXPECT_EQ(m_cash.AttachClipboardNL(strId), 0);
    m_cash.Unlock();
}
