// Chooses the writer and reader of an object's kind lines by kind code.

#include "engine/drawfile/QvoFile.h"

#include "engine/objects/CptDrawObject.h"

// Dispatches on the object's own GetType(), while LoadKindLines dispatches on a code its caller
// passes in. Both switches use the same kind numbers, and each reader takes fields by position, so
// a change to a writer's field order must be matched in its reader.
void CQvoFile::SaveKindLines(CFile* pFile, CCptDrawObject* pObject, int32_t nLock, int32_t nVisible,
                             const char16_t* pszIndent, CLayerCtrl* pDocument)
{
    switch (pObject->GetType()) {
    case 1: SaveText(pFile, pObject, pszIndent, 0); break;
    case 2: SaveLine(pFile, pObject, pszIndent); break;
    case 3:
    case 7:
    case 8:
    // Kinds 3, 7, 8 and 14 share this writer, yet each has its own reader in LoadKindLines.
    case 14: SavePoly(pFile, pObject, pszIndent); break;
    case 4: SaveRect(pFile, pObject, pszIndent); break;
    case 5: SaveEllipse(pFile, pObject, pszIndent); break;
    case 6: SaveRegPolygon(pFile, pObject, pszIndent); break;
    case 9: SavePicture(pFile, pObject, pszIndent); break;
    // SaveGroup hands the lock, visibility and document arguments on to SaveItem for its members,
    // which is why they are passed down this far.
    case 10: SaveGroup(pFile, pObject, nLock, nVisible, pszIndent, pDocument); break;
    case 12: SaveAnime(pFile, pObject, pszIndent, 1); break;
    case 15: SaveMovie(pFile, pObject, pszIndent); break;
    case 16: Save3DObject(pFile, pObject, pszIndent); break;
    case 17: SaveMovie2(pFile, pObject, pszIndent); break;
    case 18: SaveContImage(pFile, pObject, pszIndent); break;
    case 19: SaveVideo(pFile, pObject, pszIndent); break;
    case 20: SavePixTimer(pFile, pObject, pszIndent); break;
    case 21: SaveTxtTimer(pFile, pObject, pszIndent); break;
    case 22: SaveAfterEffects(pFile, pObject, pszIndent); break;
    case 81: SaveLogo(pFile, pObject, pszIndent); break;
    default: break;
    }
}

// The object must already exist with the class nType stands for: readers such as LoadGroup and
// LoadLogo cast *ppObject unchecked. They also replace strLine with the next unread line and
// return 0 when the file ends.
int32_t CQvoFile::LoadKindLines(int32_t nType, CString& strLine, CFile* pFile, CCptDrawObject** ppObject)
{
    switch (nType) {
    case 1: return LoadText(strLine, pFile, ppObject);
    case 2: return LoadLine(strLine, pFile, ppObject);
    case 3: return LoadPolyline(strLine, pFile, ppObject);
    case 4: return LoadRect(strLine, pFile, ppObject);
    case 5: return LoadEllipse(strLine, pFile, ppObject);
    case 6: return LoadRegPolygon(strLine, pFile, ppObject);
    case 7: return LoadPolygon(strLine, pFile, ppObject);
    case 8: return LoadBezierCurve(strLine, pFile, ppObject);
    case 9: return LoadPicture(strLine, pFile, ppObject);
    case 10: return LoadGroup(strLine, pFile, ppObject);
    case 12: return LoadAnime(strLine, pFile, ppObject);
    case 14: return LoadSplineCurve(strLine, pFile, ppObject);
    case 15: return LoadMovie(strLine, pFile, ppObject);
    case 16: return Load3DObject(strLine, pFile, ppObject);
    case 17: return LoadMovie2(strLine, pFile, ppObject);
    case 18: return LoadContImage(strLine, pFile, ppObject);
    case 19: return LoadVideo(strLine, pFile, ppObject);
    case 20: return LoadPixTimer(strLine, pFile, ppObject);
    case 21: return LoadTxtTimer(strLine, pFile, ppObject);
    case 22: return LoadAfterEffects(strLine, pFile, ppObject);
    // Read only, with no matching writer case. LoadSponsor fills a CCptDrawLogo from two corners,
    // so converted left 100 and right 300 become X 100, width 200.
    case 80: return LoadSponsor(strLine, pFile, ppObject);
    case 81: return LoadLogo(strLine, pFile, ppObject);
    // An unknown code leaves strLine and the object untouched; -1 keeps this apart from the 0 of a
    // file that ended.
    default: return -1;
    }
}
