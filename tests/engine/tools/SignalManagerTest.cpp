/*
 * Takes a signal manager through connecting, delivering, disconnecting and destruction, and uses
 * the error log to tell a tidy end from one with receivers left over.
 */
#include <gtest/gtest.h>

#include "engine/core/HX2DError.h"
#include "engine/tools/HX2DSignalManager.h"
#include "support/EngineFixture.h"

class SignalManagerTest : public EngineTest {};

TEST_F(SignalManagerTest, DeliversToConnectedReceiversAndWarnsAboutLeftovers) {
  HX2DSignalManager* pSignals = HX2DSignalManager::CreateInstance();
  EXPECT_EQ(pSignals->GetName(), "Signal Manager");
  str sHeard;
  pSignals->Connect("level_loaded", "hud", [&] { sHeard += "hud;"; return 0; });
  pSignals->Connect("level_loaded", "fog", [&] { sHeard += "fog;"; return 0; });
  // A second receiver under the same signal and name is added beside the first, not in its place.
  // "hud" connected first yet is never heard, so delivery does not follow the order of connection.
  pSignals->Connect("level_loaded", "fog", [&] {
    // Disconnecting while the signal is delivered is safe, and the receiver let go is not called after.
    HX2DSignalManager::GetInstance()->Disconnect("level_loaded", "hud");
    sHeard += "fog2;";
    return 0;
  });
  EXPECT_EQ(pSignals->Emit("level_loaded"), 0);
  EXPECT_EQ(sHeard, "fog;fog2;");
  EXPECT_EQ(pSignals->Emit("nobody_listens"), 0);

  pSignals->Connect("saved", "broken", [] { return ERROR_FILE_WRITE; });
  // A receiver's error code makes Emit return 1; Disconnect then returns how many receivers it
  // removed.
  EXPECT_EQ(pSignals->Emit("saved"), 1);
  EXPECT_EQ(pSignals->Disconnect("saved", "broken"), 1u);
  EXPECT_EQ(ReadLog().find("WARNING"), str::npos);

  HX2DSignalManager::DestroyInstance();  // "fog" is still connected
  EXPECT_NE(ReadLog().find("WARNING : \"One or more signal has not been removed\""), str::npos);
  EXPECT_EQ(QueuedBoxes(), 2);  // the write error and the warning

  pSignals = HX2DSignalManager::CreateInstance();
  pSignals->Connect("a", "b", [] { return 0; });
  pSignals->Disconnect("a", "b");
  EXPECT_TRUE(pSignals->IsEmpty());
  // With all receivers gone, destroying the manager must add nothing to the log.
  const size_t uLogSize = ReadLog().size();
  HX2DSignalManager::DestroyInstance();
  EXPECT_EQ(ReadLog().size(), uLogSize);
}
