// kwplayout <sample folder> <pattern>: plays the stored roll caption of
// the folder through a playout engine on the file device into numbered
// pictures (pattern "out/playout/roll%04d.png"), counting pass first.
// kwplayout make <folder>: writes the sample's files into the folder.

#include <cstdio>
#include <filesystem>
#include <string>

#include "samples/kwplayout/PlayoutSample.h"

int main(int argc, char** argv)
{
    std::string strError;
    if (argc == 3 && std::string(argv[1]) == "make") {
        std::filesystem::create_directories(argv[2]);
        if (!kwplayout::MakeSample(argv[2], strError)) {
            std::fprintf(stderr, "kwplayout: %s\n", strError.c_str());
            return 1;
        }
        return 0;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: kwplayout <sample folder> <pattern> | kwplayout make <folder>\n");
        return 2;
    }
    const std::filesystem::path out = std::filesystem::path(argv[2]).parent_path();
    if (!out.empty()) std::filesystem::create_directories(out);
    const int64_t n = kwplayout::PlaySample(argv[1], argv[2], strError);
    if (n < 0) {
        std::fprintf(stderr, "kwplayout: %s\n", strError.c_str());
        return 1;
    }
    std::printf("%lld frames\n", static_cast<long long>(n));
    return 0;
}
