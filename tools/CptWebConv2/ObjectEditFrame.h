#pragma once
// The frame every object-edit command of the command server runs in: the
// request line, the tag lookup on the channel's caption, the change of
// each addressed object, the re-render of every entry (members before the
// groups that enclose them) with its layer marked wholly changed, and the
// result line. The result goes only to the journal and the log; object
// edits send no reply.
//
// Also the two targets a face or decoration change can have: the object's
// own attribute record, or, for a text whose whole-object fill or
// decoration is off, every character through a copy of the caret record.

#include <functional>

#include "platform/CString.h"
#include "tools/CptWebConv2/TagAddress.h"

class CCptDrawObject;
class CCptDrawText;
class CCptWebConv2Channels;
class CDrawInfo;
class CLayerCtrl;
struct CCommandContext;

// What a change did to one addressed object.
constexpr int OBJECT_EDIT_CHANGED = 0;
// The object did not take the change, which alone fails nothing: the
// command gives 2 when no object took it.
constexpr int OBJECT_EDIT_UNCHANGED = -1;
// Any other value is a failure code that becomes the command's result.
using OBJECT_EDIT_CHANGE = std::function<int(CCptDrawObject& object)>;

struct CObjectEditOutcome {
    int nResult = 0;
    CString strLookupError;   // the lookup's error text; empty unless it failed
};

// The request line: journal list and global log (level 0, type 1, "Command").
void JournalObjectRequest(CCptWebConv2Channels& server, const CString& strLine);
// The result line (level 1 unless nResult is 0, type 0, "Command"); nResult.
int JournalObjectResult(CCptWebConv2Channels& server, int nResult, const CString& strText);
// 0 "成功", 1 "失敗(内部エラー)", 2 "失敗(該当オブジェクトなし)" and the
// lookup's text, 3 pszInvalid, anything else "失敗".
CString ObjectResultText(int nResult, const CString& strLookupError, const char16_t* pszInvalid);

// The lookup of a command's tag address: ".name" as one name, anything else
// as a path. 1 when it found anything.
int LookUpObjects(CLayerCtrl* pCtrl, const CString& strTag, CTaggedObjects& found, CString& strError);

// Looks the tag up and runs the change on each addressed entry, renders
// every entry and marks its layer. Result: 2 when the lookup failed or no
// object took the change, the last failure code when one came, else 0.
CObjectEditOutcome ApplyObjectEdit(CLayerCtrl* pCtrl, const CString& strTag, const OBJECT_EDIT_CHANGE& change);

// The whole frame around ApplyObjectEdit; the result.
int RunObjectEdit(CCommandContext& c, const CString& strRequestLine, const CString& strTag,
                  const OBJECT_EDIT_CHANGE& change, const char16_t* pszInvalid = u"失敗");

// A command refused before its lookup (a field out of range): the request
// line, then the result line with pszText; nResult.
int RefuseObjectEdit(CCommandContext& c, const CString& strRequestLine, int nResult, const char16_t* pszText);

// ---- per-character changes ---------------------------------------------------------

// A change of an attribute record; false when it refused, with the record
// left as it was (a changed copy is then not applied either).
using DRAW_INFO_CHANGE = std::function<bool(CDrawInfo& info)>;

// Characters nStart to nEnd (0, -1: all) of a text in normal edit mode
// take a changed copy of the caret record: its face brushes (bFaces) or
// its decoration slots (bDecorations). False when the change refused.
bool ChangeTextCharacters(CCptDrawText& text, int nStart, int nEnd, int bFaces, int bDecorations,
                          const DRAW_INFO_CHANGE& change);

// The face brush: every character of a text whose whole-object fill is
// off, else the object's own.
int ChangeObjectFace(CCptDrawObject& object, const DRAW_INFO_CHANGE& change);
// The decoration slots: every character of a text whose whole-object
// decoration is off, else the object's own. The change returns false to
// leave the object as it was (OBJECT_EDIT_UNCHANGED); nFailure is then
// what the object gives.
int ChangeObjectDecorations(CCptDrawObject& object, const DRAW_INFO_CHANGE& change,
                            int nFailure = OBJECT_EDIT_UNCHANGED);
