#include "platform/render/PostProcessing.h"

namespace sw {

DepthOfFieldSettings& PostProcessing::DepthOfField() {
  static DepthOfFieldSettings settings;
  return settings;
}

void PostProcessing::Reset() {
  DepthOfField() = DepthOfFieldSettings{};
}

}  // namespace sw
