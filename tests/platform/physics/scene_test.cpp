// Physics components from scene and template files: every setting reaches Box2D, bad values are
// load errors, and copies of a template get bodies of their own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "physics_test_util.h"
#include "platform/Resources.h"
#include "platform/SceneManager.h"
#include "platform/Template.h"
#include "platform/physics/PolygonCollider2D.h"
#include "support/content_folder.h"

using namespace eng;
using namespace phys_test;
namespace fs = std::filesystem;

namespace {

// Writes scene and template files into a content folder, loads them into a World, and checks the
// resulting components, the Box2D bodies behind them and the text of load errors. SetUp lists
// "main" as the only scene, so index 0 in Load means scenes/main.json, which a test has to write
// before it calls Load. Some checks read the components' own getters and others ask Box2D or run
// queries, which shows that a setting was not merely stored.
class PhysScene : public testsupport::ContentTest {
protected:
    void SetUp() override { Write("scenes/build.json", R"({"scenes": ["main"]})"); }
    // Returns the load errors as one text, empty when the scene loaded without any. The resources
    // are set first because the scene is read through them.
    std::string Load(World& w) {
        w.SetResources(std::make_unique<Resources>(root, &w));
        std::vector<LoadError> errors;
        w.scenes().LoadScene(0, &errors);
        return testsupport::ErrorText(errors);
    }
};

TEST_F(PhysScene, SettingsReachTheBodiesShapesAndJoints) {
    Write("scenes/main.json", R"({"objects": [
        {"name": "Settings", "components": [{"type": "PhysicsSettings2D", "gravity": [0, -50]}]},
        {"name": "Ground", "layer": 9, "components": [
            {"type": "EdgeCollider2D", "points": [[-100, 0], [100, 0]], "friction": 0.9}]},
        {"name": "Torso", "position": [0, 20], "layer": 10, "components": [
            {"type": "RigidBody2D", "bodyType": "kinematic", "mass": 3, "linearDrag": 2,
             "angularDrag": 0.5, "gravityScale": 0.5, "fixedRotation": true, "bullet": true,
             "sleepMode": "never"},
            {"type": "BoxCollider2D", "size": [4, 8], "offset": [0, 1], "bounciness": 0.25}],
         "children": [
            {"name": "Arm", "position": [5, 2], "components": [
                {"type": "RigidBody2D"},
                {"type": "CircleCollider2D", "radius": 1.5, "isTrigger": true},
                {"type": "HingeJoint2D", "connectedBody": "..", "anchor": [-1, 0], "useLimits": true,
                 "limits": [-20, 45]}]},
            {"name": "Shield", "components": [
                {"type": "PolygonCollider2D", "points": [[0, 0], [4, 0], [4, 4], [2, 1], [0, 4]]}]}]}]})");
    // The hinge names its connected body by path from the file's root; ".." is not a path, so
    // the scene above must fail, and the fixed one below load.
    {
        // The failing load gets a World of its own, gone before the second load, so nothing half
        // built can affect the checks below.
        World w;
        EXPECT_NE(Load(w), "");
    }
    // The inner block closes the input stream before Write replaces the same file.
    std::string text;
    {
        std::ifstream in(root / "scenes/main.json");
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The 4 is the length of the search text with its two quotes. It occurs once in the file, so
    // only the hinge's connectedBody changes.
    text.replace(text.find("\"..\""), 4, "\"/Torso\"");
    Write("scenes/main.json", text);
    World w;
    ASSERT_EQ(Load(w), "");
    auto& phys = PhysicsWorld::Of(w);
    EXPECT_EQ(phys.gravity(), (Vec2{0, -50}));

    Object* torso = w.Find("Torso");
    auto* rb = torso->GetComponent<RigidBody2D>();
    EXPECT_EQ(rb->bodyType(), BodyType2D::Kinematic);
    EXPECT_FLOAT_EQ(rb->mass(), 3);
    EXPECT_FLOAT_EQ(rb->linearDrag(), 2);
    EXPECT_FLOAT_EQ(rb->gravityScale(), 0.5f);
    EXPECT_TRUE(rb->fixedRotation());
    EXPECT_TRUE(rb->bullet());
    EXPECT_EQ(rb->sleepMode(), SleepMode2D::Never);
    // ...and Box2D got them.
    const b2Body* body = nullptr;
    // The torso is the only object the file makes kinematic, so its body can be found by type
    // alone.
    for (const b2Body* b = phys.box2d().GetBodyList(); b; b = b->GetNext())
        if (b->GetType() == b2_kinematicBody) body = b;
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->IsBullet());
    EXPECT_TRUE(body->IsFixedRotation());
    EXPECT_FALSE(body->IsSleepingAllowed());
    EXPECT_FLOAT_EQ(body->GetLinearDamping(), 2);

    auto* box = torso->GetComponent<BoxCollider2D>();
    EXPECT_EQ(box->size(), (Vec2{4, 8}));
    EXPECT_FLOAT_EQ(box->bounciness(), 0.25f);
    // With the torso at y 20, height 8 and offset 1, the box spans y 17 to 25. Without the offset
    // it would end at 24 and miss 24.5.
    EXPECT_EQ(phys.OverlapPoint({0, 24.5f}), box) << "offset moves the box up by 1";
    EXPECT_EQ(phys.OverlapPoint({0, 15.5f}), nullptr);

    Object* arm = w.Find("Torso/Arm");
    auto* circle = arm->GetComponent<CircleCollider2D>();
    EXPECT_TRUE(circle->isTrigger());
    EXPECT_FLOAT_EQ(circle->radius(), 1.5f);
    // The arm has a RigidBody2D of its own, so its collider belongs to that one and not to the
    // torso's.
    EXPECT_EQ(circle->attachedRigidbody(), arm->GetComponent<RigidBody2D>());
    auto* hinge = arm->GetComponent<HingeJoint2D>();
    EXPECT_EQ(hinge->connectedBody(), rb);
    EXPECT_TRUE(hinge->isActive());
    EXPECT_EQ(hinge->limits(), (Vec2{-20, 45}));

    // The concave shield (a notch at the top) belongs to the torso's body and has the notch.
    Object* shield = w.Find("Torso/Shield");
    auto* poly = shield->GetComponent<PolygonCollider2D>();
    EXPECT_EQ(poly->attachedRigidbody(), rb);
    EXPECT_EQ(phys.OverlapPoint({3, 20.5f}), poly);
    // In the shield's own coordinates this is (2.5, 3.5). The notch's right side runs from (2, 1)
    // to (4, 4), so at x 2.5 the solid part ends at y 1.75. A convex hull would fill the notch and
    // contain the point. The torso's box ends at x 2, so it cannot be hit instead.
    EXPECT_EQ(phys.OverlapPoint({2.5f, 23.5f}), nullptr) << "inside the notch";

    Object* ground = w.Find("Ground");
    EXPECT_EQ(ground->layer(), 9);
    auto* edge = ground->GetComponent<EdgeCollider2D>();
    EXPECT_FLOAT_EQ(edge->friction(), 0.9f);
    RaycastHit2D hit;
    // At x 50 the ray is clear of the torso and its children, and falls 10 units to the ground.
    ASSERT_TRUE(phys.Raycast({50, 10}, {0, -1}, 100, hit));
    EXPECT_EQ(hit.collider, edge);
    EXPECT_NEAR(hit.distance, 10, 1e-3);
}

