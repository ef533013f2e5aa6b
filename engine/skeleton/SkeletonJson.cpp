/*
 * Turns skeleton JSON text into a SkeletonData, or logs one cause and gives null. Reader::read()
 * takes the sections in dependency order: header, bones, slots, skins, animations, because later
 * ones resolve names to indices in earlier ones. Its helpers return false on failure after
 * reporting through bad(), and that result travels straight up. Lengths are multiplied by the load
 * scale while reading, so nothing downstream needs to know it. Features that are recognised but
 * not played are collected in m_skipped and logged once at the end.
 */
#include "engine/skeleton/SkeletonJson.hpp"

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "engine/core/Log.hpp"
#include "engine/skeleton/detail/FileText.hpp"

namespace lumi {
namespace {

using Json = nlohmann::json;

// Logged after the specific cause, whichever way loading failed.
constexpr const char* kSkeletonError = "Error reading skeleton data file.";
constexpr double kMaxMagnitude = 1e9;  // larger coordinates, times or angles are corrupt data
constexpr size_t kMaxBones = 1 << 16;  // property ids keep 24 bits of target
constexpr int kMaxBonesPerVertex = 64;
// Tables sized by the slot count: one per skin (its attachments by slot) and one per draw-order key that
// reorders. A skeleton's whole count of them, times its slots, stays below these; a file asking for more
// is refused (a few hundred thousand keys of a big skeleton took gigabytes).
constexpr size_t kMaxSkinSlotEntries = size_t{1} << 20;
// Worked out for 1000 slots: the skin limit of 1,048,576 entries allows 1048 skins, and this one
// of 4,194,304 allows 4194 reordering keys over all animations together.
constexpr size_t kMaxDrawOrderEntries = size_t{1} << 22;

// Records the names under the top-level "animations" object in file order (the DOM sorts keys).
class AnimationOrder : public nlohmann::json_sax<Json> {
public:
    std::vector<std::string> names;

