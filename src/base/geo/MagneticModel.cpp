/*
 * Evaluates a spherical-harmonic model of the earth's magnetic field and keeps the angle between
 * its horizontal direction and true north. The published coefficients are normalised into constant
 * tables at compile time. SetTime extrapolates them into the model's own array, and a changed
 * position makes ComputeDeclination sum the series over that array. The two bearing conversions
 * read just the stored angle, so they are cheap and depend on the last computed position. The sums
 * run in geocentric co-ordinates and are turned back to the geodetic horizon at the end.
 */
#include "base/geo/MagneticModel.h"

#include <cmath>
#include <numbers>

#include "base/containers/MemoCache.h"

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr int kSize = tMagneticModel::kSize;
constexpr int kMaxDegree = tMagneticModel::kMaxDegree;

// 365-day years per second.
constexpr double kYearsPerSecond = 3.1709791983764586e-8;

// WGS-84 ellipsoid in kilometres and the geomagnetic reference radius.
constexpr double kA2 = 40680631.5908;     // a^2
constexpr double kB2 = 40408299.9841;     // b^2
constexpr double kC2 = 272331.6067;       // a^2 - b^2
constexpr double kA4 = 1.65491378663e15;  // a^4
constexpr double kC4 = 2.208307902e13;    // a^4 - b^4
constexpr double kA2OverB2Squared = 1.0135243645;
constexpr double kReferenceRadius = 6371.2;

// g weights the cosine and h the sine of m times the longitude. With m = 0 that sine is zero, so
// those rows carry 0 for h and dh.
struct tCoefficientRow {
    int n;
    int m;
    double g;  // nT
    double h;
    double dg;  // nT per year
    double dh;
};

