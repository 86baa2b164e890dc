/*
 * Holds the parts of the singleton base that do not depend on T: the quit flag, readable type
 * names and the search for live components. Instance asks for the name and the quit state first,
 * and searches only when its cached reference is of no use.
 */
#include "persistence/Singleton.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "platform/core/Application.h"

namespace Moorlight {

bool Singleton<void>::Quitting() {
    // Latched: once a quit request has been seen, the answer stays true.
    if (!s_Quitting && engine::Application::QuitRequested()) s_Quitting = true;
    return s_Quitting;
}

std::string Singleton<void>::FullTypeName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle returns a malloc'ed buffer, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                    std::free);
    return status == 0 && readable ? std::string(readable.get()) : std::string(type.name());
}

void Singleton<void>::CollectLive(const std::type_info& /*type*/, std::vector<engine::Component*>& out,
                                  bool (*matches)(engine::Component&)) {
    engine::World& world = engine::World::Current();
    std::vector<engine::Component*> all;
    // The active scene is searched first, so its matches precede persistent ones, and Instance
    // keeps the first match.
    for (engine::Scene* scene : {&world.ActiveScene(), &world.PersistentScene()}) {
        for (engine::SceneObject* root : scene->Roots()) root->GetComponentsInChildren<engine::Component>(all);
    }
    for (engine::Component* c : all) {
        if (matches(*c)) out.push_back(c);
    }
}

}  // namespace Moorlight
