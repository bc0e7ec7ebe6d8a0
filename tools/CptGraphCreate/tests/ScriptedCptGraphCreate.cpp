// The graph maker as it ships, its message boxes answered by the test: each
// box's text goes to standard output as "box:<text>", and a Yes/No question
// is answered as $KW_SCRIPT_ANSWER says ("yes" or "no").

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tools/CptGraphCreate/CptGraphCreateFrame.h"

namespace {

class CScriptedBoxes : public IKwMessageBoxHost {
public:
    int Show(const CString& strText, const CString&, UINT nType) override
    {
        std::printf("box:%s\n", strText.ToUtf8().c_str());
        std::fflush(stdout);
        if ((nType & MB_TYPEMASK) != MB_YESNO) return IDOK;
        const char* pszAnswer = std::getenv("KW_SCRIPT_ANSWER");
        return pszAnswer != nullptr && std::strcmp(pszAnswer, "yes") == 0 ? IDYES : IDNO;
    }
};

} // namespace

int main(int argc, char** argv)
{
    CScriptedBoxes boxes;
    return RunCptGraphCreate(argc, argv, &boxes);
}
