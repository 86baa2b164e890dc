#include "platform/ui/ModalScope.h"

#include <algorithm>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UISystem.h"

namespace engine {

namespace {
bool Inside(const SceneObject& object, const SceneObject& root) { return &object == &root || object.IsChildOf(root); }
}  // namespace

ModalScope* ModalScope::Top(const World& world) {
    const UISystem* ui = UISystem::Find(world);
    if (!ui) return nullptr;
    const auto& scopes = ui->ModalScopes();
    for (auto it = scopes.rbegin(); it != scopes.rend(); ++it) {
        if ((*it)->IsActiveAndEnabled()) return *it;
    }
    return nullptr;
}

bool ModalScope::Allows(const World& world, const SceneObject* object) {
    const ModalScope* top = Top(world);
    return !top || (object && Inside(*object, top->Owner()));
}

void ModalScope::OnEnable() {
    EventSystem* es = EventSystem::current.Get();
    m_Before = es ? es->CurrentSelected() : nullptr;
    UISystem::Of(GetWorld()).AddModal(*this);
    Claim();
}

void ModalScope::OnDisable() {
    if (UISystem* ui = UISystem::Find(GetWorld())) ui->RemoveModal(*this);
    EventSystem* es = EventSystem::current.Get();
    SceneObject* before = m_Before.Get();
    m_Before.Reset();
    if (!es) return;
    SceneObject* selected = es->CurrentSelected();
    // Only a selection that was this dialog's goes back; one the player has
    // moved elsewhere since is theirs.
    if (selected && !Inside(*selected, Owner())) return;
    if (before && before->ActiveInHierarchy() && Allows(GetWorld(), before)) {
        es->SetSelectedGameObject(before);
    } else {
        es->SetSelectedGameObject(nullptr);  // the screen behind picks its own
    }
}

void ModalScope::OnUpdate() {
    if (Top(GetWorld()) == this) Claim();
}

SceneObject* ModalScope::FirstChoice() {
    if (SceneObject* first = firstSelected.Get(); first && first->ActiveInHierarchy()) return first;
    // Asked every frame while the dialog offers no control yet: the list
    // keeps its room, so the frame allocates nothing.
    m_Controls.clear();
    Owner().GetComponentsInChildren(m_Controls);
    for (Selectable* s : m_Controls) {
        if (s->navigation && s->IsActiveAndInteractable()) return &s->Owner();
    }
    return nullptr;
}

void ModalScope::Claim() {
    EventSystem* es = EventSystem::current.Get();
    if (!es) return;
    SceneObject* selected = es->CurrentSelected();
    if (selected && selected->ActiveInHierarchy() && Inside(*selected, Owner())) return;
    // Nothing behind the dialog stays selected, even when it has no control
    // to offer yet: Enter must not press what it covers.
    es->SetSelectedGameObject(FirstChoice());
}

}  // namespace engine
