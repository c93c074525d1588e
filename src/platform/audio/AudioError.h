#pragma once
// A sound that cannot be read or made: the message names the sound and says what is wrong.
#include <stdexcept>
#include <string>

namespace sw {

class AudioError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace sw
