#ifndef SDK_GFX_TANIMATEDTEXTURE_H
#define SDK_GFX_TANIMATEDTEXTURE_H

#include <memory>
#include <vector>

#include "sdk/core/Types.h"
#include "sdk/gfx/IRenderDevice.h"

class TTexture;

// The frames of an animation (or of a texture pack), read from an XML frame file:
//
//   <animation sheet="anim/test/blob.png" script="anim/anim_loop.lua">
//   <frame x="0" y="0" w="128" h="128" ox="64" oy="120"></frame>
//   <frame x="128" y="0" w="128" h="128" ox="64" oy="120"></frame>
//   </animation>
//
// Each frame is a rectangle of the sheet with its origin (the point placed at the sprite's position); a frame
// may name its own picture with image="...". Missing x/y give 0, missing w/h the picture's size, a missing origin
// the frame's centre. One frame per line: the engine counts frames by the lines that hold "</frame>".
// "script" names the animation script a sprite runs for this texture (default "anim/anim_loop.lua").
class TAnimatedTexture {
 public:
  struct Frame {
    std::shared_ptr<TTexture> m_pTexture;
    lw::TRectF m_Source;
    TVec2 m_vOrigin;
  };

  // Shared by path while someone holds it. Null, with a log line, when the file is missing, is not a frame file,
  // names a picture that cannot be loaded or holds no frame. The two other arguments are accepted and unused.
  static std::shared_ptr<TAnimatedTexture> Get(const str& path, const str& = "", const str& = "");
  // Every animation Get shares at this moment.
  static std::vector<std::shared_ptr<TAnimatedTexture>> GetShared();
  // Parses frame-file text; the path is only used in log lines.
  static std::shared_ptr<TAnimatedTexture> FromText(const str& text, const str& path);

  // A frame file as its text says, before any picture is looked for: read on any thread (ReadText touches nothing
  // but the text), made into frames on the program's own (Make, which asks TTexture for the pictures).
  struct Text {
    // A number of the frame's, and whether the frame gives it at all (a missing one has a default).
    struct Number {
      bool m_bGiven = false;
      float m_fValue = 0.f;
    };
    struct FrameText {
      str m_sImage;
      Number m_X, m_Y, m_W, m_H, m_OX, m_OY;
    };
    str m_sScript;
    str m_sSheet;
    std::vector<FrameText> m_vFrames;
  };
  // False, with the line Get would log in sProblem, when the text is no frame file.
  static bool ReadText(const str& text, const str& path, Text& out, str& sProblem);
  // The frames, the pictures taken (TTexture::Get); null, logged, as FromText.
  static std::shared_ptr<TAnimatedTexture> Make(const Text& text, const str& path);

  const str& GetName() const { return m_sName; }
  const str& GetScriptName() const { return m_sScript; }
  int GetNumFrames() const { return static_cast<int>(m_vFrames.size()); }
  // The frame, clamped to the valid range (never called on an empty texture: those are never made).
  const Frame& GetFrame(int i) const;
  int GetWidth(int iFrame) const;
  int GetHeight(int iFrame) const;

 private:
  str m_sName;
  str m_sScript;
  std::vector<Frame> m_vFrames;
};

using TAnimatedTextureRef = std::shared_ptr<TAnimatedTexture>;

#endif // SDK_GFX_TANIMATEDTEXTURE_H
