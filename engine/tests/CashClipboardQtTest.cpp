/*
 * Runs one capture and one put-back of the clipboard cache against the real Qt clipboard, where a
 * BMP goes in, a DIB is stored, and the same BMP must come out.
 */
#include "engine/scenestore/CashCollection.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "CashTestSupport.h"
#include "platform/qt/Clipboard.h"

namespace {

class CashClipboardQt : public CCashTest {
protected:
    static void SetUpTestSuite()
    {
        // Qt allows one application object per process, so one that already exists is kept.
        if (QCoreApplication::instance() != nullptr) return;
        // The application keeps references to argc and argv, so they are static and outlive this
        // function.
        static int s_argc = 1;
        static char s_szName[] = "engine_qt_tests";
        static char* s_argv[] = {s_szName, nullptr};
        new QGuiApplication(s_argc, s_argv);
    }
};

} // namespace

// A BMP that a desktop program offers is captured as its DIB, and the
// capture put back offers a BMP again.
TEST_F(CashClipboardQt, BmpFromTheDesktopCapturedAsDibAndOfferedBack)
{
    CKwQtClipboardInstall install;
    // A 24-bit DIB of one pixel.
    std::string dib(40 + 4, '\0');
    dib[0] = 40;
    dib[4] = 1;
    dib[8] = 1;
    dib[12] = 1;
    dib[14] = 24;
    dib[40] = '\x11';
    // The file header gives the total size 0x3A = 58 = 14 + 44 and the pixel offset 0x36 = 54 = 14
    // + 40. The length 14 is passed because the literal contains zero bytes.
    const QByteArray bmp = QByteArray("BM\x3a\0\0\0\0\0\0\0\x36\0\0\0", 14) + QByteArray(dib.data(), qsizetype(dib.size()));
    auto* pMime = new QMimeData;
    pMime->setData("image/bmp", bmp);
    QGuiApplication::clipboard()->setMimeData(pMime);

    const CString id = m_cash.AppendClipboard();
    ASSERT_FALSE(id.IsEmpty());
    std::vector<TD_CLIPBOARD_ITEM> records;
    ASSERT_EQ(1, m_cash.LoadClipboardArray(CString(m_strCache + "/" + id.ToUtf8() + ".cb"), records));
    ASSERT_EQ(1u, records.size());
    EXPECT_EQ(CString(u"DIB"), CString(records[0].szName));
    EXPECT_EQ(dib, Read(m_strCache + "/" + id.ToUtf8() + ".01")) << "the file header is not part of the DIB";
    EXPECT_EQ(std::string(bmp.constData(), size_t(bmp.size())), Read(m_strCache + "/" + id.ToUtf8() + ".bmp"));

    // Other content replaces the offer first, so the BMP read below can come only from the
    // capture.
    QGuiApplication::clipboard()->setText(u"later"_qs);
    ASSERT_EQ(1, m_cash.AttachClipboard(id));
    const QMimeData* pBack = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(nullptr, pBack);
    EXPECT_EQ(bmp, pBack->data("image/bmp"));
    EXPECT_FALSE(pBack->hasText());
}
