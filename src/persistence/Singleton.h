#pragma once
// The common library's single-instance component base. Singleton<T>::Instance
// finds the one live T in the loaded scenes, or makes one on a new object.
// Singleton<> (the non-generic base) knows whether the application is
// quitting; from then on Instance hands out nothing, so late callers during
// shut-down cannot bring a fresh object back to life.

#include <mutex>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace Moorlight {

template <class T = void>
class Singleton;

template <>
class Singleton<void> : public engine::Component {
public:
    // True once the application has begun to quit.
    static bool Quitting();
    // A new program session in the same process is not quitting.
    static void ClearQuitting() { s_Quitting = false; }

protected:
    // "Tarnwick::Thing" for Tarnwick::Thing.
    static std::string FullTypeName(const std::type_info& type);
    static void CollectLive(const std::type_info& type, std::vector<engine::Component*>& out,
                            bool (*matches)(engine::Component&));

private:
    friend struct SingletonTestAccess;
    static inline bool s_Quitting = false;
};

template <class T>
class Singleton : public Singleton<void> {
public:
    static T* Instance() {
        const std::string name = FullTypeName(typeid(T));
        if (Quitting()) {
            engine::Log::Warning("[Singleton<", name, ">] Instance will not be returned because the application is quitting.");
            return nullptr;
        }
        std::lock_guard<std::recursive_mutex> lock(Lock());
        if (T* existing = s_Instance.Get(); existing && !existing->IsDestroying()) return existing;

        std::vector<engine::Component*> found;
        CollectLive(typeid(T), found, [](engine::Component& c) { return dynamic_cast<T*>(&c) != nullptr; });
        if (found.size() == 1) {
            s_Instance = static_cast<T*>(found[0]);
            return s_Instance.Get();
        }
        if (found.size() > 1) {
            engine::Log::Warning("[Singleton<", name, ">] There should never be more than one Singleton of type ", name,
                                 " in the scene, but ", found.size(),
                                 " were found. The first instance found will be used, and all others will be destroyed.");
            for (std::size_t i = 1; i < found.size(); ++i) engine::World::Current().Destroy(*found[i]);
            s_Instance = static_cast<T*>(found[0]);
            return s_Instance.Get();
        }
        engine::Log::Info("[Singleton<", name,
                          ">] An instance is needed in the scene and no existing instances were found, so a new instance will be created.");
        engine::SceneObject& object = engine::World::Current().CreateObject("(Singleton)" + name);
        T& made = object.AddComponent<T>();
        s_Instance = &made;
        return &made;
    }

protected:
    Singleton() = default;
    // Called at the end of the creation step.
    virtual void OnAwake() {}

    // Marking the object persistent and then OnAwake is the whole creation
    // step; derived classes hook OnAwake instead.
    void OnCreate() final {
        if (_persistent) engine::World::Current().MakePersistent(Owner());
        OnAwake();
    }

private:
    // Recursive: a T whose OnAwake asks for Instance must get itself, not hang.
    static std::recursive_mutex& Lock() {
        static std::recursive_mutex lock;
        return lock;
    }
    static inline engine::Ref<T> s_Instance;
    bool _persistent = true;
};

}  // namespace Moorlight
