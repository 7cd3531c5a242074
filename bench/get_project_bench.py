#!/usr/bin/env python3
"""Wall time and peak memory of `plyx get project` against the local platform emulator,
cold (a token request first) and with a cached token, each beside curl doing the same HTTPS
exchanges in one run. With a latency (milliseconds), the emulator holds every request back
that long. Usage: bench/get_project_bench.py [build-dir] [runs] [latency-ms]"""
import hashlib
import hmac
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from datetime import datetime, timezone

from latency import add_latency

BUILD = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
RUNS = int(sys.argv[2]) if len(sys.argv) > 2 else 20
LATENCY_MS = int(sys.argv[3]) if len(sys.argv) > 3 else 0
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
STATE = os.path.join(ROOT, "emulator", "state", "demo.json")
AK, SK = "EMUDEMOAKALICE000001", "emudemoSecretKeyForAlice0000000000000001"
REGION, PLATFORM = "demo-region-1", "demo-platform"


LAUNCHER = None


def measure(argv, env):
    """Runs one command through the small launcher; returns (seconds, peak resident KiB)."""
    proc = subprocess.run([LAUNCHER, *argv], env=env, stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE, text=True)
    if proc.returncode != 0:
        raise SystemExit(f"{argv[0]} failed: {proc.stderr}")
    seconds, rss = proc.stderr.strip().splitlines()[-1].split()
    return float(seconds), int(rss)


def signed_headers(body):
    """The access-key signature of a token request, computed independently of plyx."""
    now = datetime.now(timezone.utc)
    long_date, short_date = now.strftime("%Y%m%dT%H%M%SZ"), now.strftime("%Y%m%d")
    canonical = "\n".join(["POST", "/v3/auth/tokens/", "",
                           f"content-type:application/json\nx-vexa-date:{long_date}\n",
                           "content-type;x-vexa-date", hashlib.sha256(body).hexdigest()])
    scope = f"{short_date}//kestrune/vexa_request"
    to_sign = "\n".join(["VEXA-HMAC-SHA256", long_date, scope,
                         hashlib.sha256(canonical.encode()).hexdigest()])
    key = ("VEXA" + SK).encode()
    for part in (short_date, "", "kestrune", "vexa_request"):
        key = hmac.new(key, part.encode(), hashlib.sha256).digest()
    signature = hmac.new(key, to_sign.encode(), hashlib.sha256).hexdigest()
    return [f"X-Vexa-Date: {long_date}",
            f"X-Identity-Sign: VEXA-HMAC-SHA256 Credential={AK}/{scope}, "
            f"SignedHeaders=content-type;x-vexa-date, Signature={signature}"]


def summary(samples):
    times = [t for t, _ in samples]
    return statistics.median(times) * 1000, max(m for _, m in samples) / 1024


def main():
    global LAUNCHER
    home = tempfile.mkdtemp()
    LAUNCHER = os.path.join(home, "peak_rss")
    subprocess.run(["cc", "-O2", "-o", LAUNCHER, os.path.join(ROOT, "bench", "peak_rss.c")], check=True)
    emulator = subprocess.Popen([os.path.join(BUILD, "plyx-emulator"), "--port", "0", "--state", STATE],
                                stdout=subprocess.PIPE, text=True)
    try:
        info = dict(emulator.stdout.readline().split(" ", 1) for _ in range(2))
        address, ca = info["address"].strip(), info["ca"].strip()
        host = address[len("https://"):]
        env = dict(os.environ, HOME=home, SSL_CERT_FILE=ca)
        plyx = os.path.join(BUILD, "plyx")
        subprocess.run([plyx, "config", "add", "-a", AK, "-s", SK, "-r", REGION, "-i", PLATFORM,
                        "-e", host, "-m", host], env=env, check=True, stdout=subprocess.DEVNULL)
        body = json.dumps({"auth": {"identity": {"methods": ["vx_access_key"],
                                                 "vx_access_key": {"access": {"key": AK}}},
                                    "scope": {"project": {"name": REGION}}}},
                          separators=(",", ":")).encode()
        token_url, list_url = f"{address}/v3/auth/tokens", f"{address}/v1/{PLATFORM}/kestrune-projects"
        token = subprocess.run(["curl", "-sS", "-D", "-", "-o", "/dev/null", "--cacert", ca,
                                "-H", "Content-Type: application/json", *sum((["-H", h] for h in signed_headers(body)), []),
                                "--data-binary", body, token_url], capture_output=True, text=True, check=True).stdout
        token = next(l.split(":", 1)[1].strip() for l in token.splitlines() if l.lower().startswith("x-subject-token"))

        add_latency(address, ca, ".*", LATENCY_MS)
        rows = {}
        cache = os.path.join(home, ".plyx", "cache")
        cold, warm, curl_cold, curl_warm = [], [], [], []
        for _ in range(RUNS):
            shutil.rmtree(cache, ignore_errors=True)
            cold.append(measure([plyx, "get", "project"], env))
            warm.append(measure([plyx, "get", "project"], env))
            headers = sum((["-H", h] for h in signed_headers(body)), [])
            curl_cold.append(measure(["curl", "-sS", "--compressed", "--cacert", ca, "-o", "/dev/null",
                                      "-H", "Content-Type: application/json", *headers, "--data-binary", body, token_url,
                                      "--next", "-sS", "--compressed", "--cacert", ca, "-o", "/dev/null",
                                      "-H", f"X-Auth-Token: {token}", list_url], env))
            curl_warm.append(measure(["curl", "-sS", "--compressed", "--cacert", ca, "-o", "/dev/null",
                                      "-H", f"X-Auth-Token: {token}", list_url], env))
        rows["cold (token request + list)"] = (summary(cold), summary(curl_cold))
        rows["cached token (list only)"] = (summary(warm), summary(curl_warm))
        print(f"runs per case: {RUNS}; {LATENCY_MS} ms of latency on each request")
        print("| case | plyx ms | curl ms | time ratio | plyx peak MiB | curl peak MiB | memory ratio |")
        print("|---|---|---|---|---|---|---|")
        for case, ((pt, pm), (ct, cm)) in rows.items():
            print(f"| {case} | {pt:.1f} | {ct:.1f} | {pt / ct:.2f} | {pm:.1f} | {cm:.1f} | {pm / cm:.2f} |")
    finally:
        emulator.terminate()
        emulator.wait()
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    main()
