#pragma once
// Shows the player, in the scene's confirmation dialog, what the launch had to put right (a
// damaged store restored, an interrupted purchase completed): LaunchNotices, all in one message,
// once, on the first frame that has a dialog free to show it.
#include "platform/core/Component.h"
#include "platform/core/Reflect.h"

namespace sw {

class LaunchNoticeDialog : public Component {
 public:
  SW_COMPONENT(LaunchNoticeDialog)

  void Reflect(FieldVisitor&) override {}
  void Update() override;
};

}  // namespace sw
