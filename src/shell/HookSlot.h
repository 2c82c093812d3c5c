#pragma once
// The slot in which another subsystem leaves its hooks for a window once it exists: one per
// program, created empty on first use. `Tag` keeps apart two slots of the same hook type.

namespace shell {

template <class Hooks, class Tag = Hooks>
Hooks& HookSlot() {
  static Hooks slot;
  return slot;
}

}  // namespace shell
