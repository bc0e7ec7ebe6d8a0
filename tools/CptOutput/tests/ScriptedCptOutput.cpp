// The numbered-image output program with its dialogs scripted, for the
// tests that need its exit status, its standard output and its log as a
// second process: the output dialog answers $KW_SCRIPT_RESULT and
// $KW_SCRIPT_TOTAL, the input dialog $KW_SCRIPT_INPUT ("ok" or cancel).

#include <cstdlib>
#include <cstring>

#include "platform/CommandLine.h"
#include "platform/MessageBox.h"
#include "tools/CptOutput/CptOutputApp.h"
#include "tools/CptOutput/CptOutputDialogs.h"

namespace {

int EnvNumber(const char* pszName)
{
    const char* p = std::getenv(pszName);
    return p != nullptr ? std::atoi(p) : 0;
}

class CScriptedDialogs : public ICptOutputDialogs {
public:
    OUTPUT_RESULT RunOutput(const CCptOutputSettings&) override
    {
        return {EnvNumber("KW_SCRIPT_RESULT"), EnvNumber("KW_SCRIPT_TOTAL"), {}};
    }
    void RunPreview(const CString&, DWORD) override {}
    int RunInput(CCptOutputInputValues&) override
    {
        const char* p = std::getenv("KW_SCRIPT_INPUT");
        return p != nullptr && std::strcmp(p, "ok") == 0 ? IDOK : IDCANCEL;
    }
};

} // namespace

int main(int argc, char** argv)
{
    KwSetProcessArguments(argc, argv);
    CScriptedDialogs dialogs;
    return RunCptOutput(dialogs, KwGetCommaCommandLine());
}
