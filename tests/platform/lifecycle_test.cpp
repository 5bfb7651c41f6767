// The order of hooks, destruction and the per-type registries.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/Settings.h"
#include "platform/World.h"
#include "support/param_names.h"

using namespace eng;

namespace {

// Where hooks are written down. Null means nobody is listening, and Note then drops the entry.
std::vector<std::string>* gLog = nullptr;
// An entry is the object's name and the hook, such as "Root.Awake", so two components on one
// object leave identical entries.
void Note(const Component& c, const char* hook) {
    if (gLog) gLog->push_back(c.object().name() + "." + hook);
}

struct Recorder : Component {
    void Awake() override { Note(*this, "Awake"); }
    void OnEnable() override { Note(*this, "OnEnable"); }
    void Start() override { Note(*this, "Start"); }
    void Update() override { Note(*this, "Update"); }
    void FixedUpdate() override { Note(*this, "FixedUpdate"); }
    void LateUpdate() override { Note(*this, "LateUpdate"); }
    void OnDisable() override { Note(*this, "OnDisable"); }
    void OnDestroy() override { Note(*this, "OnDestroy"); }
};

// Base is only queried for, never added itself, so a hit on it comes through a derived type.
struct Base : Component {};
struct DerivedA : Base {};
struct DerivedB : Base {};

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override { gLog = &log; }
    // The log is declared after the world and so destroyed before it. Clearing the pointer here
    // keeps a hook that runs while the world goes down from writing to a dead vector.
    void TearDown() override { gLog = nullptr; }
    // One frame with exactly one physics step.
    void Frame() { world.Tick(0.02); }
    // Hands over the entries and leaves the log empty, so each check sees only what happened since
    // the previous Take.
    std::vector<std::string> Take() { return std::exchange(log, {}); }
    World world;
    std::vector<std::string> log;
};

TEST_F(Lifecycle, CopyRunsCreationHooksTopDownAfterTheWholeTreeExists) {
    // A prototype built by hand: Root with two components, a child with one.
    Object* proto = world.CreateObject("Root");
    proto->SetActive(false);  // keeps the original out of the way
    // Reports from inside Awake whether the child can already be found; its entry follows directly
    // after its own "Root.Awake".
    struct SeesChild : Recorder {
        void Awake() override {
            Recorder::Awake();
            if (gLog) gLog->push_back(object().FindChild("Child") ? "child exists" : "child missing");
        }
    };
    proto->AddComponent<SeesChild>();
    proto->AddComponent<Recorder>();
    world.CreateObject("Child", proto)->AddComponent<Recorder>();
    Take();

    Object* copy = world.Instantiate(*proto);
    copy->SetActive(true);
    // Awake and OnEnable run as a pair for each component, not all Awakes first: Root's first
    // component finishes both before its second begins, and the child comes last.
    EXPECT_EQ(Take(), (std::vector<std::string>{"Root.Awake", "child exists", "Root.OnEnable", "Root.Awake",
                                                "Root.OnEnable", "Child.Awake", "Child.OnEnable"}));
    Frame();
    // Frame hooks go phase by phase instead: every Start, then every FixedUpdate, and so on. Three
    // entries per phase show that only the copy takes part, as the inactive prototype has three
    // Recorders of its own.
    EXPECT_EQ(Take(), (std::vector<std::string>{"Root.Start", "Root.Start", "Child.Start", "Root.FixedUpdate",
                                                "Root.FixedUpdate", "Child.FixedUpdate", "Root.Update",
                                                "Root.Update", "Child.Update", "Root.LateUpdate",
                                                "Root.LateUpdate", "Child.LateUpdate"}));
}

// Each case: what "Maker" does in its Update of the second frame, and every hook that the
// objects "Victim" (a Recorder, made before) and "Made" report in that frame and the next.
struct HookCase {
    const char* name;
    std::function<void(Component& maker)> action;
    // The action runs in frame1, which is the second frame ticked; frame2 is the one after it. The
    // very first frame is not compared.
    std::vector<std::string> frame1, frame2;
};

