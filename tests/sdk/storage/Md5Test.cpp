#include <gtest/gtest.h>

#include <string>

#include "StorageFixture.h"
#include "sdk/storage/Md5.h"

namespace {

class Md5Test : public StorageFixture {};

TEST_F(Md5Test, DigestsFilesOfEitherRoot) {
  struct Case {
    const char* path;
    std::string content;
    const char* hex;
  };
  const Case cases[] = {
      {"empty.bin", "", "d41d8cd98f00b204e9800998ecf8427e"},
      {"assets/abc.txt", "abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"user:fox.txt", "The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
      {"big.bin", std::string(1000000, 'a'), "7707d6ae4e027c70eea2a935c2296f21"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string p = c.path;
    if (p.rfind("user:", 0) == 0) Put(m_User / p.substr(5), c.content);
    else Put(m_Data / p, c.content);
    unsigned char d[16] = {};
    ASSERT_TRUE(lw::Md5File(c.path, d));
    EXPECT_EQ(lw::Md5Hex(d), c.hex);
  }
}

TEST_F(Md5Test, UnreadableFilesLeaveTheDigestUntouched) {
  std::filesystem::create_directories(m_Data / "folder");
  unsigned char d[16];
  for (unsigned char& b : d) b = 0xAB;
  for (const char* p : {"missing.bin", "folder", "../escape"}) {
    EXPECT_FALSE(lw::Md5File(p, d)) << p;
  }
  EXPECT_EQ(lw::Md5Hex(d), "abababababababababababababababab");
}

} // namespace
