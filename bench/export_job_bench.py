#!/usr/bin/env python3
"""Wall time and peak memory of `plyx export job` of 1000 jobs against the local platform
emulator, beside curl fetching the same 1000 job details over one connection in one run; the
same export with one 503 in every 50 detail reads (every job must still be in the archive);
and `plyx get job` rendering 10000 and 1000 list rows. With a latency (milliseconds), the
emulator holds every detail read back that long, for both clients.
Usage: bench/export_job_bench.py [build-dir] [runs] [latency-ms]"""
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import zipfile

from latency import add_latency

BUILD = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
RUNS = int(sys.argv[2]) if len(sys.argv) > 2 else 5
LATENCY_MS = int(sys.argv[3]) if len(sys.argv) > 3 else 0
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEMO = os.path.join(ROOT, "emulator", "state", "demo.json")
AK, SK = "EMUDEMOAKALICE000001", "emudemoSecretKeyForAlice0000000000000001"
REGION, PLATFORM, PROJECT = "demo-region-1", "demo-platform", "p-genomics"
JOBS = 1000
LIST_ROWS = (1000, 10000)


def measure(launcher, argv, env, cwd=None):
    """Runs one command through the small launcher; returns (seconds, peak resident KiB)."""
    proc = subprocess.run([launcher, *argv], env=env, cwd=cwd, stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE, text=True)
    if proc.returncode != 0:
        raise SystemExit(f"{argv[0]} failed: {proc.stderr}")
    seconds, rss = proc.stderr.strip().splitlines()[-1].split()
    return float(seconds), int(rss)


def job(n, template):
    detail = json.loads(json.dumps(template))
    detail["id"] = f"job-bench-{n:05d}"
    detail["name"] = f"bench-{n}"
    detail.pop("runtime", None)
    return detail


def start_emulator(state_file):
    emulator = subprocess.Popen([os.path.join(BUILD, "plyx-emulator"), "--port", "0", "--state", state_file],
                                stdout=subprocess.PIPE, text=True)
    info = dict(emulator.stdout.readline().split(" ", 1) for _ in range(2))
    return emulator, info["address"].strip(), info["ca"].strip()


def main():
    home = tempfile.mkdtemp()
    launcher = os.path.join(home, "peak_rss")
    subprocess.run(["cc", "-O2", "-o", launcher, os.path.join(ROOT, "bench", "peak_rss.c")], check=True)
    demo = json.load(open(DEMO))
    template = demo["jobs"][0]
    state = dict(demo, jobs=[job(n, template) for n in range(max(JOBS, *LIST_ROWS))])
    state_file = os.path.join(home, "state.json")
    json.dump(state, open(state_file, "w"))
    emulator, address, ca = start_emulator(state_file)
    try:
        host = address[len("https://"):]
        env = dict(os.environ, HOME=home, SSL_CERT_FILE=ca, TZ="UTC")
        plyx = os.path.join(BUILD, "plyx")
        subprocess.run([plyx, "config", "add", "-a", AK, "-s", SK, "-r", REGION, "-i", PLATFORM,
                        "-e", host, "-m", host], env=env, check=True, stdout=subprocess.DEVNULL)
        subprocess.run([plyx, "switch", "project", "genomics"], env=env, check=True, stdout=subprocess.DEVNULL)
        token = json.loads(subprocess.run(
            ["curl", "-sS", "--cacert", ca, "-X", "POST", "--data", '{"user_id":"u-alice"}',
             f"{address}/__control/tokens"], capture_output=True, text=True, check=True).stdout)["token"]
        ids = [f"job-bench-{n:05d}" for n in range(JOBS)]
        urls = [f"{address}/v1/{PLATFORM}/kestrune-projects/{PROJECT}/jobs/{i}" for i in ids]
        curl = ["curl", "-sS", "--compressed", "--cacert", ca, "-H", f"X-Auth-Token: {token}",
                "-H", "X-Addition-Info: LOG", *urls]
        detail_bytes = len(subprocess.run(curl, capture_output=True, check=True).stdout)
        add_latency(address, ca, ".*/jobs/job-bench-[0-9]+", LATENCY_MS)
        work = os.path.join(home, "work")
        os.mkdir(work)

        plyx_runs, curl_runs = [], []
        for _ in range(RUNS):
            plyx_runs.append(measure(launcher, [plyx, "export", "job", "--ids", ";".join(ids)], env, work))
            for name in os.listdir(work):
                os.remove(os.path.join(work, name))
            curl_runs.append(measure(launcher, curl, env))
        pt = statistics.median(t for t, _ in plyx_runs)
        ct = statistics.median(t for t, _ in curl_runs)
        pm = max(m for _, m in plyx_runs) / 1024
        budget = 4 * detail_bytes / 2**20 + 16
        print(f"runs: {RUNS}; {JOBS} job details, {detail_bytes / 2**20:.2f} MiB in all; "
              f"{LATENCY_MS} ms of latency on each detail read")
        print("| case | plyx ms | curl ms | time ratio | plyx peak MiB | memory budget MiB |")
        print("|---|---|---|---|---|---|")
        print(f"| export job of {JOBS} jobs | {pt * 1000:.0f} | {ct * 1000:.0f} | {pt / ct:.2f} | "
              f"{pm:.1f} | {budget:.1f} |")

        control = ["curl", "-sS", "--cacert", ca, "-o", "/dev/null"]
        subprocess.run([*control, "-X", "POST", "--data",
                        json.dumps({"method": "GET", "path": ".*/jobs/job-bench-[0-9]+",
                                    "status": 503, "every": 50}),
                        f"{address}/__control/faults"], check=True)
        busy_runs = []
        for _ in range(RUNS):
            busy_runs.append(measure(launcher, [plyx, "export", "job", "--ids", ";".join(ids)], env, work))
            [archive] = os.listdir(work)
            with zipfile.ZipFile(os.path.join(work, archive)) as outer:
                with zipfile.ZipFile(outer.open("jobDetails.zip")) as inner:
                    if len(inner.namelist()) != JOBS:
                        raise SystemExit(f"the archive holds {len(inner.namelist())} jobs")
            os.remove(os.path.join(work, archive))
        subprocess.run([*control, "-X", "DELETE", f"{address}/__control/faults"], check=True)
        bt = statistics.median(t for t, _ in busy_runs)
        print(f"| export job of {JOBS} jobs, one 503 in every 50 detail reads | {bt * 1000:.0f} | "
              f"| {bt / pt:.2f} of the clean run | {max(m for _, m in busy_runs) / 1024:.1f} | |")

        print()
        print("| list rows | plyx get job ms | ms per 1000 rows |")
        print("|---|---|---|")
        for rows in LIST_ROWS:
            times = [measure(launcher, [plyx, "get", "job", "-l", str(rows)], env)[0] for _ in range(RUNS)]
            t = statistics.median(times) * 1000
            print(f"| {rows} | {t:.0f} | {t / rows * 1000:.1f} |")
    finally:
        emulator.terminate()
        emulator.wait()
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    main()
