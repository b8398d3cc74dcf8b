#!/usr/bin/python3
"""Checks that the top-level folders of the product form layers: no folder includes, directly or
through other folders, a folder that includes it. Tests, benchmarks and fuzzers may reach any
folder and are not looked at. On a loop, prints every include line that takes part in it and exits
with 1."""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
NOT_PRODUCT = {"tests", "bench", "fuzz", "build", "docs", "scripts", "cmake"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/')


def product_folders():
    return sorted(p.name for p in ROOT.iterdir()
                  if p.is_dir() and not p.name.startswith((".", "build")) and p.name not in NOT_PRODUCT)


def include_lines(folders):
    """(from folder, to folder) -> ["path:line: text", ...] for includes across folders."""
    edges = {}
    for folder in folders:
        for path in sorted((ROOT / folder).rglob("*")):
            if path.suffix not in (".h", ".cpp") or not path.is_file():
                continue
            for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
                match = INCLUDE.match(line)
                if match and match.group(1) in folders and match.group(1) != folder:
                    where = f"{path.relative_to(ROOT)}:{number}: {line.strip()}"
                    edges.setdefault((folder, match.group(1)), []).append(where)
    return edges


def loops(folders, edges):
    """The strongly connected groups of more than one folder (Tarjan)."""
    successors = {folder: sorted(to for (frm, to) in edges if frm == folder) for folder in folders}
    index, low, stack, on_stack, groups = {}, {}, [], set(), []

    def visit(folder):
        index[folder] = low[folder] = len(index)
        stack.append(folder)
        on_stack.add(folder)
        for successor in successors[folder]:
            if successor not in index:
                visit(successor)
                low[folder] = min(low[folder], low[successor])
            elif successor in on_stack:
                low[folder] = min(low[folder], index[successor])
        if low[folder] == index[folder]:
            group = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                group.append(member)
                if member == folder:
                    break
            if len(group) > 1:
                groups.append(sorted(group))

    for folder in folders:
        if folder not in index:
            visit(folder)
    return groups


def main():
    folders = product_folders()
    edges = include_lines(set(folders))
    groups = loops(folders, edges)
    if not groups:
        print(f"layers hold: {len(folders)} folders, no folder includes one that includes it")
        return 0
    for group in groups:
        print("these folders include each other: " + ", ".join(group))
        for (frm, to), lines in sorted(edges.items()):
            if frm in group and to in group:
                for line in lines:
                    print("  " + line)
    return 1


if __name__ == "__main__":
    sys.exit(main())
