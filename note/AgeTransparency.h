#pragma once

// The note's alpha value (0 transparent .. 255 opaque) for an age slider at position of maximum:
// round(position / maximum * 2.55 * 100), left to right in x87 extended precision, ties to even.
// Both the operation order and the precision decide the borderline cases (5400 of 10800 gives 128).
int AlphaForAge(int position, int maximum);
