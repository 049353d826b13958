#!/usr/bin/env bash
# Pictures per second of zq-gallery reading 4000x3000 JPEGs for their facts
# and a thumbnail (want = 1), the way a gallery probe sends them.
#   scripts/bench/gallery_pictures.sh [build folder] [count]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build="${1:-$root/build}"
count="${2:-1000}"
prog="$build/src/zq-gallery"
[ -x "$prog" ] || { echo "no $prog: build first" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/zq-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/pics" "$work/thumbs"

echo "making $count pictures of 4000x3000 in $work ..."
ffmpeg -nostdin -loglevel error -f lavfi -i "testsrc2=s=4000x3000:r=25" -frames:v "$count" \
  -q:v 4 "$work/pics/p%04d.jpg"
# A camera's tags on every picture (the reader must parse them too).
exiftool -q -q -overwrite_original -n -Orientation=6 -Make=Bench -Model=Cam \
  -DateTimeOriginal="2024:01:02 03:04:05" -GPSLatitude=12.5 -GPSLatitudeRef=S \
  -GPSLongitude=3 -GPSLongitudeRef=E "$work/pics" >/dev/null
du -sh "$work/pics" | awk '{print "pictures: " $1}'

jobs="$work/jobs.txt"
for f in "$work"/pics/*.jpg; do
  name=$(basename "$f" .jpg)
  printf '{"id":"%s","path":"%s","thumb":"%s/thumbs/%s.jpg","want":1}\n' "$f" "$f" "$work" "$name"
done > "$jobs"

# Warm the page cache so the figure is the reader's, not the disk's.
cat "$work"/pics/*.jpg > /dev/null

start=$(date +%s.%N)
replies=$(ZQ_MODEL_DIR=/nonexistent "$prog" < "$jobs" | grep -c '"ok":true' || true)
end=$(date +%s.%N)
thumbs=$(find "$work/thumbs" -name '*.jpg' | wc -l)
awk -v n="$replies" -v t="$thumbs" -v s="$start" -v e="$end" 'BEGIN {
  d = e - s; printf "read %d pictures (%d thumbnails) in %.2f s: %.1f pictures/s\n", n, t, d, n / d }'
[ "$replies" -eq "$count" ] || { echo "expected $count ok replies" >&2; exit 1; }
