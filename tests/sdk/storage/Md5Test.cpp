/*
 * Checks the MD5 helpers on two routes: files written to disk and hashed by path, and buffers
 * hashed in memory. Both turn the 16-byte digest into lower-case hex text and compare that with
 * known values. The file tests work in the fresh data and user folders that StorageFixture makes;
 * the in-memory test needs no fixture.
 */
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
    // A search from position 0 can match only at the start, so this is a prefix test. user:fox.txt
    // is written as fox.txt under m_User, but hashed by its full name.
    if (p.rfind("user:", 0) == 0) Put(m_User / p.substr(5), c.content);
    else Put(m_Data / p, c.content);
    unsigned char d[16] = {};
    ASSERT_TRUE(lw::Md5File(c.path, d));
    EXPECT_EQ(lw::Md5Hex(d), c.hex);
  }
}

// RFC 1321's own suite, and the lengths about the end of a block where the padding takes a block of its own.
TEST(Md5DigestTest, GivesTheDigestsOfTheStandardsSuite) {
  struct Case {
    std::string text;
    const char* hex;
  };
  // A 0x80 byte and an 8-byte length follow the text in 64-byte blocks: 55 + 1 + 8 = 64 just fits,
  // while 56 spills into a second block.
  const Case cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
      {std::string(55, 'a'), "ef1772b6dff9a122358552954ad0df65"},
      {std::string(56, 'a'), "3b0c8ac703f828b04c6c197006d17218"},
      {std::string(64, 'a'), "014842d480b571495a4a0363793f7367"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.size());
    unsigned char d[16] = {};
    lw::Md5Digest(c.text.data(), c.text.size(), d);
    EXPECT_EQ(lw::Md5Hex(d), c.hex);
  }
}

TEST_F(Md5Test, UnreadableFilesLeaveTheDigestUntouched) {
  std::filesystem::create_directories(m_Data / "folder");
  unsigned char d[16];
  // A non-zero pattern also exposes a digest that was merely cleared on failure.
  for (unsigned char& b : d) b = 0xAB;
  for (const char* p : {"missing.bin", "folder", "../escape"}) {
    EXPECT_FALSE(lw::Md5File(p, d)) << p;
  }
  EXPECT_EQ(lw::Md5Hex(d), "abababababababababababababababab");
}

} // namespace
