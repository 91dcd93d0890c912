#ifndef GAME_WORLD_MGSHOPOBJECT_H
#define GAME_WORLD_MGSHOPOBJECT_H

#include <list>
#include <memory>
#include <utility>

#include "engine/render/HX2DMultiRenderableObject.h"

class HX2DFx;

// What a shop object loads beside its pictures and places.
struct MGShopObjectData {
  int m_iShopLayer = 0;
  bool m_bCleanable = false;
  bool m_bHasFx = true;
  TVec2 m_vFxOffset;
  float m_fDrawPercentageMin = 0.f;
  float m_fDrawPercentageMax = 101.f;
};

class MGShopObjectDesc : public HX2DMultiRenderableObjectDesc, public MGShopObjectData {
 public:
  ~MGShopObjectDesc() override;
  // Owned: the Position{} entries of the constructor's table.
  std::list<HX2DPositionMultipleDesc*> m_lPositionDescs;
};

// One object of the shop scene (the constructor ShopObject{}): shown while the shop's fill lies in its window
// [min, max), with the picture and at the place of the highest key not above the fill. A cleanable object sparkles
// (and only a cleanable one), turns the pointer into a broom and is cleaned by a click; any shown object opens the
// shop dialog with its description when clicked. Objects without effects ("has_fx" false, a backdrop) are drawn and
// nothing more.
//
// A fill for which the object has no picture (or no place) is reported once for the object, and it shows nothing
// until the fill reaches one.
class MGShopObject : public HX2DMultiRenderableObject, protected MGShopObjectData {
 public:
  MGShopObject();
  ~MGShopObject() override;

  static ErrorCodeID LoadFromLua(TLuaTable* pTable, MGShopObjectDesc* pDesc);

  ErrorCodeID Create(const HX2DObjectDesc* pDesc) override;
  ErrorCodeID Update(float fDt) override;
  ErrorCodeID Save(HX2DFile* pFile) override;
  void Draw(int iDepth, bool bParentSpec) override;
  bool OnMouseOver(const TPoint& point) override;
  virtual bool OnClick(const TPoint& point);
  virtual void AddPosition(const TVec2& vPosition, const float& fKey);

  void DrawEffects(int iDepth, bool bParentSpec);
  bool IsInDrawWindow() const;
  void SetCleanable(bool b);
  void SelectPosition(const float& fKey);
  // The object's picture under the pointer, as the pointer's walk and the tooltip test it.
  bool HitTestShown(const TPoint& point);

  bool IsCleanable() const { return m_bCleanable; }
  bool HasFx() const { return m_bHasFx; }
  float GetDrawPercentageMin() const { return m_fDrawPercentageMin; }
  float GetDrawPercentageMax() const { return m_fDrawPercentageMax; }
  int GetShopLayer() const { return m_iShopLayer; }
  HX2DFx* GetStateFx() const { return m_pStateFx.get(); }
  HX2DFx* GetCleanFx() const { return m_pCleanFx.get(); }
  float GetCurrentPositionKey() const { return m_fCurrentPositionKey; }

  // The number of cleanable objects of the run.
  static int GetCleanableCount() { return s_iCleanableCount; }
  // The interface button that blinks when an object becomes cleanable (the level's G_shop_button_name, copied
  // while the level loads).
  static void SetShopButtonName(const str& sName) { s_sShopButtonName = sName; }
  static const str& GetShopButtonName() { return s_sShopButtonName; }

 private:
  // Queues the shop dialog on this object: DisplayDialog{ "scripts/shopdialog.lua", body = <name> }, with
  // cleaned = true after the click that cleaned it, so that the dialog tells the player so.
  void OpenShopDialog(bool bCleaned);
  void DropEffect(std::shared_ptr<HX2DFx>& pFx);
  std::shared_ptr<HX2DFx> AddEffect(const char* sScript);
  TDrawSpec SpecFor(bool bParentSpec);
  void TellTheTips(bool bCleanable) const;

  std::shared_ptr<HX2DFx> m_pStateFx;
  std::shared_ptr<HX2DFx> m_pCleanFx;
  std::list<std::pair<float, TVec2>> m_lPositions;
  float m_fCurrentPositionKey = 0.f;
  // The fill that had no picture or no place was reported: once per object.
  bool m_bMissingReported = false;

  static int s_iCleanableCount;
  static str s_sShopButtonName;
};

#endif // GAME_WORLD_MGSHOPOBJECT_H
