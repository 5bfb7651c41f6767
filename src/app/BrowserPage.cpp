#include "app/BrowserPage.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "arena/SpawnController.h"
#include "platform/Input.h"
#include "platform/Storage.h"
#include "platform/World.h"
#include "platform/render/Camera.h"

namespace browser {
namespace {

eng::World* gWorld = nullptr;

// The last few seconds of frames, for the page's frame-time figures.
struct FrameLog {
    static constexpr std::size_t kFrames = 600;
    std::array<double, kFrames> work{}, interval{};
    std::size_t next = 0, count = 0;
};
FrameLog gFrames;

bool DebugPage() {
    return EM_ASM_INT({ return Module.bbDebug ? 1 : 0; }) != 0;
}

nlohmann::json Summary(const std::array<double, FrameLog::kFrames>& values, std::size_t count) {
    std::vector<double> v(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(count));
    std::sort(v.begin(), v.end());
    if (v.empty()) return nlohmann::json::object();
    auto at = [&](double q) { return v[std::min(v.size() - 1, static_cast<std::size_t>(q * v.size()))]; };
    double sum = 0;
    for (double x : v) sum += x;
    return {{"frames", v.size()},
            {"mean", sum / v.size()},
            {"median", at(0.5)},
            {"p95", at(0.95)},
            {"max", v.back()}};
}

}  // namespace

void Attach(eng::World& world) {
    gWorld = &world;
}

void RecordFrame(double workMs, double intervalMs) {
    gFrames.work[gFrames.next] = workMs;
    gFrames.interval[gFrames.next] = intervalMs;
    gFrames.next = (gFrames.next + 1) % FrameLog::kFrames;
    gFrames.count = std::min(gFrames.count + 1, FrameLog::kFrames);
}

}  // namespace browser

using browser::gWorld;

// Android's back arrives as a history step, not a key: the page turns it into this.
extern "C" EMSCRIPTEN_KEEPALIVE void bb_back() {
    if (gWorld) gWorld->input().QueueBack();
}

// The phone turned upright: the picture is covered by the hint to turn it, so a run pauses.
extern "C" EMSCRIPTEN_KEEPALIVE void bb_covered() {
    if (gWorld) gWorld->input().QueueFocusLost();
}

// The driver's dump plus the page's own state: frame times and the save's trips to IndexedDB.
extern "C" EMSCRIPTEN_KEEPALIVE const char* bb_debug_dump() {
    static std::string text;
    nlohmann::json j = nlohmann::json::object();
    if (gWorld) gWorld->Dump(j);
    const eng::Storage::Flushes f = eng::Storage::FlushState();
    // The letterboxed picture as fractions of the window (left, bottom, width, height).
    nlohmann::json picture;
    if (eng::Camera* camera = gWorld ? eng::Camera::Main(*gWorld) : nullptr) {
        const eng::CameraView v = camera->View();
        const float w = static_cast<float>(std::max(1, gWorld->input().screenWidth())),
                    h = static_cast<float>(std::max(1, gWorld->input().screenHeight()));
        picture = {v.rectX / w, v.rectY / h, v.rectW / w, v.rectH / h};
    }
    j["page"] = {
        {"screen", {gWorld ? gWorld->input().screenWidth() : 0, gWorld ? gWorld->input().screenHeight() : 0}},
        {"picture", picture},
        {"storage",
         {{"ready", gWorld && gWorld->storage().Ready()},
          {"folder", gWorld ? gWorld->storage().Folder().string() : std::string()},
          {"asked", f.asked},
          {"stored", f.stored},
          {"failed", f.failed},
          {"busy", f.busy}}},
        {"frameWorkMs", browser::Summary(browser::gFrames.work, browser::gFrames.count)},
        {"frameIntervalMs", browser::Summary(browser::gFrames.interval, browser::gFrames.count)}};
    text = j.dump();
    return text.c_str();
}

// Where the world point (x, y) shows, as fractions of the window from its bottom left (the
// dump's UI rectangles use the same), or null without a camera.
extern "C" EMSCRIPTEN_KEEPALIVE const char* bb_debug_screen_point(float x, float y) {
    static std::string text;
    eng::Camera* camera = gWorld ? eng::Camera::Main(*gWorld) : nullptr;
    if (!camera) return "null";
    const eng::Input& in = gWorld->input();
    const eng::Vec3 s = camera->WorldToScreenPoint({x, y, 0});
    text = nlohmann::json::array({s.x / std::max(1, in.screenWidth()), s.y / std::max(1, in.screenHeight())})
               .dump();
    return text.c_str();
}

// A driver setting (`set NAME VALUE`): 0 done, 1 unknown, 2 bad value, 3 not a debug page.
extern "C" EMSCRIPTEN_KEEPALIVE int bb_debug_set(const char* name, const char* value) {
    if (!gWorld || !browser::DebugPage()) return 3;
    return gWorld->ApplyTestSetting(name, value);
}

// Forgets the frames so far, so figures cover only what comes next.
extern "C" EMSCRIPTEN_KEEPALIVE void bb_debug_reset_frames() {
    browser::gFrames = {};
}

// `count` more enemies from the spawner at once, as the crowd benchmark adds them; returns how
// many came (0 outside a debug page or without a spawner).
extern "C" EMSCRIPTEN_KEEPALIVE int bb_debug_crowd(int count) {
    if (!gWorld || !browser::DebugPage()) return 0;
    SpawnController* spawner = gWorld->FindObjectOfType<SpawnController>();
    int made = 0;
    for (int i = 0; spawner && i < count; ++i)
        if (spawner->CreateOne(false)) ++made;
    return made;
}
#endif
