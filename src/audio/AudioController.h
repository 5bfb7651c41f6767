#pragma once
// The game scene's one sound hub. It owns two players: the music player on its own object and
// the sound player on its child "SoundSource", which plays every sound effect once and carries
// the hold-to-play charging sound as its own clip. It switches between the menu, game and
// game-over music, keeps the music and sound settings, halves the music while the game is
// paused, fades the music out and the charge in while the player holds to start, and brings the
// menu music back after a run.
//
// The operations the game controller calls are virtual so that tests can stand in a logger.
#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "platform/Asset.h"
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Routine.h"

namespace eng {
struct AudioClip;
class AudioSource;
}  // namespace eng

class MuteButtonController;

class AudioController : public eng::Component {
public:
    // ---- scene settings ----
    eng::Asset<eng::AudioClip> menuMusic;
    eng::Asset<eng::AudioClip> gameMusic;
    eng::Asset<eng::AudioClip> gameOverMusic;
    /// Music volume while the game is paused, 0..1.
    float pausedVolume = 0.5f;
    /// Seconds over which an abandoned start fades back.
    float abortFadeTime = 0.5f;
    /// The menu music rests this many whole seconds (both included) between its plays.
    int menuRestMin = 5;
    int menuRestMax = 9;
    /// After the game-over music, this many whole seconds (both included) before the menu music.
    int afterRunRestMin = 10;
    int afterRunRestMax = 14;
    /// Seconds of game time after a death in which one more chance keeps the game music.
    float oneMoreChanceTime = 1;
    /// Voices of one clip at once over every player of the scene (0: no limit).
    int voicesPerClip = 0;

    // ---- parts (found at creation) ----
    eng::Ref<eng::AudioSource> musicSource;
    eng::Ref<eng::AudioSource> soundSource;
    /// Every mute button of the scene, hidden ones too: each shows the state of its kind.
    std::vector<eng::Ref<MuteButtonController>> muteButtons;

    // ---- state ----
    bool isMusicOn = true;
    bool isSoundOn = true;
    bool isPaused = false;        // the music is at its paused volume
    bool isStartAborted = false;  // the player let go before the run started
    bool isStarted = false;       // the last hold-to-play completed
    bool oneMoreChance = false;   // a death was undone by a video
    bool isAdShowing = false;     // a video ad plays over the game: the game's players are silent

    // ---- hooks ----
    void Settings(eng::SettingsVisitor& s) override;
    void Awake() override;
    void Start() override;

    // ---- operations ----
    /// The saved mute state as one number: 1 if music is on, plus 2 if sound is on.
    virtual void SetInitialMute(int value);
    /// Game music (`toGame`, looping) or menu music (played with rests between).
    virtual void SetMusic(bool toGame);
    /// Toggles music (`isMusic`) or sound.
    virtual void Mute(bool isMusic);
    /// Paused volume (`pause`) or normal volume.
    virtual void SetVolume(bool pause);
    /// The finger went down on the start button (`isStarting`, held for `waitTime` seconds of
    /// game time) or was lifted before the run started.
    virtual void Starting(bool isStarting, float waitTime);
    /// Plays `clip` once on the sound player, over whatever it plays.
    virtual void PlaySound(const eng::Asset<eng::AudioClip>& clip);
    bool GetIsSoundOn() const { return isSoundOn; }
    bool GetIsMusicOn() const { return isMusicOn; }
    /// The run has ended (death or quit).
    virtual void GameOver();
    /// Playback speed (and pitch) of the sound player: the shop's charge plays at 2.
    void ChangeSpeed(float speed);
    /// A one-more-chance video was watched to its end.
    virtual void OneMoreChance();
    /// A video ad starts (`showing`) or ends: the game's music and sounds go silent under it and
    /// come back after, as the mute settings have them.
    void SetAdShowing(bool showing);

    // ---- routines ----
    /// Replays the menu music after a rest, for as long as it is the current piece.
    eng::Routine MusicLooper();
    /// The hold-to-play fades, and the fade back when the hold is abandoned.
    eng::Routine StartingEnum(float waitTime);
    /// After a run: the game-over music once, a rest, then the menu music unless a run started.
    eng::Routine WaitToRestrart();

    /// The music volume the settings call for now: 0 off, `pausedVolume` paused, else 1.
    float MusicLevel() const;

private:
    void SwitchMusic(bool toGame);
    void PlayMusic(const eng::Asset<eng::AudioClip>& clip, bool loop);
    bool IsPlayingPiece(const eng::Asset<eng::AudioClip>& clip) const;
    void ApplySoundSetting();
    void ShowMute(bool isMusic);
    void DumpState(nlohmann::json& out) const;
    void AddDriverHooks();

    eng::RoutineId looper_, startFade_, afterRun_;
};
