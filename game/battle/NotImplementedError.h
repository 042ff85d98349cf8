#pragma once
#include <stdexcept>
#include <string>

namespace game {

// Raised by members a type declares but does not support.
class NotImplementedError : public std::logic_error {
public:
    explicit NotImplementedError(const std::string& member)
        : std::logic_error(member + " is not implemented") {}
};

}  // namespace game
