#include "engine/drawfile/QvoFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/layers/LayerStep.h"
#include "engine/objects/CptDrawObject.h"
#include "engine/scenestore/Autotext.h"
#include "engine/tests/QvoFileTestSupport.h"
#include "platform/CodePage.h"
#include "platform/File.h"
#include "platform/MemFile.h"
#include "system/base/VyrFiles.h"
#include "system/tests/VyrTestClock.h"

using qvotest::CTempFile;
using qvotest::Lines;

namespace {

std::string Bytes(CFile& file)
{
    file.SeekToBegin();
    std::string s(static_cast<size_t>(file.GetLength()), '\0');
    file.Read(s.data(), static_cast<UINT>(s.size()));
    return s;
}

CCptDrawObject* Named(const char16_t* pszName)
{
    auto* p = new CCptDrawObject();
    p->SetTagName(pszName);
    return p;
}

std::vector<std::u16string> Titles(CLayerCtrl& doc)
{
    std::vector<std::u16string> titles;
    for (int i = 0; i < doc.GetLayerCount(); ++i) titles.push_back(doc.GetLayer(i)->GetTitle().str());
    return titles;
}

std::vector<std::u16string> Names(CLayer* pLayer)
{
    std::vector<std::u16string> names;
    for (CCptDrawObject* p : pLayer->GetObjectsArray()) names.push_back(p->GetTagName().str());
    return names;
}

// The documents are 1920 x 1080 and the time fields Japanese local time.
class QvoFileDocument : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_qvo.SetVideoMode(2);
        m_qvo.SetAppName(u"CptBoard");
    }

    // A document of layers with these titles, each holding the objects
    // named "<title>-0", "<title>-1" ... of the given counts.
    void Build(CLayerCtrl& doc, std::vector<std::pair<const char16_t*, int>> layers)
    {
        m_qvo.CreateLayerCtrl(&doc, 0);
        for (auto& [pszTitle, nObjects] : layers) {
            const int nIndex = doc.AddLayer(pszTitle);
            for (int i = 0; i < nObjects; ++i) {
                CString strName = CString(pszTitle) + u"-" + CString(std::to_string(i));
                doc.GetLayer(nIndex)->AddObject2(Named(strName));
            }
        }
        doc.SetActiveLayer(0);
    }

    std::string SaveBytes(CLayerCtrl& doc)
    {
        CMemFile file;
        EXPECT_EQ(m_qvo.Save(&file, &doc), 1);
        return Bytes(file);
    }

    int32_t LoadBytes(CLayerCtrl& doc, const std::string& bytes, int32_t nMerge = 0, int32_t nMode = 0,
                      int32_t x = 0, int32_t y = 0)
    {
        CMemFile file(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
        return m_qvo.Load(&file, &doc, nMerge, 0, x, y, nMode);
    }

    qvotest::CTokyoTime m_tokyo;
    CQvoFile m_qvo;
};

} // namespace

