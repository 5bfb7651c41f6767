// libFuzzer target for content loading: the bytes as a scene or template file, a sound recipe or
// a picture, read against the shipped content (the templates, pictures and sounds that entries
// name resolve in data/). Beyond "no crash, no leak, no UB, no hang": a parse that fails says
// why, and a template or scene either builds or reports what is wrong with it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/Object.h"
#include "platform/Resources.h"
#include "platform/SceneBuilder.h"
#include "platform/Template.h"
#include "platform/World.h"
#include "platform/audio/SoundRecipe.h"
#include "platform/render/Sprite.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

eng::World& TheWorld() {
    static eng::World* world = [] {
        auto* w = new eng::World();
        w->SetResources(std::make_unique<eng::Resources>(BB_SOURCE_DATA_DIR, w));
        return w;
    }();
    return *world;
}

void AsTemplate(eng::World& world, const nlohmann::json& j) {
    eng::Template t(world.resources(), "Fuzzed", "fuzzed.json", j);
    std::vector<eng::LoadError> errors;
    bool built = t.Build(&errors);
    Check(built == errors.empty());
    for (const auto& e : errors) Check(!e.message.empty());
}

void AsScene(eng::World& world, const nlohmann::json& j) {
    if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array()) return;
    nlohmann::json scene = j;
    std::vector<eng::LoadError> errors;
    eng::LoadContext ctx;
    ctx.file = "fuzzed-scene.json";
    ctx.errors = &errors;
    ctx.resources = &world.resources();
    ctx.world = &world;
    eng::SceneBuilder builder(world, ctx);
    std::vector<eng::Object*> roots;
    for (std::size_t i = 0; i < scene["objects"].size(); ++i) {
        eng::SceneBuilder::Annotate(scene["objects"][i], ctx.file, "/objects/" + std::to_string(i));
        if (eng::Object* o = builder.Build(scene["objects"][i], nullptr, true)) roots.push_back(o);
    }
    builder.ResolveReferences(roots);
    for (eng::Object* o : roots) eng::SceneBuilder::DeleteTree(o);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    eng::Log::SetLevel(eng::LogLevel::Off);
    eng::World& world = TheWorld();
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (!text.empty() && text[0] == '<') {
        // Ours to check; drawing is SDL_image's.
        auto sprite = eng::Sprite::FromSvg("fuzzed", text, error, false);
        Check(sprite || !error.empty());
        if (sprite) Check(sprite->size().x > 0 && sprite->size().x <= eng::Sprite::kMaxSvgSide);
        return 0;
    }
    nlohmann::json j;
    if (!eng::ParseJson(text, j, error)) {
        Check(!error.empty());
        return 0;
    }
    AsTemplate(world, j);
    AsScene(world, j);
    eng::synth::Recipe recipe;
    eng::synth::ParseRecipe(j, recipe, error);
    return 0;
}
