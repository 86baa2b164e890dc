#pragma once
// A World with the null backend installed. The audio system is process-wide,
// so every test leaves it shut down for the next one.

#include <gtest/gtest.h>

#include <memory>

#include "platform/audio/AudioSystem.h"
#include "platform/audio/MusicManager.h"
#include "platform/backend/headless/NullAudio.h"
#include "platform/core/World.h"
#include "support/Frames.h"

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto backend = std::make_unique<engine::NullAudio>();
        null = backend.get();
        engine::AudioSystem::Install(std::move(backend));
        engine::MusicManager::Get().fadeSeconds = 1.f;
    }
    void TearDown() override { engine::AudioSystem::Shutdown(); }

    // The playing voice of a clip, or null.
    const engine::NullAudio::Voice* VoiceOf(const char* clip) const {
        const engine::ClipId id = engine::AudioSystem::Get().FindClip(clip);
        for (const auto& v : null->Voices()) {
            if (v.params.clip == id) return &v;
        }
        return nullptr;
    }
    int VoicesOf(const char* clip) const {
        const engine::ClipId id = engine::AudioSystem::Get().FindClip(clip);
        int n = 0;
        for (const auto& v : null->Voices()) n += v.params.clip == id ? 1 : 0;
        return n;
    }
    float GainOf(const char* clip) const {
        const auto* v = VoiceOf(clip);
        return v ? null->EffectiveGain(v->id) : 0.f;
    }

    engine::World world;
    engine::NullAudio* null = nullptr;
};
