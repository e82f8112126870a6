#!/usr/bin/env python3
"""Turns the benchmark's measurements (one TSV line a tool and run: workload, file system,
tool, kind, hyperfine JSON, peak RSS in KiB) into one table: medians, the ratio to the floor
(bench/two_copy.c: two copies of every byte through one reused buffer; on disk followed by a
flush of its file, as our programs flush theirs before it takes the output's name), the ratio
to cat of the same frames, on disk also to cat followed by that flush, the ratio to the fastest
peer of the same workload, and peak memory."""
import json
import sys

OURS = ("stackle", "kinetro")
REFERENCES = ("cat", "cat+fsync", "two-copy", "two-copy+fsync")
rows = [line.rstrip("\n").split("\t") for line in open(sys.argv[1]) if line.strip()]
groups = {}
for workload, fs, tool, json_name, rss in rows:
    median = json.load(open(json_name))["results"][0]["median"]
    groups.setdefault((workload, fs), []).append((tool, median, int(rss) if rss else None))

print(f"| {'workload':<22} | {'fs':<5} | {'tool':<16} | {'median ms':>10} | {'x floor':>7} "
      f"| {'x cat':>6} | {'x cat+fsync':>11} | {'x best peer':>11} | {'peak MiB':>8} |")
print(f"|{'-' * 24}|{'-' * 7}|{'-' * 18}|{'-' * 12}|{'-' * 9}|{'-' * 8}|{'-' * 13}|{'-' * 13}"
      f"|{'-' * 10}|")
for (workload, fs), tools in groups.items():
    cat = next((m for t, m, _ in tools if t == "cat"), None)
    flushed = next((m for t, m, _ in tools if t == "cat+fsync"), None)
    floor = next((m for t, m, _ in tools if t in ("two-copy", "two-copy+fsync")), None)
    peers = [m for t, m, _ in tools if t not in OURS and t not in REFERENCES]
    best = min(peers) if peers else None
    for tool, median, rss in tools:
        to_floor = f"{median / floor:.2f}" if floor else "-"
        to_cat = f"{median / cat:.2f}" if cat else "-"
        to_flushed = f"{median / flushed:.2f}" if flushed else "-"
        to_peer = f"{median / best:.2f}" if best and tool not in REFERENCES else "-"
        memory = f"{rss / 1024:.1f}" if rss is not None else "-"
        print(f"| {workload:<22} | {fs:<5} | {tool:<16} | {median * 1000:>10.1f} | {to_floor:>7} "
              f"| {to_cat:>6} | {to_flushed:>11} | {to_peer:>11} | {memory:>8} |")