    // The value callbacks have nothing to record; they return true because false would stop the
    // parse.
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    // Depth is still the parent's here: 1 means a value directly under the root object. Once
    // incremented to 2, the keys that follow are animation names, while those of nested objects
    // arrive at depth 3 or more and are ignored.
    bool start_object(std::size_t) override {
        if (m_depth == 1 && m_rootKey == "animations") m_inAnimations = true;
        ++m_depth;
        return true;
    }
    bool key(string_t& k) override {
        if (m_depth == 1)
            m_rootKey = k;
        else if (m_depth == 2 && m_inAnimations && m_seen.insert(k).second)
            names.push_back(k);
        return true;
    }
    bool end_object() override {
        --m_depth;
        // Back at depth 1 means the object directly under the root has closed, so the keys of the
        // next section are not taken for animation names.
        if (m_depth == 1) m_inAnimations = false;
        return true;
    }
    bool start_array(std::size_t) override {
        // Arrays count towards the depth too; otherwise objects inside them would seem to lie at a
        // shallower level.
        ++m_depth;
        return true;
    }
    bool end_array() override {
        --m_depth;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

private:
    // Number of objects and arrays currently open: 0 before the root, 1 inside it.
    int m_depth = 0;
    std::string m_rootKey;
    bool m_inAnimations = false;
    std::unordered_set<std::string> m_seen;
};

// Accepts RRGGBB or RRGGBBAA in either letter case, without a prefix. With six digits alpha keeps
// its initial 1: "ff8000" gives 1, 128 / 255 (about 0.5), 0 and 1. `out` is written only on
// success, so a bad string leaves the caller's colour as it was.
bool parseHexColor(const std::string& s, Color4F& out) {
    if (s.size() != 8 && s.size() != 6) return false;
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < s.size() / 2; ++i) {
        int v = 0;
        for (size_t k = 0; k < 2; ++k) {
            char ch = s[i * 2 + k];
            int d = (ch >= '0' && ch <= '9')   ? ch - '0'
                    : (ch >= 'a' && ch <= 'f') ? ch - 'a' + 10
                    : (ch >= 'A' && ch <= 'F') ? ch - 'A' + 10
                                               : -1;
            if (d < 0) return false;
            v = v * 16 + d;
        }
        c[i] = static_cast<float>(v) / 255.0f;
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

// Holds the state of one load: the failure flag, the skipped features, the skin names seen and the
// draw order budget. None of it is reset, so a Reader serves a single read(). m_where is a view,
// so the text behind it must outlive the reader.
class Reader {
public:
    Reader(const Ref<Atlas>& atlas, float scale, std::string_view where)
        : m_atlas(atlas), m_scale(scale), m_where(where) {}

    Ref<SkeletonData> read(std::string_view text) {
        auto data = makeRef<SkeletonData>();
        data->name = std::string(m_where);
        // Attachments point at regions inside the atlas, so the data holds a reference to keep
        // them alive.
        data->atlas = m_atlas;
        // Written as a negated comparison so that NaN is refused along with zero and negative
        // scales.
        if (!(m_scale > 0) || m_scale > 1e6f) return fail("bad load scale");
        // Exceptions are off, so a syntax error shows up as a discarded value, tested next.
        Json root = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
        if (root.is_discarded()) return fail("not valid JSON");
        if (!root.is_object()) return fail("the top level is not an object");
        if (!readHeader(root, *data)) return nullptr;
        if (!readBones(root, *data) || !readSlots(root, *data) || !readSkins(root, *data)) return nullptr;
        // Takes the raw text as well, since the parsed document no longer knows the order the
        // animations were written in.
        if (!readAnimations(root, text, *data)) return nullptr;
        for (const char* section : {"ik", "transform", "path", "events"})
            if (root.contains(section)) m_skipped.insert(section);
        if (!m_skipped.empty()) {
            std::string list;
            for (const auto& s : m_skipped) list += (list.empty() ? "" : ", ") + s;
            logLine("skeleton: %s: skipping what this runtime does not play: %s", data->name.c_str(),
                    list.c_str());
        }
        return data;
    }

private:
    // Logs the first cause only: later ones are knock-on effects.
    bool bad(const std::string& cause) {
        // The flag is also how callers of member() tell a wrong type from an absent field, since
        // both come back as null.
        if (!m_failed)
            logLine("skeleton: %.*s: %s", static_cast<int>(m_where.size()), m_where.data(), cause.c_str());
        m_failed = true;
        return false;
    }
    std::nullptr_t fail(const std::string& cause) {
        bad(cause);
        return nullptr;
    }

    // --- field readers: a present field of the wrong type is an error; absent gives the default.

    bool number(const Json& obj, const char* key, float def, float& out, const std::string& ctx) {
        // An explicit null counts as absent, here and in the other field readers. `def` is used as
        // it stands, without the load scale; callers multiply afterwards.
        auto it = obj.find(key);
        if (it == obj.end() || it->is_null()) {
            out = def;
            return true;
        }
        return toFloat(*it, out, ctx + ": '" + key + "'");
    }

    // The range test is done in double, before narrowing, so the conversion to float cannot
    // overflow.
    bool toFloat(const Json& v, float& out, const std::string& what) {
        if (!v.is_number()) return bad(what + " is not a number");
        double d = v.get<double>();
        if (!std::isfinite(d) || std::fabs(d) > kMaxMagnitude) return bad(what + " is out of range");
        out = static_cast<float>(d);
        return true;
    }

    // Takes whole numbers from 0 up to but not including `limit`. A value written as 3.0 is
    // accepted as 3, while 2.5, -1 and `limit` itself are refused.
    bool toIndex(const Json& v, int limit, int& out, const std::string& what) {
        if (!v.is_number()) return bad(what + " is not a number");
        double d = v.get<double>();
        if (!(d >= 0) || d >= limit || d != std::floor(d)) return bad(what + " is out of range");
        out = static_cast<int>(d);
        return true;
    }

    // An absent field leaves `out` untouched, so callers put the default there first, such as
    // "normal" for a blend. A required field must be present and not empty.
    bool text(const Json& obj, const char* key, std::string& out, const std::string& ctx, bool required = false) {
        auto it = obj.find(key);
        if (it == obj.end() || it->is_null()) {
            if (required) return bad(ctx + ": '" + key + "' is missing");
            return true;
        }
        if (!it->is_string()) return bad(ctx + ": '" + key + "' is not a string");
        out = it->get<std::string>();
        if (required && out.empty()) return bad(ctx + ": '" + key + "' is empty");
        return true;
    }

    bool color(const Json& obj, const char* key, Color4F& out, const std::string& ctx, bool required = false) {
        std::string hex;
        if (!text(obj, key, hex, ctx, required)) return false;
        // An empty optional colour keeps the value already in `out`. A required one cannot get
        // here empty, as text() has refused it.
        if (hex.empty() && !required) return true;
        if (!parseHexColor(hex, out)) return bad(ctx + ": bad colour '" + hex + "'");
        return true;
    }

    // Pointer to an optional container member of the right type; null when absent.
    const Json* member(const Json& obj, const char* key, Json::value_t type, const std::string& ctx) {
        // Null means either absent, which is no error, or of the wrong type, which bad() has
        // recorded. Callers must test m_failed before treating null as a section left out.
        auto it = obj.find(key);
        if (it == obj.end() || it->is_null()) return nullptr;
        if (it->type() != type) {
            bad(ctx + ": '" + key + (type == Json::value_t::array ? "' is not an array" : "' is not an object"));
            return nullptr;
        }
        return &*it;
    }

    // --- sections

    bool readHeader(const Json& root, SkeletonData& data) {
        auto it = root.find("skeleton");
        if (it == root.end() || !it->is_object()) return bad("no 'skeleton' section (expected a 3.8 file)");
        auto spine = it->find("spine");
        if (spine == it->end() || !spine->is_string()) return bad("no 'spine' version (expected 3.8)");
        data.version = spine->get<std::string>();
        // The fourth character must be a dot if there is one: "3.8" and "3.8.99" pass, "3.80" does
        // not.
        if (data.version.rfind("3.8", 0) != 0 || (data.version.size() > 3 && data.version[3] != '.'))
            return bad("unsupported skeleton version '" + data.version + "' (this runtime reads 3.8)");
        return number(*it, "width", 0, data.width, "skeleton") &&
               number(*it, "height", 0, data.height, "skeleton");
    }

    bool readBones(const Json& root, SkeletonData& data) {
        const Json* bones = member(root, "bones", Json::value_t::array, "skeleton");
        // Separates a 'bones' field of the wrong type, already reported, from a missing one, which
        // gets its own message below.
        if (m_failed) return false;
        if (!bones || bones->empty()) return bad("no bones");
        if (bones->size() > kMaxBones) return bad("too many bones");
        for (const Json& b : *bones) {
            // Until the name is read, the element's position identifies it in messages; afterwards
            // the name does.
            std::string ctx = "bone " + std::to_string(data.bones.size());
            if (!b.is_object()) return bad(ctx + " is not an object");
            BoneData bone;
            if (!text(b, "name", bone.name, ctx, true)) return false;
            ctx = "bone '" + bone.name + "'";
            if (data.findBone(bone.name) >= 0) return bad(ctx + " is defined twice");
            std::string parent;
            if (!text(b, "parent", parent, ctx)) return false;
            if (!parent.empty()) {
                // Bones are added as they are read, so only earlier ones can be found. Parents
                // therefore come before their children in the vector, which rules out cycles and
                // lets one forward pass compute world transforms.
                bone.parent = data.findBone(parent);
                if (bone.parent < 0) return bad(ctx + ": parent '" + parent + "' is not an earlier bone");
            }
            if (!number(b, "length", 0, bone.length, ctx) || !number(b, "x", 0, bone.x, ctx) ||
                !number(b, "y", 0, bone.y, ctx) || !number(b, "rotation", 0, bone.rotation, ctx) ||
                !number(b, "scaleX", 1, bone.scaleX, ctx) || !number(b, "scaleY", 1, bone.scaleY, ctx) ||
                !number(b, "shearX", 0, bone.shearX, ctx) || !number(b, "shearY", 0, bone.shearY, ctx))
                return false;
            // Only lengths and positions take the load scale. Rotation, shear and the scale
            // factors do not depend on the unit.
            bone.length *= m_scale;
            bone.x *= m_scale;
            bone.y *= m_scale;
            std::string inherit = "normal";
            if (!text(b, "transform", inherit, ctx)) return false;
            // The three modes that are recognised but not supported leave the bone at Normal
            // inheritance and are listed as skipped; an unknown word fails the load.
            if (inherit == "onlyTranslation")
                bone.inherit = BoneInherit::OnlyTranslation;
            else if (inherit == "noRotationOrReflection" || inherit == "noScale" ||
                     inherit == "noScaleOrReflection")
                m_skipped.insert("transform mode " + inherit);
            else if (inherit != "normal")
                return bad(ctx + ": unknown transform '" + inherit + "'");
            data.addBone(std::move(bone));  // the name was checked above
        }
        return true;
    }

    bool readSlots(const Json& root, SkeletonData& data) {
        const Json* slots = member(root, "slots", Json::value_t::array, "skeleton");
        if (m_failed) return false;
        // A skeleton without slots is valid: it has bones to pose and nothing to draw.
        if (!slots) return true;
        if (slots->size() > kMaxBones) return bad("too many slots");
        for (const Json& s : *slots) {
            std::string ctx = "slot " + std::to_string(data.slots.size());
            if (!s.is_object()) return bad(ctx + " is not an object");
            SlotData slot;
            if (!text(s, "name", slot.name, ctx, true)) return false;
            ctx = "slot '" + slot.name + "'";
            if (data.findSlot(slot.name) >= 0) return bad(ctx + " is defined twice");
            std::string bone;
            if (!text(s, "bone", bone, ctx, true)) return false;
            // The bone is kept as an index, so the loaded slot no longer depends on the bone's
            // name.
            slot.bone = data.findBone(bone);
            if (slot.bone < 0) return bad(ctx + ": unknown bone '" + bone + "'");
            // The attachment name is stored unchecked, because the skins that define it have not
            // been read yet.
            if (!color(s, "color", slot.color, ctx) || !text(s, "attachment", slot.attachment, ctx)) return false;
            std::string blend = "normal";
            if (!text(s, "blend", blend, ctx)) return false;
            if (blend == "normal")
                slot.blend = BlendMode::Normal;
            else if (blend == "additive")
                slot.blend = BlendMode::Additive;
            else if (blend == "multiply")
                slot.blend = BlendMode::Multiply;
            else if (blend == "screen")
                slot.blend = BlendMode::Screen;
            else
                return bad(ctx + ": unknown blend '" + blend + "'");
            if (s.contains("dark")) m_skipped.insert("dark slot colours");
            data.addSlot(std::move(slot));
        }
        return true;
    }

    bool readSkins(const Json& root, SkeletonData& data) {
        auto it = root.find("skins");
        if (it == root.end() || it->is_null()) return true;
        if (it->is_object()) return bad("'skins' is an object: that is the older layout, 3.8 writes an array");
        if (!it->is_array()) return bad("'skins' is not an array");
        for (const Json& s : *it) {
            std::string ctx = "skin " + std::to_string(data.skins.size());
            if (!s.is_object()) return bad(ctx + " is not an object");
            Skin skin;
            if (!text(s, "name", skin.name, ctx, true)) return false;
            ctx = "skin '" + skin.name + "'";
            // SkeletonData has no name index for skins, so this set finds duplicates without
            // scanning the list for each new skin.
            if (!m_skinNames.insert(skin.name).second) return bad(ctx + " is defined twice");
            // Tested before the table is allocated, counting the skin about to be added, so memory
            // stays bounded whatever the file asks for.
            if ((data.skins.size() + 1) * data.slots.size() > kMaxSkinSlotEntries)
                return bad("too many skins for " + std::to_string(data.slots.size()) + " slots (" +
                           std::to_string(it->size()) + " skins)");
            // One map per slot even where the skin has nothing for it, so the slot index can be
            // used directly.
            skin.entries.resize(data.slots.size());
            const Json* slots = member(s, "attachments", Json::value_t::object, ctx);
            if (m_failed) return false;
            if (slots) {
                for (auto sl = slots->begin(); sl != slots->end(); ++sl) {
                    int slot = data.findSlot(sl.key());
                    if (slot < 0) return bad(ctx + ": unknown slot '" + sl.key() + "'");
                    if (!sl->is_object()) return bad(ctx + ": slot '" + sl.key() + "' is not an object");
                    for (auto at = sl->begin(); at != sl->end(); ++at) {
                        std::string actx = ctx + " attachment '" + at.key() + "'";
                        if (!at->is_object()) return bad(actx + " is not an object");
                        auto attachment = std::make_unique<Attachment>();
                        attachment->name = at.key();
                        bool keep = false;
                        if (!readAttachment(*at, data, *attachment, keep, actx)) return false;
                        // A skipped attachment gets no entry, so looking it up later gives null
                        // just like an unknown name.
                        if (!keep) continue;
                        // The size before the push is the new attachment's index. The entry is
                        // filed under the JSON key, which is the name slots and animations use,
                        // not under the image path.
                        skin.entries[static_cast<size_t>(slot)][attachment->name] =
                            static_cast<int>(data.attachments.size());
                        data.attachments.push_back(std::move(attachment));
                    }
                }
            }
            data.skins.push_back(std::move(skin));
        }
        return true;
    }

    // Fills `out` from one attachment object. False means the load has failed; true with `keep`
    // false means a known type that is not drawn and should be dropped. A missing "type" means a
    // region.
    bool readAttachment(const Json& a, const SkeletonData& data, Attachment& out, bool& keep,
                        const std::string& ctx) {
        std::string type = "region";
        if (!text(a, "type", type, ctx)) return false;
        if (type == "linkedmesh" || type == "boundingbox" || type == "path" || type == "point" ||
            type == "clipping") {
            m_skipped.insert(type + " attachments");
            keep = false;
            return true;
        }
        if (type != "region" && type != "mesh") return bad(ctx + ": unknown type '" + type + "'");
        keep = true;
        // The image path falls back in steps: the JSON key, then "name", then "path", each
        // replacing the one before. A key "head" with name "head-2" and no path looks for region
        // "head-2", while the attachment is still called "head".
        out.path = out.name;
        if (!text(a, "name", out.path, ctx) || !text(a, "path", out.path, ctx)) return false;
        if (!color(a, "color", out.color, ctx)) return false;
        if (m_atlas) {
            // A region that is not found is not an error. The attachment stays with a null region
            // and can still be set on a slot, but SkeletonDrawList::build() passes over it.
            out.region = m_atlas->findRegion(out.path);
            if (!out.region)
                logLine("skeleton: %.*s: region '%s' is not in the atlas; %s is not drawn",
                        static_cast<int>(m_where.size()), m_where.data(), out.path.c_str(), ctx.c_str());
        }
        if (type == "region") {
            out.type = AttachmentType::Region;
            if (!number(a, "x", 0, out.x, ctx) || !number(a, "y", 0, out.y, ctx) ||
                !number(a, "rotation", 0, out.rotation, ctx) || !number(a, "scaleX", 1, out.scaleX, ctx) ||
                !number(a, "scaleY", 1, out.scaleY, ctx))
                return false;
            // Absent sizes would quietly read as 0 through number() and give an invisible quad, so
            // their presence is tested first.
            if (!a.contains("width") || !a.contains("height")) return bad(ctx + ": width or height is missing");
            if (!number(a, "width", 0, out.width, ctx) || !number(a, "height", 0, out.height, ctx)) return false;
            out.x *= m_scale;
            out.y *= m_scale;
            out.width *= m_scale;
            out.height *= m_scale;
            // Must come after scaling, as the corners are computed from the position and size
            // stored by then.
            layOutRegion(out);
            return true;
        }
        out.type = AttachmentType::Mesh;
        return readMesh(a, data, out, ctx);
    }

    // Bone-space corners and page coordinates of a region quad, trimmed whitespace included.
    static void layOutRegion(Attachment& a) {
        // Works in three steps: a box centred on the attachment's own origin, shrunk to the part
        // of the image kept in the atlas, then rotated and moved to its place on the bone. A null
        // region gives the full box.
        const AtlasRegion* r = a.region;
        float left = -a.width / 2 * a.scaleX, bottom = -a.height / 2 * a.scaleY;
        float right = -left, top = -bottom;
        if (r && r->originalWidth > 0 && r->originalHeight > 0) {
            // Skeleton units per pixel of the untrimmed image. With a width of 100, an original
            // width of 100 pixels, an offset of 10 and a kept width of 80, left goes from -50 to
            // -40 and right becomes 40, so the visible part stays where it was in the full image.
            float perPixelX = a.width / static_cast<float>(r->originalWidth) * a.scaleX;
            float perPixelY = a.height / static_cast<float>(r->originalHeight) * a.scaleY;
            left += static_cast<float>(r->offsetX) * perPixelX;
            bottom += static_cast<float>(r->offsetY) * perPixelY;
            right = left + static_cast<float>(r->width) * perPixelX;
            top = bottom + static_cast<float>(r->height) * perPixelY;
        }
        float rad = degToRad(a.rotation);
        float c = std::cos(rad), s = std::sin(rad);
        const float local[8] = {left, bottom, left, top, right, top, right, bottom};
        for (int i = 0; i < 4; ++i) {
            float px = local[i * 2], py = local[i * 2 + 1];
            // Ordinary counter-clockwise rotation about the attachment's origin, followed by its
            // offset. `local` uses the corner order that the index pattern in
            // SkeletonDrawList::build() expects.
            a.corners[i * 2] = a.x + px * c - py * s;
            a.corners[i * 2 + 1] = a.y + px * s + py * c;
        }
        // Corner order bottom-left, top-left, top-right, bottom-right as (s, t) across the image.
        const float st[8] = {0, 1, 0, 0, 1, 0, 1, 1};
        for (int i = 0; i < 4; ++i) {
            // Without a region the plain image coordinates are stored, so quadUVs is filled in
            // either case.
            if (r)
                r->mapUV(st[i * 2], st[i * 2 + 1], a.quadUVs[i * 2], a.quadUVs[i * 2 + 1]);
            else {
                a.quadUVs[i * 2] = st[i * 2];
                a.quadUVs[i * 2 + 1] = st[i * 2 + 1];
            }
        }
    }

    // Reads a required array in which each value must be a number within range; one bad value
    // fails the load. An empty array passes here and is left to the caller to judge.
    bool readFloats(const Json& obj, const char* key, std::vector<float>& out, const std::string& ctx) {
        const Json* arr = member(obj, key, Json::value_t::array, ctx);
        if (m_failed) return false;
        if (!arr) return bad(ctx + ": '" + key + "' is missing");
        out.reserve(arr->size());
        for (const Json& v : *arr) {
            float f = 0;
            if (!toFloat(v, f, ctx + ": a value of '" + key + "'")) return false;
            out.push_back(f);
        }
        return true;
    }

    // Reads texture coordinates first, because their count fixes the number of vertices, and then
    // positions in one of two layouts told apart by length. Triangle indices come last, as they
    // are checked against that vertex count.
    bool readMesh(const Json& a, const SkeletonData& data, Attachment& out, const std::string& ctx) {
        std::vector<float> regionUVs, raw;
        if (!readFloats(a, "uvs", regionUVs, ctx) || !readFloats(a, "vertices", raw, ctx)) return false;
        if (regionUVs.empty() || regionUVs.size() % 2 != 0) return bad(ctx + ": bad uvs");
        if (regionUVs.size() / 2 > 65535) return bad(ctx + ": too many vertices");
        out.vertexCount = static_cast<int>(regionUVs.size() / 2);
        out.uvs.resize(regionUVs.size());
        for (size_t i = 0; i < regionUVs.size(); i += 2) {
            if (out.region)
                out.region->mapUV(regionUVs[i], regionUVs[i + 1], out.uvs[i], out.uvs[i + 1]);
            else {
                out.uvs[i] = regionUVs[i];
                out.uvs[i + 1] = regionUVs[i + 1];
            }
        }
        // Equal lengths mean plain x, y pairs. A weighted vertex takes at least five numbers (a
        // count and one group of four), so a valid weighted mesh cannot have just two per vertex
        // and be mistaken for a plain one.
        if (raw.size() == regionUVs.size()) {
            out.vertices = std::move(raw);
            for (float& v : out.vertices) v *= m_scale;
        } else {
            // Weighted: per vertex a bone count, then (bone, x, y, weight) per bone.
            size_t i = 0;
            for (int v = 0; v < out.vertexCount; ++v) {
                if (i >= raw.size()) return bad(ctx + ": weighted vertices end early");
                float countF = raw[i++];
                // Counts and bone indices arrive as floats, so they must be whole before the cast.
                // The negated comparison refuses a zero count, and the upper bound keeps the
                // product in the next test small.
                if (!(countF >= 1) || countF > kMaxBonesPerVertex || countF != std::floor(countF))
                    return bad(ctx + ": bad bone count in weighted vertices");
                int count = static_cast<int>(countF);
                // Checks the whole group at once, so the reads in the loop below need no test of
                // their own. The subtraction cannot wrap, as i is at most raw.size() here.
                if (raw.size() - i < static_cast<size_t>(count) * 4)
                    return bad(ctx + ": weighted vertices end early");
                out.bones.push_back(count);
                for (int k = 0; k < count; ++k) {
                    float boneF = raw[i++];
                    if (!(boneF >= 0) || boneF >= static_cast<float>(data.bones.size()) ||
                        boneF != std::floor(boneF))
                        return bad(ctx + ": bad bone index in weighted vertices");
                    // The single input stream is split in two: `bones` gets the count and indices,
                    // `vertices` gets x, y and weight. A vertex on bones 0 and 3 adds 2, 0, 3 to
                    // the first and six floats to the second, the layout SkeletonDrawList::build()
                    // walks.
                    out.bones.push_back(static_cast<int>(boneF));
                    out.vertices.push_back(raw[i++] * m_scale);
                    out.vertices.push_back(raw[i++] * m_scale);
                    // The weight is a share, not a length, so it is not scaled.
                    out.vertices.push_back(raw[i++]);
                }
            }
            // Leftover numbers mean the array does not fit the vertex count in either layout, so
            // the mesh is refused rather than cut short.
            if (i != raw.size()) return bad(ctx + ": vertices match neither layout");
        }
        const Json* tris = member(a, "triangles", Json::value_t::array, ctx);
        if (m_failed) return false;
        if (!tris || tris->empty() || tris->size() % 3 != 0) return bad(ctx + ": bad triangles");
        out.triangles.reserve(tris->size());
        for (const Json& t : *tris) {
            int idx = 0;
            // Drawing adds these indices to a base without testing them, so the range must be
            // settled here.
            if (!toIndex(t, out.vertexCount, idx, ctx + ": a triangle index")) return false;
            out.triangles.push_back(idx);
        }
        float hull = 0;
        if (!number(a, "hull", 0, hull, ctx)) return false;
        // Counted in coordinates, two per vertex: a hull of 4 is stored as 8. Clamping before the
        // cast keeps a negative or oversized value within the mesh.
        out.hullLength = static_cast<int>(std::clamp(hull, 0.0f, static_cast<float>(out.vertexCount))) * 2;
        return true;
    }

    // Builds the animations in the order the file lists them, by combining two parses: the
    // document supplies the contents, and a second pass through AnimationOrder supplies the order
    // of names.
    bool readAnimations(const Json& root, std::string_view text, SkeletonData& data) {
        const Json* anims = member(root, "animations", Json::value_t::object, "skeleton");
        if (m_failed) return false;
        if (!anims) return true;
        AnimationOrder order;
        Json::sax_parse(text.begin(), text.end(), &order);
        // The DOM keeps the last of duplicated keys; every name it holds is read once, in file order.
        std::vector<std::string> names;
        std::set<std::string, std::less<>> seen;
        // If the "animations" section itself is repeated, the second pass has seen names from the
        // copy the document dropped; testing against `anims` removes them, so at() below finds
        // each name.
        for (auto& n : order.names)
            if (anims->contains(n) && seen.insert(n).second) names.push_back(n);
        // Adds names the second pass did not report, in the document's sorted order, so none is
        // lost.
        for (auto it = anims->begin(); it != anims->end(); ++it)
            if (seen.insert(it.key()).second) names.push_back(it.key());
        for (const auto& name : names) {
            Animation anim;
            anim.name = name;
            if (!readAnimation(anims->at(name), data, anim)) return false;
            // Called once the animation's timelines are complete and before it is moved into the
            // data.
            anim.indexProperties();
            data.animations.push_back(std::move(anim));
        }
        return true;
    }

    bool readCurve(const Json& key, Curve& out, const std::string& ctx) {
        auto it = key.find("curve");
        // No curve leaves the type a new Curve starts with; the explicit word "linear" does the
        // same.
        if (it == key.end() || it->is_null()) return true;
        if (it->is_string()) {
            if (*it == "stepped")
                out.type = Curve::Type::Stepped;
            else if (*it != "linear")
                return bad(ctx + ": unknown curve");
            return true;
        }
        if (!it->is_number()) return bad(ctx + ": curve is neither a name nor a number (3.8 layout)");
        out.type = Curve::Type::Bezier;
        // The first control point's x is stored under "curve" itself and the other three values
        // under c2 to c4. Left out, these default to 0, 1 and 1.
        if (!toFloat(*it, out.cx1, ctx + ": curve") || !number(key, "c2", 0, out.cy1, ctx) ||
            !number(key, "c3", 1, out.cx2, ctx) || !number(key, "c4", 1, out.cy2, ctx))
            return false;
        // With both x values between 0 and 1, time along the curve cannot run backwards, so one
        // moment has one value. The y values stay unclamped, so a curve may overshoot its end
        // values.
        out.cx1 = std::clamp(out.cx1, 0.0f, 1.0f);
        out.cx2 = std::clamp(out.cx2, 0.0f, 1.0f);
        return true;
    }

    // Reads the common part of a key: its time (not decreasing) and object shape.
    bool keyTime(const Json& key, float previous, float& time, const std::string& ctx) {
        if (!key.is_object()) return bad(ctx + ": a key is not an object");
        if (!number(key, "time", 0, time, ctx)) return false;
        // Equal times are allowed, so a value may jump at one moment; only a decrease is refused.
        if (time < 0 || time < previous) return bad(ctx + ": key times go backwards");
        return true;
    }

    // Reads keys into one timeline for a bone or slot index, using only as many of the four values
    // as the kind needs. The timeline is added to `anim` after its last key has passed, so a
    // failure leaves no partial one behind.
    bool readCurveTimeline(const Json& keys, TimelineKind kind, int target, Animation& anim,
                           const std::string& ctx) {
        if (!keys.is_array()) return bad(ctx + " is not an array");
        CurveTimeline tl;
        tl.kind = kind;
        tl.target = target;
        float last = 0;
        for (const Json& k : keys) {
            Keyframe f;
            if (!keyTime(k, last, f.time, ctx)) return false;
            last = f.time;
            bool ok = true;
            switch (kind) {
                case TimelineKind::Rotate:
                    ok = number(k, "angle", 0, f.values[0], ctx);
                    break;
                case TimelineKind::Translate:
                    ok = number(k, "x", 0, f.values[0], ctx) && number(k, "y", 0, f.values[1], ctx);
                    // Translations are lengths and take the load scale, as bone positions do.
                    // Angles, scale factors and shear are stored as written.
                    f.values[0] *= m_scale;
                    f.values[1] *= m_scale;
                    break;
                case TimelineKind::Scale:
                    // A missing scale component means 1, that is unchanged; for the other kinds it
                    // means 0.
                    ok = number(k, "x", 1, f.values[0], ctx) && number(k, "y", 1, f.values[1], ctx);
                    break;
                case TimelineKind::Shear:
                    ok = number(k, "x", 0, f.values[0], ctx) && number(k, "y", 0, f.values[1], ctx);
                    break;
                case TimelineKind::Color: {
                    Color4F c;
                    // Required here, unlike a slot's or attachment's colour: a key without one
                    // would have nothing to blend towards.
                    ok = color(k, "color", c, ctx, true);
                    f.values[0] = c.r, f.values[1] = c.g, f.values[2] = c.b, f.values[3] = c.a;
                    break;
                }
                default:
                    break;
            }
            if (!ok || !readCurve(k, f.curve, ctx)) return false;
            tl.frames.push_back(f);
        }
        // A timeline without keys is dropped, so code using the stored ones can count on a first
        // and a last frame.
        if (tl.frames.empty()) return true;
        // Times do not decrease, so the last key is the latest. The animation lasts as long as its
        // longest timeline.
        anim.duration = std::max(anim.duration, tl.frames.back().time);
        anim.curves.push_back(std::move(tl));
        return true;
    }

    // Reads bone timelines, then slot timelines, then the draw order. The document sorts object
    // keys, so timelines are stored in name order rather than file order. Unknown bones, slots or
    // timeline names fail the load, while known features that are not played are only noted.
    bool readAnimation(const Json& a, const SkeletonData& data, Animation& anim) {
        std::string ctx = "animation '" + anim.name + "'";
        if (!a.is_object()) return bad(ctx + " is not an object");
        if (const Json* bones = member(a, "bones", Json::value_t::object, ctx)) {
            for (auto b = bones->begin(); b != bones->end(); ++b) {
                std::string bctx = ctx + " bone '" + b.key() + "'";
                int bone = data.findBone(b.key());
                if (bone < 0) return bad(ctx + ": unknown bone '" + b.key() + "'");
                if (!b->is_object()) return bad(bctx + " is not an object");
                for (auto t = b->begin(); t != b->end(); ++t) {
                    TimelineKind kind;
                    if (t.key() == "rotate")
                        kind = TimelineKind::Rotate;
                    else if (t.key() == "translate")
                        kind = TimelineKind::Translate;
                    else if (t.key() == "scale")
                        kind = TimelineKind::Scale;
                    else if (t.key() == "shear")
                        kind = TimelineKind::Shear;
                    else
                        return bad(bctx + ": unknown timeline '" + t.key() + "'");
                    if (!readCurveTimeline(*t, kind, bone, anim, bctx + " " + t.key())) return false;
                }
            }
        }
        // member() gives null both for no "bones" and for one of the wrong type; this test stops
        // the second case. The one after the slots does the same.
        if (m_failed) return false;
        if (const Json* slots = member(a, "slots", Json::value_t::object, ctx)) {
            for (auto s = slots->begin(); s != slots->end(); ++s) {
                std::string sctx = ctx + " slot '" + s.key() + "'";
                int slot = data.findSlot(s.key());
                if (slot < 0) return bad(ctx + ": unknown slot '" + s.key() + "'");
                if (!s->is_object()) return bad(sctx + " is not an object");
                for (auto t = s->begin(); t != s->end(); ++t) {
                    if (t.key() == "color") {
                        if (!readCurveTimeline(*t, TimelineKind::Color, slot, anim, sctx + " color")) return false;
                    } else if (t.key() == "attachment") {
                        if (!readAttachmentTimeline(*t, slot, anim, sctx + " attachment")) return false;
                    } else if (t.key() == "twoColor") {
                        m_skipped.insert("twoColor timelines");
                    } else {
                        return bad(sctx + ": unknown timeline '" + t.key() + "'");
                    }
                }
            }
        }
        if (m_failed) return false;
        // Both spellings are read, in this order. If an animation has keys under both, the second
        // replaces the first.
        for (const char* key : {"drawOrder", "draworder"}) {
            const Json* order = member(a, key, Json::value_t::array, ctx);
            if (m_failed) return false;
            if (order && !readDrawOrder(*order, data, anim, ctx + " drawOrder")) return false;
        }
        for (const char* section : {"ik", "transform", "path", "deform", "events"})
            if (a.contains(section)) m_skipped.insert(std::string(section) + " timelines");
        return true;
    }

    // Stores times and names side by side, so the two vectors have equal lengths. Names are not
    // checked against the skins, because which attachment a name means depends on the skin in use.
    bool readAttachmentTimeline(const Json& keys, int slot, Animation& anim, const std::string& ctx) {
        if (!keys.is_array()) return bad(ctx + " is not an array");
        AttachmentTimeline tl;
        tl.slot = slot;
        float last = 0;
        for (const Json& k : keys) {
            float time = 0;
            if (!keyTime(k, last, time, ctx)) return false;
            last = time;
            std::string name;
            if (!text(k, "name", name, ctx)) return false;
            tl.times.push_back(time);
            tl.names.push_back(std::move(name));
        }
        if (tl.times.empty()) return true;
        anim.duration = std::max(anim.duration, tl.times.back());
        anim.attachments.push_back(std::move(tl));
        return true;
    }

    // Turns keys that list moved slots into complete slot orders. A key without "offsets" gets an
    // empty order with toSetup false, one whose offsets are all zero gets an empty order with
    // toSetup true, and one that moves something gets a full order.
    bool readDrawOrder(const Json& keys, const SkeletonData& data, Animation& anim, const std::string& ctx) {
        DrawOrderTimeline tl;
        const int slotCount = static_cast<int>(data.slots.size());
        float last = 0;
        for (const Json& k : keys) {
            float time = 0;
            if (!keyTime(k, last, time, ctx)) return false;
            last = time;
            std::vector<int> order;
            const Json* offsets = member(k, "offsets", Json::value_t::array, ctx);
            if (m_failed) return false;
            // A key with offsets is the setup order with those slots moved: only a key that moves a slot
            // needs an order of its own, the others point at the setup order.
            bool moves = false;
            if (offsets) {
                // A first pass that only decides whether an order is needed. Malformed entries
                // count as moving; the second pass reports them.
                for (const Json& o : *offsets) {
                    auto off = o.is_object() ? o.find("offset") : o.end();
                    moves = moves || !o.is_object() || (off != o.end() && !(off->is_number() && *off == 0));
                }
            }
            // The running total is a member, so it covers the animations read so far as well as
            // this one. It grows only when `moves` is true, and before the order is allocated.
            if (moves && (m_drawOrderEntries += static_cast<size_t>(slotCount)) > kMaxDrawOrderEntries)
                return bad(ctx + ": more keys that reorder than a skeleton of " + std::to_string(slotCount) +
                           " slots can use (" + std::to_string(keys.size()) + " keys)");
            if (offsets) {
                // Moved slots take their new places; the others keep their relative order around them.
                // Offsets that move nothing are still checked, but build no order.
                if (moves) order.assign(static_cast<size_t>(slotCount), -1);
                std::vector<int> unchanged;
                int nextOriginal = 0;
                for (const Json& o : *offsets) {
                    if (!o.is_object()) return bad(ctx + ": an offset is not an object");
                    std::string slotName;
                    if (!text(o, "slot", slotName, ctx, true)) return false;
                    int slot = data.findSlot(slotName);
                    if (slot < 0) return bad(ctx + ": unknown slot '" + slotName + "'");
                    // The listed slots must strictly increase, which also refuses the same slot
                    // twice. Collecting the unlisted ones in a single forward sweep depends on
                    // this.
                    if (slot < nextOriginal) return bad(ctx + ": offsets are not in slot order");
                    float offsetF = 0;
                    if (!number(o, "offset", 0, offsetF, ctx)) return false;
                    if (offsetF != std::floor(offsetF) || std::fabs(offsetF) > static_cast<float>(slotCount))
                        return bad(ctx + ": bad offset");
                    int place = slot + static_cast<int>(offsetF);
                    // The test for an occupied place needs `order`, which is empty when nothing
                    // moves. In that case the slots stay at their own distinct places and cannot
                    // collide.
                    if (place < 0 || place >= slotCount || (moves && order[static_cast<size_t>(place)] != -1))
                        return bad(ctx + ": offset moves a slot out of range or onto another");
                    if (moves) {
                        while (nextOriginal < slot) unchanged.push_back(nextOriginal++);
                        // With four slots and slot 0 moved by 2, order becomes -1, -1, 0, -1.
                        // Slots 1, 2 and 3 are unlisted and fill the gaps in turn, giving 1, 2, 0,
                        // 3.
                        order[static_cast<size_t>(place)] = slot;
                    }
                    nextOriginal = slot + 1;
                }
                if (moves) {
                    while (nextOriginal < slotCount) unchanged.push_back(nextOriginal++);
                    // There are as many gaps as unlisted slots, because each listed slot took
                    // exactly one place, so `u` cannot run past the end.
                    size_t u = 0;
                    for (int& entry : order)
                        if (entry == -1) entry = unchanged[u++];
                }
            }
            tl.times.push_back(time);
            tl.orders.push_back(std::move(order));
            tl.toSetup.push_back(offsets && !moves);
        }
        if (tl.times.empty()) return true;
        anim.duration = std::max(anim.duration, tl.times.back());
        // Keeps at most one draw order timeline per animation.
        anim.drawOrder.clear();
        anim.drawOrder.push_back(std::move(tl));
        return true;
    }

    Ref<Atlas> m_atlas;
    float m_scale;
    std::string_view m_where;
    bool m_failed = false;
    // A set, so a feature used a thousand times is named once in the log, and in sorted order.
    std::set<std::string> m_skipped;
    std::set<std::string, std::less<>> m_skinNames;
    size_t m_drawOrderEntries = 0;  // slot-sized draw orders allocated so far, times the slot count
};

}  // namespace

// The reader lives only for this call, so `where` need not outlive it; the data keeps its own copy
// as its name. A null atlas is accepted: the attachments then have no region.
Ref<SkeletonData> SkeletonJson::parse(std::string_view json, const Ref<Atlas>& atlas, float scale,
                                      std::string_view where) {
    Reader reader(atlas, scale, where);
    Ref<SkeletonData> data = reader.read(json);
    if (!data) logLine("%s", kSkeletonError);
    return data;
}

Ref<SkeletonData> SkeletonJson::loadFile(const std::string& path, const Ref<Atlas>& atlas, float scale) {
    auto text = detail::readContentFile(path);
    if (!text) {
        logLine("skeleton: cannot read skeleton file '%s'", path.c_str());
        // parse() is not reached on this path, so the closing error line is logged here to match
        // its failures.
        logLine("%s", kSkeletonError);
        return nullptr;
    }
    return parse(*text, atlas, scale, path);
}

}  // namespace lumi
