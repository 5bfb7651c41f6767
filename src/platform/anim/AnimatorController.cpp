/*
 * Turns a JSON description of clips, states and transitions into a controller whose
 * cross-references are indices, and registers it as a resource kind. Parse works in a fixed order,
 * because each part looks up names from the one before: clips, then states, then the default state
 * and the transitions. Problems gather in one JsonProblems object that is passed down through the
 * readers; loops stop once it has failed, and the first message is what the caller gets. Only when
 * all went well does Parse build the per-state transition lists that the animator walks.
 */
#include "platform/anim/AnimatorController.h"

#include <algorithm>

#include "platform/Json.h"
#include "platform/JsonFields.h"
#include "platform/Math.h"
#include "platform/Resources.h"
#include "platform/Settings.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

constexpr double kMaxClipSeconds = 600;

// On an unknown name p keeps its value, so the caller must report the failure before relying on
// the property.
bool ParseProperty(const std::string& s, AnimProperty& p) {
    static const std::pair<const char*, AnimProperty> kNames[] = {
        {"position", AnimProperty::Position}, {"rotation", AnimProperty::Rotation},
        {"scale", AnimProperty::Scale},       {"active", AnimProperty::Active},
        {"sprite", AnimProperty::Sprite},     {"color", AnimProperty::Color}};
    for (auto& [n, v] : kNames)
        if (s == n) {
            p = v;
            return true;
        }
    return false;
}

// Accepts two or three numbers. With two, the remaining elements keep what the caller put there,
// which is why ReadValue zeroes the array first. count is set only on success.
bool ReadNumbers(const nlohmann::json& v, std::array<float, 4>& out, int& count) {
    if (!v.is_array() || v.size() < 2 || v.size() > 3) return false;
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_number()) return false;
        out[i] = v[i].get<float>();
    }
    count = static_cast<int>(v.size());
    return true;
}

// One key's value; `count` is how many numbers it gave (all keys of a track must agree).
bool ReadValue(AnimProperty p, const nlohmann::json& v, std::array<float, 4>& out, std::string& sprite,
               int& count, std::string& expected) {
    out = {0, 0, 0, 0};
    switch (p) {
        case AnimProperty::Position:
            // The expected text is filled in before the value is looked at, so ReadTrack can quote
            // it whichever check fails.
            expected = "[x, y] or [x, y, z]";
            return ReadNumbers(v, out, count);
        case AnimProperty::Rotation:
            expected = "degrees about z";
            count = 1;
            if (!v.is_number()) return false;
            out[0] = v.get<float>();
            return true;
        case AnimProperty::Scale:
            expected = "a number or [x, y] or [x, y, z]";
            if (v.is_number()) {
                // One number scales x and y only. It counts as two values, so such keys mix with
                // [x, y] keys in a track but not with [x, y, z], and Apply leaves the z scale
                // alone.
                out[0] = out[1] = v.get<float>();
                count = 2;
                return true;
            }
            return ReadNumbers(v, out, count);
        case AnimProperty::Active:
            expected = "true or false";
            count = 1;
            if (!v.is_boolean()) return false;
            // Switches are stored as 1 or 0 in the same float array as everything else; Apply
            // compares with 0.5.
            out[0] = v.get<bool>() ? 1.0f : 0.0f;
            return true;
        case AnimProperty::Sprite:
            expected = "a sprite name";
            count = 1;
            if (!v.is_string() || v.get<std::string>().empty()) return false;
            sprite = v.get<std::string>();
            return true;
        case AnimProperty::Color: {
            expected = SettingTraits<Color>::Expected();
            // Four values whichever way the colour was written, so hex and list forms can be mixed
            // in one track.
            count = 4;
            nlohmann::json unused;
            // The colour reader wants a visitor; this one writes into a throwaway value just to
            // satisfy the call.
            SettingsVisitor ignore = SettingsVisitor::Writer(unused);
            Color c;
            if (!SettingTraits<Color>::Read(v, c, ignore)) return false;
            out = {c.r, c.g, c.b, c.a};
            return true;
        }
    }
    return false;
}

