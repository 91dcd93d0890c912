#ifndef GAME_CORE_MGSOUNDBOOK_H
#define GAME_CORE_MGSOUNDBOOK_H

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/HX2DErrorCodes.h"
#include "sdk/assets/TAssetMap.h"
#include "sdk/core/SpareListNodes.h"
#include "sdk/core/SpareMapNodes.h"
#include "sdk/core/Types.h"
#include "sdk/sound/TSound.h"

class HX2DFx;
class HX2DObject;
class HX2DRenderableObject;
class MGISoundWorld;
class MGMusicEraser;
class MGSoundEraser;

// The sounds, music and effects of the running game, recorded per owner: every sound started for an object and
// every effect attached to one is kept under its owner (the game itself for the music and the sounds of no
// object), so that scripts can pause, stop and ask about them by name, positional sounds fade with their owner's
// distance from the view, and the map can rebuild the effects. Sound names are a file path and a group,
// SoundGroup::SFX or SoundGroup::MUSIC ("path?group=1000").
//
// There is one book for the whole run (Get), as there is one sound device, and the count of the sounds started
// runs with it. A game opens it when it is made and closes it when it goes; in between the records are that game's,
// "" names the game, and what the book needs of the game's world (aliases, the view, the effects' sprite) it asks
// through the MGISoundWorld hook. A test opens it on any object standing for the game, with a world of its own or
// none, and closes it at its end.
//
// The records hold raw owner pointers, so an owner must never outlive its entries: the game forgets every owner as
// it leaves the registry (ForgetOwner: its sounds stop, its effects end), and Close empties everything. The
// complete actions (MGSoundEraser, MGMusicEraser) only ever sit on recorded instances, and an instance whose record
// goes before it ends is killed or loses its complete action, so no sound can call back into an eraser that is
// gone.
class MGSoundBook {
 public:
  // A sound started for an owner, with the loop flag it was started with.
  struct SoundRecord {
    TSoundInstanceRef m_pInstance;
    bool m_bLoop = false;
  };
  typedef std::map<HX2DObject*, std::list<SoundRecord>> SoundInstanceMap;
  typedef std::map<HX2DObject*, std::list<std::shared_ptr<HX2DFx>>> FXInstanceMap;

  static MGSoundBook& Get();

  // Makes the completion callbacks and the registry's hook that forgets an owner as it leaves, with the game
  // (pGame) owning what "" names, the world's hook (not owned; null: none) and every group unmuted. Closing stops
  // every sound the book records, forgets every effect and the music, and releases the sounds loaded. Each may be
  // called again: a second Open or Close does nothing.
  void Open(HX2DObject* pGame, MGISoundWorld* pWorld);
  void Close();
  // The game the book is open for; null when it is closed.
  HX2DObject* GetGame() const { return m_pGame; }

  // The scripts' operations (Lua globals of the same names). An owner name is an object's name or a script alias;
  // "" is the game.
  ErrorCodeID PlaySound(const str& sSoundName, bool bLoop, int iSoundType, const str& sObjectName);
  ErrorCodeID PauseSound(str sSoundName, bool bPause, int iSoundType, str sObjectName);
  ErrorCodeID KillSound(str sSoundName, int iSoundType, str sObjectName = "");
  // Whether the owner has a record of that sound (a paused sound and every loop not killed count); false after a
  // reported failure.
  bool IsSoundPlaying(str sSoundName, int iSoundType, str sObjectName);
  // Decodes the sound for the audio device now (and keeps it), so that playing it later decodes nothing; one that
  // cannot be decoded is logged as playing it would log it. Without an audio device, or its file, it does nothing.
  void PrepareSound(const str& sSoundName, int iSoundType);
  // Begins decoding the sound on the audio device's own thread, beside the program's other work: the PrepareSound or
  // the playing that follows takes it decoded. Without an audio device that decodes ahead, or the file, it does
  // nothing.
  void DecodeSoundAhead(const str& sSoundName, int iSoundType);
  // Stops the current music and starts this one; "" chooses one of "sounds/music1".."sounds/musicN" at random, N
  // being the Lua global "number_of_possible_musics". When a music ends by itself another random one follows.
  ErrorCodeID PlayMusic(str sMusic, bool bLoop);
  // Effects by layer (Layer::BACKGROUND..Layer::SELECTED_OBJECT), particle script and owner.
  ErrorCodeID PlayFX(int layer, str sScriptFile, str sObjectName, int iOffsetx, int iOffsety);
  ErrorCodeID KillFX(int layer, str sScriptFile, str sObjectName);
  bool IsFXPlaying(int layer, str sScriptFile, str sObjectName);
  // Silences a group (SoundGroup::SFX or SoundGroup::MUSIC; another number is warned about and taken as the
  // effects) or gives it back: what plays follows at once, and what starts later too.
  void MuteSoundType(int iSoundType, bool bMute);
  bool IsSoundTypeMuted(int iSoundType) const;

