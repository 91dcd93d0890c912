/*
 * Pins down how HX2DCountAnimationFrames adds up the frames of several files, where it takes their
 * text from, and which error it logs when it fails. The same call is tried in three settings:
 * reading the files each time, with the frame cache on, and after a TPictureLoader has read some
 * of them ahead. To tell these apart, the tests rewrite a file after it was first read: if the old
 * count stands, the file was not read again. The cache switch and the loader's texts are shared
 * state reached through free or static functions, so a count can change its source without any
 * change to its arguments.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <iterator>
#include <thread>
#include <vector>

#include "engine/render/HX2DAnimationFrames.h"
#include "sdk/gfx/TPictureLoader.h"
#include "tests/engine/render/RenderFixture.h"

namespace {

// Files counted together: the count's result, the frames it found, and the error code its failure logs (0: none).
struct Case {
  const char* name;
  std::list<str> files;
  ErrorCodeID result;
  // 0 for a failure, even when files earlier in the list had frames to count.
  unsigned frames;
  int error;
};

class AnimationFramesTest : public RenderTest {
 protected:
  static void Write(const str& path, const str& text) {
    TFile f;
    ASSERT_TRUE(f.Open(path, TFile::kWrite));
    f.Write(text.data(), static_cast<long>(text.size()));
    ASSERT_TRUE(f.Close());
  }
};

} // namespace

TEST_F(AnimationFramesTest, FramesAreCountedByTheirLines) {
  Write("user:four.xml", "<animation>\n<frame></frame>\n<frame></frame>\n<frame></frame>\n<frame></frame>\n</animation>\n");
  str six = "<animation>\n";
  // These frames carry an attribute, so a line must count without holding the bare tag.
  for (int i = 0; i < 6; ++i) six += "<frame x=\"" + std::to_string(i * 8) + "\"></frame>\n";
  Write("user:six.xml", six + "</animation>\n");
  Write("user:twice.xml", "<frame></frame><frame></frame>\n");
  Write("user:unended.xml", "<animation>\n<frame></frame>");
  const Case cases[] = {
      {"two files", {"user:four.xml", "user:six.xml"}, 0, 10, 0},
      {"extension added", {"user:four"}, 0, 4, 0},
      {"two on one line count once", {"user:twice.xml"}, 0, 1, 0},
      {"a last line without a line feed is not read", {"user:unended.xml"}, 1, 0, 26},
      {"missing file", {"user:four.xml", "user:absent.xml"}, 1, 0, 14},
      {"the shipped sprout", {"anim/test/sprout.xml"}, 0, 4, 0},
      {"a file with no frames", {"anim/test/no_frames.xml"}, 1, 0, 26},
  };
  for (const Case& c : cases) {
    // Drops what was logged so far, so that the next NewLog holds the reports of this case alone.
    NewLog();
    // No case expects 99, so a count that leaves the result untouched shows up, on failures too.
    unsigned frames = 99;
    EXPECT_EQ(HX2DCountAnimationFrames(c.files, frames), c.result) << c.name;
    EXPECT_EQ(frames, c.frames) << c.name;
    str log = NewLog();
    if (c.error) {
      EXPECT_NE(log.find("ERROR ( ID : " + std::to_string(c.error) + " )"), str::npos) << c.name;
    } else {
      EXPECT_EQ(log, "") << c.name;
    }
  }
  // ReadLog still finds the text that NewLog has already handed out.
  EXPECT_NE(ReadLog().find("\"uiNbFrames > 0\""), str::npos);
}

TEST_F(AnimationFramesTest, WithTheCacheOnAFileIsReadOnceAndAFailureEveryTime) {
  Write("user:cached.xml", "<frame></frame>\n<frame></frame>\n");
  // Switched on before the first count, so that this count is the one remembered.
  HX2DSetAnimationFrameCache(true);
  unsigned frames = 0;
  ASSERT_EQ(HX2DCountAnimationFrames({"user:cached.xml"}, frames), 0);
  EXPECT_EQ(frames, 2u);
  // The file changes under the cache: the count it gave stands, alone or with others.
  Write("user:cached.xml", "<frame></frame>\n");
  // Both spellings must lead to the same remembered count: 2 + 2 = 4. Reading the file again would
  // give 1 + 1 = 2, and remembering only the full name would give 1 + 2 = 3.
  ASSERT_EQ(HX2DCountAnimationFrames({"user:cached", "user:cached.xml"}, frames), 0);
  EXPECT_EQ(frames, 4u);
  // A missing file is not remembered: it is reported each time it is asked for.
  NewLog();
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(HX2DCountAnimationFrames({"user:nowhere.xml"}, frames), 1);
    EXPECT_NE(NewLog().find("ERROR ( ID : 14 )"), str::npos) << i;
  }
  // Off, every count is read again.
  HX2DSetAnimationFrameCache(false);
  // The 2 remembered for this file is passed over once the cache is off.
  ASSERT_EQ(HX2DCountAnimationFrames({"user:cached.xml"}, frames), 0);
  EXPECT_EQ(frames, 1u);
}

TEST_F(AnimationFramesTest, FilesALoaderHasReadAreCountedFromItsTextAndTheOthersAsBefore) {
  Write("user:read_ahead.xml", "<animation>\n<frame></frame>\n<frame></frame>\n</animation>\n");
  Write("user:empty_ahead.xml", "<animation>\n</animation>\n");
  const Case cases[] = {
      {"read by the loader, with one it has not", {"user:read_ahead.xml", "anim/test/sprout.xml"}, 0, 6, 0},
      {"the extension added", {"user:read_ahead"}, 0, 2, 0},
      {"a file with no frames", {"user:empty_ahead.xml"}, 1, 0, 26},
      {"a file the loader could not read either", {"user:read_ahead.xml", "user:absent.xml"}, 1, 0, 14},
  };
  // The log's reports (the log's heading comes with its first line).
  auto reports = [](const str& sLog) { return sLog.find("ERROR") == str::npos ? str() : sLog.substr(sLog.find("ERROR")); };
  // What each case gives without a loader, in the order of the cases; the second pass compares by
  // index, so both passes must go through the same array.
  std::vector<std::pair<unsigned, str>> vCold;
  for (const Case& c : cases) {
    NewLog();
    unsigned frames = 99;
    EXPECT_EQ(HX2DCountAnimationFrames(c.files, frames), c.result) << c.name;
    EXPECT_EQ(frames, c.frames) << c.name;
    const str log = NewLog();
    // For a case without an error the check turns round: a report with ID 0 must not be found.
    EXPECT_EQ(log.find("ERROR ( ID : " + std::to_string(c.error) + " )") != str::npos, c.error != 0) << c.name;
    vCold.emplace_back(frames, reports(log));
  }
  // The absent file is on the list as well, to show that a read that failed ahead of time still
  // ends in error 14 when the file is counted.
  TPictureLoader loader({}, 1, {"user:read_ahead.xml", "user:empty_ahead.xml", "user:absent.xml"});
  // Bounded, so that a hand-over that never comes fails here instead of at the suite's time-out.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Only the two files that exist are waited for. The absent one is expected to give the same
  // error whether or not the loader has come to it yet.
  while ((!TPictureLoader::FindFrameFile("user:read_ahead.xml") || !TPictureLoader::FindFrameFile("user:empty_ahead.xml")) &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::yield();
  }
  // Going on without the hand-over would count from the disk and test the wrong path.
  ASSERT_NE(TPictureLoader::FindFrameFile("user:read_ahead.xml"), nullptr) << "never handed over";
  ASSERT_NE(TPictureLoader::FindFrameFile("user:empty_ahead.xml"), nullptr) << "never handed over";
  // Changed once read: the loader's text is the one counted.
  Write("user:read_ahead.xml", "<animation>\n</animation>\n");
  // On the disk read_ahead.xml now has no frames, so a fresh read would end in error 26; the
  // loader's text still gives 2, and 2 + 4 with the sprout.
  for (size_t i = 0; i < std::size(cases); ++i) {
    NewLog();
    unsigned frames = 99;
    EXPECT_EQ(HX2DCountAnimationFrames(cases[i].files, frames), cases[i].result) << cases[i].name;
    EXPECT_EQ(frames, vCold[i].first) << cases[i].name;
    EXPECT_EQ(reports(NewLog()), vCold[i].second) << cases[i].name;
  }
}
