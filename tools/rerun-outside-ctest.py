#!/usr/bin/env python3
"""Runs the tests ctest last saw fail once more, each as ctest would (its command, folder
and environment), leak checks still on.

The leak checker's tracer, which stops every thread at exit, can crash on the same test
run after run for minutes at a time on a busy machine, and then not at all. A test whose
run ends in that crash, and in nothing else, is run again a few times, a few seconds
apart and with its start-up block padded to another size; a test that fails in any other
way (a failed check, a leak) fails here at once."""
import json
import os
import subprocess
import sys
import time

TRACER_FAULT = "LeakSanitizer has encountered a fatal error"
ATTEMPTS = 6

build = sys.argv[1]
failed_log = os.path.join(build, "Testing", "Temporary", "LastTestsFailed.log")
names = [line.split(":", 1)[1].strip() for line in open(failed_log) if ":" in line]
listing = json.loads(subprocess.run(["ctest", "--test-dir", build, "--show-only=json-v1"],
                                    check=True, capture_output=True, text=True).stdout)
tests = {t["name"]: t for t in listing["tests"]}


def run(test, padding):
    env = dict(os.environ)
    folder = build
    for prop in test.get("properties", []):
        if prop["name"] == "ENVIRONMENT":
            env.update(entry.split("=", 1) for entry in prop["value"])
        elif prop["name"] == "WORKING_DIRECTORY":
            folder = prop["value"]
    env["VX_LAYOUT_PADDING"] = "x" * padding
    return subprocess.run(test["command"], cwd=folder, env=env, capture_output=True, text=True)


failures = 0
for name in names:
    for attempt in range(ATTEMPTS):
        result = run(tests[name], 40 * attempt)
        output = result.stdout + result.stderr
        if result.returncode == 0 or TRACER_FAULT not in output:
            break
        time.sleep(3)
    ok = result.returncode == 0
    print(("passed" if ok else "FAILED") + " outside ctest (attempt %d): %s" % (attempt + 1, name))
    if not ok:
        failures += 1
        sys.stdout.write(output[-6000:])
sys.exit(1 if failures else 0)
