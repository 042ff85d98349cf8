#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "game/config/RecordFields.h"

namespace game {

class ObjectBytes {
public:
    // The binary object form: a self-describing CBOR stream that carries the class name, the
    // field names and the values of the object (a record or a list of records).
    template <class T>
    static std::vector<std::uint8_t> ObjectToBytes(const T& obj);

    // Reads one such stream from the start of `bytes`; whatever follows it (the zero padding
    // of a stored buffer) is ignored. A malformed stream, or one of another class, answers
    // nothing after an error log line.
    template <class T>
    static std::optional<T> BytesToObject(std::span<const std::uint8_t> bytes);

    // The value tree between objects and bytes.
    struct Node {
        enum class Kind : std::uint8_t { Null, Int, Text, Object, List };
        Kind kind = Kind::Null;
        std::int64_t integer = 0;
        std::string text;                // Text: the text; Object and List: the class name
        std::vector<std::string> names;  // Object: the field names
        std::vector<Node> children;      // Object: the field values, in the order of names; List: the items
    };
    static std::vector<std::uint8_t> EncodeNode(const Node& node);
    // False with a reason when the bytes do not start with a well-formed stream.
    static bool DecodeNode(std::span<const std::uint8_t> bytes, Node& out, std::string& error);

private:
    template <class T>
    struct IsVector : std::false_type {};
    template <class E>
    struct IsVector<std::vector<E>> : std::true_type {};

    template <class T>
    static std::string ClassName();
    template <class T>
    static Node ToNode(const T& value);
    template <class T>
    static bool FromNode(const Node& node, T& out, std::string& error);
    static void LogReadError(const std::string& error);
};

template <class T>
std::string ObjectBytes::ClassName() {
    if constexpr (std::is_same_v<T, std::int32_t>) {
        return "Int32";
    } else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, RecordText>) {
        return "String";
    } else if constexpr (IsVector<T>::value) {
        // Built with += : g++ 12 at -O3 warns falsely on the operator+ chain.
        std::string name = "List<";
        name += ClassName<typename T::value_type>();
        name += '>';
        return name;
    } else {
        return std::string(T::RecordName);
    }
}

template <class T>
ObjectBytes::Node ObjectBytes::ToNode(const T& value) {
    Node n;
    if constexpr (std::is_same_v<T, std::int32_t>) {
        n.kind = Node::Kind::Int;
        n.integer = value;
    } else if constexpr (std::is_same_v<T, std::string>) {
        n.kind = Node::Kind::Text;
        n.text = value;
    } else if constexpr (std::is_same_v<T, RecordText>) {
        if (value) {
            n.kind = Node::Kind::Text;
            n.text = *value;
        }
    } else if constexpr (IsVector<T>::value) {
        n.kind = Node::Kind::List;
        n.text = ClassName<T>();
        n.children.reserve(value.size());
        for (const auto& item : value) n.children.push_back(ToNode(item));
    } else {
        static_assert(ConfigRecord<T>, "the binary object form takes records, lists, integers and texts");
        n.kind = Node::Kind::Object;
        n.text = ClassName<T>();
        ForEachField(value, [&n](std::string_view name, const auto& member) {
            n.names.emplace_back(name);
            n.children.push_back(ToNode(member));
        });
    }
    return n;
}

template <class T>
bool ObjectBytes::FromNode(const Node& node, T& out, std::string& error) {
    if constexpr (std::is_same_v<T, std::int32_t>) {
        if (node.kind != Node::Kind::Int || node.integer < INT32_MIN || node.integer > INT32_MAX) {
            error = "a 32-bit integer was expected";
            return false;
        }
        out = static_cast<std::int32_t>(node.integer);
        return true;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (node.kind != Node::Kind::Text) {
            error = "a text was expected";
            return false;
        }
        out = node.text;
        return true;
    } else if constexpr (std::is_same_v<T, RecordText>) {
        if (node.kind == Node::Kind::Null) {
            out.reset();
            return true;
        }
        if (node.kind != Node::Kind::Text) {
            error = "a text was expected";
            return false;
        }
        out = node.text;
        return true;
    } else if constexpr (IsVector<T>::value) {
        const std::string cls = ClassName<T>();
        if (node.kind != Node::Kind::List || node.text != cls) {
            error = cls + " was expected, not " + (node.text.empty() ? "a plain value" : node.text);
            return false;
        }
        out.clear();
        out.reserve(node.children.size());
        for (const Node& child : node.children) {
            typename T::value_type item{};
            if (!FromNode(child, item, error)) return false;
            out.push_back(std::move(item));
        }
        return true;
    } else {
        static_assert(ConfigRecord<T>, "the binary object form takes records, lists, integers and texts");
        const std::string cls = ClassName<T>();
        if (node.kind != Node::Kind::Object || node.text != cls) {
            error = cls + " was expected, not " + (node.text.empty() ? "a plain value" : node.text);
            return false;
        }
        out = T{};
        bool ok = true;
        std::size_t pos = 0;
        ForEachField(out, [&](std::string_view name, auto& member) {
            if (!ok) return;
            // Fields come in declaration order; look further only when they do not.
            std::size_t i = pos < node.names.size() && node.names[pos] == name ? pos : node.names.size();
            if (i == node.names.size())
                for (std::size_t k = 0; k < node.names.size(); ++k)
                    if (node.names[k] == name) i = k;
            if (i == node.names.size()) return;  // a field the stream does not carry keeps its initial value
            pos = i + 1;
            if (!FromNode(node.children[i], member, error)) {
                error = cls + "." + std::string(name) + ": " + error;
                ok = false;
            }
        });
        return ok;
    }
}

template <class T>
std::vector<std::uint8_t> ObjectBytes::ObjectToBytes(const T& obj) {
    return EncodeNode(ToNode(obj));
}

template <class T>
std::optional<T> ObjectBytes::BytesToObject(std::span<const std::uint8_t> bytes) {
    Node node;
    std::string error;
    T out{};
    if (!DecodeNode(bytes, node, error) || !FromNode(node, out, error)) {
        LogReadError(error);
        return std::nullopt;
    }
    return out;
}

// The record of finished buildings and other stored objects go through these.
namespace FuncUtil {
template <class T>
std::vector<std::uint8_t> ObjectToBytes(const T& obj) {
    return ObjectBytes::ObjectToBytes(obj);
}
template <class T>
std::optional<T> BytesToObject(std::span<const std::uint8_t> bytes) {
    return ObjectBytes::BytesToObject<T>(bytes);
}
}  // namespace FuncUtil

}  // namespace game
