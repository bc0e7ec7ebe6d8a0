#include "platform/MessageBox.h"

#include <gtest/gtest.h>

namespace {

class CAnsweringHost : public IKwMessageBoxHost {
public:
    int Show(const CString& strText, const CString& strCaption, UINT nType) override
    {
        m_strText = strText;
        m_strCaption = strCaption;
        m_nType = nType;
        return IDNO;
    }
    CString m_strText;
    CString m_strCaption;
    UINT m_nType = 0;
};

TEST(MessageBox, WithoutHostAnswersTheFirstButton)
{
    KwSetMessageBoxHost(nullptr);
    const struct {
        UINT nType;
        int nAnswer;
    } cases[] = {
        {MB_OK, IDOK},
        {MB_OKCANCEL | MB_ICONQUESTION, IDOK},
        {MB_YESNO, IDYES},
        {MB_YESNOCANCEL | MB_ICONWARNING, IDYES},
        {MB_RETRYCANCEL, IDRETRY},
    };
    for (const auto& c : cases) EXPECT_EQ(c.nAnswer, KwMessageBox(u"text", u"caption", c.nType)) << c.nType;
}

TEST(MessageBox, InstalledHostSeesTheQuestionAndAnswers)
{
    CAnsweringHost host;
    KwSetMessageBoxHost(&host);
    EXPECT_EQ(IDNO, KwMessageBox(u"オリジナルファイルがありません", u"KW", MB_YESNO | MB_ICONQUESTION));
    KwSetMessageBoxHost(nullptr);
    EXPECT_EQ(CString(u"オリジナルファイルがありません"), host.m_strText);
    EXPECT_EQ(CString(u"KW"), host.m_strCaption);
    EXPECT_EQ(MB_YESNO | MB_ICONQUESTION, host.m_nType);
    EXPECT_EQ(IDOK, KwMessageBox(u"after"));
}

} // namespace
