#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "sdk/backend/sdl/SdlAudioDevice.h"
#include "sdk/gfx/TAnimatedTexture.h"
#include "sdk/gfx/TPictureLoader.h"
#include "sdk/gfx/TTexture.h"
#include "sdk/storage/TFile.h"
#include "tests/sdk/gfx/GfxFixture.h"
#include "tests/sdk/gfx/TestPictures.h"
#include "tests/support/ChildProcess.h"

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
    ASSERT_EQ(image.HasPixels(), expected.HasPixels()) << vFiles[i];
    if (!image.HasPixels()) continue;
    std::vector<uint8_t> vRows, vExpected;
    const uint8_t* pRows = image.GetRows(0, image.m_iHeight, vRows);
    const uint8_t* pExpected = expected.GetRows(0, expected.m_iHeight, vExpected);
    EXPECT_TRUE(std::equal(pRows, pRows + static_cast<size_t>(image.m_iWidth) * image.m_iHeight * 4, pExpected))
        << vFiles[i];
  }
  EXPECT_TRUE(m_vAssetLog.empty());
}

TEST_F(PictureLoaderTest, APictureAlreadySharedStaysTheOneAndBadFilesAreLoggedOnTheCallersThread) {
  std::shared_ptr<TTexture> pShared = TTexture::Get("backgrounds/test/meadow.png");
  ASSERT_TRUE(pShared);
  // Shared, then its file gone: the loader takes the shared picture instead of reading the file again.
  const str sGone = tp::Write(tp::kRgbaHolePng, "loader_gone.png");
  std::shared_ptr<TTexture> pGone = TTexture::Get(sGone);
  ASSERT_TRUE(pGone);
  ASSERT_TRUE(TFile::DeleteFile(sGone));
  struct Case {
    const char* file;
    const char* logged; // "" when the picture loads
  };
  const Case cases[] = {
      {"backgrounds/test/meadow.png", ""},
      {sGone.c_str(), ""},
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
      EXPECT_EQ(pTexture, i == 0 ? pShared : pGone) << cases[i].file;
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

// Taken before its copy, a picture goes to the device only when asked, an opaque one too (it keeps its pixels till
// then); the same loader's opaque picture taken by Get waits for it as well: a loading's script that asks for a
// large one does not copy it whole in its own step.
TEST_F(PictureLoaderTest, APictureTakenBeforeItsCopyOrByGetWaitsForItOpaqueOrNot) {
  const std::vector<str> vFiles = {
      tp::Write(tp::kRgbPng, "later_opaque.png"),
      tp::Write(tp::kRgbaHolePng, "later_hole.png"),
      tp::Write(tp::kRgbPng, "later_got.png"),
  };
  TPictureLoader loader(vFiles, 1);
  std::vector<std::shared_ptr<TTexture>> vTaken;
  for (size_t i = 0; i < 2; ++i) {
    vTaken.push_back(loader.TakeBeforeCopy(i));
    ASSERT_TRUE(vTaken.back()) << vFiles[i];
    EXPECT_TRUE(loader.IsReady(i)) << vFiles[i];
    EXPECT_FALSE(vTaken.back()->IsOnDevice(&m_Device)) << vFiles[i];
  }
  EXPECT_EQ(m_Device.GetLiveTextureCount(), 0);
  bool bFound = false;
  vTaken.push_back(TPictureLoader::TakeFile(vFiles[2], bFound));
  ASSERT_TRUE(bFound);
  ASSERT_TRUE(vTaken.back());
  EXPECT_TRUE(loader.IsReady(2));
  EXPECT_FALSE(vTaken.back()->IsOnDevice(&m_Device));
  EXPECT_EQ(m_Device.GetLiveTextureCount(), 0);
  for (const std::shared_ptr<TTexture>& pTexture : vTaken) EXPECT_TRUE(pTexture->CopyPartToDevice(&m_Device));
  for (const std::shared_ptr<TTexture>& pTexture : vTaken) EXPECT_TRUE(pTexture->IsOnDevice(&m_Device));
  EXPECT_EQ(m_Device.GetLiveTextureCount(), 3);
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

namespace {

// What an animation frame file gave: the frames (picture, rectangle, origin), its script, and what was logged.
struct AnimationSeen {
  bool bMade = false;
  str sScript;
  std::vector<str> vFrames;
  std::vector<str> vLog;
  bool operator==(const AnimationSeen& o) const {
    return bMade == o.bMade && sScript == o.sScript && vFrames == o.vFrames && vLog == o.vLog;
  }
};

} // namespace

TEST_F(PictureLoaderTest, FrameFilesReadOnItsThreadsMakeTheAnimationsAndTheReportsOfFilesReadWhereWanted) {
  struct Case {
    const char* sFile;
    // Written in the user folder before anything reads it; null: a file of the data, or none at all.
    const char* sText;
    // Read as a frame file, whether or not frames can be made of it.
    bool bParsed;
  };
  const Case kCases[] = {
      {"anim/test/pack.xml", nullptr, true},
      {"anim/test/sprout.xml", nullptr, true},
      // Frames naming pictures of their own, numbers missing (the picture's size, the centre), one cut to its
      // picture, and a script of the file's own.
      {"user:own_pictures.xml",
       "<animation script=\"anim/anim_single.lua\">\n<frame image=\"anim/test/pack.png\" x=\"100\" w=\"64\"></frame>\n"
       "<frame image=\"anim/test/sprout.png\" oy=\"7\"></frame>\n</animation>\n", true},
      {"user:not_xml.xml", "<animation sheet=\"anim/test/pack.png\">\n<frame></animation>\n", false},
      {"user:no_root.xml", "<frames/>", false},
      {"user:no_picture.xml", "<animation sheet=\"anim/test/missing.png\">\n<frame></frame>\n</animation>\n", true},
      {"anim/test/no_frames.xml", nullptr, true},
      {"user:absent.xml", nullptr, false},
  };
  std::vector<str> vFiles;
  for (const Case& c : kCases) {
    if (c.sText) WriteUserFile(c.sFile, c.sText);
    vFiles.push_back(c.sFile);
  }
  // Each animation is let go before the next reading, so that none is found shared.
  auto See = [this](const str& sFile) {
    m_vAssetLog.clear();
    AnimationSeen seen;
    if (std::shared_ptr<TAnimatedTexture> pAnimation = TAnimatedTexture::Get(sFile)) {
      seen.bMade = true;
      seen.sScript = pAnimation->GetScriptName();
      for (int i = 0; i < pAnimation->GetNumFrames(); ++i) {
        const TAnimatedTexture::Frame& frame = pAnimation->GetFrame(i);
        seen.vFrames.push_back(lw::Format("%s %g %g %g %g %g %g", frame.m_pTexture->GetName().c_str(), frame.m_Source.x,
                                          frame.m_Source.y, frame.m_Source.w, frame.m_Source.h, frame.m_vOrigin.x,
                                          frame.m_vOrigin.y));
      }
    }
    seen.vLog = m_vAssetLog;
    return seen;
  };
  std::vector<AnimationSeen> vCold;
  for (const str& sFile : vFiles) vCold.push_back(See(sFile));
  ASSERT_TRUE(vCold[0].bMade && vCold[1].bMade && vCold[2].bMade);
  for (size_t i = 3; i < vCold.size(); ++i) EXPECT_FALSE(vCold[i].vLog.empty()) << vFiles[i];

  {
    TPictureLoader loader({}, 2, vFiles);
    for (size_t i = 0; i < vFiles.size(); ++i) {
      if (str(kCases[i].sFile) == "user:absent.xml") {
        EXPECT_EQ(TPictureLoader::FindFrameFile(vFiles[i]), nullptr);
        continue;
      }
      // Read by a thread or, when none has begun it, here; asked again while a thread is on it.
      // Bounded, so that a hand-over that never comes fails here instead of at the suite's time-out.
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (!TPictureLoader::FindFrameFile(vFiles[i]) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
      ASSERT_NE(TPictureLoader::FindFrameFile(vFiles[i]), nullptr) << vFiles[i] << " was never handed over";
      EXPECT_EQ(TPictureLoader::FindFrameFile(vFiles[i])->m_bParsed, kCases[i].bParsed) << vFiles[i];
    }
    EXPECT_EQ(TPictureLoader::FindFrameFile("anim/test/elsewhere.xml"), nullptr);
    // The files change once read: what the loader read is what is made.
    WriteUserFile("user:own_pictures.xml", "<frames/>");
    for (size_t i = 0; i < vFiles.size(); ++i) EXPECT_TRUE(See(vFiles[i]) == vCold[i]) << vFiles[i];
  }
  // Without the loader the file is read again.
  EXPECT_FALSE(See("user:own_pictures.xml").bMade);
}

// SDL learns the processor's features when one is first asked, with no lock. A loader's threads that were the first
// to ask could leave it believing the processor had none; its audio then chose no sample converter, and every effect
// (22.05 kHz, converted to the output's 44.1 kHz) failed to decode for the rest of the run. That came about once in
// a few starts in a window. Each start here is a process of its own, the loader's threads SDL's first users in it.
TEST(PictureLoaderThreadsTest, ThreadsThatAreTheFirstToUseSdlLeaveItsAudioAbleToDecodeAnEffect) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  std::vector<str> vFiles;
  for (str sPath; TFile::GetNextFile("cursors", sPath, false);) {
    if (lw::EndsWith(sPath, ".png")) vFiles.push_back(sPath);
  }
  ASSERT_GE(vFiles.size(), 8u);
  str sEffect;
  ASSERT_TRUE(TFile::ReadAll("sounds/characters/gnome/babble1.ogg", sEffect));
  auto start = [&] {
    {
      TPictureLoader loader(vFiles, 8);
      for (size_t i = 0; i < loader.GetCount(); ++i) {
        while (!loader.IsReady(i)) std::this_thread::yield();
      }
    }
    lw::SdlAudioDevice device;
    str sError;
    if (!device.Open(sError)) {
      std::fprintf(stderr, "no audio: %s\n", sError.c_str());
      EndChildProcess(2);
    }
    if (device.LoadSample(sEffect, "babble1", &sError) == 0) {
      std::fprintf(stderr, "the effect was not decoded: %s\n", sError.c_str());
      EndChildProcess(1);
    }
    EndChildProcess(0);
  };
  for (int iStart = 0; iStart < 100; ++iStart) {
    EXPECT_EXIT(start(), ::testing::ExitedWithCode(0), "") << "start " << iStart;
  }
}
