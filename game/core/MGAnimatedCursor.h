#ifndef GAME_CORE_MGANIMATEDCURSOR_H
#define GAME_CORE_MGANIMATEDCURSOR_H

#include <map>
#include <memory>
#include <vector>

#include "engine/core/HX2DObject.h"
#include "engine/core/HX2DSingleton.h"

class TLuaTable;
class TTexture;

// One named cursor animation: its frame pictures, the hot spot they share and how long each frame shows.
struct MGCursorAnimation {
  str m_sName;
  std::vector<str> m_vFrames;
  int m_iHotSpotX = 0;
  int m_iHotSpotY = 0;
  float m_fDelay = 0.f;  // milliseconds per frame
};

// The mouse pointer, animated and changed by what it is over ("default", "hand_open", "hand_close", "hand_map",
// "hand", "balai", and the quest elements' own). The pointer picture is handed to the platform (through MGHost)
// only when the animation or its frame changes; each picture is loaded once and kept as long as the cursor. Not registered with the object manager: the game's frame update
// calls Update, so the frames only advance during a game.
class MGAnimatedCursor : public HX2DObject, public HX2DSingleton<MGAnimatedCursor> {
 public:
  MGAnimatedCursor();
  ~MGAnimatedCursor() override;

  // Runs "config/cursors.cfg" (CursorAnimation{...} calls) in the window manager's script.
  ErrorCodeID LoadCursors();
  // Takes ownership of pAnimation on success; on ERROR_KEY_PRESENT (the name is taken) the caller keeps it.
  ErrorCodeID AddAnimation(str sName, MGCursorAnimation* pAnimation);
  ErrorCodeID SetAnimation(const str& sName);
  // What the world asks (a villager under the pointer, a script): the animation sName, when there is a cursor, the
  // program's window is in front and another animation is shown.
  static void ShowAnimation(const str& sName);
  ErrorCodeID Update(float fDt) override;

  // Both need a current animation; without one they answer "" and false.
  str GetAnimationName() const;
  bool IsNotDefaultAnimation() const;

  int GetCurrentFrame() const { return m_iCurrentFrame; }
  float GetElapsedTime() const { return m_fElapsedTime; }
  const MGCursorAnimation* GetAnimation(const str& sName) const;

  // The frame shown fElapsed milliseconds after the animation was selected.
  static int FrameAt(const MGCursorAnimation& animation, float fElapsed);

  // What the CursorAnimation{...} Lua constructor does (game/script/MGBindCursor.cpp): reads one record from the
  // table and adds it to the cursor.
  static ErrorCodeID LoadAnimationFromLua(TLuaTable* pTable);

  // The animations by name; owns the records.
  std::map<str, MGCursorAnimation*> m_lAnimations;

 private:
  ErrorCodeID ShowFrame(int iFrame);
  void HoldPicture(const str& sFile);

  // The frame pictures shown so far, by file.
  std::map<str, std::shared_ptr<TTexture>> m_mPictures;
  MGCursorAnimation* m_pCurrentAnimation = nullptr;
  float m_fElapsedTime = 0.f;
  int m_iCurrentFrame = 0;
};

#endif // GAME_CORE_MGANIMATEDCURSOR_H