TEST_F(QvoFileDocument, DocumentSavedLoadedAndSavedAgain)
{
    CLayerCtrl doc;
    Build(doc, {{u"一", 2}, {u"二", 1}, {u"三", 0}});
    for (int i = 0; i < 10; ++i)
        if (i != 2) doc.SetScreenTagName(i, CString(u"tag") + CString(std::to_string(i + 1)));
    doc.SetScreenTagName2(2, u"only the Japanese tag");
    doc.SetScreenTagName2(0, u"タグ");
    CLayerStep step;
    step.SetTakeType(1);
    step.SetPlane1LayerNo(3);
    step.SetPlane1LayerID(doc.GetLayerID(1));
    step.SetPlane1StartState(1);
    step.SetPlane1EndState(5);
    doc.AddLayerStep(step);
    CLayerStep stale;
    stale.SetPlane1LayerNo(2);
    stale.SetPlane1LayerID(u"no such layer");
    stale.SetPlane1StartState(3);
    stale.SetPlane1EndState(4);
    stale.SetPlane2LayerNo(9999);
    stale.SetPlane2LayerID(u"dropped");
    doc.AddLayerStep(stale);
    AUTOTEXT_EXTDATA_DATA source;
    source.strName = u"a";
    source.strFilePath = u"D:\\data\\a.csv";
    source.dwKind = 1;
    source.nRow = 1;
    source.nColumn = 2;
    doc.GetAutoText()->AddExdata(source);
    AUTOTEXT_TARGET_DATA target;
    target.strObjectName = u"一-0";
    target.dwType = 2;
    target.chGroupSeparator = u',';
    target.nTimeSource = 1;
    doc.GetAutoText()->AddTarget(target);
    doc.SetTemplate(u"テンプレート");
    doc.SetLayerThumbnailStep(20);
    doc.GetActiveObjectArray() = {5001, 20000 + 5000};

    const std::string first = SaveBytes(doc);
    CMemFile file(reinterpret_cast<const BYTE*>(first.data()), static_cast<UINT>(first.size()));
    const auto lines = Lines(file);
    // The header: 27 fields, position 10 empty and unquoted, 14 the revision.
    const CString strHeader(lines[0]);
    EXPECT_EQ(strHeader.Left(5), u"QVO4,");
    EXPECT_EQ(CQvoFile::CSV_Read(strHeader, 1), u"3");
    EXPECT_EQ(CQvoFile::CSV_Read(strHeader, 3), u"2");
    EXPECT_EQ(CQvoFile::CSV_Read(strHeader, 5), u"20");
    EXPECT_NE(strHeader.Find(u",0,0,0,,"), -1);
    EXPECT_EQ(CQvoFile::CSV_Read(strHeader, 13), u"9000");
    EXPECT_EQ(CQvoFile::CSV_Read(strHeader, 16), u"CptBoard");
    EXPECT_NE(strHeader.Right(1), u",");
    std::vector<std::u16string> tags;
    for (const auto& l : lines)
        if (l.rfind(u"SCREEN_TAG,", 0) == 0) tags.push_back(CQvoFile::CSV_Read(CString(l), 1).str());
    EXPECT_EQ(tags, (std::vector<std::u16string>{u"1", u"2", u"4", u"5", u"6", u"7", u"8", u"9", u"10"}));
    std::vector<std::u16string> steps;
    for (const auto& l : lines)
        if (l.rfind(u"LAYER_STEP,", 0) == 0) steps.push_back(l);
    EXPECT_EQ(steps, (std::vector<std::u16string>{u"LAYER_STEP,1,1,0,0,0,2,0,1,0,5,0,",
                                                  u"LAYER_STEP,2,0,0,0,0,0,9999,0,0,0,0,"}));
    EXPECT_NE(std::find(lines.begin(), lines.end(), u"ACTIVE_OBJECT,5001"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), u"ACTIVE_OBJECT,25000"), lines.end());
    // Layers from the last to the first.
    std::vector<std::u16string> layerLines;
    for (const auto& l : lines)
        if (l.rfind(u"LAYER,", 0) == 0) layerLines.push_back(CQvoFile::CSV_Read(CString(l), 19).str());
    EXPECT_EQ(layerLines, (std::vector<std::u16string>{u"三", u"二", u"一"}));

    CLayerCtrl back;
    ASSERT_EQ(LoadBytes(back, first), 1);
    EXPECT_EQ(Titles(back), (std::vector<std::u16string>{u"一", u"二", u"三"}));
    EXPECT_EQ(Names(back.GetLayer(0)), (std::vector<std::u16string>{u"一-0", u"一-1"}));
    EXPECT_EQ(back.GetTitle(), u"");
    EXPECT_EQ(back.GetTemplate(), u"テンプレート");
    EXPECT_EQ(back.GetScreenTagName(2), u"");
    EXPECT_EQ(back.GetScreenTagName2(0), u"タグ");
    EXPECT_EQ(back.GetScreenTagName(9), u"tag10");
    ASSERT_EQ(back.GetLayerStepSize(), 2);
    EXPECT_EQ(back.GetLayerStep(0).GetPlane1LayerID(), back.GetLayerID(1));
    EXPECT_EQ(back.GetLayerStep(1).GetPlane1LayerID(), u"");
    ASSERT_EQ(back.GetAutoText()->GetTargetSize(), 1);
    EXPECT_EQ(back.GetAutoText()->GetTarget(0).chGroupSeparator, u',');
    EXPECT_EQ(back.GetAutoText()->GetTarget(0).tmTime, 0);
    EXPECT_EQ(back.GetAutoText()->GetExdata(0).strFilePath, u"D:\\data\\a.csv");
    EXPECT_EQ(back.GetActiveObjectCnt(), 2);
    EXPECT_EQ(back.GetLayerThumbnailStep(), 20);

    EXPECT_EQ(SaveBytes(back), first);
}

