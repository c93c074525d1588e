#pragma once
// An authoring aid: a designer lays out worlds and levels as WorldGO and LevelGO objects in a
// scene, and this component, one second after the scene starts, writes the progress they make to
// the message log, in the format of PlayerData.json's "Progress", ready to copy into the
// default player data. Each world's levels are the LevelGO records found below its object, in
// hierarchy order; worlds are taken below this component's object, in hierarchy order.
#include <string>

#include "platform/core/Component.h"
#include "shared/PlayerDataRecords.h"

namespace sw {

class CreateJsonFromProgressGUIState : public Component {
 public:
  SW_COMPONENT(CreateJsonFromProgressGUIState)

  static constexpr float kDelay = 1;  // seconds after the scene starts

  void Start() override;
  // The progress the worlds and levels below this object make.
  Progress CollectProgress();
  // Writes it to the message log as JSON and returns the text.
  std::string WriteProgressToLog();
};

}  // namespace sw
