#!/usr/bin/env python3
"""Writes a busy start at Frankfurt for the live-traffic stand-in: 300 aircraft
that are all there at the first answer, each already on its way.

  make_busy_traffic.py [COUNT] [--jump] > eddf-busy.traffic.json

Circling traffic flies whole laps 3 to 9.5 nm out at 220 to 300 kt, arrivals
come down towards 25C from 14 to 18 nm out, departures climb away from the
airport on their own headings, and a few aircraft taxi on lines of their own
away from the stands. With --jump the last aircraft's reports of the first
minute lie 15 nm from where its later reports go on (a feed that jumps). Times are seconds of scenario time; the history of every
aircraft reaches 30 s back, as the service's start-up buffer does.
"""
import json
import math
import random
import sys

M_PER_NM = 1852.0
M_PER_DEG = M_PER_NM * 60
ELEV = 364
CENTRE = (50.0333, 8.5706)
RWY = 250.6
T25 = (50.0405, 8.5930)
SECONDS = 420
STEP = 10.0  # the stand-in interpolates between points


def move(p, bearing, metres):
    lat = p[0] + metres * math.cos(math.radians(bearing)) / M_PER_DEG
    lon = p[1] + metres * math.sin(math.radians(bearing)) / (M_PER_DEG * math.cos(math.radians(lat)))
    return (lat, lon)


def point(t, at, alt, gs, track, vs=0):
    p = {"t": round(t, 2), "lat": round(at[0], 7), "lon": round(at[1], 7), "alt": round(alt), "gs": round(gs, 1),
         "track": round(track % 360, 1)}
    if vs:
        p["vs"] = round(vs)
    if alt > 0:
        p["ias"] = round(max(gs - 10, 0), 1)
    return p


def circling(rng):
    """A circle round the airport, clockwise or not, flown at a steady speed."""
    radius = rng.uniform(3, 9.5) * M_PER_NM
    gs = rng.uniform(220, 300)
    alt = ELEV + rng.choice(range(3000, 9001, 500))
    sense = rng.choice((1, -1))
    angle = rng.uniform(0, 360)
    omega = gs * M_PER_NM / 3600 / radius * 180 / math.pi * sense  # degrees a second
    out = []
    t = -30.0
    while t <= SECONDS:
        a = angle + omega * (t + 30)
        out.append(point(t, move(CENTRE, a, radius), alt, gs, a + 90 * sense))
        t += STEP
    return out


def arrival(rng, i):
    """Down a 3-degree slope from 14 to 18 nm out on a line towards 25C, to 1500 ft."""
    bearing_out = RWY + 180 + rng.uniform(-40, 40)
    start_nm = rng.uniform(14, 18)
    gs = rng.uniform(160, 190)
    out = []
    t = -30.0
    while t <= SECONDS:
        nm = start_nm - gs * (t + 30) / 3600
        if nm < 4:
            break
        at = move(T25, bearing_out, nm * M_PER_NM)
        alt = ELEV + max(1500, nm * 318)
        vs = -gs * 101.3 * math.tan(math.radians(3)) if alt > ELEV + 1500 else 0
        out.append(point(t, at, alt, gs, bearing_out + 180, vs))
        t += STEP
    return out


def departure(rng, i):
    """Away from the airport on its own heading, climbing at 2000 ft a minute to 11000 ft."""
    heading = rng.uniform(0, 360)
    start_nm = rng.uniform(2, 5)
    gs = rng.uniform(200, 260)
    alt0 = ELEV + rng.uniform(1500, 4000)
    out = []
    t = -30.0
    while t <= SECONDS:
        nm = start_nm + gs * (t + 30) / 3600
        alt = min(alt0 + 2000 * (t + 30) / 60, ELEV + 11000)
        vs = 2000 if alt < ELEV + 11000 else 0
        out.append(point(t, move(CENTRE, heading, nm * M_PER_NM), alt, gs, heading, vs))
        t += STEP
    return out


def taxiing(i):
    """East at 15 kt along a line of its own south of the airport's centre,
    away from the stands, 80 m from the next one, then standing."""
    start = move(move(CENTRE, 180, 1500 + 80 * i), 270, 300)
    out = []
    t = -30.0
    metres = 0.0
    while t <= SECONDS:
        moving = metres < 600
        out.append(point(t, move(start, 90, metres), 0, 15 if moving else 0, 90))
        if moving:
            metres += 15 * M_PER_NM / 3600 * STEP
        t += STEP
    return out


JUMP_T = 60
# Airlines and types the demo's liveries have.
AIRLINES = [("DLH", "A320"), ("BAW", "A320"), ("EZY", "A320"), ("KLM", "B738"), ("RYR", "B738")]


def jumped(path):
    """The reports of the first minute 15 nm off the later ones, up to a
    tenth of a second before those go on (the stand-in interpolates)."""
    later = next(i for i, p in enumerate(path) if p["t"] >= JUMP_T)
    path.insert(later, dict(path[later], t=round(path[later]["t"] - 0.1, 2)))
    for p in path:
        if p["t"] < JUMP_T:
            lat, lon = move((p["lat"], p["lon"]), 45, 15 * M_PER_NM)
            p["lat"], p["lon"] = round(lat, 7), round(lon, 7)
    return path


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    count = int(args[0]) if args else 300
    rng = random.Random(35)
    kinds = []
    taxi = min(6, count // 50)
    arrivals = count * 15 // 100
    departures = count * 15 // 100
    kinds += ["taxi"] * taxi + ["arrival"] * arrivals + ["departure"] * departures
    kinds += ["circling"] * (count - len(kinds))
    aircraft = []
    for i, kind in enumerate(kinds):
        if kind == "taxi":
            path = taxiing(i)
        elif kind == "arrival":
            path = arrival(rng, i)
        elif kind == "departure":
            path = departure(rng, i)
        else:
            path = circling(rng)
        if i == len(kinds) - 1 and "--jump" in sys.argv:
            path = jumped(path)
        airline, type_ = AIRLINES[i % len(AIRLINES)]
        aircraft.append({"hex": f"3d{i:04x}", "type": type_, "registration": f"D-B{i:03d}",
                         "callsign": f"{airline}{3000 + i}", "origin": "EDDM" if kind != "departure" else "EDDF",
                         "destination": "EDDF" if kind != "departure" else "EDDM", "category": "A3", "path": path})
    airport = {"icao": "EDDF", "lat": CENTRE[0], "lon": CENTRE[1], "elevation": ELEV}
    json.dump({"airport": airport, "period": 0, "aircraft": aircraft}, sys.stdout, indent=None,
              separators=(",", ":"))
    print()


if __name__ == "__main__":
    main()
