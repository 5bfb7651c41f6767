#pragma once
// A sound hub for tests: keeps the name of every clip it is asked to play.
#include <string>
#include <vector>

#include "audio/AudioController.h"
#include "platform/audio/AudioClip.h"

struct SoundLog : AudioController {
    std::vector<std::string> played;
    void SetInitialMute(int) override {}
    void SetMusic(bool) override {}
    void Mute(bool) override {}
    void SetVolume(bool) override {}
    void GameOver() override {}
    void OneMoreChance() override {}
    void Starting(bool, float) override {}
    void PlaySound(const eng::Asset<eng::AudioClip>& clip) override { played.push_back(clip.name); }
    /// Clips played whose name starts with `prefix` ("Punch0" counts any of the punches).
    int Count(const std::string& prefix) const {
        int n = 0;
        for (auto& p : played) n += p.rfind(prefix, 0) == 0;
        return n;
    }
};
