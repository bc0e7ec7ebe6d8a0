/*
 * Builds one log line from the recorder's entry at an index; the recorder must not be null.
 */
#include "system/output/Lumora3DErrorText.h"

#include "platform/Format.h"
#include "scene3d/Lumora3DCommon/ErrorMessenger.h"

std::u16string KwLumora3DErrorText(CErrorMessenger* pRecorder, int nIndex)
{
    // Zeroed, so a text the recorder leaves unwritten prints as empty.
    char16_t szFunc[1024] = {}, szPath[1024] = {}, szMsg[1024] = {};
    pRecorder->GetFunc(nIndex, szFunc, 1024);
    pRecorder->GetPath(nIndex, szPath, 1024);
    pRecorder->GetMsg(nIndex, szMsg, 1024);
    return KwFormat(u"type=%d no=%d func=%s path=%s msg=%s", pRecorder->GetType(nIndex), pRecorder->GetNo(nIndex),
                    szFunc, szPath, szMsg);
}