// Fills one track. Its times, values and sprites run in parallel, so a key index found from the
// times serves for the other two.
void ReadTrack(const nlohmann::json& j, const std::string& path, float length, AnimTrack& t,
               JsonProblems& p) {
    JsonFields f(j, path, p);
    if (!f.ok()) return;
    t.path = f.String("path", "");
    // Both "." and an empty path mean the animator's own object, and Bind tests only for the empty
    // one.
    if (t.path == ".") t.path.clear();
    std::string prop = f.String("property", "");
    if (!ParseProperty(prop, t.property))
        p.Add(f.PathOf("property"),
              "expected position, rotation, scale, active, sprite or color, got '" + prop + "'");
    bool switches = t.property == AnimProperty::Active || t.property == AnimProperty::Sprite;
    // The default depends on the property, so it has to be read after it: sprite and active tracks
    // need no "interp" at all.
    std::string interp = f.String("interp", switches ? "step" : "linear");
    if (interp == "linear")
        t.interp = Interp::Linear;
    else if (interp == "step")
        t.interp = Interp::Step;
    else if (interp == "smooth")
        t.interp = Interp::Smooth;
    else
        p.Add(f.PathOf("interp"), "expected linear, smooth or step, got '" + interp + "'");
    if (switches && t.interp != Interp::Step)
        p.Add(f.PathOf("interp"), prop + " keys switch; only step fits");
    const nlohmann::json* keys = f.Get("keys");
    f.Finish();
    // Key values are read according to the property, so there is no point in going on once that or
    // anything earlier is wrong.
    if (p.failed()) return;
    if (!keys || !keys->is_array() || keys->empty()) {
        p.Add(f.PathOf("keys"), "expected a list of [time, value] keys");
        return;
    }
    int count = -1;
    for (std::size_t i = 0; i < keys->size(); ++i) {
        const auto& k = (*keys)[i];
        std::string kp = f.PathOf("keys") + "/" + std::to_string(i);
        if (!k.is_array() || k.size() != 2 || !k[0].is_number()) {
            p.Add(kp, "expected [time, value], got " + DescribeJson(k));
            return;
        }
        float time = k[0].get<float>();
        // Times must rise strictly: keys at 0, 0.3 and 0.3 fail at the third one. Both sides are
        // floats, so a key written with the same number as the clip's length still counts as
        // inside it.
        if (time < 0 || time > length || (!t.times.empty() && time <= t.times.back())) {
            p.Add(kp + "/0", "key times must rise within 0.." + nlohmann::json(length).dump());
            return;
        }
        std::array<float, 4> v;
        std::string sprite, expected;
        int n = 0;
        if (!ReadValue(t.property, k[1], v, sprite, n, expected)) {
            p.Add(kp + "/1", "expected " + expected + ", got " + DescribeJson(k[1]));
            return;
        }
        // The track keeps a single component count, which tells Apply whether z is animated; mixed
        // keys would leave that undecided. The first key sets the number, as count starts at -1.
        if (count >= 0 && n != count) {
            p.Add(kp + "/1", "every key of a track gives the same number of values");
            return;
        }
        count = n;
        t.times.push_back(time);
        t.values.push_back(v);
        // Pushed for every property, empty unless it is a sprite track, to keep the three lists
        // the same length.
        t.sprites.push_back(std::move(sprite));
    }
    t.components = count;
}

