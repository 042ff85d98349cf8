#pragma once
#include <stdexcept>
#include <string>

namespace game {

// A call with an argument it cannot take; carries the name of the parameter when there is one.
class ArgumentError : public std::invalid_argument {
public:
    explicit ArgumentError(const std::string& message, std::string paramName = {})
        : std::invalid_argument(message), paramName_(std::move(paramName)) {}
    const std::string& paramName() const { return paramName_; }

private:
    std::string paramName_;
};

}  // namespace game
