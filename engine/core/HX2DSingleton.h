#ifndef ENGINE_CORE_HX2DSINGLETON_H
#define ENGINE_CORE_HX2DSINGLETON_H

// One instance per class T, created and destroyed explicitly by its owner.
template <class T>
class HX2DSingleton {
 public:
  static T* GetInstance() { return s_pInstance; }
  static bool IsCreated() { return s_pInstance != nullptr; }
  static T* CreateInstance() {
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
  static T* s_pInstance;
};

template <class T>
T* HX2DSingleton<T>::s_pInstance = nullptr;

#endif // ENGINE_CORE_HX2DSINGLETON_H
