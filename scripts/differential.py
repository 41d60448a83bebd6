#!/usr/bin/env python3
# Runs two builds of the game side by side on the same random runs and compares every
# file a run leaves: trace, final picture, WAV, zelb.scr, recording, output and status.
#
#   scripts/differential.py --old=REV_OR_GAME_DIR [--new=GAME_DIR] [--runs=N] [--jobs=N]
#                           [--seed=S] [--keep=DIR]
#
# --old and --new name a game folder (build/game of a build) or, for --old, a git
# revision of this repository, which is exported and built once into a cache folder
# under the system's temporary folder. --new defaults to this tree's build/game.
# A run draws its chapters file (the game's own, one with every chapter empty, or one
# with a single small object in each), its options (/D0../D8, /B, /J with or without
# a controller), its start time, its first score table, --chapter or the way through
# the opening and the title, and a random input script of taps, holds, typed names
# and joystick changes; some runs are ended by --max-frames, some replay the old
# build's recording of the run before. Runs whose files differ are kept in --keep.
# A run's zelb.dat is a link to one of the three chapters files, written once at the
# start and left alone from then on, so that the game's answers kept from the earlier
# lookups in an unchanged file have their part in the runs too.
import argparse
import concurrent.futures
import hashlib
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DATA = ["zelb.bgm", "zelb.cg", "zelb.efs", "zelb.fnt", "zelb.pnc", "zelbpic"]
GAME_KEYS = ["UP", "DOWN", "LEFT", "RIGHT", "KP1", "KP2", "KP3", "KP4", "KP5", "KP6", "KP7",
             "KP8", "KP9", "SPACE", "Z", "X", "H", "J", "K", "L", "RETURN"]
MENU_KEYS = ["SPACE", "RETURN", "Y", "N", "ESC", "Q", "UP", "DOWN", "B", "X", "BACKSPACE"]
JOY = ["up", "down", "left", "right", "a", "b"]


def build_revision(rev):
    """The game folder of a revision, exported and built once."""
    sha = subprocess.run(["git", "-C", ROOT, "rev-parse", rev], check=True,
                         capture_output=True, text=True).stdout.strip()
    base = os.path.join(tempfile.gettempdir(), "zelb-differential-" + sha[:12])
    game = os.path.join(base, "build", "game")
    if os.path.exists(os.path.join(game, "zelb")):
        return game
    os.makedirs(base, exist_ok=True)
    archive = subprocess.run(["git", "-C", ROOT, "archive", sha], check=True,
                             capture_output=True).stdout
    subprocess.run(["tar", "-x", "-C", base], input=archive, check=True)
    subprocess.run(["cmake", "-S", base, "-B", os.path.join(base, "build"),
                    "-DCMAKE_BUILD_TYPE=RelWithDebInfo"], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", os.path.join(base, "build"), "-j", "6", "--target",
                    "zelb", "zelbpic", "game_data"], check=True, stdout=subprocess.DEVNULL)
    return game


def chapters_file(kind, real):
    if kind == "real":
        return real
    if kind == "empty":
        return "".join("%d,0,0,0,0,0,0,0,0,0\n" % c for c in range(1, 61)).encode()
    return "".join("%d,1,0,0,0,1,0,0,0,0\n" % c for c in range(1, 61)).encode()


