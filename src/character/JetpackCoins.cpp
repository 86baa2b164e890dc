#include "character/JetpackCoins.h"

#include "character/CarryItems.h"
#include "character/Character.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/core/Time.h"
#include "platform/levelgen/SegmentGenerator.h"
#include "platform/pool/Pool.h"
#include "run/GameController.h"

namespace Tarnwick {

void JetpackCoins::OnEnable() {
    // The sky coins are scene roots while they are out: room for a long
    // flight's worth (the row ahead and those not yet swept behind), so a
    // flight never grows the root list.
    engine::Scene& scene = GetWorld().ActiveScene();
    scene.ReserveRoots(scene.Roots().size() + kRootRoom);
    m_ShiftSub = engine::SegmentGenerator::OnOriginShift.Subscribe([this](engine::Vec3 d) { m_NextZ -= d.z; });
}

void JetpackCoins::OnDisable() { m_ShiftSub.Reset(); }

void JetpackCoins::OnUpdate() {
    const Character* who = runner ? runner.Get() : Character::main.Get();
    const GameController* game = GameController::Get.Get();
    if (!who || !who->_haveJet || who->isDead) {
        m_Flying = false;
        return;
    }
    // Paused: the flight and the row laid so far wait for it.
    if (!game || !game->InGame) return;
    const float z = who->Owner().Position().z;
    if (!m_Flying) {
        m_Flying = true;
        m_FlightTime = 0.f;
        m_NextZ = z + layAhead * 0.5f;
        m_Lane = who->m_Side == SIDE::Left ? 0 : (who->m_Side == SIDE::Right ? 2 : 1);
        m_InLane = 0;
    }
    m_FlightTime += engine::Time::DeltaTime();
    if (m_FlightTime < startAfter) return;
    const CarryItems* carrier = CarryItems::Get.Get();
    const float flightLeft = carrier ? carrier->_JetPack._curTime : 0.f;
    const float speed = GameController::GameSpeed > 1.f ? GameController::GameSpeed : 1.f;
    engine::Pool* pool = engine::Pool::Find(poolName);
    if (!pool || coinSpacing <= 0.f) return;
    while (m_NextZ < z + layAhead && (m_NextZ - z) / speed < flightLeft - stopBeforeEnd) {
        if (m_InLane >= coinsPerLane) {
            // Over by one lane, to either side the track allows.
            const int step = m_Lane == 0 ? 1 : (m_Lane == 2 ? -1 : (engine::Random::Range(0, 2) * 2 - 1));
            m_Lane += step;
            m_InLane = 0;
            m_NextZ += coinSpacing * 2.f;  // a gap where the row changes lane
            continue;
        }
        const float x = static_cast<float>(m_Lane - 1) * who->XValue;
        // A coin stands on its surface; its visual floats at a runner's middle above it.
        pool->Spawn(coinTemplate, nullptr, {x, who->JetY_value, m_NextZ});
        ++m_Laid;
        ++m_InLane;
        m_NextZ += coinSpacing;
    }
}

}  // namespace Tarnwick
