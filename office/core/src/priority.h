// The priorities the core sets in the process that loads it: the process runs in the
// real-time class, its threads one step below what they ask for.
#pragma once

// At load: the real-time class, and every thread of the process moved by its base
// priority (14 to -5, 15 to -4, any other to -15).
void RaiseProcessPriority();
// For a thread that starts in a real-time process: -15, -2, -1, 0 to -15; 1 to -5;
// 2 and 15 to -4; other values stay.
void AdjustThreadPriority();