def random_script(rng, frames, controller):
    lines = ["controller"] if controller else []
    at = 0
    if rng.random() < 0.5:  # through the opening and the title
        lines += ["wait %d" % rng.randint(300, 1000), "tap SPACE 15",
                  "wait %d" % rng.randint(100, 400), "tap SPACE 15"]
        at += 1400
    held = set()
    while at < frames:
        r = rng.random()
        if r < 0.35:
            n = int(rng.expovariate(1 / 60)) + 1
            lines.append("wait %d" % n)
            at += n
        elif r < 0.55:
            key = rng.choice(GAME_KEYS)
            if key in held:
                lines.append("release " + key)
                held.discard(key)
            else:
                lines.append("press " + key)
                held.add(key)
        elif r < 0.7:
            lines.append("tap %s %d" % (rng.choice(MENU_KEYS + GAME_KEYS), rng.randint(1, 20)))
            at += 10
        elif r < 0.75:
            lines.append("type " + "".join(rng.choice("abcxyz019 ") for _ in range(rng.randint(1, 8))))
            at += 10
        elif r < 0.8 and rng.random() < 0.1:
            lines += ["press CTRL", "tap KP_PLUS 3", "release CTRL"]
        elif r < 0.9:
            lines.append("joy " + (" ".join(rng.sample(JOY, rng.randint(1, 3)))
                                   if rng.random() < 0.8 else "none"))
        else:
            n = rng.randint(200, 3000)
            lines.append("wait %d" % n)
            at += n
    lines.append("wait %d" % rng.randint(1, 200))
    return "\n".join(lines) + "\n"


def digest(path):
    if not os.path.exists(path):
        return None
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def run_one(program_dir, folder, args, files_in):
    """Runs one build in a folder of its own; the digests of everything it leaves."""
    os.makedirs(folder)
    for name in DATA:
        os.link(os.path.join(program_dir, name), os.path.join(folder, name))
    os.link(os.path.join(program_dir, "zelb"), os.path.join(folder, "zelb"))
    for name, data in files_in.items():
        if isinstance(data, tuple):  # ("link", path)
            os.symlink(data[1], os.path.join(folder, name))
            continue
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
    began = time.monotonic()
    result = subprocess.run([os.path.join(folder, "zelb"), "--headless"] + args, cwd=folder,
                            capture_output=True, timeout=600)
    seconds = time.monotonic() - began
    out = {"status": result.returncode, "stdout": hashlib.sha256(result.stdout).hexdigest(),
           "stderr": hashlib.sha256(result.stderr).hexdigest()}
    frames = 0
    for name in ["trace.txt", "end.png", "sound.wav", "run.rep", "zelb.scr"]:
        out[name] = digest(os.path.join(folder, name))
    trace = os.path.join(folder, "trace.txt")
    if os.path.exists(trace):
        with open(trace, "rb") as f:
            frames = sum(1 for line in f if line[:1].isdigit())
    return out, frames, seconds


def one_case(index, seed, old, new, chapters, work, keep, pool):
    rng = random.Random("%d-%d" % (seed, index))
    files = {"zelb.dat": ("link", chapters[rng.choice(["real"] * 5 + ["empty", "one"])])}
    if pool and rng.random() < 0.4:
        files["zelb.scr"] = rng.choice(pool)
    args = ["--start-time=%04d-%02d-%02dT%02d:%02d:%02d" % (
        rng.randint(1990, 2030), rng.randint(1, 12), rng.randint(1, 28), rng.randint(0, 23),
        rng.randint(0, 59), rng.randint(0, 59)), "--trace=trace.txt",
        "--screenshot=end.png", "--record=run.rep"]
    if rng.random() < 0.3:
        args.append("--wav=sound.wav")
    if rng.random() < 0.8:
        args.append("/D%d" % rng.choice([0, 1, 2, 3, 3, 3, 3, 4, 5, 8]))
    if rng.random() < 0.2:
        args.append("/B")
    joystick = rng.random() < 0.3
    if joystick:
        args.append("/J")
    if rng.random() < 0.5:
        args.append("--chapter=%d" % rng.randint(1, 60))
    frames = int(10 ** rng.uniform(2.3, 4.6))
    if rng.random() < 0.3:
        args.append("--max-frames=%d" % frames)
        frames *= 2
    script = random_script(rng, frames, joystick and rng.random() < 0.6)
    files["script.txt"] = script.encode()
    args.append("--input=script.txt")
    folder = os.path.join(work, "case%d" % index)
    a, frames_a, sec_a = run_one(old, os.path.join(folder, "old"), args, files)
    b, frames_b, sec_b = run_one(new, os.path.join(folder, "new"), args, files)
    same = a == b
    replayed = False
    # The recording played back by both builds gives the same files again.
    if same and a["run.rep"] and rng.random() < 0.25:
        with open(os.path.join(folder, "old", "run.rep"), "rb") as f:
            replay = f.read()
        rfiles = {k: v for k, v in files.items() if k != "script.txt"}
        rfiles["given.rep"] = replay
        rargs = ["--replay=given.rep", "--trace=trace.txt", "--screenshot=end.png"]
        ra, _, _ = run_one(old, os.path.join(folder, "old-replay"), rargs, rfiles)
        rb, _, _ = run_one(new, os.path.join(folder, "new-replay"), rargs, rfiles)
        same = ra == rb and ra["trace.txt"] == a["trace.txt"]
        replayed = True
    scores = None
    scr = os.path.join(folder, "old", "zelb.scr")
    if os.path.exists(scr):
        with open(scr, "rb") as f:
            scores = f.read()
    if not same and keep:
        shutil.copytree(folder, os.path.join(keep, "case%d" % index), dirs_exist_ok=True)
    shutil.rmtree(folder)
    diff = [k for k in a if a[k] != b[k]]
    return index, same, diff, frames_a, replayed, "--wav=sound.wav" in args, scores, sec_a, sec_b


