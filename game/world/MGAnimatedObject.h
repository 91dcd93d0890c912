#ifndef GAME_WORLD_MGANIMATEDOBJECT_H
#define GAME_WORLD_MGANIMATEDOBJECT_H

#include <list>
#include <map>
#include <memory>
#include <utility>

#include "engine/core/HX2DClass.h"
#include "engine/render/HX2DRenderableObject.h"
#include "game/world/MGAnimation.h"
#include "sdk/assets/TAssetMap.h"

class HX2DAnimatedImage;
class TAnimatedTexture;

// One animation of an animated object: its frame files in play order, the file shown, the script that plays them,
// the frame count of all files and the delay per frame. An inverted record (a DEPOSIT) plays its files from the
// last to the first. A copy stands on the same file as the original.
struct AnimData {
  typedef std::list<str>::const_iterator Cursor;

  std::list<str> m_sAnimationNames;
  Cursor m_itCurrentFile;
  bool m_bInverted = false;
  str m_sScriptName;
  unsigned int m_uiNbFrames = 0;
  float m_fDelay = Animation::NORMAL_DELAY;
  bool m_bAnimIsAlreadyLoadedAsDefaultAnim = false;
  // The files' animated textures once played, kept while the record lives: an animation started again reads and
  // parses no file (a cache holds textures only while someone does). By file name, so an assignment keeps them
  // (a pet taking another type's table reuses its records) and a copy starts without.
  std::map<str, std::shared_ptr<TAnimatedTexture>> m_mLoaded;

  AnimData() : m_itCurrentFile(m_sAnimationNames.end()) {}
  AnimData(const AnimData& other);
  AnimData& operator=(const AnimData& other);

  // The first file in play order (the last one when inverted).
  void ResetCurrentFile();
  // The file under the cursor; "" for a record without files.
  const str& GetCurrentFile() const;
  // One file on in play order; the final file stays where it is.
  void NextFile();
  // On the final file in play order (a record of one file always is).
  bool IsLastFile() const;
};

// What an animated object is built from: its animations in the order of its Lua table (the id of each is its place
// in the list), the one to start with (-1: none), the sprite layer, and the animation a save found it playing
// (0: none saved).
class MGAnimatedObjectDesc : public HX2DRenderableObjectDesc {
 public:
  std::list<std::pair<Animation::AnimationID, AnimData>> m_lAnimList;
  int m_iDefaultAnimIndex = -1;
  int m_iLayer = 2;
  Animation::AnimationID m_eSavedAnim = 0;
};

// A world object that plays named animations: a map from animation id to frame files and script. Switching
// animation loads the file's animated texture and starts its script; a RIGHT animation shows its LEFT files
// mirrored. UpdateAnim chooses a walk from the direction of movement, or an idle animation standing still.
// The animation ids are the object's own names (MGAnimatedObject::WAIT_FACE).
class MGAnimatedObject : public HX2DRenderableObject, public Animation {
 public:
  MGAnimatedObject();
  ~MGAnimatedObject() override;

  // Registers the described animations, starts the default one (the saved one when a save gave it: a villager or
  // a creature rebuilt from a save plays on what it played, until its own updates choose otherwise), sets the
  // layer, enters the world's quadtree and scene. Registration with the object manager is the caller's. A saved
  // animation the object does not have refuses it (ERROR_KEY_MISSING).
  ErrorCodeID Create(const HX2DObjectDesc* pDesc) override;
  // Gives the animation the game's speed (0 while the game is paused or a tutorial dialog is open).
  ErrorCodeID Update(float fDt) override;
  // The renderable lines, then "currentanimation".
  ErrorCodeID Save(HX2DFile* pFile) override;

  virtual ErrorCodeID AddAnim(const str& sAnimName, Animation::AnimationID eAnim, float fSpecDelay = -1.f,
                              str sScriptName = "", bool bAnimIsAlreadyLoadedAsDefaultAnim = false);
  virtual ErrorCodeID AddAnim(const std::list<str>& lAnimNames, Animation::AnimationID eAnim, float fSpecDelay,
                              str sScriptName, bool bAnimIsAlreadyLoadedAsDefaultAnim);
  virtual ErrorCodeID SetAnim(Animation::AnimationID eNewAnimID, bool bResetAnim = true);
  // Takes every animation's textures now (frame files read, pictures decoded) rather than the first time each
  // plays, as SetAnim would: an object made while the game screen opens then reads and decodes nothing in the
  // middle of a frame of play. The textures shared by every object (SHARED_MASK) are the asset map's to load. A
  // file that cannot be read is logged, and tried again when its animation plays.
  void TakeEveryAnimation();
  virtual float GetSpeed() { return m_fMoveSpeed; }
  virtual ErrorCodeID UpdateAnim();

