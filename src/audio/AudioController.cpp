/*
 * Runs one music player and one effects player through menu, start gesture, run and after-run, and
 * applies the mute settings to them and to the other sound sources. Three coroutines do the timed
 * work: the rests between menu plays, the fade of the start gesture, and the schedule after a run.
 * Their handles are kept so that whatever takes over can stop the one before it. They also talk
 * through flags polled once a frame, so a call such as OneMoreChance acts only when a routine next
 * looks. Music volume outside the fades comes from MusicLevel, which combines the mute and pause
 * states.
 */
#include "audio/AudioController.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

#include "audio/SoundSourceController.h"
#include "core/GameController.h"
#include "platform/Object.h"
#include "platform/Settings.h"
#include "platform/World.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "ui/MuteButtonController.h"

namespace {

const bool kRegistered = eng::RegisterComponent<AudioController>("AudioController");

// A whole number of seconds in [min, max], both included.
float WholeSecondsBetween(eng::World& w, int min, int max) {
    // Range leaves out its upper bound, hence the + 1: 5 and 8 give Range(5, 9), so 5 to 8. A max
    // below min counts as min: 5 and 3 give Range(5, 6), which is 5.
    return static_cast<float>(w.random().Range(min, std::max(min, max) + 1));
}

}  // namespace

void AudioController::Settings(eng::SettingsVisitor& s) {
    s("menuMusic", menuMusic);
    s("gameMusic", gameMusic);
    s("gameOverMusic", gameOverMusic);
    s("pausedVolume", pausedVolume);
    s("abortFadeTime", abortFadeTime);
    s("menuRestMin", menuRestMin);
    s("menuRestMax", menuRestMax);
    s("afterRunRestMin", afterRunRestMin);
    s("afterRunRestMax", afterRunRestMax);
    s("oneMoreChanceTime", oneMoreChanceTime);
    s("voicesPerClip", voicesPerClip);
}

void AudioController::Awake() {
    musicSource = GetComponent<eng::AudioSource>();
    if (eng::Object* child = object().FindChild("SoundSource"))
        soundSource = child->GetComponent<eng::AudioSource>();
    eng::AudioSystem::Of(world()).SetVoicesPerClip(voicesPerClip);
    muteButtons.clear();
    for (MuteButtonController* b : world().FindObjectsOfType<MuteButtonController>(true))
        muteButtons.emplace_back(b);
    world().AddDumpSection(this, [this](nlohmann::json& out) { DumpState(out["audio"]); });
    AddDriverHooks();
}

// The scene opens on the menu: its music, with the rests between its plays.
void AudioController::Start() {
    // Skipped when something is already playing, so a piece started before this is not cut off.
    if (musicSource && !musicSource->isPlaying()) SwitchMusic(false);
}

float AudioController::MusicLevel() const {
    if (!isMusicOn) return 0;
    return isPaused ? pausedVolume : 1.0f;
}

// ---------------------------------------------------------------- settings

void AudioController::SetInitialMute(int value) {
    // One number holds both settings: 0 is both off, 1 music only, 2 sound only, 3 both on. For 2,
    // 2 % 2 is 0, so music is off, and 2 > 1 turns sound on.
    isMusicOn = value % 2 == 1;
    isSoundOn = value > 1;
    if (musicSource) musicSource->volume = MusicLevel();
    if (soundSource) soundSource->volume = isSoundOn ? 1.0f : 0.0f;
    ApplySoundSetting();
    for (auto& ref : muteButtons)
        if (MuteButtonController* b = ref.get()) b->SetIsOn(b->GetIsMusic() ? isMusicOn : isSoundOn);
}

void AudioController::ShowMute(bool isMusic) {
    for (auto& ref : muteButtons)
        if (MuteButtonController* b = ref.get(); b && b->GetIsMusic() == isMusic)
            b->SetIsOn(isMusic ? isMusicOn : isSoundOn);
}

void AudioController::Mute(bool isMusic) {
    if (isMusic) {
        isMusicOn = !isMusicOn;
        // Taken from MusicLevel rather than set to 1, so music switched back on during a pause
        // returns at pausedVolume.
        if (musicSource) musicSource->volume = MusicLevel();
        ShowMute(true);
        return;
    }
    isSoundOn = !isSoundOn;
    ApplySoundSetting();
    if (soundSource) soundSource->volume = isSoundOn ? 1.0f : 0.0f;
    ShowMute(false);
}

void AudioController::ApplySoundSetting() {
    const bool on = isSoundOn;
    world().ForEach<SoundSourceController>([on](SoundSourceController& s) { s.SetVolume(on); }, true);
}

void AudioController::SetVolume(bool pause) {
    // Recorded even while music is off, so a later unmute finds the right level.
    isPaused = pause;
    if (isMusicOn && musicSource) musicSource->volume = MusicLevel();
}

// ---------------------------------------------------------------- music