std::vector<HookCase> HookCases() {
    // A settled frame of Victim. It has no Start, because that ran in the first frame, whose log
    // is thrown away.
    const std::vector<std::string> victimFrame = {"Victim.FixedUpdate", "Victim.Update", "Victim.LateUpdate"};
    return {
        {"a copy made inside a frame hook wakes at once and starts next frame",
         [](Component& m) { m.world().CreateObject("Made")->AddComponent<Recorder>(); },
         {"Victim.FixedUpdate", "Made.Awake", "Made.OnEnable", "Victim.Update", "Victim.LateUpdate"},
         {"Made.Start", "Victim.FixedUpdate", "Made.FixedUpdate", "Victim.Update", "Made.Update",
          "Victim.LateUpdate", "Made.LateUpdate"}},
        {"an object made and destroyed in one frame never starts",
         [](Component& m) {
             Object* o = m.world().CreateObject("Made");
             o->AddComponent<Recorder>();
             // Destroy only marks the object here. It has already woken, and its OnDisable and
             // OnDestroy come after Victim.LateUpdate, before the next frame could give it a
             // Start.
             m.world().Destroy(o);
         },
         {"Victim.FixedUpdate", "Made.Awake", "Made.OnEnable", "Victim.Update", "Victim.LateUpdate",
          "Made.OnDisable", "Made.OnDestroy"},
         victimFrame},
        {"a destroyed object keeps this frame's later hooks",
         [](Component& m) { m.world().Destroy(m.world().Find("Victim")); },
         {"Victim.FixedUpdate", "Victim.Update", "Victim.LateUpdate", "Victim.OnDisable", "Victim.OnDestroy"},
         {}},
        {"a component added to a live object wakes at once",
         [](Component& m) { m.world().Find("Victim")->AddComponent<Recorder>(); },
         {"Victim.FixedUpdate", "Victim.Awake", "Victim.OnEnable", "Victim.Update", "Victim.LateUpdate"},
         {"Victim.Start", "Victim.FixedUpdate", "Victim.FixedUpdate", "Victim.Update", "Victim.Update",
          "Victim.LateUpdate", "Victim.LateUpdate"}},
        {"deactivating stops the hooks at once",
         [](Component& m) { m.world().Find("Victim")->SetActive(false); },
         {"Victim.FixedUpdate", "Victim.OnDisable"},
         {}},
        {"destroying a component alone leaves its object",
         [](Component& m) { m.world().Destroy(m.world().Find("Victim")->GetComponent<Recorder>()); },
         {"Victim.FixedUpdate", "Victim.Update", "Victim.LateUpdate", "Victim.OnDisable", "Victim.OnDestroy"},
         {}},
    };
}

class HookOrder : public Lifecycle, public ::testing::WithParamInterface<int> {};

TEST_P(HookOrder, Case) {
    // Copied out of the temporary vector, which is gone after this line.
    const HookCase c = HookCases()[static_cast<std::size_t>(GetParam())];
    SCOPED_TRACE(c.name);
    struct Maker : Component {
        std::function<void(Component&)> action;
        int frames = 0;
        void Update() override {
            // Acts exactly once, in the second frame, when Victim's Start is already behind it.
            if (++frames == 2) action(*this);
        }
    };
    // Maker is made before Victim, so its Update runs first. That is why the effects of an action
    // stand between Victim.FixedUpdate and Victim.Update, and why deactivating Victim still cuts
    // its Update in the same frame.
    world.CreateObject("Maker")->AddComponent<Maker>()->action = c.action;
    world.CreateObject("Victim")->AddComponent<Recorder>();
    Frame();
    Take();
    Frame();
    EXPECT_EQ(Take(), c.frame1);
    Frame();
    EXPECT_EQ(Take(), c.frame2);
}

// The parameter is an index into HookCases(), so the end of the range must match the number of
// cases: with 6, a seventh case would not run, and a larger range would index past the vector.
INSTANTIATE_TEST_SUITE_P(All, HookOrder, ::testing::Range(0, 6), [](const auto& i) {
    return testsupport::NamePart(HookCases()[static_cast<std::size_t>(i.param)].name);
});

