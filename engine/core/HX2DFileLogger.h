#ifndef ENGINE_CORE_HX2DFILELOGGER_H
#define ENGINE_CORE_HX2DFILELOGGER_H

#include <cstddef>
#include <map>

#include "engine/core/HX2DObject.h"
#include "engine/core/HX2DSingleton.h"
#include "sdk/core/TextCut.h"

class HX2DFile;

// Writes the error log. Each line is written and the file closed and reopened for appending, so a line
// is on disk as soon as it is reported; the first line of a run starts the file anew under a dated banner, after
// the log the file held (the previous run's: after a crash, the only trace of it) has been kept beside it as
// "<name>.previous.log". Texts come from scripts and data too, so none may fill the disk: a text longer than
// kMaxTextBytes is cut, and past kMaxRunBytes in one run one line says so and the rest of the run is dropped.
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
  // A logged text: a report's own words around a cut script message and its call stack.
  static constexpr size_t kMaxTextBytes = 2 * lw::kMaxReportedText;
  // What one run may add to a log.
  static constexpr size_t kMaxRunBytes = size_t(1) << 20;
  // The name the previous run's log is kept under: "user:MG_Errors.log" -> "user:MG_Errors.previous.log".
  static str PreviousLogPath(const str& sPath);
  static constexpr const char* kErrorLogPath = "user:MG_Errors.log";

  // Starts a run of the log at sPath as a run's first line starts it (the previous run's log kept beside it, the
  // banner written) and puts it on disk. It touches nothing but those files, so a windowed start runs it on a thread
  // of its own while the window is made, and its first line then only appends instead of waiting for the disk
  // before the menu can be shown. The size of the banner, or 0 when the log could not be written.
  static size_t StartRunOf(const str& sPath);
  // The run of the file iID was started by StartRunOf (uBannerBytes; 0 when it could not be): its first line
  // appends to it.
  void AdoptStartedRun(int iID, size_t uBannerBytes);

  HX2DFile* m_pSelectedFile = nullptr;
  int m_iSelectedFileID = -1;

 private:
  // What a file has been given this run.
  struct Run {
    bool m_bStarted = false;  // banner written: later openings append
    size_t m_iWritten = 0;
    bool m_bFull = false;     // the line saying the rest is dropped is written
  };

  void Deselect();
  // Starts the selected file's run: keeps what it held as the previous log, then writes the banner.
  bool StartRun(Run& run);
  static void KeepPreviousLog(const str& sPath);
  static str Banner();
  bool WriteCounted(Run& run, const str& sText);

  std::map<int, Run> m_mRuns;
};

#endif // ENGINE_CORE_HX2DFILELOGGER_H
