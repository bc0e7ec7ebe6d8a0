// The ITEM_EX and 3D_TEXTURE lines of a 3D object.
//
// The texture count of the ITEM_EX line sizes four arrays, so it is held
// to what the rest of the file could describe (one entry per texture line
// at least) before anything is allocated. A texture line fills only an
// entry that exists; one numbered outside the list, or one that comes
// before the list is known, is passed over.

#include "engine/drawfile/QvoFile.h"
#include "engine/drawfile/QvoFileLines.h"

#include "engine/objects/CptDraw3D.h"
#include "engine/scenestore/Csv.h"
#include "platform/File.h"

using kw::qvo::Fixed4;
using kw::qvo::Indented;

namespace {

// The shortest line that can fill an entry: the tag, a comma and a digit.
constexpr uint64_t kShortestTextureLine = 12;

// The most textures the bytes after the ITEM_EX line could describe.
uint32_t TextureBound(CFile* pFile)
{
    if (!pFile) return 0;
    const ULONGLONG nLength = pFile->GetLength();
    const ULONGLONG nPosition = pFile->GetPosition();
    if (nPosition >= nLength) return 0;
    const ULONGLONG nBound = (nLength - nPosition) / kShortestTextureLine;
    return nBound > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(nBound);
}

} // namespace

void CQvoFile::Save3DObject(CFile* pFile, CCptDrawObject* pObject, const char16_t* pszIndent)
{
    auto* p = static_cast<CCptDraw3D*>(pObject);
    const CString strIndent = Indented(pszIndent);
    auto& names = p->GetTextureNames();
    auto& widths = p->GetTextureWidths();
    auto& heights = p->GetTextureHeights();
    auto& sources = p->GetTextureAssigns();
    const int32_t nTextures = static_cast<int32_t>(names.size());

    CCsv csv(u"ITEM_EX");
    csv.SetWordNum(int32_t(p->GetModelFlag()));
    csv.SetWordCsv(SetString(AbsoluteToRelativePath(p->GetModelPath())));
    for (double d : {p->GetBaseWidth(), p->GetBaseHeight(), p->GetCenterX(), p->GetCenterY(),
                     double(p->Get3DPosZ()), p->GetScale(), p->GetScale(), p->GetScale(), p->Get3DRotateX(),
                     p->Get3DRotateY(), p->GetModelRotateZ()})
        csv.SetWordCsv(Fixed4(d));
    csv.SetWordNum(int32_t(p->GetTextureRead()));
    csv.SetWordNum(nTextures);
    WriteLine(strIndent + static_cast<CString&>(csv), pFile);

    if (p->GetTextureRead() == 0) return;
    const CString strTextureIndent = Indented(strIndent);
    for (int32_t i = 0; i < nTextures; ++i) {
        const size_t n = static_cast<size_t>(i);
        CCsv texture(u"3D_TEXTURE");
        texture.SetWordNum(i + 1);
        texture.SetWordStr(names[n]);
        texture.SetWordNum(n < widths.size() ? widths[n] : 0u);
        texture.SetWordNum(n < heights.size() ? heights[n] : 0u);
        texture.SetWordNum(n < sources.size() ? sources[n] : 0u);
        texture.SetWordCsv(CString());
        WriteLine(strTextureIndent + static_cast<CString&>(texture), pFile);
    }
}

int32_t CQvoFile::Load3DObject(CString& strLine, CFile* pFile, CCptDrawObject** ppObject)
{
    auto* p = static_cast<CCptDraw3D*>(*ppObject);
    CCsv csv(strLine);
    csv.GetWord();
    auto num = [&csv] { return CnvInt(csv.GetWord(), 0); };
    auto dbl = [&csv] { return CnvDbl(csv.GetWord(), 0); };
    p->SetModelFlag(num());
    p->SetModelPath(RelativeToAbsolutePath(csv.GetWord()));
    const double w0 = dbl();
    csv.GetWord();   // the base height follows the canvas below
    double x = dbl();
    double y = dbl();
    double z = dbl();
    const double dScale = dbl();
    csv.GetWord();   // the scale again, twice: only the first counts
    csv.GetWord();
    p->Set3DRotateX(dbl());
    p->Set3DRotateY(dbl());
    p->SetModelRotateZ(dbl());
    const int32_t nTextureRead = num();
    const int32_t nTextures = num();

    // The object's width in pixels is what a file of another canvas keeps.
    double w = dScale * w0;
    x = ChangePointX(x);
    y = ChangePointY(y);
    z = ChangePointX(z);
    w = ChangeSizeX(w);
    p->SetBaseWidth(kw::CanvasWidth(m_nVideoMode));
    p->SetBaseHeight(kw::CanvasHeight(m_nVideoMode));
    p->SetCenterX(x);
    p->SetCenterY(y);
    p->Set3DPosZ(static_cast<float>(z));
    p->SetScale(w / p->GetBaseWidth());
    p->SetTextureRead(nTextureRead);

    if (nTextureRead != 0) {
        uint32_t nCount = nTextures > 0 ? static_cast<uint32_t>(nTextures) : 0;
        const uint32_t nBound = TextureBound(pFile);
        if (nCount > nBound) nCount = nBound;
        p->GetTextureNames().assign(nCount, CString());
        p->GetTextureWidths().assign(nCount, 0);
        p->GetTextureHeights().assign(nCount, 0);
        p->GetTextureAssigns().assign(nCount, 0);
    }
    return ReadLine(strLine, pFile);
}

int32_t CQvoFile::Load3DObject_Texture(CString& strLine, CFile*, CCptDrawObject* pObject)
{
    // Texture lines under any other kind have no list to fill.
    auto* p = dynamic_cast<CCptDraw3D*>(pObject);
    if (!p) return 1;
    CCsv csv(strLine);
    csv.GetWord();
    const int32_t nNumber = CnvInt(csv.GetWord(), 0);
    auto& names = p->GetTextureNames();
    if (p->GetTextureRead() == 0 || nNumber < 1 || static_cast<size_t>(nNumber) > names.size()) return 1;
    const size_t i = static_cast<size_t>(nNumber - 1);
    names[i] = csv.GetWord();
    // The four arrays are sized together by the ITEM_EX reader; a caller
    // that sized them otherwise gets only the entries that exist.
    const UINT nWidth = static_cast<UINT>(CnvInt(csv.GetWord(), 0));
    const UINT nHeight = static_cast<UINT>(CnvInt(csv.GetWord(), 0));
    const UINT nSource = static_cast<UINT>(CnvInt(csv.GetWord(), 0));
    if (i < p->GetTextureWidths().size()) p->GetTextureWidths()[i] = nWidth;
    if (i < p->GetTextureHeights().size()) p->GetTextureHeights()[i] = nHeight;
    if (i < p->GetTextureAssigns().size()) p->GetTextureAssigns()[i] = nSource;
    return 1;
}
