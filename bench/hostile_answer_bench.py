#!/usr/bin/env python3
"""Peak memory of `plyx get project` against hostile answers of the local platform emulator:
a large project list, a body of blanks past the size limit (sent compressed by the emulator,
so it also stands for a compression bomb), and a large error body (how much of it reaches
standard error and the log), then the list again in the forms for scripts. With a latency
(milliseconds), the emulator holds every list request back that long.
Usage: bench/hostile_answer_bench.py [build-dir] [list-MiB] [latency-ms]"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import urllib.request
import ssl

from latency import add_latency

BUILD = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
LIST_MIB = int(sys.argv[2]) if len(sys.argv) > 2 else 50
LATENCY_MS = int(sys.argv[3]) if len(sys.argv) > 3 else 0
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
STATE = os.path.join(ROOT, "emulator", "state", "demo.json")
AK, SK = "EMUDEMOAKALICE000001", "emudemoSecretKeyForAlice0000000000000001"
REGION, PLATFORM = "demo-region-1", "demo-platform"
LIST_PATH = f"/v1/{PLATFORM}/kestrune-projects"
MIB = 1 << 20


def project_list(size):
    """A project list of about `size` bytes, compact as the platform sends it."""
    projects, total, i = [], 0, 0
    while total < size:
        project = {"id": f"{i:032x}", "name": f"project-{i}", "creator": "alice", "role": "Owner",
                   "size": i, "kovi_namespace": f"ns-{i}", "description": "a project of the bench",
                   "create_time": "2026-01-01T00:00:00Z", "update_time": "2026-01-02T00:00:00Z",
                   "status": "normal"}
        text = json.dumps(project, separators=(",", ":"))
        projects.append(text)
        total += len(text) + 1
        i += 1
    return '{"count":%d,"projects":[%s]}' % (i, ",".join(projects))


def main():
    home = tempfile.mkdtemp()
    launcher = os.path.join(home, "peak_rss")
    subprocess.run(["cc", "-O2", "-o", launcher, os.path.join(ROOT, "bench", "peak_rss.c")], check=True)
    emulator = subprocess.Popen([os.path.join(BUILD, "plyx-emulator"), "--port", "0", "--state", STATE],
                                stdout=subprocess.PIPE, text=True)
    try:
        info = dict(emulator.stdout.readline().split(" ", 1) for _ in range(2))
        address, ca = info["address"].strip(), info["ca"].strip()
        host = address[len("https://"):]
        env = dict(os.environ, HOME=home, SSL_CERT_FILE=ca)
        # A copy of its own, so its log (beside the program) is the bench's alone.
        plyx = shutil.copy(os.path.join(BUILD, "plyx"), os.path.join(home, "plyx"))
        # The modules it loads when first used are found beside it, as in the build folder.
        os.makedirs(os.path.join(home, "lib"))
        os.symlink(os.path.join(BUILD, "lib", "plyx"), os.path.join(home, "lib", "plyx"))
        subprocess.run([plyx, "config", "add", "-a", AK, "-s", SK, "-r", REGION, "-i", PLATFORM,
                        "-e", host, "-m", host], env=env, check=True, stdout=subprocess.DEVNULL)
        context = ssl.create_default_context(cafile=ca)
        log = os.path.join(home, "plyx.log")
        add_latency(address, ca, LIST_PATH, LATENCY_MS)

        def fault(status, body):
            request = urllib.request.Request(f"{address}/__control/faults", method="POST",
                                             headers={"Content-Type": "application/json"},
                                             data=json.dumps({"method": "GET", "path": LIST_PATH, "status": status,
                                                              "body": body, "content_type": "application/json",
                                                              "times": 1}).encode())
            urllib.request.urlopen(request, context=context).read()

        def run(*extra):
            if os.path.exists(log):
                os.remove(log)
            proc = subprocess.run([launcher, plyx, "get", "project", *extra], env=env, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.PIPE)
            lines = proc.stderr.splitlines()
            seconds, rss = lines[-1].split()
            stderr = b"\n".join(lines[:-1])
            logged = os.path.getsize(log) if os.path.exists(log) else 0
            return proc.returncode, float(seconds), int(rss) / 1024, len(stderr), logged, stderr[:160]

        cases = [
            (f"project list of {LIST_MIB} MiB", 200, project_list(LIST_MIB * MIB)),
            ("300 MiB of blanks (past the 256 MiB limit)", 200, " " * (300 * MIB)),
            ("error body of 20 MiB", 500, "x" * (20 * MIB)),
            # The forms for scripts print the answer: re-indented, as YAML written while it is
            # read, or filtered by libjq (which builds its own document of it).
            (f"project list of {LIST_MIB} MiB, -o json", 200, project_list(LIST_MIB * MIB), "-o", "json"),
            (f"project list of {LIST_MIB} MiB, -o yaml", 200, project_list(LIST_MIB * MIB), "-o", "yaml"),
            (f"project list of {LIST_MIB} MiB, --jq '.projects[].id'", 200, project_list(LIST_MIB * MIB),
             "--jq", ".projects[].id"),
        ]
        print("| case | body MiB | status | seconds | plyx peak MiB | budget MiB (4x body + 16) "
              "| stderr bytes | log bytes |")
        print("|---|---|---|---|---|---|---|---|")
        for name, status, body, *extra in cases:
            fault(status, body)
            code, seconds, peak, stderr, logged, head = run(*extra)
            mib = len(body) / MIB
            print(f"| {name} | {mib:.1f} | {code} | {seconds:.2f} | {peak:.1f} | {4 * mib + 16:.0f} "
                  f"| {stderr} | {logged} |")
            print(f"  stderr starts: {head!r}", file=sys.stderr)
    finally:
        emulator.terminate()
        emulator.wait()
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    main()