// clang-format off
// World Magnetic Model 2000, epoch 2000.0: main field and secular variation.
constexpr tCoefficientRow kWmm2000[] = {
    { 1,  0,  -29616.0,       0.0,   14.7,    0.0},
    { 1,  1,   -1722.7,    5194.5,   11.1,  -20.4},
    { 2,  0,   -2266.7,       0.0,  -13.6,    0.0},
    { 2,  1,    3070.2,   -2484.8,   -0.7,  -21.5},
    { 2,  2,    1677.6,    -467.9,   -1.8,   -9.6},
    { 3,  0,    1322.4,       0.0,    0.3,    0.0},
    { 3,  1,   -2291.5,    -224.7,   -4.3,    6.4},
    { 3,  2,    1255.9,     293.0,    0.9,   -1.3},
    { 3,  3,     724.8,    -486.5,   -8.4,  -13.3},
    { 4,  0,     932.1,       0.0,   -1.6,    0.0},
    { 4,  1,     786.3,     273.3,    0.9,    2.3},
    { 4,  2,     250.6,    -227.9,   -7.6,    0.7},
    { 4,  3,    -401.5,     120.9,    2.2,    3.7},
    { 4,  4,     106.2,    -302.7,   -3.2,   -0.5},
    { 5,  0,    -211.9,       0.0,   -0.9,    0.0},
    { 5,  1,     351.6,      42.0,   -0.2,    0.0},
    { 5,  2,     220.8,     173.8,   -2.5,    2.1},
    { 5,  3,    -134.5,    -135.0,   -2.7,    2.3},
    { 5,  4,    -168.8,     -38.6,   -0.9,    3.1},
    { 5,  5,     -13.3,     105.2,    1.7,    0.0},
    { 6,  0,      73.8,       0.0,    1.2,    0.0},
    { 6,  1,      68.2,     -17.4,    0.2,   -0.3},
    { 6,  2,      74.1,      61.2,    1.7,   -1.7},
    { 6,  3,    -163.5,      63.2,    1.6,   -0.9},
    { 6,  4,      -3.8,     -62.9,   -0.1,   -1.0},
    { 6,  5,      17.1,       0.2,   -0.3,   -0.1},
    { 6,  6,     -85.1,      43.0,    0.8,    1.9},
    { 7,  0,      77.4,       0.0,   -0.4,    0.0},
    { 7,  1,     -73.9,     -62.3,   -0.8,    1.4},
    { 7,  2,       2.2,     -24.5,   -0.2,    0.2},
    { 7,  3,      35.7,       8.9,    1.1,    0.7},
    { 7,  4,       7.3,      23.4,    0.4,    0.4},
    { 7,  5,       5.2,      15.0,    0.0,   -0.3},
    { 7,  6,       8.4,     -27.6,   -0.2,   -0.8},
    { 7,  7,      -1.5,      -7.8,   -0.2,   -0.1},
    { 8,  0,      23.3,       0.0,   -0.3,    0.0},
    { 8,  1,       7.3,      12.4,    0.6,   -0.5},
    { 8,  2,      -8.5,     -20.8,   -0.8,    0.1},
    { 8,  3,      -6.6,       8.4,    0.3,   -0.2},
    { 8,  4,     -16.9,     -21.2,   -0.2,    0.0},
    { 8,  5,       8.6,      15.5,    0.5,    0.1},
    { 8,  6,       4.9,       9.1,    0.0,   -0.1},
    { 8,  7,      -7.8,     -15.5,   -0.6,    0.3},
    { 8,  8,      -7.6,      -5.4,    0.1,    0.2},
    { 9,  0,       5.7,       0.0,    0.0,    0.0},
    { 9,  1,       8.5,     -20.4,    0.0,    0.0},
    { 9,  2,       2.0,      13.9,    0.0,    0.0},
    { 9,  3,      -9.8,      12.0,    0.0,    0.0},
    { 9,  4,       7.6,      -6.2,    0.0,    0.0},
    { 9,  5,      -7.0,      -8.6,    0.0,    0.0},
    { 9,  6,      -2.0,       9.4,    0.0,    0.0},
    { 9,  7,       9.2,       5.0,    0.0,    0.0},
    { 9,  8,      -2.2,      -8.4,    0.0,    0.0},
    { 9,  9,      -6.6,       3.2,    0.0,    0.0},
    {10,  0,      -2.2,       0.0,    0.0,    0.0},
    {10,  1,      -5.7,       0.9,    0.0,    0.0},
    {10,  2,       1.6,      -0.7,    0.0,    0.0},
    {10,  3,      -3.7,       3.9,    0.0,    0.0},
    {10,  4,      -0.6,       4.8,    0.0,    0.0},
    {10,  5,       4.1,      -5.3,    0.0,    0.0},
    {10,  6,       2.2,      -1.0,    0.0,    0.0},
    {10,  7,       2.2,      -2.4,    0.0,    0.0},
    {10,  8,       4.6,       1.3,    0.0,    0.0},
    {10,  9,       2.3,      -2.3,    0.0,    0.0},
    {10, 10,       0.1,      -6.4,    0.0,    0.0},
    {11,  0,       3.3,       0.0,    0.0,    0.0},
    {11,  1,      -1.1,      -1.5,    0.0,    0.0},
    {11,  2,      -2.4,       0.7,    0.0,    0.0},
    {11,  3,       2.6,      -1.1,    0.0,    0.0},
    {11,  4,      -1.3,      -2.3,    0.0,    0.0},
    {11,  5,      -1.7,       1.3,    0.0,    0.0},
    {11,  6,      -0.6,      -0.6,    0.0,    0.0},
    {11,  7,       0.4,      -2.8,    0.0,    0.0},
    {11,  8,       0.7,      -1.6,    0.0,    0.0},
    {11,  9,      -0.3,      -0.1,    0.0,    0.0},
    {11, 10,       2.3,      -1.9,    0.0,    0.0},
    {11, 11,       4.2,       1.4,    0.0,    0.0},
    {12,  0,      -1.5,       0.0,    0.0,    0.0},
    {12,  1,      -0.2,      -1.0,    0.0,    0.0},
    {12,  2,      -0.3,       0.7,    0.0,    0.0},
    {12,  3,       0.5,       2.2,    0.0,    0.0},
    {12,  4,       0.2,      -2.5,    0.0,    0.0},
    {12,  5,       0.9,      -0.2,    0.0,    0.0},
    {12,  6,      -1.4,       0.0,    0.0,    0.0},
    {12,  7,       0.6,      -0.2,    0.0,    0.0},
    {12,  8,      -0.6,       0.0,    0.0,    0.0},
    {12,  9,      -1.0,       0.2,    0.0,    0.0},
    {12, 10,      -0.3,      -0.9,    0.0,    0.0},
    {12, 11,       0.3,      -0.2,    0.0,    0.0},
    {12, 12,       0.4,       1.0,    0.0,    0.0},
};
// clang-format on
static_assert(sizeof(kWmm2000) / sizeof(kWmm2000[0]) == 90);

