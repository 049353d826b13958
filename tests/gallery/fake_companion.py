#!/usr/bin/env python3
# A stand-in for zq-gallery and zq-mask whose behaviour is chosen by each job.
import json, os, sys, time

for line in sys.stdin:
    try:
        job = json.loads(line)
    except ValueError:
        continue
    if "path" in job and "b64" not in job:
        path = job["path"]
        if path == "/die":
            sys.exit(0)
        if path == "/junk":
            print("junk line", flush=True)
            print("{}", flush=True)
            continue
        print(json.dumps({"id": job["id"], "ok": True, "thumb": job["thumb"], "want": job["want"],
                          "line": line.rstrip("\n")}), flush=True)
        continue
    b = job.get("b64", "")
    if b == "exit":
        sys.exit(0)
    if b == "hang":
        time.sleep(60)
    if b == "garbage":
        print("not json at all", flush=True)
        continue
    if b == "garbage-then-deaf":
        print("not json at all", flush=True)
        time.sleep(60)  # reads nothing more meanwhile
    if b == "fail":
        print(json.dumps({"id": job["id"], "ok": False}), flush=True)
        continue
    if b == "bare":
        print(json.dumps({"id": job["id"], "ok": True}), flush=True)
        continue
    if b == "wrongid":
        print(json.dumps({"id": "zzz", "ok": True}), flush=True)
        continue
    print(json.dumps({"id": job["id"], "ok": True, "faces": [{"x": 0.1, "y": 0.2, "w": 0.3, "h": 0.4}],
                      "pid": os.getpid(), "max": job.get("max"), "line": line.rstrip("\n")}), flush=True)
    if b == "once":
        sys.exit(0)
