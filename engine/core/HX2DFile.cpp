#include "engine/core/HX2DFile.h"

#include <vector>

#include "engine/core/HX2DError.h"

// The platform file closes itself; a replacement left unclosed is dropped there, so a save abandoned at its
// first failure never takes the place of the good one.
HX2DFile::~HX2DFile() = default;

bool HX2DFile::Open(int iMode) { return TFile::Open(m_sPath, iMode); }

bool HX2DFile::WriteHeldLines() {
  if (!m_pHeldLines) return true;
  const str& sLines = *m_pHeldLines;
  m_pHeldLines = nullptr;
  const long lLength = static_cast<long>(sLines.size());
  return lLength == 0 || Write(sLines.data(), lLength) == lLength;
}

ErrorCodeID HX2DFile::MoveFile(str sExistingFileName, str sBackUpFileName) {
  if (!TFile::Exists(sExistingFileName)) return 0;

  // Every step is checked: a backup that could not be read or written whole must not pass for a good one.
  // The destination is written through a temporary file, so a failed copy leaves the old backup as it was.
  TFile OldFile;
  HX2D_CHECK(OldFile.Open( sExistingFileName, TFile::kRead ), ERROR_FILE_WRITE);
  long lSize = OldFile.Size();
  HX2D_CHECK(lSize >= 0, ERROR_FILE_WRITE);
  std::vector<char> vBuffer(static_cast<size_t>(lSize));
  long lRead = lSize > 0 ? OldFile.Read(vBuffer.data(), lSize) : 0;
  OldFile.Close();
  HX2D_CHECK(lRead == lSize, ERROR_FILE_WRITE);

  TFile NewFile;
  NewFile.Open(sBackUpFileName, TFile::kWrite);
  HX2D_CHECK(NewFile.IsValid(), ERROR_FILE_WRITE);
  long lWritten = lSize > 0 ? NewFile.Write(vBuffer.data(), lSize) : 0;
  bool bClosed = NewFile.Close();
  HX2D_CHECK(lWritten == lSize && bClosed, ERROR_FILE_WRITE);
  return 0;
}
