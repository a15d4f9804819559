#include "note/AgeTransparency.h"

#include <algorithm>
#include <cmath>

int AlphaForAge(int position, int maximum)
{
    if (maximum <= 0)
        return 255;
    const long double scaled = static_cast<long double>(position) / maximum * 2.55L * 100;
    // nearbyintl rounds in the current mode, which is round-to-nearest-even unless someone changed it.
    const long double rounded = std::nearbyintl(scaled);
    return static_cast<int>(std::clamp<long double>(rounded, 0, 255));
}
