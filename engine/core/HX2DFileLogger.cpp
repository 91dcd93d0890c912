#include "engine/core/HX2DFileLogger.h"

#include <ctime>

#include "engine/core/HX2DError.h"
#include "engine/core/HX2DFile.h"
#include "engine/tools/HX2DDate.h"

std::map<int, HX2DFile*> HX2DFileLogger::m_mFiles;

HX2DFileLogger::HX2DFileLogger() {
  m_sName = "File Logger";
  AddFile(kErrorLogPath);
}

HX2DFileLogger::~HX2DFileLogger() {
  // The error log goes last: removing the others may still report into it.
  for (auto it = m_mFiles.begin(); it != m_mFiles.end();) {
    int id = it->first;
    ++it;
    if (id != 0) RemoveFile(id);
  }
  if (m_mFiles.count(0)) RemoveFile(0);
}

int HX2DFileLogger::AddFile(str sPath) {
  int id = static_cast<int>(m_mFiles.size());
  if (m_mFiles.count(id)) return -1;
  m_mFiles[id] = new HX2DFile(sPath);
  return id;
}

bool HX2DFileLogger::RemoveFile(const int& iID) {
  auto it = m_mFiles.find(iID);
  if (it == m_mFiles.end()) return true;
  if (iID == m_iSelectedFileID) {
    if (m_pSelectedFile->IsValid()) m_pSelectedFile->Close();
    Deselect();
  }
  // Each line starts with its line end; the last line gets its own when the log is let go, so that the file ends
  // as a text file should.
  auto itRun = m_mRuns.find(iID);
  if (itRun != m_mRuns.end() && itRun->second.m_bStarted &&
      (it->second->IsValid() || it->second->Open(TFile::kAppend))) {
    it->second->Write("\r\n", 2);
  }
  if (it->second->IsValid()) it->second->Close();
  delete it->second;
  m_mFiles.erase(it);
  m_mRuns.erase(iID);
  return true;
}

bool HX2DFileLogger::SelectFile(const int& iID) {
  auto itFile = m_mFiles.find(iID);
  if (itFile == m_mFiles.end()) {
    // The report itself goes to the error log; without it, reporting would come straight back here.
    if (m_mFiles.count(0)) (void)HX2D_REPORT_IF(itFile != m_mFiles.end(), ERROR_KEY_MISSING);
    return false;
  }
  m_pSelectedFile = itFile->second;
  m_iSelectedFileID = iID;
  return true;
}

void HX2DFileLogger::Deselect() {
  m_pSelectedFile = nullptr;
  m_iSelectedFileID = -1;
}

bool HX2DFileLogger::CloseSelectedFile() {
  if (!m_pSelectedFile) return false;
  m_pSelectedFile->Close();
  m_pSelectedFile->Open(TFile::kAppend);
  Deselect();
  return true;
}

str HX2DFileLogger::PreviousLogPath(const str& sPath) {
  const size_t iDot = sPath.rfind('.');
  const size_t iSlash = sPath.find_last_of("/:");
  const bool bExtension = iDot != str::npos && (iSlash == str::npos || iDot > iSlash);
  return (bExtension ? sPath.substr(0, iDot) : sPath) + ".previous.log";
}

void HX2DFileLogger::KeepPreviousLog(const str& sPath) {
  // What the file holds now is the previous run's log. It is copied, never moved, through a write of its own
  // (a temporary file put in place whole): a crash now leaves either the old copy or the new one, and the log
  // itself until this run's first line replaces it. Nothing is reported on failure: the report would come back
  // here. A log larger than a run may write (an older version's) keeps its beginning.
  TFile previous;
  if (!previous.Open(sPath, TFile::kRead)) return;
  str sText(kMaxRunBytes + kMaxTextBytes, '\0');
  const long lRead = previous.Read(&sText[0], static_cast<long>(sText.size()));
  previous.Close();
  sText.resize(lRead > 0 ? static_cast<size_t>(lRead) : 0);
  TFile copy;
  if (copy.Open(PreviousLogPath(sPath), TFile::kWrite)) {
    copy.Write(sText.data(), static_cast<long>(sText.size()));
    copy.Close();
  }
}

str HX2DFileLogger::Banner() {
  return "###############################################\n##     Generated on " +
         HX2DFormatDate(std::time(nullptr), DATE_FORMAT_READABLE) +
         "     ##\n###############################################\n\n";
}

bool HX2DFileLogger::StartRun(Run& run) {
  KeepPreviousLog(m_pSelectedFile->GetPath());
  if (!m_pSelectedFile->Open(TFile::kWrite)) return false;
  run.m_bStarted = true;
  WriteCounted(run, Banner());
  return true;
}

size_t HX2DFileLogger::StartRunOf(const str& sPath) {
  KeepPreviousLog(sPath);
  TFile log;
  if (!log.Open(sPath, TFile::kWrite)) return 0;
  const str sBanner = Banner();
  const long lSize = static_cast<long>(sBanner.size());
  const bool bWritten = log.Write(sBanner.data(), lSize) == lSize;
  return log.Close() && bWritten ? sBanner.size() : 0;
}

void HX2DFileLogger::AdoptStartedRun(int iID, size_t uBannerBytes) {
  if (uBannerBytes == 0 || !m_mFiles.count(iID)) return;
  Run& run = m_mRuns[iID];
  if (run.m_bStarted) return;
  run.m_bStarted = true;
  run.m_iWritten = uBannerBytes;
}

bool HX2DFileLogger::WriteCounted(Run& run, const str& sText) {
  const long lWritten = m_pSelectedFile->Write(sText.c_str(), static_cast<long>(sText.length()));
  if (lWritten > 0) run.m_iWritten += static_cast<size_t>(lWritten);
  return lWritten == static_cast<long>(sText.length());
}

bool HX2DFileLogger::WriteToSelectedFile(const str& sText) {
  if (!m_pSelectedFile) return false;
  Run& run = m_mRuns[m_iSelectedFileID];
  if (run.m_bFull) return true;
  if (!m_pSelectedFile->IsValid() && run.m_bStarted) {
    // Started this run but not open (a reopen failed): append, never start the run's log anew.
    if (!m_pSelectedFile->Open(TFile::kAppend)) return false;
  } else if (!m_pSelectedFile->IsValid()) {
    // First line of the run: the log starts anew under its banner.
    if (!StartRun(run)) return false;
  }
  str sCut;
  const str* pText = &sText;
  if (sText.size() > kMaxTextBytes) {
    sCut = lw::CutCopy(sText.data(), sText.size(), kMaxTextBytes);
    pText = &sCut;
  }
  if (run.m_iWritten + pText->size() > kMaxRunBytes) {
    run.m_bFull = true;
    return WriteCounted(run, lw::Format("\r\nThe log holds %zu KiB from this run: later reports are dropped.",
                                        kMaxRunBytes >> 10));
  }
  return WriteCounted(run, *pText);
}

bool HX2DFileLogger::Write(const int& iID, const str& sText, bool bClose) {
  int iPrevious = m_iSelectedFileID;
  if (!SelectFile(iID)) return false;
  if (!WriteToSelectedFile(sText)) {
    if (iPrevious == -1) Deselect();
    else SelectFile(iPrevious);
    return false;
  }
  if (bClose) CloseSelectedFile();
  else Deselect();
  if (iPrevious == -1) return true;
  return SelectFile(iPrevious);
}
