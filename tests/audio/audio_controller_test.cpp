// The sound hub on the headless device: mute settings at launch and when toggled, the pause
// volume, the start gesture's fades, the menu music's rests, the music after a run and the one
// more chance, and the companion that mutes and pauses objects' own players.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "audio/AudioController.h"
#include "audio/SoundSourceController.h"
#include "enemies/enemy_test_world.h"
#include "platform/Object.h"
#include "platform/World.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Wav.h"
#include "platform/audio/audio_fixture.h"
#include "ui/MuteButtonController.h"

using audiotest::Frames;
using eng::AudioClip;
using eng::AudioSource;

namespace {

class Hub : public ::testing::Test {
protected:
    eng::World w;
    AudioClip menu = audiotest::Tone(1.0, 0.5f, "Menu");
    AudioClip game = audiotest::Tone(1.0, 0.5f, "Game");
    AudioClip over = audiotest::Tone(2.0, 0.5f, "Over");
    // Slightly longer than the 2 s hold used by the tests, so the charging sound does not run out
    // before the hold completes.
    AudioClip charge = audiotest::Tone(2.2, 0.5f, "Charge");
    AudioClip hit = audiotest::Tone(0.3, 0.5f, "Hit");
    AudioController* audio = nullptr;
    AudioSource* music = nullptr;
    AudioSource* sound = nullptr;

    // Both players are in place before the controller is added, so it can find them as it is
    // created. The pieces are assigned before the first frame, in which the menu music starts.
    void SetUp() override {
        eng::Object* o = w.CreateObject("AudioController");
        eng::Object* child = w.CreateObject("SoundSource", o);
        sound = child->AddComponent<AudioSource>();
        sound->SetClip(&charge);
        music = o->AddComponent<AudioSource>();
        audio = o->AddComponent<AudioController>();
        audio->menuMusic = {&menu, menu.name};
        audio->gameMusic = {&game, game.name};
        audio->gameOverMusic = {&over, over.name};
    }
    /// An object with a player of its own at `volume`, and the companion.
    SoundSourceController* Companion(float volume = 0.8f) {
        eng::Object* o = w.CreateObject("Thing");
        auto* s = o->AddComponent<AudioSource>();
        // The volume is set before the companion is added, because the companion takes the volume
        // it finds as the one to return to when sound is on.
        s->volume = volume;
        s->SetClip(&over);
        return o->AddComponent<SoundSourceController>();
    }
    std::string Piece() const { return music->clip ? music->clip.name : ""; }
    /// Frames until the music player sounds `name`; the seconds it took, or -1 after `limit`.
    double UntilPlaying(const std::string& name, double limit) {
        // The check comes before each frame, so a piece that already sounds gives 0 and one that
        // starts in the next frame gives 0.02. Multiplying the index avoids the error of a running
        // sum, which lets tests compare the result exactly.
        for (int i = 0; i * 0.02 <= limit; ++i) {
            if (music->isPlaying() && Piece() == name) return i * 0.02;
            Frames(w, 1);
        }
        return -1;
    }
};

// The saved mute number: 1 if music is on, plus 2 if sound is on.
struct MuteCase {
    int value;
    bool musicOn, soundOn;
};
// The rows cover all four states. Value 2, for example, lacks the 1 for music and holds the 2 for
// sound: music off, sound on.
constexpr MuteCase kMuteCases[] = {{0, false, false}, {1, true, false}, {2, false, true}, {3, true, true}};

}  // namespace

TEST_F(Hub, TheSavedMuteStateIsAppliedToBothPlayersAndEveryCompanion) {
    for (const MuteCase c : kMuteCases) {
        SCOPED_TRACE(c.value);
        // Each pass adds a companion to the same hub while the previous row's state still holds.
        // The one for value 2 is made with sound off and must still reach 0.8 when sound comes on,
        // so being silenced at birth must not cost it its own volume.
        SoundSourceController* thing = Companion(0.8f);
        audio->SetInitialMute(c.value);
        EXPECT_EQ(audio->isMusicOn, c.musicOn);
        EXPECT_EQ(audio->GetIsSoundOn(), c.soundOn);
        EXPECT_FLOAT_EQ(music->volume, c.musicOn ? 1 : 0);
        EXPECT_FLOAT_EQ(sound->volume, c.soundOn ? 1 : 0);
        EXPECT_FLOAT_EQ(thing->source->volume, c.soundOn ? 0.8f : 0) << "the scene's own volume when on";
    }
}

