/*
 * Keeps the player profiles, sound levels, game speed and language in one preference store and
 * passes changes on to the host, the hiscores and the string table. Per-profile entries are found
 * through the global "curuser" index, so choosing a profile redirects the save names, speed and
 * tutorial switch together. The sound setters write the preference and tell the host at once. The
 * speed table and the default index are members instead, filled by InitConfig; until it has run,
 * the speeds are 1 and a new profile gets no stored speed.
 */
#include "game/core/MGSettings.h"

#include <limits>
#include <utility>

#include "engine/core/HX2DError.h"
#include "engine/lua/HX2DLuaBind.h"
#include "game/core/MGDigest.h"
#include "game/core/MGHost.h"
#include "sdk/core/TLwHiscores.h"
#include "sdk/core/TPlatform.h"
#include "sdk/script/TScript.h"
#include "sdk/storage/TFile.h"
#include "sdk/storage/TPrefs.h"
#include "sdk/storage/TStringTable.h"
#include "sdk/ui/TWindowManager.h"

bool g_bContinue = true;
bool g_bRestart = false;

namespace {

// User -1 holds the global entries in the preference store. The same number stored in "curuser"
// means that no profile is chosen.
const int kGlobal = -1;
const int kHiscoreNameProperty = 1;

} // namespace

MGSettings::MGSettings() : m_pPrefs(std::make_unique<TPrefs>(true)), m_pHiscores(std::make_unique<TLwHiscores>(true)) {
  // A prefs file edited by hand may name a profile past the last one; the menu's arrows could never leave it, so the
  // first profile is taken instead.
  int iStored = m_pPrefs->GetInt("curuser", -1, kGlobal);
  // With 3 profiles a stored 5 becomes 0, and with no profile it becomes -1. SetCurrentTribe
  // ignores an index past the end, so without this step the bad value would stay in the store.
  if (iStored >= GetNumTribes()) iStored = GetNumTribes() > 0 ? 0 : -1;
  SetCurrentTribe(iStored);
}

MGSettings::~MGSettings() = default;

// ---- Profiles ----

int MGSettings::GetNumTribes() { return m_pPrefs->GetNumUsers(); }

// The default answers only when the entry is missing: a stored -1 comes back as -1 whatever
// iDefault is, so callers must expect it.
int MGSettings::CurrentUserOr(int iDefault) { return m_pPrefs->GetInt("curuser", iDefault, kGlobal); }

void MGSettings::GiveNameToHiscores() { m_pHiscores->SetProperty(kHiscoreNameProperty, GetCurrentTribeName()); }

void MGSettings::SetCurrentTribe(int iIndex) {
  // An index past the last profile changes nothing, so a new profile's entries have to be written
  // before it can be chosen.
  if (iIndex >= GetNumTribes()) return;
  // Every negative index means "no profile"; one spelling keeps every reader of "curuser" agreeing on it.
  if (iIndex < 0) iIndex = -1;
  m_pPrefs->SetInt("curuser", iIndex, kGlobal, true);
  if (iIndex >= 0) GiveNameToHiscores();
}

int MGSettings::GetCurrentTribe() { return CurrentUserOr(-1); }

str MGSettings::GetTribeName(int iIndex) { return m_pPrefs->GetStr("name", "", iIndex); }

str MGSettings::GetCurrentTribeName() { return GetTribeName(CurrentUserOr(0)); }

// A space is only noted when met and is written just before the next other character, so a
// trailing run is never written. A leading run is dropped because the output is still empty: "
// Red   Fox " gives "Red Fox". Other white space, such as a tab, is kept.
void MGSettings::NormalizeSpaces(str& s) {
  str out;
  out.reserve(s.size());
  bool bPendingSpace = false;
  for (char c : s) {
    if (c == ' ') {
      bPendingSpace = !out.empty();
      continue;
    }
    if (bPendingSpace) out += ' ';
    bPendingSpace = false;
    out += c;
  }
  s.swap(out);
}

