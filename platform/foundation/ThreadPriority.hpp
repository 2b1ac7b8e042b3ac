#pragma once
// A thread that works for the main thread in the background (the background queue's) runs below
// it: the scheduler never lets it take the processor from the thread that woke it. A frame lets
// go of memory and has raster blocks made ready on the background queue as it paints; a woken
// worker placed on the painting thread's processor would otherwise run there first and hold the
// frame back for as long as its task takes.

namespace kit {

// Runs the calling thread as background work (Linux's batch scheduling, which any thread may
// ask for). Where the system refuses, the thread runs as before.
void runAsBackgroundWork();

}  // namespace kit
