/*
 * Turns JSON entries into object trees in three phases: Build creates objects and components,
 * ResolveReferences links the object paths their settings asked for, and Activate registers the
 * roots and wakes them. References wait until the roots are built because a path may name an
 * object that comes later in the file. Problems go to the shared LoadContext with the file and
 * path that Annotate stamped on each entry, marks that survive when Merge lays an instance over
 * its template. refBases_ holds indices into ctx_.pendingRefs, so the two lists are filled and
 * cleared together.
 */
#include "platform/SceneBuilder.h"

#include <cmath>

#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Template.h"
#include "platform/World.h"

namespace eng {

using nlohmann::json;

namespace {
// The top entry has depth 0, so depths 0 to 64 are built and an entry at depth 65 is refused.
constexpr int kMaxDepth = 64;
constexpr float kMaxPosition = 1e6f;  // world units (and degrees); the arena spans about 600
constexpr float kMaxScale = 1e4f;

// An entry without its own mark belongs to the file being read at the moment.
std::string FileOf(const json& j, const LoadContext& ctx) {
    auto it = j.find("$file");
    return it != j.end() && it->is_string() ? it->get<std::string>() : ctx.file;
}
std::string PathOf(const json& j) {
    auto it = j.find("$path");
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Errors raised while reading one entry carry that entry's own file.
struct FileScope {
    LoadContext& ctx;
    // Copied on entry and put back by the destructor, so each early return in Build leaves the
    // caller's file name in place.
    std::string saved;
    FileScope(LoadContext& c, std::string file) : ctx(c), saved(c.file) { ctx.file = std::move(file); }
    ~FileScope() { ctx.file = saved; }
};
}  // namespace

void SceneBuilder::Annotate(json& j, const std::string& file, const std::string& path) {
    if (!j.is_object()) return;
    // Existing marks are kept, so an entry that came from another file still names its origin. The
    // walk goes on below it all the same, since parts added later may have no marks yet.
    if (!j.contains("$file")) {
        j["$file"] = file;
        j["$path"] = path;
    }
    if (auto it = j.find("components"); it != j.end() && it->is_array())
        for (std::size_t i = 0; i < it->size(); ++i) {
            json& c = (*it)[i];
            if (c.is_object() && !c.contains("$file")) {
                c["$file"] = file;
                c["$path"] = path + "/components/" + std::to_string(i);
            }
        }
    if (auto it = j.find("children"); it != j.end() && it->is_array())
        for (std::size_t i = 0; i < it->size(); ++i)
            Annotate((*it)[i], file, path + "/children/" + std::to_string(i));
}

// Returns a new entry and leaves both inputs unchanged. Components pair up by type and children by
// name; other fields are replaced whole, so a derived position supplies all its coordinates. If
// either side is not an object there is nothing to combine and the derived value wins.
json SceneBuilder::Merge(const json& base, const json& derived) {
    if (!base.is_object() || !derived.is_object()) return derived;
    json out = base;
    for (auto it = derived.begin(); it != derived.end(); ++it) {
        const std::string& k = it.key();
        // These name the base that this merge is applying, so they are not carried into the
        // result.
        if (k == "extends" || k == "template") continue;
        // If the base has no such list, the lookup adds a null member, the test fails and the last
        // branch stores the derived list as it is.
        if (k == "components" && it->is_array() && out["components"].is_array()) {
            json& comps = out["components"];
            std::vector<bool> used(comps.size(), false);
            std::vector<bool> removed(comps.size(), false);
            for (const json& dc : *it) {
                bool matched = false;
                if (dc.is_object() && dc.contains("type"))
                    for (std::size_t i = 0; i < comps.size(); ++i) {
                        if (used[i] || !comps[i].is_object() || comps[i].value("type", json()) != dc["type"])
                            continue;
                        // Marking the base component as used lets a second derived entry of the
                        // same type pair with the next one: with two of a type in the base, the
                        // first entry overrides the first and the second the second.
                        used[i] = matched = true;
                        if (dc.value("remove", false)) {
                            removed[i] = true;
                        } else {
                            // Overrides go field by field, so fields the derived entry leaves out
                            // keep the base's values. The location marks stay those of the base.
                            for (auto f = dc.begin(); f != dc.end(); ++f)
                                if (f.key() != "$file" && f.key() != "$path") comps[i][f.key()] = f.value();
                        }
                        break;
                    }
                // A removal that matches nothing is dropped here, or it would be added as a
                // component.
                if (!matched && !(dc.is_object() && dc.value("remove", false))) comps.push_back(dc);
            }
            // Removed components are dropped only now, because erasing them earlier would shift
            // the indices the flags refer to. Base [A, B] with B removed and C added becomes [A,
            // B, C] and then [A, C]: C has index 2, past the two flags, and is kept.
            json kept = json::array();
            for (std::size_t i = 0; i < comps.size(); ++i)
                if (i >= removed.size() || !removed[i]) kept.push_back(comps[i]);
            comps = std::move(kept);
        } else if (k == "children" && it->is_array() && out["children"].is_array()) {
            json& kids = out["children"];
            for (const json& dk : *it) {
                bool matched = false;
                // Children without a name cannot be matched and are added. A matched child is
                // merged by the same rules, so an override can reach down through several levels
                // by name.
                if (dk.is_object() && dk.contains("name"))
                    for (std::size_t i = 0; i < kids.size(); ++i) {
                        if (!kids[i].is_object() || kids[i].value("name", json()) != dk["name"]) continue;
                        matched = true;
                        if (dk.value("remove", false))
                            kids.erase(i);
                        else
                            kids[i] = Merge(kids[i], dk);
                        break;
                    }
                if (!matched && !(dk.is_object() && dk.value("remove", false))) kids.push_back(dk);
            }
        } else if (k != "$file" && k != "$path") {
            out[k] = *it;
        }
    }
    return out;
}

// Returns null when the entry cannot be used at all: not an object, too deep, or with a template
// that is unusable. Other problems are recorded in ctx_ and building goes on with defaults, so one
// pass reports as many as it can; a non-null result therefore does not mean there were no errors.
// The tree is unregistered, and until Activate it is freed with DeleteTree. refBase is the object
// that relative references start from, handed down to the children.
Object* SceneBuilder::Build(const json& entryIn, Object* parent, bool prototype, Object* refBase, int depth) {
    FileScope fileScope(ctx_, FileOf(entryIn, ctx_));
    const std::string path = PathOf(entryIn);
    if (!entryIn.is_object()) {
        ctx_.Error(path, "expected an object entry, got " + SettingsVisitor::Describe(entryIn));
        return nullptr;
    }
    if (depth > kMaxDepth) {
        ctx_.Error(path, "objects nested more than " + std::to_string(kMaxDepth) +
                             " deep (a template that contains itself?)");
        return nullptr;
    }

    json merged;
    const json* entry = &entryIn;
    bool isInstance = false;
    if (auto t = entryIn.find("template"); t != entryIn.end()) {
        if (!t->is_string()) {
            ctx_.Error(path + "/template", "expected a template name");
            return nullptr;
        }
        std::string err;
        const Template* tpl =
            ctx_.resources ? ctx_.resources->Get<Template>(t->get<std::string>(), &err) : nullptr;
        const json* base = tpl ? tpl->Entry() : nullptr;
        if (!base) {
            // A broken template's own lines tell the story; this use adds one only when the
            // template is missing (or reports nothing itself).
            if (!tpl || tpl->errors().empty())
                ctx_.Error(path + "/template",
                           err.empty() ? "template '" + t->get<std::string>() + "' has errors" : err);
            if (tpl && ctx_.errors)
                for (auto& e : tpl->errors()) ctx_.errors->push_back(e);
            return nullptr;
        }
        // From here on fields are read from the merged entry, while path still points at the
        // instance, the place where the template was used.
        merged = Merge(*base, entryIn);
        entry = &merged;
        isInstance = true;
    }

    std::string name = "Object";
    if (auto n = entry->find("name"); n != entry->end()) {
        if (n->is_string())
            name = n->get<std::string>();
        else
            ctx_.Error(path + "/name", "expected a text");
    }
    // Scene objects outside any template keep a null refBase, which makes ResolveReferences search
    // from the top of the file.
    Object* o = world_.NewObject(name, parent, prototype);
    // References inside a template resolve from its root.
    if (isInstance || (!refBase && prototype)) refBase = o;

    // An absent key returns early and leaves the default set below.
    auto readField = [&](const char* key, auto& value) {
        auto it = entry->find(key);
        if (it == entry->end()) return;
        auto reader = SettingsVisitor::Reader(*entry, ctx_, path);
        reader(key, value);
    };
    std::string tag;
    int layer = 0;
    bool active = true;
    Vec3 position{}, rotation{}, scale{1, 1, 1};
    readField("tag", tag);
    readField("layer", layer);
    readField("active", active);
    readField("position", position);
    readField("rotation", rotation);
    readField("scale", scale);
    if (layer < 0 || layer > 31)
        ctx_.Error(path + "/layer", "expected a layer 0..31, got " + std::to_string(layer));
    // Far beyond any arena, a position or scale overflows the physics engine's sums.
    auto bounded = [&](const char* key, Vec3& v, float limit, Vec3 fallback) {
        // Written as "within the limit" so that a NaN, which fails these comparisons, is refused
        // too. One bad coordinate resets the whole vector: a scale of (20000, 1, 1) is reported
        // and becomes (1, 1, 1).
        if (std::fabs(v.x) <= limit && std::fabs(v.y) <= limit && std::fabs(v.z) <= limit) return;
        ctx_.Error(path + "/" + key, "expected values in -" + std::to_string(static_cast<int>(limit)) + ".." +
                                         std::to_string(static_cast<int>(limit)));
        v = fallback;
    };
    bounded("position", position, kMaxPosition, {});
    bounded("rotation", rotation, kMaxPosition, {});
    bounded("scale", scale, kMaxScale, {1, 1, 1});
    o->tag_ = tag;
    // A bad layer was reported above; clamping still gives the object a valid one, so 40 becomes
    // 31.
    o->layer_ = Clamp(layer, 0, 31);
    o->activeSelf_ = active;
    // The parent's value is already final, because a parent is set up before its children are
    // built.
    o->activeInHierarchy_ = (parent ? parent->activeInHierarchy_ : true) && active;
    o->transform_.SetLocal(position, rotation, scale);

    // A misspelt key would otherwise be ignored silently and leave its default in force. The
    // location marks are listed because Annotate writes them into the entry itself.
    static const std::set<std::string> kEntryKeys = {
        "name",       "tag",      "layer",    "active",  "position", "rotation", "scale",
        "components", "children", "template", "extends", "$file",    "$path",    "remove"};
    for (auto it = entry->begin(); it != entry->end(); ++it)
        if (!kEntryKeys.count(it.key()))
            ctx_.Error(path + "/" + it.key(), "unknown field '" + it.key() + "' of an object");

    if (auto comps = entry->find("components"); comps != entry->end()) {
        if (!comps->is_array()) ctx_.Error(path + "/components", "expected a list of components");
        for (std::size_t i = 0; comps->is_array() && i < comps->size(); ++i) {
            const json& cj = (*comps)[i];
            // After a merge the list can mix components of the template with ones added by the
            // instance; each reports errors against the file it was written in.
            FileScope compFile(ctx_, FileOf(cj, ctx_));
            std::string cpath = cj.is_object() && cj.contains("$path")
                                    ? PathOf(cj)
                                    : path + "/components/" + std::to_string(i);
            if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
                ctx_.Error(cpath, "expected a component with a \"type\"");
                continue;
            }
            std::string typeName = cj["type"].get<std::string>();
            const ComponentType* type = FindComponentType(typeName);
            if (!type) {
                ctx_.Error(cpath + "/type", "unknown component '" + typeName + "'");
                continue;
            }
            auto c = type->create();
            c->type_ = type;
            // Noted before Settings runs, so that the references this component adds can be tied
            // to its base. With 3 pending and 2 added, the pair (3, refBase) covers references 3
            // and 4. Components that add none store no pair, so the stored indices rise strictly.
            std::size_t firstPending = ctx_.pendingRefs.size();
            auto reader = SettingsVisitor::Reader(cj, ctx_, cpath);
            bool enabled = true;
            reader("enabled", enabled);
            c->enabled_ = enabled;
            c->Settings(reader);
            reader.ReportUnknown(typeName, {"remove"});
            if (ctx_.pendingRefs.size() > firstPending) refBases_.emplace_back(firstPending, refBase);
            o->AttachComponent(std::move(c));
        }
    }
    if (auto kids = entry->find("children"); kids != entry->end()) {
        if (!kids->is_array()) ctx_.Error(path + "/children", "expected a list of objects");
        // Checked here, before a child's entry is copied: copying walks the whole subtree.
        if (kids->is_array() && !kids->empty() && depth + 1 > kMaxDepth) {
            ctx_.Error(path + "/children", "objects nested more than " + std::to_string(kMaxDepth) +
                                               " deep (a template that contains itself?)");
            // The object itself is still returned, so the caller can free it with the rest of the
            // tree.
            return o;
        }
        for (std::size_t i = 0; kids->is_array() && i < kids->size(); ++i) {
            const json& kj = (*kids)[i];
            if (kj.is_object() && !kj.contains("$path")) {
                // The entry is read-only here, so an unmarked child is copied before it is stamped
                // with its location.
                json annotated = kj;
                Annotate(annotated, ctx_.file, path + "/children/" + std::to_string(i));
                Build(annotated, o, prototype, refBase, depth + 1);
            } else {
                Build(kj, o, prototype, refBase, depth + 1);
            }
        }
    }
    return o;
}

// Call this once the file's roots are built, and before Activate, so that creation hooks find
// their references set. A path that leads nowhere, or to an object that does not fit, is reported
// and the rest are still resolved.
void SceneBuilder::ResolveReferences(const std::vector<Object*>& top) {
    auto fromTop = [&](std::string_view p) -> Object* {
        auto slash = p.find('/');
        // "Body/Arm" picks the first root named "Body" and looks for "Arm" beneath it; plain
        // "Body" gives the root itself.
        std::string_view first = p.substr(0, slash);
        for (Object* r : top)
            if (r->name() == first) return slash == std::string_view::npos ? r : r->Find(p.substr(slash + 1));
        return nullptr;
    };
    std::size_t baseIdx = 0;
    Object* base = nullptr;
    for (std::size_t i = 0; i < ctx_.pendingRefs.size(); ++i) {
        // Moves to the last base whose start index is not beyond i. With pairs (0, null) and (3,
        // K), references 0 to 2 are searched from the top and those from 3 on start at K.
        while (baseIdx < refBases_.size() && refBases_[baseIdx].first <= i)
            base = refBases_[baseIdx++].second;
        auto& ref = ctx_.pendingRefs[i];
        std::string_view p = ref.objectPath;
        Object* found = nullptr;
        if (p.starts_with("/"))
            found = fromTop(p.substr(1));
        else if (base)
            found = base->Find(p);
        else
            found = fromTop(p);
        if (!found) {
            ctx_.Error(ref.jsonPath, "no object at path '" + ref.objectPath + "'");
            continue;
        }
        if (!ref.assign(found)) ctx_.Error(ref.jsonPath, "'" + ref.objectPath + "' is not " + ref.expected);
    }
    // Both lists go together, because indices left in refBases_ would point at the wrong
    // references in a later round.
    ctx_.pendingRefs.clear();
    refBases_.clear();
}

// Registration is a separate pass, so when the first root's hooks run the later roots are already
// known to the world.
void SceneBuilder::Activate(const std::vector<Object*>& roots) {
    for (Object* r : roots) world_.RegisterObject(r);
    for (Object* r : roots) world_.AwakeTree(r);
}

// Frees children before their parent and accepts null. Only for trees the world does not know,
// since it tells the world nothing.
void SceneBuilder::DeleteTree(Object* root) {
    if (!root) return;
    for (Object* c : root->children_) DeleteTree(c);
    root->children_.clear();
    delete root;
}

}  // namespace eng