// Compares the entry pKey of each profile. A profile without the entry reads as "", which matches
// no name that FirstFreeFileName builds.
bool MGSettings::IsFileNameInUse(const char* pKey, const str& sName) {
  int n = GetNumTribes();
  for (int i = 0; i < n; ++i) {
    if (m_pPrefs->GetStr(pKey, "", i) == sName) return true;
  }
  return false;
}

bool MGSettings::IsSaveFileNameInUse(const str& sName) { return IsFileNameInUse("savefilename", sName); }

bool MGSettings::IsScoringFileNameInUse(const str& sName) { return IsFileNameInUse("scoring", sName); }

str MGSettings::FirstFreeFileName(const char* pStem, bool (MGSettings::*pInUse)(const str&)) {
  // Every profile holds one name, so at most GetNumTribes() candidates are taken and the walk always ends.
  for (int k = 0;; ++k) {
    // The number is appended in decimal without padding, so different k give different names: for
    // "tribe", k = 1 gives "user:tribe0001.mgsav" and k = 10 gives "user:tribe00010.mgsav".
    // IsNumberedFileName accepts this same pattern, so the two must change together.
    str sName = k == 0 ? lw::Format("user:%s0000.mgsav", pStem) : lw::Format("user:%s000%d.mgsav", pStem, k);
    if (!(this->*pInUse)(sName)) return sName;
  }
}

void MGSettings::CreateNewTribe(str sName) {
  // The count serves as the index of the profile to add, one past the last. It is taken before the
  // first write, because the count may grow as soon as an entry exists for that index.
  int i = GetNumTribes();
  NormalizeSpaces(sName);
  m_pPrefs->SetStr("name", sName, i, true);
  str sSaveFile = FirstFreeFileName("tribe", &MGSettings::IsSaveFileNameInUse);
  str sScoringFile = FirstFreeFileName("score", &MGSettings::IsScoringFileNameInUse);
  m_pPrefs->SetStr("savefilename", sSaveFile, i, true);
  // Before the first game the configuration has not said the default speed yet: the tribe gets it then.
  if (m_bDefaultSpeedKnown) m_pPrefs->SetInt("time_factor", m_iDefaultSpeedIndex, i, true);
  m_pPrefs->SetInt("tutoon", 1, i, true);
  m_pPrefs->SetStr("scoring", sScoringFile, i, true);
  // Chosen last, once the entries exist: the name is also handed to the hiscores here.
  SetCurrentTribe(i);
}

void MGSettings::MakeCurrentTribeForSave() {
  const int iCurrent = GetCurrentTribe();
  // A valid current profile is left alone, so calling this before each save adds a profile only
  // when none is chosen.
  if (iCurrent >= 0 && iCurrent < GetNumTribes()) return;
  // The name the menu's own button gives a tribe to be, numbered past the names taken; the player may rename it.
  TPlatform* pPlatform = TPlatform::GetInstance();
  TStringTable* pStrings = pPlatform ? pPlatform->GetStringTable() : nullptr;
  const str sBase = pStrings && pStrings->HasString("createtribe") ? pStrings->GetString("createtribe") : "Tribe";
  str sName = sBase;
  // Numbering starts at 2, as the bare name counts as the first: with "Tribe" and "Tribe 2" taken,
  // the result is "Tribe 3". The base may be translated, so the names follow the language loaded
  // at that moment.
  for (int i = 2; IsNameInUse(sName); ++i) sName = lw::Format("%s %d", sBase.c_str(), i);
  CreateNewTribe(sName);
  const str sWhy = "no profile was chosen: the village is saved under a new one, \"" + sName + "\"";
  HX2D_WARNING(sWhy.c_str());
}

void MGSettings::ChangeCurrentTribeName(str sName) {
  NormalizeSpaces(sName);
  m_pPrefs->SetStr("name", sName, CurrentUserOr(0), true);
}

void MGSettings::ChangeTribeName(int iIndex, const str& sName) { m_pPrefs->SetStr("name", sName, iIndex, true); }

