#ifndef TESTS_SDK_GFX_GFXFIXTURE_H
#define TESTS_SDK_GFX_GFXFIXTURE_H

#include <gtest/gtest.h>

#include <vector>

#include "sdk/assets/AssetLog.h"
#include "sdk/backend/headless/RecordingRenderDevice.h"
#include "sdk/gfx/TRenderer.h"
#include "sdk/script/LuaCall.h"
#include "sdk/storage/TFile.h"

// Drawing goes to a recorder; asset problems and script errors are kept for the test to look at.
class GfxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lw::SetAssetLogSink([this](const str& s) { m_vAssetLog.push_back(s); });
    lw::SetScriptErrorSink([this](const str& s) { m_sScriptErrors += s + "\n"; });
  }
  void TearDown() override {
    lw::SetAssetLogSink({});
    lw::SetScriptErrorSink({});
  }

  bool AssetLogMentions(const str& text) const {
    for (const str& line : m_vAssetLog)
      if (line.find(text) != str::npos) return true;
    return false;
  }

  std::vector<lw::RecordingRenderDevice::Record> Quads() const { return m_Device.GetQuads(); }

  // A script or data file of the test's own, in the private user folder.
  static void WriteUserFile(const str& path, const str& text) {
    TFile f;
    ASSERT_TRUE(f.Open(path, TFile::kWrite));
    f.Write(text.data(), static_cast<long>(text.size()));
    ASSERT_TRUE(f.Close());
  }

  lw::RecordingRenderDevice m_Device;
  TRenderer m_Renderer{&m_Device};
  std::vector<str> m_vAssetLog;
  str m_sScriptErrors;
};

#endif // TESTS_SDK_GFX_GFXFIXTURE_H
