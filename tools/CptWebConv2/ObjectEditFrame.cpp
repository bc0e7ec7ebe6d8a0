/*
 * Runs an object edit from request line to result line. RunObjectEdit journals the request, lets
 * ApplyObjectEdit look the tag up, change and render, and then journals the outcome;
 * RefuseObjectEdit writes the same two lines with no lookup between. The change reports back
 * through one integer, which ApplyObjectEdit folds over all objects into the command's result.
 * ChangeObjectFace and ChangeObjectDecorations are helpers for use inside such a change, and
 * choose between the object's own record and a text's characters.
 */
#include "tools/CptWebConv2/ObjectEditFrame.h"

#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawObject.h"
#include "engine/objects/CptDrawText.h"
#include "system/base/VyrLog.h"
#include "tools/CptWebConv2/LogText.h"
#include "tools/CptWebConv2/ServerChannels.h"

void JournalObjectRequest(CCptWebConv2Channels& server, const CString& strLine)
{
    server.Journal().Add(strLine);
    CVyrLog::AddGlobalLog(0, 1, u"Command", strLine, 1);
}

int JournalObjectResult(CCptWebConv2Channels& server, int nResult, const CString& strText)
{
    server.Journal().Add(strText);
    CVyrLog::AddGlobalLog(nResult != 0 ? 1 : 0, 0, u"Command", strText, 1);
    return nResult;
}

CString ObjectResultText(int nResult, const CString& strLookupError, const char16_t* pszInvalid)
{
    switch (nResult) {
    case 0: return u"成功";
    case 1: return u"失敗(内部エラー)";
    case 2: return CString(u"失敗(該当オブジェクトなし)") + LogSafeText(strLookupError);
    case 3: return pszInvalid;
    default: return u"失敗";
    }
}

int LookUpObjects(CLayerCtrl* pCtrl, const CString& strTag, CTaggedObjects& found, CString& strError)
{
    // Mid(1) drops the leading mark of a name address, so the name lookup gets the bare name.
    if (IsTagNameAddress(strTag)) return FindTaggedObjectsByName(pCtrl, strTag.Mid(1), found, strError);
    std::vector<CString> elements;
    SplitTagPath(strTag, elements);
    return FindTaggedObjects(pCtrl, elements, found, strError);
}

CObjectEditOutcome ApplyObjectEdit(CLayerCtrl* pCtrl, const CString& strTag, const OBJECT_EDIT_CHANGE& change)
{
    CObjectEditOutcome outcome;
    CTaggedObjects found;
    // A lookup that succeeds with an empty list is treated like a failed one, so the loop below
    // has at least one entry.
    if (!LookUpObjects(pCtrl, strTag, found, outcome.strLookupError) || found.objects.empty()) {
        outcome.nResult = 2;
        return outcome;
    }
    // Text left by a successful lookup must not show up behind result 2 when no object takes the
    // change.
    outcome.strLookupError.Empty();
    bool bChanged = false;
    int nFailure = 0;
    for (size_t i = 0; i < found.objects.size(); ++i) {
        CCptDrawObject* pObject = found.objects[i];
        // Only entries flagged 1 are addressed and changed. The others are still rendered and
        // their layers invalidated, so a group shows its changed member; the list order must be
        // kept for that.
        if (found.flags[i] == 1) {
            const int n = change(*pObject);
            if (n == OBJECT_EDIT_CHANGED)
                bChanged = true;
            else if (n != OBJECT_EDIT_UNCHANGED)
                nFailure = n;
        }
        pObject->Create();
        found.layers[i]->InvalidateAll();
    }
    // A failure outranks success: objects that return 0, 3 and -1 give 3, and the first keeps its
    // change. With 0 and -1 the result is 0, with -1 alone it is 2.
    outcome.nResult = nFailure != 0 ? nFailure : bChanged ? 0 : 2;
    return outcome;
}

int RunObjectEdit(CCommandContext& c, const CString& strRequestLine, const CString& strTag,
                  const OBJECT_EDIT_CHANGE& change, const char16_t* pszInvalid)
{
    JournalObjectRequest(c.server, strRequestLine);
    const CObjectEditOutcome outcome = ApplyObjectEdit(c.engine.GetLayerCtrl(), strTag, change);
    return JournalObjectResult(c.server, outcome.nResult,
                               ObjectResultText(outcome.nResult, outcome.strLookupError, pszInvalid));
}

int RefuseObjectEdit(CCommandContext& c, const CString& strRequestLine, int nResult, const char16_t* pszText)
{
    JournalObjectRequest(c.server, strRequestLine);
    return JournalObjectResult(c.server, nResult, pszText);
}

bool ChangeTextCharacters(CCptDrawText& text, int nStart, int nEnd, int bFaces, int bDecorations,
                          const DRAW_INFO_CHANGE& change)
{
    text.SetEdit(0);
    text.SetSel(nStart, nEnd);
    // The change works on a copy, so when it refuses, the return below leaves the text's records
    // as they were.
    CDrawInfo copy(*text.GetCaretDrawInfo());
    if (!change(copy)) return false;
    text.SetCaretDrawInfo(&copy, 0, bFaces, bDecorations, 1);
    return true;
}

int ChangeObjectFace(CCptDrawObject& object, const DRAW_INFO_CHANGE& change)
{
    auto* pText = dynamic_cast<CCptDrawText*>(&object);
    // The cast gives null for an object that is not a text, which then takes the change on its own
    // record, as does a text with whole-object fill on.
    if (pText && !pText->GetFillOn())
        return ChangeTextCharacters(*pText, 0, -1, 1, 0, change) ? OBJECT_EDIT_CHANGED : OBJECT_EDIT_UNCHANGED;
    return change(object) ? OBJECT_EDIT_CHANGED : OBJECT_EDIT_UNCHANGED;
}

int ChangeObjectDecorations(CCptDrawObject& object, const DRAW_INFO_CHANGE& change, int nFailure)
{
    auto* pText = dynamic_cast<CCptDrawText*>(&object);
    bool bTaken;
    if (pText && !pText->GetDecorateOn())
        bTaken = ChangeTextCharacters(*pText, 0, -1, 0, 1, change);
    else
        bTaken = change(object);
    return bTaken ? OBJECT_EDIT_CHANGED : nFailure;
}
