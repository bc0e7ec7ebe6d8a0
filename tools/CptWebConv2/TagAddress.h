#pragma once
// Draw objects addressed by tag, for the object commands of the command
// server. A command carries a tag address (a text of 261 units, outside
// input): ".name" is one tag name looked for at any depth, anything else a
// path of tag names separated by ".", followed group by group. Everything
// here runs on the thread that owns the channel's engine and touches only
// that engine's caption.
//
// Search order: layers by index; in each layer its ordinary objects, anime
// frames, in-slide and out-slide pieces; list order; group members in
// member order. An object matches a name when either of its tag names
// equals it exactly.

#include <vector>

#include "platform/CString.h"

class CCptDrawGroup;
class CCptDrawObject;
class CLayer;
class CLayerCtrl;

// The objects a lookup found, in step: flag 1 for an addressed object, 0
// for a group that encloses addressed objects and is re-rendered after
// them (a group's entries found inside it come before its own).
struct CTaggedObjects {
    std::vector<CCptDrawObject*> objects;
    std::vector<int> flags;
    std::vector<CLayer*> layers;
    void Clear() { objects.clear(), flags.clear(), layers.clear(); }
    void Add(CCptDrawObject* p, int nFlag, CLayer* pLayer)
    {
        objects.push_back(p), flags.push_back(nFlag), layers.push_back(pLayer);
    }
};

// True for a tag-name address: longer than one character and starting
// with "."; the name is what follows the dot.
bool IsTagNameAddress(const CString& strAddress);

// The path cut at every "."; empty pieces are kept. "" and "." give none.
void SplitTagPath(const CString& strPath, std::vector<CString>& aElements);

// The path lookup: 1 when anything was found. The outputs are emptied
// first; strError takes "グループオブジェクト以外[ %s ]" for a path that
// names a non-group on its way (replacing an earlier text) and the
// not-found text only while it is empty. No elements: 0, strError as it was.
int FindTaggedObjects(CLayerCtrl* pCtrl, const std::vector<CString>& aElements, CTaggedObjects& out,
                      CString& strError);
// One group's members at path level nLevel (0: the one-element path,
// which follows groups carrying the same name).
int FindTaggedInGroup(const std::vector<CString>& aElements, int nLevel, CLayer* pLayer, CCptDrawGroup* pGroup,
                      CTaggedObjects& out, CString& strError);

// The single-name lookup: every object of that name at any depth, not
// searched inside; enclosing groups are not listed.
int FindTaggedObjectsByName(CLayerCtrl* pCtrl, const CString& strName, CTaggedObjects& out, CString& strError);
int FindTaggedInGroupByName(const CString& strName, CLayer* pLayer, CCptDrawGroup* pGroup, CTaggedObjects& out);

// The operation of the apply walk on one object at nIndex of the list
// that holds it: 0 success, -1 no bearing on the result, else a failure
// code. It may insert into the list; only the entries present when the
// walk of that list began are visited.
using TAGGED_OPERATION = int (*)(std::vector<CCptDrawObject*>& list, int nIndex, CCptDrawObject* pObject,
                                 void* pData);

// Calls the operation on every addressed object in place (bByName: one
// element, the name). 0 when it succeeded on at least one object, 2 when
// nothing matched or there is no layer, else the last failure code.
// Objects the operation succeeded on, and groups around them, are
// rendered again and their layers marked changed.
int ApplyToTaggedObjects(int bByName, CLayerCtrl* pCtrl, const std::vector<CString>& aElements,
                         TAGGED_OPERATION pOperation, void* pData);
int ApplyToTaggedInLayer(CLayer* pLayer, const std::vector<CString>& aElements, TAGGED_OPERATION pOperation,
                         void* pData);
int ApplyToTaggedInList(std::vector<CCptDrawObject*>& list, const std::vector<CString>& aElements, int nLevel,
                        TAGGED_OPERATION pOperation, void* pData);
int ApplyToTaggedInListByName(std::vector<CCptDrawObject*>& list, const CString& strName,
                              TAGGED_OPERATION pOperation, void* pData);
