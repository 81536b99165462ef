#!/usr/bin/env python3
"""Writes the Frankfurt traffic of the stand-ins' scenarios: whole flights
that land on 25C and taxi to the A and B stands, departures that push back
from the V stands, taxi to 25C and climb out, and aircraft parked all along.

  make_eddf_traffic.py hour  > eddf-hour.traffic.json   an hour of traffic
  make_eddf_traffic.py demo                             the flights of eddf.traffic.json,
                                                        one a line, for its "aircraft"

The stand positions are those of the stock stand file of EDDF; the runway and
the taxiways are this scenario's own. Times are seconds of scenario time.
"""
import json
import math
import sys

M_PER_DEG = 1852.0 * 60
ELEV = 364
RWY = 250.6                      # 25C
T25 = (50.0405, 8.5930)          # threshold 25C
STANDS = {                       # name: (lat, lon, heading)
    "A12": (50.045568, 8.558524, 337), "A16": (50.046440, 8.561723, 337),
    "A19": (50.047094, 8.564122, 337), "A20": (50.047312, 8.564922, 337),
    "B22": (50.045976, 8.569011, 157), "B28": (50.045365, 8.566767, 157),
    "B34": (50.044753, 8.564523, 157), "B40": (50.044141, 8.562278, 157),
    "B44": (50.043733, 8.560782, 157), "B46": (50.043529, 8.560034, 157),
    "V101": (50.043700, 8.581500, 0), "V102": (50.043700, 8.582481, 0),
    "V103": (50.043700, 8.583462, 0), "V104": (50.043700, 8.584442, 0),
    "V105": (50.043700, 8.585423, 0), "V106": (50.043700, 8.586404, 0),
    "V107": (50.043700, 8.587385, 0),
}
PUSH_METRES = {"A": 2.5 * 31.5, "B": 2.5 * 29.0, "V": 2.5 * 36.0}


def move(p, bearing, metres):
    lat = p[0] + metres * math.cos(math.radians(bearing)) / M_PER_DEG
    lon = p[1] + metres * math.sin(math.radians(bearing)) / (M_PER_DEG * math.cos(math.radians(lat)))
    return (lat, lon)


def offset(a, b):
    mean = math.radians((a[0] + b[0]) / 2)
    return ((b[0] - a[0]) * M_PER_DEG, (b[1] - a[1]) * M_PER_DEG * math.cos(mean))


def bearing(a, b):
    n, e = offset(a, b)
    return math.degrees(math.atan2(e, n)) % 360


def dist(a, b):
    n, e = offset(a, b)
    return math.hypot(n, e)


def kt(v):
    return v * 1852 / 3600


class Path:
    def __init__(self, at, heading, t=0):
        self.at, self.heading, self.t, self.points = at, heading, t, []

    def add(self, gs, track, alt=0, vs=0, stand="", nose=None):
        p = {"t": round(self.t, 2), "lat": round(self.at[0], 7), "lon": round(self.at[1], 7),
             "alt": round(alt), "gs": round(gs, 1), "track": round(track % 360, 1)}
        if vs:
            p["vs"] = round(vs)
        if alt > 0:
            p["ias"] = round(max(gs - 10, 0), 1)
        if nose is not None:
            p["heading"] = round(nose % 360, 1)
        if stand:
            p["stand"] = stand
        self.points.append(p)

    def stay(self, seconds, stand=""):
        self.add(0, self.heading, stand=stand)
        self.t += seconds
        self.add(0, self.heading, stand=stand)
        return self

    def go(self, brg, metres, v0, v1=None, nose=None, alt=None):
        """Along a bearing; alt is the altitude at the end (feet, 0 on the
        ground), the start's is the last point's."""
        v1 = v0 if v1 is None else v1
        seconds = metres / kt((v0 + v1) / 2)
        alt0 = self.points[-1]["alt"] if self.points else 0
        alt1 = alt0 if alt is None else alt
        vs = (alt1 - alt0) / seconds * 60 if alt0 > 0 and alt1 > 0 else 0
        if not self.points or self.points[-1]["gs"] == 0 or self.points[-1]["track"] != round(brg % 360, 1):
            self.add(v0, brg, alt0, vs, nose=nose)
        elif vs:
            self.points[-1]["vs"] = round(vs)
        self.at = move(self.at, brg, metres)
        self.t += seconds
        self.heading = brg if nose is None else nose
        self.add(v1, brg, alt1, vs, nose=nose)
        return self

    def turn(self, to, radius, v):
        sweep = math.remainder(to - self.heading, 360)
        steps = max(1, math.ceil(abs(sweep) / 15))
        step = sweep / steps
        chord = 2 * radius * math.sin(math.radians(abs(step)) / 2)
        start = self.heading
        for i in range(1, steps + 1):
            self.go(start + step * (i - 0.5), chord, v)
        self.heading = to % 360
        return self

    def route(self, vertices, speeds, radius=40, turn_v=12):
        """Straight legs through the vertices at their speeds, the corners
        rounded with the radius; the present position lies on the way to the
        first one."""
        for i, corner in enumerate(vertices):
            v = speeds[i]
            b_in = bearing(self.at, corner)
            d = 0
            if i + 1 < len(vertices):
                b_out = bearing(corner, vertices[i + 1])
                d = radius * math.tan(math.radians(abs(math.remainder(b_out - b_in, 360))) / 2)
            if dist(self.at, corner) - d > 0.5:
                self.go(b_in, dist(self.at, corner) - d, v)
            if d > 0:
                self.turn(b_out, radius, turn_v)
        return self


