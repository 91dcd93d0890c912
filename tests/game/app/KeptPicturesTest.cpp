// The tome's and the bestiary's pictures stay decoded while the game runs: a page opened then takes no frame to
// decode them. Only the game holds them here, so a picture it let go would be gone from the texture cache.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/play/MGGame.h"
#include "sdk/backend/headless/HeadlessBackend.h"
#include "sdk/gfx/TTexture.h"
#include "tests/game/app/NewGameFixture.h"

namespace {

class KeptPicturesTest : public NewGameTest {};

TEST_F(KeptPicturesTest, TheTomesPicturesStayDecodedWhileTheGameRuns) {
  std::vector<str> vFiles;
  std::vector<std::weak_ptr<TTexture>> vKept;
  ASSERT_TRUE(PlayNewGame(std::make_unique<lw::HeadlessBackend>(), [&](int iFrame) {
    if (iFrame == 0) {
      vFiles = MGGame::GetKeptPictureFiles();
      for (const str& sFile : vFiles) vKept.push_back(TTexture::Get(sFile));
    }
    if (iFrame < 30) return false;
    // Frames later, with no page of the tome opened, each is still held.
    for (size_t i = 0; i < vKept.size(); ++i) EXPECT_FALSE(vKept[i].expired()) << vFiles[i] << " was let go";
    return true;
  })) << m_sSkipped;
  ASSERT_FALSE(vFiles.empty());
  bool bTomeBackground = false;
  for (const str& sFile : vFiles) bTomeBackground |= sFile.find("backgrounds/tome_sommaire") != str::npos;
  EXPECT_TRUE(bTomeBackground) << "the tome's page backgrounds are among the kept pictures";
}

} // namespace
