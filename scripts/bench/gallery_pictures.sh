#!/usr/bin/env bash
# Pictures per second of zq-gallery reading 4000x3000 JPEGs the way a gallery
# probe sends them: facts and a thumbnail, and with want 6 (the default) also
# labels, faces and face prints.
#   scripts/bench/gallery_pictures.sh [build folder] [count] [want]
# The pictures are photos of people (the model packages' demo photos, else a
# test pattern) scaled to 4000x3000 and tagged like a camera's. The models are
# those in the build's model folder; ZQ_MODEL_DIR=/nonexistent measures the
# fallbacks. Pin it for a stated figure: taskset -c 0-7 scripts/bench/...
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build="${1:-$root/build}"
count="${2:-400}"
want="${3:-6}"
prog="$build/src/zq-gallery"
[ -x "$prog" ] || { echo "no $prog: build first" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/zq-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/pics" "$work/thumbs" "$work/src"

demo="$root/tools/models/node_modules/@vladmandic/face-api/demo"
sources=("$demo"/sample*.jpg)
echo "making $count pictures of 4000x3000 in $work ..."
if [ -f "${sources[0]}" ]; then
  for s in "${sources[@]}"; do
    ffmpeg -nostdin -loglevel error -i "$s" -vf scale=4000:3000 -q:v 4 "$work/src/$(basename "$s")"
  done
  made=("$work"/src/*.jpg)
  for ((i = 0; i < count; i++)); do
    cp "${made[i % ${#made[@]}]}" "$work/pics/p$(printf %04d "$i").jpg"
  done
else
  ffmpeg -nostdin -loglevel error -f lavfi -i "testsrc2=s=4000x3000:r=25" -frames:v "$count" \
    -q:v 4 "$work/pics/p%04d.jpg"
fi
# A camera's tags on every picture (the reader must parse them too).
exiftool -q -q -overwrite_original -n -Orientation=1 -Make=Bench -Model=Cam \
  -DateTimeOriginal="2024:01:02 03:04:05" -GPSLatitude=12.5 -GPSLatitudeRef=S \
  -GPSLongitude=3 -GPSLongitudeRef=E "$work/pics" >/dev/null
du -sh "$work/pics" | awk '{print "pictures: " $1}'

jobs="$work/jobs.txt"
for f in "$work"/pics/*.jpg; do
  name=$(basename "$f" .jpg)
  printf '{"id":"%s","path":"%s","thumb":"%s/thumbs/%s.jpg","want":%s}\n' "$f" "$f" "$work" "$name" "$want"
done > "$jobs"

# Warm the page cache so the figure is the reader's, not the disk's.
cat "$work"/pics/*.jpg > /dev/null

start=$(date +%s.%N)
"$prog" < "$jobs" > "$work/replies.txt"
end=$(date +%s.%N)
replies=$(grep -c '"ok":true' "$work/replies.txt" || true)
faces=$( (grep -o '"x":' "$work/replies.txt" || true) | wc -l)
prints=$( (grep -o '"emb":' "$work/replies.txt" || true) | wc -l)
labelled=$(grep -c '"labels":\[\[' "$work/replies.txt" || true)
thumbs=$(find "$work/thumbs" -name '*.jpg' | wc -l)
awk -v n="$replies" -v t="$thumbs" -v f="$faces" -v p="$prints" -v l="$labelled" -v s="$start" -v e="$end" \
  -v c="$(nproc)" -v w="$want" 'BEGIN {
  d = e - s
  printf "want %d on %d cores: read %d pictures (%d thumbnails, %d faces, %d prints, %d with labels) in %.2f s: %.1f pictures/s\n",
    w, c, n, t, f, p, l, d, n / d }'
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
[ "$replies" -eq "$count" ] || { echo "expected $count ok replies" >&2; exit 1; }
