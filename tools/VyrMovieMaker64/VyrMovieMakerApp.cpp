#include "tools/VyrMovieMaker64/VyrMovieMakerApp.h"

#include <algorithm>

#include "platform/CrtNumbers.h"
#include "platform/MessageBox.h"
#include "tools/VyrMovieMaker64/VyrMovieMakerDlg.h"

bool CVyrMovieMakerApp::ReadArguments(const std::vector<CString>& args, CVyrMovieMakerArgs* pArgs)
{
    if (args.size() != 14) {
        KwMessageBox(CString(u"コマンド引数エラー"), CString(u"VyrMovieMaker"), MB_OK);
        return false;
    }
    pArgs->strQvoPath = args[0];
    pArgs->strMoviePath = args[1];
    // A negative count would reach the writer and the progress range.
    pArgs->nFrames = std::max(0, _wtoi(args[2].GetString()));
    for (int i = 0; i < 10; ++i) pArgs->nTakes[i] = _wtoi(args[3 + i].GetString());
    pArgs->nInterlace = _wtoi(args[13].GetString());
    return true;
}

int CVyrMovieMakerApp::InitInstance(const std::vector<CString>& args)
{
    CVyrMovieMakerArgs fields;
    if (!ReadArguments(args, &fields)) return 0;
    CVyrMovieMakerDlg dialog(fields);
    dialog.DoModal();
    return 0;
}
