#pragma once
// Small model files for the import tests, written by the test: COLLADA
// text laid out here (a quad of one material, optionally textured or
// animated, in any up axis and unit), FBX from Assimp's ASCII FBX exporter
// through the model facade, and 32-bit Targa pictures.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "scene3d/Lumora3DCommon/import/ModelScene.h"

namespace lm3dtest {

struct CColladaQuad {
    std::string strUpAxis = "Y_UP";
    std::string strMeter = "0.01";
    std::string strTexture {};          // image init_from, empty: untextured
    bool bAnimated = false;             // the node moves 10 units along x in 2 s
    std::string strIndices = "0 1 2 3"; // the quad's vertex indices
    bool bCameraAndLight = false;       // nodes "cam" (perspective) and "lamp" (spot) beside the quad
};

inline std::string ColladaText(const CColladaQuad& q)
{
    std::string s = R"(<?xml version="1.0" encoding="utf-8"?>
<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.1">
<asset><unit name="u" meter=")" + q.strMeter + R"("/><up_axis>)" + q.strUpAxis + R"(</up_axis></asset>
)";
    if (!q.strTexture.empty())
        s += "<library_images><image id=\"img\"><init_from>" + q.strTexture + "</init_from></image></library_images>\n";
    s += R"(<library_effects><effect id="e"><profile_COMMON><technique sid="t"><phong>
<diffuse>)";
    s += q.strTexture.empty() ? "<color>0.8 0.4 0.2 1</color>" : "<texture texture=\"img\" texcoord=\"UVMap\"/>";
    s += R"(</diffuse><shininess><float>10</float></shininess><transparency><float>0.5</float></transparency>
</phong></technique></profile_COMMON></effect></library_effects>
<library_materials><material id="m" name="mat"><instance_effect url="#e"/></material></library_materials>
<library_geometries><geometry id="g" name="g"><mesh>
<source id="p"><float_array id="pa" count="12">0 0 0 1 0 0 1 2 0 0 2 3</float_array>
<technique_common><accessor source="#pa" count="4" stride="3"><param name="X" type="float"/><param name="Y" type="float"/><param name="Z" type="float"/></accessor></technique_common></source>
<source id="t"><float_array id="ta" count="8">0 0 1 0 1 1 0 1</float_array>
<technique_common><accessor source="#ta" count="4" stride="2"><param name="S" type="float"/><param name="T" type="float"/></accessor></technique_common></source>
<vertices id="v"><input semantic="POSITION" source="#p"/></vertices>
<polylist material="mat" count="1"><input semantic="VERTEX" source="#v" offset="0"/><input semantic="TEXCOORD" source="#t" offset="0" set="0"/><vcount>4</vcount><p>)" + q.strIndices + R"(</p></polylist>
</mesh></geometry></library_geometries>
)";
    if (q.bAnimated)
        s += R"(<library_animations><animation id="a"><source id="at"><float_array id="ata" count="2">0 2</float_array>
<technique_common><accessor source="#ata" count="2" stride="1"><param name="TIME" type="float"/></accessor></technique_common></source>
<source id="av"><float_array id="ava" count="2">0 10</float_array>
<technique_common><accessor source="#ava" count="2" stride="1"><param name="X" type="float"/></accessor></technique_common></source>
<source id="ai"><Name_array id="aia" count="2">LINEAR LINEAR</Name_array>
<technique_common><accessor source="#aia" count="2" stride="1"><param name="INTERPOLATION" type="Name"/></accessor></technique_common></source>
<sampler id="as"><input semantic="INPUT" source="#at"/><input semantic="OUTPUT" source="#av"/><input semantic="INTERPOLATION" source="#ai"/></sampler>
<channel source="#as" target="n/location.X"/></animation></library_animations>
)";
    if (q.bCameraAndLight)
        s += R"(<library_cameras><camera id="cam" name="cam"><optics><technique_common><perspective><yfov>40</yfov><aspect_ratio>1.7777778</aspect_ratio><znear>2</znear><zfar>500</zfar></perspective></technique_common></optics></camera></library_cameras>
<library_lights><light id="lamp" name="lamp"><technique_common><spot><color>1 0.5 0.25</color><falloff_angle>60</falloff_angle><falloff_exponent>0</falloff_exponent></spot></technique_common></light></library_lights>
)";
    s += R"(<library_visual_scenes><visual_scene id="s">)";
    if (q.bCameraAndLight)
        s += R"(<node id="cam" name="cam"><translate>0 0 10</translate><instance_camera url="#cam"/></node><node id="lamp" name="lamp"><instance_light url="#lamp"/></node>)";
    s += R"(<node id="n" name="n"><translate sid="location">0 0 0</translate>