# The taxiway between the A and B rows runs along 67 degrees, 120 m off the B stands.
WEST_END = move(move(STANDS["B46"][:2], 337, 120), 247, 150)
EXIT = move(T25, RWY, 2000)


def arrival(t0, stand, parked_for, with_air=True):
    """From 10 nm out on the 25C centreline (or, without the air part, from
    the runway exit) to the stand."""
    s = STANDS[stand][:2]
    heading = STANDS[stand][2]
    entry = move(s, heading + 180, 120 if stand.startswith("B") else 130)
    corners = [EXIT, WEST_END, entry, move(s, heading + 180, 30)]
    radius = 45
    exit_turn = radius * math.tan(math.radians(abs(math.remainder(bearing(EXIT, WEST_END) - RWY, 360))) / 2)
    roll_end = move(EXIT, RWY + 180, exit_turn)
    touchdown = move(T25, RWY, 300)
    if with_air:
        p = Path(move(touchdown, RWY + 180, 10 * 1852), RWY, t0)
        p.add(160, RWY, ELEV + 3180, -750)
        for nm in range(9, 0, -1):
            p.go(RWY, 1852, 142 + 2 * nm, 140 + 2 * nm, alt=ELEV + 318 * nm)
        p.go(RWY, 1852 - 150, 142, 138, alt=ELEV + 20)
        p.go(RWY, 150, 138, 135, alt=0)
        roll = dist(p.at, roll_end)
        p.go(RWY, 600, 135, 100).go(RWY, 600, 100, 55).go(RWY, roll - 1200, 55, 20)
    else:
        p = Path(move(roll_end, RWY + 180, 300), RWY, t0)
        p.go(RWY, 300, 30, 20)
    p.route(corners, [20, 20, 15, 8], radius, 12)
    # The last 30 m slowly: the stand is searched for once the aircraft is that near.
    p.go(bearing(p.at, s), dist(p.at, s), 4)
    p.at = s
    p.points[-1]["lat"], p.points[-1]["lon"] = round(s[0], 7), round(s[1], 7)
    p.heading = heading
    p.stay(parked_for, stand)
    return p


def departure(t0, stand, parked_for, with_air=True):
    """Parked on a V stand, pushed back onto the taxiway south of the V
    row with the nose turning clockwise, east along it to 25C, the take-off
    roll and the climb out (without the air part, up to the line-up)."""
    slat, slon, shdg = STANDS[stand]
    p = Path((slat, slon), shdg, t0)
    p.stay(parked_for, stand)
    push = PUSH_METRES[stand[0]]
    # The tail swings west from the first metres on: the nose turns clockwise.
    p.go(180, 10, 4, nose=0).go(185, push - 60, 4, nose=10).go(200, 25, 4, nose=35).go(230, 15, 4, nose=65)
    p.go(260, 12, 4, nose=88)
    p.heading = 88
    p.stay(15)
    k1 = (p.at[0], 8.5945)
    p.go(90, dist(p.at, k1) - 40, 15)
    p.turn(bearing(k1, T25), 40, 10)
    p.go(bearing(p.at, T25), dist(p.at, T25), 12)
    p.turn(RWY, 40, 8)
    p.stay(20)
    if not with_air:
        return p
    p.go(RWY, 1300, 5, 150)
    # Lift-off, and straight ahead up to 5000 ft.
    p.go(RWY, 200, 150, 152, alt=ELEV + 60)
    p.go(RWY, 3000, 152, 165, alt=ELEV + 1500)
    p.go(RWY, 9000, 165, 220, alt=5000)
    return p


