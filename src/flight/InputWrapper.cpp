/*
 * Forwards both calls to the shared Input object and keeps no touch state itself.
 */
#include "flight/InputWrapper.h"

#include "platform/input/Input.h"

namespace sw {

int InputWrapper::touchCount() {
  return Input::Get().TouchCount();
}

const Touch& InputWrapper::GetTouch(int index) {
  return Input::Get().GetTouch(index);
}

}  // namespace sw
