// The window layer drawn for real: SDL's renderer on its offscreen video driver draws a dialog over a first
// screen and an error box over both, and the picture is compared with a committed reference within a tolerance (fonts may rasterise a
// little differently from one FreeType to the next).
//
// To make the reference again after a deliberate change of the look: BW_UPDATE_REFERENCE=1 sdk_tests
// --gtest_filter='ScreenshotTest.*', look at tests/data/ui/screen_reference.png, and commit it.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "sdk/backend/sdl/SdlBackend.h"
#include "sdk/core/TPlatform.h"
#include "sdk/gfx/TImageData.h"
#include "sdk/script/LuaCall.h"
#include "sdk/script/TScript.h"
#include "sdk/storage/TFile.h"
#include "sdk/storage/TStringTable.h"
#include "sdk/ui/TWindowManager.h"
#include "sdk/ui/UiTestSupport.h"
#include "tests/support/PictureDifference.h"

namespace {

const int kWidth = 1024;
const int kHeight = 768;

str ReadSourceFile(const str& relative) {
  std::ifstream in(str(BW_SOURCE_DIR) + "/" + relative, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool SavePng(const lw::TImageData& image, const str& path) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint8_t*>(image.m_vPixels.data()), image.m_iWidth, image.m_iHeight, 32, image.m_iWidth * 4,
      SDL_PIXELFORMAT_ABGR8888);
  if (!surface) return false;
  bool bOk = IMG_SavePNG(surface, path.c_str()) == 0;
  SDL_FreeSurface(surface);
  return bOk;
}

} // namespace

TEST(ScreenshotTest, AnErrorBoxOverADialogOverTheFirstScreenLooksAsItsReference) {
  auto backend = std::make_unique<lw::SdlBackend>();
  lw::SdlBackend* pSdl = backend.get();
  str error;
  if (!backend->Init(lw::BackendOptions(), error)) GTEST_SKIP() << "no SDL video here: " << error;
  TPlatform platform(std::move(backend), 0);
  TWindowManager manager;
  ASSERT_TRUE(platform.GetStringTable()->LoadStringTable("assets/strings_en.xml"));
  manager.EnableStringTable(true);
  // The main loop script for its command queue; the first screen it opens (or fails to open, without the game's
  // windows) is closed again.
  std::vector<str> errors;
  lw::SetScriptErrorSink([&errors](const str& s) { errors.push_back(s); });
  bool bRan = manager.GetScript()->RunScript("scripts/mainloop.lua");
  lw::SetScriptErrorSink(nullptr);
  ASSERT_TRUE(bRan);
  while (manager.PopModal()) {
  }
  // The error box's top window is the game's error dialog; the platform draws it as a plain window.
  manager.AddWindowType("ErrorDialog", []() -> TWindow* { return new TWindow(); });
  CopyTestLayout("screen.lua");
  CopyTestLayout("dialog.lua");
  // The game's globals the error box reads to stand in the middle of the screen.
  ASSERT_TRUE(manager.GetScript()->DoLuaString(lw::Format(
      "function GetScreenWidth() return %d end function GetScreenHeight() return %d end", kWidth, kHeight)));
  ASSERT_NE(manager.SwapToModal("user:ui/screen.lua"), nullptr);
  ASSERT_NE(manager.DoModal("user:ui/dialog.lua"), nullptr);
  ASSERT_TRUE(manager.GetScript()->DoLuaString(
      "table.insert(gCommandQueue, function() DisplayDialog{ 'scripts/errorbox.lua', title = 'error', "
      "error_desc = 'ERROR ( ID : 14 ) : File missing.\\nTFile::Exists( \"meadow.xml\" ) at line 42 in file "
      "MGBackground.cpp' } end)"));
  manager.RunFrame(0);
  ASSERT_EQ(manager.GetModalCount(), 4);

  // One frame, read back before it is presented.
  pSdl->BeginFrame();
  manager.DrawScreen();
  lw::TImageData shot(kWidth, kHeight);
  ASSERT_EQ(SDL_RenderReadPixels(pSdl->GetRenderer(), nullptr, SDL_PIXELFORMAT_ABGR8888, shot.m_vPixels.data(),
                                 kWidth * 4),
            0)
      << SDL_GetError();
  pSdl->EndFrame();
  for (size_t i = 3; i < shot.m_vPixels.size(); i += 4) shot.m_vPixels[i] = 255;

  const str referencePath = str(BW_SOURCE_DIR) + "/tests/data/ui/screen_reference.png";
  if (std::getenv("BW_UPDATE_REFERENCE")) {
    ASSERT_TRUE(SavePng(shot, referencePath)) << SDL_GetError();
    GTEST_SKIP() << "reference written to " << referencePath;
  }
  lw::TImageData reference;
  ASSERT_TRUE(lw::TImageData::Decode(ReadSourceFile("tests/data/ui/screen_reference.png"), reference, &error))
      << error;
  ASSERT_EQ(reference.m_iWidth, kWidth);
  ASSERT_EQ(reference.m_iHeight, kHeight);

  // Nearly every pixel within a few levels; the few others (glyph edges) anywhere.
  const PictureDifference diff = MeasurePictureDifference(shot.m_vPixels.data(), kWidth * 4, reference.m_vPixels.data(),
                                                          kWidth * 4, kWidth, kHeight, 24);
  const int64_t pixels = static_cast<int64_t>(kWidth) * kHeight;
  EXPECT_LT(diff.m_iFarPixels, pixels / 200) << "pixels far from the reference";
  EXPECT_LT(diff.m_fMeanPerChannel * 3, 2.0) << "mean difference per pixel";
  if (HasFailure()) SavePng(shot, testing::TempDir() + "screen_actual.png");

  // The picture shows the layouts: the error box's board inside it (its paper, 0xF6 red), the dialog's paper and
  // the screen's backdrop outside it, both under the box's half-dark shade.
  auto pixel = [&](int x, int y) { return &shot.m_vPixels[(static_cast<size_t>(y) * kWidth + x) * 4]; };
  EXPECT_NEAR(pixel(300, 500)[0], 0xF6, 3);
  EXPECT_NEAR(pixel(270, 570)[0], 0.93 * 255 * 0.5, 3);
  EXPECT_NEAR(pixel(900, 700)[1], 0.3 * 255 * 0.5, 3);
}
