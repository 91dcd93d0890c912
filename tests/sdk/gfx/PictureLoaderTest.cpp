#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "sdk/gfx/TPictureLoader.h"
#include "sdk/gfx/TTexture.h"
#include "sdk/storage/TFile.h"
#include "tests/sdk/gfx/GfxFixture.h"
#include "tests/sdk/gfx/TestPictures.h"

namespace tp = test_pictures;

namespace {

class PictureLoaderTest : public GfxTest {};

// The picture as the main thread decodes it, every pixel kept.
lw::TImageData DecodeHere(const str& path) {
  str bytes, error;
  lw::TImageData image;
  EXPECT_TRUE(TFile::ReadAll(path, bytes)) << path;
  EXPECT_TRUE(lw::TImageData::Decode(bytes, image, &error, true)) << path << ": " << error;
  return image;
}

} // namespace

TEST_F(PictureLoaderTest, PicturesDecodedOnItsThreadsAreTheOnesGetWouldGiveAndAreSharedWithIt) {
  // Every form a decoder hands back, and a packed sheet of the art pipeline.
  const std::vector<str> vFiles = {
      tp::Write(tp::kRgbaHolePng, "loader_hole.png"),
      tp::Write(tp::kRgbPng, "loader_opaque.png"),
      tp::Write(tp::kPaletteKeyPng, "loader_keyed.png"),
      tp::Write(tp::kRgbBmp, "loader_opaque.bmp"),
      "anim/animals/castor/castor_sheet.rgba",
      "backgrounds/test/meadow.png",
  };
  for (const str& sFile : vFiles) ASSERT_FALSE(sFile.empty());
  TPictureLoader loader(vFiles, 2);
  ASSERT_EQ(loader.GetCount(), vFiles.size());
  std::vector<std::shared_ptr<TTexture>> vTaken;
  for (size_t i = 0; i < vFiles.size(); ++i) {
    EXPECT_EQ(loader.GetFile(i), vFiles[i]);
    vTaken.push_back(loader.Take(i));
    const std::shared_ptr<TTexture>& pTexture = vTaken.back();
    ASSERT_TRUE(pTexture) << vFiles[i];
    // From now on the file's texture is this one, for any spelling Get accepts.
    EXPECT_EQ(TTexture::Get(vFiles[i]), pTexture) << vFiles[i];
    const lw::TImageData expected = DecodeHere(vFiles[i]);
    // Kept or let go as Get keeps them: an opaque picture keeps no pixels on a device that never reads them.
    EXPECT_EQ(pTexture->HasPixels(), !expected.m_bOpaque) << vFiles[i];
    // On the device already, whatever its form.
    EXPECT_EQ(m_Device.GetLiveTextureCount(), static_cast<int>(i + 1)) << vFiles[i];
    const lw::TImageData& image = pTexture->GetImage();
    EXPECT_EQ(image.m_iWidth, expected.m_iWidth) << vFiles[i];
    EXPECT_EQ(image.m_iHeight, expected.m_iHeight) << vFiles[i];
    EXPECT_EQ(image.m_bOpaque, expected.m_bOpaque) << vFiles[i];
    EXPECT_TRUE(image.m_vPixels == expected.m_vPixels) << vFiles[i];
  }
  EXPECT_TRUE(m_vAssetLog.empty());
}

TEST_F(PictureLoaderTest, APictureAlreadySharedStaysTheOneAndBadFilesAreLoggedOnTheCallersThread) {
  std::shared_ptr<TTexture> pShared = TTexture::Get("backgrounds/test/meadow.png");
  ASSERT_TRUE(pShared);
  struct Case {
    const char* file;
    const char* logged; // "" when the picture loads
  };
  const Case cases[] = {
      {"backgrounds/test/meadow.png", ""},
      {"anim/anim_loop.lua", "Picture could not be decoded: \"anim/anim_loop.lua\""},
      {"backgrounds/test/nowhere.png", "Picture could not be read: \"backgrounds/test/nowhere.png\""},
  };
  std::vector<str> vFiles;
  for (const Case& c : cases) vFiles.push_back(c.file);
  TPictureLoader loader(vFiles, 3);
  for (size_t i = 0; i < vFiles.size(); ++i) {
    m_vAssetLog.clear();
    std::shared_ptr<TTexture> pTexture = loader.Take(i);
    if (*cases[i].logged == '\0') {
      EXPECT_EQ(pTexture, pShared) << cases[i].file;
      EXPECT_TRUE(m_vAssetLog.empty()) << cases[i].file;
    } else {
      EXPECT_EQ(pTexture, nullptr) << cases[i].file;
      ASSERT_EQ(m_vAssetLog.size(), 1u) << cases[i].file;
      EXPECT_TRUE(AssetLogMentions(cases[i].logged)) << m_vAssetLog[0];
    }
  }
  // Past the end: nothing, and nothing waited for.
  EXPECT_EQ(loader.Take(vFiles.size()), nullptr);
}

