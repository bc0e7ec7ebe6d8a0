// A stand-in for the caption editor started by the launcher's tests: it
// writes its working folder and its arguments, one a line, into the pipe
// that $KW_FAKE_EDITOR_FIFO names, and ends.

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    const char* pszFifo = std::getenv("KW_FAKE_EDITOR_FIFO");
    if (pszFifo == nullptr) return 2;
    FILE* f = std::fopen(pszFifo, "w");
    if (f == nullptr) return 3;
    char cwd[PATH_MAX] = {};
    std::fprintf(f, "%s\n", getcwd(cwd, sizeof(cwd)) != nullptr ? cwd : "?");
    for (int i = 0; i < argc; ++i) std::fprintf(f, "%s\n", argv[i]);
    std::fclose(f);
    return 0;
}
