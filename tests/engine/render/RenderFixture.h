#ifndef TESTS_ENGINE_RENDER_RENDERFIXTURE_H
#define TESTS_ENGINE_RENDER_RENDERFIXTURE_H

#include <memory>
#include <vector>

#include "engine/core/RegistryFixture.h"
#include "engine/render/HX2DImage.h"
#include "engine/render/HX2DRenderableObject.h"
#include "sdk/assets/AssetLog.h"
#include "sdk/backend/headless/RecordingRenderDevice.h"
#include "sdk/gfx/TRenderer.h"
#include "sdk/gfx/TTexture.h"

// A renderable object showing one still picture, with a rectangle of its own when a test needs one that
// does not depend on a picture.
class TestRenderable : public HX2DRenderableObject {
 public:
  TestRenderable(const str& sName, ObjectID id, const str& sPicture = "") {
    m_sName = sName;
    m_ObjectID = id;
    auto* pImage = new HX2DImage();
    if (!sPicture.empty()) pImage->SetTexture(sPicture, -1);
    m_pImageInterface = pImage;
  }
  TRect GetRect() override { return m_bFixedRect ? m_FixedRect : HX2DRenderableObject::GetRect(); }
  void SetFixedRect(const TRect& r) {
    m_FixedRect = r;
    m_bFixedRect = true;
  }
  HX2DImage* Image() { return static_cast<HX2DImage*>(m_pImageInterface); }

 private:
  TRect m_FixedRect;
  bool m_bFixedRect = false;
};

// The game's registry (every class registered), drawing into a recorder, the error log and asset lines kept.
class RenderTest : public RegistryTest {
 protected:
  void SetUp() override {
    RegistryTest::SetUp();
    lw::SetAssetLogSink([this](const str& s) { m_vAssetLog.push_back(s); });
  }
  void TearDown() override {
    lw::SetAssetLogSink({});
    RegistryTest::TearDown();
  }

  std::vector<lw::RecordingRenderDevice::Record> Quads() const { return m_Device.GetQuads(); }

  // What the error log gained since the last call (the log itself is only ever appended to during a run).
  str NewLog() {
    str log = ReadLog();
    str fresh = log.size() > m_uLogSeen ? log.substr(m_uLogSeen) : str();
    m_uLogSeen = log.size();
    return fresh;
  }

  // Registers a texture database over a frame file, as the Lua constructor TextureDatabase does.
  ErrorCodeID AddTextureDatabase(const str& sPack);

  lw::RecordingRenderDevice m_Device;
  TRenderer m_Renderer{&m_Device};
  std::vector<str> m_vAssetLog;
  size_t m_uLogSeen = 0;
};

#endif // TESTS_ENGINE_RENDER_RENDERFIXTURE_H