// Profile indices start at 0, so excluding -1 excludes no profile.
bool MGSettings::IsNameInUse(str sName) { return IsNameUsedExcept(std::move(sName), -1); }

bool MGSettings::IsNameOfOtherTribe(str sName) { return IsNameUsedExcept(std::move(sName), CurrentUserOr(-1)); }

bool MGSettings::IsNameUsedExcept(str sName, int iExcept) {
  // Stored names are compared exactly, so the candidate gets the same tidying as CreateNewTribe
  // applies: " Red  Fox" clashes with a stored "Red Fox".
  NormalizeSpaces(sName);
  int n = GetNumTribes();
  for (int i = 0; i < n; ++i) {
    if (i != iExcept && GetTribeName(i) == sName) return true;
  }
  return false;
}

str MGSettings::GetSaveFileNameOf(int iIndex) { return m_pPrefs->GetStr("savefilename", "", iIndex); }
str MGSettings::GetScoringFileNameOf(int iIndex) { return m_pPrefs->GetStr("scoring", "", iIndex); }
str MGSettings::GetSaveFileName() { return GetSaveFileNameOf(CurrentUserOr(0)); }
str MGSettings::GetScoringFileName() { return GetScoringFileNameOf(CurrentUserOr(0)); }

namespace {

// The prefix, one or more digits, ".mgsav".
bool IsNumberedFileName(const str& sFileName, const str& sPrefix) {
  const str sSuffix = ".mgsav";
  // Demands at least one character between prefix and suffix, and keeps the size subtractions
  // below from wrapping around. For "user:tribe000" (13 characters) and ".mgsav" (6), the shortest
  // accepted name has 20, as in "user:tribe0000.mgsav".
  if (sFileName.size() <= sPrefix.size() + sSuffix.size()) return false;
  if (sFileName.compare(0, sPrefix.size(), sPrefix) != 0) return false;
  if (sFileName.compare(sFileName.size() - sSuffix.size(), sSuffix.size(), sSuffix) != 0) return false;
  // With both ends fixed and only digits between them, no folder separator can appear in an
  // accepted name.
  for (size_t i = sPrefix.size(); i < sFileName.size() - sSuffix.size(); ++i) {
    if (sFileName[i] < '0' || sFileName[i] > '9') return false;
  }
  return true;
}

} // namespace

bool MGSettings::IsProfileSaveFileName(const str& sFileName) { return IsNumberedFileName(sFileName, "user:tribe000"); }
bool MGSettings::IsProfileScoringFileName(const str& sFileName) {
  return IsNumberedFileName(sFileName, "user:score000");
}

str MGSettings::CopyFileName(const str& sFileName, int iNumber) {
  // The number follows the extension: copy 3 of "user:tribe0000.mgsav" is
  // "user:tribe0000.mgsav03".
  return lw::Format("%s%02d", sFileName.c_str(), iNumber);
}

bool MGSettings::IsCurrentSaveFileExist() { return TFile::Exists(GetSaveFileName()); }

ErrorCodeID MGSettings::DeleteTribeFile(const str& sFile) {
  // A file that is not there counts as deleted, so a profile that never saved, or has fewer
  // backups than kBackups, can still be removed.
  if (sFile.empty() || !TFile::Exists(sFile)) return 0;
  if (HX2D_REPORT_IF(TFile::DeleteFile( sFile ), ERROR_FILE_PROTECTED) == 0) return 0;
  MGHost* pHost = MGHost::Get();
  // The failure is also passed to the game window when one is open; the returned 1 makes
  // DeleteTribe stop.
  if (pHost->HasGameWindow()) pHost->SetGameWindowError();
  return 1;
}

