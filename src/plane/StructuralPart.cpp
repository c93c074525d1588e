/*
 * Registers the structural part's component type; everything it does sits in the header.
 */
#include "plane/StructuralPart.h"

#include "platform/core/ComponentRegistry.h"

namespace sw {

SW_REGISTER_COMPONENT(StructuralPart)

}  // namespace sw