TEST_F(Hub, MusicTogglesAgainstThePauseVolumeAndSoundTogglesEveryPlayer) {
    Frames(w, 1);
    // True is the paused state, in which music that is on plays at half volume. The mute switch
    // and the pause both decide the volume, so the steps below take them in both orders.
    audio->SetVolume(true);
    EXPECT_FLOAT_EQ(music->volume, 0.5f);
    audio->Mute(true);
    EXPECT_FLOAT_EQ(music->volume, 0);
    audio->SetVolume(false);
    EXPECT_FLOAT_EQ(music->volume, 0) << "music off stays off after the pause";
    audio->SetVolume(true);
    audio->Mute(true);
    EXPECT_FLOAT_EQ(music->volume, 0.5f) << "music on while paused: half, not full";
    audio->SetVolume(false);
    EXPECT_FLOAT_EQ(music->volume, 1);

    // The argument picks the kind, not the state: true toggles music and false toggles sound. Two
    // calls with the same argument bring back the first state.
    audio->Mute(false);
    SoundSourceController* later = Companion(0.6f);
    EXPECT_FALSE(audio->GetIsSoundOn());
    EXPECT_FLOAT_EQ(sound->volume, 0);
    EXPECT_FLOAT_EQ(later->source->volume, 0) << "made while sound is off: silent from the start";
    audio->Mute(false);
    EXPECT_FLOAT_EQ(sound->volume, 1);
    EXPECT_FLOAT_EQ(later->source->volume, 0.6f);
}

TEST_F(Hub, TheMenuMusicPlaysAtLaunchAndAgainAfterARestOfFiveToNineSeconds) {
    ASSERT_EQ(UntilPlaying("Menu", 0.1), 0.02) << "it starts with the scene";
    for (int play = 0; play < 3; ++play) {
        SCOPED_TRACE(play);
        double gap = 0;
        while (music->isPlaying()) Frames(w, 1);
        // The limit of 20 s only ends the loop if the music never returns; the bounds below then
        // fail.
        while (!music->isPlaying() && gap < 20) {
            Frames(w, 1);
            gap += 0.02;
        }
        // The tiny allowance covers the rounding of the summed steps, and the one on the upper
        // bound covers a start noticed a frame late.
        EXPECT_GE(gap, 5 - 1e-6);
        EXPECT_LE(gap, 9 + 0.03);
    }
    audio->SetMusic(true);
    Frames(w, 1);
    EXPECT_EQ(Piece(), "Game");
    EXPECT_TRUE(music->loop) << "the run's music loops";
    // 15 s, longer than the longest rest of 9 s, so a menu loop that was still alive would have
    // put its piece back by now.
    Frames(w, 15 * 50);
    EXPECT_EQ(Piece(), "Game") << "the menu's looper does not come back";
    EXPECT_TRUE(music->isPlaying());
}

TEST_F(Hub, ACompletedHoldFadesTheMenuOutAndTheChargeInThenTheRunsMusicFollows) {
    Frames(w, 1);
    audio->Starting(true, 2);
    EXPECT_TRUE(sound->isPlaying()) << "the charging sound";
    // 50 frames are 1 s, half of the 2 s fade, so the menu on its way down and the charge on its
    // way up meet at 0.5.
    Frames(w, 50);
    EXPECT_NEAR(music->volume, 0.5f, 0.02);
    EXPECT_NEAR(sound->volume, 0.5f, 0.02);
    // One frame more than the second half, so the fade has surely ended. Both volumes are then
    // back at 1 for the next sounds, which is why the menu piece must have been stopped first.
    Frames(w, 51);
    EXPECT_TRUE(audio->isStarted);
    EXPECT_FLOAT_EQ(music->volume, 1);
    EXPECT_FLOAT_EQ(sound->volume, 1);
    EXPECT_FALSE(music->isPlaying()) << "the faded menu piece does not come back at full volume";
    audio->SetMusic(true);
    // Zero means that the run's music sounds as soon as it is set, before another frame passes.
    EXPECT_EQ(UntilPlaying("Game", 0.1), 0);
}

