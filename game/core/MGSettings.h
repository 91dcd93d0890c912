#ifndef GAME_CORE_MGSETTINGS_H
#define GAME_CORE_MGSETTINGS_H

#include <cstdint>
#include <map>
#include <memory>

#include "engine/core/HX2DErrorCodes.h"
#include "engine/core/HX2DSingleton.h"
#include "sdk/core/Types.h"

class TPrefs;
class TLwHiscores;
namespace lw {
class IBackend;
}

// The program's settings: the preferences store with its player profiles ("tribes"), the sound levels and the
// mute switch, the tutorial switch, the game speeds, the language and its string table, the configuration scripts
// of a game, and the display mode (MGDisplay.cpp).
//
// Preference entries (user -1: global): "curuser", "fullscreen", "resolution", "soundlevel", "musiclevel",
// "soundoff"; per profile: "name", "savefilename", "scoring", "time_factor", "tutoon".
class MGSettings : public HX2DSingleton<MGSettings> {
 public:
  static constexpr int kNumTimeSpeeds = 5;

  MGSettings();
  virtual ~MGSettings();
  MGSettings(const MGSettings&) = delete;
  MGSettings& operator=(const MGSettings&) = delete;

  // Profiles.
  int GetNumTribes();
  void CreateNewTribe(str sName);
  void SetCurrentTribe(int iIndex);
  int GetCurrentTribe();
  str GetCurrentTribeName();
  str GetTribeName(int iIndex);
  void ChangeCurrentTribeName(str sName);
  void ChangeTribeName(int iIndex, const str& sName);
  void DeleteTribe(int iIndex);
  bool IsNameInUse(str sName);
  // Whether a profile other than the current one has this name: renaming a tribe to its own name is no clash.
  bool IsNameOfOtherTribe(str sName);
  bool IsCurrentSaveFileExist();
  void CycleCurrentTribe(bool bPrevious);
  void QuitToMainMenu();

  // A save is the current profile's. With none chosen (a game started straight from the scripts, never through the
  // menu that asks for one), a profile is made and chosen for it, so that the village is neither lost nor written
  // over another profile's save, and the menu offers it to "Continue". Reported in the log.
  void MakeCurrentTribeForSave();
  str GetSaveFileName();
  str GetScoringFileName();
  str GetSaveFileNameOf(int iIndex);
  str GetScoringFileNameOf(int iIndex);
  bool IsSaveFileNameInUse(const str& sName);
  bool IsScoringFileNameInUse(const str& sName);
  // The only file names a profile is given ("user:tribe0000.mgsav", "user:score00010.mgsav"...): the names come
  // from the preferences file, which anyone can edit, and the game runs these files as scripts and writes over them.
  static bool IsProfileSaveFileName(const str& sFileName);
  static bool IsProfileScoringFileName(const str& sFileName);
  // The copies of a profile's file are named after it, with two digits: "01" (the newest backup of a save) to
  // "09", and "00" for the file a save replaces, kept while the new one takes its place (and left behind by a save
  // cut short there). Deleting a profile deletes all of them.
  static constexpr int kBackups = 9;
  static str CopyFileName(const str& sFileName, int iNumber);

  // Tutorial switch of the current profile.
  bool GetTutoOn();
  void ToggleTuto();

  // Sound: levels 0..1, kept in the preferences as whole numbers 0..1000.
  void ApplySoundLevels();
  void SetSoundLevel(float fLevel);
  float GetSoundLevel();
  void SetMusicLevel(float fLevel);
  float GetMusicLevel();
  void ToggleSoundMute();

  // Game speed.
  void SetTimeFactor(int iIndex);
  // The current profile's speed index ("time_factor"); one outside the speeds (an edited or older preference) reads
  // as the default index.
  int GetTimeFactor();
  float GetTimeSpeed();
  float GetTimeSpeedAt(int iIndex) const;
  int GetDefaultSpeedIndex() const { return m_iDefaultSpeedIndex; }

  // Runs "config/config.cfg" (game speeds) and the other configuration scripts of a game.
  ErrorCodeID InitConfig();