void MGSettings::DeleteTribe(int iIndex) {
  // A script's index outside the profiles would otherwise name no profile, yet still move the current one.
  if (iIndex < 0 || iIndex >= GetNumTribes()) return;
  // The files go first and the profile last, since their names are known only from its entries. If
  // a file cannot be deleted, the profile stays and the deletion can be tried again; files already
  // gone are then skipped.
  const str sSaveFile = GetSaveFileNameOf(iIndex);
  if (HX2D_REPORT(DeleteTribeFile( sSaveFile )) != 0) return;
  // Both ends are included: with kBackups at 9 this covers the copies "00" to "09".
  for (int k = 0; k <= kBackups; ++k) {
    const str sCopyFile = CopyFileName(sSaveFile, k);
    if (HX2D_REPORT(DeleteTribeFile( sCopyFile )) != 0) return;
  }
  const str sScoringFile = GetScoringFileNameOf(iIndex);
  if (HX2D_REPORT(DeleteTribeFile( sScoringFile )) != 0) return;
  const str sScoringCopy = CopyFileName(sScoringFile, 0);
  if (HX2D_REPORT(DeleteTribeFile( sScoringCopy )) != 0) return;
  m_pPrefs->DeleteUser(iIndex);
  // The profile before the deleted one becomes current, or the last remaining one when the first
  // was deleted. Deleting 0 out of 3 selects 1; deleting the only profile gives -1, no profile.
  int iCurrent = iIndex - 1;
  if (iCurrent < 0) iCurrent = GetNumTribes() - 1;
  SetCurrentTribe(iCurrent);
}

void MGSettings::CycleCurrentTribe(bool bPrevious) {
  int n = GetNumTribes();
  // With a single profile there is nowhere to go, and with none there is nothing to choose.
  if (n <= 1) return;
  int c = CurrentUserOr(-1);
  if (bPrevious) {
    c = c - 1;
    if (c == -1) c = n - 1;
  } else {
    c = c + 1;
    if (c == n) c = 0;
  }
  SetCurrentTribe(c);
}

void MGSettings::QuitToMainMenu() {
  MGHost* pHost = MGHost::Get();
  if (pHost->HasGameWindow()) pHost->CloseGameWindow();
}

// ---- Tutorial switch ----

bool MGSettings::GetTutoOn() {
  int iCurrent = CurrentUserOr(-1);
  // No profile means no tutorial, whereas a profile without the entry has it on.
  if (iCurrent == -1) return false;
  return m_pPrefs->GetInt("tutoon", 1, iCurrent) != 0;
}

void MGSettings::ToggleTuto() {
  int iCurrent = CurrentUserOr(-1);
  int iOn = m_pPrefs->GetInt("tutoon", 1, iCurrent);
  m_pPrefs->SetInt("tutoon", iOn != 0 ? 0 : 1, iCurrent, true);
}

// ---- Sound ----

namespace {
const int kGroupInterface = 0;
const int kGroupSfx = 1000;
const int kGroupMusic = 1001;
const int kDefaultLevel = 750;

// Whole thousandths as stored, truncated toward zero like the old preference values; out-of-range levels are
// brought back to 0..1 so the mixer never gets a negative or amplifying volume.
int LevelToPref(float fLevel) {
  // Written as a negated comparison so that NaN, for which every comparison is false, also ends up
  // as 0 instead of reaching the cast.
  if (!(fLevel > 0.f)) return 0;
  if (fLevel > 1.f) return 1000;
  return static_cast<int>(fLevel * 1000.f);
}

float PrefToLevel(int iValue) {
  if (iValue < 0) return 0.f;
  if (iValue > 1000) return 1.f;
  return static_cast<float>(iValue) / 1000.f;
}
} // namespace

void MGSettings::ApplySoundLevels() {
  float s = PrefToLevel(m_pPrefs->GetInt("soundlevel", kDefaultLevel, kGlobal));
  float m = PrefToLevel(m_pPrefs->GetInt("musiclevel", kDefaultLevel, kGlobal));
  MGHost* pHost = MGHost::Get();
  // Interface sounds have no level of their own and follow the sound effects.
  pHost->SetTypeVolume(kGroupInterface, s);
  pHost->SetTypeVolume(kGroupSfx, s);
  pHost->SetTypeVolume(kGroupMusic, m);
  bool bOff = m_pPrefs->GetInt("soundoff", 0, kGlobal) != 0;
  pHost->SetMuteState(bOff);
  pHost->SetMasterVolume(bOff ? 0.f : 1.f);
}

