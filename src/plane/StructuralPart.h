#pragma once
// The kind component of a structural part (a body): it only owns the kind record.
#include "platform/core/Component.h"
#include "shared/PlaneRecords.h"

namespace sw {

class StructuralPart : public Component {
 public:
  SW_COMPONENT(StructuralPart)

  StructuralPartData data;  // owned; an empty record until SetData

  void SetData(StructuralPartData newData) { data = std::move(newData); }
  const StructuralPartData& GetLatestData() const { return data; }
};

}  // namespace sw
