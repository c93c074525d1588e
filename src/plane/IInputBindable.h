#pragma once
// Something the control-binding panel can bind to a virtual control axis: a rudder or a thruster
// through its PlanePart.
#include <string>

namespace sw {

class IInputBindable {
 public:
  virtual ~IInputBindable() = default;
  // The axis that drives it ("VerticalStick1", ...); "" = not bound.
  virtual const std::string& InputAxisName() const = 0;
  virtual void SetInputAxisName(std::string axisName) = 0;
  // The axis value is negated before use.
  virtual bool IsAxisInverted() const = 0;
  virtual void SetAxisInverted(bool inverted) = 0;
};

}  // namespace sw
