// The copy and delete engine with its real dialogs, offscreen: a click on
// the progress dialog's "キャンセル" brings the cancel question while the
// owner takes no input, and "すべてクリア" in the copy-conflict box clears
// the run's later destinations without asking again.

#include "programme/windows/QvsEngineUi.h"

#include <filesystem>

#include <QApplication>
#include <QTimer>
#include <QtTest/QTest>

#include "platform/MessageBox.h"
#include "programme/controls/KWButton.h"
#include "programme/editors/CopyConflictBox.h"
#include "programme/tests/QvsControlsTestSupport.h"
#include "programme/tests/QvsPageTestSupport.h"
#include "programme/windows/ProgressDialog.h"

namespace fs = std::filesystem;

namespace {

// Runs one copy of two items through the engine with its real dialogs. DropCopy blocks while a
// zero-interval timer plays the user, clicking whichever dialog is visible. The cancel question
// goes to a message-box host, which tries the owner's button and answers No, so the copy carries
// on to its end. Once DropCopy returns, the test checks what the timer and the host recorded, then
// the folders on disk.
class EngineUiTest : public qvstest::CPageEngineFolder {
protected:
    static void SetUpTestSuite() { qvstest::EnsureControlsApplication(); }
};

// The engine opens its dialogs itself, so the test has no pointer to them and searches all widgets
// by type. Hidden ones are skipped; null means none is on screen.
template <class T>
T* VisibleWidget()
{
    for (QWidget* p : QApplication::allWidgets())
        if (auto* pT = dynamic_cast<T*>(p); pT != nullptr && pT->isVisible()) return pT;
    return nullptr;
}

// Answers the library's boxes and tries the owner while a box is up.
class CQuestionHost final : public IKwMessageBoxHost {
public:
    // Holds both widgets by reference, so they must outlive the host.
    CQuestionHost(QWidget& owner, QWidget& ownerButton) : m_owner(owner), m_ownerButton(ownerButton)
    {
        KwSetMessageBoxHost(this);
    }
    ~CQuestionHost() override { KwSetMessageBoxHost(nullptr); }
    int Show(const CString& strText, const CString& strCaption, UINT nType) override
    {
        m_questions.push_back(strCaption + u"|" + strText);
        m_types.push_back(nType);
        // Or-ed in, so an owner found enabled at one question stays recorded after later ones.
        m_bOwnerEnabled |= m_owner.isEnabled();
        // A disabled owner swallows this click; one that got through would show up in
        // owner.m_notices.
        QTest::mouseClick(&m_ownerButton, Qt::LeftButton);
        return IDNO;
    }
    std::vector<CString> m_questions;
    std::vector<UINT> m_types;
    bool m_bOwnerEnabled = false;

private:
    QWidget& m_owner;
    QWidget& m_ownerButton;
};

} // namespace

TEST_F(EngineUiTest, CancelClickAsksOverTheDisabledOwnerAndClearAllHoldsForTheRun)
{
    CQvsScSelectInit& engine = Engine("[CommonSet]\r\nProgManagementFlag=4\r\n");
    // Both destinations already hold old.dat, so each item meets a conflict and a forgotten answer
    // would bring a second box.
    for (const char* b : {"B1", "B2"}) {
        WriteD(std::string("QVS1/P1/") + b + "/Event.QVS", "new");
        WriteD(std::string("QVS1/P2/") + b + "/old.dat", "old");
    }
    qvstest::CParent owner;
    CKWButton ownerButton;
    owner.Adopt(ownerButton, 1500);
    ownerButton.setGeometry(10, 10, 80, 24);
    owner.show();
    CQuestionHost host(owner, ownerButton);

    // Acts on whichever dialog is up at each turn of the event loop.
    bool bCancelClicked = false;
    int nConflictBoxes = 0;
    QTimer driver;
    driver.setInterval(0);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        // Looked for before the progress dialog, which may still be visible while the box waits
        // for its answer.
        if (auto* pBox = VisibleWidget<CMessageBox>()) {
            ++nConflictBoxes;
            QWidget* pButton = pBox->GetDlgItem(CMessageBox::IDC_CLEAR_ALL);
            QTest::mouseClick(pButton, Qt::LeftButton, {}, pButton->rect().center());
        } else if (auto* pProgress = VisibleWidget<CProgressDialog>(); pProgress != nullptr && !bCancelClicked) {
            // Set before the click: the question comes up from within it, and a timer turn nested
            // there must not click again.
            bCancelClicked = true;
            QTest::mouseClick(pProgress->GetDlgItem(IDCANCEL), Qt::LeftButton);
        }
    });
    driver.start();

    CQvsEngineUi ui(&owner, &engine);
    CQvsCopyDeleteEngine copier(QVS_COPY_DELETE_POLICY::Playlist(), ui, &engine);
    QVS_ENGINE_ITEM b1;
    b1.Kind = 2;
    b1.LocationPath = u"D:\\QVS1\\";
    b1.Program = u"P1";
    b1.BroadCast = u"B1";
    QVS_ENGINE_ITEM b2 = b1;
    b2.BroadCast = u"B2";
    QVS_DROP_TARGET target;
    target.LocationPath = u"D:\\QVS1\\";
    target.bBelowLocation = true;
    target.Program = u"P2";
    EXPECT_EQ(copier.DropCopy(target, {b1, b2}), 3);
    driver.stop();

    ASSERT_TRUE(bCancelClicked);
    EXPECT_EQ(host.m_questions, std::vector<CString>{u"中断確認|処理を中断しますか?"});
    EXPECT_EQ(host.m_types, std::vector<UINT>{MB_YESNO | MB_ICONQUESTION});
    EXPECT_FALSE(host.m_bOwnerEnabled);
    EXPECT_TRUE(owner.m_notices.empty());
    // Two conflicts but one box: the first answer also cleared P2\B2.
    EXPECT_EQ(nConflictBoxes, 1);
    for (const char* b : {"B1", "B2"}) {
        EXPECT_FALSE(fs::exists(LocalD(std::string("QVS1/P2/") + b + "/old.dat")));
        EXPECT_TRUE(fs::exists(LocalD(std::string("QVS1/P2/") + b + "/Event.QVS")));
    }
    // The owner must take input again after the run, with no progress dialog left visible.
    EXPECT_TRUE(owner.isEnabled());
    EXPECT_EQ(VisibleWidget<CProgressDialog>(), nullptr);
}
