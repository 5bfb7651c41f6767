#include "weapons/LeadController.h"

#include <nlohmann/json.hpp>

#include "platform/Object.h"
#include "platform/Settings.h"
#include "platform/World.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider.h"
#include "platform/render/ParticleSystem.h"
#include "player/PlayerController.h"

namespace {

const bool kRegistered = eng::RegisterComponent<LeadController>("LeadController");

// The driver's `dump` lists every lead stream: one section per world, on a small object of its
// own, so it does not come and go with single pours.
class LeadDump : public eng::Component {
public:
    static void EnsureIn(eng::World& world) {
        if (world.FindObjectOfType<LeadDump>(true)) return;
        world.CreateObject("LeadDump")->AddComponent<LeadDump>();
    }
    void Awake() override {
        world().AddDumpSection(this, [this](nlohmann::json& out) {
            nlohmann::json list = nlohmann::json::array();
            world().ForEach<LeadController>([&](LeadController& l) {
                const eng::Vec3 top = l.LeadRoot().transform().position();
                list.push_back({{"ID", l.ID},
                                {"top", {top.x, top.y}},
                                {"scaleY", l.transform().localScale().y},
                                {"canAttack", l.canAttack},
                                {"isAborted", l.isAborted},
                                {"hasShape", static_cast<bool>(l.col)}});
            });
            out["leads"] = std::move(list);
        });
    }
};

}  // namespace

void LeadController::Settings(eng::SettingsVisitor& s) {
    WeaponController::Settings(s);
    s("separateOffset", separateOffset);
    s("growTime", growTime);
    s("growScale", growScale);
    s("growDrop", growDrop);
    s("inertTime", inertTime);
    s("soundFade", soundFade);
}

eng::Object& LeadController::LeadRoot() {
    eng::Object* parent = object().parent();
    return parent ? *parent : object();
}

void LeadController::Awake() {
    WeaponController::Awake();
    LeadDump::EnsureIn(world());
    audioSource = LeadRoot().GetComponent<eng::AudioSource>();
    playCont = playerCont;
    StartRoutine(Separate());
}

void LeadController::Drop(bool withVelocity) {
    WeaponController::Drop(withVelocity);
    isAborted = true;
}

eng::Routine LeadController::Separate() {
    // A lead made outside a pourer has no one to charge and stays unarmed where it is.
    while (ID == -1) co_await eng::NextFrame();
    eng::Object& root = LeadRoot();
    if (root.parent()) {
        root.transform().SetLocalPosition(separateOffset);
        // From here it pours where it is, whatever its pourer does next.
        root.SetParent(nullptr, true);
    }
    canAttack = true;
    root.transform().SetLocalScale({1, 1, 1});
}

void LeadController::StartPouring(float pourTime) {
    particles = LeadRoot().GetComponentInChildren<eng::ParticleSystem>();
    if (particles) {
        particles->duration = pourTime;
        particles->Play();
    }
    StartRoutine(ChangeSize(pourTime));
    StartRoutine(AbortListener());
}

eng::Routine LeadController::AbortListener() {
    while (!isAborted) co_await eng::NextFrame();
    if (particles) particles->Stop();
}

eng::Routine LeadController::ChangeSize(float pourTime) {
    eng::Clock& clock = world().clock();
    eng::Transform& t = transform();
    const eng::Vec3 s0 = t.localScale();
    eng::Vec3 p0 = t.localPosition();
    p0.z = 0;
    // u runs 0..1 over the phase; the stream hangs from its top, so stretching it while its
    // centre goes down keeps the top at the lip while the bottom reaches for the floor.
    auto shape = [&](float stretch, float drop) {
        t.SetLocalScale({s0.x, s0.y + growScale * stretch, s0.z});
        t.SetLocalPosition({p0.x, p0.y - growDrop * drop, 0});
    };
    const float grow = growTime > 0 ? growTime : 1;

    for (float i = 0; i < grow; i += clock.deltaTime()) {
        shape(i / grow, i / grow);
        co_await eng::NextFrame();
    }
    shape(1, 1);
    p0.y -= growDrop;

    for (float i = 0; i < pourTime - grow; i += clock.deltaTime()) {
        if (isAborted) {
            if (particles) particles->Stop();
            break;
        }
        co_await eng::NextFrame();
    }

    StartRoutine(StopSound());
    // The top now falls to the bottom, which stays on the floor.
    for (float i = 0; i < grow; i += clock.deltaTime()) {
        shape(1 - i / grow, i / grow);
        co_await eng::NextFrame();
    }
    shape(0, 1);
    if (col) world().Destroy(col.get());
    co_await eng::Seconds(inertTime);
    world().Destroy(&LeadRoot());
}

eng::Routine LeadController::StopSound() {
    if (!audioSource || !(audioSource->volume > 0)) co_return;
    const float from = audioSource->volume;
    eng::Clock& clock = world().clock();
    for (float i = 0; i < soundFade; i += clock.deltaTime()) {
        if (!audioSource) co_return;
        audioSource->volume = from * (1 - i / soundFade);
        co_await eng::NextFrame();
    }
    if (audioSource) audioSource->volume = 0;
}

void LeadController::OnDestroy() {
    eng::Object& root = LeadRoot();
    if (&root != &object()) world().Destroy(&root);
}

void LeadController::OnTriggerStay(eng::Collider& other) {
    if (playerCont && other.CompareTagOrBody("Player")) playerCont->TriggerBurn(ID);
}
