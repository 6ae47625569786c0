// The authenticity mark of the shared-memory transport: 32 bits taken from a text built
// into the transport, at a place that moves on once a week. The transport takes a new
// mark at its start and whenever its event counter modulo 32 reaches 31; marked events
// carry it one bit each, the most significant bit first (h80ring.cpp).
#pragma once
#include <stdint.h>

// The mark of a day of the year (0 to 365, in UTC).
uint32_t H80MarkOfDay(int dayOfYear);

// Today's day of the year in UTC. Chosen at link time: the system clock in the transport
// (h80clock.cpp), a day the test sets in the tests' build of it.
int H80MarkDay();
