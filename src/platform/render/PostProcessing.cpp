/*
 * Holds the settings of the optional passes in two shared objects, edited in place through
 * references and overwritten by Reset.
 */
#include "platform/render/PostProcessing.h"

namespace sw {

DepthOfFieldSettings& PostProcessing::DepthOfField() {
  static DepthOfFieldSettings settings;
  return settings;
}

ShadowSettings& PostProcessing::Shadows() {
  static ShadowSettings settings;
  return settings;
}

void PostProcessing::Reset() {
  DepthOfField() = DepthOfFieldSettings{};
  Shadows() = ShadowSettings{};
}

}  // namespace sw