TEST_F(Lifecycle, DestroyTakesTheSubtreeAtTheEndOfTheFrameAndRefsReadEmpty) {
    Object* root = world.CreateObject("Root");
    Object* child = world.CreateObject("Child", root);
    auto* comp = child->AddComponent<Recorder>();
    Ref<Object> rootRef(root), childRef(child);
    Ref<Recorder> compRef(comp);
    Frame();
    Take();
    world.Destroy(root);
    EXPECT_TRUE(childRef);  // still there until the frame ends
    Frame();
    // Only the root was passed to Destroy, yet the child and the component on it must go as well,
    // and each Ref must then read as empty.
    EXPECT_FALSE(rootRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(compRef);
    EXPECT_EQ(world.objectCount(), 0u);
    auto log1 = Take();
    EXPECT_EQ(log1.back(), "Child.OnDestroy");
}

TEST_F(Lifecycle, DelayedDestroyWaitsForGameTime) {
    Object* o = world.CreateObject("Later");
    Ref<Object> ref(o);
    world.Destroy(o, 0.1f);
    // The delay of 0.1 s is five steps of 0.02 s, so after four the object must still be there.
    for (int i = 0; i < 4; ++i) Frame();  // 0.08 s
    EXPECT_TRUE(ref);
    world.clock().SetTimeScale(0);
    // Ten more frames would pass the delay twice over if it were counted in frames or unscaled
    // time.
    for (int i = 0; i < 10; ++i) Frame();  // game time stands still
    EXPECT_TRUE(ref);
    world.clock().SetTimeScale(1);
    // Two frames, not one: the first brings game time to about 0.10 s, where rounding could
    // decide, the second to 0.12 s, clearly past the delay.
    Frame();
    Frame();
    EXPECT_FALSE(ref);
}

TEST_F(Lifecycle, InactiveObjectsWakeOnFirstActivation) {
    Object* parent = world.CreateObject("Parent");
    parent->SetActive(false);
    Object* child = world.CreateObject("Child", parent);
    child->AddComponent<Recorder>();
    Frame();
    // Not even Awake has run, although the child itself was never deactivated: an inactive parent
    // is enough to hold it back.
    EXPECT_TRUE(Take().empty());
    parent->SetActive(true);
    // Activating the parent wakes the child within the call, without a frame in between. Start
    // still waits for the next frame.
    EXPECT_EQ(Take(), (std::vector<std::string>{"Child.Awake", "Child.OnEnable"}));
    Frame();
    EXPECT_EQ(Take().front(), "Child.Start");
}

TEST_F(Lifecycle, DestroyInsideOnDestroyIsHandledInTheSameFrame) {
    struct Chain : Component {
        Ref<Object> next;
        void OnDestroy() override {
            // Runs while the world is already destroying A, so this request arrives in the middle
            // of that work. The single Frame below must still deal with B.
            if (next) world().Destroy(next.get());
        }
    };
    Object* a = world.CreateObject("A");
    Object* b = world.CreateObject("B");
    a->AddComponent<Chain>()->next = b;
    Ref<Object> rb(b);
    world.Destroy(a);
    Frame();
    EXPECT_FALSE(rb);
}

TEST_F(Lifecycle, TypeRegistriesFindDerivedTypesAndForgetDestroyedOnes) {
    Object* o1 = world.CreateObject("1");
    o1->AddComponent<DerivedA>();
    Object* o2 = world.CreateObject("2");
    o2->AddComponent<DerivedB>();
    Object* o3 = world.CreateObject("3");
    o3->AddComponent<DerivedA>();
    // Inactive objects are left out of a query unless it is passed true: Base finds two of the
    // three here, and DerivedA finds only the one on o1.
    o3->SetActive(false);
    EXPECT_EQ(world.FindObjectsOfType<Base>().size(), 2u);
    EXPECT_EQ(world.FindObjectsOfType<Base>(true).size(), 3u);
    EXPECT_EQ(world.FindObjectsOfType<DerivedA>().size(), 1u);
    EXPECT_NE(world.FindObjectOfType<DerivedB>(), nullptr);
    world.Destroy(o2);
    Frame();
    EXPECT_EQ(world.FindObjectOfType<DerivedB>(), nullptr);
    // With o2 destroyed and o3 inactive, only o1 is left to count.
    EXPECT_EQ(world.FindObjectsOfType<Base>().size(), 1u);
    // A type first seen after the query was made is still found.
    struct Late : Base {};
    world.CreateObject("4")->AddComponent<Late>();
    EXPECT_EQ(world.FindObjectsOfType<Base>().size(), 2u);
}

// Types that exist only to be made for the first time in the middle of a walk.
template <int I>
struct FirstOfItsType : Base {};

TEST_F(Lifecycle, ANewComponentTypeMadeDuringAWalkJoinsItSafely) {
    // The first component of a type adds a registry to every query, the walking one included;
    // eight new types outgrow any spare room the query's list had.
    world.CreateObject("Old")->AddComponent<DerivedA>();
    int seen = 0;
    bool made = false;
    world.ForEach<Base>([&](Base&) {
        ++seen;
        // The exchange returns the old value, so only the first visit goes on to create the new
        // object; later visits just count.
        if (std::exchange(made, true)) return;
        Object* o = world.CreateObject("New");
        // The fold adds FirstOfItsType<0> to FirstOfItsType<7>, all to the one new object.
        [&]<int... I>(std::integer_sequence<int, I...>) {
            (o->AddComponent<FirstOfItsType<I>>(), ...);
        }
        (std::make_integer_sequence<int, 8>{});
    });
    // The old component and the eight new ones: what is added during the walk is visited by the
    // same walk.
    EXPECT_EQ(seen, 9);
}

TEST_F(Lifecycle, TagsPathsAndParents) {
    Object* root = world.CreateObject("Root");
    Object* a = world.CreateObject("A", root);
    Object* b = world.CreateObject("B", a);
    b->SetTag("Player");
    b->AddComponent<DerivedA>();
    // A path searched from an object leaves out that object's own name, while one searched from
    // the world begins with the root's.
    EXPECT_EQ(root->Find("A/B"), b);
    EXPECT_EQ(world.Find("Root/A/B"), b);
    EXPECT_EQ(root->Find("A/C"), nullptr);
    EXPECT_EQ(b->Root(), root);
    EXPECT_EQ(world.FindWithTag("Player"), b);
    EXPECT_EQ(root->GetComponentInChildren<Base>(), b->GetComponent<Base>());
    // The search upwards includes the object it starts from, as B holds the component itself.
    EXPECT_EQ(b->GetComponentInParent<DerivedA>(), b->GetComponent<DerivedA>());
    b->SetTag("Enemy");
    EXPECT_EQ(world.FindWithTag("Player"), nullptr);
    EXPECT_EQ(world.FindObjectsWithTag("Enemy").size(), 1u);
    // B is not touched itself; it drops out of tag and component searches because its parent is
    // inactive.
    a->SetActive(false);
    EXPECT_EQ(world.FindWithTag("Enemy"), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Base>(), nullptr);
    EXPECT_NE(root->GetComponentInChildren<Base>(true), nullptr);
}

TEST_F(Lifecycle, ReferencesInsideACopyPointIntoTheCopy) {
    struct Holder : Component {
        Ref<Object> target;
        void Settings(SettingsVisitor& s) override { s("target", target); }
    };
    Object* proto = world.CreateObject("P");
    Object* inner = world.CreateObject("Inner", proto);
    Object* outside = world.CreateObject("Outside");
    auto* h = proto->AddComponent<Holder>();
    h->target = inner;
    Object* copy = world.Instantiate(*proto);
    // FindChild is asked of the copy, so a reference still pointing at the prototype's own Inner
    // would fail here.
    EXPECT_EQ(copy->GetComponent<Holder>()->target.get(), copy->FindChild("Inner"));
    h->target = outside;  // outside the copied tree: kept as is
    Object* copy2 = world.Instantiate(*proto);
    EXPECT_EQ(copy2->GetComponent<Holder>()->target.get(), outside);
}

}  // namespace

namespace {
// A system whose first use happens inside another system's step must not disturb that walk.
struct LateSystem : eng::System {
    int steps = 0;
    void FixedStep(eng::World&, float) override { ++steps; }
};
struct Spawning : eng::System {
    void FixedStep(eng::World& w, float) override {
        // FixedStep comes round on every tick, so the lookup keeps a second LateSystem from being
        // added.
        if (!w.GetSystem<LateSystem>()) w.AddSystem(std::make_unique<LateSystem>(), -5);
    }
};
TEST(Systems, AddedDuringAWalkJoinFromTheNextOne) {
    eng::World w;
    w.AddSystem(std::make_unique<Spawning>());
    w.Tick(0.02);
    auto* late = w.GetSystem<LateSystem>();
    ASSERT_NE(late, nullptr);
    // Added during the only step of the first tick, it must not be stepped in that same walk. The
    // second tick then gives it exactly one step.
    EXPECT_EQ(late->steps, 0);
    w.Tick(0.02);
    EXPECT_EQ(late->steps, 1);
}
}  // namespace
