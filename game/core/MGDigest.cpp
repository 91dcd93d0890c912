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

// How each failure is told and ended: the short message of old on stderr for a packager, the error id of the log
// line, the exit status.
struct Failure {
  MGDigestResult m_eResult;
  const char* m_pShort;
  const char* m_pWhy;
  int m_iExit;
  ErrorCodeID m_iId;
};

const Failure kFailures[] = {
    {MGDigestResult::MISSING, "File error", "cannot be opened", DIGEST_EXIT_FILE_ERROR, ERROR_FILE_MISSING},
    {MGDigestResult::UNREADABLE, "Reading error", "cannot be read", DIGEST_EXIT_READING_ERROR, ERROR_FILE_PROTECTED},
    {MGDigestResult::MISMATCH, "Digest error", "has been changed or damaged", DIGEST_EXIT_MISMATCH, ERROR_WRONG_VALUE},
};

// Ends the run: a line in the player's log, the message on stderr, the exit status and the quit event.
bool Fail(const str& sPath, MGDigestResult result, const str& sFound, const str& sExpected) {
  const Failure* pFailure = &kFailures[2];
  for (const Failure& f : kFailures) {
    if (f.m_eResult == result) pFailure = &f;
  }
  str sLine = "the data file \"" + sPath + "\" " + pFailure->m_pWhy;
  if (result == MGDigestResult::MISMATCH) sLine += " (MD5 " + sFound + ", expected " + sExpected + ")";
  sLine += "; the game stops";
  State().m_bFailed = true;
  LogError(pFailure->m_iId, sLine.c_str(), __LINE__, __FILE__);
  std::fprintf(stderr, "%s: %s\n", pFailure->m_pShort, sLine.c_str());
  if (TPlatform* pPlatform = TPlatform::GetInstance()) {
    pPlatform->SetExitCode(pFailure->m_iExit);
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
