// CptWebConv: the one-shot converter. No window; one draw file per run,
// filed into the scene store or written as picture files, as the one
// comma-separated command line says; the exit code is the result.

#include "platform/CommandLine.h"
#include "platform/Process.h"
#include "tools/CptWebConv/CptWebConvApp.h"

#ifndef KW_CPTWEBCONV_FILE_VERSION
#define KW_CPTWEBCONV_FILE_VERSION "1.0.0.0"
#endif

int main(int argc, char** argv)
{
    KwSetProcessArguments(argc, argv);
    const CString strProgramPath = argc > 0 ? CString(argv[0]) : CString(u"CptWebConv");
    return RunCptWebConv(kw::ProgramFolder(), strProgramPath, CString(KW_CPTWEBCONV_FILE_VERSION), u"CptWebConv",
                         KwGetCommaCommandLine());
}
