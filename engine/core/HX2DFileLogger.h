#ifndef ENGINE_CORE_HX2DFILELOGGER_H
#define ENGINE_CORE_HX2DFILELOGGER_H

#include <map>

#include "engine/core/HX2DObject.h"
#include "engine/core/HX2DSingleton.h"

class HX2DFile;

// Writes the error log. Each line is written and the file closed and reopened for appending, so a line
// is on disk as soon as it is reported; the first line of a run starts the file anew under a dated banner.
class HX2DFileLogger : public HX2DObject, public HX2DSingleton<HX2DFileLogger> {
 public:
  HX2DFileLogger();
  ~HX2DFileLogger() override;

  int AddFile(str sPath);
  bool RemoveFile(const int& iID);
  bool SelectFile(const int& iID);
  bool CloseSelectedFile();
  bool WriteToSelectedFile(const str& sText);
  bool Write(const int& iID, const str& sText, bool bClose);

  static std::map<int, HX2DFile*> m_mFiles;
  HX2DFile* m_pSelectedFile = nullptr;
  int m_iSelectedFileID = -1;
  // Files whose run has begun (banner written): later openings append.
  std::map<int, bool> m_mStarted;

 private:
  void Deselect();
};

#endif // ENGINE_CORE_HX2DFILELOGGER_H
