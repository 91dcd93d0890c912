/*
 * Pins down the exact bytes the error reporting writes to the log, the text of the message boxes
 * it queues, and the results of HX2DFile::MoveFile. Most tests report something, read the log back
 * from disk and compare what follows the banner, which the Body helper strips off. Box texts are
 * read after the queued Lua commands have run, so they cover the way through the script as well.
 * The tests expect an empty log, a clear error flag and no queued box at their start, and those
 * about whole runs destroy and create the logger themselves.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/core/HX2DError.h"
#include "engine/core/HX2DFile.h"
#include "sdk/script/LuaCall.h"
#include "support/EngineFixture.h"

namespace {

const char* kBanner0 = "###############################################\n";
const char* kBanner1 = "##     Generated on ";
const char* kBanner3 = "     ##\n";
// The row of hashes is the one in kBanner0, but the two line ends make it unique: searching for it
// passes over the top row, where a single line end is followed by the date line.
const char* kBanner4 = "###############################################\n\n";

// The check fails on purpose. Its expression is logged as written, so the nested failure test
// looks for "1 + 1 == 3" and must change along with it.
ErrorCodeID Innermost() {
  HX2D_CHECK(1 + 1 == 3, ERROR_WRONG_VALUE);
  return 0;
}
ErrorCodeID Middle() {
  HX2D_CALL(Innermost());
  return 0;
}
// The test calls this one without HX2D_CALL, so three nested functions give two stack lines:
// "Innermost()" logged in Middle, and "Middle()" logged here.
ErrorCodeID Outer() {
  HX2D_CALL(Middle());
  return 0;
}

// A hostile script kept under tests/data/script.
str ScriptFixture(const str& name) {
  // Binary mode keeps the script's bytes as they are on disk, with no line end translated. A file
  // that cannot be opened gives an empty string.
  std::ifstream in(str(BW_SOURCE_DIR) + "/tests/data/script/" + name, std::ios::binary);
  return str(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

size_t CountOf(const str& text, const str& what) {
  size_t n = 0;
  // The search resumes one character further, not past the match, so overlapping matches count
  // too: "aa" is found twice in "aaa".
  for (size_t pos = text.find(what); pos != str::npos; pos = text.find(what, pos + 1)) ++n;
  return n;
}

bool WriteFile(const str& path, const str& text) {
  TFile file;
  if (!file.Open(path, TFile::kWrite)) return false;
  const bool bWritten = file.Write(text.data(), static_cast<long>(text.size())) == static_cast<long>(text.size());
  // Close comes first in the condition so that the file is closed even after a short write.
  return file.Close() && bWritten;
}

str ReadFile(const str& path) {
  str text;
  TFile::ReadAll(path, text);
  return text;
}

// Everything after the banner.
str Body(const str& log) {
  size_t pos = log.find(kBanner4);
  // Without a banner the whole text comes back, so an exact comparison fails and shows what was
  // there instead.
  return pos == str::npos ? log : log.substr(pos + strlen(kBanner4));
}

} // namespace

class ErrorReportingTest : public EngineTest {};

TEST_F(ErrorReportingTest, FirstReportStartsTheLogWithTheBannerAndLeadingSeparator) {
  LogWarning("careful", 12, "src/a.cpp");
  str log = ReadLog();
  // Searching backwards from position 0 can match only at the start, so this asks whether the log
  // begins with the banner.
  ASSERT_EQ(log.rfind(kBanner0, 0), 0u);
  size_t p1 = log.find(kBanner1);
  ASSERT_EQ(p1, strlen(kBanner0));
  size_t p3 = log.find(kBanner3, p1);
  ASSERT_NE(p3, str::npos);
  // The date is what lies between the end of kBanner1 and the start of kBanner3. Its 20 characters
  // are 10 for the day, 2 for the comma and blank, and 8 for the time.
  str date = log.substr(p1 + strlen(kBanner1), p3 - p1 - strlen(kBanner1));
  // "%d.%m.%Y, %X": 14.12.2026, 17:43:25
  EXPECT_EQ(date.size(), 20u) << date;
  EXPECT_EQ(date[2], '.');
  EXPECT_EQ(date[5], '.');
  EXPECT_EQ(date.substr(10, 2), ", ");
  // The line end stands before an entry, not after it, so the log has none at its end while the
  // logger lives.
  EXPECT_EQ(Body(log), "\r\nWARNING : \"careful\" at line 12 in file \"src/a.cpp\"");
}

TEST_F(ErrorReportingTest, LinesAreExactForEveryReporter) {
  LogError(ERROR_NULL_POINTER, "p != NULL", 7, "x.cpp");
  LogErrorStack("Call()", 8, "y.cpp");
  LogWarningWithID(ERROR_KEY_MISSING, "lookup", 9, "z.cpp");
  EXPECT_EQ(Body(ReadLog()),
            "\r\nERROR ( ID : 12 ) : a pointer is null and shouldn't.\n\"p != NULL\" at line 7 in file \"x.cpp\""
            "\r\n\tERROR ( Stack ): \"Call()\" at line 8 in file \"y.cpp\""
            "\r\nWARNING ( ID : 8 ) : a key is missing in a map.\n\"lookup\" at line 9 in file \"z.cpp\"");
  // Reporters alone never set the flag; only SetErrorFlag (or the reporting rule) does.
  EXPECT_FALSE(HX2DErrorCodeManager::GetInstance()->IsErrorReported());
}

TEST_F(ErrorReportingTest, UnknownIdsGiveTheFallbackMessage) {
  // 29 is the number of descriptions and so just past the last id, -1 lies below the first, and
  // 1000 is far out.
  for (ErrorCodeID id : {29, -1, 1000}) {
    EXPECT_EQ(HX2DErrorCodeManager::GetInstance()->GetErrorDescription(id),
              "ERROR CODE ID ERROR : It seems that this ErrorCodeID doesn't exist!");
  }
  EXPECT_EQ(HX2DErrorCodeManager::GetInstance()->GetErrorDescription(25), "Too many elements in a container.");
  EXPECT_EQ(HX2DErrorCodeManager::GetInstance()->GetErrorDescription(26),
            "un fichier d'animation ne semble pas avoir de frames.");
  // Counted after the failed lookups: one that inserted the id it missed, as operator[] on a map
  // does, would make this 32.
  EXPECT_EQ(HX2DErrorCodeManager::GetInstance()->m_mErrorDescriptions.size(), 29u);
}

TEST_F(ErrorReportingTest, NestedFailuresGiveOneErrorTwoStackLinesAndOneBox) {
  EXPECT_EQ(Outer(), 1);
  str body = Body(ReadLog());
  size_t err = body.find("\r\nERROR ( ID : 18 ) : wrong value.\n\"1 + 1 == 3\" at line ");
  size_t s1 = body.find("\r\n\tERROR ( Stack ): \"Innermost()\" at line ");
  size_t s2 = body.find("\r\n\tERROR ( Stack ): \"Middle()\" at line ");
  ASSERT_EQ(err, 0u) << body;
  ASSERT_NE(s1, str::npos);
  ASSERT_NE(s2, str::npos);
  EXPECT_LT(s1, s2);
  // The first match of "ERROR ( ID" starts at err + 2, after the line end, so searching from err +
  // 4 finds only a second report. Stack lines do not match, as they read "ERROR ( Stack".
  EXPECT_EQ(body.find("ERROR ( ID", err + 4), str::npos);
  EXPECT_EQ(QueuedBoxes(), 1);
  EXPECT_TRUE(HX2DErrorCodeManager::GetInstance()->IsErrorReported());
}

TEST_F(ErrorReportingTest, BoxShowsTextsThatWouldBreakTheChunk) {
  // Quotes, a backslash, a closing bracket and Lua code: the box must show them as they are.
  const char* expr = "sType != \"\" and \\ ]] \"); os = nil; --";
  HX2DReport(ERROR_WRONG_TYPE, expr, 42, "C:\\game\\Sources\\MGThing.cpp");
  ASSERT_EQ(QueuedBoxes(), 1);
  EXPECT_EQ(RunQueueAndGetBoxText(1),
            str("ERROR ( ID : 17 ) : wrong type.\n") + expr + " at line 42 in file MGThing.cpp");
  // Had the quote in the expression ended the Lua string, its "os = nil" would have run. The
  // answer is stored as a number because it is read back as one, with -1 standing for a global
  // that was not set.
  Script()->DoLuaString("gOsStillThere = (os ~= nil) and 1 or 0");
  EXPECT_EQ(Script()->GetGlobalNumber("gOsStillThere", -1), 1);
}

TEST_F(ErrorReportingTest, WarningBoxAndShortFileName) {
  ShowWarningBox("low on berries", 3, "game/world/MGSource.cpp");
  EXPECT_EQ(RunQueueAndGetBoxText(1), "Warning : low on berries at line 3 in file MGSource.cpp");
  // A warning box leaves the error flag alone; the flag goes up only with the explicit call below.
  EXPECT_FALSE(HX2DErrorCodeManager::GetInstance()->IsErrorReported());
  SetErrorFlag();
  EXPECT_TRUE(HX2DErrorCodeManager::GetInstance()->IsErrorReported());
}

TEST_F(ErrorReportingTest, WriteToAnUnknownFileIdIsReportedIntoTheLog) {
  // Id 0 is the error log and nothing is registered under 1. The failed write is itself reported,
  // into file 0, while its own text is lost.
  EXPECT_FALSE(HX2DFileLogger::GetInstance()->Write(1, "dropped", true));
  str body = Body(ReadLog());
  EXPECT_NE(body.find("ERROR ( ID : 8 ) : a key is missing in a map.\n\"itFile != m_mFiles.end()\""), str::npos);
  EXPECT_EQ(body.find("dropped"), str::npos);
  EXPECT_EQ(HX2DFileLogger::GetInstance()->m_iSelectedFileID, -1);
}

TEST_F(ErrorReportingTest, LaterLinesAppendToTheSameRun) {
  LogWarning("one", 1, "f");
  LogWarning("two", 2, "f");
  str log = ReadLog();
  EXPECT_EQ(Body(log), "\r\nWARNING : \"one\" at line 1 in file \"f\"\r\nWARNING : \"two\" at line 2 in file \"f\"");
  // Looks for a second date line after the first: a run gets a single banner, however many lines
  // it writes.
  EXPECT_EQ(log.find(kBanner1, log.find(kBanner1) + 1), str::npos);
}

TEST_F(ErrorReportingTest, AFailedReopenNeverStartsTheRunsLogAnew) {
  LogWarning("one", 1, "f");
  // The file was closed behind the logger's back, as when reopening it for appending failed.
  HX2DFileLogger::m_mFiles[0]->Close();
  LogWarning("two", 2, "f");
  str log = ReadLog();
  // The first line must still be there: opening the file again for writing, not appending, would
  // have wiped it.
  EXPECT_EQ(Body(log), "\r\nWARNING : \"one\" at line 1 in file \"f\"\r\nWARNING : \"two\" at line 2 in file \"f\"");
}

TEST_F(ErrorReportingTest, TheLogEndsWithALineEndOnceTheLoggerIsGone) {
  LogWarning("one", 1, "f");
  LogWarning("two", 2, "f");
  // Destroying the logger adds the closing line end, which the entries themselves lack.
  HX2DFileLogger::DestroyInstance();
  EXPECT_EQ(Body(ReadLog()),
            "\r\nWARNING : \"one\" at line 1 in file \"f\"\r\nWARNING : \"two\" at line 2 in file \"f\"\r\n");
}

TEST_F(ErrorReportingTest, ARunWithNothingToReportLeavesNoLog) {
  HX2DFileLogger::DestroyInstance();
  // The closing line end must not create the file either when no line was logged.
  EXPECT_FALSE(TFile::Exists("user:MG_Errors.log"));
}

TEST_F(ErrorReportingTest, ReportingWithoutTheErrorLogDoesNotLoop) {
  // With file 0 gone, logging the report fails on an unknown file id, which is an error to report
  // in its turn. The call must still come back, with 1 and the flag set.
  HX2DFileLogger::GetInstance()->RemoveFile(0);
  EXPECT_EQ(HX2DReport(ERROR_WRONG_VALUE, "x == 1", 5, "f.cpp"), 1);
  EXPECT_TRUE(HX2DErrorCodeManager::GetInstance()->IsErrorReported());
}

TEST_F(ErrorReportingTest, BoxesReportedBeforeTheMainLoopAreKept) {
  // Stands for the time before the main loop script has made its queue: the box must wait in a
  // queue even so.
  Script()->DoLuaString("gCommandQueue = nil");
  HX2DReport(ERROR_WRONG_VALUE, "early", 5, "f.cpp");
  EXPECT_EQ(QueuedBoxes(), 1);
  EXPECT_EQ(RunQueueAndGetBoxText(1), "ERROR ( ID : 18 ) : wrong value.\nearly at line 5 in file f.cpp");
}

class MoveFileTest : public EngineTest {};

TEST_F(MoveFileTest, MissingSourceDoesNothing) {
  TFile::DeleteFile("user:absent.sav");
  // A missing source counts as success: 0 is returned, nothing is logged and no destination
  // appears.
  EXPECT_EQ(HX2DFile::MoveFile("user:absent.sav", "user:absent.bak"), 0);
  EXPECT_FALSE(TFile::Exists("user:absent.bak"));
  EXPECT_EQ(ReadLog(), "");
}

TEST_F(MoveFileTest, CopiesTheWholeFileAndKeepsTheSource) {
  // 100003 bytes with a different ending, so that a copy which stops early or repeats a block does
  // not compare equal.
  str content(100000, 'x');
  content += "end";
  TFile f;
  ASSERT_TRUE(f.Open("user:save.sav", TFile::kWrite));
  ASSERT_EQ(f.Write(content.data(), static_cast<long>(content.size())), static_cast<long>(content.size()));
  f.Close();
  EXPECT_EQ(HX2DFile::MoveFile("user:save.sav", "user:save.bak"), 0);
  str a, b;
  ASSERT_TRUE(TFile::ReadAll("user:save.sav", a));
  ASSERT_TRUE(TFile::ReadAll("user:save.bak", b));
  // In spite of its name, MoveFile leaves the source in place with its content unchanged.
  EXPECT_EQ(a, content);
  EXPECT_EQ(b, content);
}

TEST_F(MoveFileTest, FailuresAreReportedAndLeaveTheOldBackupIntact) {
  TFile f;
  ASSERT_TRUE(f.Open("user:good.sav", TFile::kWrite));
  f.Write("new save", 8);
  f.Close();
  ASSERT_TRUE(f.Open("user:good.bak", TFile::kWrite));
  f.Write("old backup", 10);
  f.Close();

  // The disk fills up in the middle of the copy.
  TFile::SetWriteLimitForTests(3, "user:good.bak");
  EXPECT_EQ(HX2DFile::MoveFile("user:good.sav", "user:good.bak"), 1);
  // The limit is static and would outlast this test, so it is lifted before anything else is
  // checked.
  TFile::SetWriteLimitForTests(-1);
  str b;
  ASSERT_TRUE(TFile::ReadAll("user:good.bak", b));
  // The copy broke off after 3 of 8 bytes, yet the old backup is whole: the destination may be
  // replaced only once the new content is completely written.
  EXPECT_EQ(b, "old backup");
  EXPECT_NE(ReadLog().find("ERROR ( ID : 16 )"), str::npos);
  EXPECT_TRUE(HX2DErrorCodeManager::GetInstance()->IsErrorReported());
}

TEST_F(MoveFileTest, UnwritableDestinationIsErrorSixteen) {
  TFile f;
  ASSERT_TRUE(f.Open("user:src.sav", TFile::kWrite));
  f.Write("data", 4);
  f.Close();
  // A destination outside the writable folder cannot be opened for writing.
  EXPECT_EQ(HX2DFile::MoveFile("user:src.sav", "config/src.bak"), 1);
  EXPECT_NE(ReadLog().find("ERROR ( ID : 16 ) : the informations to write in a file haven't been written "
                           "correctly.\n\"NewFile.IsValid()\""),
            str::npos);
  EXPECT_EQ(QueuedBoxes(), 1);
}

// What scripts make the log say is cut, and one run adds at most its share to the log: a 50 MB error message, a
// command that queues itself again and fails with 1 MB every frame. Past the share, one line says so, once.
TEST_F(ErrorReportingTest, NoScriptTextAndNoRunFillsTheLog) {
  // The script error sink is global, so the destructor takes it away again, even when a failed
  // ASSERT leaves the test early. Script errors arrive in the log as warnings.
  struct Sink {
    Sink() { lw::SetScriptErrorSink([](const str& s) { LogWarning(s.c_str(), __LINE__, __FILE__); }); }
    ~Sink() { lw::SetScriptErrorSink(nullptr); }
  } sink;
  EXPECT_FALSE(Script()->DoLuaString(ScriptFixture("error_huge_message.lua")));
  const str body = Body(ReadLog());
  EXPECT_LE(body.size(), HX2DFileLogger::kMaxTextBytes + 16);
  // The three bytes are the UTF-8 ellipsis. On failure only the first 200 characters are printed,
  // to keep the test's own output short.
  EXPECT_NE(body.find("EEEE\xE2\x80\xA6(cut)"), str::npos) << body.substr(0, 200);
  // The cut shortens the message but must leave the stack traceback, which tells where the script
  // failed.
  EXPECT_NE(body.find("stack traceback:"), str::npos);

  ASSERT_TRUE(Script()->DoLuaString("SwapToModal = function() return true end"));
  ASSERT_TRUE(Script()->RunScript("scripts/mainloop.lua"));
  ASSERT_TRUE(Script()->DoLuaString(ScriptFixture("requeue_failing_command.lua")));
  // Frames are 16 ms apart, so the 400 of them reach a clock of 6384 ms without any real waiting.
  for (uint32_t i = 0; i < 400; ++i) TWindowManager::GetInstance()->RunFrame(i * 16);
  const str log = ReadLog();
  EXPECT_GT(CountOf(log, "MMMM\xE2\x80\xA6(cut)"), 100u);
  // The bound holds for the whole file, with the banner and the line about dropped reports
  // included.
  EXPECT_LE(log.size(), HX2DFileLogger::kMaxRunBytes + 100);
  EXPECT_EQ(CountOf(log, "later reports are dropped"), 1u);
}

// The log of the run before is kept beside the new one when the new run writes its first line, through a write of
// its own; a run after that keeps this one's.
TEST_F(ErrorReportingTest, TheLogOfTheRunBeforeIsKeptBesideIt) {
  const str kPrevious = "user:MG_Errors.previous.log";
  EXPECT_EQ(HX2DFileLogger::PreviousLogPath("user:MG_Errors.log"), kPrevious);
  // The fixture's logger has to go before the old log is planted, so that the file is not changed
  // under the test by a logger still alive.
  HX2DFileLogger::DestroyInstance();
  TFile::DeleteFile(kPrevious);
  ASSERT_TRUE(WriteFile("user:MG_Errors.log", "the run that crashed\n"));
  HX2DFileLogger::CreateInstance();
  EXPECT_FALSE(TFile::Exists(kPrevious)) << "kept before the run had anything to say";
  LogWarning("this run", 1, "f");
  EXPECT_EQ(ReadFile(kPrevious), "the run that crashed\n");
  EXPECT_EQ(Body(ReadLog()), "\r\nWARNING : \"this run\" at line 1 in file \"f\"");

  // Destroying and creating the logger stands for a program restart. The previous log is then
  // replaced, not added to, so the crashed run's text is gone.
  HX2DFileLogger::DestroyInstance();
  HX2DFileLogger::CreateInstance();
  LogWarning("the next run", 2, "f");
  const str previous = ReadFile(kPrevious);
  EXPECT_NE(previous.find("this run"), str::npos) << previous;
  EXPECT_EQ(previous.find("crashed"), str::npos) << previous;
  EXPECT_EQ(TFile::RemoveStaleTempFiles(), 0) << "a temporary file was left behind";
}

// A run started before the logger exists (by the program's start, on a thread of its own while the window is made)
// is the run its first line writes to: the previous log kept beside it, one banner, the lines after it, and nothing
// of the start left behind. A start that could not write the log leaves the first line to start the run itself.
TEST_F(ErrorReportingTest, ARunStartedBeforeTheLoggerIsTheOneItsLinesGoTo) {
  const str kPrevious = "user:MG_Errors.previous.log";
  HX2DFileLogger::DestroyInstance();
  ASSERT_TRUE(WriteFile("user:MG_Errors.log", "the run before\n"));
  // Returns the size of the banner it wrote, which the new logger is handed below so that it
  // continues this file instead of starting another.
  const size_t uBanner = HX2DFileLogger::StartRunOf(HX2DFileLogger::kErrorLogPath);
  ASSERT_GT(uBanner, 0u);
  EXPECT_EQ(ReadFile(kPrevious), "the run before\n");
  EXPECT_EQ(ReadLog().size(), uBanner) << "the banner alone, on disk";
  HX2DFileLogger::CreateInstance()->AdoptStartedRun(0, uBanner);
  LogWarning("one", 1, "f");
  LogWarning("two", 2, "f");
  const str log = ReadLog();
  EXPECT_EQ(CountOf(log, kBanner1), 1u) << log;
  EXPECT_EQ(Body(log), "\r\nWARNING : \"one\" at line 1 in file \"f\"\r\nWARNING : \"two\" at line 2 in file \"f\"");
  // Had the first line started the run again, the kept log would now hold the bare banner in place
  // of the earlier run's text.
  EXPECT_EQ(ReadFile(kPrevious), "the run before\n") << "kept once, not again by the first line";
  EXPECT_EQ(TFile::RemoveStaleTempFiles(), 0) << "a temporary file was left behind";

  // Nothing started: the first line starts the run as ever.
  HX2DFileLogger::DestroyInstance();
  // A size of 0 says that no run was started, so the first line does the full start: it keeps the
  // log holding "one" and "two", then writes its own banner.
  HX2DFileLogger::CreateInstance()->AdoptStartedRun(0, 0);
  LogWarning("three", 3, "f");
  EXPECT_EQ(Body(ReadLog()), "\r\nWARNING : \"three\" at line 3 in file \"f\"");
  EXPECT_NE(ReadFile(kPrevious).find("two"), str::npos);
}
