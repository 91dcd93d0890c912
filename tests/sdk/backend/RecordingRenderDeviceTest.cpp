// The headless recorder names each quad's texture without copying the name: the names it gives stay right while
// more textures are made and others let go, a quad of no texture (or one the recorder never made) has none, and a
// new frame starts from no record.
#include <gtest/gtest.h>

#include <string>

#include "sdk/backend/headless/RecordingRenderDevice.h"

namespace {

lw::TImageData OnePixel() {
  lw::TImageData image;
  image.m_iWidth = 1;
  image.m_iHeight = 1;
  image.m_vPixels = lw::TPixelBuffer(4);
  return image;
}

lw::TQuad QuadOf(lw::TexHandle hTexture) {
  lw::TQuad quad;
  quad.m_hTexture = hTexture;
  return quad;
}

TEST(RecordingRenderDeviceTest, EachQuadKeepsItsTexturesNameWhileTexturesComeAndGo) {
  lw::RecordingRenderDevice recorder;
  const lw::TexHandle hFirst = recorder.CreateTexture(OnePixel(), "gnome.png");
  recorder.DrawQuad(QuadOf(hFirst));
  recorder.DrawQuad(QuadOf(0));
  recorder.DrawQuad(QuadOf(hFirst + 1000));
  // Enough names that their store grows many times over while the first records still name theirs (a short one,
  // held inside its string, would be lost with a store that moves its strings).
  lw::TexHandle hLast = 0;
  for (int i = 0; i < 5000; ++i) hLast = recorder.CreateTexture(OnePixel(), "text:line " + std::to_string(i));
  recorder.DestroyTexture(hFirst);
  recorder.DrawQuad(QuadOf(hLast));

  const auto& records = recorder.GetRecords();
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[0].m_sTexture, "gnome.png");
  EXPECT_EQ(records[1].m_sTexture, "") << "a quad of no texture";
  EXPECT_EQ(records[2].m_sTexture, "") << "a handle the recorder never gave";
  EXPECT_EQ(records[3].m_sTexture, "text:line 4999");
  EXPECT_EQ(recorder.GetLiveTextureCount(), 5000);

  recorder.Clear();
  EXPECT_TRUE(recorder.GetRecords().empty());
  recorder.DrawQuad(QuadOf(hFirst));
  ASSERT_EQ(recorder.GetQuads().size(), 1u);
  EXPECT_EQ(recorder.GetQuads()[0].m_sTexture, "gnome.png")
      << "a texture let go keeps its name for a quad that still refers to it";
}

} // namespace
