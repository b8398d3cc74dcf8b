#!/usr/bin/env python3
"""Prints the storage benchmark's figures as the README's table: medians of the repetitions,
each engine figure as a ratio to the lower bound of its work and to shapelib, all from one run,
and how far each engine run raised the resident memory (peak_rss_growth_kb). The save cases
(a synced post beside the same posts unsynced) add their calls per save and the index pages
their splits left unreferenced. The walk in index order adds, for the dataset, its ratio to the
same rows read in record order (read/engine_dataset), and the growth of the process's own memory
(own_memory_growth_kb), apart from the mapped table's pages that the resident set counts too.

Usage: storage_ratios.py RESULTS.json (the JSON output of storage_benchmark)."""
import json
import re
import sys
from collections import defaultdict

BOUNDS = {
    "write": "bound_byte_loop",
    "read": "bound_byte_loop",
    "index_build": "bound_bulk_writer",
    "index_walk": "bound_byte_loop",
    "copy": "bound_plain_copy",
    "startup": "bound_bulk_writer",
    "save": "same_posts_unsynced",
}
SAVE_COUNTERS = ("reads_per_save", "writes_per_save", "syncs_per_save", "unreferenced_pages_per_1000_saves")
ENGINES = ("engine_dataset", "engine_table_file")


def medians(results):
    times = defaultdict(list)
    memory = defaultdict(list)
    counters = defaultdict(list)
    for bench in results["benchmarks"]:
        if bench.get("run_type") == "aggregate" and bench.get("aggregate_name") != "median":
            continue
        match = re.match(r"([a-z_]+)/([a-z_]+)/(\d+)", bench["name"])
        if not match:
            continue
        work, impl, records = match.group(1), match.group(2), int(match.group(3))
        scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[bench["time_unit"]]
        times[(work, records, impl)].append(bench["real_time"] * scale)
        if "peak_rss_growth_kb" in bench:
            memory[(work, records, impl)].append(bench["peak_rss_growth_kb"])
        for name in SAVE_COUNTERS + ("own_memory_growth_kb",):
            if name in bench:
                counters[(work, records, impl, name)].append(bench[name])

    def middle(table):
        return {key: sorted(values)[len(values) // 2] for key, values in table.items()}
    return middle(times), middle(memory), middle(counters)


def main():
    with open(sys.argv[1], encoding="utf-8") as source:
        median, memory, counters = medians(json.load(source))
    print("| work | records | engine: dataset | engine: table file | shapelib | lower bound |"
          " engine memory growth (dataset / table file) |")
    print("|---|---:|---|---|---|---|---|")
    rows = sorted({(work, records) for work, records, _ in median},
                  key=lambda row: (list(BOUNDS).index(row[0]), row[1]))
    for work, records in rows:
        bound = median.get((work, records, BOUNDS[work]))
        peer = median.get((work, records, "shapelib"))
        cells = []
        for engine in ENGINES:
            ms = median.get((work, records, engine))
            if ms is None:
                cells.append("—")
                continue
            text = f"{ms:,.0f} ms" if ms >= 1 else f"{ms * 1000:,.0f} µs"
            ratios = []
            if bound:
                ratios.append(f"{ms / bound:.1f}× bound")
            if peer:
                ratios.append(f"{ms / peer:.2f}× shapelib")
            in_record_order = median.get(("read", records, engine)) if work == "index_walk" else None
            if in_record_order and engine == "engine_dataset":
                ratios.append(f"{ms / in_record_order:.1f}× record order")
            cells.append(text + (" (" + ", ".join(ratios) + ")" if ratios else ""))
        cells.append(f"{peer:,.0f} ms" if peer else "—")
        if bound:
            cells.append((f"{bound:,.0f} ms" if bound >= 1 else f"{bound * 1000:,.0f} µs") + f" ({BOUNDS[work]})")
        else:
            cells.append("—")
        grown = [memory.get((work, records, engine)) for engine in ENGINES]
        text = " / ".join("—" if kb is None else f"{kb / 1024:,.1f} MB" for kb in grown)
        own = [counters.get((work, records, engine, "own_memory_growth_kb")) for engine in ENGINES]
        if any(kb is not None for kb in own):
            text += " (own: " + " / ".join("—" if kb is None else f"{kb / 1024:,.2f} MB" for kb in own) + ")"
        cells.append(text)
        print(f"| {work} | {records:,} | " + " | ".join(cells) + " |")
    saves = sorted({(records, impl) for work, records, impl, _ in counters if work == "save"})
    if saves:
        print()
        print("| save | records | " + " | ".join(SAVE_COUNTERS) + " |")
        print("|---|---:|" + "---:|" * len(SAVE_COUNTERS))
        for records, impl in saves:
            values = [counters.get(("save", records, impl, name)) for name in SAVE_COUNTERS]
            print(f"| {impl} | {records:,} | " + " | ".join("—" if v is None else f"{v:.2f}" for v in values) + " |")


if __name__ == "__main__":
    main()
