/*
 * Runs each power-up through the same path: a Carry method asks Begin for a duration, starts the
 * item, sets its shared flag if it has one, and gives it a badge. Each frame of a run, RunTimers
 * counts the active items down and marks the finished ones with isEnd, and EndProcessing turns
 * those marks into ended effects. DisableAllItems sets the same marks from outside, so a mark can
 * also arrive with time still on the clock. The flags are static and shared with other code, so
 * they are cleared at start.
 */
#include "character/CarryItems.h"

#include <algorithm>
#include <cstdint>

#include "character/Character.h"
#include "character/ItemUI.h"
#include "persistence/WorldFloat.h"
#include "persistence/WorldVariable.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"
#include "run/GameController.h"

namespace Tarnwick {

engine::Ref<CarryItems> CarryItems::Get;

// The types are set at creation because Find, Duration and the badges all identify an item by its
// type.
void CarryItems::OnCreate() {
    Get = this;
    _HoverBoard.type = ItemType::HoverBoard;
    _Sneaker.type = ItemType::Sneaker;
    _JetPack.type = ItemType::Jet;
    _Magnet.type = ItemType::Magnet;
    _X2_Multiple.type = ItemType::X2_Multiple;
}

void CarryItems::OnDestroy() {
    if (Get.Get() == this) Get.Reset();
}

// Clears the flags left by an earlier carrier and fills the item list. Until then the list holds
// null pointers, which is why the loops over it test each entry.
void CarryItems::OnStart() {
    _haveMagnet = _haveJet = _haveHoverboard = _haveSneaker = false;
    _items = {&_HoverBoard, &_Sneaker, &_JetPack, &_Magnet, &_X2_Multiple};
    // Records given by the scene are kept as they are; the five rows are made only when there are
    // none.
    if (data.Boost.empty()) {
        for (ItemType t : {ItemType::Jet, ItemType::Sneaker, ItemType::Magnet, ItemType::X2_Multiple,
                           ItemType::HoverBoard}) {
            ItemBoost row;
            row._type = t;
            data.Boost.push_back(row);
        }
        data.GetBoost();
    }
    ResetItems();
    // A badge for each power-up, built now and put away: starting power-ups
    // during a run only shows badges, it builds none.
    if (badgeContainer && badgeTemplate) {
        // Badges already in the container count toward the five, so a scene that brings two gets
        // three more.
        std::size_t have = 0;
        for (engine::SceneObject* child : badgeContainer->Children()) have += child->GetComponent<ItemUI>() != nullptr;
        for (; have < _items.size(); ++have) GetWorld().Instantiate(badgeTemplate, badgeContainer.Get()).SetActive(false);
    }
}

Item* CarryItems::Find(ItemType type) {
    // Searches the fields themselves, not the list, so it also works before OnStart has filled the
    // list.
    for (Item* item : {&_HoverBoard, &_Sneaker, &_JetPack, &_Magnet, &_X2_Multiple}) {
        if (item->type == type) return item;
    }
    return nullptr;
}

// Shares the search above, which changes nothing, and hands the result back as const.
const Item* CarryItems::Find(ItemType type) const { return const_cast<CarryItems*>(this)->Find(type); }

std::string_view CarryItems::UpgradeVariableName(ItemType type) {
    switch (type) {
        case ItemType::Jet: return "JetpackUpgrade";
        case ItemType::Sneaker: return "SneakerUpgrade";
        case ItemType::Magnet: return "MagnetUpgrade";
        case ItemType::X2_Multiple: return "Score2XUpgrade";
        case ItemType::HoverBoard: return "HoverboardUpgrade";
        case ItemType::MysteryBox: break;
    }
    return {};
}

// Adds the upgrade steps to the base time and caps the sum. With a boost of 12, an increment of 2
// and a cap of 22, level 3 gives 18 s. A found record gives at least 1 s, so -1 can only mean that
// there is no record.
int CarryItems::Duration(ItemType type) const {
    const ItemBoost* row = GetBoost(type);
    if (!row) return -1;
    float level = 0.f;
    const std::string_view name = UpgradeVariableName(type);
    for (const auto& variable : WorldVariable::variables()) {
        // The list may hold variables of other kinds; the cast gives null for those and they are
        // passed over.
        const auto* number = dynamic_cast<const WorldFloat*>(variable.Get());
        if (number && number->variableName == name) {
            level = number->GetValue();
            break;
        }
    }
    // The shop sells five levels; anything else in a save is clamped to them.
    const int steps = std::clamp(static_cast<int>(level), 0, 5);
    const int seconds = row->boost + steps * row->increment;
    // The cap is never taken below the base time, so a record with a maximum smaller than its
    // boost still lasts its full boost.
    return std::max(1, std::min(seconds, std::max(row->boost, row->maxBoost)));
}

// The shared first step of each start. On false the caller must return before touching the item or
// its flag; the count and the sound happen only for a power-up that does start.
bool CarryItems::Begin(Item& item, int& duration) {
    duration = Duration(item.type);
    if (duration < 0) {
        engine::Log::Warning("No boost record for the power-up ", item.ToString(), "; it cannot start");
        return false;
    }
    ++m_Started;
    powerUpSound.Play();
    return true;
}

void CarryItems::CarryMagnet() {
    int d = 0;
    if (!Begin(_Magnet, d)) return;
    _Magnet.Do(true, d);
    _haveMagnet = true;
    GenerateItem(_Magnet);
}

void CarryItems::CarrySneaker() {
    int d = 0;
    if (!Begin(_Sneaker, d)) return;
    _Sneaker.Do(true, d);
    // Taken during a flight: held until the jetpack ends, like the ones worn.
    if (_haveJet) _Sneaker.Pause(true);
    _haveSneaker = true;
    GenerateItem(_Sneaker);
    UpdateItemType();
}

void CarryItems::CarryHoverBoard() {
    int d = 0;
    if (!Begin(_HoverBoard, d)) return;
    _HoverBoard.Do(true, d);
    if (_haveJet) _HoverBoard.Pause(true);
    _haveHoverboard = true;
    GenerateItem(_HoverBoard);
    UpdateItemType();
}

void CarryItems::CarryJetPack() {
    int d = 0;
    if (!Begin(_JetPack, d)) return;
    // The flags of the held items stay set during the flight; EndProcessing reads them to know
    // which ones to give back.
    if (_haveHoverboard) _HoverBoard.Pause(true);
    if (_haveSneaker) _Sneaker.Pause(true);
    _JetPack.Do(true, d);
    _haveJet = true;
    if (Character::main) Character::main->OpenJet();
    GenerateItem(_JetPack);
    UpdateItemType();
}

// The multiplier has no flag of its own: its effect is the shared factor set here, which
// EndProcessing puts back to 1.
void CarryItems::CarryX2_Multiple() {
    int d = 0;
    if (!Begin(_X2_Multiple, d)) return;
    _X2_Multiple.Do(true, d);
    GenerateItem(_X2_Multiple);
    GameController::multiple = GameData::Multiple;
}

void CarryItems::CarryMysteryBox() {
    switch (engine::Random::Range(0, 4)) {
        case 0: CarryJetPack(); break;
        case 1: CarrySneaker(); break;
        case 2: CarryMagnet(); break;
        // The default takes every roll other than 0, 1 and 2, so a box always tries to start
        // something.
        default: CarryX2_Multiple(); break;
    }
}

void CarryItems::Carry(ItemType type) {
    switch (type) {
        case ItemType::Jet: CarryJetPack(); break;
        case ItemType::Sneaker: CarrySneaker(); break;
        case ItemType::Magnet: CarryMagnet(); break;
        case ItemType::X2_Multiple: CarryX2_Multiple(); break;
        case ItemType::HoverBoard: CarryHoverBoard(); break;
        case ItemType::MysteryBox: CarryMysteryBox(); break;
    }
}

void CarryItems::UpdateItemType() {
    // The order of the tests is the priority: a flight over a held hoverboard gives 3, and 1 once
    // the jetpack has ended.
    itemtype = _haveJet ? 3 : (_haveHoverboard ? 1 : (_haveSneaker ? 2 : 0));
}

// Looks for a badge in three steps: one already showing this type, then the first free one, then a
// new one from the template. Taking a running power-up again therefore renews its badge and adds
// no second one.
void CarryItems::GenerateItem(const Item& item) {
    if (!badgeContainer) return;
    const int duration = Duration(item.type);
    ItemUI* spare = nullptr;
    for (engine::SceneObject* child : badgeContainer->Children()) {
        ItemUI* badge = child->GetComponent<ItemUI>();
        if (!badge) continue;
        if (badge->ShowsType(item.type)) {
            badge->ItemDetail(item, duration, std::string(IconName(item.type)));
            return;
        }
        // Only remembered for now: a later child may already show this type, and using the free
        // badge at once would show it twice.
        if (!spare && badge->IsFree()) spare = badge;
    }
    // A badge put away when its power-up ended shows the new one.
    if (spare) {
        spare->Owner().SetActive(true);
        spare->ItemDetail(item, duration, std::string(IconName(item.type)));
        return;
    }
    if (!badgeTemplate) return;
    engine::SceneObject& made = GetWorld().Instantiate(badgeTemplate, badgeContainer.Get());
    if (ItemUI* badge = made.GetComponent<ItemUI>()) badge->ItemDetail(item, duration, std::string(IconName(item.type)));
}

std::string_view CarryItems::IconName(ItemType type) {
    switch (type) {
        case ItemType::Jet: return "jetpack";
        case ItemType::Sneaker: return "sneaker";
        case ItemType::Magnet: return "magnet";
        case ItemType::X2_Multiple: return "multiplier";
        case ItemType::HoverBoard: return "hoverboard";
        case ItemType::MysteryBox: return "mystery";
    }
    return "mystery";
}

engine::Vec4 CarryItems::IconColour(ItemType type) {
    // Splits a 0xRRGGBB value into channels from 0 to 1 with full opacity: 0xffd21f gives about 1,
    // 0.82 and 0.12.
    const auto rgb = [](std::uint32_t hex) {
        return engine::Vec4(static_cast<float>((hex >> 16) & 0xffu) / 255.f, static_cast<float>((hex >> 8) & 0xffu) / 255.f,
                            static_cast<float>(hex & 0xffu) / 255.f, 1.f);
    };
    switch (type) {
        case ItemType::Jet: return rgb(0xe4e9ee);         // the silver pack
        case ItemType::Sneaker: return rgb(0x1fd17a);     // the green shoe
        case ItemType::Magnet: return rgb(0xf04448);      // the red horseshoe
        case ItemType::X2_Multiple: return rgb(0xffd21f); // the gold coin
        case ItemType::HoverBoard: return rgb(0xff5a94);  // the pink deck
        case ItemType::MysteryBox: return rgb(0xa57aff);  // the violet box, lifted to read on the navy disc
    }
    return engine::Vec4(1.f);
}

// Only sets marks and leaves timers, flags and scene objects alone; EndProcessing decides what
// each mark means for its item.
void CarryItems::DisableAllItems() {
    for (Item* item : _items) {
        if (item) item->isEnd = true;
    }
}

void CarryItems::ResetItems() {
    for (Item* item : _items) {
        if (item) item->Reset();
    }
}

void CarryItems::OnUpdate() {
    const GameController* game = GameController::Get.Get();
    // With the run ended, neither timers nor marks are handled, so marks set by a crash wait here
    // until play resumes.
    if (!game || game->GameEnd) return;
    HandleShortcuts();
    // Timers go before the end processing, so an item that runs out loses its effect in the same
    // frame.
    RunTimers(engine::Time::DeltaTime());
    EndProcessing();
}

void CarryItems::HandleShortcuts() {
    // Trying a power-up at will is for development builds; players earn them.
    if (!engine::Application::IsDevelopmentBuild()) return;
    const engine::InputSystem* input = engine::InputSystem::Find(GetWorld());
    if (!input) return;
    const engine::Keyboard& keys = input->GetKeyboard();
    if (keys.WasPressedThisFrame(engine::Key::M)) CarryMagnet();
    if (keys.WasPressedThisFrame(engine::Key::J)) CarryJetPack();
    if (keys.WasPressedThisFrame(engine::Key::F)) CarrySneaker();
    if (keys.WasPressedThisFrame(engine::Key::X)) CarryX2_Multiple();
}

void CarryItems::RunTimers(float dt) {
    for (auto it = _items.rbegin(); it != _items.rend(); ++it) {
        Item* item = *it;
        if (!item || !item->IsActive) continue;
        item->_curTime = std::max(0.f, item->_curTime - dt);
        // A remainder of a hundredth of a second or less counts as finished: 0.02 s left less a
        // 0.016 s frame leaves 0.004 s, and the item ends now.
        if (item->_curTime <= 0.01f) {
            item->_curTime = 0.f;
            item->isEnd = true;
            item->IsActive = false;
            item->Show(false);
        }
    }
}

void CarryItems::EndProcessing() {
    // A power-up marked ended by a crash may still have time left: the
    // magnet, the sneakers and the hoverboard then carry on after a revival
    // until their timers run out, so their effect stays with their timer.
    // The jetpack and the multiplier end there and then.
    if (_Magnet.isEnd) {
        _Magnet.isEnd = false;
        _haveMagnet = _Magnet.IsOn();
    }
    if (_Sneaker.isEnd) {
        _Sneaker.isEnd = false;
        _haveSneaker = _Sneaker.IsOn();
    }
    // Clears the active state and the time itself, because a crash can mark the jetpack while its
    // timer still runs. The held items are released before the runner is told to close the jet.
    if (_JetPack.isEnd) {
        _JetPack.isEnd = false;
        _JetPack.IsActive = false;
        _JetPack._curTime = 0.f;
        _JetPack.Show(false);
        if (_haveHoverboard) _HoverBoard.Pause(false);
        if (_haveSneaker) _Sneaker.Pause(false);
        // The flag is tested before it is cleared, so the runner is told only about a flight that
        // was really on.
        if (_haveJet && Character::main) Character::main->CloseJet();
        _haveJet = false;
    }
    // Handled after the jetpack, so a board held during the flight has been released by the time
    // its state is read.
    if (_HoverBoard.isEnd) {
        _HoverBoard.isEnd = false;
        _haveHoverboard = _HoverBoard.IsOn();
    }
    if (_X2_Multiple.isEnd) {
        GameController::multiple = 1;
        _X2_Multiple.isEnd = false;
        _X2_Multiple.IsActive = false;
        _X2_Multiple._curTime = 0.f;
        _X2_Multiple.Show(false);
    }
    // Comes last, once all the flags have settled for this frame.
    UpdateItemType();
}

}  // namespace Tarnwick