  // The program's operations.
  // Records an instance for the owner (unless one of the same sound is already recorded for it) and sets its
  // volume by the owner's distance from the view when the owner is a world object.
  ErrorCodeID AddSoundInstance(HX2DObject* pOwner, TSoundInstanceRef pRef, bool bLoop);
  ErrorCodeID GetSoundInstance(HX2DObject* pOwner, TSoundRef pSound, TSoundInstanceRef& pInstance);
  // Takes the record out and hands its instance to the caller, which stops it or keeps it playing unrecorded.
  ErrorCodeID EraseSoundInstance(HX2DObject* pOwner, TSoundRef pSound, TSoundInstanceRef& pInstance);
  bool HasSoundInstance(HX2DObject* pOwner, const TSoundRef& pSound);
  // Forgets the record of this very instance, whoever owns it; nothing when none holds it.
  ErrorCodeID KillSoundInstance(TSoundInstanceRef pInstance);
  ErrorCodeID GetSoundByName(const str& sName, int iSoundType, TSoundRef& pSoundRef);
  // Stops the current music without starting another.
  ErrorCodeID KillCurrentMusic();
  // Once a frame: every positional sound at its owner's distance from the view.
  void UpdateSoundAttenuation();
  ErrorCodeID AddFXInstance(HX2DObject* pOwner, int layer, const str& sScriptFile, int iOffsetx, int iOffsety);
  ErrorCodeID EraseFXInstance(HX2DObject* pOwner, const str& sScriptFile);
  // Whether the book holds an effect of that script for the owner (done or not: until UpdateFX forgets it).
  bool HasFXInstance(const HX2DObject* pOwner, const str& sScriptFile);
  // Once a frame, after the effect manager's update: forgets the effects that are done.
  ErrorCodeID UpdateFX();
  // Stops and starts again every recorded effect (the map window does it after a change of scale).
  ErrorCodeID ReplayAllFX();
  // Stops the owner's sounds, ends its effects and forgets them: the object is leaving the world.
  void ForgetOwner(HX2DObject* pOwner);

  // The file path of the music PlayMusic started, "" when none (the save records it).
  void SetCurrentMusic(str sMusic) { m_sCurrentMusic = std::move(sMusic); }
  const str& GetCurrentMusic() const { return m_sCurrentMusic; }
  const SoundInstanceMap& GetSoundInstances() const { return m_mlSoundInstances; }
  const FXInstanceMap& GetFXInstances() const { return m_mlFXInstances; }
  // The sounds started on objects so far, over the whole run.
  uint64_t GetSoundsStartedCount() const { return m_uSoundsStarted; }

 private:
  MGSoundBook();
  ~MGSoundBook();
  MGSoundBook(const MGSoundBook&) = delete;
  MGSoundBook& operator=(const MGSoundBook&) = delete;

  // The owner a script names: "" is the game, any other name an object found by name over every class, after the
  // script aliases when bResolveAlias. Null when there is none (not reported here).
  HX2DObject* FindOwner(const str& sObjectName, bool bResolveAlias) const;
  // The device sounds are prepared for: the current sound manager's, null without one.
  static lw::IAudioDevice* AudioDevice();
  // The sound PrepareSound and DecodeSoundAhead work on: null without a device or the file.
  TSoundRef SoundToPrepare(const str& sSoundName, int iSoundType, lw::IAudioDevice* pDevice);
  bool HasRecordOf(HX2DObject* pOwner, const TSoundRef& pSound) const;
  // The owner's records, an empty list made for it when it has none. The entries of owners and records that go
  // are kept aside for the next ones: a busy village starts and ends many sounds a second, and each would
  // otherwise take blocks from the heap and give them back.
  std::list<SoundRecord>& RecordsOf(HX2DObject* pOwner);
  // Takes one record out (the owner's entry too when it was the last); its instance is let go.
  void EraseRecord(SoundInstanceMap::iterator itOwner, std::list<SoundRecord>::iterator itRecord);
  // The volume of a sound of the group played by a world object at its distance from the view; 0 while the group
  // is muted.
  float AttenuatedVolume(const HX2DRenderableObject* pOwner, int iGroup) const;
  // What the attenuation reads besides the owner: the view point (none without a world or a view) and the level's
  // two distances. Read once for all the sounds of a frame: nothing in between runs a script or moves the view.
  struct Hearing {
    bool m_bHasView = false;
    TVec2 m_vView;
    float m_fMin = 0.f;
    float m_fMax = 0.f;
  };
  Hearing ReadHearing() const;
  float AttenuatedVolume(const HX2DRenderableObject* pOwner, int iGroup, const Hearing& hearing) const;

  HX2DObject* m_pGame = nullptr;
  MGISoundWorld* m_pWorld = nullptr;
  TAssetMap m_SoundAssetMap;
  SoundInstanceMap m_mlSoundInstances;
  lw::SpareMapNodes<SoundInstanceMap> m_SpareOwners;
  std::list<SoundRecord> m_lSpareRecords;
  FXInstanceMap m_mlFXInstances;
  lw::SpareMapNodes<FXInstanceMap> m_SpareFxOwners;
  lw::SpareListNodes<std::shared_ptr<HX2DFx>> m_SpareFxNodes{64};
  uint64_t m_uSoundsStarted = 0;
  str m_sCurrentMusic;
  bool m_bSfxMuted = false;
  bool m_bMusicMuted = false;
  std::unique_ptr<MGSoundEraser> m_pSoundEraser;
  std::unique_ptr<MGMusicEraser> m_pMusicEraser;
};

#endif // GAME_CORE_MGSOUNDBOOK_H
