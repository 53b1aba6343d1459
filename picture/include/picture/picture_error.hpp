// The one error of picture making: a font that cannot be found or read, or a
// PNG that cannot be written. Its message is meant for a person.
#pragma once

#include <stdexcept>

namespace textvid::picture {

struct PictureError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace textvid::picture
