#include <gtest/gtest.h>

#include <unistd.h>

#include "StorageFixture.h"
#include "sdk/storage/TUserFolderLock.h"

namespace {

using TUserFolderLockTest = StorageFixture;

TEST_F(TUserFolderLockTest, OneHolderAtATimeAndTheNextOneIsToldWho) {
  TUserFolderLock first;
  str error;
  ASSERT_EQ(first.Acquire(error), TUserFolderLock::kLocked) << error;
  EXPECT_TRUE(first.IsHeld());
  EXPECT_TRUE(std::filesystem::is_directory(m_User)) << "the folder is made for the lock";

  // A second holder in the same process is refused just as another copy would be: the lock belongs to the open
  // file, not to the process.
  TUserFolderLock second;
  EXPECT_EQ(second.Acquire(error), TUserFolderLock::kInUse);
  EXPECT_FALSE(second.IsHeld());
  EXPECT_NE(error.find(m_User.string()), str::npos) << error;
  EXPECT_NE(error.find(lw::Format("process %ld", static_cast<long>(getpid()))), str::npos) << error;
  EXPECT_NE(error.find("--user-dir"), str::npos) << error;

  // Another folder is another lock.
  lw::SetUserRoot((m_Base / "other").string());
  EXPECT_EQ(second.Acquire(error), TUserFolderLock::kLocked) << error;
  second.Release();
  lw::SetUserRoot(m_User.string());

  first.Release();
  EXPECT_FALSE(first.IsHeld());
  EXPECT_EQ(second.Acquire(error), TUserFolderLock::kLocked) << "a released folder can be taken again";
  {
    TUserFolderLock third;
    EXPECT_EQ(third.Acquire(error), TUserFolderLock::kInUse);
  }
  EXPECT_TRUE(second.IsHeld()) << "a refused holder going away does not drop the lock";
  TUserFolderLock fourth;
  EXPECT_EQ(fourth.Acquire(error), TUserFolderLock::kInUse);
}

TEST_F(TUserFolderLockTest, AFolderThatCannotHoldTheLockFileIsReportedNotTaken) {
  // The user folder's place is taken by a plain file.
  Put(m_User, "not a folder");
  TUserFolderLock lock;
  str error;
  EXPECT_EQ(lock.Acquire(error), TUserFolderLock::kUnavailable);
  EXPECT_FALSE(lock.IsHeld());
  EXPECT_NE(error.find(m_User.string()), str::npos) << error;
}

} // namespace