TEST_F(Hub, ALetGoAfterOneSecondOfTwoFadesBackInHalfASecondAndEffectsAreHeardAgain) {
    Frames(w, 1);
    audio->Starting(true, 2);
    Frames(w, 50);
    audio->Starting(false, 2.5f);
    // After 0.04 s the volume has barely left the 0.5 that the broken-off fade had reached. A fade
    // back that began from another level would show as a jump here.
    Frames(w, 2);
    EXPECT_LT(music->volume, 0.6f) << "no jump: the fade back starts where the fade had got to";
    // 26 frames since the release make 0.52 s, just past the half second the fade back takes.
    Frames(w, 24);
    EXPECT_FLOAT_EQ(music->volume, 1);
    EXPECT_FALSE(audio->isStarted);
    EXPECT_FALSE(sound->isPlaying()) << "the charge is over";
    EXPECT_FLOAT_EQ(sound->volume, 1);
    audio->PlaySound({&hit, hit.name});
    EXPECT_TRUE(sound->isPlaying());
}

TEST_F(Hub, AfterARunTheGameOverMusicPlaysOnceThenTheMenuMusicTenToFourteenSecondsLater) {
    audio->SetMusic(true);
    Frames(w, 10);
    audio->GameOver();
    Frames(w, 1);
    EXPECT_FALSE(music->isPlaying()) << "the run's music stops at the death";
    // The wait is counted from one frame after the death, so the result may fall short of a second
    // by about that frame.
    const double overAt = UntilPlaying("Over", 2);
    EXPECT_NEAR(overAt, 1, 0.03) << "after a second of game time";
    EXPECT_FALSE(music->loop);
    Frames(w, 100);  // its two seconds
    EXPECT_FALSE(music->isPlaying());
    // Counted from the end of the game-over piece. The search limit of 20 s is well above the
    // longest rest of 14 s.
    const double menuAt = UntilPlaying("Menu", 20);
    EXPECT_GE(menuAt, 10 - 0.03);
    EXPECT_LE(menuAt, 14 + 0.05);
}

TEST_F(Hub, ARunStartedDuringTheAfterRunRestKeepsItsMusic) {
    for (bool duringGameOverMusic : {true, false}) {
        SCOPED_TRACE(duringGameOverMusic);
        audio->GameOver();
        // 60 frames are 1.2 s, with the game-over piece playing since the first second. 200 frames
        // are 4 s, when that piece has ended at 3 s and the rest before the menu music is under
        // way. Either pending step must give way to the new run.
        Frames(w, duringGameOverMusic ? 60 : 200);
        audio->isStarted = true;  // the hold completed
        audio->SetMusic(true);
        // The menu music would be due at the latest 1 + 2 + 14 = 17 s after the death, so 20 s
        // more are enough to expose a routine that was left running.
        Frames(w, 20 * 50);
        EXPECT_EQ(Piece(), "Game");
        EXPECT_TRUE(music->isPlaying());
    }
}

TEST_F(Hub, OneMoreChanceWithinTheFirstSecondKeepsTheRunsMusic) {
    // Value 1 is music on and sound off.
    audio->SetInitialMute(1);  // sound off must stay off through the revival
    audio->SetMusic(true);
    Frames(w, 5);
    audio->GameOver();
    // 0.4 s, still inside the second before the game-over piece starts, so there is a pending
    // routine for the revival to call off.
    Frames(w, 20);
    audio->OneMoreChance();
    Frames(w, 1);
    EXPECT_EQ(Piece(), "Game");
    EXPECT_TRUE(music->isPlaying());
    // The mark must be used up, or it would also suppress the music after the next death.
    EXPECT_FALSE(audio->oneMoreChance);
    EXPECT_FALSE(audio->GetIsSoundOn());
    Frames(w, 20 * 50);
    EXPECT_EQ(Piece(), "Game") << "no game-over music, no menu music";
}