void AudioController::SetMusic(bool toGame) {
    // A run, or the menu, takes over the music player from the after-run schedule.
    if (afterRun_ && IsRoutineRunning(afterRun_)) StopRoutine(afterRun_);
    // The after-run schedule calls SwitchMusic directly instead of coming through here, since this
    // method would stop the very routine that is calling.
    SwitchMusic(toGame);
}

void AudioController::SwitchMusic(bool toGame) {
    // The old looper goes first, otherwise two could wait on the same menu piece and both restart
    // it.
    if (looper_ && IsRoutineRunning(looper_)) StopRoutine(looper_);
    PlayMusic(toGame ? gameMusic : menuMusic, toGame);
    // The run's piece loops in the player itself. The menu piece plays once at a time, and the
    // looper adds a rest before each repeat.
    if (!toGame) looper_ = StartRoutine(MusicLooper());
}

void AudioController::PlayMusic(const eng::Asset<eng::AudioClip>& clip, bool loop) {
    if (!musicSource) return;
    musicSource->Stop();
    musicSource->clip = clip;
    musicSource->loop = loop;
    musicSource->volume = MusicLevel();
    musicSource->Play();
}

bool AudioController::IsPlayingPiece(const eng::Asset<eng::AudioClip>& clip) const {
    // Compares the loaded clip only, so it stays true after the piece has ended or been stopped.
    // The looper relies on that during its rests, when nothing sounds but the menu piece is still
    // the one loaded.
    return musicSource && clip && musicSource->clip.get() == clip.get();
}

eng::Routine AudioController::MusicLooper() {
    if (!IsPlayingPiece(menuMusic)) co_return;
    for (;;) {
        while (musicSource && musicSource->isPlaying()) co_await eng::NextFrame();
        if (!IsPlayingPiece(menuMusic)) co_return;
        co_await eng::Seconds(WholeSecondsBetween(world(), menuRestMin, menuRestMax));
        // Checked before playing: another piece that took over must not be restarted.
        if (!IsPlayingPiece(menuMusic)) co_return;
        musicSource->Play();
    }
}

// ---------------------------------------------------------------- the start gesture

void AudioController::Starting(bool isStarting, float waitTime) {
    // Letting go only sets this flag. The fade already running sees it on its next frame and turns
    // into the fade back, so no second routine competes for the volumes.
    isStartAborted = !isStarting;
    if (!isStarting) return;
    // A new hold replaces a fade back that is still running.
    if (startFade_ && IsRoutineRunning(startFade_)) StopRoutine(startFade_);
    startFade_ = StartRoutine(StartingEnum(waitTime));
    if (isSoundOn && soundSource) soundSource->Play();
}

eng::Routine AudioController::StartingEnum(float waitTime) {
    eng::Clock& clock = world().clock();
    // A linear crossfade: with waitTime 2, at t = 0.5 the music is at 0.75 and the effects player
    // at 0.25. A waitTime of 0 skips the loop, so nothing is divided by zero.
    for (float t = 0; t < waitTime; t += clock.deltaTime()) {
        if (isMusicOn && musicSource) musicSource->volume = 1 - t / waitTime;
        if (isSoundOn && soundSource) soundSource->volume = t / waitTime;
        if (isStartAborted) break;
        co_await eng::NextFrame();
    }
    // Checked again after the loop, because the release can also come during the last frame's
    // wait, when the loop ends by time and not by the break.
    if (!isStartAborted) {
        // The menu piece has faded out and the run's music follows: it must not come back at
        // full volume for the frames in between.
        if (IsPlayingPiece(menuMusic)) musicSource->Stop();
        if (isMusicOn && musicSource) musicSource->volume = MusicLevel();
        if (isSoundOn && soundSource) soundSource->volume = 1;
        // Tells the after-run schedule that a run has begun, which ends its rest without bringing
        // the menu music back.
        isStarted = true;
        co_return;
    }
    // Back from where the fade had got to, not from silence, so nothing jumps.
    const float music0 = musicSource ? musicSource->volume : 0;
    const float sound0 = soundSource ? soundSource->volume : 0;
    for (float t = 0; t < abortFadeTime; t += clock.deltaTime()) {
        const float k = t / abortFadeTime;
        // From music0 = 0.4 to a level of 1, halfway through gives 0.4 + 0.6 * 0.5 = 0.7.
        // MusicLevel is read each frame, so a pause during the fade moves the target.
        if (isMusicOn && musicSource) musicSource->volume = music0 + (MusicLevel() - music0) * k;
        if (isSoundOn && soundSource) soundSource->volume = sound0 * (1 - k);
        co_await eng::NextFrame();
    }
    // The loop ends before k is used at 1, so the exact final level is set here.
    if (isMusicOn && musicSource) musicSource->volume = MusicLevel();
    // The charge is over; the effects that share its player must be heard again.
    if (soundSource) {
        soundSource->StopClip();
        soundSource->volume = isSoundOn ? 1.0f : 0.0f;
    }
}

// ---------------------------------------------------------------- effects