def parked(stand, seconds):
    slat, slon, shdg = STANDS[stand]
    return Path((slat, slon), shdg).stay(seconds, stand)


def aircraft(hex_id, type_, reg, callsign, origin, destination, path, category="A3"):
    return {"hex": hex_id, "type": type_, "registration": reg, "callsign": callsign, "origin": origin,
            "destination": destination, "category": category, "path": path.points}


def hour(with_air=True):
    arrivals = [("3c4a41", "A320", "D-AIZB", "DLH401", "EDDM", "B40"), ("4ca7c1", "B738", "EI-DCA", "RYR51", "LEBL", "A16"),
                ("3c4a42", "A321", "D-AIDB", "DLH402", "EDDH", "B28"), ("400a41", "A320", "G-EUYB", "BAW902", "EGLL", "A12"),
                ("484a41", "B738", "PH-BXB", "KLM1771", "EHAM", "B44"), ("4006a1", "A320", "G-EZAB", "EZY1070", "EGGW", "A19"),
                ("3c4a43", "A320", "D-AIZC", "DLH403", "EDDT", "B22")]
    departures = [("3c4a51", "A320", "D-AIZD", "DLH411", "EDDB", "V107"), ("4ca7d1", "B738", "EI-DCB", "RYR52", "LIRF", "V102"),
                  ("3c4a52", "A321", "D-AIDC", "DLH412", "EDDK", "V104"), ("400a51", "A320", "G-EUYC", "BAW905", "EGLL", "V105"),
                  ("484a51", "B738", "PH-BXC", "KLM1774", "EHAM", "V106"), ("4006b1", "A320", "G-EZAC", "EZY1073", "EGGW", "V101")]
    out = []
    for i, (h, ty, reg, cs, org, stand) in enumerate(arrivals):
        out.append(aircraft(h, ty, reg, cs, org, "EDDF", arrival(60 + 480 * i, stand, 3300 - 480 * i, with_air)))
    for i, (h, ty, reg, cs, dest, stand) in enumerate(departures):
        # Rolling on 25C about four minutes after each arrival has left it.
        out.append(aircraft(h, ty, reg, cs, "EDDF", dest, departure(0, stand, 200 + 480 * i, with_air)))
    for h, ty, reg, cs, stand in [("3c4a61", "A320", "D-AIZE", "DLH421", "A20"),
                                  ("4ca7e1", "B738", "EI-DCC", "RYR53", "B34"),
                                  ("3c4a62", "A320", "D-AIZF", "DLH422", "V103")]:
        out.append(aircraft(h, ty, reg, cs, "EDDF", "", parked(stand, 3600)))
    return out


def main():
    which = sys.argv[1] if len(sys.argv) > 1 else "hour"
    with_air = "--ground" not in sys.argv
    airport = {"icao": "EDDF", "lat": 50.0333, "lon": 8.5706, "elevation": ELEV}
    if which == "hour":
        parked_traffic = [
            {"hex": "3c4a71", "type": "A320", "registration": "D-AIZG", "callsign": "DLH431", "stand": "A14",
             "lat": 50.046004, "lon": 8.560123, "seenAgo": 1200},
            {"hex": "4ca7f1", "type": "B738", "registration": "EI-DCD", "callsign": "RYR54", "stand": "B18",
             "lat": 50.046384, "lon": 8.570508, "seenAgo": 2400},
        ]
        json.dump({"airport": airport, "period": 0, "aircraft": hour(with_air), "parked": parked_traffic},
                  sys.stdout, indent=None, separators=(",", ":"))
        print()
    else:
        # Callsigns and hex ids of their own beside the demo's other traffic.
        flights = [aircraft("3c4a45", "A320", "D-AIZH", "DLH405", "EDDM", "EDDF", arrival(0, "B40", 600)),
                   aircraft("4ca7c1", "B738", "EI-DCA", "RYR51", "LEBL", "EDDF", arrival(540, "A16", 600)),
                   aircraft("3c4a51", "A320", "D-AIZD", "DLH411", "EDDF", "EDDB", departure(0, "V107", 120)),
                   aircraft("4ca7d1", "B738", "EI-DCB", "RYR52", "EDDF", "LIRF", departure(0, "V104", 620))]
        for f in flights:
            print("    " + json.dumps(f, separators=(", ", ": ")) + ",")


if __name__ == "__main__":
    main()