TEST_F(Hub, AVideoSilencesTheGamesMusicAndEffectsAndTheyComeBackAfter) {
    audiotest::TempDir dir;
    const auto file = dir.path / "video.wav";
    // The headless device writes what it mixes to this file, and the checks at the end read it
    // back.
    ASSERT_EQ(w.ApplyTestSetting("audio.capture", file.string()), 0);
    audio->SetMusic(true);
    SoundSourceController* before = Companion(0.8f);
    Frames(w, 25);
    audio->SetAdShowing(true);
    // Made while the video is showing, so it cannot be reached by the call that silenced the
    // others and has to find out for itself.
    SoundSourceController* during = Companion(0.6f);
    audio->PlaySound({&hit, hit.name});
    Frames(w, 25);
    // The silence is the players' mute flag, kept apart from their volumes, so the settings need
    // no restoring afterwards.
    for (AudioSource* s : {music, sound, before->source.get(), during->source.get()}) EXPECT_TRUE(s->mute);
    EXPECT_FLOAT_EQ(music->volume, 1) << "the video must not touch the volumes the settings made";
    audio->SetAdShowing(false);
    Frames(w, 25);
    for (AudioSource* s : {music, sound, before->source.get(), during->source.get()}) EXPECT_FALSE(s->mute);
    EXPECT_TRUE(music->isPlaying()) << "the music goes on where it was, silently";

    eng::WavData wav;
    std::string error;
    ASSERT_TRUE(eng::ReadWav(file, wav, error)) << error;
    // A sine wave of amplitude 0.5 has a root mean square of 0.5 / sqrt(2), about 0.354. Each
    // phase lasts 25 frames, or 0.5 s, and the windows below stay clear of the changes at 0.5 s
    // and 1.0 s.
    const double tone = 0.5 / std::sqrt(2.0);
    EXPECT_NEAR(audiotest::Rms(wav.samples, 0.1, 0.45), tone, 0.02);
    EXPECT_LT(audiotest::Rms(wav.samples, 0.6, 0.95), 0.005) << "the game is heard under the video";
    EXPECT_NEAR(audiotest::Rms(wav.samples, 1.1, 1.45), tone, 0.02);
}

TEST_F(Hub, AfterAVideoTheMuteSettingsStandAsThePlayerLeftThem) {
    for (const MuteCase c : kMuteCases) {
        SCOPED_TRACE(c.value);
        SoundSourceController* thing = Companion(0.8f);
        audio->SetInitialMute(c.value);
        // Showing and hiding a video must be neutral for each of the four states: ending it may
        // not turn on what the player had turned off.
        audio->SetAdShowing(true);
        Frames(w, 5);
        audio->SetAdShowing(false);
        EXPECT_EQ(audio->isMusicOn, c.musicOn);
        EXPECT_EQ(audio->GetIsSoundOn(), c.soundOn);
        EXPECT_FLOAT_EQ(music->volume, c.musicOn ? 1 : 0);
        EXPECT_FLOAT_EQ(sound->volume, c.soundOn ? 1 : 0);
        EXPECT_FLOAT_EQ(thing->source->volume, c.soundOn ? 0.8f : 0);
    }
}

TEST_F(Hub, EffectsPlayOnTheSoundPlayerAtItsSpeed) {
    audio->ChangeSpeed(2);
    audio->PlaySound({&hit, hit.name});
    // An empty asset must start no voice, which is why the count below holds the hit alone.
    audio->PlaySound({});
    EXPECT_EQ(sound->VoicesByClip(), (std::map<std::string, int>{{"Hit", 1}}));
    // At double speed the 0.3 s clip lasts 0.15 s: after 7 frames, 0.14 s, it still sounds, and
    // after the eighth, 0.16 s, it is over.
    Frames(w, 7);
    EXPECT_TRUE(sound->isPlaying());
    Frames(w, 1);
    EXPECT_FALSE(sound->isPlaying()) << "0.3 s at speed 2 is over after 0.15 s";
}