  // Language ("en" or "fr"). SetLanguage keeps the previous language when the new one cannot be loaded; a language
  // loaded is remembered in the global preference "language" for the next run.
  bool SetLanguage(const str& sLanguage);
  // The language to load at start: the one the player chose last, else the "locale" configuration value ("fr").
  str GetStartLanguage();
  bool LoadLanguage();
  bool PopAllModalWindows();
  const str& GetLanguage() const { return m_sLanguage; }


  TPrefs* GetPrefs() { return m_pPrefs.get(); }
  TLwHiscores* GetHiscores() { return m_pHiscores.get(); }

  // Runs of spaces become one space; leading and trailing spaces go.
  static void NormalizeSpaces(str& s);

  // ---- Display (MGDisplay.cpp) ----
  // Screen sizes by "resolution" index: 0 = 1024 x 768, 1 = 1360 x 768.
  static constexpr int kScreenHeight = 768;
  static int ResolutionWidth(int iResolution) { return iResolution == 1 ? 1360 : 1024; }

  // Fills the exact and at-least maps from the modes the backend reports. Runs once, before InitDisplay.
  static void ProbeDisplayModes(lw::IBackend* pBackend);
  // Desktop width / height of the primary display, -1 when unknown.
  static float GetScreenRatio();
  // The resolution index the display prefers and offers exactly, -1 when neither size is offered exactly.
  static int ChooseFullscreenResolution();

  void InitDisplay();
  void OnDisplayChanged();
  bool ToggleFullScreen(bool bFullscreen);
  void ToggleResolution(int iResolution, bool bSave);

  static bool IsWideScreen() { return m_iWide == 1; }
  static int GetScreenWidth() { return m_iScreenWidth; }
  static int GetScreenHeight() { return m_iScreenHeight; }
  static const std::map<int, bool>& GetExactModes() { return m_mExactModes; }
  static const std::map<int, bool>& GetAtLeastModes() { return m_mAtLeastModes; }
  // Back to the state before any probe or mode choice (tests).
  static void ResetDisplayForTests();
  // The screen's size as a display change would set it, without a display (tests).
  static void SetScreenSizeForTests(int iWidth, int iHeight);

 private:
  int CurrentUserOr(int iDefault);
  void GiveNameToHiscores();
  // Deletes one of a profile's files if it is there; one that stays is ERROR_FILE_PROTECTED.
  bool IsNameUsedExcept(str sName, int iExcept);
  ErrorCodeID DeleteTribeFile(const str& sFile);
  // The first "user:<stem>0000.mgsav", "user:<stem>0001.mgsav"... for which bInUse is false.
  str FirstFreeFileName(const char* pStem, bool (MGSettings::*pInUse)(const str&));
  bool IsFileNameInUse(const char* pKey, const str& sName);
  // Gives every profile without a "time_factor" the default speed index.
  void StoreDefaultTimeFactors();

  std::unique_ptr<TPrefs> m_pPrefs;
  std::unique_ptr<TLwHiscores> m_pHiscores;
  str m_sLanguage;
  float m_fTimeSpeed[kNumTimeSpeeds] = {1.f, 1.f, 1.f, 1.f, 1.f};
  int m_iDefaultSpeedIndex = 0;
  // The configuration has said the default speed index (InitConfig): a tribe founded before stores it then.
  bool m_bDefaultSpeedKnown = false;
  // GetTimeFactor's answer while the preferences and the default index stay as they were: every animated object
  // asks for it every frame.
  struct TimeFactorMemo {
    uint64_t uPrefsChanges = ~uint64_t(0);
    int iDefaultIndex = -1;
    int iIndex = 0;
  } m_TimeFactorMemo;

  static int m_iScreenWidth;
  static int m_iScreenHeight;
  static int m_iWide;
  static std::map<int, bool> m_mExactModes;
  static std::map<int, bool> m_mAtLeastModes;
};

// Set by the start menu's Start, Continue and Restart: a new game window loads the profile's save file
// (g_bContinue) and, for a new game, runs the restart callback (g_bRestart).
extern bool g_bContinue;
extern bool g_bRestart;

#endif // GAME_CORE_MGSETTINGS_H
