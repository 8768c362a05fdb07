#!/usr/bin/env python3
"""Faults put into the program one at a time, to find what the suite lets pass.

Draws mutants of the usual kinds over the files given (a comparison turned round, a constant
changed, a statement removed, a condition negated, a logical operator swapped, a return value
flipped), each applied in a scratch copy of the tree that has its own build directory, reused
from one mutant to the next so that only the changed file is built again. Each mutant is built
and run against ctest with --stop-on-failure: first the tests of its folder, then the whole
suite. A mutant that no test fails survives and is shown as a diff; one that does not build is
counted apart. A test that fails is run once more on its own: one that then passes failed on
the machine's timing, not on the mutant, and the run is made again. The working tree is never
changed; it is copied as it is when the run starts, edits not yet committed too.

Usage: mutants.py [--seed N] [--count N] [--work DIR] [--jobs N] [--ctest-args ARGS] [FILE...]
Without files: those under src/ changed since main, committed or not.
"""

import argparse
import collections
import difflib
import filecmp
import random
import re
import shlex
import shutil
import subprocess
import sys
import time
from pathlib import Path

SOURCE_SUFFIXES = (".cpp", ".h")


def git(root, *args):
    return subprocess.run(["git", "-C", str(root), *args], check=True, capture_output=True,
                          text=True).stdout


def changed_files(root, base):
    names = set()
    names.update(git(root, "diff", "--name-only", f"{base}...HEAD", "--", "src").split())
    names.update(git(root, "diff", "--name-only", "HEAD", "--", "src").split())
    names.update(git(root, "ls-files", "--others", "--exclude-standard", "--", "src").split())
    return sorted(n for n in names if n.endswith(SOURCE_SUFFIXES) and (root / n).is_file())


# --- Finding the places to mutate -----------------------------------------------------------

def masked_lines(text):
    """The lines of a source with comments, string and character literals blanked out (same
    lengths, so that a match found in the masked line stands at the same place in the real one),
    and whether each line is code at all (not a preprocessor line, not blank once masked)."""
    out = []
    in_block = False
    for line in text.split("\n"):
        masked = []
        i = 0
        quote = None
        while i < len(line):
            c = line[i]
            if in_block:
                if line.startswith("*/", i):
                    in_block = False
                    masked.append("  ")
                    i += 2
                    continue
                masked.append(" ")
            elif quote:
                if c == "\\":
                    masked.append("  "[: len(line[i:i + 2])])
                    i += 2
                    continue
                if c == quote:
                    quote = None
                    masked.append(c)
                else:
                    masked.append(" ")
            elif line.startswith("//", i):
                masked.append(" " * (len(line) - i))
                break
            elif line.startswith("/*", i):
                in_block = True
                masked.append("  ")
                i += 2
                continue
            elif c in "\"'" and not (c == "'" and i > 0 and line[i - 1].isalnum()):
                quote = c  # a digit separator (1'000) is no character literal
                masked.append(c)
            else:
                masked.append(c)
            i += 1
        m = "".join(masked)
        code = bool(m.strip()) and not m.lstrip().startswith("#")
        out.append((m, code))
    return out


COMPARISONS = {"<": "<=", "<=": "<", ">": ">=", ">=": ">", "==": "!=", "!=": "=="}
COMPARISON = re.compile(r"(?<=\s)(<=|>=|==|!=|<|>)(?=\s)")
LOGICAL = re.compile(r"(?<=\s)(&&|\|\|)(?=\s)")
INTEGER = re.compile(r"(?<![\w.'])(0[xX][0-9A-Fa-f']+|\d[\d']*)([uUlLzZ]*)(?![\w.'])")
CONDITION = re.compile(r"\b(if|while) \(")
RETURN_BOOL = re.compile(r"\breturn (true|false);")
RETURN_EXPR = re.compile(r"\breturn (.+);\s*$")
DECLARATION = re.compile(
    r"^\s*(const|constexpr|static|auto|using|typedef|return\s+\S|struct|class|namespace|"
    r"template|friend|public|private|protected|case|default|enum|extern|inline|explicit|"
    r"virtual)\b|^\s*[\w:<>,*&]+(\s*[*&])?\s+[*&]?\w+\s*(=|\{|;|\(|\[)")
