// Writes a picture as an RGBA picture with clear runs (sdk/gfx/ClearRunImage.h), the form the animation sheets
// are shipped in: the game reads it without inflating anything. Usage: bw_rgbapack INPUT.png OUTPUT.rgba.
// Lossless: the file is read back and compared with the picture before it is kept.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "sdk/gfx/ClearRunImage.h"
#include "sdk/gfx/TImageData.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bw_rgbapack INPUT.png OUTPUT.rgba\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const str bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  lw::TImageData picture;
  str sError;
  if (!in || !lw::TImageData::Decode(bytes, picture, &sError)) {
    std::fprintf(stderr, "bw_rgbapack: %s cannot be read: %s\n", argv[1], sError.c_str());
    return 1;
  }
  const str packed = lw::ClearRunImage::Encode(picture.m_vPixels.data(), picture.m_iWidth, picture.m_iHeight);
  lw::TImageData back;
  std::vector<uint8_t> vBack;
  if (!lw::ClearRunImage::Decode(packed, back, &sError) || back.m_iWidth != picture.m_iWidth ||
      back.m_iHeight != picture.m_iHeight ||
      !std::equal(picture.m_vPixels.begin(), picture.m_vPixels.end(), back.GetRows(0, back.m_iHeight, vBack))) {
    std::fprintf(stderr, "bw_rgbapack: %s does not read back as it was written\n", argv[1]);
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out.write(packed.data(), static_cast<std::streamsize>(packed.size()));
  if (!out) {
    std::fprintf(stderr, "bw_rgbapack: %s cannot be written\n", argv[2]);
    return 1;
  }
  return 0;
}
