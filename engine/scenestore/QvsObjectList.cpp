// "Object.txt": every object of a caption with its kind, lock state and
// rectangle, each text line and every file the caption uses, for programs
// that search or check the store without reading the draw file. UTF-16LE
// without a byte-order mark; each line is written in one piece.

#include "engine/scenestore/QvsFile.h"

#include <string>
#include <vector>

#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDraw3D.h"
#include "engine/objects/CptDrawAfterEffects.h"
#include "engine/objects/CptDrawContImage.h"
#include "engine/objects/CptDrawGroup.h"
#include "engine/objects/CptDrawMovie.h"
#include "engine/objects/CptDrawPicture.h"
#include "engine/objects/CptDrawText.h"
#include "engine/primitives/DrawChar.h"
#include "platform/File.h"
#include "platform/SafeWrite.h"
#include "system/base/KwTextFile.h"
#include "system/base/VyrFiles.h"

namespace {

// Object type numbers as GetType() returns them. WriteObjectTextLine puts the same number in the
// second column, so readers of the list depend on these values too. A type without a case in the
// switch below writes no content line of its own.
enum : int {
    kItemText = 1,
    kItemPicture = 9,
    kItemGroup = 10,
    kItemMovie = 15,
    kItemModel3D = 16,
    kItemMovie2 = 17,
    kItemContImage = 18,
    kItemAfterEffects = 22,
};
// The kind column, which tells a reader what the last column holds. The numbers are part of the
// file format, so a new kind needs a number of its own.
enum : int { kLineText = 0, kLinePicture = 2, kLineMovie = 4, kLineModel3D = 5, kLineTexture = 6, kLineFrame = 7, kLineSound = 8 };
constexpr int kTextureBrush = 1;

// The text's lines: code 10 ends a line, code 12 adds nothing.
std::vector<CString> TextLines(CCptDrawText& text)
{
    // Starting with one line gives a text without characters a single empty line and lets back()
    // work from the first character. The characters A, 10, B give "A" and "B"; a closing 10 leaves
    // an empty last line.
    std::vector<CString> lines(1);
    for (CDrawChar* pChar : text.GetDrawCharArray()) {
        if (pChar == nullptr) continue;
        const CString strChar = pChar->GetChar();
        if (strChar[0] == 10) lines.emplace_back();
        else if (strChar[0] != 12) lines.back() += strChar;
    }
    return lines;
}

} // namespace

// The columns are number, type, lock, left, top, right, bottom, kind, index and text. Number 0 for
// an unlocked text object at (10, 20), 100 wide and 50 high, starts "   0, 1,0,   10,   20,  110,
// 70,0,0,". The widths are minimums, so a longer number widens its column. A null pObject is
// allowed and gives type 0 and an all-zero rectangle, as the sound lines need.
int CQvsFile::WriteObjectTextLine(CCptDrawObject* pObject, CFile* pFile, int nNumber, int bLocked, int nKind,
                                  int nIndex, const CString& strValue)
{
    const int nType = pObject ? pObject->GetType() : 0;
    const int x = pObject ? pObject->GetX() : 0, y = pObject ? pObject->GetY() : 0;
    const int r = pObject ? x + pObject->GetWidth() : 0, b = pObject ? y + pObject->GetHeight() : 0;
    CString strLine;
    strLine.Format(u"%4d,%2d,%d,%5d,%5d,%5d,%5d,%d,%d,%s\r\n", nNumber, nType, bLocked, x, y, r, b, nKind, nIndex,
                   CKwTextFile::DecString(strValue).GetString());
    std::string bytes;
    bytes.reserve(size_t(strLine.GetLength()) * 2);
    // The low byte goes first whatever the byte order of the machine: 0x3042 becomes 42 30.
    for (char16_t c : strLine.str()) {
        bytes.push_back(char(c & 0xFF));
        bytes.push_back(char(c >> 8));
    }
    return CVyrFiles::FileWrite(pFile, bytes.data(), static_cast<UINT>(bytes.size()));
}

