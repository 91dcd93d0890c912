#ifndef ENGINE_CORE_HX2DFILE_H
#define ENGINE_CORE_HX2DFILE_H

#include "engine/core/HX2DErrorCodes.h"
#include "sdk/storage/TFile.h"

// A platform file that remembers the path it stands for.
class HX2DFile : public TFile {
 public:
  HX2DFile() = default;
  explicit HX2DFile(const str& sPath) : m_sPath(sPath) {}
  ~HX2DFile() override;

  bool Open(int iMode);
  const str& GetPath() const { return m_sPath; }

  // Save lines written to this file (HX2DWriteSaveLine, HX2DSaveFields) are appended to sLines from here on, and
  // reach the file with WriteHeldLines, in one write: a save is some ten thousand lines, and as many writes cost
  // more than building them. The caller keeps sLines from one save to the next, so that once grown it allocates
  // nothing; lines written some other way (TFile::Write) would come before the held ones.
  void HoldLines(str& sLines) { m_pHeldLines = &sLines; }
  str* GetHeldLines() const { return m_pHeldLines; }
  // Writes the held lines at once and holds no more; false when the write came up short (the file is then not
  // committed by Close).
  bool WriteHeldLines();

  // Copies a file, the source staying in place. A missing source is not an error (nothing to back up).
  static ErrorCodeID MoveFile(str sExistingFileName, str sBackUpFileName);

  str m_sPath;

 private:
  str* m_pHeldLines = nullptr;
};

#endif // ENGINE_CORE_HX2DFILE_H
