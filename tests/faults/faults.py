#!/usr/bin/env python3
"""Faults caused from outside the real utility under Wine, and what a player finds afterwards.

    faults.py CASE [--slice K/N] --build BUILD_DIR --source SOURCE_DIR

Cases: kill (a kill after every change in the game folder and inside each rebuild), full-disk (a small
disk that runs out at successive writes), unwritable (each file the run replaces made immutable in turn),
two-copies (two copies started together), server-kill (the wineserver killed at the first side file, at
the temporary archives, after the last delete row and as each file takes its name), flush-order (a power cut at any moment of the recorded system
calls cannot leave the new executable over a file or folder entry not yet on the disk). Each case prints a table of what it tried and exits 0 when every
check passed, 1 when one failed, 77 when the case cannot run here. With --slice K/N, N runs side by side
share a sweep out: the kill sweep tries only its kill points K, K+N, K+2N..., and the unwritable sweep its
files so; the full-disk sweep tries band K of its levels of room."""

import argparse
import glob
import os
import re
import shutil
import signal
import subprocess
import sys
import threading
import time

import server_hold

from fault_bench import (ALREADY_RUNNING, COMPLETION, FAILURE, IN_CREATE, IN_DELETE, IN_MOVED_TO, PUBLISHER_KEY,
                         STRUCTURAL, Bench, Skip, Watch, box_texts, final_problems, judged, kill_at, kill_at_call,
                         lay_out, old_installation, old_or_new_problems, parse_report, queued_files, record_events,
                         rerun_problems, sizes, snapshot)


# The names under which the commit keeps the old files it replaces or removes until it ends.
KEPT = re.compile(r"~(old|del)(\d{3,})?$")


def version_of(report):
    for line in report["log"]:
        if line.startswith("Current Version: "):
            return line[len("Current Version: "):]
    return "-"


class Table:
    def __init__(self, title, columns):
        self.title, self.columns, self.rows, self.failures = title, columns, [], []
        self.whole = []   # how each fault's installation stood: "old", "new" or "mix"

    def add(self, label, problems, *cells):
        self.rows.append((label, *cells, "ok" if not problems else "FAILED"))
        if problems:
            self.failures.append((label, problems))

    def finish(self):
        print("== " + self.title)
        widths = [max(len(str(r[i])) for r in self.rows + [tuple(self.columns)]) for i in range(len(self.columns))]
        for row in [tuple(self.columns)] + self.rows:
            print("  ".join(str(c).ljust(w) for c, w in zip(row, widths)))
        for label, problems in self.failures:
            print("FAILED %s:" % label)
            for problem in problems:
                print("    " + problem)
        passed = len(self.rows) - len(self.failures)
        print("%s: %d of %d ended with every check passing" % (self.title, passed, len(self.rows)))
        if self.whole:
            print("%s: %d of %d faults left a whole installation (%d the old release, %d the clean update)"
                  % (self.title, len([w for w in self.whole if w != "mix"]), len(self.whole),
                     self.whole.count("old"), self.whole.count("new")))
        return 0 if not self.failures else 1


def reference(bench, game_unix, template):
    """An uninterrupted update of the template: the final files and registry values every fault must reach."""
    lay_out(game_unix, template)
    events, report = record_events(bench, game_unix)
    if box_texts(report) != [COMPLETION]:
        raise RuntimeError("the uninterrupted update did not complete: %s" % box_texts(report))
    return events, snapshot(bench, game_unix), report["registry"]


def whole_state(bench, game_unix, registry, before, final, final_registry):
    """"old" when the installation is the old release byte for byte (its files, no registry value, nothing
    beside them: the judge finds it the same as the snapshot before), "new" when it is the clean update's,
    "mix" otherwise."""
    if not registry and not judged(bench, "same", before, game_unix):
        return "old"
    if registry == final_registry and not final_problems(bench, game_unix, final):
        return "new"
    return "mix"


def commit_start(events):
    """The index of the commit's first event: its first kept name or its first rename, whichever comes first."""
    return next((i for i, (mask, name) in enumerate(events) if mask & IN_MOVED_TO or KEPT.search(name)), len(events))