// The length is read first because key times are checked against it. Tracks and events are both
// optional, so a clip can serve as a plain wait.
void ReadClip(const nlohmann::json& j, const std::string& path, AnimationClip& c, JsonProblems& p) {
    JsonFields f(j, path, p);
    if (!f.ok()) return;
    c.length = static_cast<float>(f.Number("length", 1, 0.001, kMaxClipSeconds));
    c.loop = f.Bool("loop", false);
    const nlohmann::json* tracks = f.Get("tracks");
    const nlohmann::json* events = f.Get("events");
    f.Finish();
    if (tracks) {
        if (!tracks->is_array()) {
            p.Add(f.PathOf("tracks"), "expected a list of tracks, got " + DescribeJson(*tracks));
        } else {
            c.tracks.resize(tracks->size());
            for (std::size_t i = 0; i < tracks->size() && !p.failed(); ++i)
                ReadTrack((*tracks)[i], f.PathOf("tracks") + "/" + std::to_string(i), c.length, c.tracks[i],
                          p);
        }
    }
    if (events) {
        if (!events->is_array()) {
            p.Add(f.PathOf("events"), "expected a list of {time, name}, got " + DescribeJson(*events));
            return;
        }
        for (std::size_t i = 0; i < events->size() && !p.failed(); ++i) {
            JsonFields e((*events)[i], f.PathOf("events") + "/" + std::to_string(i), p);
            AnimEvent ev;
            ev.time = static_cast<float>(e.Number("time", 0, 0, c.length));
            ev.name = e.String("name", "");
            if (ev.name.empty()) p.Add(e.PathOf("name"), "an event needs a name");
            e.Finish();
            c.events.push_back(std::move(ev));
        }
        // FireEvents walks the list in order within a pass and relies on this sorting. Being
        // stable, it keeps events at the same time in file order.
        std::stable_sort(c.events.begin(), c.events.end(),
                         [](const AnimEvent& a, const AnimEvent& b) { return a.time < b.time; });
    }
}

}  // namespace

// The index maps compare with std::less<>, so a string_view is looked up without building a
// string. -1 means not found.
int AnimatorController::FindState(std::string_view n) const {
    auto it = stateIndex_.find(n);
    return it == stateIndex_.end() ? -1 : it->second;
}

int AnimatorController::FindTrigger(std::string_view n) const {
    auto it = triggerIndex_.find(n);
    return it == triggerIndex_.end() ? -1 : it->second;
}

