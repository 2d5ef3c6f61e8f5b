#pragma once

namespace skemo {

// Registers the decoding of point lists and of the segment values (ZNSegment, and ZNLine and ZNCurve, which are
// also accepted where a ZNSegment is) with the keyed unarchiver. Call it before reading an archive that holds
// them; calling it again does nothing.
void registerRecognitionArchiveClasses();

}  // namespace skemo