def as_the_rerun_finds_it(problems, game_unix):
    """A kill inside the commit may leave old files kept aside under "NAME~old" (with NAME free, when it
    landed between the two renames of a file), which the rerun finishes before it looks at the release:
    the judge's problems without the kept names and the names they keep."""
    kept = {KEPT.sub("", name) for name in os.listdir(game_unix) if KEPT.search(name)}
    return [p for p in problems if not KEPT.search(p.split(" ")[0])
            and not (p.endswith(" is gone") and p.split(" ")[0] in kept)]


def check_after_fault(bench, game_unix, before, final, final_registry, report, table, may_mix=False):
    """The old-or-new rule on what the fault left (before: the snapshot of the game folder the run started
    on), the rule of the whole installation (a run that failed leaves the old release; a kill the old
    release or the clean update, unless may_mix: it landed inside the commit), then a plain rerun and the
    final state it must reach."""
    whole = whole_state(bench, game_unix, report["registry"], before, final, final_registry)
    problems = old_or_new_problems(bench, game_unix, before, final)
    if may_mix:
        problems = as_the_rerun_finds_it(problems, game_unix)
    table.whole.append(whole)
    failed = COMPLETION not in box_texts(report)
    if failed and report["exit"] is not None and whole != "old":
        problems.append("the failed run left other than the old release (%s)" % whole)
    elif whole == "mix" and not may_mix:
        problems.append("the fault left neither the old release nor the clean update")
    rerun = bench.run()
    problems += rerun_problems(rerun, final_registry)
    problems += final_problems(bench, game_unix, final)
    return problems, rerun, whole


