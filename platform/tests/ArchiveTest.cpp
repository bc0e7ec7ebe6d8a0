/*
 * Pins the archive's byte format and error causes through a real file. Store runs a callback on a
 * storing archive and returns the bytes written; Load runs one on a loading archive over the same
 * path, so it needs an earlier Store in the same test. The last test stands apart and creates a
 * registered class by its name.
 */
#include "platform/Archive.h"

#include "platform/File.h"

#include "FilesTestSupport.h"

namespace {

class CTestShape : public CObject {
    DECLARE_SERIAL(CTestShape)
public:
    int32_t m_nKind = 0;
};
// Schema 0 with the versionable flag in the top bit, which is why the last test expects
// 0x80000000.
IMPLEMENT_SERIAL(CTestShape, CObject, VERSIONABLE_SCHEMA | 0)

class Archive : public CTempRootTest {
protected:
    CString Path() const { return CString(Root() + "/a.bin"); }
    template <typename Fn>
    std::string Store(Fn fn)
    {
        {
            // The inner scope closes the exclusive writer before the file is reopened for reading,
            // and the archive is closed first so that its buffered bytes reach the file.
            CFile f(Path(), CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive);
            CArchive ar(&f, CArchive::store);
            fn(ar);
            ar.Close();
        }
        CFile f(Path(), CFile::modeRead | CFile::shareDenyWrite);
        std::string bytes(static_cast<size_t>(f.GetLength()), '\0');
        f.Read(bytes.data(), static_cast<UINT>(bytes.size()));
        return bytes;
    }
    template <typename Fn>
    void Load(Fn fn)
    {
        CFile f(Path(), CFile::modeRead | CFile::shareDenyWrite);
        CArchive ar(&f, CArchive::load);
        fn(ar);
    }
};

// Gives at most n bytes as upper-case hex; a shorter input gives fewer digits and so fails the
// comparison. The unsigned cast keeps bytes from 0x80 up from being sign-extended.
std::string Hex(const std::string& s, size_t n)
{
    std::string r;
    char buf[4];
    for (size_t i = 0; i < std::min(n, s.size()); ++i) {
        snprintf(buf, sizeof(buf), "%02X", static_cast<unsigned char>(s[i]));
        r += buf;
    }
    return r;
}

TEST_F(Archive, StringLengthFormsAtBoundaries)
{
    // FF FE FF marks UTF-16 text. The length follows as one byte below 255, as FF and a word below
    // 65534, and from there as FF, FFFF and a dword. A length of 255 gives 6 + 2 * 255 = 516
    // bytes.
    const struct { int nLength; const char* head; size_t cbHead; } cases[] = {
        {0, "FFFEFF00", 4},
        {254, "FFFEFFFE", 4},
        {255, "FFFEFFFF" "FF00", 6},
        {65533, "FFFEFFFF" "FDFF", 6},
        {65534, "FFFEFFFF" "FFFF" "FEFF0000", 10},
        {65535, "FFFEFFFF" "FFFF" "FFFF0000", 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nLength);
        CString s(u'\u3042', c.nLength);
        std::string bytes = Store([&](CArchive& ar) { ar << s; });
        EXPECT_EQ(Hex(bytes, c.cbHead), c.head);
        EXPECT_EQ(bytes.size(), c.cbHead + 2 * static_cast<size_t>(c.nLength));
        Load([&](CArchive& ar) {
            CString back;
            ar >> back;
            EXPECT_EQ(back, s);
        });
    }
}

TEST_F(Archive, ReadsEightBitStrings)
{
    Store([](CArchive& ar) {
        // A length byte without the marker means eight-bit text. It counts bytes, so 4 covers
        // three characters here.
        ar << static_cast<BYTE>(4);
        ar.Write("\x82\xA0" "ab", 4);  // CP932 "あab"
    });
    Load([](CArchive& ar) {
        CString s;
        ar >> s;
        EXPECT_EQ(s, CString(u"\u3042ab"));
    });
}

TEST_F(Archive, CountFormsAtBoundaries)
{
    // Counts use a word below 0xFFFF, then FFFF and a dword below 0xFFFFFFFF, then both marks and
    // eight bytes. Unlike a string length, 0xFFFE still fits the word.
    const struct { DWORD_PTR nCount; const char* bytes; } cases[] = {
        {0, "0000"},
        {0xFFFE, "FEFF"},
        {0xFFFF, "FFFF" "FFFF0000"},
        {0xFFFFFFFEull, "FFFF" "FEFFFFFF"},
        {0xFFFFFFFFull, "FFFF" "FFFFFFFF" "FFFFFFFF00000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        std::string bytes = Store([&](CArchive& ar) { ar.WriteCount(c.nCount); });
        EXPECT_EQ(Hex(bytes, 64), c.bytes);
        Load([&](CArchive& ar) { EXPECT_EQ(ar.ReadCount(), c.nCount); });
    }
}

TEST_F(Archive, ValuesAndArraysRoundTrip)
{
    struct DBLPOINT { double x, y; };
    std::vector<DWORD> dw = {1, 0xDEADBEEF};
    std::vector<BYTE> by = {9, 8, 7};
    std::vector<DBLPOINT> pts = {{1.5, -2.0}};
    std::string bytes = Store([&](CArchive& ar) {
        ar << int32_t(-2) << 0.5;
        kw::SerializeArray(ar, dw);
        kw::SerializeArray(ar, by);
        kw::SerializeArray(ar, pts);
    });
    EXPECT_EQ(Hex(bytes, 12), "FEFFFFFF000000000000E03F");
    // The number and the double take 4 + 8 bytes; each array adds a two-byte count and its raw
    // elements.
    EXPECT_EQ(bytes.size(), 4u + 8 + (2 + 8) + (2 + 3) + (2 + 16));
    Load([&](CArchive& ar) {
        int32_t n;
        double d;
        ar >> n >> d;
        std::vector<DWORD> dw2;
        std::vector<BYTE> by2;
        std::vector<DBLPOINT> pts2;
        kw::SerializeArray(ar, dw2);
        kw::SerializeArray(ar, by2);
        kw::SerializeArray(ar, pts2);
        EXPECT_EQ(n, -2);
        EXPECT_EQ(d, 0.5);
        EXPECT_EQ(dw2, dw);
        EXPECT_EQ(by2, by);
        ASSERT_EQ(pts2.size(), 1u);
        EXPECT_EQ(pts2[0].y, -2.0);
    });
}

TEST_F(Archive, ErrorsRaiseArchiveCauses)
{
    // Returns the cause of the exception, or 0 if none came. It is thrown as a pointer that Delete
    // releases, so the cause is read first.
    auto causeOf = [](auto fn) {
        try {
            fn();
        } catch (CArchiveException* e) {
            int c = e->m_cause;
            e->Delete();
            return c;
        }
        return 0;
    };
    // A count that promises more than the file holds, and a short string.
    Store([](CArchive& ar) { ar.WriteCount(0xFFFFFFF0u); ar << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFE) << static_cast<BYTE>(10); });
    Load([&](CArchive& ar) {
        std::vector<DWORD> v;
        // The count promises about 16 GB of elements, but four bytes follow it.
        EXPECT_EQ(causeOf([&] { kw::SerializeArray(ar, v); }), CArchiveException::endOfFile);
    });
    Load([&](CArchive& ar) {
        // Past the count, the bytes FF FE FF 0A read as a UTF-16 string of 10 units with no text
        // behind it.
        ar.ReadCount();
        CString s;
        EXPECT_EQ(causeOf([&] { ar >> s; }), CArchiveException::endOfFile);
        EXPECT_EQ(causeOf([&] { ar << int32_t(1); }), CArchiveException::readOnly);
    });
    Store([&](CArchive& ar) {
        int32_t n;
        EXPECT_EQ(causeOf([&] { ar >> n; }), CArchiveException::writeOnly);
    });
}

TEST(ArchiveClasses, CreatesRegisteredClassesByName)
{
    std::unique_ptr<CObject> p(CRuntimeClass::CreateObject("CTestShape"));
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->IsKindOf(RUNTIME_CLASS(CTestShape)));
    EXPECT_TRUE(p->IsKindOf(&CObject::classCObject));
    EXPECT_EQ(RUNTIME_CLASS(CTestShape)->m_wSchema, 0x80000000u);
    EXPECT_EQ(CRuntimeClass::CreateObject("CNoSuchClass"), nullptr);
}

} // namespace
