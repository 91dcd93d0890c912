#ifndef ENGINE_CORE_HX2DSINGLETON_H
#define ENGINE_CORE_HX2DSINGLETON_H

#include <string>

#include "engine/core/HX2DError.h"

// One instance per class T, created and destroyed explicitly by its owner.
template <class T>
class HX2DSingleton {
 public:
  static T* GetInstance() { return s_pInstance; }
  static bool IsCreated() { return s_pInstance != nullptr; }
  // Replacing a live instance would leak it and leave every pointer to it stale: the live one stays, and the
  // caller gets null and the report (ERROR_NOT_NULL_POINTER), which names the class.
  static T* CreateInstance() {
    if (s_pInstance != nullptr) {
      HX2DReport(ERROR_NOT_NULL_POINTER, ("HX2DSingleton<" + ClassName() + ">::s_pInstance == nullptr").c_str(),
                 __LINE__, __FILE__);
      return nullptr;
    }
    s_pInstance = new T();
    return s_pInstance;
  }
  static void DestroyInstance() {
    T* p = s_pInstance;
    s_pInstance = nullptr;
    delete p;
  }

 protected:
  HX2DSingleton() = default;
  ~HX2DSingleton() = default;

 private:
  // The compiler's own spelling of this function names T ("... [with T = MGGraph]").
  static std::string ClassName() {
    const std::string sSignature = __PRETTY_FUNCTION__;
    const std::string::size_type iStart = sSignature.find("T = ");
    if (iStart == std::string::npos) return "T";
    const std::string::size_type iEnd = sSignature.find_first_of(";]", iStart);
    return sSignature.substr(iStart + 4, iEnd == std::string::npos ? std::string::npos : iEnd - iStart - 4);
  }

  static T* s_pInstance;
};

template <class T>
T* HX2DSingleton<T>::s_pInstance = nullptr;

#endif // ENGINE_CORE_HX2DSINGLETON_H