<instance_geometry url="#g"><bind_material><technique_common><instance_material symbol="mat" target="#m"><bind_vertex_input semantic="UVMap" input_semantic="TEXCOORD" input_set="0"/></instance_material></technique_common></bind_material></instance_geometry></node></visual_scene></library_visual_scenes>
<scene><instance_visual_scene url="#s"/></scene>
</COLLADA>
)";
    return s;
}

inline void WriteText(const std::filesystem::path& path, const std::string& text)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void ReplaceAll(std::string& s, const std::string& from, const std::string& to)
{
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
}

// The quad as ASCII FBX, with its global settings and texture names edited
// into what another tool would have written: up axis, front axis and sign,
// unit (centimetres per unit), and each (from, to) text pair.
inline std::string FbxText(const CColladaQuad& q, int nUpAxis = 1, int nFrontAxis = 2, int nFrontSign = 1,
                           double dUnit = 1.0, const std::vector<std::pair<std::string, std::string>>& edits = {})
{
    // Y up in metres: the COLLADA reader leaves the root as it is, so the
    // FBX holds the quad's own numbers.
    CColladaQuad yUp = q;
    yUp.strUpAxis = "Y_UP";
    yUp.strMeter = "1";
    const std::string dae = ColladaText(yUp);
    CLm3dModelScene scene;
    if (!scene.ImportMemory(dae.data(), dae.size(), CLm3dModelScene::kFormatCollada)) return {};
    const std::filesystem::path tmp = std::filesystem::temp_directory_path() / ("lm3d-fbxa-" + std::to_string(::getpid()) + ".fbx");
    if (!Lm3dExportModelForTest(scene, "fbxa", tmp.string())) return {};
    std::string s = ReadText(tmp);
    std::filesystem::remove(tmp);
    ReplaceAll(s, "\"UpAxis\", \"int\", \"Integer\", \"\", 1", "\"UpAxis\", \"int\", \"Integer\", \"\", " + std::to_string(nUpAxis));
    ReplaceAll(s, "\"FrontAxis\", \"int\", \"Integer\", \"\", 2", "\"FrontAxis\", \"int\", \"Integer\", \"\", " + std::to_string(nFrontAxis));
    ReplaceAll(s, "\"FrontAxisSign\", \"int\", \"Integer\", \"\", 1", "\"FrontAxisSign\", \"int\", \"Integer\", \"\", " + std::to_string(nFrontSign));
    char unit[32];
    std::snprintf(unit, sizeof unit, "%g", dUnit);
    ReplaceAll(s, "\"UnitScaleFactor\", \"double\", \"Number\", \"\", 1", std::string("\"UnitScaleFactor\", \"double\", \"Number\", \"\", ") + unit);
    for (const auto& [from, to] : edits) ReplaceAll(s, from, to);
    return s;
}

// A binary FBX file (version 7400) of one record "Objects" holding one
// record "Vertices" with the given properties (nProperties of them, each
// its type byte and fields), laid out as the format nests them.
inline std::string FbxBinaryText(const std::string& properties, uint32_t nProperties)
{
    const auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    std::string s("Kaydara FBX Binary  \0\x1a\0", 23);
    s += u32(7400);
    const std::string nul(13, '\0');
    const uint32_t nVertices = static_cast<uint32_t>(s.size() + 13 + 7);
    const uint32_t nVerticesEnd = nVertices + 13 + 8 + static_cast<uint32_t>(properties.size());
    const uint32_t nObjectsEnd = nVerticesEnd + 13;
    s += u32(nObjectsEnd) + u32(0) + u32(0) + '\x07' + "Objects";
    s += u32(nVerticesEnd) + u32(nProperties) + u32(static_cast<uint32_t>(properties.size())) + '\x08' + "Vertices";
    s += properties + nul + nul + std::string(16, '\0');
    return s;
}

// One array property of a binary FBX record: its type, its declared count
// and cbStored bytes as stored (packed: encoding 1).
inline std::string FbxArrayProperty(char cType, uint32_t nCount, uint32_t cbStored)
{
    const auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    return cType + u32(nCount) + u32(1) + u32(cbStored) + std::string(cbStored, 'x');
}

// A 32-bit Targa, top row first, every pixel (b, g, r, a) except pixel 0,
// which gets alpha a0.
inline void WriteTga(const std::filesystem::path& path, int w, int h, uint8_t a, uint8_t a0)
{
    std::vector<uint8_t> bytes(18, 0);
    bytes[2] = 2;
    bytes[12] = static_cast<uint8_t>(w); bytes[13] = static_cast<uint8_t>(w >> 8);
    bytes[14] = static_cast<uint8_t>(h); bytes[15] = static_cast<uint8_t>(h >> 8);
    bytes[16] = 32;
    bytes[17] = 0x28;                   // top-left origin, 8 alpha bits
    for (int i = 0; i < w * h; ++i) bytes.insert(bytes.end(), {40, 80, 120, i == 0 ? a0 : a});
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

} // namespace lm3dtest