STATEMENT_BEFORE = (";", "{", "}", ":")


# What a condition that declares its own variable begins with: a type, then the name and "=".
DECLARED_CONDITION = re.compile(r"^\s*(const\s+)?[\w:<>,]+(\s*[*&]+\s*|\s+)[*&]?\w+\s*(=(?!=)|\{)")


def top_level(expression):
    """The expression with what stands inside parentheses, brackets and braces taken out."""
    depth = 0
    out = []
    for c in expression:
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
        elif depth == 0:
            out.append(c)
    return "".join(out)


def is_truth_value(expression):
    """Whether a returned expression is a truth value that "!(...)" turns round: a comparison, a
    logical operator or a negation at its top level, and no choice (?:) there, whose branches
    may be of any type."""
    outer = top_level(expression)
    if "?" in outer:
        return False
    return bool(re.search(r"==|!=|<=|>=| < | > |&&|\|\|", outer)) or expression.startswith("!")


def changed_integer(literal):
    digits = literal.replace("'", "")
    value = int(digits, 16) if digits[:2].lower() == "0x" else int(digits)
    new = 0 if value == 1 else value + 1
    return hex(new).upper().replace("0X", "0x") if digits[:2].lower() == "0x" else str(new)


def closing_paren(masked, open_at):
    depth = 0
    for i in range(open_at, len(masked)):
        if masked[i] == "(":
            depth += 1
        elif masked[i] == ")":
            depth -= 1
            if depth == 0:
                return i
    return None


def sites_of(path, text):
    """Every mutant of one file: (path, line index, kind, new text of the line)."""
    lines = text.split("\n")
    masks = masked_lines(text)
    sites = []
    previous_code = ";"
    for index, (line, (masked, code)) in enumerate(zip(lines, masks)):
        if not code:
            continue

        def add(kind, new_line):
            if new_line != line:
                sites.append((path, index, kind, new_line))

        for m in COMPARISON.finditer(masked):
            add("comparison turned round",
                line[:m.start()] + COMPARISONS[m.group(1)] + line[m.end():])
        for m in LOGICAL.finditer(masked):
            swapped = "||" if m.group(1) == "&&" else "&&"
            add("logical operator swapped", line[:m.start()] + swapped + line[m.end():])
        for m in INTEGER.finditer(masked):
            add("constant changed",
                line[:m.start(1)] + changed_integer(m.group(1)) + line[m.end(1):])
        for m in CONDITION.finditer(masked):
            if masked[m.start():].startswith("if constexpr"):
                continue
            close = closing_paren(masked, m.end() - 1)
            if close is None:
                continue
            # "if (init; condition)": the condition is what follows the init-statement; a
            # condition that declares its variable ("if (auto x = f())") has nothing to negate.
            start = m.end()
            semicolon = masked.rfind(";", start, close)
            if semicolon >= 0:
                start = semicolon + 1
                while start < close and line[start] == " ":
                    start += 1
            if DECLARED_CONDITION.match(masked[start:close]):
                continue
            add("condition negated", line[:start] + "!(" + line[start:close] + ")" +
                line[close:])
        for m in RETURN_BOOL.finditer(masked):
            flipped = "false" if m.group(1) == "true" else "true"
            add("return value flipped", line[:m.start(1)] + flipped + line[m.end(1):])
        m = RETURN_EXPR.search(masked)
        if m and is_truth_value(m.group(1).strip()):
            add("return value flipped",
                line[:m.start(1)] + "!(" + line[m.start(1):m.end(1)] + ")" + line[m.end(1):])
        stripped = masked.strip()
        if (stripped.endswith(";") and previous_code.endswith(STATEMENT_BEFORE)
                and "{" not in stripped and "}" not in stripped
                and not DECLARATION.search(masked)):
            indent = line[:len(line) - len(line.lstrip())]
            add("statement removed", indent + ";")
        previous_code = stripped
    return sites