  // Reads "animations" (a list of { animation = "*.xml", script = "*.lua", nb_frames }), "layer",
  // "defaultanimation" and a save's "currentanimation". The constructors read the object's and the renderable keys
  // first.
  static ErrorCodeID LoadFromLua(TLuaTable* pTable, MGAnimatedObjectDesc* pDesc);
  // A save's "currentanimation", as Save writes it (a whole number): 0 when absent or not a finite number, clamped
  // to the whole numbers' range (beyond it, it names no animation).
  static Animation::AnimationID ReadSavedAnim(const TLuaTable* pTable);
  // A creature's keys before its own: "name" and "id" (defaults: the next free name and id of classID), the
  // renderable's, then the animated object's.
  static ErrorCodeID LoadCreatureFromLua(TLuaTable* pTable, MGAnimatedObjectDesc* pDesc, ClassID classID);
  // The frames of the files together; 0 after a reported failure (a missing or frame-less file), which also stops
  // the game window's work.
  static unsigned int CountFrames(const std::list<str>& lAnimNames);
  static void RegisterSharedAssets(const AnimData& data, Animation::AnimationID eAnim);
  // Every name ends in ".xml" (true for none).
  static bool TestExtension(const std::list<str>& lAnimNames);

  // One row of an object's own animation set: the id, its file or two (under the set's folder), and what AddAnim
  // takes beside them (delay -1 and script "" let it choose).
  struct AnimRow {
    Animation::AnimationID eAnim;
    const char* sFile;
    const char* sSecondFile = nullptr;
    float fDelay = -1.f;
    const char* sScript = "";
    bool bAlreadyLoaded = false;
  };
  // AddAnim for each row, in order; the first failure is reported and gives 1.
  ErrorCodeID AddAnimRows(const char* sFolder, const AnimRow* pRows, size_t uCount);
  template <size_t N>
  ErrorCodeID AddAnimRows(const char* sFolder, const AnimRow (&rows)[N]) {
    return AddAnimRows(sFolder, rows, N);
  }

  Animation::AnimationID GetCurrentAnim() const { return m_eCurrentAnim; }
  // The record of the animation playing as last found (SetAnim finds it as it switches); null before.
  const AnimData* GetCurrentAnimData() const { return m_pCurrentAnimData; }
  const TVec2& GetDirection() const { return m_vDirection; }
  void SetDirection(const TVec2& vDirection) { m_vDirection = vDirection; }
  HX2DAnimatedImage* GetAnimatedImage() const;

  // The waits' and walks' textures, shared by every animated object for the whole run; the game's preparation sets
  // its option off and the game releases its assets when it ends.
  static TAssetMap m_AnimAssetMap;

 protected:
  // The factor the animations play at: the profile's game speed, 0 while the game is paused or a tutorial dialog
  // is open.
  static float GetTimeFactor();
  // WAIT_ANIM once in eight, else WAIT_FACE.
  ErrorCodeID ChooseIdleAnim();
  // The current animation's record in m_pCurrentAnimData, searched for in the table only when the id or the
  // table's size changed since it was last found: the per-frame updates read it without a search. Whatever moves
  // the table's records otherwise (a pet taking another type's table) forgets it (m_pCurrentAnimData null).
  // ERROR_KEY_MISSING, reported, when the table has no record for the current id.
  ErrorCodeID ResolveCurrentAnimData();

  TVec2 m_vDirection;
  float m_fMoveSpeed = 0.f;
  std::map<Animation::AnimationID, AnimData> m_mAnimMap;
  Animation::AnimationID m_eCurrentAnim = 0;
  // A record of m_mAnimMap (its nodes stay where they are while the map grows), the id and the table's size it
  // was found for.
  AnimData* m_pCurrentAnimData = nullptr;
  Animation::AnimationID m_eResolvedAnim = 0;
  size_t m_uResolvedTableSize = 0;
};

#endif // GAME_WORLD_MGANIMATEDOBJECT_H
