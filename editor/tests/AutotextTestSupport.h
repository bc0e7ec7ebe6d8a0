#pragma once
// Shared by the autotext dialog tests: the message boxes the dialogs raise,
// answered at once and kept, while the catcher lives.

#include <string>
#include <vector>

#include "platform/MessageBox.h"

class CAutotextBoxCatcher final : public IKwMessageBoxHost {
public:
    CAutotextBoxCatcher() { KwSetMessageBoxHost(this); }
    ~CAutotextBoxCatcher() override { KwSetMessageBoxHost(nullptr); }
    int Show(const CString& strText, const CString&, UINT nType) override
    {
        m_texts.push_back(strText.str());
        m_types.push_back(nType);
        return IDOK;
    }
    std::vector<std::u16string> m_texts;
    std::vector<UINT> m_types;
};
