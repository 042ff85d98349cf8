/*
 * Builds log text such as BaseModel{id=3, isAvaliable=true} from the public fields.
 */
#include "game/ui/BaseModel.h"

namespace game {

std::string BaseModel::ToString() const {
    return std::string("BaseModel{id=") + std::to_string(id) +
           ", isAvaliable=" + (isAvaliable ? "true" : "false") + "}";
}

}  // namespace game