int CQvsFile::SaveObjectText_Object(CCptDrawObject* pObject, CFile* pFile, int& nNumber, int bVisible, int bLocked,
                                    const CString& strBase)
{
    // The lock can be added here but not taken away: an unlocked member of a locked group is still
    // listed as locked.
    if (pObject->GetLock()) bLocked = 1;
    int nResult = 1;
    auto write = [&](int nKind, int nIndex, const CString& strValue) {
        nResult = WriteObjectTextLine(pObject, pFile, nNumber, bLocked, nKind, nIndex, strValue);
    };
    auto relative = [&](const CString& strPath) { return AbsoluteToRelativePath(strPath, strBase); };
    // A hidden object writes no line but still uses up its number at the end, so the numbers in
    // the file can have gaps and keep matching the object's place in the walk.
    if (pObject->GetVisible() && bVisible) {
        switch (pObject->GetType()) {
        case kItemText: {
            const std::vector<CString> lines = TextLines(static_cast<CCptDrawText&>(*pObject));
            for (size_t i = 0; i < lines.size(); ++i) write(kLineText, int(i), lines[i]);
            break;
        }
        case kItemPicture:
            write(kLinePicture, 0, relative(static_cast<CCptDrawPicture*>(pObject)->GetFilePath()));
            break;
        case kItemMovie: {
            const CString strMovie = static_cast<CCptDrawMovie*>(pObject)->GetMoviePath();
            write(kLineMovie, 0, relative(strMovie));
            // The sound is looked for beside the movie as stored; the line
            // names it the way the movie's line does.
            if (CVyrFiles::FileStat(PathRenameExt(strMovie, u".wav")))
                write(kLineMovie, 0, PathRenameExt(relative(strMovie), u".wav"));
            break;
        }
        case kItemMovie2:
            write(kLineMovie, 0, relative(static_cast<CCptDrawMovie2*>(pObject)->GetMoviePath()));
            break;
        case kItemModel3D:
            write(kLineModel3D, 0, relative(static_cast<CCptDraw3D*>(pObject)->GetModelPath()));
            break;
        case kItemContImage: {
            auto* pCont = static_cast<CCptDrawContImage*>(pObject);
            for (int i = 0; i < pCont->GetFileListSize(); ++i) write(kLineFrame, 0, relative(pCont->GetFileListData(i)));
            break;
        }
        case kItemAfterEffects: {
            auto* pAe = static_cast<CCptDrawAfterEffects*>(pObject);
            if (pAe->IsAviFile()) {
                write(kLineMovie, 0, relative(pAe->GetAeImagePath()));
            } else {
                // Numbered through the sequence routine: the rest of the
                // path is never read as a format.
                for (int i = 0; i < pAe->GetAeFrame(); ++i) write(kLineFrame, 0, relative(pAe->GetSequenceFilePath(i)));
            }
            break;
        }
        default:
            break;
        }
        // Index 0 is the texture of the face and k + 1 that of decoration k, so decoration 2 is
        // listed with index 3. Unlike the content paths above, texture names are written as
        // stored, without being made relative.
        const _KWK_BRUSH face = pObject->GetFace();
        if (face.nKind == kTextureBrush) write(kLineTexture, 0, CString(face.szTextureFile));
        for (int k = 0; k < CDrawInfo::DecorateMax; ++k) {
            const _KWK_DECORATE decorate = pObject->GetDecorate(k);
            if (decorate.brush.nKind == kTextureBrush) write(kLineTexture, k + 1, CString(decorate.brush.szTextureFile));
        }
    }
    ++nNumber;
    return nResult;
}

// Numbers the group first and then its members in array order, nested groups included: a group at
// 5 with two plain members takes 5, 6 and 7. Hidden and locked states are merged before the
// members are visited, so they reach every level below. Null members take no number.
int CQvsFile::SaveObjectText_Group(CCptDrawGroup* pGroup, CFile* pFile, int& nNumber, int bVisible, int bLocked,
                                   const CString& strBase)
{
    if (!pGroup->GetVisible()) bVisible = 0;
    if (pGroup->GetLock()) bLocked = 1;
    SaveObjectText_Object(pGroup, pFile, nNumber, bVisible, bLocked, strBase);
    for (CCptDrawObject* pMember : pGroup->GetGroupArray()) {
        if (pMember == nullptr) continue;
        if (pMember->GetType() == kItemGroup)
            SaveObjectText_Group(static_cast<CCptDrawGroup*>(pMember), pFile, nNumber, bVisible, bLocked, strBase);
        else
            SaveObjectText_Object(pMember, pFile, nNumber, bVisible, bLocked, strBase);
    }
    return 1;
}

int CQvsFile::SaveObjectText(const CString& strPath, CLayerCtrl* pLayerCtrl, const CString& strExtra)
{
    static constexpr char16_t kFailed[] = u"オブジェクト情報ファイル(%s)の保存に失敗しました。";
    WriteLogFormat(0, u"オブジェクト情報ファイル(%s)の保存", strPath.GetString());
    // Written beside the old list and renamed over it, so a reader sees
    // the old list or the new one.
    kw::CTempBeside temp;
    // The null test comes first, so no temporary file is created when there is no layer control.
    if (pLayerCtrl == nullptr || kw::CreateTempBeside(strPath, temp) != CFileException::none) {
        AddErrorLog(strPath, kFailed);
        return 0;
    }
    CFile* pFile = &temp.m_file;
    int nNumber = 0;
    const CString& strBase = m_strBaseFolder;
    for (int l = 0; l < pLayerCtrl->GetLayerCount(); ++l) {
        CLayer* pLayer = pLayerCtrl->GetLayer(l);
        if (pLayer == nullptr) continue;
        // In any mode other than 0 every layer counts as visible; in mode 0 the layer's own show
        // flag decides.
        const int bVisible = pLayerCtrl->GetLayerMode() != 0 || pLayer->GetShow() ? 1 : 0;
        // The order of these four arrays fixes the object numbers, which run on from layer to
        // layer.
        for (auto* pArray : {&pLayer->GetSlideInArray(), &pLayer->GetAnimeArray(), &pLayer->GetObjectsArray(),
                             &pLayer->GetSlideOutArray()}) {
            for (CCptDrawObject* pObject : *pArray) {
                if (pObject == nullptr) continue;
                if (pObject->GetType() == kItemGroup)
                    SaveObjectText_Group(static_cast<CCptDrawGroup*>(pObject), pFile, nNumber, bVisible, 0, strBase);
                else
                    SaveObjectText_Object(pObject, pFile, nNumber, bVisible, 0, strBase);
            }
        }
        // Sounds are listed for hidden layers too. They do not advance nNumber: after objects 0 to
        // 4 they carry 5, the number the next layer's first object also gets, and the kind column
        // tells the two apart.
        for (int i = 0; i < CLayer::SOUND_MAX; ++i) {
            const CString& strSound = pLayer->Get3DSoundPath(i);
            if (!strSound.IsEmpty()) WriteObjectTextLine(nullptr, pFile, nNumber, 0, kLineSound, 0, strSound);
        }
    }
    // The extra path takes the form of a movie line with type 0; its number is the count of
    // objects walked.
    if (!strExtra.IsEmpty()) WriteObjectTextLine(nullptr, pFile, nNumber, 0, kLineMovie, 0, strExtra);
    if (kw::CommitTempFile(temp) != CFileException::none) {
        AddErrorLog(strPath, kFailed);
        return 0;
    }
    return 1;
}
