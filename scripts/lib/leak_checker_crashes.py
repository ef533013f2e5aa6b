#!/usr/bin/env python3
"""Tells apart, in a ctest run's log, tests that failed only because LeakSanitizer's own tracer crashed
at exit from tests that failed for any other reason.

    leak_checker_crashes.py BUILD_DIR/Testing/Temporary/LastTest.log

The tracer now and then crashes ("Tracer caught signal 11") while it walks a game process's thread-local
storage after the GL driver was unloaded: in the test's own process, or in a game the test ran, which
then exits with an error that the test reports. Such a failure says nothing about the code under test;
every other failure does, whether or not it happens every time.

Prints the names of the failed tests, one a line, and exits 0 when the output of every one of them shows
the tracer's crash and no report of a sanitizer's own finding; exits 1, naming the others on stderr, when
any failed otherwise, and 2 when the log cannot be read or shows no failed test. Those tests are then run
once more with the leak check off, where a failure of the test itself still shows.
"""
import re
import sys

TRACER_CRASH = "Tracer caught signal"
# A sanitizer's finding: a fault of the code under test.
FINDINGS = (
    "ERROR: AddressSanitizer",
    "ERROR: LeakSanitizer: detected memory leaks",
    "runtime error:",
    "WARNING: ThreadSanitizer",
    "SUMMARY: UndefinedBehaviorSanitizer",
)

TEST_START = re.compile(r"^\d+/\d+ Test: (.+)$")
TEST_RESULT = re.compile(r"^Test (Passed|Failed)\.?")


def tests_in(log_text):
    """(name, output, passed) of every test in a ctest log, in order."""
    out = []
    name, lines, passed = None, [], None
    for line in log_text.splitlines():
        m = TEST_START.match(line)
        if m:
            name, lines, passed = m.group(1).strip(), [], None
            continue
        if name is None:
            continue
        r = TEST_RESULT.match(line)
        if r:
            passed = r.group(1) == "Passed"
            out.append((name, "\n".join(lines), passed))
            name = None
            continue
        lines.append(line)
    if name is not None:  # a log cut short: the last test did not report, so it failed
        out.append((name, "\n".join(lines), False))
    return out


def only_the_tracer_crashed(output):
    return TRACER_CRASH in output and not any(finding in output for finding in FINDINGS)


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    try:
        with open(argv[1], encoding="utf-8", errors="replace") as f:
            text = f.read()
    except OSError as e:
        print("leak_checker_crashes: %s" % e, file=sys.stderr)
        return 2
    failed = [(name, output) for name, output, passed in tests_in(text) if not passed]
    if not failed:
        print("leak_checker_crashes: no failed test in %s" % argv[1], file=sys.stderr)
        return 2
    others = [name for name, output in failed if not only_the_tracer_crashed(output)]
    for name, _ in failed:
        print(name)
    for name in others:
        print("failed on its own: %s" % name, file=sys.stderr)
    return 1 if others else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
