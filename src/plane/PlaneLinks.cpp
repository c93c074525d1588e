#include "plane/PlaneLinks.h"

namespace sw {

PlaneLinks& PlaneLinks::Get() {
  static PlaneLinks links;
  return links;
}

}  // namespace sw
