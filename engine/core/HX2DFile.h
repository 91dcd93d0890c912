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

  // Copies a file, the source staying in place. A missing source is not an error (nothing to back up).
  static ErrorCodeID MoveFile(str sExistingFileName, str sBackUpFileName);

  str m_sPath;
};

#endif // ENGINE_CORE_HX2DFILE_H