// Newton's iteration, usable in a constant expression. It starts at the larger of x and 1, which
// is not below the root, and settles downwards: for 2 it gives 2, 1.5, 1.4167, 1.41422. The loop
// ends when a step changes nothing, or after 100 steps should the last bit alternate. Returning
// early for zero also avoids 0 / 0.
constexpr double _Sqrt(double x) {
    if (x <= 0) return 0;
    double r = x < 1 ? 1 : x;
    for (int i = 0; i < 100; ++i) {
        const double next = 0.5 * (r + x / r);
        if (next == r) break;
        r = next;
    }
    return r;
}

// The epoch coefficients and their rates multiplied by the Schmidt quasi-normalisation factors,
// and the recursion constants of the associated Legendre functions, laid out as the model's
// reference software keeps them.
struct tModelTables {
    double c[kSize][kSize] = {};
    double cd[kSize][kSize] = {};
    double k[kSize][kSize] = {};
};

constexpr tModelTables _BuildTables() {
    tModelTables t;
    for (const tCoefficientRow& row : kWmm2000) {
        // One square array holds both sets: g goes on or above the diagonal, as m <= n, and h
        // strictly below it, as m - 1 < n. For example g(2, 1) is at [1][2] and h(2, 1) at [2][0],
        // so neither overwrites the other.
        t.c[row.m][row.n] = row.g;
        t.cd[row.m][row.n] = row.dg;
        if (row.m != 0) {
            t.c[row.n][row.m - 1] = row.h;
            t.cd[row.n][row.m - 1] = row.dh;
        }
    }
    double snorm[kSize][kSize] = {};  // [m][n]
    snorm[0][0] = 1.0;
    for (int n = 1; n <= kMaxDegree; ++n) {
        // Each degree's factor for m = 0 comes from the previous degree, giving 1, 1.5, 2.5, and
        // the higher orders follow from the order before. The j of 2 applies to the step from m =
        // 0 to 1 alone. For n = 2 the factors are 1.5, then 1.5 * sqrt(4 / 3) = 1.732, then 1.732
        // * sqrt(1 / 4) = 0.866.
        snorm[0][n] = snorm[0][n - 1] * (2.0 * n - 1) / n;
        int j = 2;
        for (int m = 0; m <= n; ++m) {
            // Weight of the degree n - 2 term in the Legendre recursion. For n = 2, m = 0 it is 1
            // / 3, so the function becomes ct * ct - 1 / 3; times the factor 1.5 above, that is
            // the usual (3 ct^2 - 1) / 2. Normalising the coefficients here spares the recursion
            // that work at each position.
            t.k[m][n] = static_cast<double>((n - 1) * (n - 1) - m * m) /
                        static_cast<double>((2 * n - 1) * (2 * n - 3));
            if (m > 0) {
                const double flnmj = static_cast<double>((n - m + 1) * j) / (n + m);
                snorm[m][n] = snorm[m - 1][n] * _Sqrt(flnmj);
                j = 1;
                t.c[n][m - 1] *= snorm[m][n];
                t.cd[n][m - 1] *= snorm[m][n];
            }
            t.c[m][n] *= snorm[m][n];
            t.cd[m][n] *= snorm[m][n];
        }
    }
    t.k[1][1] = 0.0;
    return t;
}

