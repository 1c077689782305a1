#!/usr/bin/env python3
"""Runs a command and stamps each line of its standard error with the seconds
since the start; the stamped lines go to the file given first.

    phase_times.py STAMPED_LOG command [args...]

Standard output passes through. Exits with the command's status. darv's
reads phase runs from its "processing pair-end" (or single) line to its
"Find reads in gaps done" line.
"""
import subprocess
import sys
import time


def main(argv):
    if len(argv) < 3:
        sys.stderr.write(__doc__)
        return 2
    start = time.monotonic()
    with open(argv[1], "w") as log:
        proc = subprocess.Popen(argv[2:], stderr=subprocess.PIPE)
        for raw in proc.stderr:
            log.write(f"{time.monotonic() - start:9.3f} {raw.decode('latin-1')}")
        status = proc.wait()
        log.write(f"{time.monotonic() - start:9.3f} (exit {status})\n")
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv))