def main():
    p = argparse.ArgumentParser(description=__doc__)
    p.add_argument("--old", required=True)
    p.add_argument("--new", default=os.path.join(ROOT, "build", "game"))
    p.add_argument("--runs", type=int, default=200)
    p.add_argument("--jobs", type=int, default=4)
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--keep", default="")
    o = p.parse_args()
    old = o.old if os.path.isdir(o.old) else build_revision(o.old)
    new = o.new
    for d in (old, new):
        if not os.path.exists(os.path.join(d, "zelb")):
            sys.exit("no zelb in " + d)
    with open(os.path.join(new, "zelb.dat"), "rb") as f:
        real_dat = f.read()
    work = tempfile.mkdtemp(prefix="zelb-differential-runs-")
    chapters = {}
    for kind in ("real", "empty", "one"):
        chapters[kind] = os.path.join(work, kind + ".dat")
        with open(chapters[kind], "wb") as f:
            f.write(chapters_file(kind, real_dat))
    time.sleep(3.5)  # the files' stamps settle: from now on nothing changes them
    pool = []
    counts = {"runs": 0, "same": 0, "frames": 0, "replays": 0, "wavs": 0}
    seconds = [0.0, 0.0]
    failures = []
    try:
        with concurrent.futures.ThreadPoolExecutor(o.jobs) as ex:
            futures = [ex.submit(one_case, i, o.seed, old, new, chapters, work, o.keep,
                                 list(pool)) for i in range(min(o.runs, 20))]
            next_index = len(futures)
            while futures:
                done, _ = concurrent.futures.wait(futures,
                                                  return_when=concurrent.futures.FIRST_COMPLETED)
                for f in done:
                    futures.remove(f)
                    i, same, diff, frames, replayed, wav, scores, sa, sb = f.result()
                    counts["runs"] += 1
                    counts["same"] += same
                    counts["frames"] += frames
                    counts["replays"] += replayed
                    counts["wavs"] += wav
                    seconds[0] += sa
                    seconds[1] += sb
                    if scores and len(pool) < 50:
                        pool.append(scores)
                    if not same:
                        failures.append((i, diff))
                        print("run %d differs: %s" % (i, ", ".join(diff) or "replay"), flush=True)
                    if next_index < o.runs:
                        futures.append(ex.submit(one_case, next_index, o.seed, old, new,
                                                 chapters, work, o.keep, list(pool)))
                        next_index += 1
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("%d runs, %d the same, %d differing; %d frames (%.1f machine hours); %d with a WAV, "
          "%d replayed; old %.1f s, new %.1f s in all" % (
              counts["runs"], counts["same"], len(failures), counts["frames"],
              counts["frames"] / 56.42 / 3600, counts["wavs"], counts["replays"], seconds[0],
              seconds[1]))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
