// The QVO2 records beside the objects: a layer's numbered image sequences
// ("ANIME"), its in and out effects and its slide pieces. Tags are compared
// as written; a line of any other tag is passed over.

#include "engine/drawfile/QvoFile.h"
#include "engine/drawfile/QvoFileQvo2Fields.h"

#include <memory>
#include <new>

#include "engine/layers/Layer.h"
#include "engine/objects/CptDrawAnime.h"
#include "engine/objects/CptDrawSlide.h"

using kw::qvo::CQvo2Fields;

// Turns one QVO2 side record into a finished piece or into settings on the layer. The outer method
// hands the line to Qvo2ExtraRecord and turns a failed allocation into the result 0; otherwise the
// result is that of reading the next line. strLine is therefore both input and output: it enters
// with the record and leaves with the line after it. Without a layer the record is dropped, yet
// the next line is still read, so the caller keeps moving through the file.
int32_t CQvoFile::QVO2ExtraToQVO3ItemExtra(CString& strLine, CFile* pFile, CLayer* pLayer, int32_t&,
                                           int32_t nOffsetX, int32_t nOffsetY)
{
    try {
        return Qvo2ExtraRecord(strLine, pFile, pLayer, nOffsetX, nOffsetY);
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

int32_t CQvoFile::Qvo2ExtraRecord(CString& strLine, CFile* pFile, CLayer* pLayer, int32_t nOffsetX,
                                  int32_t nOffsetY)
{
    // The fields are split off before ReadLine replaces strLine. strTag refers into f, so f must
    // stay alive through the tag comparisons.
    const CQvo2Fields f(strLine);
    const CString& strTag = f.Text(0);
    if (!pLayer) return ReadLine(strLine, pFile);
    if (strTag == u"ANIME") {
        auto p = std::make_unique<CCptDrawAnime>();
        p->SetWnd(m_hWnd);
        p->SetTagName(f.Text(1));
        p->SetFilePath(f.Text(2));
        p->SetStartNo(f.Int(3));
        p->SetSceneCnt(f.Int(4));
        p->SetAnimeWidth(ChangeSizeX(f.Dbl(5)));
        p->SetAnimeHeight(ChangeSizeY(f.Dbl(6)));
        p->SetReadMode(f.Int(7));
        p->SetReadBank(f.Int(8));
        p->SetAnimeX(ChangePointX(f.Dbl(9)));
        p->SetAnimeY(ChangePointY(f.Dbl(10)));
        p->SetLoopCnt(f.Int(11));
        p->SetStartWait(f.Int(12));
        p->SetAnimeWait(f.Int(13));
        p->SetEndMode(f.Int(14));
        p->SetStartTiming(f.Int(15));
        // The offset goes in after the scaled position is set and is not itself put through
        // ChangePointX or ChangePointY here.
        p->Move(nOffsetX, nOffsetY, 1, 1);
        p->Create();
        // p keeps ownership until AddAnime has returned, so an exception there still deletes the
        // piece; after release nothing here does.
        pLayer->AddAnime(p.get());
        p.release();
    } else if (strTag == u"EFFECT-IN") {
        pLayer->SetInEffectType(f.Int(1));
        pLayer->SetInEffectPattern(f.Int(2));
        pLayer->SetInEffectSpeed(f.Int(3));
        pLayer->SetInEffectDir(f.Int(4));
        pLayer->SetInEffect2dv(f.Text(5));
        pLayer->SetInEffect3dv(f.Text(6));
        pLayer->SetAudioNo(f.Int(7));
    } else if (strTag == u"EFFECT-OT") {
        pLayer->SetOutEffectType(f.Int(1));
        pLayer->SetOutEffectPattern(f.Int(2));
        pLayer->SetOutEffectSpeed(f.Int(3));
        pLayer->SetOutEffectDir(f.Int(4));
        pLayer->SetOutEffect2dv(f.Text(5));
        pLayer->SetOutEffect3dv(f.Text(6));
        // Field 7 changes meaning with the tag: an audio number for EFFECT-IN, an audio delay
        // here.
        pLayer->SetAudioDelay(f.Int(7));
    } else if (strTag == u"SLIDE-IN" || strTag == u"SLIDE-OT") {
        auto p = std::make_unique<CCptDrawSlide>();
        p->SetWnd(m_hWnd);
        p->SetSlideMode(f.Int(1));
        p->SetDir(f.Int(2));
        p->SetSpeedDelay(f.Int(3));
        p->SetSpeedMode(f.Int(4));
        p->SetStartDelay(f.Int(5));
        p->SetDstBank(f.Int(6));
        p->SetDstX(ChangePointX(f.Dbl(7)));
        p->SetDstY(ChangePointY(f.Dbl(8)));
        p->SetSrcWidth(ChangeSizeX(f.Dbl(9)));
        p->SetSrcHeight(ChangeSizeY(f.Dbl(10)));
        p->SetSrcBank(f.Int(11));
        p->SetSrcX(ChangePointX(f.Dbl(12)));
        p->SetSrcY(ChangePointY(f.Dbl(13)));
        // One hexadecimal field packs four components, K in the top byte: 0x80FF4020 gives K 128,
        // R 255, G 64 and B 32.
        const uint32_t nClear = f.Hex(14);
        p->SetClearColorK(int(nClear >> 24));
        p->SetClearColorR(int((nClear >> 16) & 0xFF));
        p->SetClearColorG(int((nClear >> 8) & 0xFF));
        p->SetClearColorB(int(nClear & 0xFF));
        p->SetSize(ChangeSize(f.Dbl(15)));
        p->SetExternalCtrl(f.Int(16));
        p->Move(nOffsetX, nOffsetY, 1, 1);
        p->Create();
        if (strTag == u"SLIDE-IN") pLayer->AddInSlide(p.get(), 0);
        else pLayer->AddOutSlide(p.get(), 0);
        p.release();
    }
    return ReadLine(strLine, pFile);
}
