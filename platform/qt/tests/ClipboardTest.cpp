#include "platform/qt/Clipboard.h"

#include <gtest/gtest.h>

#include <thread>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

namespace {

void EnsureGuiApplication()
{
    if (QCoreApplication::instance() != nullptr) return;
    static int s_argc = 1;
    static char s_szName[] = "platform_qt_tests";
    static char* s_argv[] = {s_szName, nullptr};
    new QGuiApplication(s_argc, s_argv);
}

std::string BytesOf(const QByteArray& a) { return std::string(a.constData(), size_t(a.size())); }

} // namespace

TEST(QtClipboard, FormatsRoundTripThroughTheDesktopClipboard)
{
    EnsureGuiApplication();
    CKwQtClipboardInstall install;
    const UINT nClip = KwRegisterClipboardFormat(u"CF_KW_TEXT_OBJECT");
    const UINT nEps = KwRegisterClipboardFormat(u"Encapsulated PostScript");
    const std::string dib = std::string("\x28\0\0\0", 4) + std::string(36, '\x01');
    const std::vector<KwClipboardItem> offered = {
        {nClip, "CLIP_HEADER,1,2,2,0,\r\n"}, KwMakeUnicodeTextItem(u"日本語"), {CF_DIB, dib}, {nEps, "%!PS"},
        {CF_TEXT, "ansi"}};
    ASSERT_TRUE(KwGetClipboard()->SetItems(offered));

    // Seen from the desktop: MIME types named after the formats.
    const QMimeData* pMime = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(nullptr, pMime);
    EXPECT_EQ("CLIP_HEADER,1,2,2,0,\r\n", BytesOf(pMime->data("CF_KW_TEXT_OBJECT")));
    EXPECT_EQ("日本語", BytesOf(pMime->data("text/plain;charset=utf-8")));
    const std::string bmp = BytesOf(pMime->data("image/bmp"));
    ASSERT_EQ(dib.size() + 14, bmp.size());
    EXPECT_EQ(0, bmp.compare(0, 2, "BM"));
    EXPECT_EQ(dib, bmp.substr(14));
    EXPECT_EQ("%!PS", BytesOf(pMime->data("application/postscript")));
    EXPECT_EQ("ansi", BytesOf(pMime->data("TEXT")));

    // Read back: the same formats and bytes in the same order.
    std::vector<KwClipboardItem> items;
    ASSERT_TRUE(KwGetClipboard()->GetItems(items));
    ASSERT_EQ(offered.size(), items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(offered[i].nFormat, items[i].nFormat);
        EXPECT_EQ(offered[i].bytes, items[i].bytes);
    }

    // Only the GUI thread reaches the desktop clipboard.
    bool bOpened = true;
    std::thread([&] { bOpened = KwGetClipboard()->Open(); }).join();
    EXPECT_FALSE(bOpened);
}

TEST(QtClipboard, WhatOtherProgramsOfferIsReadUnderItsFormats)
{
    EnsureGuiApplication();
    CKwQtClipboard clip;
    auto* pMime = new QMimeData;
    pMime->setData("text/plain", "abc");
    pMime->setData("image/bmp", QByteArray("BM\x10\0\0\0\0\0\0\0\x0e\0\0\0pixels", 20));
    pMime->setData("image/x-eps", "%!PS-Adobe");
    pMime->setData("image/vnd.adobe.photoshop", "8BPS");
    pMime->setData("text/html", "<b>x</b>");
    pMime->setImageData(QImage(2, 2, QImage::Format_RGB32));
    QGuiApplication::clipboard()->setMimeData(pMime);

    std::vector<KwClipboardItem> items;
    ASSERT_TRUE(clip.GetItems(items));
    auto find = [&](UINT n) -> const KwClipboardItem* {
        for (const KwClipboardItem& item : items)
            if (item.nFormat == n) return &item;
        return nullptr;
    };
    const struct { const char* what; UINT nFormat; std::string bytes; KwClipData nKind; } cases[] = {
        {"text", CF_UNICODETEXT, std::string("a\0b\0c\0\0\0", 8), KwClipData::Bytes},
        {"bmp without its file header", CF_DIB, "pixels", KwClipData::Bytes},
        {"eps", KwRegisterClipboardFormat(u"Encapsulated PostScript"), "%!PS-Adobe", KwClipData::Bytes},
        {"photoshop", KwRegisterClipboardFormat(u"Adobe Photoshop Image"), "8BPS", KwClipData::Bytes},
        {"another type by its name", KwRegisterClipboardFormat(u"text/html"), "<b>x</b>", KwClipData::Bytes},
        {"an image object", CF_BITMAP, "", KwClipData::Object},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const KwClipboardItem* p = find(c.nFormat);
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(c.bytes, p->bytes);
        EXPECT_EQ(c.nKind, p->nKind);
    }

    // Restoring the DIB offers image/bmp again, with a file header.
    ASSERT_TRUE(clip.SetItems({*find(CF_DIB)}));
    const std::string bmp = BytesOf(QGuiApplication::clipboard()->mimeData()->data("image/bmp"));
    EXPECT_EQ(std::string("BM\x14\0\0\0", 6), bmp.substr(0, 6));
    EXPECT_EQ("pixels", bmp.substr(14));
}
