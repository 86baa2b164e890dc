#pragma once
// A coin as the runner sees one, for tests that have no track: it counts
// what the contact pass, the clean-up and the magnet do to it.

#include "character/CoinContact.h"
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

namespace testsupport {

struct TestCoin : engine::Component, Tarnwick::CoinContact {
    int eaten = 0, despawned = 0;
    bool pulled = false;
    void ImEated() override {
        ++eaten;
        DespawnGO();
    }
    void DespawnGO() override {
        ++despawned;
        Owner().SetActive(false);
    }
    bool IsPulled() const override { return pulled; }
    void StartPull() override { pulled = true; }
};

}  // namespace testsupport