void MGSettings::SetSoundLevel(float fLevel) {
  int iValue = LevelToPref(fLevel);
  m_pPrefs->SetInt("soundlevel", iValue, kGlobal, true);
  // The host gets the rounded value read back from the preference form, so the volume heard now
  // equals the one ApplySoundLevels restores later: 0.5678 is stored as 567 and played as 0.567.
  MGHost::Get()->SetTypeVolume(kGroupSfx, PrefToLevel(iValue));
}

float MGSettings::GetSoundLevel() { return PrefToLevel(m_pPrefs->GetInt("soundlevel", kDefaultLevel, kGlobal)); }

void MGSettings::SetMusicLevel(float fLevel) {
  int iValue = LevelToPref(fLevel);
  m_pPrefs->SetInt("musiclevel", iValue, kGlobal, true);
  MGHost::Get()->SetTypeVolume(kGroupMusic, PrefToLevel(iValue));
}

float MGSettings::GetMusicLevel() { return PrefToLevel(m_pPrefs->GetInt("musiclevel", kDefaultLevel, kGlobal)); }

void MGSettings::ToggleSoundMute() {
  int iOff = (m_pPrefs->GetInt("soundoff", 0, kGlobal) + 1) % 2;
  // A hand-edited negative value would otherwise stay negative and never switch the sound back on.
  if (iOff < 0) iOff = 0;
  MGHost* pHost = MGHost::Get();
  pHost->SetMuteState(iOff != 0);
  m_pPrefs->SetInt("soundoff", iOff, kGlobal, true);
  // The master volume follows the mute state the host reports, so SetMuteState has to come first.
  pHost->SetMasterVolume(pHost->IsGameMuted() ? 0.f : 1.f);
}

// ---- Game speed ----

void MGSettings::SetTimeFactor(int iIndex) { m_pPrefs->SetInt("time_factor", iIndex, CurrentUserOr(-1), true); }

void MGSettings::StoreDefaultTimeFactors() {
  // The lowest int stands for a missing entry, because 0 is a valid speed index and could not be
  // told from one the player chose.
  const int kNone = std::numeric_limits<int>::min();
  for (int i = 0; i < GetNumTribes(); ++i) {
    if (m_pPrefs->GetInt("time_factor", kNone, i) == kNone) {
      m_pPrefs->SetInt("time_factor", m_iDefaultSpeedIndex, i, true);
    }
  }
}

float MGSettings::GetTimeSpeedAt(int iIndex) const {
  if (iIndex >= 0 && iIndex < kNumTimeSpeeds) return m_fTimeSpeed[iIndex];
  // A stored index outside the speeds (an edited or older preference) reads as the default speed.
  if (m_iDefaultSpeedIndex >= 0 && m_iDefaultSpeedIndex < kNumTimeSpeeds) return m_fTimeSpeed[m_iDefaultSpeedIndex];
  // Reached when the configuration's own default index is outside the table as well: normal speed.
  return 1.f;
}

int MGSettings::GetTimeFactor() {
  const uint64_t uChanges = TPrefs::GetChangeCount();
  // The memo holds only while both the preference change count and the default index match. It has
  // no key for the profile, as choosing one writes "curuser" to the preferences; a write that did
  // not move the count would leave a stale speed.
  if (m_TimeFactorMemo.uPrefsChanges == uChanges && m_TimeFactorMemo.iDefaultIndex == m_iDefaultSpeedIndex)
    return m_TimeFactorMemo.iIndex;
  const int iIndex = m_pPrefs->GetInt("time_factor", m_iDefaultSpeedIndex, CurrentUserOr(-1));
  // An index outside the table is remembered as the default: a stored 7 with default 2 gives 2.
  m_TimeFactorMemo = {uChanges, m_iDefaultSpeedIndex,
                      iIndex >= 0 && iIndex < kNumTimeSpeeds ? iIndex : m_iDefaultSpeedIndex};
  return m_TimeFactorMemo.iIndex;
}