TEST_F(QvoFileDocument, HeaderWordsAndEncodings)
{
    const std::string body = ",1,0,2,0,0,0,0,0,,2,0,0,9000,0,1,\"\",\"\",0,0,0,0,0,0,0,0,0\r\n\r\nLAYER,0,0,0,0,0,0,0,0,1920,1080,0,0,0,0,0,0,1,0,\"";
    const std::string title = "表示";
    const std::string cp932 = kw::Utf16ToCp932(u"表示");
    const struct { const char* what; std::string bytes; int32_t nResult; const char16_t* pszTitle; const char16_t* pszErr; } cases[] = {
        {"QVO4", "QVO4" + body + title + "\",0,\r\n", 1, u"表示", u""},
        {"QVO4 with a mark", "\xEF\xBB\xBFQVO4" + body + title + "\",0,\r\n", 1, u"表示", u""},
        {"QVO3", "QVO3" + body + cp932 + "\",0,\r\n", 1, u"表示", u""},
        {"QVO3 with a mark", "\xEF\xBB\xBFQVO3" + body + cp932 + "\",0,\r\n", 1, u"表示", u""},
        {"QVO2", "QVO2" + body + title + "\",0,\r\n", 0, u"kept", u"対応していないファイルフォーマットです。"},
        {"empty", "", 0, u"kept", u"ヘッダーの読み込みに失敗しました。"},
        {"blank lines only", "\r\n  \r\n", 0, u"kept", u"ヘッダーの読み込みに失敗しました。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CLayerCtrl doc;
        Build(doc, {{u"kept", 1}});
        EXPECT_EQ(LoadBytes(doc, c.bytes), c.nResult);
        ASSERT_EQ(doc.GetLayerCount(), 1);
        EXPECT_EQ(doc.GetLayer(0)->GetTitle(), c.pszTitle);
        if (c.nResult == 0) {
            EXPECT_EQ(m_qvo.GetErrMsg(), c.pszErr);
            EXPECT_EQ(doc.GetLayer(0)->GetObjectMax(), 1);
        }
    }
}

TEST_F(QvoFileDocument, HeaderFieldsRead)
{
    const struct { const char* what; std::string header; int nLayers; int nActive; int nThumbnail; } cases[] = {
        {"header only", "QVO4,1,3,2,0,50,0,0,0,,2,0,0,9000", 1, 0, 50},
        {"thumbnail 150", "QVO4,1,0,2,0,150", 1, 0, 0},
        {"thumbnail -1", "QVO4,1,0,2,0,-1", 1, 0, 0},
        {"word alone", "QVO4", 1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CLayerCtrl doc;
        Build(doc, {{u"old", 2}, {u"old2", 0}});
        ASSERT_EQ(LoadBytes(doc, c.header + "\r\n"), 1);
        EXPECT_EQ(doc.GetLayerCount(), c.nLayers);
        EXPECT_EQ(doc.GetLayer(0)->GetObjectMax(), 0);
        EXPECT_EQ(doc.GetActiveLayer(), c.nActive);
        EXPECT_EQ(doc.GetLayerThumbnailStep(), c.nThumbnail);
    }
}

TEST_F(QvoFileDocument, OldRevisionsListLayersFirstToLast)
{
    CLayerCtrl doc;
    Build(doc, {{u"A", 0}, {u"B", 0}, {u"C", 0}});
    std::string bytes = SaveBytes(doc);
    const size_t nRevision = bytes.find(",9000,");
    ASSERT_NE(nRevision, std::string::npos);
    bytes.replace(nRevision, 6, ",1,");
    CLayerCtrl back;
    ASSERT_EQ(LoadBytes(back, bytes), 1);
    EXPECT_EQ(Titles(back), (std::vector<std::u16string>{u"C", u"B", u"A"}));
}

TEST_F(QvoFileDocument, GlobalEffectsOnlyInLayerStepDocuments)
{
    for (int32_t nMode : {0, 1}) {
        SCOPED_TRACE(nMode);
        CLayerCtrl doc;
        Build(doc, {{u"A", 0}});
        doc.SetLayerMode(nMode);
        doc.SetGlobalInEffectType(4);
        doc.SetGlobalInEffectSpeed(12);
        doc.SetGlobalInEffectDir(3);
        doc.SetGlobalAudioNo(7);
        doc.SetGlobalOutEffectType(5);
        doc.SetGlobalAudioDelay(-1);
        const std::string bytes = SaveBytes(doc);
        const bool bWritten = bytes.find("GLOBAL_IN-EFFECT,4,0,12,3,\"\",\"\",7,\r\n") != std::string::npos;
        EXPECT_EQ(bWritten, nMode == 1);
        EXPECT_EQ(bytes.find("GLOBAL_OUT-EFFECT,5,0,0,0,\"\",\"\",-1,\r\n") != std::string::npos, nMode == 1);
        CLayerCtrl back;
        ASSERT_EQ(LoadBytes(back, bytes), 1);
        EXPECT_EQ(back.GetGlobalInEffectType(), nMode == 1 ? 4 : 0);
        EXPECT_EQ(back.GetGlobalInEffectSpeed(), nMode == 1 ? 12 : 0);
        EXPECT_EQ(back.GetGlobalAudioDelay(), nMode == 1 ? -1 : 0);
    }
}

TEST_F(QvoFileDocument, MergeChecks)
{
    CLayerCtrl movie;
    Build(movie, {{u"M", 1}});
    movie.GetLayer(0)->SetLayerMode(1);
    CLayerCtrl three;
    Build(three, {{u"F1", 1}, {u"F2", 0}, {u"F3", 0}});
    CLayerCtrl roll;
    Build(roll, {{u"R", 1}});
    roll.GetLayer(0)->SetRollType(2);
    const std::string movieFile = SaveBytes(movie), threeFile = SaveBytes(three), rollFile = SaveBytes(roll);

    const struct { const char* what; const std::string* file; int nDocLayers; int nMode; int32_t nResult; const char16_t* pszErr; std::vector<std::u16string> titles; } cases[] = {
        {"movie layer as objects", &movieFile, 1, 0, 0, u"動画素材はオブジェクトとしては重ねられません。", {u"D1"}},
        {"roll layer as objects", &rollFile, 1, 0, 0, u"長尺ロール素材はオブジェクトとしては重ねられません。", {u"D1"}},
        {"three layers into one", &threeFile, 1, 0, 0, u"複数レイヤー素材は１レイヤー素材に重ねられません。", {u"D1"}},
        {"three layers into two", &threeFile, 2, 0, 1, u"", {u"D1", u"D2", u"F1", u"F2", u"F3"}},
        {"three layers appended", &threeFile, 1, 1, 1, u"", {u"D1", u"F1", u"F2", u"F3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CLayerCtrl doc;
        if (c.nDocLayers == 1) Build(doc, {{u"D1", 1}});
        else Build(doc, {{u"D1", 1}, {u"D2", 0}});
        m_qvo = CQvoFile();
        m_qvo.SetVideoMode(2);
        EXPECT_EQ(LoadBytes(doc, *c.file, 1, c.nMode), c.nResult);
        if (c.nResult == 0) {
            EXPECT_EQ(m_qvo.GetErrMsg(), c.pszErr);
        }
        EXPECT_EQ(Titles(doc), c.titles);
    }
}

TEST_F(QvoFileDocument, MergeIntoAnEmptySingleLayer)
{
    CLayerCtrl file;
    Build(file, {{u"F1", 1}, {u"F2", 2}});
    const std::string bytes = SaveBytes(file);
    CLayerCtrl doc;
    Build(doc, {{u"empty", 0}});
    ASSERT_EQ(LoadBytes(doc, bytes, 1, 1), 1);
    EXPECT_EQ(Titles(doc), (std::vector<std::u16string>{u"F1", u"F2"}));
    EXPECT_EQ(doc.GetActiveLayer(), 0);
}

TEST_F(QvoFileDocument, MergeObjectsWithAnOffset)
{
    CLayerCtrl file;
    Build(file, {{u"F", 2}});
    // Plain objects come back at (0, 0): their place is in their kind's
    // lines.
    file.GetLayer(0)->GetObjectsArray()[1]->SetLock(1);
    // The file's own document settings stay out of a merge.
    file.SetScreenTagName(0, u"file tag");
    file.AddLayerStep(CLayerStep());
    file.GetAutoText()->AddTarget(AUTOTEXT_TARGET_DATA());
    file.SetLayerMode(1);
    file.SetGlobalInEffectType(4);
    const std::string bytes = SaveBytes(file);

    CLayerCtrl doc;
    Build(doc, {{u"D", 1}});
    doc.SetScreenTagName(0, u"own tag");
    ASSERT_EQ(LoadBytes(doc, bytes, 1, 0, 10, 20), 1);
    ASSERT_EQ(doc.GetLayerCount(), 1);
    EXPECT_EQ(Names(doc.GetLayer(0)), (std::vector<std::u16string>{u"D-0", u"F-0", u"F-1"}));
    auto& objects = doc.GetLayer(0)->GetObjectsArray();
    EXPECT_EQ(objects[0]->GetX(), 0);
    EXPECT_EQ(objects[1]->GetX(), 10);
    EXPECT_EQ(objects[1]->GetY(), 20);
    EXPECT_EQ(objects[2]->GetX(), 0) << "locked";
    EXPECT_EQ(objects[2]->GetY(), 0) << "locked";
    EXPECT_EQ(doc.GetScreenTagName(0), u"own tag");
    EXPECT_EQ(doc.GetLayerStepSize(), 0);
    EXPECT_EQ(doc.GetAutoText()->GetTargetSize(), 0);
    EXPECT_EQ(doc.GetGlobalInEffectType(), 0);
    EXPECT_EQ(doc.GetLayerMode(), 0);
}

TEST_F(QvoFileDocument, SavesByPathReplaceTheFileWhole)
{
    CTempFile temp;
    CVyrTestClock clock;   // retries count their waits instead of sleeping
    const DWORD nCount = CVyrFiles::GetRetryCount(), nWait = CVyrFiles::GetRetryWait();
    CVyrFiles::SetRetry(3, 200);
    CLayerCtrl doc;
    Build(doc, {{u"A", 1}});
    ASSERT_EQ(m_qvo.Save(temp.Path(), &doc), 1);
    CLayerCtrl back;
    ASSERT_EQ(m_qvo.Load(temp.Path(), &back, 0), 1);
    EXPECT_EQ(Titles(back), (std::vector<std::u16string>{u"A"}));

    // Held open by another opener: refused, and the old file stays whole.
    CFile holder;
    ASSERT_TRUE(holder.Open(temp.Path(), CFile::modeRead | CFile::shareDenyWrite));
    const std::string before = Bytes(holder);
    doc.GetLayer(0)->SetTitle(u"B");
    EXPECT_EQ(m_qvo.Save(temp.Path(), &doc), 0);
    EXPECT_EQ(m_qvo.GetErrMsg(), u"The process cannot access the file because it is being used by another process.");
    EXPECT_EQ(clock.m_nSleeps, 2);
    holder.Close();
    CFile after;
    ASSERT_TRUE(after.Open(temp.Path(), CFile::modeRead));
    EXPECT_EQ(Bytes(after), before);
    CVyrFiles::SetRetry(nCount, nWait);
}

TEST_F(QvoFileDocument, TruncatedAndCorruptedFilesLoad)
{
    CLayerCtrl doc;
    Build(doc, {{u"一", 2}, {u"二", 1}});
    doc.SetScreenTagName(0, u"tag");
    doc.AddLayerStep(CLayerStep());
    doc.GetAutoText()->AddTarget(AUTOTEXT_TARGET_DATA());
    doc.GetActiveObjectArray() = {10000 + 5001};
    const std::string bytes = SaveBytes(doc);
    for (size_t n = 0; n <= bytes.size(); n += 3) {
        CLayerCtrl back;
        LoadBytes(back, bytes.substr(0, n));
        EXPECT_GE(back.GetLayerCount(), 0);
    }
    for (size_t n = 0; n < bytes.size(); n += 5) {
        std::string bad = bytes;
        bad[n] = n % 2 ? ',' : '\n';
        CLayerCtrl back;
        if (LoadBytes(back, bad) == 1) {
            EXPECT_GE(back.GetLayerCount(), 1);
            EXPECT_GE(back.GetActiveLayer(), 0);
            EXPECT_LT(back.GetActiveLayer(), back.GetLayerCount());
        }
        for (int nMode : {0, 1, 2}) {
            CLayerCtrl merged;
            Build(merged, {{u"D", 1}, {u"E", 0}});
            LoadBytes(merged, bad, 1, nMode, 3, 4);
        }
    }
}

TEST_F(QvoFileDocument, AutotextAppliedOnLoadWhenTheDocumentAsks)
{
    // A visibility target that hides the object named "v": its two texts
    // differ and it shows the object only when they are equal.
    CLayerCtrl file;
    Build(file, {{u"v", 1}});
    file.GetLayer(0)->GetObjectsArray()[0]->SetTagName(u"v");
    AUTOTEXT_TARGET_DATA target;
    target.strObjectName = u"v";
    target.dwType = 6;
    target.strVisibleA = u"x";
    target.strVisibleB = u"y";
    file.GetAutoText()->AddTarget(target);
    const struct { int32_t nOpenMode, nApply, nVisible; } cases[] = {{1, 1, 0}, {1, 0, 1}, {0, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nOpenMode * 10 + c.nApply);
        file.GetAutoText()->SetOpenMode(c.nOpenMode);
        const std::string bytes = SaveBytes(file);
        m_qvo.SetApplyAutoText(c.nApply);
        CLayerCtrl back;
        ASSERT_EQ(LoadBytes(back, bytes), 1);
        EXPECT_EQ(back.GetLayer(0)->GetObjectsArray()[0]->GetVisible(), c.nVisible);
    }
}