// Being constexpr, the tables exist before any constructor runs, so a model with static storage
// can call SetTime from its constructor.
constexpr tModelTables kTables = _BuildTables();

// Brings a bearing into 0 <= bearing < two pi. Infinity must leave first, because subtracting a
// turn from it would loop for ever.
double _Normalize(double bearing) {
    if (!std::isfinite(bearing)) return bearing;
    // The remainder keeps the loops below short for large values; it keeps the sign, so they are
    // still needed. The order of the loops matters too: a tiny negative such as -1e-17 plus a turn
    // rounds to exactly two pi, which the second loop turns into 0.
    if (std::fabs(bearing) > 100.0) bearing = std::fmod(bearing, kTwoPi);
    while (bearing < 0) bearing += kTwoPi;
    while (bearing >= kTwoPi) bearing -= kTwoPi;
    return bearing;
}

}  // namespace

tMagneticModel::tMagneticModel() {
    // Until the owner sets a time, the coefficients are those of the epoch.
    SetTime(0);
}

// Starts from the epoch tables each time, so repeated calls don't accumulate drift, and a negative
// time extrapolates back before the epoch. The stored declination is left alone;
// ComputeDeclination picks up the new coefficients.
void tMagneticModel::SetTime(int32_t seconds) {
    const double years = seconds * kYearsPerSecond;
    for (int n = 1; n <= kMaxDegree; ++n) {
        for (int m = 0; m <= n; ++m) {
            mCoefficients[m][n] = kTables.c[m][n] + years * kTables.cd[m][n];
            if (m != 0)
                mCoefficients[n][m - 1] = kTables.c[n][m - 1] + years * kTables.cd[n][m - 1];
        }
    }
}

int32_t tMagneticModel::SetPosition(const tPosition& position) {
    if (position == mPosition) return 0;
    mPosition = position;
    ComputeDeclination();
    return 0;
}