# --- The scratch tree and its build ---------------------------------------------------------

def sync_tree(root, tree):
    """Copies the working tree's files (tracked, and new ones not ignored) into the scratch tree,
    only those that differ, so that its build directory keeps what is still up to date."""
    names = git(root, "ls-files", "--cached", "--others", "--exclude-standard", "-z").split("\0")
    for name in filter(None, names):
        source, target = root / name, tree / name
        if not source.is_file():
            continue
        if target.is_file() and filecmp.cmp(source, target, shallow=False):
            continue
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copy(source, target)  # a new time stamp: the build takes it as changed


def run(argv, log, cwd=None):
    started = time.monotonic()
    with open(log, "w") as out:
        code = subprocess.run(argv, stdout=out, stderr=subprocess.STDOUT, cwd=cwd).returncode
    return code, time.monotonic() - started


def failed_tests(log):
    text = Path(log).read_text(errors="replace")
    # ctest's closing list: "  78 - Suite.Case (Failed)"
    return sorted(set(re.findall(r"^\s*\d+ - (.+) \([^()]+\)$", text, re.M)))


def configure_and_build(tree, build, jobs, logs):
    if not (build / "build.ninja").exists():
        code, _ = run(["cmake", "-S", str(tree), "-B", str(build), "-G", "Ninja",
                       "-DCMAKE_BUILD_TYPE=RelWithDebInfo"], logs / "configure.log")
        if code != 0:
            sys.exit(f"configuring the scratch tree failed: see {logs / 'configure.log'}")
    return run(["cmake", "--build", str(build), "-j", str(jobs)], logs / "build.log")


def run_stage(test_dir, common, log, flaky):
    """One ctest run. A test that fails is run once more on its own (ctest's --rerun-failed): a
    test that fails under a loaded machine's timing but passes alone kills nothing, and the run
    is made again; it is named in `flaky`. Gives up after a few tries and takes the failure."""
    elapsed = 0.0
    for attempt in range(3):
        code, seconds = run(["ctest", "--test-dir", str(test_dir), *common], log)
        elapsed += seconds
        if code == 0:
            return code, elapsed
        failed = failed_tests(log)
        again = Path(str(log) + ".again")
        recheck, seconds = run(["ctest", "--test-dir", str(test_dir), "--rerun-failed", *common],
                               again)
        elapsed += seconds
        if recheck != 0 or not failed:
            return code, elapsed
        flaky.update(failed)
    return code, elapsed


def run_tests(build, folder, jobs, ctest_args, log, flaky=None):
    """The mutant's own folder's tests first, then the whole suite: a quick kill when the
    folder's tests see the fault, the whole suite otherwise."""
    flaky = set() if flaky is None else flaky
    # The suites bound each test themselves; --timeout bounds any test that does not.
    common = ["--stop-on-failure", "--output-on-failure", "--timeout", "240", "-j", str(jobs),
              *ctest_args]
    elapsed = 0.0
    folder_tests = build / "tests" / folder
    if folder and (folder_tests / "CTestTestfile.cmake").exists():
        code, seconds = run_stage(folder_tests, common, log, flaky)
        elapsed += seconds
        if code != 0:
            return code, elapsed
    code, seconds = run_stage(build, common, log, flaky)
    return code, elapsed + seconds


def folder_of(path):
    parts = Path(path).parts
    return parts[1] if len(parts) > 2 and parts[0] == "src" else ""


# --- The run --------------------------------------------------------------------------------

