/*
 * Turns Node trees into CBOR bytes and back, with an ordered JSON value as the step between.
 * Encoding builds the JSON recursively and serialises it. Decoding first scans the raw bytes for
 * completeness and depth, then parses them, then rebuilds the nodes. The order matters, since the
 * scan bounds the recursion of the two later steps. Failures are reported as false with a text in
 * error.
 */
#include "game/util/VectUtil.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace game {

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kClass = "class";
constexpr const char* kFields = "fields";
constexpr const char* kItems = "items";
// Records nest a list of records at most; anything much deeper is not ours.
constexpr std::size_t kMaxDepth = 32;

Json ToJson(const VectUtil::Node& n) {
    using K = VectUtil::Node::Kind;
    switch (n.kind) {
        case K::Null: return nullptr;
        case K::Int: return n.integer;
        case K::Text: return n.text;
        case K::Object: {
            // Created explicitly as an object: a default value is null, and a record without
            // fields would then be refused by FromJson.
            Json fields = Json::object();
            // names and children run in parallel, so there must be a child for each name. A
            // repeated name keeps its first place but takes the last value.
            for (std::size_t i = 0; i < n.names.size(); ++i) fields[n.names[i]] = ToJson(n.children[i]);
            Json j = Json::object();
            j[kClass] = n.text;
            j[kFields] = std::move(fields);
            return j;
        }
        case K::List: {
            Json items = Json::array();
            for (const auto& c : n.children) items.push_back(ToJson(c));
            Json j = Json::object();
            j[kClass] = n.text;
            j[kItems] = std::move(items);
            return j;
        }
    }
    return nullptr;
}

bool FromJson(const Json& j, VectUtil::Node& n, std::string& error) {
    using K = VectUtil::Node::Kind;
    if (j.is_null()) {
        n.kind = K::Null;
        return true;
    }
    if (j.is_number_integer()) {
        n.kind = K::Int;
        // A value above INT64_MAX would turn negative in the signed field: 9223372036854775808
        // would read as -9223372036854775808.
        if (j.is_number_unsigned() && j.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) {
            error = "an integer is out of range";
            return false;
        }
        n.integer = j.get<std::int64_t>();
        return true;
    }
    if (j.is_string()) {
        n.kind = K::Text;
        n.text = j.get<std::string>();
        return true;
    }
    if (j.is_object()) {
        auto cls = j.find(kClass);
        if (cls == j.end() || !cls->is_string()) {
            error = "an object without its class name";
            return false;
        }
        n.text = cls->get<std::string>();
        // Fields are looked for first, so an object that has both fields and items is read as a
        // record.
        if (auto f = j.find(kFields); f != j.end() && f->is_object()) {
            n.kind = K::Object;
            for (auto it = f->begin(); it != f->end(); ++it) {
                n.names.push_back(it.key());
                n.children.emplace_back();
                // The reference to the new child stays valid during the call, since the recursion
                // grows the child's own vectors and not this one.
                if (!FromJson(it.value(), n.children.back(), error)) return false;
            }
            return true;
        }
        if (auto items = j.find(kItems); items != j.end() && items->is_array()) {
            n.kind = K::List;
            n.children.resize(items->size());
            for (std::size_t i = 0; i < items->size(); ++i)
                if (!FromJson((*items)[i], n.children[i], error)) return false;
            return true;
        }
        error = "object " + n.text + " has neither fields nor items";
        return false;
    }
    // Floating-point numbers, booleans and byte strings end up here, as Node has no kind for them.
    error = std::string("unexpected ") + j.type_name() + " value";
    return false;
}