void AudioController::PlaySound(const eng::Asset<eng::AudioClip>& clip) {
    // Needs no test of isSoundOn: with sound off this player's volume is 0.
    if (soundSource && clip) soundSource->PlayOneShot(clip);
}

void AudioController::ChangeSpeed(float speed) {
    if (soundSource) soundSource->pitch = speed;
}

// ---------------------------------------------------------------- after a run

void AudioController::GameOver() {
    // Only one schedule may drive the music player, so a second call starts the wait afresh.
    if (afterRun_ && IsRoutineRunning(afterRun_)) StopRoutine(afterRun_);
    afterRun_ = StartRoutine(WaitToRestrart());
}

void AudioController::SetAdShowing(bool showing) {
    isAdShowing = showing;
    // Muted, not turned down: the volumes keep what the settings and fades made of them, so
    // nothing the player chose is lost and a muted player stays muted after the video.
    if (musicSource) musicSource->mute = showing;
    if (soundSource) soundSource->mute = showing;
    world().ForEach<SoundSourceController>([showing](SoundSourceController& s) { s.SetAdShowing(showing); },
                                           true);
}

void AudioController::OneMoreChance() {
    oneMoreChance = true;
}

// Works in three stages: silence while another chance may still be taken, the game-over piece
// once, then a rest before the menu music. Each stage can end early if the run goes on, another
// piece is loaded or a new start completes.
eng::Routine AudioController::WaitToRestrart() {
    eng::Clock& clock = world().clock();
    // Cleared first, so only a start gesture completed after this point can cut the rest short.
    isStarted = false;
    if (looper_ && IsRoutineRunning(looper_)) StopRoutine(looper_);
    if (musicSource) musicSource->Stop();
    for (float t = 0;; t += clock.deltaTime()) {
        // Tested before the time limit, so a chance taken during the last frame's wait still
        // counts.
        if (oneMoreChance) {
            // The run goes on: its music starts again, once.
            oneMoreChance = false;
            SwitchMusic(true);
            co_return;
        }
        if (t >= oneMoreChanceTime) break;
        co_await eng::NextFrame();
    }

    PlayMusic(gameOverMusic, false);
    while (IsPlayingPiece(gameOverMusic) && musicSource->isPlaying()) co_await eng::NextFrame();
    // Another piece was loaded while this one played, so its owner keeps the player.
    if (musicSource && musicSource->clip.get() != gameOverMusic.get()) co_return;

    const float rest = WholeSecondsBetween(world(), afterRunRestMin, afterRunRestMax);
    // Counted frame by frame instead of with one long sleep, so a completed start gesture ends the
    // wait on the next frame.
    for (float t = 0; t < rest && !isStarted; t += clock.deltaTime()) co_await eng::NextFrame();
    if (!isStarted) SwitchMusic(false);
}

// ---------------------------------------------------------------- dump and driver

void AudioController::DumpState(nlohmann::json& a) const {
    // Without a music player or a loaded clip, musicClip is written as null, not as an empty name.
    const bool music = musicSource && musicSource->clip;
    a["musicClip"] = music ? nlohmann::json(musicSource->clip.name) : nlohmann::json();
    a["musicPlaying"] = musicSource && musicSource->isPlaying();
    a["musicVolume"] = musicSource ? musicSource->volume : 0.0f;
    a["isMusicOn"] = isMusicOn;
    a["isSoundOn"] = isSoundOn;
    a["soundVolume"] = soundSource ? soundSource->volume : 0.0f;
    a["soundPitch"] = soundSource ? soundSource->pitch : 1.0f;
    a["isPaused"] = isPaused;
    a["isStarted"] = isStarted;
    a["isStartAborted"] = isStartAborted;
    a["oneMoreChance"] = oneMoreChance;
    a["isAdShowing"] = isAdShowing;
    a["musicMuted"] = musicSource && musicSource->mute;
    a["soundMuted"] = soundSource && soundSource->mute;
    a["soundVoices"] = soundSource ? soundSource->VoicesByClip() : std::map<std::string, int>{};
    a["menuLooper"] = looper_ && IsRoutineRunning(looper_);
    a["afterRun"] = afterRun_ && IsRoutineRunning(afterRun_);
    a["startFade"] = startFade_ && IsRoutineRunning(startFade_);
}

// `set audio.mute music|sound` presses a mute button the way the menu's will: through the game
// controller, which also saves the setting.
void AudioController::AddDriverHooks() {
    // The hook holds a Ref instead of a bare this and checks it on each call, so it fails cleanly
    // once the component is gone. Any value but the two words returns false and changes nothing.
    eng::Ref<AudioController> self(this);
    world().AddTestSetting("audio.mute", [self](const std::string& value) {
        AudioController* a = self.get();
        if (!a || (value != "music" && value != "sound")) return false;
        if (auto* gc = a->world().FindObjectOfType<GameController>())
            gc->Mute(value == "music");
        else
            a->Mute(value == "music");
        return true;
    });
}
