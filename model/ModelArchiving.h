#pragma once

namespace skemo {

// Registers the keyed-archive forms of the model's value classes (colours, gradients, shadows, styles and
// backgrounds) with the unarchiver. Safe to call any number of times from any thread; whoever reads an archive
// that may hold them calls it first.
void registerModelValueClasses();

}  // namespace skemo
