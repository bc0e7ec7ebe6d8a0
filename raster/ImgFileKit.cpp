/*
 * Holds the process-wide kit pointer in an atomic, so callers need no lock.
 */
#include "raster/ImgFileKit.h"

#include <atomic>

namespace {
std::atomic<CImgFileKit*> s_pKit{nullptr};
} // namespace

void CImgFileKit::SetKit(CImgFileKit* pKit) { s_pKit.store(pKit); }

CImgFileKit* CImgFileKit::GetKit() { return s_pKit.load(); }
