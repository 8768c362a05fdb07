#!/usr/bin/env python3
"""Line and branch coverage per folder of src/, from gcovr's JSON summary: a report to read.

Usage: per-folder.py SUMMARY.json
"""

import collections
import json
import sys
from pathlib import PurePosixPath


def folder_of(filename):
    parts = PurePosixPath(filename).parts
    # src/FOLDER/File.cpp, or a file of src/ itself (main.cpp)
    return "/".join(parts[:2]) if len(parts) > 2 else filename


def share(covered, total):
    return f"{100 * covered / total:5.1f} %" if total else "    -  "


def main():
    with open(sys.argv[1]) as summary:
        files = json.load(summary)["files"]
    totals = collections.defaultdict(collections.Counter)
    for entry in files:
        folder = totals[folder_of(entry["filename"])]
        for key in ("line_covered", "line_total", "branch_covered", "branch_total"):
            folder[key] += entry[key]
    everything = sum(totals.values(), collections.Counter())
    print(f"{'folder':<22} {'lines':>15} {'':>7}  {'branches':>15} {'':>7}")
    for name in sorted(totals) + ["all"]:
        t = everything if name == "all" else totals[name]
        print(f"{name:<22} {t['line_covered']:>7} of {t['line_total']:<5}"
              f"{share(t['line_covered'], t['line_total'])}  "
              f"{t['branch_covered']:>7} of {t['branch_total']:<5}"
              f"{share(t['branch_covered'], t['branch_total'])}")


if __name__ == "__main__":
    main()
