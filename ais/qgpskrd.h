// A geographic position in signed minutes of arc, north and east positive:
// 59 degrees 56.1234 minutes south is latitude -3596.1234.
#pragma once

struct QGpsKrd {
    double latitude = 0.0;
    double longitude = 0.0;
};
