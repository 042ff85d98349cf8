/*
 * Registers LayoutElement as a component; its getters are in the header.
 */
#include "engine/ui/LayoutElement.h"

#include "engine/assets/ComponentRegistry.h"

namespace eng {

ENG_REGISTER_COMPONENT(LayoutElement);

}  // namespace eng
