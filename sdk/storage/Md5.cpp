#include "sdk/storage/Md5.h"

#include <openssl/evp.h>

#include "sdk/storage/TFile.h"

namespace lw {

bool Md5File(const str& path, unsigned char out[16]) {
  // The digested files are small data files, so reading them whole keeps one read loop for every file user.
  str data;
  if (!TFile::ReadAll(path, data)) return false;
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (EVP_Digest(data.data(), data.size(), digest, &len, EVP_md5(), nullptr) != 1 || len != 16) return false;
  for (int i = 0; i < 16; ++i) out[i] = digest[i];
  return true;
}

str Md5Hex(const unsigned char d[16]) {
  static const char kHex[] = "0123456789abcdef";
  str s(32, '0');
  for (int i = 0; i < 16; ++i) {
    s[2 * i] = kHex[d[i] >> 4];
    s[2 * i + 1] = kHex[d[i] & 15];
  }
  return s;
}

} // namespace lw
