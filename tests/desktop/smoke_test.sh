#!/usr/bin/env bash
# Starts the real snipora under Xvfb: the page loads, a command round-trips through the
# bridge scheme, the native file dialog answers a cancel and a pick, a video dragged onto the window (a real X drag and drop from a small
# source window) opens the create screen through the core's drag-drop event, and the
# window's screenshot is checked not blank. Usage: smoke_test.sh SNIPORA OUT_DIR
set -euo pipefail
bin=$1
mkdir -p "$2"; out=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$out"
mkdir -p "$out/home" "$out/media"
export HOME="$out/home" XDG_DATA_HOME="$out/home/data" XDG_CACHE_HOME="$out/home/cache" XDG_CONFIG_HOME="$out/home/config"
export XDG_RUNTIME_DIR="$out/runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

video="$out/media/Café clip 日本.mp4"
ffmpeg -loglevel error -y -f lavfi -i testsrc=size=568x320:rate=10 -t 1 -pix_fmt yuv420p "$video"

mkdir -p "$out/media/.hidden"
cp "$video" "$out/media/.hidden/clip.mp4"
cp "$video" "$out/media/pick.mp4"
uri=$(python3 -c 'import pathlib,sys; print(pathlib.Path(sys.argv[1]).as_uri())' "$video")
python3 - "$video" "$uri" "$here/smoke-driver.js" "$out/driver.js" <<'PY'
import json, sys
video, uri, driver, dest = sys.argv[1:5]
with open(dest, "w", encoding="utf-8") as f:
    f.write("window.__SMOKE_DROP__ = " + json.dumps({"path": video, "uri": uri, "hidden": video.rsplit("/", 1)[0] + "/.hidden/clip.mp4", "pick": video.rsplit("/", 1)[0] + "/pick.mp4"}) + ";\n")
    f.write(open(driver, encoding="utf-8").read())
PY

export SNIPORA_SMOKE_DIR="$out" SNIPORA_SMOKE_SCRIPT="$out/driver.js"
export NO_AT_BRIDGE=1
rc=0
timeout 900 xvfb-run -a -s "-screen 0 1280x900x24" "$bin" >"$out/stdout.log" 2>"$out/stderr.log" || rc=$?
if [ "$rc" -ne 0 ]; then
  echo "snipora exited with $rc"; tail -n 40 "$out/stderr.log"; tail -n 20 "$out/stdout.log"; exit 1
fi

python3 - "$out" "$video" <<'PY'
import json, subprocess, sys
out, video = sys.argv[1], sys.argv[2]
r = json.load(open(out + "/report.json", encoding="utf-8"))
print(json.dumps(r, indent=1, ensure_ascii=False))
problems = []
def need(cond, what):
    if not cond: problems.append(what)
need(r.get("error") is None, "driver error: %s" % r.get("error"))
need(r.get("loaded") is True, "page did not load")
a = r.get("apiBase") or {}
need(a.get("status") == 200 and str(a.get("type", "")).startswith("application/json") and str(a.get("body", "")).startswith("https://"), "api_base did not round-trip")
u = r.get("unknown") or {}
need(u.get("status") == 404 and u.get("text") == "Command no_such_command not found", "unknown command answer")
c = r.get("checks", {})
need(c.get("evalBlocked") is True, "eval not blocked by the page policy")
need(c.get("remoteFetch") == "blocked", "remote fetch not blocked")
need("connect-src" in r.get("violations", []), "no connect-src violation reported")
for k in ("wasm", "secure", "webcodecs", "sharedArrayBuffer", "webgl2", "h264", "workerWebgl", "aac", "av1EncodeOff",
          "bigBody", "parallel", "encode hvc1.1.6.L93.B0", "encode vp8", "encode vp09.00.10.08", "opus",
          "offlineAudio", "webLocks", "moduleWorker"):
    need(c.get(k) is True, "web view lacks " + k)
need(c.get("audio") == "running", "AudioContext not running")
need(r.get("dialogCancel") == {"status": 200, "body": "null"}, "cancelled dialog: %s" % r.get("dialogCancel"))
pick = video.rsplit("/", 1)[0] + "/pick.mp4"
need(r.get("dialogPick") == {"status": 200, "body": json.dumps(pick)}, "dialog pick: %s" % r.get("dialogPick"))
need(r.get("dragStart") == "ok", "no drag: %s" % r.get("dragStart"))
need(r.get("hovered") is True, "files over the window did not highlight the home area")
need(r.get("created") is True, "drop did not open the create screen")
need(r.get("pickedName") == video.rsplit("/", 1)[1], "picked name")
need(r.get("nameField") == "Café clip 日本", "name field")
need(r.get("format") == "youtube", "the video's size was not read through the media endpoint")
import os
size = os.path.getsize(video)
f = r.get("files", {})
for k in ("media", "scheme"):
    need(f.get(k, {}).get("status") == 206 and f[k].get("length") == 8 and f[k].get("range") == "bytes 4-11/%d" % size, k + " byte range: %s" % f.get(k))
sf = f.get("schemeSuffix", {})
need(sf.get("status") == 206 and sf.get("length") == 4 and sf.get("range") == "bytes %d-%d/%d" % (size - 4, size - 1, size), "suffix range: %s" % sf)
for k in ("mediaHidden", "schemeHidden"):
    need(f.get(k, {}).get("status") == 404, k + " reached a dot folder: %s" % f.get(k))
need(f.get("mediaBadToken", {}).get("status") == 403, "media endpoint without its token: %s" % f.get("mediaBadToken"))
# The screenshot: decoded by ffmpeg, it must hold more than one flat colour.
raw = subprocess.run(["ffmpeg", "-loglevel", "error", "-i", out + "/create-screen.png", "-f", "rawvideo", "-pix_fmt", "gray", "-"],
                     check=True, capture_output=True).stdout
need(len(raw) > 100000, "screenshot too small")
hist = {}
for b in raw[::7]:
    hist[b] = hist.get(b, 0) + 1
top = max(hist.values()) / max(1, sum(hist.values()))
need(len(hist) > 8 and top < 0.995, "screenshot is blank (%d levels, top %.4f)" % (len(hist), top))
if problems:
    print("FAILED:", *problems, sep="\n  ")
    sys.exit(1)
print("smoke ok")
PY