def kill_points(events, final, write_buffer, queued):
    """(label, kind, argument, in_commit) of every kill point: just before each new file reaches the disk (at the
    flush itself), after each rename and delete in the game folder (held at the server's call), and three
    moments inside the copy of each rebuild that takes several writes (at the first write once a quarter,
    half and three quarters of its bytes are there). The rebuild writes its temporary archive through a
    buffer of write_buffer bytes: a smaller archive is written in one go, and the flush point is the moment
    inside its copy. queued: the names of the files the queue rows write. A rename or delete from the run's
    first kept name or rename on lies inside the commit. The slices of a sweep each make this list from
    their own reference run: it follows from the run's files and its changes in the game folder alone."""
    points = []
    # The files the run writes and flushes: side files and temporary archives (the commit's placeholders for
    # its kept names and its probes of names to remove are never written); a queued file is never flushed:
    # its bytes reach the disk in its archive.
    created = [name for mask, name in events if mask & IN_CREATE and re.search(r"(~(\d{3,})?|\.tmp|\.\d{3,})$", name)]
    flushed = [name for name in created if not (name.endswith("~") and name[:-1] in queued)]
    for n, name in enumerate(flushed, 1):
        points.append(("just before %s reaches the disk" % name, "flush", n, False))
    first_rename = commit_start(events)
    for kind, mask_of_kind in (("rename", IN_MOVED_TO), ("delete", IN_DELETE)):
        at = [(i, name) for i, (mask, name) in enumerate(events) if mask & mask_of_kind]
        for n, (i, name) in enumerate(at, 1):
            points.append(("after the %s %s %s" % (kind, "to" if kind == "rename" else "of", name), kind, n,
                           i >= first_rename))
    for name in sorted(set(created)):
        if not name.endswith(".tmp"):
            continue
        total = sizes(final)[name[:-len(".tmp")] + ".zgf"]
        if total <= write_buffer:
            continue
        for quarter in (1, 2, 3):
            points.append(("inside the rebuild, %d/4 of %s written" % (quarter, name), "write",
                           (name, total * quarter // 4), False))
    return points


def creation_points(events):
    """A kill at the instant each new file is created. A file is created empty and then marked for
    removal by the system; a kill between the two, an instant no program can close, leaves it empty."""
    structural = [e for e in events if e[0] & STRUCTURAL]
    first_rename = commit_start(structural) + 1
    return [("at the creation of %s" % name, "event",
             lambda e, c, n=n: bool(e[0] & STRUCTURAL) and c["structural"] == n, n >= first_rename)
            for n, (mask, name) in enumerate(structural, 1) if mask & IN_CREATE]


def kill_after_server_call(bench, game_unix, kind, n):
    """Ends the utility with SIGKILL right after the nth rename (or delete) it has the wineserver make in the
    game folder: the server carries out both, and waits at the end of that call until the utility is
    killed, so the kill lands exactly there. Returns whether it did, and the driver's report."""
    earlier = bench.utility_pids()
    found = threading.Event()
    target = []

    def kill_utility():
        if found.wait(10) and target[0] is not None:
            try:
                os.kill(target[0], signal.SIGKILL)
            except ProcessLookupError:
                target[0] = None

    bench.server.arm(server_hold.RENAME if kind == "rename" else server_hold.DELETE, n, game_unix, kill_utility)
    try:
        process, report = bench.start(True)
        target.append(bench.utility_pid(earlier))
        found.set()
        process.wait()
    finally:
        held = bench.server.disarm()
    return held and target[0] is not None, parse_report(report)


def case_kill(bench, at_creation=False, part=(1, 1)):
    bench.hold_server()
    game_unix = os.path.join(bench.root_unix, "Game")
    bench.register(bench.root_win + "\\Game\\")
    template = old_installation(bench)
    before = snapshot(bench, template)
    events, final, final_registry = reference(bench, game_unix, template)
    if at_creation:
        points = creation_points(events)
    else:
        points = kill_points(events, final, bench.rebuild_write_buffer, queued_files(bench))
    title = "kill sweep"
    if part != (1, 1):
        title = "kill sweep, slice %d/%d of %d points" % (part[0], part[1], len(points))
        points = points[part[0] - 1::part[1]]
    table = Table(title, ["kill point", "killed", "left", "rerun found", "checks"])
    started = time.monotonic()
    for label, kind, argument, in_commit in points:
        # The utility is killed at the start of its own call (a flush, a write) or while the server waits at
        # the end of its call; an instant of creation is found from the events, and a busy machine may let
        # the run get past it, or keep the utility's process from being found in time: the point is then
        # tried again.
        for _ in range(3):
            lay_out(game_unix, template)
            if kind == "flush":
                killed, report = kill_at_call(bench, "flush", argument)
            elif kind == "write":
                name, size = argument
                killed, report = kill_at_call(bench, "write", os.path.join(game_unix, name), size)
            elif kind in ("rename", "delete"):
                killed, report = kill_after_server_call(bench, game_unix, kind, argument)
            else:
                killed, _, report = kill_at(bench, game_unix, argument)
            if killed:
                break
        report["exit"] = None   # killed: no outcome of its own
        problems, rerun, whole = check_after_fault(bench, game_unix, before, final, final_registry, report, table,
                                                   may_mix=in_commit)
        if not killed:
            problems.append("the run ended before the kill point")
        table.add(label, problems, "yes" if killed else "no", whole + (" (commit)" if in_commit else ""),
                  version_of(rerun))
    status = table.finish()
    print("kill sweep: %d points in %.0f s" % (len(points), time.monotonic() - started))
    return status


RESTORED = "The version values were missing or different: written again"
# The run's own transient names: side files and temporary archives.
TRANSIENT = re.compile(r"(~(\d{3,})?|\.tmp|\.\d{3,})$")


def restart_server(bench, gently):
    """A new server and services for the prefix: the old one ended gently (it saves the registry it holds)
    or already killed, its programs then ended too."""
    log = os.path.join(bench.root_unix, "wineserver.log")
    bench.session("tw_stop_wine" if gently else "tw_kill_prefix", bench.prefix)
    bench.session("tw_start_server", log)
    bench.session("tw_start_services", log)


def kill_server_at(bench, game_unix, kind, n):
    """Runs the utility and, right after the nth event of kind in the game folder, ends the prefix's
    wineserver with SIGKILL, as a power cut, an out-of-memory kill or a closed session ends it: what it held
    in memory and had not saved (the registry) is gone, and nothing removes the run's transient files. The
    prefix's programs end with it; a new server is started for the rerun. Returns whether it was killed."""
    watch = Watch(game_unix)
    process, _ = bench.start(False)
    server = bench.server_pid()
    seen = 0
    killed = False
    while process.poll() is None and not killed:
        for mask, _name in watch.events(0.05):
            seen += bool(mask & kind)
            if mask & kind and seen == n and server is not None:
                os.kill(server, signal.SIGKILL)
                killed = True
                break
    restart_server(bench, gently=False)
    process.wait()
    watch.close()
    return killed


def server_kill_points(events):
    """(label, event kind, n): the first side file, the temporary archives, the last delete row, and every
    name a file of the release takes, the executable's last."""
    created = [(n, name) for n, name in enumerate((name for mask, name in events if mask & IN_CREATE), 1)]
    renames = [name for mask, name in events if mask & IN_MOVED_TO]
    deletes = [name for mask, name in events if mask & IN_DELETE]
    side = next((n, name) for n, name in created if TRANSIENT.search(name))
    points = [("at the first side file, %s" % side[1], IN_CREATE, side[0])]
    points += [("at %s" % name, IN_CREATE, n) for n, name in created if name.endswith(".tmp")]
    if deletes:
        points.append(("after the last delete, %s" % deletes[-1], IN_DELETE, len(deletes)))
    points += [("as %s takes its name" % name, IN_MOVED_TO, n) for n, name in enumerate(renames, 1)
               if not KEPT.search(name) and not TRANSIENT.search(name)]
    return points


def case_server_kill(bench):
    game_unix = os.path.join(bench.root_unix, "Game")
    game_win = bench.root_win + "\\Game\\"
    bench.register(game_win)
    template = old_installation(bench)
    before = snapshot(bench, template)
    events, final, final_registry = reference(bench, game_unix, template)
    table = Table("server killed", ["kill point", "killed", "rerun found", "values written again", "checks"])
    started = time.monotonic()
    for label, kind, n in server_kill_points(events):
        problems = []
        killed = False
        for _ in range(3):
            # Each try starts from the old release on the disk, registry included: the publisher's values
            # gone, and saved so by a gentle end of the server.
            lay_out(game_unix, template)
            bench.wine("reg", "delete", "HKLM\\" + PUBLISHER_KEY, "/va", "/f")
            restart_server(bench, gently=True)
            killed = kill_server_at(bench, game_unix, kind, n)
            if killed:
                break
        if not killed:
            problems.append("the run ended before the kill point")
        # Nothing removes a transient file or finishes a commit once the server is gone: the rerun must.
        problems += [p for p in as_the_rerun_finds_it(old_or_new_problems(bench, game_unix, before, final), game_unix)
                     if not TRANSIENT.search(p.split(" ")[0])]
        rerun = bench.run()
        problems += rerun_problems(rerun, final_registry)
        problems += final_problems(bench, game_unix, final)
        table.add(label, problems, "yes" if killed else "no", version_of(rerun),
                  "yes" if RESTORED in rerun["log"] else "no")
    status = table.finish()
    print("server killed: %d points in %.0f s" % (len(table.rows), time.monotonic() - started))
    return status


def resize_tmpfs(path, size):
    subprocess.run(["mount", "-o", "remount,size=%d" % size, path], check=True)


def used_bytes(path):
    info = os.statvfs(path)
    return (info.f_blocks - info.f_bfree) * info.f_frsize


PAGE = 4096


def pages(size):
    return (size + PAGE - 1) // PAGE * PAGE


def peak_need(events, before, final, payload_dir):
    """The most room beyond the old files that a run holds at once, from its events: a file it creates
    holds its final size from its creation until its rename or delete, an old file stays until it is
    replaced or deleted. Counted in pages, as the disk counts."""
    def final_size(name):
        """Of the file that a file it creates becomes."""
        target = name
        if name.endswith("~"):
            target = name[:-1]
        elif name.endswith(".tmp"):
            target = name[:-len(".tmp")] + ".zgf"
        if target in final_sizes:
            return final_sizes[target]
        loose = glob.glob(os.path.join(payload_dir, "[0-9]*-" + target))
        if loose:   # a queued file, deleted again once merged
            return os.stat(loose[0]).st_size
        return 0

    final_sizes = sizes(final)
    held = {name: pages(size) for name, size in sizes(before).items()}
    base = peak = sum(held.values())
    for mask, name in events:
        if mask & IN_CREATE:
            held[name] = pages(final_size(name))
        elif mask & IN_MOVED_TO and KEPT.search(name):
            held[name] = held.pop(KEPT.sub("", name), 0)   # an old file moved aside by the commit
        elif mask & IN_MOVED_TO:
            source = name + "~" if name + "~" in held else name[:-len(".zgf")] + ".tmp"
            held[name] = held.pop(source, pages(final_size(name)))
        elif mask & IN_DELETE:
            held.pop(name, None)
        peak = max(peak, sum(held.values()))
    return peak - base


def full_disk_bands(count, part):
    """The indexes (first, last) of the even levels that band K of N tries, out of the count expected up to
    the first with room enough. Neighbouring bands share their boundary level, so that each two neighbours
    lie in one band; the last band goes on to the first level with room enough, however far that is. The
    first bands take a little fewer: most levels between two neighbours lie low, where the run's first
    files run out."""
    k, n = part
    cuts = [0] + [round(count * (i / n) ** 1.2) for i in range(1, n)] + [None]
    return cuts[k - 1], cuts[k]


def case_full_disk(bench, part=(1, 1)):
    # cmake/with-drive maps drive Q: to a RAM disk whose root has room for the free-space gate, and makes
    # its folder Game a small disk of its own.
    if bench.drive is None:
        raise Skip("no small drive: run under cmake/with-drive (ctest, tools/test)")
    game_unix = os.path.join(os.path.realpath(os.path.join(bench.prefix, "dosdevices", bench.drive + ":")), "Game")
    if not os.path.ismount(game_unix):
        raise Skip("%s is not a disk of its own" % game_unix)
    info = os.statvfs(game_unix)
    big = info.f_blocks * info.f_frsize
    bench.register(bench.drive.upper() + ":\\Game\\")
    template = old_installation(bench)
    before = snapshot(bench, template)
    lay_out(game_unix, template)
    base_used = used_bytes(game_unix)
    events, reference_report = record_events(bench, game_unix)
    if box_texts(reference_report) != [COMPLETION]:
        raise RuntimeError("the uninterrupted update did not complete: %s" % box_texts(reference_report))
    final, final_registry = snapshot(bench, game_unix), reference_report["registry"]
    need = peak_need(events, before, final, bench.payload_dir)

    def try_level(room):
        """Runs with room bytes free beside the old files; the first box's text, or None on completion."""
        resize_tmpfs(game_unix, big)
        lay_out(game_unix, template)
        resize_tmpfs(game_unix, base_used + room)
        report = bench.run(clear_registry=True)
        texts = box_texts(report)
        if texts == [COMPLETION]:
            table.add("%d KiB" % (room // 1024), [], "completed (room enough)", "new")
            return None
        problems = []
        last = report["boxes"][-1] if report["boxes"] else None
        if COMPLETION in texts or last is None or not (last["text"] == FAILURE or not last["owned"]):
            problems.append("boxes %s: neither the failure box nor a fatal box" % texts)
        resize_tmpfs(game_unix, big)
        rerun_checks, _, whole = check_after_fault(bench, game_unix, before, final, final_registry, report, table)
        shown = texts[0].split("\n")[0] if texts else "none"
        table.add("%d KiB" % (room // 1024), problems + rerun_checks, shown, whole)
        return shown

    # Even steps up to the most the run needs, then one level between each two neighbours that ran out
    # at different writes, so that every write the run makes is met by a full disk. The steps follow
    # from the run's events alone, so the bands of one sweep (--slice) try the same levels.
    step = max(PAGE, need // 20 // PAGE * PAGE)
    expected = (need - 8192) // step + 2
    first, last = full_disk_bands(expected, part)
    title = "full-disk sweep"
    if part != (1, 1):
        title = "full-disk sweep, band %d/%d: steps %d to %s of %d" % (part[0], part[1], first,
                                                                       last if last is not None else "the end",
                                                                       expected - 1)
    table = Table(title, ["room beyond the old files", "boxes", "left", "checks"])
    levels = {}
    index = first
    while index < 60 and (last is None or index <= last):
        room = 8192 + index * step
        levels[room] = try_level(room)
        if levels[room] is None:
            break
        index += 1
    rooms = sorted(levels)
    for low, high in zip(rooms, rooms[1:]):
        middle = (low + high) // 2 // PAGE * PAGE
        if levels[low] != levels[high] and middle not in levels and middle > low:
            levels[middle] = try_level(middle)
    table.rows.sort(key=lambda row: int(row[0].split()[0]))
    # The boundary level below this band is the band before's.
    owned = {room: text for room, text in levels.items() if part[0] == 1 or room > 8192 + first * step}
    ran_out = sum(1 for text in owned.values() if text is not None)
    status = table.finish()
    print("full-disk sweep: %d levels ran out of room; peak need %d KiB beyond the old files, steps of %d KiB"
          % (ran_out, need // 1024, step // 1024))
    # At least 12 levels of the whole sweep run out: this band's share of them.
    share = -(-12 * ((last if last is not None else expected - 1) - first + (part[0] == 1)) // expected)
    if ran_out < share:
        print("FAILED: fewer than %d levels ran out of room" % share)
        status = 1
    return status


def chattr(flag, path):
    return subprocess.run(["chattr", flag, path], stderr=subprocess.DEVNULL).returncode == 0


def case_unwritable(bench, part=(1, 1)):
    game_unix = os.path.join(bench.root_unix, "Game")
    bench.register(bench.root_win + "\\Game\\")
    template = old_installation(bench)
    _, final, final_registry = reference(bench, game_unix, template)
    # Every file the run replaces, a loose file and a partial file left by someone else, and the folder.
    cases = [(name, None) for name in
             ("Tidewar.exe", "Fonts.zgf", "English.zgf", "dplayx.dll", "ReadMePatch.txt", "Maps.zgf", "Pics.zgf")]
    cases += [("FullOcean.zgm", b""), ("TurnBanner2.zgp", b""), ("Tidewar.exe~", b"partial"),
              ("Fonts.zgf~", b"partial"), (".", None)]
    title = "unwritable sweep"
    if part != (1, 1):
        title = "unwritable sweep, slice %d/%d of %d files" % (part[0], part[1], len(cases))
        cases = cases[part[0] - 1::part[1]]
    table = Table(title, ["immutable", "boxes", "exit", "left", "checks"])
    for name, planted in cases:
        lay_out(game_unix, template, {name: planted} if planted is not None else None)
        before = snapshot(bench, game_unix)
        path = os.path.join(game_unix, name)
        if not chattr("+i", path):
            raise Skip("chattr +i is not supported on %s" % game_unix)
        try:
            report = bench.run(clear_registry=True)
        finally:
            chattr("-i", path)
        texts = box_texts(report)
        problems = []
        if COMPLETION in texts or not texts:
            problems.append("boxes %s" % texts)
        checks, _, whole = check_after_fault(bench, game_unix, before, final, final_registry, report, table)
        problems += checks
        table.add(name if name != "." else "the game folder", problems, texts[0].split("\n")[0] if texts else "none",
                  report["exit"], whole)
    return table.finish()


def case_two_copies(bench):
    game_unix = os.path.join(bench.root_unix, "Game")
    bench.register(bench.root_win + "\\Game\\")
    template = old_installation(bench)
    _, final, final_registry = reference(bench, game_unix, template)
    table = Table("two copies started together", ["trial", "updater", "other copy", "checks"])
    for trial in range(1, 4):
        lay_out(game_unix, template)
        holds = [os.path.join(bench.root_unix, "hold%d" % i) for i in (0, 1)]
        for hold in holds:
            for suffix in (".ready", ".done"):
                if os.path.exists(hold + suffix):
                    os.remove(hold + suffix)
        # Each driver keeps its copy's window open after the completion box until told: the copy that
        # updates holds its mutex until both have shown what they show.
        started = [bench.start(i == 0, hold=bench.root_win + "\\hold%d" % i) for i in (0, 1)]
        deadline = time.monotonic() + 120
        while time.monotonic() < deadline:
            if all(p.poll() is not None or os.path.exists(h + ".ready") for (p, _), h in zip(started, holds)):
                break
            time.sleep(0.02)
        for hold in holds:
            open(hold + ".done", "wb").close()
        reports = []
        for process, path in started:
            process.wait()
            reports.append(parse_report(path))
        problems = []
        updaters = [r for r in reports if box_texts(r) == [COMPLETION]]
        others = [r for r in reports if box_texts(r) == [ALREADY_RUNNING]]
        if len(updaters) != 1 or len(others) != 1:
            problems.append("boxes %s and %s" % (box_texts(reports[0]), box_texts(reports[1])))
        else:
            box = others[0]["boxes"][0]
            if box["owned"] or not box["icon"] or others[0]["exit"] != 0 or others[0]["log"]:
                problems.append("the second copy's box %s, exit %s, log %s" % (box, others[0]["exit"],
                                                                                others[0]["log"]))
            if updaters[0]["registry"] != final_registry:
                problems.append("registry %s" % updaters[0]["registry"])
        problems += final_problems(bench, game_unix, final)
        which = "first" if reports and box_texts(reports[0]) == [COMPLETION] else "second"
        table.add(str(trial), problems, which, "already running" if others else "-")
    return table.finish()


def wait_traced(pid, wait_s=10.0):
    """Whether a tracer is attached to pid within wait_s."""
    deadline = time.monotonic() + wait_s
    while time.monotonic() < deadline:
        with open("/proc/%d/status" % pid) as f:
            if any(line.startswith("TracerPid:") and line.split()[1] != "0" for line in f):
                return True
        time.sleep(0.005)
    return False


SYSCALL = re.compile(r'^\d+\s+(\d+\.\d+)\s+(fsync|fdatasync|rename|renameat|renameat2|unlink|unlinkat)\((.*)\)'
                     r'\s+=\s+(-?\d+)')


def parse_trace(path):
    """(time, call, paths) of each successful call of the trace."""
    calls = []
    with open(path, encoding="latin-1") as f:
        for line in f:
            match = SYSCALL.match(line)
            if not match or match.group(4) != "0":
                continue
            stamp, call, arguments = float(match.group(1)), match.group(2), match.group(3)
            if call in ("fsync", "fdatasync"):
                paths = re.findall(r"<([^>]*)>", arguments)
            else:
                paths = re.findall(r'"([^"]*)"', arguments)
            # The wineserver names files through the prefix's drive links: compare real paths.
            paths = [os.path.join(os.path.realpath(os.path.dirname(p)), os.path.basename(p)) for p in paths]
            calls.append((stamp, call, paths))
    return calls


def power_cut_problems(traced, game_real, exe_name):
    """What a power cut at some moment of the traced run could leave under the new executable. A file's
    bytes are on the disk once it was flushed; the folder's entries (renames and deletes) once the folder
    was flushed after them, and after a cut any of the later ones may be there or not. So with the new
    executable kept, every entry made before the folder's last flush ahead of its rename stands: each name
    it leaves must lead to flushed bytes, and no other entry may fall between that flush and the rename."""
    in_game = lambda path: os.path.dirname(path) == game_real
    changes = sorted((t, call, paths) for t, call, paths in traced
                     if (call.startswith("rename") and len(paths) == 2 and in_game(paths[1]))
                     or (call.startswith("unlink") and paths and in_game(paths[0])))
    marks = [(t, paths) for t, call, paths in changes if call.startswith("rename")
             and os.path.basename(paths[1]) == exe_name]
    if not marks:
        return ["no rename to %s" % exe_name], []
    mark_time = marks[-1][0]
    folder_flushes = [t for t, call, paths in traced if call in ("fsync", "fdatasync") and paths
                      and paths[0] == game_real and t <= mark_time]
    if not folder_flushes:
        return ["no flush of the game folder before the rename to %s" % exe_name], []
    folder_flush = max(folder_flushes)
    problems = ["%s at %s between the folder's flush and the rename to %s" % (call, paths[-1], exe_name)
                for t, call, paths in changes if folder_flush < t < mark_time]
    flushes = [(t, paths[0]) for t, call, paths in traced if call in ("fsync", "fdatasync") and paths]
    rows = []
    standing = {}   # name -> (renamed at, source, flushed before)
    for t, call, paths in changes:
        if t > mark_time:
            break
        if call.startswith("unlink"):
            if paths[0] in standing:
                standing[paths[0]] = standing[paths[0]][:3] + (t,)
            continue
        source, target = paths
        if KEPT.search(target):   # an old file the commit moves aside: its bytes are on the disk already
            continue
        before = [f for f, path in flushes if path == source and f <= t]
        standing[target] = (t, source, max(before) if before else None, None)
    for target, (t, source, flushed, removed) in sorted(standing.items(), key=lambda item: item[1][0]):
        row_problems = []
        if flushed is not None:
            how = "flushed %.3f ms before its rename" % ((t - flushed) * 1000)
        elif removed is not None and removed < folder_flush:
            how = "unflushed, removed before the folder's flush"
        else:
            how = "unflushed"
            row_problems.append("%s took its name unflushed and stays under the new executable" % target)
        rows.append((os.path.basename(target), os.path.basename(source), how, row_problems))
    return problems, rows


def case_flush_order(bench):
    if shutil.which("strace") is None:
        raise Skip("no strace")
    game_unix = os.path.join(bench.root_unix, "Game")
    bench.register(bench.root_win + "\\Game\\")
    template = old_installation(bench, maps_bytes=500_000)
    lay_out(game_unix, template)
    server = bench.server_pid()
    if server is None:
        raise Skip("no wineserver of this prefix to trace")
    calls = "trace=fsync,fdatasync,rename,renameat,renameat2,unlink,unlinkat"
    server_trace = os.path.join(bench.root_unix, "server.trace")
    program_trace = os.path.join(bench.root_unix, "program.trace")
    # The wineserver carries out renames and deletes; the program flushes its own descriptors (and, started
    # by strace, stops at those calls only).
    tracer = subprocess.Popen(["strace", "-f", "-ttt", "-y", "-e", calls, "-o", server_trace, "-p", str(server)],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        if not wait_traced(server):
            raise Skip("cannot trace the wineserver here")
        process, report_path = bench.start(True, wrapper=["strace", "-f", "--seccomp-bpf", "-ttt", "-y", "-e", calls,
                                                          "-o", program_trace])
        process.wait()
    finally:
        tracer.send_signal(signal.SIGINT)
        tracer.wait()
    report = parse_report(report_path)
    traced = parse_trace(server_trace) + parse_trace(program_trace)
    game_real = os.path.realpath(game_unix)
    table = Table("power cut under the new executable", ["name standing", "from", "its bytes", "checks"])
    if box_texts(report) != [COMPLETION]:
        table.add("the traced run", ["boxes %s" % box_texts(report)], "-", "-")
    problems, rows = power_cut_problems(traced, game_real, "Tidewar.exe")
    for name, source, how, row_problems in rows:
        table.add(name, row_problems, source, how)
    if problems:
        table.add("the folder's entries", problems, "-", "-")
    # 5 files and 2 archives from 1.0.0: the queued files never take their names.
    if len(rows) < 7:
        table.add("renames seen", ["%d renames into the game folder, expected 7" % len(rows)], "-", "-")
    return table.finish()


CASES = {"kill": case_kill, "kill-at-creation": lambda bench, **part: case_kill(bench, at_creation=True, **part),
         "full-disk": case_full_disk, "unwritable": case_unwritable,
         "two-copies": case_two_copies, "flush-order": case_flush_order,
         "server-kill": case_server_kill}
SLICED = ("kill", "kill-at-creation", "full-disk", "unwritable")


def slice_of(text):
    """K/N with 1 <= K <= N."""
    try:
        k, n = (int(part) for part in text.split("/"))
    except ValueError:
        raise argparse.ArgumentTypeError("not K/N: %s" % text)
    if not 1 <= k <= n:
        raise argparse.ArgumentTypeError("K/N needs 1 <= K <= N: %s" % text)
    return k, n


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("case", choices=sorted(CASES))
    parser.add_argument("--slice", type=slice_of, default=(1, 1), metavar="K/N",
                        help="part K of a sweep dealt out to N runs side by side")
    parser.add_argument("--build", required=True, help="the win32 build folder")
    parser.add_argument("--source", required=True, help="the source tree")
    parser.add_argument("--drive", metavar="LETTER", help="the small drive of cmake/with-drive (full-disk)")
    parser.add_argument("--judge", required=True, help="the benches' judge of the game folder (tests/judge)")
    parser.add_argument("--rebuild-write-buffer", type=int, required=True, metavar="BYTES",
                        help="the buffer through which the rebuild writes its temporary archive")
    args = parser.parse_args()
    folder, options = args.case, {}
    if args.slice != (1, 1):
        if args.case not in SLICED:
            parser.error("--slice is for %s only" % " and ".join(SLICED))
        # A folder of its own, should slices ever share a prefix.
        folder, options = "%s-%d-of-%d" % (args.case, *args.slice), {"part": args.slice}
    bench = None
    try:
        bench = Bench(os.path.abspath(args.build), os.path.abspath(args.source), args.judge, args.rebuild_write_buffer,
                      folder, args.drive)
        status = CASES[args.case](bench, **options)
    except Skip as reason:
        print("skipped: %s" % reason)
        return 77
    finally:
        if bench is not None:
            bench.unregister()
    if status == 0:
        shutil.rmtree(bench.root_unix, ignore_errors=True)
    return status


if __name__ == "__main__":
    sys.exit(main())
