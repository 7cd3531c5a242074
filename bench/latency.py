"""The latency argument of the benchmarks: the emulator's delay fault on the requests a
benchmark names, so that both clients meet the same slow link."""
import json
import subprocess


def add_latency(address, ca, path, ms):
    """Holds every request whose path matches the regular expression `path` back for `ms`
    milliseconds (nothing when `ms` is 0)."""
    if ms <= 0:
        return
    subprocess.run(["curl", "-sS", "--cacert", ca, "-o", "/dev/null", "-X", "POST", "--data",
                    json.dumps({"path": path, "action": "delay", "delay_ms": ms}),
                    f"{address}/__control/faults"], check=True)
