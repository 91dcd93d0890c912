#ifndef SDK_BACKEND_HEADLESS_RECORDINGRENDERDEVICE_H
#define SDK_BACKEND_HEADLESS_RECORDINGRENDERDEVICE_H

#include <deque>
#include <string_view>
#include <vector>

#include "sdk/gfx/IRenderDevice.h"

namespace lw {

// Draws nothing and remembers every call, so tests can check what was drawn, in which order and where. A record
// holds no memory of its own: every headless frame makes hundreds, and the program's whole run is drawn here.
class RecordingRenderDevice : public IRenderDevice {
 public:
  struct Record {
    enum EKind { kQuad, kFill, kClip };
    EKind m_eKind = kQuad;
    std::string_view m_sTexture;  // the texture's name (kQuad), kept by the recorder as long as it lives
    TQuad m_Quad;    // kQuad
    TRectF m_Rect;   // kFill
    TColor m_Color;  // kFill
    bool m_bClip = false;  // kClip: a limit was set (else lifted)
    TRect m_Clip;

    // Where the quad's top-left source corner landed, and the quad's bounds.
    TVec2 TopLeft() const { return m_Quad.m_vCorners[0]; }
    TRectF Bounds() const;
  };

  TexHandle CreateTexture(const TImageData& image, const str& sName) override;
  bool ReadsPixels() const override { return false; }
  void DestroyTexture(TexHandle hTexture) override;
  void DrawQuad(const TQuad& quad) override;
  void FillRect(const TRectF& rect, const TColor& color) override;
  void SetClip(const TRect* pClip) override;

  const std::vector<Record>& GetRecords() const { return m_vRecords; }
  // Only the quads, in order.
  std::vector<Record> GetQuads() const;
  void Clear();
  int GetLiveTextureCount() const { return m_iLive; }

 private:
  // Each texture's name, by its handle less one; never taken away, so that the records' views stay whole.
  std::deque<str> m_dNames;
  std::vector<Record> m_vRecords;
  int m_iLive = 0;
};

} // namespace lw

#endif // SDK_BACKEND_HEADLESS_RECORDINGRENDERDEVICE_H