void tMagneticModel::ComputeDeclination() {
    const double sinLat = MathSin(mPosition.mLatitude);
    const double cosLat = MathCos(mPosition.mLatitude);
    const double sinLon = MathSin(mPosition.mLongitude);
    const double cosLon = MathCos(mPosition.mLongitude);
    const double sinLat2 = sinLat * sinLat;
    const double cosLat2 = cosLat * cosLat;

    // Geodetic latitude at sea level to geocentric spherical co-ordinates.
    const double ct = sinLat / MathSqrt(kA2OverB2Squared * cosLat2 + sinLat2);
    // ct and st are the cosine and sine of the geocentric colatitude, the angle from the north
    // pole. At geodetic latitude 45 degrees ct is about 0.7047, a geocentric latitude of about
    // 44.81 degrees.
    const double st = MathSqrt(1.0 - ct * ct);
    // Distance from the earth's centre to the ellipsoid in kilometres: the square root of kA4 /
    // kA2, about 6378.1, at the equator, and about 6356.8 at the poles.
    const double r = MathSqrt(kA4 - kC4 * sinLat2) / MathSqrt(kA2 - kC2 * sinLat2);
    const double d = MathSqrt(kA2 * cosLat2 + kB2 * sinLat2);
    // Cosine and sine of the small angle between the geodetic and geocentric verticals. At the
    // equator and the poles they are 1 and practically 0.
    const double ca = d / r;
    const double sa = kC2 * cosLat * sinLat / (r * d);

    double sp[kSize] = {0.0, sinLon};
    double cp[kSize] = {1.0, cosLon};
    // Sine and cosine of m times the longitude by the angle-sum formulas, each from the order
    // before, so the whole series needs one sine and one cosine of the longitude.
    for (int m = 2; m <= kMaxDegree; ++m) {
        sp[m] = sp[1] * cp[m - 1] + cp[1] * sp[m - 1];
        cp[m] = cp[1] * cp[m - 1] - sp[1] * sp[m - 1];
    }

    double p[kSize][kSize] = {};   // [m][n] unnormalised associated Legendre functions
    double dp[kSize][kSize] = {};  // and their derivatives with respect to theta
    double pp[kSize] = {};         // the m = 1 functions at the poles, divided by sin theta
    p[0][0] = 1.0;
    pp[0] = 1.0;

    const double aor = kReferenceRadius / r;
    double ar = aor * aor;
    double br = 0.0, bt = 0.0, bp = 0.0, bpp = 0.0;
    for (int n = 1; n <= kMaxDegree; ++n) {
        // ar is now the radius ratio to the power n + 2. It starts as the square, so it must be
        // multiplied before the terms are summed: degree 1 uses the cube.
        ar *= aor;
        for (int m = 0; m <= n; ++m) {
            // Diagonal functions come from the previous diagonal one. This test has to precede the
            // others so that n = 1, m = 1 lands here, and the next branch keeps n = 1, m = 0 away
            // from the index n - 2 = -1.
            if (n == m) {
                p[m][n] = st * p[m - 1][n - 1];
                dp[m][n] = st * dp[m - 1][n - 1] + ct * p[m - 1][n - 1];
            } else if (n == 1 && m == 0) {
                p[m][n] = ct * p[m][n - 1];
                dp[m][n] = ct * dp[m][n - 1] - st * p[m][n - 1];
            } else {
                // Here m is n - 1, so degree n - 2 is below the order and its function is zero;
                // the recursion reduces to its first terms.
                if (m > n - 2) {
                    p[m][n - 2] = 0.0;
                    dp[m][n - 2] = 0.0;
                }
                p[m][n] = ct * p[m][n - 1] - kTables.k[m][n] * p[m][n - 2];
                dp[m][n] = ct * dp[m][n - 1] - st * p[m][n - 1] - kTables.k[m][n] * dp[m][n - 2];
            }

            const double par = ar * p[m][n];
            double temp1, temp2;
            if (m == 0) {
                temp1 = mCoefficients[m][n] * cp[m];
                temp2 = mCoefficients[m][n] * sp[m];
            } else {
                temp1 = mCoefficients[m][n] * cp[m] + mCoefficients[n][m - 1] * sp[m];
                temp2 = mCoefficients[m][n] * sp[m] - mCoefficients[n][m - 1] * cp[m];
            }
            // The three sums are the field's southward, eastward and outward parts. The eastward
            // one still lacks its division by sin theta, done after the loops, and m = 0 adds
            // nothing to it.
            bt -= ar * temp1 * dp[m][n];
            bp += m * temp2 * par;
            br += (n + 1) * temp1 * par;

            // At a geographic pole the east component needs its own recursion, since the usual
            // one divides by sin theta.
            if (st == 0.0 && m == 1) {
                pp[n] = n == 1 ? pp[n - 1] : ct * pp[n - 1] - kTables.k[m][n] * pp[n - 2];
                // Order 1 suffices at the pole: higher orders keep a factor of sin theta even
                // after the division, and order 0 is multiplied by zero.
                bpp += m * temp2 * ar * pp[n];
            }
        }
    }
    bp = st == 0.0 ? bpp : bp / st;

    // Turns the geocentric components by the angle between the verticals to get the north
    // component on the geodetic horizon. East is the same in both frames.
    const double north = -bt * ca - br * sa;
    const double east = bp;
    // With no horizontal field there is no direction; the test gives 0 where signed zeros could
    // make atan2 return pi.
    mDeclination = (north == 0.0 && east == 0.0) ? 0.0 : std::atan2(east, north);
}

// East declination is positive, so it is subtracted here and added in the reverse conversion. With
// a declination of 0.1, a true bearing of 0.05 gives -0.05, normalised to about 6.2332.
double tMagneticModel::TrueToMagnetic(double bearing) const {
    return _Normalize(bearing - mDeclination);
}

double tMagneticModel::MagneticToTrue(double bearing) const {
    return _Normalize(bearing + mDeclination);
}
