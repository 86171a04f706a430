# Independent WMM-2000 declination: Schmidt semi-normalised Legendre functions from the explicit
# polynomial of P_n, field as the gradient of the potential, rotated to geodetic axes.
import math, sys
from fractions import Fraction
from math import comb, factorial

rows = [l.split() for l in open(sys.argv[1] if len(sys.argv) > 1 else 'WMM2000.COF') if len(l.split()) == 6]
G = {(int(r[0]), int(r[1])): tuple(map(float, r[2:])) for r in rows}
N = 12
A = 6378.137; B = 6356.7523142; RE = 6371.2

def legendre_poly(n):
    # coefficients c[k] of x^k
    c = [Fraction(0)] * (n + 1)
    for k in range(n // 2 + 1):
        c[n - 2 * k] += Fraction((-1) ** k * comb(n, k) * comb(2 * n - 2 * k, n), 2 ** n)
    return c

def deriv(c):
    return [c[k] * k for k in range(1, len(c))] or [Fraction(0)]

def peval(c, x):
    return sum(float(ck) * x ** k for k, ck in enumerate(c))

Q = {}
for n in range(1, N + 1):
    c = legendre_poly(n)
    for m in range(0, n + 1):
        Q[(n, m)] = c
        c = deriv(c)

def schmidt(n, m):
    return 1.0 if m == 0 else math.sqrt(2.0 * factorial(n - m) / factorial(n + m))

def declination(lat_deg, lon_deg, seconds):
    t = seconds / (365.0 * 86400.0)
    phi = math.radians(lat_deg); lam = math.radians(lon_deg)
    e2 = 1 - B * B / (A * A)
    rc = A / math.sqrt(1 - e2 * math.sin(phi) ** 2)
    p = rc * math.cos(phi); z = rc * (1 - e2) * math.sin(phi)
    r = math.hypot(p, z); phic = math.atan2(z, p)
    mu = math.sin(phic); cphi = math.cos(phic)
    X = Y = Z = 0.0
    for n in range(1, N + 1):
        f = (RE / r) ** (n + 2)
        for m in range(0, n + 1):
            g, h, dg, dh = G[(n, m)]
            g += dg * t; h += dh * t
            S = schmidt(n, m)
            q = Q[(n, m)]; dq = deriv(q)
            Pnm = S * cphi ** m * peval(q, mu)
            # d/dphi of cos^m(phi) q(sin phi)
            dP = S * ((-m * cphi ** (m - 1) * mu * peval(q, mu) if m > 0 else 0.0)
                      + cphi ** (m + 1) * peval(dq, mu))
            P_over_cos = S * cphi ** (m - 1) * peval(q, mu) if m > 0 else 0.0
            gc = g * math.cos(m * lam) + h * math.sin(m * lam)
            gs = g * math.sin(m * lam) - h * math.cos(m * lam)
            X += -f * gc * dP
            Y += f * m * gs * P_over_cos
            Z += -(n + 1) * f * gc * Pnm
    psi = phic - phi
    Xg = X * math.cos(psi) - Z * math.sin(psi)
    return math.degrees(math.atan2(Y, Xg))

for line in sys.stdin:
    lat, lon, s = line.split()
    print("%s %s %s %.12f" % (lat, lon, s, declination(float(lat), float(lon), int(s))))
