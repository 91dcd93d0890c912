#include "game/core/MGDigest.h"

#include <cctype>
#include <cstdio>

#include "engine/core/HX2DError.h"
#include "sdk/core/TPlatform.h"
#include "sdk/storage/Md5.h"
#include "sdk/storage/TFile.h"

// Filled in by the build from the shipped files (game/CMakeLists.txt); empty when the build did not set them.
#ifndef BW_SETTINGS_XML_MD5
#define BW_SETTINGS_XML_MD5 ""
#endif
#ifndef BW_STRINGS_RU_XML_MD5
#define BW_STRINGS_RU_XML_MD5 ""
#endif

namespace {

const char* const kSettingsFile = "assets/settings.xml";
const char* const kStringsFile = "assets/strings_ru.xml";

struct DigestState {
  str m_sSettings = BW_SETTINGS_XML_MD5;
  str m_sStrings = BW_STRINGS_RU_XML_MD5;
  bool m_bFailed = false;
  bool m_bNotSetLogged = false;
};

DigestState& State() {
  static DigestState s_State;
  return s_State;
}

str Lower(str s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Ends the run: the log line for the player's log, the short message of old on stderr for a packager, the status.
bool Fail(const str& sPath, MGDigestResult result, const str& sFound, const str& sExpected) {
  const char* pShort = "";
  str sWhy;
  int iExit = DIGEST_EXIT_MISMATCH;
  ErrorCodeID id = ERROR_WRONG_VALUE;
  switch (result) {
    case MGDigestResult::MISSING:
      pShort = "File error";
      sWhy = "the data file \"" + sPath + "\" cannot be opened";
      iExit = DIGEST_EXIT_FILE_ERROR;
      id = ERROR_FILE_MISSING;
      break;
    case MGDigestResult::UNREADABLE:
      pShort = "Reading error";
      sWhy = "the data file \"" + sPath + "\" cannot be read";
      iExit = DIGEST_EXIT_READING_ERROR;
      id = ERROR_FILE_PROTECTED;
      break;
    default:
      pShort = "Digest error";
      sWhy = "the data file \"" + sPath + "\" has been changed or damaged (MD5 " + sFound + ", expected " +
             sExpected + ")";
      break;
  }
  State().m_bFailed = true;
  str sLine = sWhy + "; the game stops";
  LogError(id, sLine.c_str(), __LINE__, __FILE__);
  std::fprintf(stderr, "%s: %s\n", pShort, sLine.c_str());
  if (TPlatform* pPlatform = TPlatform::GetInstance()) {
    pPlatform->SetExitCode(iExit);
    pPlatform->PostQuit();
  }
  return false;
}

bool Check(const str& sPath, const str& sExpected) {
  if (State().m_bFailed) return false;
  MGDigestResult result = MGCompareFileDigest(sPath, sExpected);
  if (result == MGDigestResult::MATCH) return true;
  if (result == MGDigestResult::NOT_SET) {
    if (!State().m_bNotSetLogged) {
      State().m_bNotSetLogged = true;
      HX2D_WARNING("No expected digest is set for the data files: they are not verified");
    }
    return true;
  }
  str sFound;
  unsigned char digest[16];
  if (result == MGDigestResult::MISMATCH && lw::Md5File(sPath, digest)) sFound = lw::Md5Hex(digest);
  return Fail(sPath, result, sFound, Lower(sExpected));
}

} // namespace

MGDigestResult MGCompareFileDigest(const str& sPath, const str& sExpectedHex) {
  if (sExpectedHex.empty()) return MGDigestResult::NOT_SET;
  if (!TFile::Exists(sPath)) return MGDigestResult::MISSING;
  unsigned char digest[16];
  if (!lw::Md5File(sPath, digest)) return MGDigestResult::UNREADABLE;
  // A malformed setting can match nothing, so it fails like a changed file instead of passing unverified.
  return lw::Md5Hex(digest) == Lower(sExpectedHex) ? MGDigestResult::MATCH : MGDigestResult::MISMATCH;
}

bool CheckSettingsFileDigest() { return Check(kSettingsFile, State().m_sSettings); }

bool CheckStringsFileDigest() { return Check(kStringsFile, State().m_sStrings); }

bool MGIsDataFileCheckFailed() { return State().m_bFailed; }

const str& MGGetExpectedSettingsDigest() { return State().m_sSettings; }
const str& MGGetExpectedStringsDigest() { return State().m_sStrings; }

void MGSetExpectedDigests(const str& sSettingsHex, const str& sStringsHex) {
  State().m_sSettings = sSettingsHex;
  State().m_sStrings = sStringsHex;
}

void MGResetDigestChecks() { State() = DigestState(); }
