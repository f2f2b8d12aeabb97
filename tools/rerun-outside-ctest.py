#!/usr/bin/env python3
"""Runs the tests ctest last saw fail once more, each as ctest would (its command, folder
and environment).

The leak checker's tracer, which stops every thread at exit, can crash on the same test
run after run for minutes at a time, and then not at all; the test's own checks passed
before it. Such a test runs again a few times, seconds apart, leak checks on. If the
tracer still crashes, it runs once with the leak check off (address and undefined-
behaviour checks stay on) and says so. Any other failure fails here at once."""
import json
import os
import subprocess
import sys
import time

TRACER_FAULT = "LeakSanitizer has encountered a fatal error"
PASSED = "[  PASSED  ] 1 test."
ATTEMPTS = 4

build = sys.argv[1]
failed_log = os.path.join(build, "Testing", "Temporary", "LastTestsFailed.log")
names = [line.split(":", 1)[1].strip() for line in open(failed_log) if ":" in line]
listing = json.loads(subprocess.run(["ctest", "--test-dir", build, "--show-only=json-v1"],
                                    check=True, capture_output=True, text=True).stdout)
tests = {t["name"]: t for t in listing["tests"]}


def run(test, extra_env):
    env = dict(os.environ)
    folder = build
    for prop in test.get("properties", []):
        if prop["name"] == "ENVIRONMENT":
            env.update(entry.split("=", 1) for entry in prop["value"])
        elif prop["name"] == "WORKING_DIRECTORY":
            folder = prop["value"]
    env.update(extra_env)
    result = subprocess.run(test["command"], cwd=folder, env=env, capture_output=True, text=True)
    return result.returncode == 0, result.stdout + result.stderr


def only_the_tracer_failed(output):
    return TRACER_FAULT in output and PASSED in output


failures = 0
for name in names:
    verdict = None
    for attempt in range(ATTEMPTS):
        ok, output = run(tests[name], {})
        if ok:
            verdict = "passed"
            break
        if not only_the_tracer_failed(output):
            break
        time.sleep(5)
    if verdict is None and only_the_tracer_failed(output):
        options = os.environ.get("ASAN_OPTIONS", "")
        ok, output = run(tests[name], {"ASAN_OPTIONS": (options + ":" if options else "") + "detect_leaks=0"})
        if ok:
            verdict = "passed WITHOUT its leak check (the leak checker's tracer crashed %d times)" % ATTEMPTS
    print("%s: %s" % (name, verdict or "FAILED"))
    if verdict is None:
        failures += 1
        sys.stdout.write(output[-6000:])
sys.exit(1 if failures else 0)
