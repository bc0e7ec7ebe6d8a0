#include "windows3d/tests/CroppingTestSupport.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>

#include "windows3d/CptDrawCtrl/CptDrawCtrlApp.h"

void EnsureCroppingApplication()
{
    if (QApplication::instance() != nullptr) return;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int s_argc = 1;
    static char s_szName[] = "cptdrawctrl_tests";
    static char* s_argv[] = {s_szName, nullptr};
    new QApplication(s_argc, s_argv);
    // The views' geometry at the screen of 96 dots per inch the figures
    // of the tests are worked out for.
    CCptDrawCtrlApp::SetMetrics(96, 96);
}

int CRecordingCroppingScene::Count(const std::string& strCall) const
{
    return static_cast<int>(std::count(m_calls.begin(), m_calls.end(), strCall));
}

std::unique_ptr<VYR_EX3D_INFO> MakeCroppingRecord(int32_t nBase, int32_t nStartWait, int32_t nExtra,
                                                  const std::vector<int32_t>& frames, int32_t nWidth, int32_t nHeight)
{
    auto p = std::make_unique<VYR_EX3D_INFO>();
    std::memset(p.get(), 0, sizeof(VYR_EX3D_INFO));
    p->MotionFrame = nBase;
    p->StartWait = nStartWait;
    p->StopWait = nExtra;
    // Hostile records may sum past the range; they get the wrapped sum.
    p->TotalFrame = static_cast<int32_t>(int64_t(nBase) + nStartWait + nExtra);
    p->Speed = p->TotalFrame;
    p->TargetWidth = nWidth;
    p->TargetHeight = nHeight;
    const char16_t szName[] = u"グループ[切り出し対象]";
    std::memcpy(p->TargetName, szName, sizeof(szName));
    for (size_t n = 0; n < frames.size(); ++n) {
        VYR_EX3D_ENTRY& e = p->Track[n / 100].Entry[n % 100];
        e.Use = 1;
        e.Time = frames[n];
        e.X = static_cast<int32_t>(int64_t(frames[n]) * 10);
        e.Y = frames[n];
        e.Width = nWidth;
        e.Height = nHeight;
        e.Rotate = static_cast<float>(frames[n]) / 2;
    }
    return p;
}

CCroppingFolder::CCroppingFolder()
{
    std::random_device rd;
    m_path = std::filesystem::temp_directory_path() / ("cptdrawctrl-" + std::to_string(rd()) + std::to_string(::getpid()));
    std::filesystem::create_directories(m_path);
}

CCroppingFolder::~CCroppingFolder()
{
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

CString CCroppingFolder::Wide(const std::string& strName) const { return CString((m_path / strName).string().c_str()); }

void CCroppingFolder::Write(const std::string& strName, const std::string& bytes) const
{
    std::ofstream out(m_path / strName, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

namespace {

void SendMouse(QWidget& w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    const QPointF local(at);
    QMouseEvent e(type, local, w.mapToGlobal(local), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

} // namespace

void SendPress(QWidget& w, QPoint at) { SendMouse(w, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton); }
void SendMove(QWidget& w, QPoint at) { SendMouse(w, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton); }
void SendRelease(QWidget& w, QPoint at) { SendMouse(w, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }
void SendDoubleClick(QWidget& w, QPoint at)
{
    SendPress(w, at);
    SendRelease(w, at);
    SendMouse(w, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
    SendRelease(w, at);
}

void SendWheel(QWidget& w, QPoint at, int nDelta, bool bShift, bool bCtrl)
{
    Qt::KeyboardModifiers mods;
    if (bShift) mods |= Qt::ShiftModifier;
    if (bCtrl) mods |= Qt::ControlModifier;
    const QPointF local(at);
    QWheelEvent e(local, w.mapToGlobal(local), QPoint(), QPoint(0, nDelta), Qt::NoButton, mods, Qt::NoScrollPhase,
                  false);
    QApplication::sendEvent(&w, &e);
}

void SendKey(QWidget& w, int nKey)
{
    QKeyEvent press(QEvent::KeyPress, nKey, Qt::NoModifier);
    QApplication::sendEvent(&w, &press);
    QKeyEvent release(QEvent::KeyRelease, nKey, Qt::NoModifier);
    QApplication::sendEvent(&w, &release);
}

void TypeInto(QWidget& field, const std::string& strText)
{
    field.setFocus(Qt::OtherFocusReason);
    if (auto* pLine = qobject_cast<QLineEdit*>(&field)) pLine->selectAll();
    for (char ch : strText) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(ch)));
        QApplication::sendEvent(&field, &press);
    }
}

void CCroppingDialogFixture::SetUp() { EnsureCroppingApplication(); }

void CCroppingDialogFixture::TearDown() { m_pDlg.reset(); }

void CCroppingDialogFixture::Open(std::unique_ptr<VYR_EX3D_INFO> pInfo, int nMode)
{
    m_pInfo = std::move(pInfo);
    m_pDlg = std::make_unique<CAnsweredCroppingDialog>();
    m_pDlg->m_nMode = nMode;
    m_pDlg->m_pInfo = m_pInfo.get();
    m_pDlg->m_pScene = &m_scene;
    ASSERT_TRUE(m_pDlg->CreateDlg(nullptr));
    m_pDlg->show();
    QApplication::setActiveWindow(m_pDlg.get());
    QApplication::processEvents();
}

QPoint CCroppingDialogFixture::MarkerPoint(size_t n)
{
    const CRect rc = m_pDlg->m_timeline.MarkerBox(n);
    return QPoint((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
}

QPoint CCroppingDialogFixture::HandlePoint()
{
    const CRect rc = m_pDlg->m_timeline.HandleBox();
    return QPoint((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
}
