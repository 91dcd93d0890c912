#ifndef GAME_AI_ACTIONS_MGDEPOSIT_H
#define GAME_AI_ACTIONS_MGDEPOSIT_H

#include "game/ai/actions/MGAction.h"

class HX2DTimer;
class HX2DTimerDesc;
class MGFoodStock;

// A deposit's loaded and saved field: the stock, by name or by a script alias.
struct MGDepositData {
  str m_sStock;
};

class MGDepositDesc : public MGActionDesc, public MGDepositData {
 public:
  MGDepositDesc() = default;
  ~MGDepositDesc() override;
  MGDepositDesc(const MGDepositDesc&) = delete;
  MGDepositDesc& operator=(const MGDepositDesc&) = delete;
  ActionType GetType() const override { return ActionType::DEPOSIT; }

  // Owned: the wait at the stock ("fixTime", "fixLeftTime"), seconds; a length of 0 means no wait.
  HX2DTimerDesc* m_DepositTimer = nullptr;
};

// A villager putting the food it carries into a food stock, after an optional wait there. Given the alias of the
// stock to fill, a villager whose food does not all fit in the reservoir keeps what is left.
class MGDeposit : public MGAction, protected MGDepositData {
 public:
  MGDeposit() = default;
  ~MGDeposit() override;

  // The id must be of the deposit class (error 17).
  ErrorCodeID Create(const HX2DObjectDesc* pDesc) override;
  ErrorCodeID Description(HX2DObjectDesc* pDesc) override;
  ErrorCodeID Update(float fDt) override;
  // The food moves as in SetDone; the state stays.
  ErrorCodeID Simulate(float fDt) override;
  // A "Deposite" block: the action's lines, stock, and with a wait fixTime and fixLeftTime.
  ErrorCodeID Save(HX2DFile* pFile) override;
  ErrorCodeID SetInProgress() override;
  // The food moves into the stock.
  ErrorCodeID SetDone() override;
  // The depositor leaves the stock: the place it stood on is free again.
  ErrorCodeID Cancel() override;
  ActionType GetType() const override { return ActionType::DEPOSIT; }
  // With a wait, when it has run out; without, when the villager's animation has stopped.
  bool IsFinished() override;
  // The label's text, a blank, and the stock's content.
  str GetLabel() override;

  // The food stock by the resolved name; null (reported) when there is none.
  MGFoodStock* GetStock();
  // The deposits of a job move to another stock.
  void SetStock(HX2DObject* pStock);
  const str& GetStockName() const { return m_sStock; }
  const HX2DTimer* GetDepositTimer() const { return m_pDepositTimer; }

  // Reads, after the engine's and the action's keys under a fresh name and id of the deposit class: stock,
  // fixTime, fixLeftTime (the length when absent).
  static ErrorCodeID LoadFromLua(TLuaTable* pTable, MGDepositDesc* pDesc, const str& sDefaultStock = "");

 protected:
  // The food moves from the villager into the stock.
  ErrorCodeID MoveFood();

  HX2DTimer* m_pDepositTimer = nullptr;  // owned; only with a wait
};

#endif // GAME_AI_ACTIONS_MGDEPOSIT_H
