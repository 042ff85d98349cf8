#pragma once
// A read-only view of a parsed JSON value, so headers that read data need not include the JSON
// library. Missing members and wrong types read as null / the fallback, never throw.
#include <cstddef>
#include <string>
#include <vector>

namespace eng {

class JsonRef {
public:
    JsonRef() = default;
    explicit JsonRef(const void* node) : node_(node) {}

    bool IsNull() const;
    bool IsBool() const;
    bool IsNumber() const;
    bool IsString() const;
    bool IsArray() const;
    bool IsObject() const;
    std::size_t Size() const;
    JsonRef At(std::size_t i) const;
    JsonRef Get(const std::string& key) const;
    bool Has(const std::string& key) const;
    std::vector<std::string> Keys() const;

    bool Bool(bool fallback = false) const;
    int Int(int fallback = 0) const;
    double Double(double fallback = 0.0) const;
    float Float(float fallback = 0.f) const { return static_cast<float>(Double(fallback)); }
    std::string String(const std::string& fallback = "") const;
    std::string Dump() const;
    const void* raw() const { return node_; }

private:
    const void* node_ = nullptr;
};

}  // namespace eng