def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("files", nargs="*")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--count", type=int, default=10)
    parser.add_argument("--work", default="build-mutants")
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--base", default="main")
    parser.add_argument("--ctest-args", default="", help="more ctest arguments, e.g. '-E Soak'")
    parser.add_argument("--no-baseline", action="store_true",
                        help="skip the run of the unchanged tree (it must pass, or every "
                        "mutant looks caught)")
    args = parser.parse_args()

    root = Path(git(Path.cwd(), "rev-parse", "--show-toplevel").strip())
    files = args.files or changed_files(root, args.base)
    if not files:
        print(f"No files under src/ changed since {args.base}: name some with FILES=...")
        return 0
    sites = []
    for name in files:
        path = root / name
        if not path.is_file():
            sys.exit(f"{name}: no such file")
        sites += sites_of(name, path.read_text())
    rng = random.Random(args.seed)
    drawn = rng.sample(sites, min(args.count, len(sites)))
    print(f"{len(sites)} possible mutants in {len(files)} files; drawing {len(drawn)} "
          f"with seed {args.seed}")

    work = (root / args.work).resolve()
    tree, build, logs = work / "tree", work / "build", work / "logs"
    logs.mkdir(parents=True, exist_ok=True)
    sync_tree(root, tree)
    ctest_args = shlex.split(args.ctest_args)
    code, seconds = configure_and_build(tree, build, args.jobs, logs)
    if code != 0:
        sys.exit(f"the unchanged tree does not build: see {logs / 'build.log'}")
    if not args.no_baseline:
        print("The unchanged tree against the suite ...", flush=True)
        code, seconds = run_tests(build, "", args.jobs, ctest_args, logs / "baseline.log")
        if code != 0:
            sys.exit(f"the unchanged tree fails {', '.join(failed_tests(logs / 'baseline.log'))}"
                     f": see {logs / 'baseline.log'}")
        print(f"  passes ({seconds:.0f} s)")

    score = collections.defaultdict(lambda: collections.Counter())
    survivors = []
    for number, (name, index, kind, new_line) in enumerate(drawn, 1):
        target = tree / name
        original = target.read_text()
        lines = original.split("\n")
        lines[index] = new_line
        folder = folder_of(name) or name
        label = f"[{number}/{len(drawn)}] {name}:{index + 1} {kind}"
        log = logs / f"mutant-{number}.log"
        try:
            target.write_text("\n".join(lines))
            built_log = logs / f"mutant-{number}-build.log"
            code, built = run(["cmake", "--build", str(build), "-j", str(args.jobs)], built_log)
            if code != 0:
                score[folder]["no build"] += 1
                print(f"{label}: does not build (see {built_log})", flush=True)
                continue
            flaky = set()
            code, seconds = run_tests(build, folder_of(name), args.jobs, ctest_args, log, flaky)
            if flaky:
                print(f"{label}: passed alone, so not taken as a kill: {', '.join(sorted(flaky))}",
                      flush=True)
        finally:
            target.write_text(original)
        if code == 0:
            score[folder]["survived"] += 1
            survivors.append((label, name, original, "\n".join(lines)))
            print(f"{label}: SURVIVED (built in {built:.0f} s, tests {seconds:.0f} s)", flush=True)
        else:
            score[folder]["killed"] += 1
            caught = ", ".join(failed_tests(log)) or f"ctest status {code}"
            print(f"{label}: killed by {caught} (built in {built:.0f} s, tests {seconds:.0f} s)",
                  flush=True)

    for label, name, original, mutated in survivors:
        print(f"\nSurvivor {label}")
        sys.stdout.writelines(difflib.unified_diff(original.splitlines(True),
                                                   mutated.splitlines(True), f"a/{name}",
                                                   f"b/{name}", n=2))

    print("\nScore per folder (killed of the mutants that built):")
    for folder in sorted(score):
        c = score[folder]
        built = c["killed"] + c["survived"]
        share = f"{100 * c['killed'] / built:.0f} %" if built else "-"
        print(f"  {folder:<28} {c['killed']:>3} of {built:<3} {share:>6}"
              f"   ({c['no build']} did not build)")
    # Survivors are findings, not a failure of the tool.
    return 0


if __name__ == "__main__":
    sys.exit(main())
