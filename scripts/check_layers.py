#!/usr/bin/env python3
"""Fails when an #include of src/ points up the layers or sideways between two
folders of one level:
foundation < platform, simconnect < shell < refdata < records < simlink
< livetraffic < liveries < engine, parking < airportscan < app.
Engine and parking are the one mutual pair (the stand choice at a taxi's end,
the learning at an arrival, the renewal's removals); every other folder
includes only what lies below it.
Also: FLTK only inside src/platform/window, httplib only in standins/."""
import pathlib
import re
import sys

LEVELS = {
    "foundation": 0,
    "platform": 1, "simconnect": 1,
    "shell": 2,
    "refdata": 3,
    "records": 4,
    "simlink": 5,
    "livetraffic": 6,
    "liveries": 7,
    "engine": 8, "parking": 8,
    "airportscan": 9,
    "app": 10,
}
# Folders of one level that may include each other.
MUTUAL = {frozenset(("engine", "parking"))}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')

def main(root: pathlib.Path) -> int:
    faults = []
    for source in sorted((root / "src").rglob("*")):
        if source.suffix not in (".h", ".hpp", ".cpp") or not source.is_file():
            continue
        relative = source.relative_to(root / "src")
        folder = relative.parts[0]
        level = LEVELS.get(folder)
        if level is None:
            faults.append(f"src/{relative}: folder {folder} has no place in the layers")
            continue
        in_window = relative.parts[:2] == ("platform", "window")
        for number, line in enumerate(source.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            kind, target = match.groups()
            where = f"src/{relative}:{number}"
            if kind == "<":
                if target.startswith("FL/") and not in_window:
                    faults.append(f"{where}: FLTK outside src/platform/window: {target}")
                if target.startswith("httplib"):
                    faults.append(f"{where}: httplib outside standins: {target}")
                continue
            head = target.split("/", 1)[0]
            target_level = LEVELS.get(head)
            if target_level is None or head == folder:
                continue
            if target_level > level:
                faults.append(f"{where}: {folder} includes {target}, which lies above it")
            elif target_level == level and frozenset((folder, head)) not in MUTUAL:
                faults.append(f"{where}: {folder} includes {target}, which lies beside it")
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0

if __name__ == "__main__":
    sys.exit(main(pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)))
