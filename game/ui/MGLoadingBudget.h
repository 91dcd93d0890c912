#ifndef GAME_UI_MGLOADINGBUDGET_H
#define GAME_UI_MGLOADINGBUDGET_H

#include <cstdint>
#include <functional>

class TPlatform;

// What one frame of a level's loading may still do: the loading's stages ask it before each piece of their work.
// Under the wall clock it is a share of the frame's time: the frame's first piece of work always runs, the next ones
// while the share lasts, and a long piece (one that may take a share alone) only as the frame's first. Without a
// limit (a clock that stands still while the program works: the headless runs, the tests) every piece may run: the
// frame then runs one step of the loading, whole, and waits for what it takes, so that a run repeats frame for frame.
class MGLoadingBudget {
 public:
  // A share of uShareMs of the platform's clock, from now (a share of 0 leaves the frame its first piece of work);
  // without a platform, no limit.
  MGLoadingBudget(TPlatform* pPlatform, uint32_t uShareMs);
  MGLoadingBudget(const MGLoadingBudget&) = delete;
  MGLoadingBudget& operator=(const MGLoadingBudget&) = delete;

  // Whether the share is not spent yet: for waits that end with it (always, without a limit).
  bool HasTimeLeft() const;
  // Whether the next piece of work may run in this frame, which it then does: the frame's first, or one while the
  // share lasts.
  bool MayBegin();
  // The same for a piece that may take a frame's share alone: only as the frame's first. After other work it waits
  // for the next frame, and nothing more runs in this one.
  bool MayBeginLong();
  // Work has run in this frame (a picture taken, a step of the loading): a long piece waits for the next frame.
  void Worked() { m_bWorked = true; }
  // What has run needs the frame to end (what it opened drawn, or a later frame's share): nothing more begins in this
  // frame. Without a limit the step goes on.
  void SpendShare() { m_bSpent = true; }
  // After a step of the loading: whether the frame runs another. Without a limit, one step a frame.
  bool NextStep();
  // For work that pauses itself once the share is spent (a player's save, read a block at a time): empty without a
  // limit, so that it runs whole.
  std::function<bool()> TimeLeftTest() const;

 private:
  // Null without a limit.
  TPlatform* m_pPlatform = nullptr;
  uint32_t m_uStart = 0;
  uint32_t m_uShareMs = 0;
  bool m_bWorked = false;
  bool m_bSpent = false;
};

#endif // GAME_UI_MGLOADINGBUDGET_H