TEST_F(PictureLoaderTest, ALoaderLetGoBeforeItsPicturesAreTakenStopsWithoutMakingTextures) {
  std::vector<str> vFiles(64, "anim/animals/castor/castor_sheet.rgba");
  for (int i = 0; i < 4; ++i) {
    TPictureLoader loader(vFiles, 2);
  }
  // Its threads made no texture: that is the caller's work, in Take.
  EXPECT_EQ(m_Device.GetLiveTextureCount(), 0);
  EXPECT_TRUE(m_vAssetLog.empty());
}

TEST_F(PictureLoaderTest, GetTakesALivingLoadersPictureInAnyOrderAndDecodesItselfOnceTheLoaderIsGone) {
  // Asked for from the last to the first, so that Get meets pictures done, under way, and not begun by any thread.
  const std::vector<str> vFiles = {
      tp::Write(tp::kRgbaHolePng, "served_hole.png"),
      tp::Write(tp::kRgbPng, "served_opaque.png"),
      "anim/animals/castor/castor_sheet.rgba",
      tp::Write(tp::kPaletteKeyPng, "served_keyed.png"),
      "backgrounds/test/nowhere.png",
  };
  struct Case {
    size_t i;
    bool bLoads;
  };
  const Case cases[] = {{4, false}, {3, true}, {2, true}, {1, true}, {0, true}};
  std::vector<std::shared_ptr<TTexture>> vGot(vFiles.size());
  {
    TPictureLoader loader(vFiles, 1);
    for (const Case& c : cases) {
      m_vAssetLog.clear();
      bool bFound = false;
      vGot[c.i] = TPictureLoader::TakeFile(vFiles[c.i], bFound);
      EXPECT_TRUE(bFound) << vFiles[c.i];
      EXPECT_EQ(vGot[c.i] != nullptr, c.bLoads) << vFiles[c.i];
      // A file that fails is told once, as Get would.
      EXPECT_EQ(m_vAssetLog.size(), c.bLoads ? 0u : 1u) << vFiles[c.i];
      if (!c.bLoads) continue;
      // The very texture Get gives from now on, with the pixels the file holds.
      EXPECT_EQ(TTexture::Get(vFiles[c.i]), vGot[c.i]) << vFiles[c.i];
      const lw::TImageData expected = DecodeHere(vFiles[c.i]);
      const lw::TImageData& image = vGot[c.i]->GetImage();
      EXPECT_EQ(image.m_iWidth, expected.m_iWidth) << vFiles[c.i];
      EXPECT_EQ(image.m_vPixels, expected.m_vPixels) << vFiles[c.i];
      // Taken once: the loader's own turn gives the same texture, and Get no longer finds it there.
      EXPECT_EQ(loader.Take(c.i), vGot[c.i]) << vFiles[c.i];
      TPictureLoader::TakeFile(vFiles[c.i], bFound);
      EXPECT_FALSE(bFound) << vFiles[c.i];
    }
  }
  // With no loader living, Get reads the file itself.
  const str sOther = tp::Write(tp::kRgbaHolePng, "served_after.png");
  bool bFound = true;
  EXPECT_EQ(TPictureLoader::TakeFile(sOther, bFound), nullptr);
  EXPECT_FALSE(bFound);
  EXPECT_TRUE(TTexture::Get(sOther));
}
