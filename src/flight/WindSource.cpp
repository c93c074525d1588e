/*
 * Keeps one program-wide list of enabled wind sources and pushes their winds to the flight roots.
 * Enabling and disabling change both the list and the roots that exist at that moment, while
 * ForEachBlowing reads the list for callers that need the sources enabled earlier.
 */
#include "flight/WindSource.h"

#include <algorithm>
#include <vector>

#include "flight/PlaneRootPhysics.h"
#include "platform/core/ComponentRegistry.h"

namespace sw {

SW_REGISTER_COMPONENT(WindSource)

namespace {

std::vector<Handle<WindSource>>& Sources() {
  static std::vector<Handle<WindSource>> sources;
  return sources;
}

}  // namespace

void WindSource::OnEnable() {
  blowing_ = true;
  Sources().push_back(Handle<WindSource>(this));
  for (PlaneRootPhysics* root : PlaneRootPhysics::AllRoots()) root->SetWindSpeed(wind, this);
}

void WindSource::OnDisable() {
  blowing_ = false;
  // Also drops handles whose source is gone, so the list does not gather dead entries.
  std::erase_if(Sources(), [this](const Handle<WindSource>& h) { return !h || h.Get() == this; });
  for (PlaneRootPhysics* root : PlaneRootPhysics::AllRoots()) root->RemoveWindSource(RegistryId());
}

void WindSource::SetWind(Vec2 newWind) {
  wind = newWind;
  // A disabled source only stores the wind; OnEnable hands it to the roots later.
  if (!blowing_) return;
  for (PlaneRootPhysics* root : PlaneRootPhysics::AllRoots()) root->SetWindSpeed(wind, this);
}

void WindSource::ForEachBlowing(const std::function<void(const WindSource&)>& visit) {
  auto& sources = Sources();
  std::erase_if(sources, [](const Handle<WindSource>& h) { return !h; });
  for (const auto& h : sources)
    if (const WindSource* source = h.Get()) visit(*source);
}

}  // namespace sw
