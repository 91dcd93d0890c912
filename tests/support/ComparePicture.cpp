// Compares a picture a run of the program saved with its committed reference, within a tolerance:
//
//   bw_compare_picture SHOT REFERENCE
//
// Exits with 0 when they match. To make the reference again after a deliberate change of the look, run with
// BW_UPDATE_REFERENCE=1: SHOT is copied over REFERENCE; look at it before committing it.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "sdk/gfx/TImageData.h"
#include "tests/support/PictureDifference.h"

namespace {

// Colour steps a pixel may differ by before it counts as far from the reference: glyph edges of another FreeType
// or rounding in another blender stay under it, a missing or misplaced element does not.
const int kFarThreshold = 48;
// At most one pixel in a thousand far from the reference, and a mean difference under half a step.
const int64_t kFarPixelsPerMille = 1;
const double kMaxMeanPerChannel = 0.5;

bool Load(const char* sPath, lw::TImageData& image) {
  std::ifstream in(sPath, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cannot read \"%s\"\n", sPath);
    return false;
  }
  std::stringstream bytes;
  bytes << in.rdbuf();
  str error;
  if (!lw::TImageData::Decode(bytes.str(), image, &error)) {
    std::fprintf(stderr, "\"%s\" is not a picture: %s\n", sPath, error.c_str());
    return false;
  }
  return true;
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s SHOT REFERENCE\n", argv[0]);
    return 2;
  }
  const char* sShot = argv[1];
  const char* sReference = argv[2];
  lw::TImageData shot;
  if (!Load(sShot, shot)) return 1;
  const char* sUpdate = std::getenv("BW_UPDATE_REFERENCE");
  if (sUpdate && str(sUpdate) == "1") {
    std::error_code ec;
    std::filesystem::copy_file(sShot, sReference, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) {
      std::fprintf(stderr, "cannot write \"%s\": %s\n", sReference, ec.message().c_str());
      return 1;
    }
    std::printf("reference written to %s\n", sReference);
    return 0;
  }
  lw::TImageData reference;
  if (!Load(sReference, reference)) return 1;
  if (shot.m_iWidth != reference.m_iWidth || shot.m_iHeight != reference.m_iHeight) {
    std::fprintf(stderr, "the picture is %d x %d, its reference %d x %d\n", shot.m_iWidth, shot.m_iHeight,
                 reference.m_iWidth, reference.m_iHeight);
    return 1;
  }
  const PictureDifference diff =
      MeasurePictureDifference(shot.m_vPixels.data(), shot.m_iWidth * 4, reference.m_vPixels.data(),
                               reference.m_iWidth * 4, shot.m_iWidth, shot.m_iHeight, kFarThreshold);
  const int64_t iPixels = static_cast<int64_t>(shot.m_iWidth) * shot.m_iHeight;
  const int64_t iMaxFar = iPixels * kFarPixelsPerMille / 1000;
  std::printf("mean difference per channel %.3f (at most %.3f), pixels far from the reference %lld (at most %lld)\n",
              diff.m_fMeanPerChannel, kMaxMeanPerChannel, static_cast<long long>(diff.m_iFarPixels),
              static_cast<long long>(iMaxFar));
  return diff.m_fMeanPerChannel < kMaxMeanPerChannel && diff.m_iFarPixels <= iMaxFar ? 0 : 1;
}
