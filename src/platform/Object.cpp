/*
 * Hands out numbered slots in a growing generation table; released slots are reused, last freed
 * first, before the table is extended.
 */
#include "platform/Object.h"

#include <cstdlib>
#include <new>

namespace cascade::detail {
namespace {
// Plain storage, constant-initialised and never freed (see g_lifeGenerations).
uint32_t g_lifeCapacity = 0, g_lifeUsed = 0;
uint32_t* g_freeSlots = nullptr;
uint32_t g_freeCount = 0, g_freeCapacity = 0;

void Grow(uint32_t*& array, uint32_t& capacity) {
  uint32_t next = capacity ? capacity * 2 : 1024;
  void* p = std::realloc(array, sizeof(uint32_t) * next);
  if (!p) throw std::bad_alloc();
  array = static_cast<uint32_t*>(p);
  capacity = next;
}
}  // namespace

uint32_t AcquireLifeSlot() {
  // A reused slot keeps the generation its release moved it to, say 1 after 0, so handles to its
  // former holder still mismatch.
  if (g_freeCount > 0) return g_freeSlots[--g_freeCount];
  if (g_lifeUsed == g_lifeCapacity) Grow(g_lifeGenerations, g_lifeCapacity);
  g_lifeGenerations[g_lifeUsed] = 0;
  return g_lifeUsed++;
}

void ReleaseLifeSlot(uint32_t slot) {
  ++g_lifeGenerations[slot];
  if (g_freeCount == g_freeCapacity) Grow(g_freeSlots, g_freeCapacity);
  g_freeSlots[g_freeCount++] = slot;
}

}  // namespace cascade::detail
