/*
 * Gives each live object a slot, reusing freed slots before growing the table.
 */
#include "platform/core/Handle.h"

namespace sw {

std::vector<std::uint32_t>& ObjectRegistry::FreeList() {
  // Never destroyed, as Remove may still push to it during exit.
  static auto* free = new std::vector<std::uint32_t>();
  return *free;
}

ObjectId ObjectRegistry::Add(void* object, bool component) {
  auto& slots = Slots();
  auto& free = FreeList();
  std::uint32_t index;
  if (!free.empty()) {
    index = free.back();
    free.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots.size());
    slots.emplace_back();
  }
  slots[index].object = object;
  slots[index].component = component;
  return {index, slots[index].generation};
}

void ObjectRegistry::Remove(ObjectId id) {
  auto& slots = Slots();
  // A stale id is ignored, so removing twice cannot put one slot on the free list twice.
  if (id.index == 0 || id.index >= slots.size() || slots[id.index].generation != id.generation) return;
  slots[id.index].object = nullptr;
  // Once slot 5 goes from generation 3 to 4, an old id {5, 3} reads as none.
  ++slots[id.index].generation;
  if (slots[id.index].generation == 0) slots[id.index].generation = 1;
  FreeList().push_back(id.index);
}

std::size_t ObjectRegistry::LiveCount() {
  std::size_t n = 0;
  for (const auto& s : Slots())
    if (s.object) ++n;
  return n;
}

}  // namespace sw