TEST_F(Hub, ACompanionPausesWhenGameTimeStopsAndResumesOnlyAtFullSpeed) {
    SoundSourceController* thing = Companion();
    thing->source->Play();
    Frames(w, 2);
    w.clock().SetTimeScale(0.5f);
    Frames(w, 2);
    EXPECT_TRUE(thing->source->isPlaying()) << "slow motion";
    w.clock().SetTimeScale(0);
    Frames(w, 2);
    EXPECT_TRUE(thing->isPaused);
    EXPECT_FALSE(thing->source->isPlaying());
    // Taken while paused, to show later that the player resumed from here instead of starting
    // over.
    const double at = thing->source->time();
    w.clock().SetTimeScale(0.25f);
    Frames(w, 5);
    EXPECT_FALSE(thing->source->isPlaying()) << "only scale 1 resumes it";
    w.clock().SetTimeScale(1);
    Frames(w, 2);
    EXPECT_TRUE(thing->source->isPlaying());
    // The two frames hold 0.04 s at most, and the resume may come in the first or the second, so
    // anything from no advance to just over 0.04 s is accepted.
    EXPECT_NEAR(thing->source->time(), at + 0.02, 0.021) << "it goes on from where it was";
}

namespace {
// Adds nothing to the enemy arena; it gives the test below a suite name of its own.
class DyingEnemy : public enemy_test::EnemyArena {};
}  // namespace

TEST_F(DyingEnemy, ItsOwnChannelsFallSilent) {
    enemy_test::TestEnemy* e = MakeEnemy(30);
    auto* own = e->object().AddComponent<AudioSource>();
    own->volume = 0.8f;
    e->object().AddComponent<SoundSourceController>();
    // Lets the companion settle first, so the drop to 0 after the death cannot be mistaken for a
    // volume it had from the start.
    Frames(2);
    EXPECT_FLOAT_EQ(own->volume, 0.8f);
    e->TriggerDie();
    Frames(1);
    EXPECT_FLOAT_EQ(own->volume, 0);
}

// The mute buttons, hidden ones too, show the loaded state of their kind and follow a toggle.
TEST(HubButtons, TheMuteButtonsShowTheLoadedStateAndFollowAToggle) {
    eng::World w;
    // The kind is set before the active state, and a hidden button is switched off before any
    // frame has run. Such a button must still be reached by the hub.
    auto button = [&](const char* name, bool isMusic, bool active) {
        eng::Object* o = w.CreateObject(name);
        auto* b = o->AddComponent<MuteButtonController>();
        b->isMusic = isMusic;
        o->SetActive(active);
        return b;
    };
    MuteButtonController* music = button("Music", true, true);
    MuteButtonController* sound = button("Sound", false, true);
    MuteButtonController* hiddenMusic = button("HiddenMusic", true, false);
    eng::Object* o = w.CreateObject("AudioController");
    o->AddComponent<AudioSource>();
    auto* audio = o->AddComponent<AudioController>();
    // The hub is created after the buttons and must have collected all three by now, the inactive
    // one included.
    ASSERT_EQ(audio->muteButtons.size(), 3u);

    for (const MuteCase c : kMuteCases) {
        SCOPED_TRACE(c.value);
        audio->SetInitialMute(c.value);
        EXPECT_EQ(music->isOn, c.musicOn);
        EXPECT_EQ(hiddenMusic->isOn, c.musicOn);
        EXPECT_EQ(sound->isOn, c.soundOn);
    }
    // The last row, 3, left both kinds on, so the first toggle of each kind turns it off.
    audio->Mute(true);  // from all on
    EXPECT_FALSE(music->isOn);
    EXPECT_FALSE(hiddenMusic->isOn);
    EXPECT_TRUE(sound->isOn) << "only the toggled kind";
    audio->Mute(false);
    EXPECT_FALSE(sound->isOn);
    EXPECT_FALSE(music->isOn);
    audio->Mute(true);
    EXPECT_TRUE(music->isOn);
    EXPECT_TRUE(hiddenMusic->isOn);
}
