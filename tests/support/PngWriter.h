#ifndef TESTS_SUPPORT_PNGWRITER_H
#define TESTS_SUPPORT_PNGWRITER_H

// A PNG file of RGBA pixels, for the tests that keep a part of a screen as their reference picture (the program
// itself only reads pictures).

#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace png_writer_detail {

inline void PutBigEndian(std::string& out, uint32_t u) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((u >> shift) & 0xFF));
}

inline void PutChunk(std::string& out, const char* sType, const std::string& data) {
  PutBigEndian(out, static_cast<uint32_t>(data.size()));
  const std::string typed = std::string(sType, 4) + data;
  out += typed;
  PutBigEndian(out, static_cast<uint32_t>(
                        crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()))));
}

} // namespace png_writer_detail

// iWidth x iHeight pixels of four bytes (red, green, blue, alpha), rows iPitch bytes apart, written to sPath; false
// when the file cannot be written.
inline bool WritePng(const std::string& sPath, const uint8_t* pPixels, int iWidth, int iHeight, int iPitch) {
  using namespace png_writer_detail;
  // Each row starts with its filter type, 1: each byte less the same channel of the pixel on its left, which
  // leaves little but zeros in the flat colours and soft gradients of the game's pictures.
  std::vector<uint8_t> raw;
  raw.reserve(static_cast<size_t>(iWidth * 4 + 1) * iHeight);
  for (int y = 0; y < iHeight; ++y) {
    raw.push_back(1);
    const uint8_t* pRow = pPixels + static_cast<ptrdiff_t>(y) * iPitch;
    for (int x = 0; x < iWidth * 4; ++x) raw.push_back(static_cast<uint8_t>(pRow[x] - (x >= 4 ? pRow[x - 4] : 0)));
  }
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(packedSize, '\0');
  if (compress2(reinterpret_cast<Bytef*>(&packed[0]), &packedSize, raw.data(), static_cast<uLong>(raw.size()),
                Z_BEST_COMPRESSION) != Z_OK)
    return false;
  packed.resize(packedSize);

  std::string header;
  PutBigEndian(header, static_cast<uint32_t>(iWidth));
  PutBigEndian(header, static_cast<uint32_t>(iHeight));
  header += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits a channel, RGBA, deflate, no filter, no interlace
  std::string file("\x89PNG\r\n\x1a\n", 8);
  PutChunk(file, "IHDR", header);
  PutChunk(file, "IDAT", packed);
  PutChunk(file, "IEND", "");
  std::ofstream out(sPath, std::ios::binary | std::ios::trunc);
  out.write(file.data(), static_cast<std::streamsize>(file.size()));
  return static_cast<bool>(out);
}

#endif // TESTS_SUPPORT_PNGWRITER_H
