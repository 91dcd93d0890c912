#ifndef SDK_GFX_TLUAPARTICLESYSTEM_H
#define SDK_GFX_TLUAPARTICLESYSTEM_H

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "sdk/core/Types.h"
#include "sdk/gfx/IRenderDevice.h"
#include "sdk/gfx/TTypeMarker.h"

class TScript;
class TTexture;
struct lua_State;

// A value the program hands to particle scripts (where to emit, which way is up, how big). The system asks
// each source for its value once per update, before emitting.
class TParticleFunction {
 public:
  static const TTypeMarker kType;

  virtual const char* GetTypeName() const { return "TParticleFunction"; }
  virtual bool IsKindOf(const TTypeMarker* pMarker) const { return pMarker == &kType; }
  virtual ~TParticleFunction() = default;
  virtual void InitFrame() {}
  // How many floats Evaluate may write (callers always give room for two).
  virtual int GetNumOutputs() const = 0;
  // Writes the value (one or two floats); false when there is none.
  virtual bool Evaluate(float* pOut) = 0;
};

// A particle effect run by a Lua script with globals of its own, in the one state all particle scripts share (a
// TScriptPool: each script has the sandbox's limits as if it had the state to itself). The script (format in
// docs/particle-scripts.md)
// declares its emitters with Emitter{...} when it is loaded and may define OnStart(), called right after loading.
// Positions are whatever the data sources give (world coordinates for the game's effects); Draw adds an origin.
//
// Most effect files only declare emitters with tables of constants. Such a file's declarations are kept from its
// first run in a script made for it, and its later effects take them instead of running it again: they make no
// script at all (an effect start then allocates nothing in the shared state) until something asks for the script,
// which is then made with the globals a run of the file would have left.
class TLuaParticleSystem {
 public:
  TLuaParticleSystem();
  virtual ~TLuaParticleSystem();
  TLuaParticleSystem(const TLuaParticleSystem&) = delete;
  TLuaParticleSystem& operator=(const TLuaParticleSystem&) = delete;

  // The effect's script, made at the first ask when loading needed none.
  TScript* GetScript() { return MakeScript(); }
  // Whether the script has been made (see above).
  bool HasScript() const { return m_pScript != nullptr; }
  lua_State* GetState() const;
  // What the program adds to the script's globals when the script is made (an effect's CreateFx), with pData;
  // done at once when the script is there already. It must only add globals of its own.
  void SetScriptSetUp(void (*pfnSetUp)(lua_State*, void*), void* pData);

  // Drops the emitters and particles of the script loaded before; globals set by the program stay.
  void NewScript();
  // The source is not owned and must outlive the system (or be registered again).
  void RegisterDataSource(const str& sName, TParticleFunction* pFunction);
  // Runs the script file and its OnStart. False, with a log line, when the file is missing, fails, or an
  // Emitter{} is wrong; emitters declared before the failure are dropped, so a broken script shows nothing.
  virtual bool Load(const str& sPath);
  // Moves the effect on by whole milliseconds. A system never holds more than 10,000 live particles (logged once).
  virtual void Update(int iMs);
  void Draw(const TVec3& origin);
  // Every emitter has finished and no particle is left (an emitter of duration -1 never finishes).
  bool IsDone() const;
  size_t GetParticleCount() const { return m_vParticles.size(); }
  // Adds to vKept the emitters' pictures it does not hold yet: what keeps them alive keeps the next effect of the
  // same script from reading and decoding them again.
  void KeepTextures(std::vector<std::shared_ptr<TTexture>>& vKept) const;
  const str& GetScriptPath() const { return m_sPath; }

  // Each system draws its randomness from its own generator, seeded from a sequence shared by all systems, so
  // the game's own random sequence is untouched. Tests restart the sequence to get repeatable effects.
  static void ResetSeedSequence(uint32_t uSeed);
  // Takes the next seed of the sequence, as a new system does: a system used again for a new effect.
  void Reseed();

 private:
  struct Emitter;
  struct Declared;
  struct Particle {
    TVec2 m_vPos;
    TVec2 m_vVel;
    float m_fAge = 0.f;
    float m_fLife = 1.f;
    float m_fSize = 1.f;
    float m_fScale = 1.f;
    int m_iEmitter = 0;
  };

  static int LuaEmitter(lua_State* L);
  // The files whose declarations are kept, by path.
  static std::map<str, Declared>& DeclaredFiles();
  TScript* MakeScript() const;
  // Takes the emitters the file's kept declarations give, when they are what a run would give now; false, with
  // nothing taken, when the file must run.
  bool LoadDeclared(const str& sPath);
  // Keeps what the file just declared in a script made for that run, when the file only declares emitters.
  void KeepDeclared(const str& sPath, uint32_t uRanSerial, size_t uScriptBytes);
  void ReserveParticles();
  // Takes the emitters out, keeping them for the next declarations taken (an effect started again).
  void DropEmitters();
  float Random();
  float RandomIn(float lo, float hi) { return lo + (hi - lo) * Random(); }
  bool Source(const str& sName, float* pOut);
  // The script's global sGlobal is true.
  bool IsSwitchedOn(const str& sGlobal) const;
  // Emits what there is room for under the cap.
  void Emit(Emitter& e, int iIndex, long long iWanted);

  // Made at the first ask (see above).
  mutable std::unique_ptr<TScript> m_pScript;
  void (*m_pfnSetUp)(lua_State*, void*) = nullptr;
  void* m_pSetUpData = nullptr;
  std::map<str, TParticleFunction*> m_mSources;
  std::vector<std::unique_ptr<Emitter>> m_vEmitters;
  std::vector<std::unique_ptr<Emitter>> m_vSpareEmitters;
  std::vector<Particle> m_vParticles;
  str m_sPath;
  uint32_t m_uRandom;
  bool m_bCapLogged = false;
};

#endif // SDK_GFX_TLUAPARTICLESYSTEM_H