// Three mistakes in two components are all expected from a single load, so loading must carry on
// after the first. Each path gives the component's index and the field; for a wrong bodyType the
// message also lists the accepted words.
TEST_F(PhysScene, BadValuesAreLoadErrorsWithTheirPath) {
    Write("scenes/main.json", R"({"objects": [{"name": "A", "components": [
        {"type": "RigidBody2D", "bodyType": "floppy", "sleepMode": 3},
        {"type": "BoxCollider2D", "size": "big"}]}]})");
    World w;
    const std::string errors = Load(w);
    EXPECT_NE(errors.find("/objects/0/components/0/bodyType"), std::string::npos) << errors;
    EXPECT_NE(errors.find("\"dynamic\", \"kinematic\" or \"static\""), std::string::npos) << errors;
    EXPECT_NE(errors.find("/objects/0/components/0/sleepMode"), std::string::npos) << errors;
    EXPECT_NE(errors.find("/objects/0/components/1/size"), std::string::npos) << errors;
}

TEST_F(PhysScene, TemplateCopiesGetTheirOwnBodiesAndHinges) {
    Write("templates/dummy.json", R"({"name": "Dummy", "components": [
            {"type": "RigidBody2D", "gravityScale": 0},
            {"type": "BoxCollider2D", "size": [4, 8]}],
        "children": [{"name": "Arm", "position": [4, 0], "components": [
            {"type": "RigidBody2D", "gravityScale": 0},
            {"type": "BoxCollider2D", "size": [4, 1]},
            {"type": "HingeJoint2D", "connectedBody": ".", "anchor": [-2, 0]}]}]})");
    // An empty scene, so the body counts below come from the copies alone.
    Write("scenes/main.json", R"({"objects": []})");
    World w;
    ASSERT_EQ(Load(w), "");
    const Template* t = w.resources().Get<Template>("dummy");
    ASSERT_NE(t, nullptr);
    Object* a = w.Instantiate(*t, {0, 0, 0}, Quat{});
    Object* b = w.Instantiate(*t, {50, 0, 0}, Quat{});
    // A copy of a live copy must not share its runtime state either.
    Object* c = w.Instantiate(*a, {100, 0, 0}, Quat{});
    auto& phys = PhysicsWorld::Of(w);
    // Three copies with two bodies each, the root's and the arm's.
    EXPECT_EQ(phys.bodyCount(), 6u);
    for (Object* o : {a, b, c}) {
        auto* hinge = o->Find("Arm")->GetComponent<HingeJoint2D>();
        EXPECT_EQ(hinge->connectedBody(), o->GetComponent<RigidBody2D>()) << "points into its own copy";
        EXPECT_TRUE(hinge->isActive());
    }
    // Only the first copy is pushed, after the third was made from it. Ten steps of 0.02 s at
    // speed 10 would carry a free body 2 units; the bound of 0.5 leaves room for the arm it has to
    // drag. With gravity scaled to 0, the other copies move only if they share state with it.
    a->GetComponent<RigidBody2D>()->SetVelocity({10, 0});
    Steps(w, 10);
    EXPECT_GT(a->transform().position().x, 0.5f);
    EXPECT_NEAR(b->transform().position().x, 50, 1e-3);
    EXPECT_NEAR(c->transform().position().x, 100, 1e-3);
    w.Destroy(a);
    Steps(w, 1);
    // Destroying the root removes the arm's body as well: 6 less 2.
    EXPECT_EQ(phys.bodyCount(), 4u);
}

}  // namespace