float MGSettings::GetTimeSpeed() { return GetTimeSpeedAt(GetTimeFactor()); }

// ---- Configuration scripts ----

namespace {
ErrorCodeID RunConfigScript(TScript* s, const str& sPath) {
  HX2D_CHECK(s->RunScript( sPath ), ERROR_SCRIPT);
  return 0;
}
} // namespace

ErrorCodeID MGSettings::InitConfig() {
  const str sDirectoryConfigPath = "config/";
  TWindowManager* pManager = TWindowManager::GetInstance();
  TScript* s = pManager ? pManager->GetScript() : nullptr;
  HX2D_CHECK(s != nullptr, ERROR_NULL_POINTER);

  str sConfigFileName = "config.cfg";
  // This script has to run first, since the globals read just below, "timespeed0" to "timespeed4"
  // and "defaultspeedindex", are taken from the same script state.
  if (RunConfigScript(s, sDirectoryConfigPath + sConfigFileName) != 0) return 1;
  for (int k = 0; k < kNumTimeSpeeds; ++k) {
    m_fTimeSpeed[k] = LuaNumberToFloat(s->GetGlobalNumber(lw::Format("timespeed%d", k)));
  }
  m_iDefaultSpeedIndex = lw::ClampToInt(s->GetGlobalNumber("defaultspeedindex"));
  m_bDefaultSpeedKnown = true;
  // Needs the default index read above. Profiles made before the configuration ran get their speed
  // here, and those with a stored one keep it.
  StoreDefaultTimeFactors();

  const char* const kScripts[] = {"sounds.cfg", "tooltips.cfg", "characters.cfg", "emoticons.cfg", "bestiary.cfg"};
  for (const char* pName : kScripts) {
    sConfigFileName = pName;
    // The first script that fails ends the run; the speeds and the scripts already run stay in
    // effect.
    if (RunConfigScript(s, sDirectoryConfigPath + sConfigFileName) != 0) return 1;
  }
  return 0;
}

// ---- Language ----

bool MGSettings::SetLanguage(const str& sLanguage) {
  str sOld = m_sLanguage;
  // LoadLanguage takes the language from this member, so it is set before the load and put back if
  // that fails. The preference is written only after success, so a language that cannot load is
  // not remembered.
  m_sLanguage = sLanguage;
  if (!LoadLanguage()) {
    m_sLanguage = sOld;
    return false;
  }
  m_pPrefs->SetStr("language", m_sLanguage, kGlobal, true);
  return true;
}

str MGSettings::GetStartLanguage() {
  str sChosen = m_pPrefs->GetStr("language", "", kGlobal);
  // Another stored value is passed over in favour of the configuration. That value is not checked
  // here, but LoadLanguage refuses what is neither "en" nor "fr".
  if (sChosen == "en" || sChosen == "fr") return sChosen;
  return TPlatform::GetConfig("locale", "fr");
}

bool MGSettings::LoadLanguage() {
  // Checked before the name is put into a file name, so only "strings_en.xml" and "strings_fr.xml"
  // can be asked for.
  HX2D_CHECK_OR(m_sLanguage == "en" || m_sLanguage == "fr", ERROR_LANGUAGE_NOT_SUPPORTED, false);
  str sStringTableFileName = "strings_" + m_sLanguage + ".xml";
  // A changed data file ends the program: the check has logged why and asked the platform to quit.
  if (!CheckStringsFileDigest()) return false;
  TPlatform* pPlatform = TPlatform::GetInstance();
  HX2D_CHECK_OR(pPlatform != nullptr, ERROR_NULL_POINTER, false);
  HX2D_CHECK_OR(pPlatform->GetStringTable()->LoadStringTable( sStringTableFileName ), ERROR_TASK_FAILED, false);
  PopAllModalWindows();
  return true;
}

bool MGSettings::PopAllModalWindows() {
  MGHost::Get()->PopAllModalWindows();
  return true;
}