// Clears c before reading, so nothing from an earlier load remains except name and file. On
// failure c may be partly filled and has no transition lists, so it must not be played.
bool AnimatorController::Parse(const nlohmann::json& j, AnimatorController& c, std::string& error) {
    JsonProblems p;
    JsonFields f(j, "", p);
    std::string name = c.name;
    std::filesystem::path file = c.file;
    c = AnimatorController{};
    c.name = std::move(name);
    c.file = std::move(file);
    if (!f.ok()) {
        error = p.first;
        return false;
    }
    std::map<std::string, int, std::less<>> clipIndex;
    if (const nlohmann::json* clips = f.Get("clips")) {
        if (!clips->is_object())
            p.Add("/clips", "expected an object of named clips, got " + DescribeJson(*clips));
        else
            for (auto it = clips->begin(); it != clips->end() && !p.failed(); ++it) {
                AnimationClip clip;
                clip.name = it.key();
                ReadClip(it.value(), "/clips/" + it.key(), clip, p);
                // The index is the size before the push. JSON objects are walked in key order, so
                // indices follow the sorted names, not the order in the file.
                clipIndex[it.key()] = static_cast<int>(c.clips.size());
                c.clips.push_back(std::move(clip));
            }
    }
    const nlohmann::json* states = f.Get("states");
    if (!states || !states->is_object() || states->empty()) {
        p.Add("/states", "expected an object of named states");
    } else {
        for (auto it = states->begin(); it != states->end() && !p.failed(); ++it) {
            std::string sp = "/states/" + it.key();
            if (it.key() == "any") p.Add(sp, "'any' names every state in transitions; pick another name");
            JsonFields sf(it.value(), sp, p);
            AnimState st;
            st.name = it.key();
            // Speeds are never negative, so Advance only moves forward through a clip. A state at
            // speed 0 holds its pose and crosses no exit time.
            st.speed = static_cast<float>(sf.Number("speed", 1, 0, 100));
            const nlohmann::json* clip = sf.Get("clip");
            sf.Finish();
            if (!clip) {
                p.Add(sp + "/clip", "a state needs a clip (a name from \"clips\" or one written here)");
            } else if (clip->is_string()) {
                auto ci = clipIndex.find(clip->get<std::string>());
                if (ci == clipIndex.end())
                    p.Add(sp + "/clip", "no clip named '" + clip->get<std::string>() + "'");
                else
                    st.clip = ci->second;
            } else {
                // An inline clip joins the same list under the state's name but stays out of
                // clipIndex, so other states cannot refer to it.
                AnimationClip inl;
                inl.name = st.name;
                ReadClip(*clip, sp + "/clip", inl, p);
                st.clip = static_cast<int>(c.clips.size());
                c.clips.push_back(std::move(inl));
            }
            // Must come before the push, which moves st and its name away.
            c.stateIndex_[st.name] = static_cast<int>(c.states.size());
            c.states.push_back(std::move(st));
        }
    }
    std::string def = f.String("default", "");
    if (!p.failed()) {
        c.defaultState = c.FindState(def);
        if (c.defaultState < 0) p.Add("/default", "no state named '" + def + "'");
    }
    if (const nlohmann::json* ts = f.Get("transitions"); ts && !p.failed()) {
        if (!ts->is_array())
            p.Add("/transitions", "expected a list of transitions, got " + DescribeJson(*ts));
        else
            for (std::size_t i = 0; i < ts->size() && !p.failed(); ++i) {
                std::string tp = "/transitions/" + std::to_string(i);
                JsonFields tf((*ts)[i], tp, p);
                AnimTransition t;
                std::string from = tf.String("from", ""), to = tf.String("to", "");
                // -1 is both the mark for "any" and FindState's answer for an unknown name, so the
                // next check has to look at the text as well.
                t.from = from == "any" ? -1 : c.FindState(from);
                if (from != "any" && t.from < 0) p.Add(tf.PathOf("from"), "no state named '" + from + "'");
                t.to = c.FindState(to);
                if (t.to < 0) p.Add(tf.PathOf("to"), "no state named '" + to + "'");
                std::string trig = tf.String("trigger", "");
                t.exitTime = static_cast<float>(tf.Number("exitTime", -1, 0, 1000));
                t.duration = static_cast<float>(tf.Number("duration", 0, 0, 10));
                t.offset = static_cast<float>(tf.Number("offset", 0, 0, 1));
                t.toSelf = tf.Bool("toSelf", false);
                tf.Finish();
                // ReadyTransition counts on this: a transition with neither would be ready at
                // once, every time.
                if (trig.empty() && !tf.Has("exitTime"))
                    p.Add(tp, "a transition needs a trigger, an exit time or both");
                if (!trig.empty()) {
                    // A trigger gets its index at first use: "Attack", "Stop", "Attack" give 0, 1,
                    // 0 and two entries in triggers. The animator sizes its flags by that list.
                    auto [ti, added] = c.triggerIndex_.try_emplace(trig, static_cast<int>(c.triggers.size()));
                    if (added) c.triggers.push_back(trig);
                    t.trigger = ti->second;
                }
                c.transitions.push_back(t);
            }
    }
    f.Finish();
    if (p.failed()) {
        error = p.first;
        return false;
    }
    // Two passes put any-state transitions ahead of a state's own. With Attack as state 0 and Idle
    // as 1, and transitions Idle to Attack, Attack to Idle and any to Idle, Attack gets {2, 1} and
    // Idle gets {0}: the any transition skips Idle because it leads there without toSelf.
    c.outgoing_.assign(c.states.size(), {});
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t i = 0; i < c.transitions.size(); ++i) {
            const AnimTransition& t = c.transitions[i];
            if ((pass == 0) != (t.from < 0)) continue;
            for (std::size_t s = 0; s < c.states.size(); ++s)
                if (t.from < 0 ? (t.toSelf || t.to != static_cast<int>(s)) : t.from == static_cast<int>(s))
                    c.outgoing_[s].push_back(static_cast<int>(i));
        }
    return true;
}

// Name and file are set before Parse, which carries them over. Whichever step fails leaves its
// message in why, and the file name goes in front.
std::unique_ptr<AnimatorController> AnimatorController::Load(const fs::path& file, std::string& error) {
    auto c = std::make_unique<AnimatorController>();
    c->name = file.stem().string();
    c->file = file;
    nlohmann::json j;
    std::string why;
    if (!ParseJsonFile(file, j, why) || !Parse(j, *c, why)) {
        error = file.string() + ": " + why;
        return nullptr;
    }
    return c;
}

// Initialising this constant hands over the registration at program start, so JSON files under
// "animations" are loaded through Load without a call from elsewhere.
static const bool kKind = Resources::AddStandardKind([](Resources& r) {
    r.RegisterKind<AnimatorController>("animations", {".json"}, [](const fs::path& f, std::string& err) {
        return AnimatorController::Load(f, err);
    });
});

}  // namespace eng