// Walks the first CBOR item without recursion and checks that it is complete and not nested
// deeper than kMaxDepth (the parser recurses once per level).
bool CheckCborItem(std::span<const std::uint8_t> b, std::string& error) {
    struct Open {
        std::uint64_t left;  // items still to come; ~0 for an indefinite length
    };
    constexpr std::uint64_t kIndefinite = ~std::uint64_t{0};
    std::vector<Open> stack;
    std::size_t pos = 0;
    auto truncated = [&error] {
        error = "the stream ends inside a value";
        return false;
    };
    for (;;) {
        if (pos >= b.size()) return truncated();
        const std::uint8_t head = b[pos++];
        // The top three bits give the type and the low five the argument or its length: 0x82 is
        // major 4, info 2, an array of two items.
        const int major = head >> 5;
        const int info = head & 31;
        std::uint64_t arg = 0;
        bool indefinite = false;
        if (info < 24) {
            arg = static_cast<std::uint64_t>(info);
        } else if (info <= 27) {
            // Info 24 to 27 means that 1, 2, 4 or 8 argument bytes follow, highest byte first; 01
            // 00 reads as 256.
            const std::size_t len = std::size_t{1} << (info - 24);
            if (b.size() - pos < len) return truncated();
            for (std::size_t i = 0; i < len; ++i) arg = (arg << 8) | b[pos + i];
            pos += len;
        } else if (info == 31) {
            indefinite = true;
        } else {
            error = "malformed value header";
            return false;
        }
        bool opened = false;  // the value opened a container: it counts once that closes
        switch (major) {
            case 0:
            case 1: break;
            case 2:
            case 3:
                if (indefinite) {
                    stack.push_back({kIndefinite});
                    opened = true;
                } else {
                    // Comparing with the bytes left, instead of adding arg to pos, cannot overflow
                    // for a huge length.
                    if (b.size() - pos < arg) return truncated();
                    pos += static_cast<std::size_t>(arg);
                }
                break;
            case 4:
            case 5:
                if (indefinite) {
                    stack.push_back({kIndefinite});
                    opened = true;
                } else if (major == 5 && arg > (kIndefinite - 1) / 2) {
                    // Twice this count would overflow or collide with kIndefinite. No stream could
                    // hold that many pairs, so it counts as cut short.
                    return truncated();
                } else if (arg > 0) {
                    // A map counts keys and values separately: 3 pairs wait for 6 items. An empty
                    // container is not pushed and is complete at once.
                    stack.push_back({major == 5 ? arg * 2 : arg});
                    opened = true;
                }
                break;
            case 6:
                // A tag wraps exactly one following item and takes up a nesting level.
                stack.push_back({1});
                opened = true;
                break;
            default:  // 7: simple values and floats; 31 closes an indefinite container
                if (indefinite) {
                    if (stack.empty() || stack.back().left != kIndefinite) {
                        error = "unexpected break";
                        return false;
                    }
                    // opened stays false, so the container just closed is counted below as one
                    // item of its parent.
                    stack.pop_back();
                }
                break;
        }
        if (stack.size() > kMaxDepth) {
            error = "values nested too deeply";
            return false;
        }
        if (opened) continue;
        // One complete item: count it in its container and close the ones it finished.
        for (;;) {
            // Bytes after the first complete item are not looked at. In [[1]] the 1 finishes the
            // inner array, which in turn finishes the outer one, and the stack is empty.
            if (stack.empty()) return true;
            Open& top = stack.back();
            if (top.left == kIndefinite) break;
            if (--top.left > 0) break;
            stack.pop_back();
        }
    }
}

}  // namespace

std::vector<std::uint8_t> VectUtil::EncodeNode(const Node& node) { return Json::to_cbor(ToJson(node)); }

bool VectUtil::DecodeNode(std::span<const std::uint8_t> bytes, Node& out, std::string& error) {
    if (!CheckCborItem(bytes, error)) return false;
    // Not strict: the stream may be followed by anything (a stored buffer is zero-padded).
    const Json j = Json::from_cbor(bytes, /*strict=*/false, /*allow_exceptions=*/false);
    if (j.is_discarded()) {
        error = "the stream is not well-formed";
        return false;
    }
    // FromJson appends to names and children, so it must start from an empty node. Bytes refused
    // earlier leave out untouched, while a failure inside FromJson can leave it partly filled.
    out = Node{};
    return FromJson(j, out, error);
}

void VectUtil::LogReadError(const std::string& error) {
    eng::Log::Error("[VectUtil.BytesToObject] the bytes cannot be read: " + error);
}

}  // namespace game
